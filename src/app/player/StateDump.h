#pragma once
// The --dump-state summary of the running game, as a JSON document whose
// field names stay stable for tests and tools (docs/ describes them).

#include <cstdint>
#include <string>

#include "game/GameObjects.h"

namespace vandrel::player {

// Frames run, scene, frame counter, and the current music's name (UTF-8,
// empty when none) with whether the audio bridge plays it.
[[nodiscard]] std::string StateJson(GameObjects& game, std::int64_t frames);

}  // namespace vandrel::player
