/*
 * Runs the kit on the arguments after the program name and returns its status.
 */
#include <iostream>

#include "app/kit/KitCommands.h"

int main(int argc, char** argv) {
    vandrel::kit::Arguments args(argv + 1, argv + argc);
    return vandrel::kit::RunKit(args, std::cout, std::cerr);
}
