// One full frame of the map screen must leave most of a 16 ms frame free:
// a 40 x 30 map with both layers of water, animated tiles and autotiles, 30
// walking characters, a panorama behind, 5 pictures and rain, updated and
// drawn in at most 300 µs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvalePng.h"
#include "scenes/LS_Field.h"
#include "state/LGD_Character.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

// The map's size, the number of extra walking characters, and the picture ids 1 to 5.
constexpr int kMapWidth = 40;
constexpr int kMapHeight = 30;
constexpr int kWalkers = 30;
constexpr int kPictures = 5;

// A townsperson walking at random, as a map event with a random route does.
class Walker final : public TLcfgCharacter {
public:
    Walker(std::int32_t id, TLcfgCharacterWorld& world) : TLcfgCharacter(id, world) {}
    // The direction is not random but follows from the id and position, so runs repeat. Walker 1
    // at (5, 3) gives (7 + 5 + 3) % 4 = 3, and the value changes as it moves.
    void UpdateIdle() override { Step(static_cast<int>(Id * 7 + X + Y) % 4); }
};

// Rows 0–9, 10–19 and 20–29 each get one kind of tile. For example, (4, 2) gives 1000 + 50 * 6 +
// 14 = 1314, and (0, 20) gives 3000.
std::int32_t LowerTile(int x, int y) {
    if (y < 10) return (x % 3) * 1000 + 50 * ((x + y) % 16) + (x * 3 + y) % 47;  // water of all three kinds
    if (y < 20) return 4000 + 50 * ((x / 4) % 12) + (x + y) % 47;                // autotiles
    return (x + y) % 4 == 0 ? 3000 + 50 * (x % 3) : 5000 + (x * 7 + y) % 144;    // animated and plain tiles
}

// Writes everything the harness loads into the folder: the database, the map tree with the party
// at the centre and the boat at (3, 3), one map, and the picture sheets.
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
            // Every third diagonal gets an upper tile from 10001 to 10143, and the rest get 10000.
            // For example, (0, 0) gives 10001 and (1, 2) gives 10001 + 7 = 10008.
            map.Upper.SetTile(x, y, (x + y) % 3 == 0 ? 10001 + (x * 5 + y) % 143 : 10000);
        }
    }
    map.SaveToFile((folder / "Map0001.lmu").string());

    bench::WriteSheet(folder / "ChipSet/Bench.bmp", 480, 256, true);
    bench::WriteSheet(folder / "CharSet/Walkers.bmp", 288, 256, true);
    bench::WriteSheet(folder / "Panorama/Sky.bmp", 320, 240, false);
    bench::WriteSheet(folder / "Picture/Sign.bmp", 64, 48, true);
}

class FieldFrame {
public:
    FieldFrame() : harness_("fieldbench", WriteGame, std::make_unique<bench::BoxGlyphs>(false)) {
        field_ = &harness_.StartOnField();
        GameObjects& game = harness_.Game();

        GameMap& world = game.World();
        // Rain is the weather shown on top of the picture layer.
        world.Screen().SetWeather(1, 2);
        for (int id = 1; id <= kPictures; ++id) {
            // Pictures 1 to 5 sit at (40, 30) through (200, 150), and each id gets a different
            // value, 0 to 80, in the seventh argument. Only the last picture gets 2 instead of 0.
            world.Pictures().Show(id, "Sign", 40.0 * id, 30.0 * id, false, 100, 20 * (id - 1), true, 100, 80, 100, 100,
                                  id == kPictures ? 2 : 0, 5);
        }
        // Walkers are spread over x 5..34 and y 3..26; for example, i = 5 gives (10, 10). Speeds
        // alternate between 3 and 4, and the eight sprite indices repeat.
        for (int i = 0; i < kWalkers; ++i) {
            auto walker = std::make_unique<Walker>(i + 1, game.Walkers().CharacterWorld());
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

    // Present is off, so a frame only updates and draws into the screen board.
    void Run() {
        testing::FramePass pass{.Scene = field_, .Present = false, .Wait = false};
        pass.AfterUpdate = [this](TLcfScene&) {
            for (auto& walker : walkers_) {
                // The flag is cleared first, so each walker's Update runs again in every frame.
                walker->UpdatedThisFrame = false;
                walker->Update();
            }
            return true;
        };
        testing::RunFrame(harness_.Game(), pass);
        // Walkers live outside the scene, so they are drawn after the scene's frame, on top of
        // everything it drew. Off-screen walkers are skipped.
        for (auto& walker : walkers_) {
            if (walker->IsOnScreen()) walker->Draw(*harness_.Draw().ScreenBoard());
        }
    }
    // The board holds 16-bit RGB565 pixels, and rows follow each other with no padding, so the row
    // stride is the width.
    void SavePicture(const std::string& path) {
        const TOrvaleBoard& board = *harness_.Draw().ScreenBoard();
        const std::vector<std::uint8_t> png =
            EncodeRgb565Png(board.Pixels(), board.Width(), board.Height(), board.Width());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // A pixel from the centre of the 320 x 240 screen is read so that the drawing cannot be
    // optimised away.
    [[nodiscard]] std::uint16_t Pixel() { return harness_.Pixel(160, 120); }

private:
    bench::HeadlessGameHarness harness_;
    TLcfFieldScene* field_ = nullptr;
    std::vector<std::unique_ptr<Walker>> walkers_;
};

// Setting up the game and its first fade-in frame happens before timing starts. Each iteration is
// one full frame.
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
