#include "platform/FolderSync.h"

#include <emscripten.h>

namespace vandrel::platform {

// Files live in memory until the page copies them into the browser's
// storage; the page decides which folders are kept there.
void SyncFolderOf(const std::string& path) {
    EM_ASM({ Module.vandrelFileWritten(UTF8ToString($0)); }, path.c_str());
}

}  // namespace vandrel::platform
