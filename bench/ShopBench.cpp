// The shop must leave most of a 16 ms frame free: with a full party of four
// whose sprites walk and wear markers, and a list of 20 goods, a frame of
// the buy list is updated and drawn in at most 300 µs, also while the
// cursor moves every frame (the help, the counts and each member's stat
// trial are then worked out anew). The windows draw their text into their
// sheets only when something changes, so a quiet frame mostly composes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "platform/Clock.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Shop.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"

namespace vandrel {
namespace {

constexpr int kMembers = 4;
constexpr int kGoods = 20;

// Every glyph a filled box, so text costs at least what real text costs.
class BoxGlyphs : public platform::Glyphs {
public:
    BoxGlyphs() { mask_.Ink.fill(1); }
    const platform::GlyphMask& Glyph(platform::GlyphStyle, std::string_view) override { return mask_; }

private:
    platform::GlyphMask mask_;
};

class IdleScene final : public TLcfScene {
public:
    using TLcfScene::TLcfScene;
    void Update() override {}
    void Draw() override {}
};

void WriteSheet(const std::filesystem::path& path, int width, int height) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<std::uint8_t>((x / 4 + y / 4) % 255 + 1);
    }
    for (int c = 0; c < 256; ++c) image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 90, 200, 0};
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

void WriteFaces(const std::filesystem::path& path) { WriteSheet(path, 192, 192); }

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    for (int id = 1; id <= kMembers; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.Name = "Member" + std::to_string(id);
        actor.Title = "Title";
        actor.FaceName = "Faces";
        actor.FaceIndex = id;
        actor.CharSetName = "Folk";
        actor.CharIndex = id;
        for (int p = 0; p < 6; ++p) {
            for (int level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) actor.SetParameter(p, level, 100);
        }
    }
    for (int id = 1; id <= kGoods; ++id) {
        TLcfItemItem& item = database.Items().Obtain(id);
        item.Name = "Item number " + std::to_string(id);
        item.Description = "What item " + std::to_string(id) + " is good for";
        // Equipment of every slot, so each highlighted item is tried on all
        // four members.
        item.Kind = static_cast<std::uint8_t>(1 + id % 5);
        item.AttackBonus = id;
        item.DefenseBonus = 20 - id;
        item.Price = 10 * id;
    }
    for (int word = 41; word <= 95; ++word) database.Vocabulary().SetWord(word, "Word of the shop");
    database.System().SetStartingMembers({1, 2, 3, 4});
    database.Save((folder / TLcfGameDatabase::kFileName).string());
    TLcfMapIndex tree;
    tree.Obtain(1);
    tree.StartPosition.PartyMapId = 1;
    tree.Save((folder / TLcfMapIndex::kFileName).string());
    TLcfMap map;
    map.ResizeLayers();
    map.SaveToFile((folder / "Map0001.lmu").string());
    WriteFaces(folder / "FaceSet/Faces.bmp");
    WriteSheet(folder / "CharSet/Folk.bmp", 288, 256);
}

class ShopFrame {
public:
    ShopFrame()
        : folder_(std::filesystem::temp_directory_path() / ("vandrel-shopbench-" + std::to_string(::getpid()))),
          box_(messages_),
          draw_(display_, clock_, events_, box_) {
        WriteGame(folder_ / "game");
        files_ = std::make_unique<shell::GameFiles>((folder_ / "game/").string(), std::nullopt,
                                                    shell::UserFolders{folder_ / "config", folder_ / "data"});
        std::ofstream(folder_ / "game/VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\n";
        draw_.SetFrameRate(60);
        draw_.SetMaxLag(20);
        draw_.SetScreenMode(TOrvaleScreenMode::smWindow);
        draw_.AddEventListener(input_);
        draw_.Initialize();
        game_ = std::make_unique<GameObjects>(*files_, flags_, draw_, input_,
                                              std::make_unique<shell::Cantrel>(std::make_unique<platform::HeadlessAudio>()),
                                              std::make_unique<BoxGlyphs>());
        game_->Show();
        for (int n = 0; n < kSceneCount; ++n) {
            if (n == SceneNumber::Field) {
                game_->InstallScene(n, std::make_unique<TLcfFieldScene>(*game_));
            } else if (n == SceneNumber::Shop) {
                auto scene = std::make_unique<TLcfShopScene>(*game_);
                shop_ = scene.get();
                game_->InstallScene(n, std::move(scene));
            } else {
                game_->InstallScene(n, std::make_unique<IdleScene>(*game_));
            }
        }
        game_->NewGame();
        game_->Party().AddGold(5000);
        TLcfgShopCall call;
        call.ShopMode = 1;
        for (int id = 1; id <= kGoods; ++id) call.Goods.push_back(id);
        game_->Events().Environment().Calls.Shop = std::move(call);
        game_->SetCurrentScene(SceneNumber::Shop);
        // The set-up and its fade-in are not part of the measure.
        Run();
    }
    ~ShopFrame() {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        input_.OnEvent(event);
    }
    void Run() {
        input_.Update();
        shop_->Update();
        shop_->Draw();
        game_->SetFrameCounter(game_->FrameCounter() + 1);
    }
    [[nodiscard]] TLcfShopScene& Shop() { return *shop_; }
    [[nodiscard]] std::uint16_t Pixel() { return draw_.ScreenBoard()->ScanLine(60)[210]; }

private:
    std::filesystem::path folder_;
    std::ostringstream messages_;
    platform::VirtualClock clock_;
    platform::HeadlessDisplay display_;
    platform::QueuedEvents events_;
    platform::StreamMessageBox box_;
    TOrvaleDraw draw_;
    TMultiInput input_;
    shell::RunFlags flags_{.Seed = 7};
    std::unique_ptr<shell::GameFiles> files_;
    std::unique_ptr<GameObjects> game_;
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
