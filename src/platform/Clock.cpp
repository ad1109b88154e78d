/*
 * The steady clock's reading, the virtual clock's sleep and the local date as a day count.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace vandrel::platform {

std::int64_t SteadyClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void VirtualClock::SleepMs(std::int64_t ms) {
    // Zero or negative sleeps leave virtual time unchanged, so it never runs backwards.
    if (ms > 0) {
        nowMs_ += ms;
    }
}

double LocalDayCount() {
    // 1 January 1970 is day 25569 of the count.
    constexpr double kUnixEpochDay = 25569.0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return kUnixEpochDay + static_cast<double>(now) / 86400.0;
    // tm_gmtoff shifts UTC seconds to local time; e.g. now 0 with offset 3600 gives 25569.0417.
    return kUnixEpochDay + static_cast<double>(now + local.tm_gmtoff) / 86400.0;
}

}  // namespace vandrel::platform
