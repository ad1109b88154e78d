// The main menu must leave most of a 16 ms frame free: with a full party of
// four with faces, the main screen with its status window, the item list
// of 40 kinds and the equipment screen previewing stats are each updated
// and drawn in at most 300 µs a frame. The windows draw their text into
// their sheets only when something changes, so a frame mostly composes.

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
#include "scenes/LS_Menu.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"

namespace vandrel {
namespace {

constexpr int kMembers = 4;
constexpr int kItemKinds = 40;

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

void WriteFaces(const std::filesystem::path& path) {
    OrvaleImage image;
    image.Width = 192;
    image.Height = 192;
    image.Pixels.resize(192 * 192);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 192; ++x) image.Row(y)[x] = static_cast<std::uint8_t>((x / 4 + y / 4) % 255 + 1);
    }
    for (int c = 0; c < 256; ++c) image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 90, 200, 0};
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    for (int id = 1; id <= kMembers; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.Name = "Member" + std::to_string(id);
        actor.Title = "Title";
        actor.FaceName = "Faces";
        actor.FaceIndex = id;
        for (int p = 0; p < 6; ++p) {
            for (int level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) actor.SetParameter(p, level, 100);
        }
    }
    for (int id = 1; id <= kItemKinds; ++id) {
        TLcfItemItem& item = database.Items().Obtain(id);
        item.Name = "Item number " + std::to_string(id);
        item.Description = "What item " + std::to_string(id) + " is good for";
        item.Kind = static_cast<std::uint8_t>(id % 2 == 0 ? 1 : 6);
        item.AttackBonus = id;
    }
    for (int word = 92; word <= 153; ++word) database.Vocabulary().SetWord(word, "Word");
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
}

class MenuFrame {
public:
    MenuFrame()
        : folder_(std::filesystem::temp_directory_path() / ("vandrel-menubench-" + std::to_string(::getpid()))),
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
            } else if (n == SceneNumber::Menu) {
                auto scene = std::make_unique<TLcfMenuScene>(*game_);
                menu_ = scene.get();
                game_->InstallScene(n, std::move(scene));
            } else {
                game_->InstallScene(n, std::make_unique<IdleScene>(*game_));
            }
        }
        game_->NewGame();
        for (int id = 1; id <= kItemKinds; ++id) game_->Party().AddItem(id, id);
        game_->SetCurrentScene(SceneNumber::Menu);
        // The set-up and its fade-in are not part of the measure.
        Run();
    }
    ~MenuFrame() {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Press(platform::Key key) {
        platform::Event event;
        event.Type = platform::EventType::KeyDown;
        event.KeyCode = key;
        input_.OnEvent(event);
        Run();
        event.Type = platform::EventType::KeyUp;
        input_.OnEvent(event);
        Run();
    }
    void Run() {
        input_.Update();
        menu_->Update();
        menu_->Draw();
    }
    [[nodiscard]] TLcfMenuScene& Menu() { return *menu_; }
    [[nodiscard]] std::uint16_t Pixel() { return draw_.ScreenBoard()->ScanLine(120)[160]; }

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
