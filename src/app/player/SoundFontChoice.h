#pragma once
// Which sound font plays a game's MIDI music: one the game brings in its
// own folder (a "*.sf2" beside the database), else the one the player's
// settings name, else none, which leaves the system's General MIDI font.

#include <string>
#include <vector>

namespace vandrel::player {

// `gameFolder` ends in the delimiter. Among several fonts in the game
// folder the first in byte order wins, so the choice never changes between
// runs.
[[nodiscard]] std::string ChooseSoundFont(const std::string& gameFolder, const std::string& settingsSoundFont);

// The folders whose sound fonts the settings screen offers: the system's
// General MIDI folder and the player's own, $XDG_DATA_HOME/vandrel/soundfonts/.
[[nodiscard]] std::vector<std::string> SoundFontFolders();
// The sound fonts found in `folders` (each ending in the delimiter), by
// path: folder by folder, by name within one, each file once however many
// links lead to it. `current`, the settings' font, is among them when it
// is a file, wherever it lies.
[[nodiscard]] std::vector<std::string> SoundFontChoices(const std::vector<std::string>& folders,
                                                        const std::string& current);

}  // namespace vandrel::player
