/*
 * Writes the text alone to the stream with std::endl, which flushes. The caption is dropped.
 */
#include "platform/MessageBox.h"

#include <ostream>

namespace vandrel::platform {

void StreamMessageBox::ShowError(const std::string&, const std::string& text) { err_ << text << std::endl; }

}  // namespace vandrel::platform
