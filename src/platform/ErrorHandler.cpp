/*
 * Turns a failure that nothing caught into the text the user sees and the process exit status. It
 * rethrows the exception_ptr to sort it by type, then shows the text through the given message
 * box.
 */
#include "platform/ErrorHandler.h"

#include <new>
#include <utility>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"

namespace vandrel::platform {
std::optional<std::string> FailureMessage(std::exception_ptr failure) {
    try {
        // Rethrowing is the only way to look inside an exception_ptr. The handlers are tried in
        // order, so the narrower kinds must stay above std::exception and the catch-all.
        std::rethrow_exception(std::move(failure));
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const ControlFlow& flow) {
        return flow.Name();
    } catch (const std::bad_alloc&) {
        return Messages::OutOfMemory;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return Messages::UnknownError;
    }
}

int ReportFailure(MessageBox& box, std::string_view gameTitleShiftJis, std::exception_ptr failure) {
    const auto message = FailureMessage(std::move(failure));
    // An EAbort gives no message, so nothing is shown.
    if (!message) {
        return 0;
    }
    box.ShowError(DisplayText(gameTitleShiftJis), DisplayText(*message));
    return 1;
}

}  // namespace vandrel::platform
