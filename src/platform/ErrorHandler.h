#pragma once
// What the program does with a failure that nothing caught: one message for
// the user, then the end of the program.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MessageBox.h"

namespace vandrel::platform {

// The text the user sees for a failure: "Out of memory" when memory ran
// out, nothing for a silent abort, otherwise the failure's own message.
[[nodiscard]] std::optional<std::string> FailureMessage(std::exception_ptr failure);

// Shows the failure's message under the game's title and returns the exit
// status: 0 for a silent abort (the user closed the window), 1 otherwise.
int ReportFailure(MessageBox& box, std::string_view gameTitleShiftJis, std::exception_ptr failure);

}  // namespace vandrel::platform
