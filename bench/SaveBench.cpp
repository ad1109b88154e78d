// Saving and loading a full game: 4 actors, 200 kinds of items carried,
// 300 events on the map, 20 pictures shown, 5,000 switches and 5,000
// variables. Both directions must stay well under one 16 ms frame. The
// counter "bytes" is the size of the save file.
//
//   SaveToBytes   the header rebuilt and every object written (memory only)
//   SaveToSlot    the same written to its slot through the temporary file,
//                 flushed to disk and renamed (depends on the disk)
//   LoadFromBytes the whole load: checks, the copy of the running game kept
//                 for undo, the map entered and every object read

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleImage.h"
#include "state/LGD_Picture.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

constexpr int kItems = 200;
constexpr int kEvents = 300;
constexpr int kPictures = 20;
constexpr int kSwitches = 5000;

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Picture");
    TLcfGameDatabase database;
    for (int id = 1; id <= 4; ++id) database.Actors().Obtain(id).Name = "Actor";
    for (int id = 1; id <= kItems; ++id) database.Items().Obtain(id).Name = "Item";
    database.Switches().Obtain(kSwitches);
    database.Variables().Obtain(kSwitches);
    database.System().SetStartingMembers({1, 2, 3, 4});
    database.Save((folder / TLcfGameDatabase::kFileName).string());

    TLcfMapIndex mapTree;
    mapTree.Obtain(1);
    mapTree.StartPosition.PartyMapId = 1;
    mapTree.Save((folder / TLcfMapIndex::kFileName).string());
    TLcfMap map;
    map.Width = 40;
    map.Height = 30;
    map.ResizeLayers();
    for (int id = 1; id <= kEvents; ++id) {
        TLcfEventItem& event = map.Events.Obtain(id);
        event.X = id % 40;
        event.Y = id / 40;
    }
    map.SaveToFile((folder / "Map0001.lmu").string());

    OrvaleImage picture;
    picture.Width = 64;
    picture.Height = 64;
    picture.Pixels.assign(64 * 64, 1);
    const std::vector<std::uint8_t> bytes = WriteImage(picture, OrvaleImageFormat::Xyz);
    std::ofstream(folder / "Picture/Pic.xyz", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class FullGame {
public:
    FullGame() : harness_("save-bench", WriteGame, std::make_unique<bench::BoxGlyphs>(false)) {
        harness_.Show();
        GameObjects& game = harness_.Game();
        game.Walkers().Hero().SetPosition(1, 5, 5);
        game.World().State().EnterMap(true);
        for (int id = 1; id <= kItems; ++id) game.Party().AddItem(id, id % 99 + 1);
        for (int id = 1; id <= kSwitches; ++id) {
            game.System().SetSwitch(id, id % 3 == 0);
            game.System().SetVariable(id, id * 7919);
        }
        for (int id = 1; id <= kPictures; ++id) {
            game.World().Pictures().Show(id, "Pic", 10.0 * id, 20.0, false, 100, 0, true, 100, 100, 100, 100, 0, 0);
        }
    }

    [[nodiscard]] GameObjects& Objects() { return harness_.Game(); }

private:
    bench::HeadlessGameHarness harness_;
};

FullGame& Game() {
    static FullGame game;
    return game;
}

void SaveToBytes(benchmark::State& state) {
    GameObjects& game = Game().Objects();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = game.SaveGameToBytes();
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(SaveToBytes)->Unit(benchmark::kMicrosecond);

void SaveToSlot(benchmark::State& state) {
    GameObjects& game = Game().Objects();
    for (auto _ : state) game.SaveGame(1);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(game.SlotPath(1)));
}
BENCHMARK(SaveToSlot)->Unit(benchmark::kMicrosecond);

void LoadFromBytes(benchmark::State& state) {
    GameObjects& game = Game().Objects();
    const std::vector<std::uint8_t> file = game.SaveGameToBytes();
    for (auto _ : state) game.LoadGameFromBytes(file);
    if (game.Events().MapEvents().Count() != kEvents || game.System().Variable(kSwitches) != kSwitches * 7919) {
        state.SkipWithError("the game did not load back");
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(LoadFromBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
