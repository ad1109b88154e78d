#pragma once
// The one exception base of the program's errors. Every failure carries the
// exact message text that the player shows; the derived classes only say
// what kind of failure it was. A reset or a silent abort is no failure: see
// ControlFlow.h.

#include <stdexcept>
#include <string>

#include "platform/ControlFlow.h"

namespace vandrel {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A short or malformed read of a data file. The message is always
// Messages::StreamReadError; where the fault lies travels in Detail().
class EReadError : public Exception {
public:
    explicit EReadError(std::string detail = {});
    [[nodiscard]] const std::string& Detail() const { return detail_; }

private:
    std::string detail_;
};

// A file that could not be opened, created or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace vandrel
