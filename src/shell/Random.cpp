#include "shell/Random.h"

#include <chrono>

namespace vandrel {

void TRandom::Seed(std::uint64_t seed) { state_ = seed; }

// splitmix64: fast, every seed gives a full-quality sequence, and the state
// is one word, so reseeding is trivial.
std::uint64_t TRandom::NextBits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int TRandom::Next(int n) {
    if (n <= 0) {
        return 0;
    }
    // The high 32 bits scaled to the range: no division, and the bias is
    // below n / 2^32.
    const std::uint64_t high = NextBits() >> 32;
    return static_cast<int>((high * static_cast<std::uint64_t>(n)) >> 32);
}

double TRandom::NextReal() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

std::uint64_t TRandom::ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace vandrel
