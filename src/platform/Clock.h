#pragma once
// The millisecond clock of the frame schedule and the sleep between frames.

#include <cstdint>

namespace vandrel::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale; only differences matter.
    [[nodiscard]] virtual std::int64_t NowMs() = 0;
    // Gives up the processor for about `ms` milliseconds (none for ms <= 0).
    virtual void SleepMs(std::int64_t ms) = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
public:
    [[nodiscard]] std::int64_t NowMs() override;
    void SleepMs(std::int64_t ms) override;
};

// A clock that only moves when someone sleeps on it or advances it, starting
// at 0. A frame wait sleeps exactly until the next frame is due, so every
// wait moves it by one frame and a headless run is deterministic and as fast
// as the machine allows.
class VirtualClock final : public Clock {
public:
    [[nodiscard]] std::int64_t NowMs() override { return nowMs_; }
    void SleepMs(std::int64_t ms) override;
    // Lets time pass without a sleep, as a slow operation would.
    void Advance(std::int64_t ms) { SleepMs(ms); }

private:
    std::int64_t nowMs_ = 0;
};

// The local date and time as a day count: whole days since 30 December
// 1899, the time of day as the fraction (the time a save file records).
[[nodiscard]] double LocalDayCount();

}  // namespace vandrel::platform
