#include <cstdlib>
#include <iostream>

#include "app/player/GameMain.h"

// Ends through exit() rather than a return: in the browser the waits go back
// to the page and main is resumed from there, so its return value would
// reach no one, while exit() still tells the page how the run ended.
int main(int argc, char** argv) { std::exit(vandrel::player::RunPlayer(argc, argv, std::cout, std::cerr)); }
