#pragma once
// Which sound font plays a game's MIDI music: one the game brings in its
// own folder (a "*.sf2" beside the database), else the one the player's
// settings name, else none, which leaves the system's General MIDI font.

#include <string>

namespace vandrel::player {

// `gameFolder` ends in the delimiter. Among several fonts in the game
// folder the first in byte order wins, so the choice never changes between
// runs.
[[nodiscard]] std::string ChooseSoundFont(const std::string& gameFolder, const std::string& settingsSoundFont);

}  // namespace vandrel::player
