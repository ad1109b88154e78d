#pragma once
// Program entry of the player: start-up, the frame loop and shut-down.

#include <iosfwd>

namespace vandrel::shell {

// Runs the player for the given command line; returns the exit status.
int RunPlayer(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace vandrel::shell
