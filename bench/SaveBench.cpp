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
#include <sstream>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "platform/Clock.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/LGD_Picture.h"

namespace vandrel {
namespace {

constexpr int kItems = 200;
constexpr int kEvents = 300;
constexpr int kPictures = 20;
constexpr int kSwitches = 5000;

class NoGlyphs final : public platform::Glyphs {
public:
    const platform::GlyphMask& Glyph(platform::GlyphStyle, std::string_view) override { return mask_; }

private:
    platform::GlyphMask mask_;
};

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
    std::ofstream(folder / "VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\n";
}

struct FullGame {
    FullGame()
        : folder(std::filesystem::temp_directory_path() / ("vandrel-save-bench-" + std::to_string(::getpid()))),
          box(messages),
          draw(display, clock, events, box) {
        WriteGame(folder / "game");
        files = std::make_unique<shell::GameFiles>((folder / "game/").string(), std::nullopt,
                                                   shell::UserFolders{(folder / "config").string(),
                                                                      (folder / "data").string()});
        flags.Seed = 1;
        draw.SetFrameRate(60);
        draw.SetMaxLag(20);
        draw.SetScreenMode(TOrvaleScreenMode::smWindow);
        draw.Initialize();
        game = std::make_unique<GameObjects>(*files, flags, draw, input,
                                             std::make_unique<shell::Cantrel>(std::make_unique<platform::HeadlessAudio>()),
                                             std::make_unique<NoGlyphs>());
        game->Show();
        game->Walkers().Hero().SetPosition(1, 5, 5);
        game->World().State().EnterMap(true);
        for (int id = 1; id <= kItems; ++id) game->Party().AddItem(id, id % 99 + 1);
        for (int id = 1; id <= kSwitches; ++id) {
            game->System().SetSwitch(id, id % 3 == 0);
            game->System().SetVariable(id, id * 7919);
        }
        for (int id = 1; id <= kPictures; ++id) {
            game->World().Pictures().Show(id, "Pic", 10.0 * id, 20.0, false, 100, 0, true, 100, 100, 100, 100, 0, 0);
        }
    }
    ~FullGame() {
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::ostringstream messages;
    platform::VirtualClock clock;
    platform::HeadlessDisplay display;
    platform::QueuedEvents events;
    platform::StreamMessageBox box;
    TOrvaleDraw draw;
    TMultiInput input;
    shell::RunFlags flags;
    std::unique_ptr<shell::GameFiles> files;
    std::unique_ptr<GameObjects> game;
};

FullGame& Game() {
    static FullGame game;
    return game;
}

void SaveToBytes(benchmark::State& state) {
    GameObjects& game = *Game().game;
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
    GameObjects& game = *Game().game;
    for (auto _ : state) game.SaveGame(1);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(game.SlotPath(1)));
}
BENCHMARK(SaveToSlot)->Unit(benchmark::kMicrosecond);

void LoadFromBytes(benchmark::State& state) {
    GameObjects& game = *Game().game;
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
