#pragma once
// Writes the player's choices back into the per-user settings file, as the
// settings screen does when it closes. The file stays the person's own: the
// keys of [Player] that the screen owns are set in place, and every other
// line (other sections, comments, keys it does not know, the font) is kept
// as written.

#include <string>
#include <string_view>

#include "shell/PlayerSettings.h"

namespace vandrel::shell {

// The text of a settings file that was `oldText`, with the screen's keys
// set to `settings`. A key that was absent is added only when its value
// differs from the default, so an untouched file gains nothing.
[[nodiscard]] std::string ComposePlayerSettings(std::string_view oldText, const PlayerSettings& settings);

// Composes over the file as it is now (a missing file counts as empty),
// creating its folder, and replaces it through a temporary file in the same
// folder. Raises EFileError naming the fault, with the old file unchanged.
void SavePlayerSettings(const std::string& path, const PlayerSettings& settings);

}  // namespace vandrel::shell
