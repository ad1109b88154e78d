#include "platform/Parallel.h"

#include <exception>
#include <vector>

namespace vandrel::platform {

// The page runs on one thread: the work is done in order, and as on the
// desktop every item runs even when an earlier one fails.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t index)>& work) {
    std::vector<std::exception_ptr> errors(count);
    for (std::size_t index = 0; index < count; ++index) {
        try {
            work(index);
        } catch (...) {
            errors[index] = std::current_exception();
        }
    }
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

}  // namespace vandrel::platform
