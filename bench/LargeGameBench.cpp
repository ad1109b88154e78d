// A game far larger than most: 500 maps in the tree, 5,000 records in every
// database list, and a 500 x 500 map holding 1,000 events of which 200 run
// in parallel, each counting in a variable, waiting, and sending itself on a
// route now and then; the rest are townsfolk, half of them walking. The
// game is written once into a temporary folder with the record classes.
//   BM_LargeGameLoadDatabase  the database file read as the player reads it
//                             at start-up;
//   BM_LargeGameLoadMapTree   the map tree file, the same way;
//   BM_LargeGameEnterMap      a transfer from a small map onto the large one:
//                             the map file read and its events set up;
//   BM_LargeGameFieldFrame    one frame of the map screen on the large map,
//                             updated and drawn. Goal: under 1 ms;
//   BM_LargeGameFindMissingFiles  the start-up's look for files the game
//                             names and lacks: the database, the tree and
//                             every map read. Goal: under 100 ms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LargeDatabase.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MoveRoute.h"
#include "game/GameObjects.h"
#include "scenes/LS_Field.h"
#include "script/EventCode.h"
#include "script/NamedFiles.h"
#include "state/LGD_System.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

constexpr int kTreeMaps = 500;
constexpr int kSmallMap = 1;
constexpr int kLargeMap = 2;
constexpr int kSide = 500;
constexpr int kEvents = 1000;
constexpr int kParallelEvents = 200;
constexpr int kStartX = 250;
constexpr int kStartY = 250;
// Townsfolk crowd around the start, as they would in a town on the map; the
// others are spread over the whole map.
constexpr int kNearbyEvents = 60;
constexpr std::int32_t kThisEvent = 10005;
constexpr int kTally = 1;

// Counts in its variable and in the shared tally every tenth of a second; at
// every tenth count it starts its count again and sends its event two steps
// and back.
void ParallelScript(TLcfEventScriptList& script, int variable) {
    script.Clear();
    bench::AddScriptLine(script, TEventCode::ControlVariables, 0, {0, kTally, kTally, 1, 0, 1});
    bench::AddScriptLine(script, TEventCode::ControlVariables, 0, {0, variable, variable, 1, 0, 1});
    bench::AddScriptLine(script, TEventCode::ConditionalBranch, 0, {1, variable, 0, 10, 1});
    bench::AddScriptLine(script, TEventCode::ControlVariables, 1, {0, variable, variable, 0, 0, 0});
    std::vector<TLcfMoveRouteItem> route = {{1, "", {}}, {1, "", {}}, {16, "", {}}, {3, "", {}}, {3, "", {}}};
    std::vector<int> params = {kThisEvent, 3, 0, 1};
    for (const std::uint8_t byte : EncodeMoveRoute(route)) params.push_back(byte);
    TLcfEventScriptLine& move = script.AddLine();
    move.Code = CodeNumber(TEventCode::SetMoveRoute);
    move.Indent = 1;
    move.SetParamCount(static_cast<int>(params.size()));
    for (std::size_t i = 0; i < params.size(); ++i) move.SetParam(static_cast<int>(i), params[i]);
    bench::AddScriptLine(script, TEventCode::BranchEnd, 0, {});
    bench::AddScriptLine(script, TEventCode::Wait, 0, {1});
    script.AddLine();
}

void TalkScript(TLcfEventScriptList& script, int id) {
    script.Clear();
    TLcfEventScriptLine& text = script.AddLine();
    text.Code = CodeNumber(TEventCode::ShowMessage);
    text.Text = "Townsperson " + std::to_string(id) + " has little to say.";
    script.AddLine();
}

void PlaceEvent(TLcfEventItem& event, int id) {
    if (id <= kNearbyEvents) {
        // Every other tile of a 20 x 6 block around the start.
        event.X = kStartX - 10 + (id - 1) % 10 * 2;
        event.Y = kStartY - 6 + (id - 1) / 10 * 2 + ((id - 1) / 10 >= 3 ? 2 : 0);
    } else {
        event.X = (id * 211) % kSide;
        event.Y = (id * 137 + id / kSide) % kSide;
    }
}

void WriteLargeMap(const std::filesystem::path& path) {
    TLcfMap map;
    map.Width = kSide;
    map.Height = kSide;
    map.ResizeLayers();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            map.Lower.SetTile(x, y, (x / 8 + y / 8) % 5 == 0 ? 4000 + (x + y) % 47 : 5000 + (x * 7 + y) % 144);
            map.Upper.SetTile(x, y, (x * 3 + y) % 11 == 0 ? 10001 + (x + y) % 143 : 10000);
        }
    }
    for (int id = 1; id <= kEvents; ++id) {
        TLcfEventItem& event = map.Events.Obtain(id);
        PlaceEvent(event, id);
        TLcfEventPageItem& page = *event.Pages.Items(0);
        page.CharsetName = "People";
        page.CharsetIndex = id % 8;
        if (id % (kEvents / kParallelEvents) == 0) {
            page.Trigger = static_cast<std::uint8_t>(TEventTrigger::Parallel);
            ParallelScript(page.Script, id);
            page.MoveType = static_cast<std::uint8_t>(id % 2 == 0 ? TEventMoveType::Custom : TEventMoveType::Stay);
            page.MoveRoute.Add({16, "", {}});
            page.MoveRoute.Add({23, "", {}});
        } else {
            page.Trigger = static_cast<std::uint8_t>(TEventTrigger::ActionKey);
            page.MoveType = static_cast<std::uint8_t>(id % 2 == 0 ? TEventMoveType::Random : TEventMoveType::Stay);
            TalkScript(page.Script, id);
        }
        // A second page on a switch that comes on later in a story, so that
        // choosing a page compares two.
        TLcfEventPageItem& second = event.Pages.Append();
        second.Condition.Flags = 1;
        second.Condition.SwitchAId = 1000 + id;
        second.CharsetName = "People";
        second.CharsetIndex = (id + 1) % 8;
        TalkScript(second.Script, id);
    }
    map.SaveToFile(path.string());
}

void WriteLargeGame(const std::filesystem::path& folder) {
    TLcfGameDatabase database;
    bench::FillLargeDatabase(database);
    TLcfChipSetItem& chips = database.ChipSets().Obtain(1);
    chips.LowerFlags.fill(15);
    chips.UpperFlags.fill(15);
    database.System().SetStartingMembers({1});
    database.Save((folder / TLcfGameDatabase::kFileName).string());

    TLcfMapIndex tree;
    for (int id = 1; id <= kTreeMaps; ++id) {
        TLcfMapIndexItem& entry = tree.Obtain(id);
        entry.Name = "Map " + std::to_string(id);
        // A tree a few levels deep: each map under the one of half its id.
        entry.ParentId = id / 2;
        entry.Depth = 0;
        for (int parent = id / 2; parent > 0; parent /= 2) ++entry.Depth;
        entry.Kind = 1;
        tree.TreeOrder.push_back(id);
    }
    tree.StartPosition.PartyMapId = kSmallMap;
    tree.StartPosition.PartyX = 5;
    tree.StartPosition.PartyY = 5;
    tree.Save((folder / TLcfMapIndex::kFileName).string());

    TLcfMap small;
    small.ResizeLayers();
    small.SaveToFile((folder / "Map0001.lmu").string());
    WriteLargeMap(folder / "Map0002.lmu");

    bench::WriteSheet(folder / "ChipSet/World.bmp", 480, 256, true);
    bench::WriteSheet(folder / "CharSet/People.bmp", 288, 256, true);
    bench::WriteSheet(folder / "CharSet/Hero1.bmp", 288, 256, true);
    bench::WriteSheet(folder / "FaceSet/Face1.bmp", 192, 192, false);
}

// One game for every benchmark of the run: writing it takes seconds.
class LargeGame {
public:
    LargeGame() : harness_("largegamebench", WriteLargeGame, std::make_unique<bench::BoxGlyphs>(false)) {
        field_ = &harness_.StartOnField();
        Frame();
    }

    static LargeGame& Shared() {
        static LargeGame game;
        return game;
    }

    void Transfer(int mapId, int x, int y) {
        field_->RequestTransfer(mapId, x, y);
        field_->PerformTransfer();
    }
    void Frame() { testing::RunFrame(harness_.Game(), {.Scene = field_, .Present = false, .Wait = false}); }
    [[nodiscard]] GameObjects& Game() { return harness_.Game(); }
    [[nodiscard]] std::string GameFolder() const { return harness_.GameFolder().string() + "/"; }
    [[nodiscard]] std::uint16_t Pixel() { return harness_.Pixel(160, 120); }

private:
    bench::HeadlessGameHarness harness_;
    TLcfFieldScene* field_ = nullptr;
};

void BM_LargeGameLoadDatabase(benchmark::State& state) {
    const std::string folder = LargeGame::Shared().GameFolder();
    auto database = std::make_unique<TLcfGameDatabase>();
    for (auto _ : state) {
        state.PauseTiming();
        database = std::make_unique<TLcfGameDatabase>();
        state.ResumeTiming();
        database->Load(folder);
        benchmark::DoNotOptimize(database->Items().Count());
    }
    if (database->Items().Count() != bench::RecordsPerList) state.SkipWithError("the items were not all read");
}
BENCHMARK(BM_LargeGameLoadDatabase)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_LargeGameLoadMapTree(benchmark::State& state) {
    const std::string folder = LargeGame::Shared().GameFolder();
    TLcfMapIndex tree;
    for (auto _ : state) {
        tree.Load(folder);
        benchmark::DoNotOptimize(tree.Count());
    }
    if (tree.Count() != kTreeMaps) state.SkipWithError("the tree does not hold 500 maps");
}
BENCHMARK(BM_LargeGameLoadMapTree)->Unit(benchmark::kMillisecond);

void BM_LargeGameEnterMap(benchmark::State& state) {
    LargeGame& game = LargeGame::Shared();
    for (auto _ : state) {
        state.PauseTiming();
        game.Transfer(kSmallMap, 5, 5);
        state.ResumeTiming();
        game.Transfer(kLargeMap, kStartX, kStartY);
    }
    if (game.Game().Events().MapEvents().Count() != kEvents) state.SkipWithError("the large map's events are missing");
}
BENCHMARK(BM_LargeGameEnterMap)->Unit(benchmark::kMillisecond);

void BM_LargeGameFieldFrame(benchmark::State& state) {
    LargeGame& game = LargeGame::Shared();
    game.Transfer(kLargeMap, kStartX, kStartY);
    // The transfer's fade-in and the events' first steps are not measured.
    for (int i = 0; i < 60; ++i) game.Frame();
    TLcfgSystem& system = game.Game().System();
    system.SetVariable(kTally, 0);
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.Frame();
        benchmark::DoNotOptimize(game.Pixel());
        ++frames;
    }
    // Each parallel event counts once in each round: the frame that counts,
    // then a wait of six frames.
    if (system.Variable(kTally) < frames / 7 * kParallelEvents) state.SkipWithError("the parallel events did not run");
    if (game.Game().Events().MapEvents().Count() != kEvents) state.SkipWithError("the large map's events are missing");
}
BENCHMARK(BM_LargeGameFieldFrame)->Unit(benchmark::kMicrosecond);

void BM_LargeGameFindMissingFiles(benchmark::State& state) {
    GameObjects& game = LargeGame::Shared().Game();
    MissingFiles missing;
    for (auto _ : state) {
        missing = FindMissingFiles(game.Files(), game.Database(), game.MapTree());
        benchmark::DoNotOptimize(missing.Count());
    }
    // The large database names pictures and sounds the folder lacks.
    if (missing.Empty()) state.SkipWithError("no file was found missing");
}
BENCHMARK(BM_LargeGameFindMissingFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vandrel
