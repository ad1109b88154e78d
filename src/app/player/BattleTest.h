#pragma once
// The battle test the game editor starts: one troop against the party of the
// database's test-battle settings, without title or map. Run by the game
// reset in place of the title; the frame loop then ends as soon as the
// battle hands over to any other scene.

#include <cstdint>
#include <optional>
#include <string>

namespace vandrel {
class GameObjects;
}  // namespace vandrel

namespace vandrel::player {

// The troop id of the fourth command-line argument: a decimal integer with
// an optional sign, nothing else (no spaces, no hexadecimal, nothing beyond
// 32 bits); nothing otherwise.
[[nodiscard]] std::optional<std::int32_t> ParseTroopArgument(const std::string& argument);

// Makes the battle the current scene and hands it the troop of the run
// flags' troop argument, the system record's test backdrop and the escape
// command; builds the test party at its levels and equipment with full HP
// and SP, puts 99 of every item usable in battle into the inventory, and
// starts the battle music (without fade-in) and the battle-start sound.
// Raises "Invalid Monsters Group" when the argument is not a troop id the
// database has, before anything of the game is changed.
void SetUpBattleTest(GameObjects& game);

}  // namespace vandrel::player
