#pragma once
// Independent pieces of work spread over the processor's cores.

#include <cstddef>
#include <functional>

namespace vandrel::platform {

// Calls work(0) .. work(count − 1), each exactly once, on the calling thread
// and on up to (cores − 1) helper threads, and returns when all are done.
// Lower indices start first, so putting the largest pieces first balances
// the load. If calls raise, the one with the lowest index is rethrown after
// every call has finished.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t index)>& work);

}  // namespace vandrel::platform
