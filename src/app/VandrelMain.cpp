#include <iostream>

#include "app/player/GameMain.h"

int main(int argc, char** argv) { return vandrel::player::RunPlayer(argc, argv, std::cout, std::cerr); }
