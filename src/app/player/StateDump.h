#pragma once
// The --dump-state summary of the running game, as a JSON document whose
// field names stay stable for tests and tools (docs/ describes them).

#include <cstdint>
#include <string>

#include "game/GameObjects.h"

namespace vandrel::player {

// Frames run, scene, frame counter, the current music's name (UTF-8, empty
// when none) with whether the audio bridge plays it, the party's gold, its
// members (id, name, level, HP, SP), the items held (id, count), and where
// the party stands: map id, position, facing and the vehicle it rides, and
// the lines of the map's message window while it is shown.
[[nodiscard]] std::string StateJson(GameObjects& game, std::int64_t frames);

}  // namespace vandrel::player
