// The shop must leave most of a 16 ms frame free: with a full party of four
// whose sprites walk and wear markers, and a list of 20 goods, a frame of
// the buy list is updated and drawn in at most 300 µs, also while the
// cursor moves every frame (the help, the counts and each member's stat
// trial are then worked out anew). The windows draw their text into their
// sheets only when something changes, so a quiet frame mostly composes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "OneMapGame.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Shop.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

constexpr int kMembers = 4;
constexpr int kGoods = 20;

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    bench::AddMembersWithFaces(database, kMembers);
    for (int id = 1; id <= kMembers; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.CharSetName = "Folk";
        actor.CharIndex = id;
    }
    for (int id = 1; id <= kGoods; ++id) {
        TLcfItemItem& item = bench::AddNamedItem(database, id);
        // Equipment of every slot, so each highlighted item is tried on all
        // four members.
        item.Kind = static_cast<std::uint8_t>(1 + id % 5);
        item.AttackBonus = id;
        item.DefenseBonus = 20 - id;
        item.Price = 10 * id;
    }
    for (int word = 41; word <= 95; ++word) database.Vocabulary().SetWord(word, "Word of the shop");
    bench::SaveGameOnMapOne(folder, database, true);
    bench::WriteFaceSheet(folder);
    bench::WriteSheet(folder / "CharSet/Folk.bmp", 288, 256, false);
}

class ShopFrame {
public:
    ShopFrame() : harness_("shopbench", WriteGame) {
        harness_.Show();
        harness_.Install<TLcfFieldScene>(SceneNumber::Field);
        shop_ = &harness_.Install<TLcfShopScene>(SceneNumber::Shop);
        harness_.InstallIdleScenes();
        GameObjects& game = harness_.Game();
        game.NewGame();
        game.Party().AddGold(5000);
        TLcfgShopCall call;
        call.ShopMode = 1;
        for (int id = 1; id <= kGoods; ++id) call.Goods.push_back(id);
        game.Events().Environment().Calls.Shop = std::move(call);
        game.SetCurrentScene(SceneNumber::Shop);
        // The set-up and its fade-in are not part of the measure.
        Run();
    }

    void Key(platform::Key key, bool down) { harness_.Key(key, down); }
    void Run() { testing::RunFrame(harness_.Game(), {.Scene = shop_, .Present = false, .Wait = false}); }
    [[nodiscard]] TLcfShopScene& Shop() { return *shop_; }
    [[nodiscard]] std::uint16_t Pixel() { return harness_.Pixel(210, 60); }

private:
    bench::HeadlessGameHarness harness_;
    TLcfShopScene* shop_ = nullptr;
};

void BM_ShopBuyListFrame(benchmark::State& state) {
    ShopFrame frame;
    if (frame.Shop().CurrentStep != TLcfShopScene::BuyList) state.SkipWithError("the shop is not on its buy list");
    for (auto _ : state) {
        frame.Run();
        benchmark::DoNotOptimize(frame.Pixel());
    }
}
BENCHMARK(BM_ShopBuyListFrame)->Unit(benchmark::kMicrosecond);

// Down pressed on every other frame: a new item every second frame.
void BM_ShopBuyListCursorMovingFrame(benchmark::State& state) {
    ShopFrame frame;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        frame.Key(platform::Key::Down, down);
        frame.Run();
        benchmark::DoNotOptimize(frame.Pixel());
    }
    if (frame.Shop().CurrentStep != TLcfShopScene::BuyList) state.SkipWithError("the shop left its buy list");
}
BENCHMARK(BM_ShopBuyListCursorMovingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
