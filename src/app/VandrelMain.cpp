#include <iostream>

#include "shell/GameMain.h"

int main(int argc, char** argv) {
    return vandrel::shell::RunPlayer(argc, argv, std::cout, std::cerr);
}
