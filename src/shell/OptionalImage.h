#pragma once
// Images a game may name without shipping them. A picture or panorama whose
// file is missing or cannot be read is simply not drawn; the game goes on
// and the person running it is told once, in one line naming the file.

#include <string_view>

#include "orvale/OrvaleSheet.h"
#include "shell/GameFolder.h"

namespace vandrel::shell {

// Loads `name` from `folder` into `sheet`, sized to the image. Returns false,
// with the sheet empty (0 x 0) and a notice through `files`, when nothing
// resolves or the file is not an image the sheet can hold.
[[nodiscard]] bool LoadOptionalImage(TOrvaleSheet& sheet, const GameFiles& files, std::string_view name,
                                     std::string_view folder);

}  // namespace vandrel::shell
