/*
 * Flushes a path's parent folder through fsync on a read-only directory handle.
 */
#include "platform/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace vandrel::platform {

void SyncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name has no parent, so "." stands in.
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    (void)::fsync(handle);
    ::close(handle);
}

}  // namespace vandrel::platform
