// Event scripts must not eat the frame:
//   BM_InterpreterCommands  the map interpreter running a loop of switch and
//                           variable commands, 10,000 a frame (its budget),
//                           on a map of 20 events whose pages every change
//                           re-selects; reported as commands per second;
//   BM_ParallelEventsFrame  a field frame on a map with 100 parallel events,
//                           each running a short script (count, compare,
//                           flip a switch) once a frame, every change
//                           re-selecting the pages of all 100; goal: at most
//                           300 µs in a release build.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "scenes/LS_Field.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_System.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

constexpr int kQuietMap = 1;     // 20 action-key events with two pages each
constexpr int kParallelMap = 2;  // 100 parallel events
constexpr int kParallelEvents = 100;
constexpr int kQuietEvents = 20;
constexpr int kCommandBudget = 10000;

// Variable `id` += 1, and from the 30th frame on switch `id` flips every
// frame: the counting and toggling that parallel events do.
void CountingScript(TLcfEventScriptList& script, int id) {
    script.Clear();
    bench::AddScriptLine(script, TEventCode::ControlVariables, 0, {0, id, id, 1, 0, 1});
    bench::AddScriptLine(script, TEventCode::ConditionalBranch, 0, {1, id, 0, 30, 1});
    bench::AddScriptLine(script, TEventCode::ControlSwitches, 1, {0, id, id, 2});
    bench::AddScriptLine(script, TEventCode::BranchEnd, 0, {});
    script.AddLine();
}

void WriteMap(const std::filesystem::path& path, int events, TEventTrigger trigger) {
    TLcfMap map;
    map.Width = 20;
    map.Height = 15;
    map.ResizeLayers();
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 20; ++x) {
            map.Lower.SetTile(x, y, 5000);
            map.Upper.SetTile(x, y, 10000);
        }
    }
    for (int id = 1; id <= events; ++id) {
        TLcfEventItem& event = map.Events.Obtain(id);
        event.X = (id - 1) % 20;
        event.Y = (id - 1) / 20;
        TLcfEventPageItem& page = *event.Pages.Items(0);
        page.Trigger = static_cast<std::uint8_t>(trigger);
        CountingScript(page.Script, id);
        // A second page on a switch, so that every refresh compares pages.
        TLcfEventPageItem& second = event.Pages.Append();
        second.Condition.Flags = 1;
        second.Condition.SwitchAId = 500 + id;
        second.Trigger = static_cast<std::uint8_t>(trigger);
        CountingScript(second.Script, id);
    }
    map.SaveToFile(path.string());
}

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    TLcfChipSetItem& chips = database.ChipSets().Obtain(1);
    chips.LowerFlags.fill(15);
    chips.UpperFlags.fill(15);
    database.Actors().Obtain(1);
    database.System().SetStartingMembers({1});
    database.Save((folder / TLcfGameDatabase::kFileName).string());

    TLcfMapIndex tree;
    tree.Obtain(kQuietMap);
    tree.Obtain(kParallelMap);
    tree.StartPosition.PartyMapId = kQuietMap;
    tree.StartPosition.PartyX = 10;
    tree.StartPosition.PartyY = 10;
    tree.Save((folder / TLcfMapIndex::kFileName).string());
    WriteMap(folder / "Map0001.lmu", kQuietEvents, TEventTrigger::ActionKey);
    WriteMap(folder / "Map0002.lmu", kParallelEvents, TEventTrigger::Parallel);
}

class EventGame {
public:
    explicit EventGame(int mapId) : harness_("eventsbench", WriteGame, std::make_unique<bench::BoxGlyphs>(false)) {
        field_ = &harness_.StartOnField();
        if (mapId != kQuietMap) {
            field_->RequestTransfer(mapId, 10, 10);
            field_->PerformTransfer();
        }
        // The first frame fades in; it is not part of the measure.
        Frame();
    }

    void Frame() { testing::RunFrame(harness_.Game(), {.Scene = field_, .Present = false, .Wait = false}); }
    GameObjects& Game() { return harness_.Game(); }

private:
    bench::HeadlessGameHarness harness_;
    TLcfFieldScene* field_ = nullptr;
};

void BM_InterpreterCommands(benchmark::State& state) {
    EventGame game(kQuietMap);
    // loop { switch 1 on; variable 1 += 7; switch 2 off; variable 2 -= 3 }
    TLcfEventScriptList script;
    script.Clear();
    bench::AddScriptLine(script, TEventCode::Loop, 0, {});
    bench::AddScriptLine(script, TEventCode::ControlSwitches, 1, {0, 1, 1, 0});
    bench::AddScriptLine(script, TEventCode::ControlVariables, 1, {0, 1, 1, 1, 0, 7});
    bench::AddScriptLine(script, TEventCode::ControlSwitches, 1, {0, 2, 2, 1});
    bench::AddScriptLine(script, TEventCode::ControlVariables, 1, {0, 2, 2, 2, 0, 3});
    bench::AddScriptLine(script, TEventCode::LoopEnd, 0, {});
    script.AddLine();
    TLcfgScripter& interpreter = game.Game().Events().Interpreter();
    interpreter.Load(0, script);
    TLcfgSystem& system = game.Game().System();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Kept far from the variables' limits, where the sums would stop.
        system.SetVariable(1, 0);
        system.SetVariable(2, 0);
        interpreter.RunMap();
        ++frames;
    }
    // Four of every five lines are switch and variable commands, the fifth
    // the loop's end: a frame's budget makes 2,000 rounds.
    if (system.Variable(1) != kCommandBudget / 5 * 7 || system.Variable(2) != -kCommandBudget / 5 * 3) {
        state.SkipWithError("the loop did not run its budget");
    }
    state.SetItemsProcessed(frames * kCommandBudget);
}
BENCHMARK(BM_InterpreterCommands)->Unit(benchmark::kMicrosecond);

void BM_ParallelEventsFrame(benchmark::State& state) {
    EventGame game(kParallelMap);
    const TLcfgSystem& system = game.Game().System();
    if (game.Game().Events().MapEvents().Count() != kParallelEvents) state.SkipWithError("the map has no events");
    const std::int32_t before = system.Variable(kParallelEvents);
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    // Every event ran its script once a frame.
    if (system.Variable(kParallelEvents) - before != frames) state.SkipWithError("the events did not run once a frame");
}
BENCHMARK(BM_ParallelEventsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
