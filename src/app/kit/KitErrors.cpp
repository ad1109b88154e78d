/*
 * Turns the exception being handled into one line on the error stream and returns the exit status
 * 1.
 */
#include "app/kit/KitErrors.h"

#include <new>
#include <ostream>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel::kit {

int ReportFailure(std::ostream& err, const std::string& where) {
    try {
        // Rethrows the current exception so the handlers below can sort it. The first handler that
        // matches wins, so EReadError keeps its detail.
        throw;
    } catch (const EReadError& error) {
        err << "vandrel-kit: " << where << ": " << error.what();
        if (!error.Detail().empty()) err << " (" << error.Detail() << ")";
        err << "\n";
    } catch (const Exception& error) {
        err << "vandrel-kit: " << where << ": " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "vandrel-kit: " << where << ": " << Messages::OutOfMemory << "\n";
    }
    return 1;
}

}  // namespace vandrel::kit
