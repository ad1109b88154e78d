/*
 * Blocks the calling thread for a count of milliseconds.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace vandrel::platform {

void SteadyClock::SleepMs(std::int64_t ms) {
    // Zero or negative counts return at once without sleeping.
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

}  // namespace vandrel::platform
