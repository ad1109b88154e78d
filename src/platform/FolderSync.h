#pragma once
// Making a finished write last: the step after a file is renamed into place.

#include <string>

namespace vandrel::platform {

// Flushes the folder's entry of the file at `path`; a folder that cannot be
// opened for it is left to the system's own schedule. Never raises.
void SyncFolderOf(const std::string& path);

}  // namespace vandrel::platform
