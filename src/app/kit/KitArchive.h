#pragma once
// Games that the kit reads from a zip archive: the archive stands for the
// folder inside it that holds the database, read in place.

#include <iosfwd>

#include "app/kit/KitCommands.h"

namespace vandrel::kit {

// Replaces the first argument that names a zip archive (options left aside)
// by the game folder in it. False, with the reason on `err`, for an archive
// that is damaged, hostile or holds no game.
[[nodiscard]] bool OpenArchiveArgument(Arguments& args, std::ostream& err);

}  // namespace vandrel::kit
