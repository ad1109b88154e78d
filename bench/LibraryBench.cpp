// The game library: one frame of its screen, and listing 500 games with a
// warm cache, as a start of the player without a game does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/player/GameLibrary.h"
#include "app/player/LibraryScreen.h"
#include "data/DataBaseObj.h"
#include "orvale/OrvaleImage.h"
#include "platform/FreeTypeGlyphs.h"
#include "resources/GR_System.h"
#include "shell/MultiInput.h"

namespace vandrel::player {
namespace {

// The number of game folders written and the number the warm listing must report.
constexpr int kListedGames = 500;

// Forty entries with multibyte titles, so drawing goes through the FreeType glyphs. Each
// LastPlayed is 86400 lower than the one before it. Each picture is filled with the single value i
// * 1000, which reaches 39000 and still fits 16 bits.
std::vector<LibraryGame> ScreenGames() {
    std::vector<LibraryGame> games(40);
    for (std::size_t i = 0; i < games.size(); ++i) {
        games[i].Path = "/games/" + std::to_string(i);
        games[i].FolderName = "Game" + std::to_string(i);
        games[i].Title = "夜明けの物語 " + std::to_string(i);
        games[i].LastPlayed = 1'765'000'000 - static_cast<std::int64_t>(i) * 86400;
        games[i].Picture.assign(std::size_t{kLibraryPictureWidth} * kLibraryPictureHeight,
                                static_cast<std::uint16_t>(i * 1000));
    }
    // One entry carries an error, so the screen also draws that case.
    games[3].Error = "Stream read error";
    return games;
}

// Feeds one key event to the input. It takes effect at the input.Update() of the frame in which it
// was sent.
void Press(TMultiInput& input, platform::Key key, bool down) {
    platform::Event event;
    event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    event.KeyCode = key;
    input.OnEvent(event);
}

// `moving`: the cursor moves every frame, so every frame composes the whole
// screen anew; else the frames between cursor blinks only copy it.
void LibraryFrame(benchmark::State& state, bool moving) {
    platform::FreeTypeGlyphs glyphs;
    TLcfSystemGraphic graphic(glyphs);
    const std::vector<LibraryGame> games = ScreenGames();
    LibraryScreen screen(graphic, games, "/home/ana/.local/share/vandrel/games");
    TMultiInput input;
    TOrvaleBoard board(kScreenWidth, kScreenHeight);
    // The flag alternates, so successive iterations send a press and then a release of Down.
    bool down = false;
    for (auto _ : state) {
        if (moving) {
            down = !down;
            Press(input, platform::Key::Down, down);
        }
        input.Update();
        // The Update result is kept so the call is not optimized away.
        benchmark::DoNotOptimize(screen.Update(input));
        screen.Draw(board);
        benchmark::DoNotOptimize(board.Pixels());
    }
}

void BM_LibraryFrame(benchmark::State& state) { LibraryFrame(state, false); }
void BM_LibraryFrameCursorMoving(benchmark::State& state) { LibraryFrame(state, true); }
BENCHMARK(BM_LibraryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryFrameCursorMoving)->Unit(benchmark::kMicrosecond);

// 500 small games, each with a title picture, read once into the cache
// before timing.
class GeneratedLibrary {
public:
    // mkdtemp replaces the XXXXXX with a unique name and returns null on failure; the run then
    // aborts rather than writing elsewhere. A single database naming the title picture "Title" is
    // saved into every folder.
    GeneratedLibrary() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-library-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        TLcfGameDatabase database;
        database.System().TitlePicture = "Title";
        OrvaleImage title;
        title.Width = kScreenWidth;
        title.Height = kScreenHeight;
        // A full-screen, 256-entry palette image whose pixels all use index 1. It is encoded to
        // BMP once and the same bytes are written into each game's Title folder.
        title.PaletteSize = 256;
        title.Palette[1] = {200, 120, 40, 0};
        title.Pixels.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 1);
        const std::vector<std::uint8_t> picture = WriteImage(title, OrvaleImageFormat::Bmp);
        for (int i = 0; i < kListedGames; ++i) {
            const std::filesystem::path folder = root_ / "games" / ("Game" + std::to_string(i));
            std::filesystem::create_directories(folder);
            database.Save((folder / "VANDREL.ldb").string());
            std::ofstream(folder / "VANDREL.ini") << "[VANDREL]\nGameTitle=Game " << i << "\n";
            std::filesystem::create_directories(folder / "Title");
            std::ofstream(folder / "Title" / "Title.bmp", std::ios::binary)
                .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~GeneratedLibrary() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    // Copies are deleted so that only one object removes the folder.
    GeneratedLibrary(const GeneratedLibrary&) = delete;
    GeneratedLibrary& operator=(const GeneratedLibrary&) = delete;

    // The config and data folders sit under the temporary root, so the destructor's remove_all
    // clears them along with the games.
    [[nodiscard]] shell::UserFolders User() const { return {(root_ / "config").string(), (root_ / "data").string()}; }
    [[nodiscard]] std::vector<std::string> Folders() const { return {(root_ / "games").string()}; }

private:
    std::filesystem::path root_;
};

// The first Refresh, before timing, reads every game. Each iteration then lists the 500 games with
// a new GameLibrary. The check requires all of them to be listed, GamesRead() to be zero and the
// first game to have a picture; on failure the loop stops at once.
void BM_LibraryListWarmCache(benchmark::State& state) {
    const GeneratedLibrary generated;
    GameLibrary cold(generated.User(), generated.Folders());
    cold.Refresh();
    for (auto _ : state) {
        GameLibrary library(generated.User(), generated.Folders());
        library.Refresh();
        if (library.Games().size() != kListedGames || library.GamesRead() != 0 ||
            library.Games().front().Picture.empty()) {
            state.SkipWithError("the cache did not answer for every game");
            break;
        }
    }
}
BENCHMARK(BM_LibraryListWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vandrel::player
