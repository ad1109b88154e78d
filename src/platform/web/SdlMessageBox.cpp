#include "platform/MessageBox.h"

#include <emscripten.h>

#include <ostream>

namespace vandrel::platform {

// The browser's own dialog would stop the page and cannot be styled, so the
// page shows the text in a box of its own.
void SdlMessageBox::ShowError(const std::string& caption, const std::string& text) {
    err_ << text << std::endl;
    EM_ASM({ Module.vandrelShowError(UTF8ToString($0), UTF8ToString($1)); }, caption.c_str(), text.c_str());
}

}  // namespace vandrel::platform
