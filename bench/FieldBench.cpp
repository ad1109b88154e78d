// One full frame of the map screen must leave most of a 16 ms frame free:
// a 40 x 30 map with both layers of water, animated tiles and autotiles, 30
// walking characters, a panorama behind, 5 pictures and rain, updated and
// drawn in at most 300 µs.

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
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "orvale/OrvalePng.h"
#include "platform/Clock.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "scenes/LS_Field.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/LGD_Character.h"

namespace vandrel {
namespace {

constexpr int kMapWidth = 40;
constexpr int kMapHeight = 30;
constexpr int kWalkers = 30;
constexpr int kPictures = 5;

class NoGlyphs : public platform::Glyphs {
public:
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

// A townsperson walking at random, as a map event with a random route does.
class Walker final : public TLcfgCharacter {
public:
    Walker(std::int32_t id, TLcfgCharacterWorld& world) : TLcfgCharacter(id, world) {}
    void UpdateIdle() override { Step(static_cast<int>(Id * 7 + X + Y) % 4); }
};

// Blocks of 4 x 4 pixels in bands of colour, so that tiles and figures can
// be told apart in a picture; with `holes` one block in five is see-through.
void WriteImage(const std::filesystem::path& path, int width, int height, bool holes) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int block = x / 4 + y / 4;
            image.Row(y)[x] = holes && block % 5 == 0 ? 0 : static_cast<std::uint8_t>(1 + (x / 16 * 13 + y / 16 * 29 + block % 3) % 255);
        }
    }
    for (int c = 0; c < 256; ++c) {
        image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c * 3),
                                                      static_cast<std::uint8_t>(c * 7), 0};
    }
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

std::int32_t LowerTile(int x, int y) {
    if (y < 10) return (x % 3) * 1000 + 50 * ((x + y) % 16) + (x * 3 + y) % 47;  // water of all three kinds
    if (y < 20) return 4000 + 50 * ((x / 4) % 12) + (x + y) % 47;                // autotiles
    return (x + y) % 4 == 0 ? 3000 + 50 * (x % 3) : 5000 + (x * 7 + y) % 144;   // animated and plain tiles
}

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    TLcfChipSetItem& chips = database.ChipSets().Obtain(1);
    chips.PictureName = "Bench";
    chips.LowerFlags.fill(15);
    chips.UpperFlags.fill(15);
    database.Actors().Obtain(1).CharSetName = "Walkers";
    database.System().SetStartingMembers({1});
    database.Save((folder / TLcfGameDatabase::kFileName).string());

    TLcfMapIndex tree;
    tree.Obtain(1);
    tree.StartPosition.PartyMapId = 1;
    tree.StartPosition.PartyX = kMapWidth / 2;
    tree.StartPosition.PartyY = kMapHeight / 2;
    tree.StartPosition.BoatMapId = 1;
    tree.StartPosition.BoatX = 3;
    tree.StartPosition.BoatY = 3;
    tree.Save((folder / TLcfMapIndex::kFileName).string());

    TLcfMap map;
    map.Width = kMapWidth;
    map.Height = kMapHeight;
    map.PanoramaEnabled = true;
    map.PanoramaName = "Sky";
    map.PanoramaAutoH = true;
    map.PanoramaSpeedH = 2;
    map.ResizeLayers();
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            map.Lower.SetTile(x, y, LowerTile(x, y));
            map.Upper.SetTile(x, y, (x + y) % 3 == 0 ? 10001 + (x * 5 + y) % 143 : 10000);
        }
    }
    map.SaveToFile((folder / "Map0001.lmu").string());

    WriteImage(folder / "ChipSet/Bench.bmp", 480, 256, true);
    WriteImage(folder / "CharSet/Walkers.bmp", 288, 256, true);
    WriteImage(folder / "Panorama/Sky.bmp", 320, 240, false);
    WriteImage(folder / "Picture/Sign.bmp", 64, 48, true);
}

class FieldFrame {
public:
    FieldFrame()
        : folder_(std::filesystem::temp_directory_path() / ("vandrel-fieldbench-" + std::to_string(::getpid()))),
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
                                              std::make_unique<NoGlyphs>());
        game_->Show();
        for (int n = 0; n < kSceneCount; ++n) {
            if (n == SceneNumber::Field) {
                auto scene = std::make_unique<TLcfFieldScene>(*game_);
                field_ = scene.get();
                game_->InstallScene(n, std::move(scene));
            } else {
                game_->InstallScene(n, std::make_unique<IdleScene>(*game_));
            }
        }
        game_->NewGame();
        game_->SetCurrentScene(SceneNumber::Field);

        GameMap& world = game_->World();
        world.Screen().SetWeather(1, 2);
        for (int id = 1; id <= kPictures; ++id) {
            world.Pictures().Show(id, "Sign", 40.0 * id, 30.0 * id, false, 100, 20 * (id - 1), true, 100, 80, 100,
                                  100, id == kPictures ? 2 : 0, 5);
        }
        for (int i = 0; i < kWalkers; ++i) {
            auto walker = std::make_unique<Walker>(i + 1, game_->Walkers().CharacterWorld());
            walker->MapId = 1;
            walker->X = 5 + (i * 7) % 30;
            walker->Y = 3 + (i * 11) % 24;
            walker->Speed = 3 + i % 2;
            walker->SetGraphic("Walkers", i % 8);
            walkers_.push_back(std::move(walker));
        }
        // The first frame fades in; it is not part of the measure.
        Run();
    }
    ~FieldFrame() {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Run() {
        game_->SetFrameCounter(game_->FrameCounter() + 1);
        field_->Update();
        for (auto& walker : walkers_) {
            walker->UpdatedThisFrame = false;
            walker->Update();
        }
        field_->Draw();
        for (auto& walker : walkers_) {
            if (walker->IsOnScreen()) walker->Draw(*draw_.ScreenBoard());
        }
    }
    void SavePicture(const std::string& path) {
        const TOrvaleBoard& board = *draw_.ScreenBoard();
        const std::vector<std::uint8_t> png = EncodeRgb565Png(board.Pixels(), board.Width(), board.Height(), board.Width());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
    }
    [[nodiscard]] std::uint16_t Pixel() const { return const_cast<TOrvaleDraw&>(draw_).ScreenBoard()->ScanLine(120)[160]; }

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
    TLcfFieldScene* field_ = nullptr;
    std::vector<std::unique_ptr<Walker>> walkers_;
};

void BM_FieldFrame(benchmark::State& state) {
    FieldFrame frame;
    for (auto _ : state) {
        frame.Run();
        benchmark::DoNotOptimize(frame.Pixel());
    }
    // To look at what was measured: VANDREL_FIELD_BENCH_PICTURE=out.png.
    if (const char* picture = std::getenv("VANDREL_FIELD_BENCH_PICTURE")) frame.SavePicture(picture);
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
