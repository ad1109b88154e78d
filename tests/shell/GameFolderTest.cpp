/*
 * Tests how the shell finds a game and its files. It covers the path delimiter helper, the RIFF
 * header check, the library folder list, and choosing a game folder from the option, the
 * executable's folder or the current folder. GameFiles lookups prefer the game folder to the
 * runtime package, ignore letter case, match Shift-JIS resource names to UTF-8 or raw file names,
 * and refuse names that leave their root. Settings come from ini files, and saves move to user
 * data when the game folder cannot be written. Games inside zip archives are addressed as folders
 * below the archive's path.
 */
#include "shell/GameFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/TestHelpers.h"
#include "platform/ZipFixture.h"
#include "shell/Settings.h"

namespace vandrel::shell {
namespace {

namespace fs = std::filesystem;

// At most one slash is added, and an empty path becomes the root.
TEST(GameFolderTest, AddPathDelimiter) {
    EXPECT_EQ(AddPathDelimiter("/games/a"), "/games/a/");
    EXPECT_EQ(AddPathDelimiter("/games/a/"), "/games/a/");
    EXPECT_EQ(AddPathDelimiter(""), "/");
}

// Only the first four bytes matter, and they must be upper case; a file of exactly those four
// bytes already counts.
TEST(GameFolderTest, IsRiffFile) {
    testing::TempFolder temp;
    fs::create_directory(temp / "folder");
    // The assert stops the test if the pipe cannot be made, since that case would otherwise only
    // test a missing file.
    ASSERT_EQ(mkfifo((temp / "pipe.wav").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
        bool expected;
    } cases[] = {
        {"wave file", temp.Write("a.wav", std::string("RIFF\x24\x00\x00\x00WAVE", 12)), true},
        {"exactly four bytes", temp.Write("b.wav", "RIFF"), true},
        {"short file", temp.Write("c.wav", "RIF"), false},
        {"other header", temp.Write("d.mid", std::string("MThd\x00\x00\x00\x06", 8)), false},
        {"lower case", temp.Write("e.wav", "riff...."), false},
        {"missing", temp / "missing.wav", false},
        {"folder", temp / "folder", false},
        {"named pipe without a writer", temp / "pipe.wav", false},  // must not wait for one
    };
    // The case name is streamed into the failure message, so one failing row is identified within
    // the loop.
    for (const auto& c : cases) EXPECT_EQ(IsRiffFile(c.path), c.expected) << c.name;
}

// The user data games folder comes first. Settings entries follow, trimmed, with empty ones
// dropped and equal paths merged: "/games/./a" matches "/games/a", and "/games/b/" matches
// "/games/b". Extra folders come last, skipping any already listed.
TEST(GameFolderTest, LibraryFoldersComeOnceInOrder) {
    const UserFolders user{"/home/ana/.config", "/home/ana/.local/share"};
    const IniFile settings = IniFile::Parse("[Player]\nLibrary = /games/a,  /games/b/ ,, /games/./a\n");
    EXPECT_EQ(LibraryFolders(user, settings, {"/usb", "/games/b"}),
              (std::vector<std::string>{"/home/ana/.local/share/vandrel/games", "/games/a", "/games/b", "/usb"}));
    // With no settings and no extra folders, only the user data games folder remains.
    EXPECT_EQ(LibraryFolders(user, IniFile(), {}), (std::vector<std::string>{"/home/ana/.local/share/vandrel/games"}));
}

// The option wins and is resolved against the current folder. Without it, the executable's folder
// is used when it holds the database, and the current folder otherwise. The database name matches
// in any letter case.
TEST(GameFolderTest, ChooseGameFolder) {
    testing::TempFolder temp;
    temp.Write("game/VANDREL.ldb");
    temp.Write("lower/vandrel.LDB");
    temp.Write("bin/vandrel");
    temp.Write("installed/vandrel");
    temp.Write("installed/VANDREL.ldb");
    fs::create_directory(temp / "empty");
    // root ends in a slash, so each expected relative folder is appended to it directly.
    const std::string root = AddPathDelimiter(temp.Path().string());
    const struct {
        const char* name;
        std::optional<std::string> option;
        std::string executable;
        std::string current;
        std::string expected;  // below the temporary folder; empty for an error
    } cases[] = {
        {"option, relative to the current folder", "game", temp / "bin/vandrel", root, "game/"},
        {"option, absolute", temp / "game", temp / "bin/vandrel", temp / "empty", "game/"},
        {"database name in other case", "lower", temp / "bin/vandrel", root, "lower/"},
        {"executable's folder holds the database", std::nullopt, temp / "installed/vandrel", temp / "game",
         "installed/"},
        {"else the current folder", std::nullopt, temp / "bin/vandrel", temp / "game", "game/"},
        {"unknown executable", std::nullopt, "", temp / "game", "game/"},
        {"option without a database", "empty", temp / "installed/vandrel", root, ""},
        {"option naming no folder", "nowhere", temp / "installed/vandrel", root, ""},
        {"current folder without a database", std::nullopt, temp / "bin/vandrel", temp / "empty", ""},
    };
    // An error leaves the folder empty and names both the database file and the option, so the
    // user learns what to pass.
    for (const auto& c : cases) {
        const GameFolderChoice choice = ChooseGameFolder(c.option, c.executable, c.current);
        if (c.expected.empty()) {
            EXPECT_EQ(choice.Folder, "") << c.name;
            EXPECT_NE(choice.Error.find("VANDREL.ldb"), std::string::npos) << c.name << ": " << choice.Error;
            EXPECT_NE(choice.Error.find("--game"), std::string::npos) << c.name << ": " << choice.Error;
        } else {
            EXPECT_EQ(choice.Folder, root + c.expected) << c.name;
            EXPECT_EQ(choice.Error, "") << c.name;
        }
    }
    // The error quotes the full folder path, including its trailing slash.
    EXPECT_NE(ChooseGameFolder("empty", "", root).Error.find(root + "empty/"), std::string::npos)
        << "the error names the folder";
}

// The game folder and the package share some names with different extensions, and one file lies
// outside both roots to test names that climb out.
class GameFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_.Write("game/VANDREL.ldb");
        temp_.Write("game/Title/Title.xyz");
        temp_.Write("game/Picture/Both.png");
        temp_.Write("game/Picture/Both.xyz");
        temp_.Write("game/Music/Song.wav");
        temp_.Write("game/Picture/\xe3\x82\xbf.png");  // "タ" with a UTF-8 name
        temp_.Write("game/Picture/Sub/Inner.png");
        temp_.Write("rtp/Title/Title.bmp");
        temp_.Write("rtp/Title/OnlyPackage.png");
        temp_.Write("rtp/Music/Song.mid");
        temp_.Write("rtp/Music/Theme.MID");
        temp_.Write("rtp/Picture/\x83\x60.png");  // "チ" with its Shift-JIS bytes as the name
        temp_.Write("rtp/Picture/\x95\x5c.png");  // "表", whose second byte is a backslash
        temp_.Write("secret.png");
    }

    // The user config and data folders sit inside the temporary folder, so settings and saves
    // never touch the real home.
    GameFiles Files(std::optional<std::string> runtimePackage) const {
        return GameFiles(temp_ / "game", std::move(runtimePackage), {temp_ / "config", temp_ / "data"});
    }

    std::string Game(const std::string& relative) const { return temp_ / ("game/" + relative); }
    std::string Package(const std::string& relative) const { return temp_ / ("rtp/" + relative); }

    testing::TempFolder temp_;
};

TEST_F(GameFilesTest, FindGameFilePrecedence) {
    const GameFiles files = Files(temp_ / "rtp");
    const struct {
        const char* name;
        std::string resource;
        const char* folder;
        ExtensionList extensions;
        std::string expected;
    } cases[] = {
        {"game folder before the package, whatever the extension", "Title", "Title", ImageExtensions,
         Game("Title/Title.xyz")},
        {"only in the package", "OnlyPackage", "Title", ImageExtensions, Package("Title/OnlyPackage.png")},
        {"png before xyz", "Both", "Picture", ImageExtensions, Game("Picture/Both.png")},
        {"game wave before package MIDI", "Song", "Music", MusicExtensions, Game("Music/Song.wav")},
        {"letter case of name, folder and extension", "theme", "music", MusicExtensions, Package("Music/Theme.MID")},
        {"backslash inside the name", "Sub\\inner", "Picture", ImageExtensions, Game("Picture/Sub/Inner.png")},
        {"slash inside the name", "Sub/Inner", "Picture", ImageExtensions, Game("Picture/Sub/Inner.png")},
        {"Shift-JIS name, UTF-8 file", "\x83\x5e", "Picture", ImageExtensions, Game("Picture/\xe3\x82\xbf.png")},
        {"Shift-JIS name, raw file", "\x83\x60", "Picture", ImageExtensions, Package("Picture/\x83\x60.png")},
        {"raw name with a backslash byte inside a character", "\x95\x5c", "Picture", ImageExtensions,
         Package("Picture/\x95\x5c.png")},
        {"extension outside the list", "Both", "Picture", SoundExtensions, ""},
        {"missing", "Nobody", "Picture", ImageExtensions, ""},
        {"empty name", "", "Picture", ImageExtensions, ""},
        {"dot-dot out of both roots", "..\\..\\secret", "Picture", ImageExtensions, ""},
        {"dot-dot into the other root", "..\\..\\rtp\\Title\\OnlyPackage", "Title", ImageExtensions, ""},
        {"absolute name", temp_ / "secret", "Picture", ImageExtensions, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.FindGameFile(c.resource, c.folder, c.extensions), c.expected) << c.name;
    }
}

// With no package, or a package folder that does not exist, package-only names give an empty
// result while game files still resolve.
TEST_F(GameFilesTest, FindGameFileWithoutPackageFolder) {
    for (const auto& package : {std::optional<std::string>(), std::optional<std::string>(temp_ / "missing")}) {
        const GameFiles files = Files(package);
        EXPECT_EQ(files.FindGameFile("OnlyPackage", "Title", ImageExtensions), "");
        EXPECT_EQ(files.FindGameFile("Title", "Title", ImageExtensions), Game("Title/Title.xyz"));
    }
}

// Without the option, the path comes from the user settings file, with section and key matched in
// any case and a trailing slash added. The file is read again on each call, and an empty value
// gives an empty path.
TEST_F(GameFilesTest, RuntimePackagePath) {
    EXPECT_EQ(Files(std::nullopt).GetRuntimePackagePath(), "") << "no settings file";
    const std::string settings =
        temp_.Write("config/vandrel/vandrel.ini", "[VandrelStudio]\nRuntimePackagePath=/opt/rtp\n");
    const GameFiles files = Files(std::nullopt);
    EXPECT_EQ(files.UserSettingsFile(), settings);
    EXPECT_EQ(files.GetRuntimePackagePath(), "/opt/rtp/");
    temp_.Write("config/vandrel/vandrel.ini", "[vandrelstudio]\nruntimepackagepath=/other/\n");
    EXPECT_EQ(files.GetRuntimePackagePath(), "/other/") << "read again on every call";
    temp_.Write("config/vandrel/vandrel.ini", "[VandrelStudio]\nRuntimePackagePath=\n");
    EXPECT_EQ(files.GetRuntimePackagePath(), "");
    EXPECT_EQ(Files("/from/option").GetRuntimePackagePath(), "/from/option/") << "the option wins";
}

// Without a game ini, the flag is false and the title is Untitled. The ini name is matched in any
// case, and the title comes back as the file's raw bytes.
TEST_F(GameFilesTest, GameSettings) {
    EXPECT_FALSE(Files(std::nullopt).ReadFullPackageFlag());
    EXPECT_EQ(Files(std::nullopt).ReadGameTitle(), "Untitled");
    temp_.Write("game/vandrel.INI", "[Vandrel]\nFullPackageFlag=1\nGameTitle=\x83\x5e\x83\x43\x83\x67\x83\x8b\n");
    EXPECT_TRUE(Files(std::nullopt).ReadFullPackageFlag());
    EXPECT_EQ(Files(std::nullopt).ReadGameTitle(), "\x83\x5e\x83\x43\x83\x67\x83\x8b");
}

// GameFilePath returns the existing file's real letter case, and a missing file keeps the name as
// given.
TEST_F(GameFilesTest, GameFolderNameAndFiles) {
    const GameFiles files = Files(std::nullopt);
    EXPECT_EQ(files.GameFolder(), Game(""));
    EXPECT_EQ(files.GameFolderName(), "game");
    EXPECT_EQ(files.GameFilePath("vandrel.LDB"), Game("VANDREL.ldb"));
    EXPECT_EQ(files.GameFilePath("Map0001.lmu"), Game("Map0001.lmu")) << "a missing file keeps its plain path";
}

// Saves go to the game folder unless ExeReadOnly is set; then they go to data/vandrel/ plus the
// game folder's name, created on the first call.
TEST_F(GameFilesTest, SaveFolder) {
    GameFiles files = Files(std::nullopt);
    EXPECT_FALSE(files.ExeReadOnly());
    EXPECT_EQ(files.SaveFolder(), Game(""));

    files.SetExeReadOnly(true);
    const std::string expected = temp_ / "data/vandrel/game/";
    EXPECT_FALSE(fs::exists(expected));
    EXPECT_EQ(files.SaveFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected)) << "created on first use";
    EXPECT_EQ(files.SaveFolder(), expected) << "and found again";
}

TEST_F(GameFilesTest, ReadOnlyGameFolderSavesToUserData) {
    // Only read and execute are left for the owner, so the folder counts as read-only for a
    // non-root user.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(temp_ / "game", fs::perms::owner_read | fs::perms::owner_exec);
    const GameFiles files = Files(std::nullopt);
    EXPECT_TRUE(files.ExeReadOnly());
    EXPECT_EQ(files.SaveFolder(), temp_ / "data/vandrel/game/");
}

// A game packed in a zip archive, its names stored as a Windows archiver
// writes them: Shift-JIS bytes without the UTF-8 flag, except one in UTF-8.
class GameInArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WriteZip(temp_ / "Quest.zip", {{"Quest/VANDREL.ldb", "db"},
                                                {"Quest/Title/Title.xyz", "t"},
                                                {"Quest/Picture/\x95\x5c.png", "sjis"},      // "表"
                                                {"Quest/Picture/\xe3\x82\xbf.png", "utf8"},  // "タ"
                                                {"Quest/Picture/Sub/Inner.png", "inner"}});
        temp_.Write("rtp/Title/OnlyPackage.png");
        temp_.Write("secret.png");
        // The archive's path is given as the option, and ChooseGameFolder must find the inner
        // folder that holds the database.
        const GameFolderChoice choice = ChooseGameFolder(temp_ / "Quest.zip", "", temp_ / "rtp");
        ASSERT_EQ(choice.Error, "");
        folder_ = choice.Folder;
    }

    GameFiles Files() const { return GameFiles(folder_, temp_ / "rtp", {temp_ / "config", temp_ / "data"}); }

    testing::TempFolder temp_;
    std::string folder_;
};

// The game folder is the archive's path plus the inner folder, and the game's name is that inner
// folder's name, not the archive's.
TEST_F(GameInArchiveTest, TheArchivesFolderHoldingTheDatabaseIsTheGameFolder) {
    EXPECT_EQ(folder_, temp_ / "Quest.zip/Quest/");
    EXPECT_EQ(Files().GameFolderName(), "Quest");
    EXPECT_EQ(Files().GameFilePath("vandrel.ldb"), folder_ + "VANDREL.ldb");
}

// Lookups follow the same rules as in a plain folder, including the package fallback, and a name
// climbing out of the archive gives an empty result.
TEST_F(GameInArchiveTest, NamesResolveAsInAFolder) {
    const GameFiles files = Files();
    const struct {
        const char* name;
        std::string resource;
        const char* folder;
        std::string expected;
    } cases[] = {
        {"letter case", "title", "TITLE", folder_ + "Title/Title.xyz"},
        {"Shift-JIS name, raw entry", "\x95\x5c", "Picture", folder_ + "Picture/\x95\x5c.png"},
        {"Shift-JIS name, UTF-8 entry", "\x83\x5e", "Picture", folder_ + "Picture/\xe3\x82\xbf.png"},
        {"backslash inside the name", "sub\\inner", "Picture", folder_ + "Picture/Sub/Inner.png"},
        {"falls back to the package folder", "OnlyPackage", "Title", temp_ / "rtp/Title/OnlyPackage.png"},
        {"dot-dot out of the archive", "..\\..\\..\\secret", "Picture", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.FindGameFile(c.resource, c.folder, ImageExtensions), c.expected) << c.name;
    }
}

// A game in an archive counts as read-only, so saves go to user data under the inner folder's
// name, created on first use.
TEST_F(GameInArchiveTest, SavesGoToTheUserDataFolderOfTheGame) {
    const GameFiles files = Files();
    EXPECT_TRUE(files.ExeReadOnly());
    EXPECT_EQ(files.SaveFolder(), temp_ / "data/vandrel/Quest/");
    EXPECT_TRUE(fs::is_directory(temp_ / "data/vandrel/Quest"));
}

// The database may sit at the archive's top or in any of its folders. An archive without one
// reports the missing database, and an entry whose name climbs out fails when the archive is
// opened.
TEST(GameFolderTest, ChoosesTheGameInAnArchive) {
    testing::TempFolder temp;
    testing::WriteZip(temp / "flat.zip", {{"VANDREL.ldb", "db"}});
    testing::WriteZip(temp / "second.zip", {{"Notes/readme.txt", "x"}, {"Game/VANDREL.ldb", "db"}});
    testing::WriteZip(temp / "none.zip", {{"Game/readme.txt", "x"}});
    testing::WriteZip(temp / "hostile.zip", {{"../evil.txt", "x"}});
    const struct {
        const char* name;
        std::string archive;
        std::string expectedFolder;  // empty for an error
        std::string expectedError;
    } cases[] = {
        {"database at the top", "flat.zip", temp / "flat.zip/", ""},
        {"database in one of the folders", "second.zip", temp / "second.zip/Game/", ""},
        {"no database", "none.zip", "", "No game database VANDREL.ldb in the folder \"" + temp / "none.zip\""},
        {"hostile archive", "hostile.zip", "",
         "Cannot open archive \"" + temp / "hostile.zip" + "\": a name that climbs out of the archive \"../evil.txt\""},
    };
    for (const auto& c : cases) {
        const GameFolderChoice choice = ChooseGameFolder(c.archive, "", temp.Path().string());
        EXPECT_EQ(choice.Folder, c.expectedFolder) << c.name;
        // Only the start of the error is compared, so any text after it may vary.
        EXPECT_EQ(choice.Error.substr(0, c.expectedError.size()), c.expectedError) << c.name;
    }
}

}  // namespace
}  // namespace vandrel::shell
