/*
 * Tests a zip archive reader and the mounting of an archive as a folder. Each test writes a real
 * archive into its own temporary folder with the fixture, sometimes patches the bytes so the
 * archive lies about itself, then opens it and checks either the contents or the exact error text.
 * ErrorOf turns a thrown EFileError into its message, so cases compare whole messages or their
 * start. The last test mounts an archive and then uses the general file functions, which must
 * treat paths below the archive path plus "/" as a folder tree.
 */
#include "platform/ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "platform/ZipFixture.h"

namespace vandrel::platform {
namespace {

using testing::ZipEntry;

// Returns the EFileError message, or "(no error)" when the action returns normally, so a missing
// error fails an equality check with a readable value; other exception types pass through
// uncaught.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EFileError& error) {
        return error.what();
    }
    return "(no error)";
}

// Listings are sorted before comparing, so the tests do not depend on the order the archive yields
// names.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The kanji's second byte is 0x5C, the backslash, so code that scans the name byte by byte for
// separators would cut it in two.
const std::string kShiftJisName = "Game/Music/\x95\x5C.txt";  // a kanji whose second byte is "\\"

TEST(ZipArchiveTest, ReadsStoredAndDeflatedEntriesAndTheFoldersTheirNamesImply) {
    testing::TempFolder temp;
    const std::string path = temp / "game.zip";
    // Only Game/Empty/ is added as a folder entry; Game, CharSet and Music exist only as parts of
    // file names. VANDREL.ldb is stored, the others deflated by default.
    testing::WriteZip(path, {{"Game/VANDREL.ldb", "database", false},
                             {"Game/CharSet/Hero.png", std::string(5000, 'h')},
                             {"Game/Empty/", ""},
                             {kShiftJisName, "sjis"}});
    const auto archive = ZipArchive::Open(path);

    EXPECT_EQ(archive->Read("Game/VANDREL.ldb"), std::vector<std::uint8_t>({'d', 'a', 't', 'a', 'b', 'a', 's', 'e'}));
    EXPECT_EQ(archive->Read("Game/CharSet/Hero.png").size(), 5000u);
    // A second argument limits the read to the first 3 of the 5000 bytes.
    EXPECT_EQ(archive->Read("Game/CharSet/Hero.png", 3).size(), 3u);
    EXPECT_EQ(archive->Read(kShiftJisName).size(), 4u);
    // The root lists "Game" though no entry names it as a folder.
    EXPECT_EQ(Sorted(archive->FolderEntries("")), std::vector<std::string>({"Game"}));
    EXPECT_EQ(Sorted(archive->FolderEntries("Game")),
              std::vector<std::string>({"CharSet", "Empty", "Music", "VANDREL.ldb"}));
    EXPECT_TRUE(archive->IsFolder("Game/CharSet"));
    EXPECT_TRUE(archive->IsFolder("Game/Empty"));
    EXPECT_FALSE(archive->IsFile("Game/CharSet"));
    EXPECT_EQ(archive->FileSize("Game/CharSet/Hero.png"), 5000u);
    EXPECT_EQ(ErrorOf([&] { (void)archive->Read("Game/Missing.png"); }),
              "Cannot read file \"Game/Missing.png\" in the archive \"" + path + "\": No such file");
}

TEST(ZipArchiveTest, RefusesHostileArchivesWhenOpened) {
    const struct {
        const char* name;
        std::vector<ZipEntry> entries;
        std::function<void(std::string&)> patch;
        std::string reason;
    } cases[] = {
        {"climbing name", {{"Game/../../evil.txt", "x"}}, {}, "a name that climbs out of the archive"},
        {"climbing folder", {{"../", ""}}, {}, "a name that climbs out of the archive"},
        {"absolute name", {{"/etc/evil.txt", "x"}}, {}, "an absolute name"},
        {"drive letter", {{"C:/evil.txt", "x"}}, {}, "an absolute name"},
        {"name twice",
         {{"Game/a.txt", "1"}, {"Game/b.txt", "2"}},
         [](std::string& bytes) { testing::RenameEverywhere(bytes, "Game/b.txt", "Game/a.txt"); },
         "is there twice"},
        {"a file, then a folder of its name",
         {{"Game/a", "1"}, {"Game/a/b.txt", "2"}},
         {},
         "\"Game/a\" is there twice"},
        {"a folder, then a file of its name",
         {{"Game/a/b.txt", "2"}, {"Game/a", "1"}},
         {},
         "\"Game/a\" is there twice"},
        {"encrypted entry",
         {{"Game/a.txt", "secret"}},
         [](std::string& bytes) { testing::SetEncryptedFlags(bytes); },
         "the entry \"Game/a.txt\" is encrypted"},
        {"cut archive",
         {{"Game/a.txt", std::string(2000, 'a'), false}},
         [](std::string& bytes) { bytes.resize(bytes.size() / 2); },
         "Not a zip archive"},
        {"no archive at all", {}, [](std::string& bytes) { bytes = "just text"; }, "Not a zip archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps one case's archive from reaching the next.
        testing::TempFolder temp;
        const std::string path = temp / "hostile.zip";
        testing::WriteZip(path, c.entries);
        // The patch rewrites bytes libzip wrote; "name twice" renames b.txt to a.txt in both local
        // and central headers, since the names have the same length.
        if (c.patch) {
            std::string bytes = testing::ReadBytes(path);
            c.patch(bytes);
            testing::WriteBytes(path, bytes);
        }
        const std::string error = ErrorOf([&] { (void)ZipArchive::Open(path); });
        // rfind with start 0 returns 0 only when the message begins with this prefix; the reason
        // may appear anywhere after it.
        EXPECT_EQ(error.rfind("Cannot open archive \"" + path + "\": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ZipArchiveTest, AnEntryLargerThanTheCapIsRefusedBeforeAnythingIsExpanded) {
    testing::TempFolder temp;
    const std::string path = temp / "bomb.zip";
    // A megabyte of zeros deflates to about a kilobyte.
    testing::WriteZip(path, {{"Game/bomb.bin", std::string(1 << 20, '\0')}});
    // The cap is inclusive: 1048576 bytes opens at a cap of 1 << 20 and fails at 1048575, and Open
    // refuses it, so no Read is needed.
    EXPECT_NO_THROW((void)ZipArchive::Open(path, {.LargestEntry = 1 << 20}));
    EXPECT_EQ(
        ErrorOf([&] { (void)ZipArchive::Open(path, {.LargestEntry = (1 << 20) - 1}); }),
        "Cannot open archive \"" + path +
            "\": the entry \"Game/bomb.bin\" expands to 1048576 bytes, more than the 1048575 a game file may have");
}

TEST(ZipArchiveTest, AnEntryWhoseDataDisagreesWithItsRecordedSizeFailsToRead) {
    const struct {
        const char* name;
        std::uint32_t recordedSize;
    } cases[] = {{"data longer than recorded", 5}, {"data shorter than recorded", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        const std::string path = temp / "lying.zip";
        testing::WriteZip(path, {{"Game/a.txt", "eleven byte"}});
        std::string bytes = testing::ReadBytes(path);
        // The entry holds 11 bytes; recorded sizes of 5 and 40 make the data longer or shorter
        // than every header claims.
        testing::SetRecordedSizes(bytes, c.recordedSize);
        testing::WriteBytes(path, bytes);
        const std::string error = ErrorOf([&] { (void)ZipArchive::Open(path)->Read("Game/a.txt"); });
        // The prefix shows the failure comes from Read, not from Open.
        EXPECT_EQ(error.rfind("Cannot read file \"Game/a.txt\" in the archive \"" + path + "\": ", 0), 0u) << error;
    }
}

TEST(ArchiveMountsTest, FileServicesReadAMountedArchiveAsAFolder) {
    testing::TempFolder temp;
    const std::string path = temp / "Game.zip";
    testing::WriteZip(path, {{"Game/VANDREL.ldb", "database"},
                             {"Game/CharSet/Hero.png", "hero"},
                             {"Game/Music/" + std::string("\xE8\xA1\xA8") + ".mid", "utf8"},
                             {kShiftJisName, "sjis"}});
    ASSERT_TRUE(LooksLikeZipArchive(path));
    const std::string top = MountArchive(path);
    EXPECT_EQ(top, path + "/");
    // Mounting the same path again returns the same top folder.
    EXPECT_EQ(MountArchive(path), top);
    const std::string game = top + "Game";

    EXPECT_TRUE(IsDirectory(game));
    EXPECT_TRUE(IsRegularFile(path)) << "the archive itself stays a file";
    // Lookups take backslash-separated names, ignore case and return the stored spelling.
    EXPECT_EQ(FindFileIgnoringCase(game, "charset\\HERO.PNG"), game + "/CharSet/Hero.png");
    EXPECT_EQ(FindFileIgnoringCase(game, "Music\\\xE8\xA1\xA8.MID"), game + "/Music/\xE8\xA1\xA8.mid");
    // With NameEncoding::ShiftJis the 0x5C inside the kanji is not read as a separator.
    EXPECT_EQ(FindFileIgnoringCase(game, "Music\\\x95\x5C.TXT", NameEncoding::ShiftJis), game + "/Music/\x95\x5C.txt");
    // A name that climbs above the game folder finds nothing, while one that climbs back inside
    // resolves normally.
    EXPECT_EQ(FindFileIgnoringCase(game, "..\\..\\secret.png"), "");
    EXPECT_EQ(FindFileIgnoringCase(game, "CharSet\\..\\VANDREL.ldb"), game + "/VANDREL.ldb");
    EXPECT_EQ(ReadWholeFile(game + "/CharSet/Hero.png"), std::vector<std::uint8_t>({'h', 'e', 'r', 'o'}));
    EXPECT_EQ(ReadFileHead(game + "/VANDREL.ldb", 4), std::vector<std::uint8_t>({'d', 'a', 't', 'a'}));
    EXPECT_EQ(ReadFileHead(game + "/Nothing", 4), std::nullopt);
    EXPECT_EQ(StampOf(game + "/VANDREL.ldb").Size, 8u);
    // A mounted folder reports itself not writable.
    EXPECT_FALSE(IsWritableDirectory(game));
}

}  // namespace
}  // namespace vandrel::platform
