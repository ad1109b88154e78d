#pragma once
// The code page that the kit reads and writes a game's text in: the
// "--codepage NAME" option, else the game folder's own setting, else a guess
// from the database in that folder, else Shift-JIS.

#include <functional>
#include <iosfwd>
#include <string>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

// Takes "--codepage NAME" (or "--codepage=NAME") out of `args` and makes
// the chosen code page the running one. Without the option, `gameFolderOf`
// the remaining arguments is where the game's VANDREL.ini and VANDREL.ldb
// would be. False, with the reason on `err`, when the option is incomplete
// or names no code page; a setting in the game folder that names none only
// warns.
[[nodiscard]] bool TakeCodePage(Arguments& args, std::ostream& err,
                                const std::function<std::string(const Arguments&)>& gameFolderOf);

// The folder of a file named on the command line.
[[nodiscard]] std::string FolderOf(const std::string& path);

}  // namespace vandrel::kit
