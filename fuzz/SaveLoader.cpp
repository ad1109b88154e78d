// Loads arbitrary bytes as a save file into a running game of the demo's
// database, map tree and maps (built once from demo/ into a temporary
// folder; without the demo's pictures). A file may fail with any of the
// game's errors; anything else (a crash, a hang, another exception) is a
// finding. A file that fails must leave the running game exactly as it was;
// one that loads must save a file that loads again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "DemoGameFuzz.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrel;
    static fuzzing::DemoGame demo("save");
    GameObjects& game = demo.Game();
    // Each input starts from the running game a new game gives.
    game.ResetGameState();
    const std::vector<std::uint8_t> before = game.SaveData().SaveToBytes();
    try {
        game.LoadGameFromBytes(std::span<const std::uint8_t>(data, size));
    } catch (const Exception&) {
        if (game.SaveData().SaveToBytes() != before) __builtin_trap();
        return 0;
    }
    // What loaded saves a file that loads.
    const std::vector<std::uint8_t> saved = game.SaveGameToBytes();
    try {
        game.LoadGameFromBytes(saved);
    } catch (const Exception&) {
        __builtin_trap();
    }
    return 0;
}
