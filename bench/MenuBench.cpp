// The main menu must leave most of a 16 ms frame free: with a full party of
// four with faces, the main screen with its status window, the item list
// of 40 kinds and the equipment screen previewing stats are each updated
// and drawn in at most 300 µs a frame. The windows draw their text into
// their sheets only when something changes, so a frame mostly composes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "OneMapGame.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Menu.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

constexpr int kMembers = 4;
constexpr int kItemKinds = 40;

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    bench::AddMembersWithFaces(database, kMembers);
    for (int id = 1; id <= kItemKinds; ++id) {
        TLcfItemItem& item = bench::AddNamedItem(database, id);
        item.Kind = static_cast<std::uint8_t>(id % 2 == 0 ? 1 : 6);
        item.AttackBonus = id;
    }
    for (int word = 92; word <= 153; ++word) database.Vocabulary().SetWord(word, "Word");
    bench::SaveGameOnMapOne(folder, database, true);
    bench::WriteFaceSheet(folder);
}

class MenuFrame {
public:
    MenuFrame() : harness_("menubench", WriteGame) {
        harness_.Show();
        harness_.Install<TLcfFieldScene>(SceneNumber::Field);
        menu_ = &harness_.Install<TLcfMenuScene>(SceneNumber::Menu);
        harness_.InstallIdleScenes();
        GameObjects& game = harness_.Game();
        game.NewGame();
        for (int id = 1; id <= kItemKinds; ++id) game.Party().AddItem(id, id);
        game.SetCurrentScene(SceneNumber::Menu);
        // The set-up and its fade-in are not part of the measure.
        Run();
    }

    void Press(platform::Key key) {
        harness_.Key(key, true);
        Run();
        harness_.Key(key, false);
        Run();
    }
    void Run() { testing::RunFrame(harness_.Game(), {.Scene = menu_, .Present = false, .Wait = false}); }
    [[nodiscard]] TLcfMenuScene& Menu() { return *menu_; }
    [[nodiscard]] std::uint16_t Pixel() { return harness_.Pixel(160, 120); }

private:
    bench::HeadlessGameHarness harness_;
    TLcfMenuScene* menu_ = nullptr;
};

void Measure(benchmark::State& state, MenuFrame& frame, std::uint8_t subScreen) {
    if (frame.Menu().SubScreen != subScreen) state.SkipWithError("the menu is not on the screen to measure");
    for (auto _ : state) {
        frame.Run();
        benchmark::DoNotOptimize(frame.Pixel());
    }
}

void BM_MenuMainFrame(benchmark::State& state) {
    MenuFrame frame;
    Measure(state, frame, TLcfMenuScene::kMain);
}
BENCHMARK(BM_MenuMainFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuItemListFrame(benchmark::State& state) {
    MenuFrame frame;
    frame.Press(platform::Key::Return);
    Measure(state, frame, TLcfMenuScene::kItemList);
}
BENCHMARK(BM_MenuItemListFrame)->Unit(benchmark::kMicrosecond);

// The equipment list active: the weapon under the cursor previewed.
void BM_MenuEquipmentPreviewFrame(benchmark::State& state) {
    MenuFrame frame;
    frame.Menu().CommandWindow.SetCursor(TLcfMenuScene::kEquipCommand);
    frame.Press(platform::Key::Return);
    frame.Press(platform::Key::Return);
    frame.Press(platform::Key::Return);
    if (!frame.Menu().EquipWindow.Active) state.SkipWithError("the equipment list is not active");
    Measure(state, frame, TLcfMenuScene::kEquipment);
}
BENCHMARK(BM_MenuEquipmentPreviewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
