#pragma once
// What the battle's actions, effects and formulas share: the line
// arithmetic of the four-line message window and the clamps that keep
// numbers from game data in range.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "battle/BattleStage.h"

namespace vandrel::battletext {

// Keeps a number built from game data inside what the battlers store.
inline std::int32_t ToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The message window's lines, for the primitives that write one below the
// current line: the window has four and the rest is not shown.
inline int OnWindow(int line) { return std::clamp(line, 0, TLcfBattleStage::kMessageLines - 1); }

inline std::string Numbered(const std::string& name, const std::string& middle, std::int32_t number,
                            const std::string& tail) {
    return name + "  " + middle + "\x01" + std::to_string(number) + "\x01" + tail;
}

}  // namespace vandrel::battletext
