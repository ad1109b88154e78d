#pragma once
// The program's one pseudo-random generator. Seeded once at start-up (from
// the clock, or from --seed so that a headless run repeats exactly); every
// layer draws from the same generator through the owner object, so one seed
// fixes every random choice of a run.

#include <cstdint>

namespace vandrel {

class TRandom {
public:
    explicit TRandom(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    // An integer from 0 to n - 1; 0 when n <= 0, where callers computing a
    // range from game data would otherwise have no valid answer.
    [[nodiscard]] int Next(int n);
    // A real number in [0, 1).
    [[nodiscard]] double NextReal();

    // A seed from the clock, for a normal start.
    [[nodiscard]] static std::uint64_t ClockSeed();

private:
    [[nodiscard]] std::uint64_t NextBits();

    std::uint64_t state_ = 0;
};

}  // namespace vandrel
