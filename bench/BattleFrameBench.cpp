// One frame of the battle screen must leave most of a 16 ms frame free, as
// the map screen does: with a troop of 8 monsters, a party of 4, a battle
// animation of many cells playing over a monster and every window of a
// turn's choices open (status, party and actor commands, the monster list
// and the message lines), a frame is updated and drawn in at most 300 µs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "OneMapGame.h"
#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "state/LGD_Monster.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

constexpr int kMembers = 4;
constexpr int kMonsters = 8;
constexpr int kAnimationFrames = 12;
constexpr int kCellsPerFrame = 8;

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    bench::AddMembers(database, kMembers);
    TLcfStatusItem& down = database.States().Obtain(1);
    down.Name = "Down";
    down.Priority = 100;
    for (int word = 1; word <= 130; ++word) database.Vocabulary().SetWord(word, "Word");
    TLcfMonsterItem& monster = database.Monsters().Obtain(1);
    monster.Name = "Bench monster";
    monster.PictureName = "Beast";
    monster.MaxHp = 500;
    monster.Actions.Obtain(1);
    TLcfMonGroupItem& troop = database.Troops().Obtain(1);
    for (int i = 0; i < kMonsters; ++i) {
        TLcfMonGroupMonsterItem& member = troop.Members.Obtain(i + 1);
        member.MonsterId = 1;
        member.X = 40 + 80 * (i % 4);
        member.Y = 50 + 60 * (i / 4);
    }
    TLcfAnimationItem& animation = database.Animations().Obtain(1);
    animation.SheetName = "Blast";
    animation.Frames.Clear();
    for (int f = 1; f <= kAnimationFrames; ++f) {
        TLcfAnimationPatternItem& frame = animation.Frames.Obtain(f);
        for (int c = 1; c <= kCellsPerFrame; ++c) {
            TLcfAnimationCellItem& cell = frame.Cells.Obtain(c);
            cell.CellIndex = (f + c) % 25;
            cell.X = 12 * c - 48;
            cell.Y = 6 * f - 36;
            cell.Zoom = 80 + 5 * c;
            cell.Transparency = 10 * (c % 4);
            cell.Red = 100 + 10 * (c % 3);
        }
    }
    bench::SaveGameOnMapOne(folder, database, false);
    bench::WriteSheet(folder / "Backdrop/Plain.bmp", 320, 160, true);
    bench::WriteSheet(folder / "Monster/Beast.bmp", 64, 48, true);
    bench::WriteSheet(folder / "Battle/Blast.bmp", 480, 480, true);
}

class BattleFrame {
public:
    BattleFrame() : harness_("battlebench", WriteGame) {
        harness_.Show();
        battle_ = &harness_.Install<TLcfBattleScene>(SceneNumber::Battle);
        harness_.InstallIdleScenes();
        GameObjects& game = harness_.Game();
        game.ResetGameState();
        TLcfgBattleCall call;
        call.TroopId = 1;
        call.BackdropName = "Plain";
        game.Events().Environment().Calls.Battle = call;
        game.SetCurrentScene(SceneNumber::Battle);
        // The set-up, its announcements (hurried by a held decision) and the
        // windows' slide are not part of the measure.
        harness_.Key(platform::Key::Return, true);
        Run();
        harness_.Key(platform::Key::Return, false);
        Run();
        TLcfBattleScene& battle = *battle_;
        battle.Windows().ActorCommandWindow.Open(76, {{"Attack", 0}, {"Magic", 0}, {"Defend", 0}, {"Item", 0}});
        battle.Windows().MonsterWindow.Open();
        battle.Windows().MessageWindow.Open();
        for (int line = 0; line < TLcfBattleMessageWindow::kLines; ++line) {
            battle.Windows().MessageWindow.SetLine(line, "Bench monster takes 123 damage!");
        }
        for (int i = 0; i < 30; ++i) Run();
    }

    // A frame of the command phase; the animation starts again on the next
    // monster whenever it has run out, so one is always playing.
    void Run() {
        GameObjects& game = harness_.Game();
        if (battle_->Started() && !game.Troop().Animating) {
            battle_->PlayAnimation(1, next_);
            next_ = (next_ + 1) % kMonsters;
        }
        testing::RunFrame(game, {.Scene = battle_, .Present = false, .Wait = false});
    }
    [[nodiscard]] TLcfBattleScene& Battle() { return *battle_; }
    [[nodiscard]] GameObjects& Game() { return harness_.Game(); }
    [[nodiscard]] std::uint16_t Pixel() { return harness_.Pixel(120, 60); }

private:
    bench::HeadlessGameHarness harness_;
    TLcfBattleScene* battle_ = nullptr;
    std::int32_t next_ = 0;
};

void BM_BattleFrame(benchmark::State& state) {
    BattleFrame frame;
    TLcfBattleScene& battle = frame.Battle();
    if (frame.Game().CurrentScene() != SceneNumber::Battle || battle.Phase() != TLcfBattleScene::kPartyCommand) {
        state.SkipWithError("the battle is not in its command phase");
    }
    if (frame.Game().Troop().Count() != kMonsters || frame.Game().Party().MemberCount() != kMembers) {
        state.SkipWithError("the battle does not hold 8 monsters and 4 actors");
    }
    if (!battle.Windows().MonsterWindow.IsShown() || !battle.Windows().ActorCommandWindow.IsShown() ||
        !battle.Windows().MessageWindow.IsShown()) {
        state.SkipWithError("a window is not open");
    }
    int animating = 0;
    for (auto _ : state) {
        frame.Run();
        animating += frame.Game().Troop().Animating ? 1 : 0;
        benchmark::DoNotOptimize(frame.Pixel());
    }
    state.counters["animating"] = benchmark::Counter(animating, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
