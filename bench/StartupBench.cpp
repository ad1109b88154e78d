// The demo game, played headless by the player itself (release build). The
// start-up counts the processor time of all the player's threads beside the
// wall-clock time; on a busy machine the first is the one to compare.
//   BM_DemoStartupToFirstFrame    the whole program in-process, from the
//                                 command line to the end of its first
//                                 frame: folders found, database and map
//                                 tree read, display, fonts, audio and the
//                                 nine scenes made, the screen cleared and
//                                 presented. Goal: under 200 ms.
//   BM_DemoStartupToFirstPicture  the same on to the first frame that shows
//                                 a picture of the game (the first logo),
//                                 its pictures and the window skin read;
//   BM_DemoLoadDatabaseAndMapTree the two data files alone, as read at
//                                 start-up;
//   BM_DemoTownFrame              one frame of the demo's busiest map, the
//                                 town, once the opening is over: input,
//                                 update, draw and present, with the real
//                                 fonts; reported as frames per second.
//   BM_ArchiveOpen                a zip archive of about 100 MB (the demo
//                                 and 100 stored entries of 1 MB that do
//                                 not compress) opened and checked: its
//                                 directory read, every name, size, method
//                                 and flag checked; reports the resident
//                                 memory the open archive holds.
//   BM_ArchiveStartupToFirstFrame BM_DemoStartupToFirstFrame with the demo
//                                 played from that archive, mounted by the
//                                 first run. Goal: under 200 ms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/player/GameMain.h"
#include "app/player/SceneSet.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "platform/FileSystem.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/ZipArchive.h"
#include "platform/ZipFixture.h"
#include "scenes/LS_Field.h"
#include "support/FrameLoop.h"
#include "support/HeadlessGameHarness.h"

namespace vandrel {
namespace {

// Frames 0 to 30: the reset's black frames, then the first logo fading in
// from black, first seen (dimly) in frame 30.
constexpr int kFirstPictureFrames = 31;
constexpr int kTownMap = 1;

const std::filesystem::path kDemo = std::filesystem::path(VANDREL_BINARY_DIR) / "demo";

bool DemoBuilt(benchmark::State& state) {
    if (std::filesystem::exists(kDemo / TLcfGameDatabase::kFileName)) return true;
    state.SkipWithError("the demo is not built (ninja vandrel_demo)");
    return false;
}

void RunDemo(benchmark::State& state, int frames, const std::string& game = kDemo.string()) {
    if (!DemoBuilt(state)) return;
    std::vector<std::string> arguments = {"vandrel", "--game", game, "--headless", "--frames", std::to_string(frames),
                                          "--seed",  "1"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (player::RunPlayer(static_cast<int>(argv.size()), argv.data(), out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}

constexpr int kPaddingEntries = 100;
constexpr std::size_t kPaddingBytes = 1 << 20;

std::size_t ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    }
    return 0;
}

// Written once per run of the program into the temporary folder, and
// removed when the program ends.
struct TemporaryFile {
    std::string Path;
    ~TemporaryFile() {
        std::error_code error;
        std::filesystem::remove(Path, error);
    }
};

const std::string& LargeArchive() {
    static const TemporaryFile archive{[] {
        const std::string file = (std::filesystem::temp_directory_path() / "vandrel-archivebench.zip").string();
        std::vector<testing::ZipEntry> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kDemo)) {
            if (!entry.is_regular_file()) continue;
            const auto bytes = platform::ReadWholeFile(entry.path().string());
            entries.push_back({"Demo/" + std::filesystem::relative(entry.path(), kDemo).string(),
                               std::string(bytes.begin(), bytes.end())});
        }
        std::mt19937 random(1);
        for (int i = 0; i < kPaddingEntries; ++i) {
            std::string noise(kPaddingBytes, '\0');
            for (char& c : noise) c = static_cast<char>(random());
            entries.push_back({"Demo/Movie/Padding" + std::to_string(i) + ".avi", std::move(noise), false});
        }
        testing::WriteZip(file, entries);
        return file;
    }()};
    return archive.Path;
}

void BM_ArchiveOpen(benchmark::State& state) {
    if (!DemoBuilt(state)) return;
    const std::string& archive = LargeArchive();
    const std::size_t before = ResidentKiB();
    std::size_t held = 0;
    for (auto _ : state) {
        const auto opened = platform::ZipArchive::Open(archive);
        held = ResidentKiB() - before;
        benchmark::DoNotOptimize(opened.get());
    }
    state.counters["archiveMB"] = static_cast<double>(std::filesystem::file_size(archive)) / 1e6;
    state.counters["residentKiB"] = static_cast<double>(held);
}
BENCHMARK(BM_ArchiveOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveStartupToFirstFrame(benchmark::State& state) {
    if (DemoBuilt(state)) RunDemo(state, 1, LargeArchive());
}
BENCHMARK(BM_ArchiveStartupToFirstFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_DemoStartupToFirstFrame(benchmark::State& state) { RunDemo(state, 1); }
BENCHMARK(BM_DemoStartupToFirstFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_DemoStartupToFirstPicture(benchmark::State& state) { RunDemo(state, kFirstPictureFrames); }
BENCHMARK(BM_DemoStartupToFirstPicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_DemoLoadDatabaseAndMapTree(benchmark::State& state) {
    const std::string folder = kDemo.string() + "/";
    for (auto _ : state) {
        TLcfGameDatabase database;
        TLcfMapIndex tree;
        database.Load(folder);
        tree.Load(folder);
        benchmark::DoNotOptimize(tree.Count());
    }
}
BENCHMARK(BM_DemoLoadDatabaseAndMapTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy of the demo with every scene of the player and the real fonts.
class DemoTown {
public:
    DemoTown()
        : harness_(
              "startupbench",
              [](const std::filesystem::path& folder) {
                  std::filesystem::copy(kDemo, folder,
                                        std::filesystem::copy_options::recursive |
                                            std::filesystem::copy_options::overwrite_existing);
              },
              std::make_unique<platform::FreeTypeGlyphs>()) {
        harness_.Show();
        player::InstallScenes(harness_.Game());
        harness_.Game().NewGame();
        harness_.Game().SetCurrentScene(SceneNumber::Field);
    }

    void Frame() { testing::RunFrame(harness_.Game(), {.Wait = false}); }
    void Tap(platform::Key key) {
        harness_.Key(key, true);
        Frame();
        harness_.Key(key, false);
        for (int i = 0; i < 9; ++i) Frame();
    }
    // Plays through the opening as a player would: its lines dismissed, and
    // the hero's name, when asked for, kept as it is (up to the bottom row,
    // left to Done). True once the town is quiet on the map screen.
    bool PassOpening() {
        GameObjects& game = harness_.Game();
        for (int step = 0; step < 200; ++step) {
            if (game.CurrentScene() == SceneNumber::Name) {
                Tap(platform::Key::Up);
                Tap(platform::Key::Left);
                Tap(platform::Key::Z);
            } else if (game.Events().ForegroundRunning()) {
                Tap(platform::Key::Z);
            } else if (game.CurrentScene() == SceneNumber::Field && step > 10) {
                return game.Walkers().Hero().MapId == kTownMap;
            } else {
                for (int i = 0; i < 10; ++i) Frame();
            }
        }
        return false;
    }
    [[nodiscard]] GameObjects& Game() { return harness_.Game(); }

private:
    bench::HeadlessGameHarness harness_;
};

void BM_DemoTownFrame(benchmark::State& state) {
    if (!std::filesystem::exists(kDemo / TLcfGameDatabase::kFileName)) {
        state.SkipWithError("the demo is not built (ninja vandrel_demo)");
        return;
    }
    DemoTown town;
    if (!town.PassOpening()) state.SkipWithError("the opening did not end in the town");
    for (auto _ : state) town.Frame();
    if (town.Game().CurrentScene() != SceneNumber::Field) state.SkipWithError("the town left the map screen");
    state.counters["framesPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoTownFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
