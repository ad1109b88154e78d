/*
 * Tests the game library: finding games under library folders, reading each game's title, error
 * and scaled-down title picture, sorting games by play time and title, and the cache that lets a
 * refresh skip games that have not changed. The fixture builds games in a temporary folder with
 * WriteGame, which saves a database and, when asked, an ini file and a title picture. It hands
 * ReadLibraryGame and GameLibrary the user's config and data folders beside those games. The cache
 * tests build a second GameLibrary on the same folders after the first has refreshed, so the
 * second starts from the cache file the first wrote.
 */
#include "app/player/GameLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DataBaseObj.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel::player {
namespace {

// Expected pixels of the library picture's two halves, red and blue in 16-bit RGB565 form.
constexpr std::uint16_t kRed565 = 0xF800;
constexpr std::uint16_t kBlue565 = 0x001F;

// A library folder in a temporary folder, with the user's folders beside it.
class GameLibraryTest : public ::testing::Test {
protected:
    // A game whose database loads; `titlePicture` names a picture in Title/
    // that the database names too: left half red, right half blue.
    std::string WriteGame(const std::string& name, const std::optional<std::string>& ini,
                          const std::string& titlePicture = {}) {
        // Every game goes under games/, the only folder that Folders() hands the library.
        std::string folder = temp_ / ("games/" + name);
        std::filesystem::create_directories(folder);
        TLcfGameDatabase database;
        database.System().TitlePicture = titlePicture;
        // An otherwise default database; its only set field is the title picture name, so the file
        // it saves loads.
        database.Save(folder + "/VANDREL.ldb");
        // Without an ini the game has no title of its own, and reading falls back to the folder
        // name, as the no-ini case checks.
        if (ini) temp_.Write("games/" + name + "/VANDREL.ini", *ini);
        // The picture goes where the database's name points, Title/<name>.bmp.
        if (!titlePicture.empty()) WriteTitlePicture("games/" + name + "/Title/" + titlePicture + ".bmp");
        return folder;
    }
    void WriteTitlePicture(const std::string& relative) {
        OrvaleImage image;
        image.Width = 320;
        image.Height = 240;
        image.PaletteSize = 256;
        image.Palette[1] = {255, 0, 0, 0};
        image.Palette[2] = {0, 0, 255, 0};
        image.Pixels.resize(320 * 240);
        // Columns 0 to 159 take palette index 1 (red) and columns 160 to 319 take index 2 (blue),
        // so the scaled picture must split at its middle column.
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) image.Row(y)[x] = x < 160 ? 1 : 2;
        }
        // The picture is encoded as BMP bytes and stored as a string.
        const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
        temp_.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // The config and data folders sit beside games/; the library cache is written under config, at
    // config/vandrel/library.cache.
    [[nodiscard]] shell::UserFolders User() const { return {temp_ / "config", temp_ / "data"}; }
    [[nodiscard]] std::vector<std::string> Folders() const { return {temp_ / "games"}; }

    vandrel::testing::TempFolder temp_;
};

TEST_F(GameLibraryTest, FindsFoldersWithADatabaseAndArchives) {
    WriteGame("b-game", std::nullopt);
    temp_.Write("games/a-lower/vandrel.ldb");
    temp_.Write("games/c-empty/readme.txt");
    temp_.Write("games/d.ZIP", "not really");
    temp_.Write("games/e.txt");
    temp_.Write("more/f/VANDREL.ldb");
    // a-lower counts despite its lower-case database name, c-empty and e.txt do not, d.ZIP counts
    // by its extension alone, and the missing folder is passed over. The expected list is in name
    // order within each folder and keeps the order in which the folders are given.
    EXPECT_EQ(FindLibraryGames({temp_ / "games", temp_ / "missing", temp_ / "more"}),
              (std::vector<std::string>{temp_ / "games/a-lower", temp_ / "games/b-game", temp_ / "games/d.ZIP",
                                        temp_ / "more/f"}));
}

TEST_F(GameLibraryTest, ReadsTitleInTheGamesCodePageOrErrorOfEachGame) {
    const struct {
        const char* name;
        std::optional<std::string> ini;
        std::string database;  // empty: a database that loads
        std::string title;
        std::string error;
    } cases[] = {
        {"sjis", "[VANDREL]\nGameTitle=\x96\xe9\x96\xbe\x82\xaf\n", {}, "夜明け", ""},
        {"no-ini", std::nullopt, {}, "no-ini", ""},
        {"empty-title", "[VANDREL]\nGameTitle=\n", {}, "empty-title", ""},
        {"western", "[VANDREL]\nCodepage=1252\nGameTitle=Caf\xe9\n", {}, "Café", ""},
        {"broken", "[VANDREL]\nGameTitle=Broken\n", std::string("\x0b") + "BGUPQCKPVIX", "Broken", "Stream read error"},
    };
    // With no Codepage key the sjis bytes must still read as the expected title, while western
    // names code page 1252. Both no-ini and empty-title fall back to the folder name. For broken,
    // the title still comes from the ini, but Error holds the stream read message.
    for (const auto& c : cases) {
        const std::string folder = WriteGame(c.name, c.ini);
        // This overwrites the good database that WriteGame saved with bytes whose header is wrong.
        if (!c.database.empty()) temp_.Write(std::string("games/") + c.name + "/VANDREL.ldb", c.database);
        const LibraryGame game = ReadLibraryGame(folder, User());
        EXPECT_EQ(game.Title, c.title) << c.name;
        EXPECT_EQ(game.Error, c.error) << c.name;
        // FolderName is the last part of the path, and Path is the whole folder as passed in.
        EXPECT_EQ(game.FolderName, c.name) << c.name;
        EXPECT_EQ(game.Path, folder) << c.name;
    }
}

TEST_F(GameLibraryTest, ADamagedArchiveIsListedWithOneLineOfError) {
    // The bytes begin like a zip archive and then end.
    const std::string archive = temp_.Write("games/Damaged.zip", "PK\x03\x04 and then nothing");
    const LibraryGame game = ReadLibraryGame(archive, User());
    EXPECT_FALSE(game.Error.empty());
    // The error must fit on one line, with no newline anywhere in it.
    EXPECT_EQ(game.Error.find('\n'), std::string::npos) << game.Error;
    // With nothing readable, the title falls back to the archive's file name, extension included.
    EXPECT_EQ(game.Title, "Damaged.zip");
}

TEST_F(GameLibraryTest, ThePictureIsTheTitleScreenScaledDown) {
    const LibraryGame game = ReadLibraryGame(WriteGame("pictured", std::nullopt, "Dawn"), User());
    // The picture holds kLibraryPictureWidth times kLibraryPictureHeight pixels, indexed row by
    // row as in `at`.
    ASSERT_EQ(game.Picture.size(), std::size_t{kLibraryPictureWidth} * kLibraryPictureHeight);
    const auto at = [&](int x, int y) { return game.Picture[static_cast<std::size_t>(y) * kLibraryPictureWidth + x]; };
    EXPECT_EQ(at(0, 0), kRed565);
    // Column width/2-1 is the last red one and width/2 the first blue one, checked at the top and
    // bottom rows.
    EXPECT_EQ(at(kLibraryPictureWidth / 2 - 1, kLibraryPictureHeight - 1), kRed565);
    EXPECT_EQ(at(kLibraryPictureWidth / 2, 0), kBlue565);
    EXPECT_EQ(at(kLibraryPictureWidth - 1, kLibraryPictureHeight - 1), kBlue565);

    // A picture the database names but the game lacks leaves the game playable.
    const std::string folder = WriteGame("unpictured", std::nullopt, "Dusk");
    // Removing Title/ leaves the database naming a file that does not exist.
    std::filesystem::remove_all(folder + "/Title");
    const LibraryGame without = ReadLibraryGame(folder, User());
    EXPECT_TRUE(without.Picture.empty());
    // A missing picture must not make the game unplayable; it only leaves Picture empty.
    EXPECT_TRUE(without.Playable());
}

TEST(GameLibrarySortTest, LastPlayedFirstThenNeverPlayedByTitle) {
    const auto game = [](std::string title, std::int64_t played, std::string folder = "f") {
        LibraryGame g;
        g.Title = std::move(title);
        g.LastPlayed = played;
        g.FolderName = std::move(folder);
        return g;
    };
    std::vector<LibraryGame> games = {game("beta", 0),  game("Old", 100),      game("alpha", 0, "z"),
                                      game("New", 300), game("ALPHA", 0, "a"), game("Gamma", 0)};
    // Played games come first, newest LastPlayed first (New 300, then Old 100). The games never
    // played (0) follow by title with case ignored, which is why beta precedes Gamma. The two
    // alphas tie when case is ignored, and ALPHA/a comes first.
    SortLibrary(games);
    std::vector<std::string> order;
    order.reserve(games.size());
    for (const LibraryGame& g : games) order.push_back(g.Title + "/" + g.FolderName);
    EXPECT_EQ(order, (std::vector<std::string>{"New/f", "Old/f", "ALPHA/a", "alpha/z", "beta/f", "Gamma/f"}));
}

TEST_F(GameLibraryTest, RefreshReadsOnlyGamesThatChangedSinceTheCache) {
    WriteGame("first", "[VANDREL]\nGameTitle=First\n");
    const std::string second = WriteGame("second", "[VANDREL]\nGameTitle=Second\n");
    GameLibrary library(User(), Folders());
    library.Refresh();
    // With no cache yet, both games are read.
    EXPECT_EQ(library.GamesRead(), 2);

    GameLibrary again(User(), Folders());
    again.Refresh();
    // A new library on the same folders finds both games in the cache that the first Refresh
    // wrote.
    EXPECT_EQ(again.GamesRead(), 0) << "both from the cache";
    ASSERT_EQ(again.Games().size(), 2U);
    // Neither game has been played, so they stay in title order: First, then Second.
    EXPECT_EQ(again.Games()[1].Title, "Second");

    // A database written anew (a different size) is read again; so is a
    // game whose folder changed.
    TLcfGameDatabase database;
    database.System().TitlePicture = "Changed";
    // The database now carries a picture name, so its size differs from the one in the cache.
    database.Save(second + "/VANDREL.ldb");
    temp_.Write("games/first/VANDREL.ini", "[VANDREL]\nGameTitle=First again\n");
    // The folder's write time is set 5 seconds ahead, so it cannot match the time in the cache
    // even on a coarse clock.
    std::filesystem::last_write_time(temp_ / "games/first",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    again.Refresh();
    EXPECT_EQ(again.GamesRead(), 2);
    EXPECT_EQ(again.Games()[0].Title, "First again");
}

TEST_F(GameLibraryTest, ADamagedCacheFileIsRebuilt) {
    WriteGame("only", "[VANDREL]\nGameTitle=Only\n");
    // A cache file with a plausible header followed by 0xff bytes; the library must ignore it and
    // read the game itself.
    temp_.Write("config/vandrel/library.cache", "VLIBCACHE1\xff\xff\xff\xff\xff\xff\xff\xff");
    GameLibrary library(User(), Folders());
    library.Refresh();
    EXPECT_EQ(library.GamesRead(), 1);
    ASSERT_EQ(library.Games().size(), 1U);
    EXPECT_EQ(library.Games()[0].Title, "Only");
    const std::vector<std::uint8_t> rebuilt = platform::ReadWholeFile(User().LibraryCacheFile());
    // The cache is written anew, and its one entry decodes.
    EXPECT_EQ(DecodeLibraryCache(rebuilt).size(), 1U);
}

TEST_F(GameLibraryTest, PlayedGamesComeFirstInTheNextRun) {
    WriteGame("a", "[VANDREL]\nGameTitle=Alpha\n");
    const std::string b = WriteGame("b", "[VANDREL]\nGameTitle=Beta\n");
    GameLibrary library(User(), Folders());
    library.Refresh();
    // MarkPlayed takes the game's path and a time in seconds; the next library on the same folders
    // sees that time.
    library.MarkPlayed(b, 1'700'000'000);

    GameLibrary next(User(), Folders());
    next.Refresh();
    ASSERT_EQ(next.Games().size(), 2U);
    // Beta comes first even though Alpha sorts before it by title.
    EXPECT_EQ(next.Games()[0].Title, "Beta");
    EXPECT_EQ(next.Games()[0].LastPlayed, 1'700'000'000);
    EXPECT_EQ(next.Games()[1].LastPlayed, 0);
}

}  // namespace
}  // namespace vandrel::player
