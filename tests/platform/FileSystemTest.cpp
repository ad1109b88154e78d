/*
 * Tests FindFileIgnoringCase, which maps a game's relative name to a real file under a root,
 * whatever its backslashes or letter case, and refuses anything that leaves the root. It also
 * tests the helpers for reading file heads, writing new files only, listing folders and finding
 * the XDG folders. The fixture builds a tree with two names that differ only in case and three
 * symlinks, two of which point outside the game folder.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/Exception.h"
#include "platform/TestHelpers.h"

namespace vandrel::platform {
namespace {

namespace fs = std::filesystem;

class FindFileIgnoringCaseTest : public ::testing::Test {
protected:
    // escape.png climbs two levels from Picture to secret.png beside the game folder, and Link
    // names the outside folder by absolute path. inner.png points to Hero.png in its own folder.
    void SetUp() override {
        temp_.Write("game/Picture/Hero.png");
        temp_.Write("game/CharSet/Sub/Deep.png");
        temp_.Write("game/Music/Both.mid");
        temp_.Write("game/Music/both.mid");
        temp_.Write("secret.png");
        temp_.Write("outside/x.png");
        fs::create_symlink("../../secret.png", temp_ / "game/Picture/escape.png");
        fs::create_symlink(temp_ / "outside", temp_ / "game/Link");
        fs::create_symlink("Hero.png", temp_ / "game/Picture/inner.png");
    }

    testing::TempFolder temp_;
};

// An exact match beats a case-insensitive one. Among inexact matches the first name in byte order
// wins, so for BOTH "Both.mid" comes before "both.mid", because 'B' is 0x42 and 'b' is 0x62.
TEST_F(FindFileIgnoringCaseTest, ResolvesInsideTheRootOnly) {
    const std::string root = temp_ / "game";
    const struct {
        const char* name;
        std::string relative;
        std::string expected;  // below the root, or empty for not found
    } cases[] = {
        {"exact", "Picture/Hero.png", "Picture/Hero.png"},
        {"backslashes and other case", "picture\\HERO.PNG", "Picture/Hero.png"},
        {"nested folders", "charset\\sub\\deep.PNG", "CharSet/Sub/Deep.png"},
        {"doubled separators", "Picture\\\\Hero.png", "Picture/Hero.png"},
        {"dot-dot that stays inside", "Picture\\..\\Picture\\.\\Hero.png", "Picture/Hero.png"},
        {"exact match wins", "Music/both.mid", "Music/both.mid"},
        {"first inexact match in byte order", "Music/BOTH.mid", "Music/Both.mid"},
        {"symlink inside the root", "Picture/inner.png", "Picture/inner.png"},
        {"missing file", "Picture/Nobody.png", ""},
        {"empty name", "", ""},
        {"a folder is no file", "Picture", ""},
        {"a file is no folder", "Picture/Hero.png/x", ""},
        {"dot-dot out of the root", "../secret.png", ""},
        {"dot-dot out through a folder", "Picture\\..\\..\\secret.png", ""},
        {"absolute POSIX path", temp_ / "secret.png", ""},
        {"leading backslash", "\\secret.png", ""},
        {"drive letter", "C:\\secret.png", ""},
        {"symlinked file pointing outside", "Picture/escape.png", ""},
        {"symlinked folder pointing outside", "Link/x.png", ""},
    };
    for (const auto& c : cases) {
        // An empty expectation means not found; any other expectation is joined to the root, since
        // the function returns the full path.
        const std::string expected = c.expected.empty() ? "" : (fs::path(root) / c.expected).string();
        EXPECT_EQ(FindFileIgnoringCase(root, c.relative), expected) << c.name;
    }
}

// Without NameEncoding::ShiftJis the 0x5C byte is read as a separator, so the same name finds
// nothing.
TEST_F(FindFileIgnoringCaseTest, ShiftJisNamesKeepTheirCharacters) {
    // "表" is 0x95 0x5C: as Shift-JIS one character, as bytes a name ending in
    // a separator.
    const std::string file = temp_.Write("game/Picture/\x95\x5c.png");
    const std::string root = temp_ / "game";
    EXPECT_EQ(FindFileIgnoringCase(root, "Picture\\\x95\x5c.png", NameEncoding::ShiftJis), file);
    EXPECT_EQ(FindFileIgnoringCase(root, "Picture\\\x95\x5c.png"), "");

    // The second byte of a double-byte character may look like an ASCII
    // letter; "\x83\x41" and "\x83\x61" are two different katakana, while
    // letters after them still match in either case.
    const std::string kana = temp_.Write("game/Picture/\x83\x61Hero.png");
    // Case folding applies only to single-byte letters. Trail byte 0x41 does not match 0x61, while
    // "HERO.PNG" still matches "Hero.png".
    EXPECT_EQ(FindFileIgnoringCase(root, "Picture\\\x83\x41Hero.png", NameEncoding::ShiftJis), "");
    EXPECT_EQ(FindFileIgnoringCase(root, "picture\\\x83\x61HERO.PNG", NameEncoding::ShiftJis), kana);
}

TEST_F(FindFileIgnoringCaseTest, RootGivenWithTrailingDelimiter) {
    // A trailing slash on the root must not change the joined result.
    EXPECT_EQ(FindFileIgnoringCase(temp_ / "game/", "PICTURE/hero.png"), temp_ / "game/Picture/Hero.png");
}

TEST(FileSystemTest, ReadFileHead) {
    testing::TempFolder temp;
    const std::string file = temp.Write("f", "RIFFdata");
    // ReadFileHead returns at most the requested count, all eight bytes when asked for 100, and
    // nullopt for a missing file.
    EXPECT_EQ(ReadFileHead(file, 4), (std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}));
    EXPECT_EQ(ReadFileHead(file, 100)->size(), 8U) << "a short file gives what it has";
    EXPECT_EQ(ReadFileHead(temp / "missing", 4), std::nullopt);
}

TEST(FileSystemTest, ReadOnlyFolderIsNotWritable) {
    // The root user ignores permission bits. With only read and execute for the owner, the folder
    // can be listed but not written.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testing::TempFolder temp;
    EXPECT_TRUE(IsWritableDirectory(temp.Path().string()));
    fs::permissions(temp.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(IsWritableDirectory(temp.Path().string()));
}

TEST(FileSystemTest, WriteNewFileNeverReplacesAnythingNorFollowsALink) {
    testing::TempFolder temp;
    testing::TempFolder outside;
    const std::vector<std::uint8_t> bytes{'P', 'N', 'G'};
    EXPECT_TRUE(WriteNewFile(temp / "new.png", bytes));
    EXPECT_EQ(ReadWholeFile(temp / "new.png"), bytes);

    temp.Write("taken.png", "old");
    fs::create_directory(temp.Path() / "folder.png");
    // A dangling link whose target lies outside: writing through it would
    // create a file there.
    fs::create_symlink(outside.Path() / "escaped.png", temp.Path() / "link.png");
    // WriteNewFile returns false for an existing file, a folder and a dangling symlink, and leaves
    // each untouched. The kept old content and the absent outside file show nothing was written
    // through, while a missing parent folder throws EFileError instead.
    for (const char* name : {"new.png", "taken.png", "folder.png", "link.png"}) {
        EXPECT_FALSE(WriteNewFile(temp / name, bytes)) << name;
    }
    EXPECT_EQ(ReadWholeFile(temp / "taken.png"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(fs::exists(outside.Path() / "escaped.png"));
    EXPECT_THROW((void)WriteNewFile(temp / "missing-folder/x.png", bytes), EFileError);
}

TEST(FileSystemTest, FolderEntries) {
    testing::TempFolder temp;
    temp.Write("a");
    temp.Write("sub/b");
    // FolderEntries lists only the names directly inside the folder, so sub/b is left out. The
    // order is not fixed, hence the sort, and a missing folder gives an empty list.
    std::vector<std::string> names = FolderEntries(temp.Path().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "sub"}));
    EXPECT_TRUE(FolderEntries(temp / "missing").empty());
}

TEST(FileSystemTest, XdgFolders) {
    testing::ScopedEnvironment environment;
    environment.Set("HOME", "/home/player");
    const struct {
        const char* name;
        const char* config;
        const char* data;
        std::string expectedConfig;
        std::string expectedData;
    } cases[] = {
        {"set", "/cfg", "/data", "/cfg", "/data"},
        {"unset", nullptr, nullptr, "/home/player/.config", "/home/player/.local/share"},
        {"relative values are ignored", "cfg", "data", "/home/player/.config", "/home/player/.local/share"},
    };
    // XDG_CONFIG_HOME and XDG_DATA_HOME are used only when absolute. Null or relative values fall
    // back to .config and .local/share under HOME.
    for (const auto& c : cases) {
        environment.Set("XDG_CONFIG_HOME", c.config);
        environment.Set("XDG_DATA_HOME", c.data);
        EXPECT_EQ(UserConfigHome(), c.expectedConfig) << c.name;
        EXPECT_EQ(UserDataHome(), c.expectedData) << c.name;
    }
}

}  // namespace
}  // namespace vandrel::platform
