#pragma once
// Runs a character's move route: the commands that step, turn, jump and
// wait, and those that change the character's pace, look and switches, lap
// after lap. The character keeps the route and its position; a runner
// lives for one call.

#include <cstdint>

#include "state/LGD_Character.h"

namespace vandrel {

class TLcfgMoveRouteRunner {
public:
    explicit TLcfgMoveRouteRunner(TLcfgCharacter& character) : character_(character) {}

    // Runs `route` from `position` (the caller's index) until a command
    // waits, at most one lap per call.
    void Run(const TLcfMoveRoute& route, std::int32_t& position, bool forced);

private:
    // Executes the command at `position`; false when the route must stop
    // this call (a switch reset the position, or a jump ran out).
    bool ExecuteCommand(const TLcfMoveRoute& route, std::int32_t& position);
    // False when the route ends before the end-jump command.
    bool RunJump(const TLcfMoveRoute& route, std::int32_t& position, std::int32_t beginPosition);
    void ChangeDirectionByCode(int code);

    TLcfgCharacter& character_;
};

}  // namespace vandrel
