/*
 * Reports an error twice: as a line on the error stream and in a modal SDL dialog.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <ostream>

namespace vandrel::platform {

void SdlMessageBox::ShowError(const std::string& caption, const std::string& text) {
    err_ << text << std::endl;
    // A null parent means the box belongs to no window.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace vandrel::platform
