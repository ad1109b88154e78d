#include "platform/ErrorHandler.h"

#include <new>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"

namespace vandrel::platform {
namespace {

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> FailureMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return Messages::OutOfMemory;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return Messages::UnknownError;
    }
}

std::string GameTextForDesktop(std::string_view shiftJis) {
    // Real Shift-JIS text almost never passes as UTF-8 (its lead bytes are
    // UTF-8 continuation bytes), while UTF-8 often passes as Shift-JIS
    // half-width katakana: so text that is valid UTF-8 is taken as it is.
    if (IsValidUtf8(shiftJis)) {
        return std::string(shiftJis);
    }
    if (auto utf8 = ShiftJisToUtf8(shiftJis)) {
        return *utf8;
    }
    std::string shown;
    for (char c : shiftJis) {
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return shown;
}

int ReportFailure(MessageBox& box, std::string_view gameTitleShiftJis, std::exception_ptr failure) {
    const auto message = FailureMessage(failure);
    if (!message) {
        return 0;
    }
    box.ShowError(GameTextForDesktop(gameTitleShiftJis), GameTextForDesktop(*message));
    return 1;
}

}  // namespace vandrel::platform
