#pragma once
// What the battle's actions, effects and formulas share: the vocabulary
// chunks of the battle texts, the line arithmetic of the four-line message
// window and the clamps that keep numbers from game data in range.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "battle/BattleStage.h"

namespace vandrel::battletext {

// Vocabulary chunks of the battle texts.
enum : int {
    kWordAttacks = 11,
    kWordCriticalOnMonster = 12,
    kWordCriticalOnActor = 13,
    kWordDefends = 14,
    kWordObserves = 15,
    kWordCharges = 16,
    kWordSelfDestructs = 17,
    kWordEscapes = 18,
    kWordTransforms = 19,
    kWordMonsterDamaged = 20,
    kWordMonsterUnhurt = 21,
    kWordActorDamaged = 22,
    kWordActorUnhurt = 23,
    kWordFirstFailure = 24,
    kWordEvaded = 27,
    kWordUsesItem = 28,
    kWordRecovered = 29,
    kWordStatRaised = 30,
    kWordStatLowered = 31,
    kWordMonsterAbsorbed = 32,
    kWordActorAbsorbed = 33,
    kWordResistanceRaised = 34,
    kWordResistanceLowered = 35,
    kWordHp = 124,
    kWordSp = 125,
    kWordAttack = 132,
    kWordDefense = 133,
    kWordSpirit = 134,
    kWordAgility = 135,
};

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

inline bool IsAllyScope(std::uint8_t scope) { return scope >= 2 && scope <= 4; }
inline bool IsEnemyScope(std::uint8_t scope) { return scope <= 1; }

}  // namespace vandrel::battletext
