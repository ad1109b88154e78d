#pragma once
// How this run of the player was started, fixed before the first frame.

#include <cstdint>
#include <optional>
#include <string>

namespace vandrel::shell {

struct RunFlags {
    bool BattleTestMode = false;
    bool TestPlayMode = false;
    bool ShowTitle = true;
    // Cleared by the title scene once it has shown the logos.
    bool ShowLogos = true;
    // The fourth command-line argument as given: the troop of a battle test.
    std::string BattleTestTroop{};
    // The random generator's seed; the clock when not given.
    std::optional<std::uint32_t> Seed;
};

}  // namespace vandrel::shell
