/*
 * Tests the source-tree layer of the kit and the unpack and pack commands built on it. Unpack
 * turns a game folder into a tree: data files become JSON, pictures become PNG, and other files
 * are copied. Pack turns such a tree back into a game folder. Tree names carry the game name plus
 * a suffix, so ReadTreeName, TreeNameOf and WantedForm must agree for pack to undo unpack. The
 * fixture writes a small game in its constructor and saves the process-wide code page, putting it
 * back in its destructor. The tests cover round trips, edits, refused folders, links, unreadable
 * files, bad sources, code-page guessing and exclude patterns.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "app/kit/KitFormats.h"
#include "app/kit/SourceTree.h"
#include "data/ForeignDatabaseFixture.h"
#include "orvale/OrvaleImage.h"
#include "orvale/OrvaleTestImages.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "platform/TextCodec.h"

namespace vandrel::kit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A ".json" suffix after a data extension means Data, and ".png" after .bmp or .xyz means Image;
// suffixes match in any case. Anything else is copied under its own name, including a bare game
// file and ".lmu.json" with nothing before the extensions.
TEST(SourceTreeNames, TreeNamesTellHowEachFileIsWrittenBack) {
    struct Case {
        const char* tree;
        TreeForm form;
        const char* game;
        const char* format;  // data kind or image format, "" for a copy
    };
    const Case cases[] = {
        {"Map0001.lmu.json", TreeForm::Data, "Map0001.lmu", "map"},
        {"VANDREL.LDB.JSON", TreeForm::Data, "VANDREL.LDB", "database"},
        {"VANDREL.lmt.json", TreeForm::Data, "VANDREL.lmt", "mapTree"},
        {"Save01.lsd.json", TreeForm::Data, "Save01.lsd", "save"},
        {"Town.bmp.png", TreeForm::Image, "Town.bmp", "bmp"},
        {"Dawn.XYZ.Png", TreeForm::Image, "Dawn.XYZ", "xyz"},
        {"Face.png", TreeForm::Copy, "Face.png", ""},
        {"notes.json", TreeForm::Copy, "notes.json", ""},
        {"Map0001.lmu", TreeForm::Copy, "Map0001.lmu", ""},
        {".lmu.json", TreeForm::Copy, ".lmu.json", ""},
        {"Sunrise.avi", TreeForm::Copy, "Sunrise.avi", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const TreeFile file = ReadTreeName(c.tree);
        EXPECT_EQ(file.Form, c.form);
        EXPECT_EQ(file.GameName, c.game);
        // Kind is read only for data files and Format only for images, because the other forms
        // leave them unset in this test.
        if (c.form == TreeForm::Data) {
            EXPECT_STREQ(file.Kind->Format, c.format);
        }
        if (c.form == TreeForm::Image) {
            EXPECT_EQ(file.Format, std::string(c.format) == "bmp" ? OrvaleImageFormat::Bmp : OrvaleImageFormat::Xyz);
        }
        // Unpack names the tree file after the game file's wanted form,
        // adding its suffix in lower case.
        if (c.form != TreeForm::Copy) {
            // The round trip through WantedForm and TreeNameOf must give back the same game name,
            // or pack would write a different file than unpack read.
            EXPECT_EQ(ReadTreeName(TreeNameOf(c.game, WantedForm(c.game))).GameName, c.game);
        }
    }
    // A file is not copied under its own name when that name would be read back as the source of
    // another game file.
    EXPECT_FALSE(CanCopyUnderOwnName("Notes.lmu.json"));
    EXPECT_FALSE(CanCopyUnderOwnName("Old.bmp.png"));
    EXPECT_TRUE(CanCopyUnderOwnName("Old.png"));
}

TEST(SourceTreeNames, ExcludePatternsMatchTheNameOrTheWholePath) {
    const std::vector<std::string> patterns = {"*.logo", "Music/*.mid"};
    EXPECT_TRUE(MatchesAny(patterns, "Title/Dawn.logo"));
    EXPECT_TRUE(MatchesAny(patterns, "Music/Beacon.mid"));
    EXPECT_FALSE(MatchesAny(patterns, "Sound/Music/Beacon.mid"));
    EXPECT_FALSE(MatchesAny(patterns, "Title/Dawn.xyz"));
}

// Objects are laid out one member per line with two-space indents. Layer rows stay on one line
// each, and a script command stays on one line even though it is an object. Quotes are escaped,
// non-ASCII text is written as is, and an empty object stays "{}".
TEST(SourceTreeJson, LaysOutRowsCommandsAndRecordsOneALine) {
    const Json json = Json::parse(R"({
        "format": "map", "width": 2,
        "lowerLayer": [[5000, 5001], [5002, 5003]],
        "events": [{"id": 1, "name": "Hanne \"the old\"", "pages": [{"script": [
            {"code": 10110, "command": "showMessage", "indent": 0, "text": "Ünd so", "params": []}]}]}],
        "empty": {}, "ratio": 0.1
    })");
    const std::string expected =
        "{\n"
        "  \"format\": \"map\",\n"
        "  \"width\": 2,\n"
        "  \"lowerLayer\": [\n"
        "    [5000, 5001],\n"
        "    [5002, 5003]\n"
        "  ],\n"
        "  \"events\": [\n"
        "    {\n"
        "      \"id\": 1,\n"
        "      \"name\": \"Hanne \\\"the old\\\"\",\n"
        "      \"pages\": [\n"
        "        {\n"
        "          \"script\": [\n"
        "            {\"code\": 10110, \"command\": \"showMessage\", \"indent\": 0, \"text\": \"Ünd so\", \"params\": "
        "[]}\n"
        "          ]\n"
        "        }\n"
        "      ]\n"
        "    }\n"
        "  ],\n"
        "  \"empty\": {},\n"
        "  \"ratio\": 0.1\n"
        "}\n";
    EXPECT_EQ(TreeJsonText(json), expected);
    // The layout must only change whitespace: parsing the text gives back the same document.
    EXPECT_EQ(Json::parse(expected), json);
}

TEST(SourceTreeJson, AFlatRecordOfManyLongMembersTakesALineEach) {
    Json record = Json::object();
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) record[name] = std::string(20, 'x');
    const std::string text = TreeJsonText(record);
    // Seven 20-character members do not fit on one line, so each takes its own. That gives one
    // line for "{", seven member lines and one for "}", so 9 newlines, since the text ends with
    // one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
    EXPECT_EQ(Json::parse(text), record);
}

// A small game folder of every kind of file: data files and pictures as our
// writers write them, a picture of another writer, a file copied as it is,
// an empty folder and a hidden file.
class KitPackTest : public ::testing::Test {
protected:
    // The game mixes files in our writer's form (the map built from JSON, and the XYZ and BMP
    // pictures) with files of other writers (the foreign database and the RLE8 BMP). It also holds
    // a plain PNG and VANDREL.ini to copy, a hidden file, and the empty Music folder.
    KitPackTest() {
        map_ = KindOfFormat("map")->Build(Json::parse(
            R"({"format": "map", "width": 2, "height": 1, "lowerLayer": [[5000, 5001]], "upperLayer": [[10000, 10000]]})"));
        Write("game/Map0001.lmu", map_);
        database_ = testing::ForeignDatabase();
        Write("game/VANDREL.ldb", database_);
        xyz_ = WriteImage(testing::FixtureImage(), OrvaleImageFormat::Xyz);
        bmp_ = WriteImage(testing::FixtureImage(), OrvaleImageFormat::Bmp);
        Write("game/Title/Dawn.xyz", xyz_);
        Write("game/ChipSet/Town.BMP", bmp_);
        Write("game/ChipSet/Rle.bmp", testing::ReadFixture("rle8.bmp"));
        Write("game/Picture/Plain.png", testing::ReadFixture("palette_split.png"));
        temp_.Write("game/VANDREL.ini", "[VANDREL]\nGameTitle=Test\n");
        temp_.Write("game/.hidden", "secret");
        fs::create_directories(temp_.Path() / "game/Music");
    }

    void Write(const std::string& relative, const Bytes& bytes) {
        temp_.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    Bytes Read(const std::string& relative) { return platform::ReadWholeFile(temp_ / relative); }
    // symlink_status makes a link count as existing without following it, which the link tests
    // rely on.
    bool Exists(const std::string& relative) { return fs::exists(fs::symlink_status(temp_ / relative)); }

    int Run(int (*command)(const Arguments&, std::ostream&, std::ostream&), const Arguments& args) {
        std::ostringstream out, err;
        const int status = command(args, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    // The game and tree folders are put in front of any options, so callers only pass extras such
    // as "--force".
    int Unpack(Arguments extra = {}) {
        extra.insert(extra.begin(), {temp_ / "game", temp_ / "tree"});
        return Run(RunUnpack, extra);
    }
    int Pack(Arguments extra = {}) {
        extra.insert(extra.begin(), {temp_ / "tree", temp_ / "back"});
        return Run(RunPack, extra);
    }

    // Unpack and pack may change the global code page from a guess, so it is put back for later
    // tests.
    ~KitPackTest() override { platform::SetGameCodePage(savedPage_, savedSource_); }

    testing::TempFolder temp_;
    Bytes map_, database_, xyz_, bmp_;
    std::string out_, err_;

private:
    platform::CodePage savedPage_ = platform::GameCodePage();
    platform::CodePageSource savedSource_ = platform::GameCodePageSource();
};

TEST_F(KitPackTest, UnpackWritesJsonAndPngAndPackGivesTheGameBack) {
    ASSERT_EQ(Unpack(), 0) << err_;
    // The counts are 2 data files (map and database), 3 images (Dawn.xyz, Town.BMP and Rle.bmp)
    // and 2 copies (Plain.png and VANDREL.ini); .hidden is not counted.
    EXPECT_NE(out_.find("2 data files as JSON, 3 images as PNG, 2 files copied"), std::string::npos) << out_;

    // The tree: JSON the kit can build, PNG images of the same pixels.
    const Bytes mapText = Read("tree/Map0001.lmu.json");
    EXPECT_EQ(Json::parse(mapText)["lowerLayer"], Json::parse("[[5000, 5001]]"));
    for (const char* png : {"tree/Title/Dawn.xyz.png", "tree/ChipSet/Town.BMP.png", "tree/ChipSet/Rle.bmp.png"}) {
        SCOPED_TRACE(png);
        const Bytes bytes = Read(png);
        ASSERT_EQ(DetectImageFormat(bytes), OrvaleImageFormat::Png);
        const OrvaleImage image = ReadImage(bytes);
        EXPECT_EQ(image.Pixels, testing::FixtureImage().Pixels);
        EXPECT_EQ(image.Palette, testing::FixtureImage().Palette);
    }
    EXPECT_EQ(Read("tree/Picture/Plain.png"), testing::ReadFixture("palette_split.png"));
    EXPECT_TRUE(fs::is_directory(temp_.Path() / "tree/Music"));
    EXPECT_FALSE(Exists("tree/.hidden"));
    EXPECT_NE(err_.find(".hidden: hidden names are left out"), std::string::npos) << err_;
    // Files of other writers are named, with what will not come back.
    EXPECT_NE(err_.find("Rle.bmp: not in the form our writer gives it; pack will write the same pixels and palette"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find("VANDREL.ldb: not in the form our writer gives it; pack will write the same data"),
              std::string::npos)
        << err_;
    // Files already in our writer's form give no message at all.
    EXPECT_EQ(err_.find("Map0001.lmu"), std::string::npos) << err_;
    EXPECT_EQ(err_.find("Dawn.xyz"), std::string::npos) << err_;

    ASSERT_EQ(Pack(), 0) << err_;
    EXPECT_NE(out_.find("2 data files built, 3 images converted, 2 files copied"), std::string::npos) << out_;
    // Files in our writer's form and copied files must come back byte for byte, including the
    // upper-case ".BMP" name.
    for (const char* file : {"Map0001.lmu", "Title/Dawn.xyz", "ChipSet/Town.BMP", "Picture/Plain.png", "VANDREL.ini"}) {
        EXPECT_EQ(Read(std::string("back/") + file), Read(std::string("game/") + file)) << file;
    }
    EXPECT_TRUE(fs::is_directory(temp_.Path() / "back/Music"));
    // The other writers' files: the same pixels and palette, the same data.
    const OrvaleImage rle = ReadImage(Read("back/ChipSet/Rle.bmp"));
    EXPECT_EQ(DetectImageFormat(Read("back/ChipSet/Rle.bmp")), OrvaleImageFormat::Bmp);
    EXPECT_EQ(rle.Pixels, testing::FixtureImage().Pixels);
    EXPECT_EQ(rle.Palette, testing::FixtureImage().Palette);
    const Bytes database = Read("back/VANDREL.ldb");
    EXPECT_EQ(KindOfFormat("database")->Dump(database), KindOfFormat("database")->Dump(database_));
    // Nothing but the game's own files.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(temp_.Path() / "back")) files += entry.is_regular_file();
    // Seven regular files: the five above plus Rle.bmp and VANDREL.ldb. The hidden file and any
    // stray extras would raise the count.
    EXPECT_EQ(files, 7u);
}

TEST_F(KitPackTest, AnEditInTheTreeReachesThePackedGame) {
    ASSERT_EQ(Unpack(), 0) << err_;
    Json map = Json::parse(Read("tree/Map0001.lmu.json"));
    map["lowerLayer"][0][1] = 5017;
    // TreeJsonText writes the edited document in the same layout unpack uses.
    temp_.Write("tree/Map0001.lmu.json", TreeJsonText(map));
    OrvaleImage picture = ReadImage(Read("tree/Title/Dawn.xyz.png"));
    // Pixels holds palette indices, so 200 is an index, not a colour.
    picture.Pixels[0] = 200;
    Write("tree/Title/Dawn.xyz.png", WriteImage(picture, OrvaleImageFormat::Png));
    ASSERT_EQ(Pack(), 0) << err_;
    EXPECT_EQ(KindOfFormat("map")->Dump(Read("back/Map0001.lmu"))["lowerLayer"], Json::parse("[[5000, 5017]]"));
    const Bytes xyz = Read("back/Title/Dawn.xyz");
    // The tree name Dawn.xyz.png asks for XYZ, so the edited picture is packed back as XYZ, not
    // PNG.
    EXPECT_EQ(DetectImageFormat(xyz), OrvaleImageFormat::Xyz);
    EXPECT_EQ(ReadImage(xyz).Pixels[0], 200);
}

TEST_F(KitPackTest, RefusesFoldersThatWouldLoseOrLoopBeforeWritingAnything) {
    // This file makes "full" a non-empty target, which must be refused without --force.
    temp_.Write("full/keep.txt", "mine");
    struct Case {
        const char* name;
        Arguments args;
        int status;
        const char* message;
    };
    // Folder arrangements that would overwrite or loop are usage errors with status 2. A path that
    // is missing, or a file where a folder is needed, gives 1. A trailing slash does not hide that
    // both paths name the same folder.
    const Case cases[] = {
        {"non-empty target", {temp_ / "game", temp_ / "full"}, 2, "not empty"},
        {"target inside the game", {temp_ / "game", temp_ / "game/src"}, 2, "inside the other"},
        {"game inside the target", {temp_ / "game/Title", temp_ / "game"}, 2, "inside the other"},
        {"same folder", {temp_ / "game", temp_ / "game/"}, 2, "inside the other"},
        {"missing game", {temp_ / "nothing", temp_ / "out"}, 1, "no such folder"},
        {"target is a file", {temp_ / "game", temp_ / "full/keep.txt"}, 1, "not a folder"},
        {"one folder", {temp_ / "game"}, 2, "usage: vandrel-kit unpack"},
        {"unknown option", {temp_ / "game", temp_ / "out", "--frobnicate"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(RunUnpack, c.args), c.status);
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    }
    // The refused runs wrote nothing: keep.txt is unchanged, game/src and out were not made, and
    // "full" still holds one entry.
    EXPECT_EQ(Read("full/keep.txt"), Bytes({'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(Exists("game/src"));
    EXPECT_FALSE(Exists("out"));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp_.Path() / "full"), fs::directory_iterator()), 1);

    // --force writes over files of the same name and keeps the others.
    temp_.Write("full/Map0001.lmu.json", "stale");
    // With --force, the stale file of the same name is replaced by real JSON while keep.txt stays.
    ASSERT_EQ(Run(RunUnpack, {temp_ / "game", temp_ / "full", "--force"}), 0) << err_;
    EXPECT_EQ(Read("full/keep.txt"), Bytes({'m', 'i', 'n', 'e'}));
    EXPECT_EQ(Json::parse(Read("full/Map0001.lmu.json"))["format"], "map");
}

TEST_F(KitPackTest, LinksAndSpecialFilesAreNeverFollowed) {
    temp_.Write("outside/secret.txt", "secret");
    fs::create_symlink(temp_ / "outside/secret.txt", temp_ / "game/Linked.txt");
    fs::create_directory_symlink(temp_ / "outside", temp_ / "game/LinkedFolder");
    // mkfifo is POSIX; a named pipe is neither a regular file nor a folder.
    ASSERT_EQ(mkfifo((temp_ / "game/Pipe").c_str(), 0600), 0);
    // Unpack reports each link and the pipe and returns 1, but still writes every other file.
    EXPECT_EQ(Unpack(), 1);
    EXPECT_NE(err_.find("Linked.txt: is a symbolic link; it is not followed"), std::string::npos) << err_;
    EXPECT_NE(err_.find("LinkedFolder: is a symbolic link"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Pipe: is not a regular file"), std::string::npos) << err_;
    EXPECT_FALSE(Exists("tree/Linked.txt"));
    EXPECT_FALSE(Exists("tree/LinkedFolder"));
    // Everything else is still there.
    EXPECT_TRUE(Exists("tree/Map0001.lmu.json"));

    // A link planted in the target, with --force, is not written through.
    fs::remove_all(temp_.Path() / "tree");
    // The second half plants links inside the target, so --force must not write through them into
    // "outside".
    fs::create_directories(temp_.Path() / "tree");
    fs::create_directory_symlink(temp_ / "outside", temp_ / "tree/ChipSet");
    fs::create_symlink(temp_ / "outside/secret.txt", temp_ / "tree/VANDREL.ini");
    EXPECT_EQ(Unpack({"--force"}), 1);
    // The folder link is refused, and "outside" still holds only the untouched secret.txt.
    EXPECT_NE(err_.find("the folder \"ChipSet\" is a symbolic link or not a folder"), std::string::npos) << err_;
    EXPECT_EQ(Read("outside/secret.txt"), Bytes({'s', 'e', 'c', 'r', 'e', 't'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp_.Path() / "outside"), fs::directory_iterator()), 1);
    // The planted file link is replaced by the game's file, not followed.
    EXPECT_FALSE(fs::is_symlink(temp_.Path() / "tree/VANDREL.ini"));
}

TEST_F(KitPackTest, FilesThatCannotBeReadAreKeptAsTheyAreAndReported) {
    // The game gains four problem files: a picture with a BM start but no image, a 24-bit BMP, a
    // map file with no map in it, and a JSON name that would be read back as the source of
    // Notes.lmu.
    const std::string broken = "BM not really a picture";
    temp_.Write("game/ChipSet/Broken.bmp", broken);
    Write("game/ChipSet/Deep.bmp", testing::ReadFixture("rgb24.bmp"));
    temp_.Write("game/Map0002.lmu", "not a map file");
    temp_.Write("game/Notes.lmu.json", "{}");
    EXPECT_EQ(Unpack(), 1);
    EXPECT_NE(err_.find("Broken.bmp: cannot be read as an image: Stream read error"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Deep.bmp: is a 24-bit image"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Map0002.lmu: cannot be read as a map file: Stream read error"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Notes.lmu.json: its name would be read back as the source of \"Notes.lmu\""),
              std::string::npos)
        << err_;
    // Unpack counts the problems and returns 1; files it cannot convert are copied as they are so
    // pack can return them.
    EXPECT_NE(err_.find("4 problems"), std::string::npos) << err_;
    // The unreadable files round-trip as they are; the misleading name is left out.
    EXPECT_EQ(Read("tree/ChipSet/Broken.bmp"), Bytes(broken.begin(), broken.end()));
    // The misleading name is left out entirely rather than copied.
    EXPECT_FALSE(Exists("tree/Notes.lmu.json"));
    EXPECT_FALSE(Exists("tree/Notes.lmu"));
    fs::remove(temp_.Path() / "game/Notes.lmu.json");
    ASSERT_EQ(Pack(), 0) << err_;
    // Files copied because they could not be read come back byte for byte.
    for (const char* file : {"ChipSet/Broken.bmp", "ChipSet/Deep.bmp", "Map0002.lmu"}) {
        EXPECT_EQ(Read(std::string("back/") + file), Read(std::string("game/") + file)) << file;
    }
}

TEST_F(KitPackTest, PackReportsBadSourcesAndBuildsTheRest) {
    ASSERT_EQ(Unpack(), 0) << err_;
    // A 24-bit image has no palette, so it cannot become the XYZ picture its tree name asks for.
    OrvaleImage rgb;
    rgb.Width = 1;
    rgb.Height = 1;
    rgb.BitsPerPixel = 24;
    rgb.Pixels = {1, 2, 3};
    Write("tree/Title/Dawn.xyz.png", WriteImage(rgb, OrvaleImageFormat::Png));
    // The next four files each fail in a different way: a kind that does not match the name, a
    // JSON syntax error, an unknown field, and a copy whose name collides with the JSON source for
    // the same game file.
    temp_.Write("tree/VANDREL.lmt.json", R"({"format": "map"})");
    temp_.Write("tree/Map0002.lmu.json", R"({"format": "map", "width": )");
    temp_.Write("tree/Map0003.lmu.json", R"({"format": "map", "size": 3})");
    temp_.Write("tree/Map0001.lmu", "a copy beside the source");
    // Hidden names such as .git are left out without counting as a problem, so the total stays at
    // 5.
    temp_.Write("tree/.git/config", "[core]");
    EXPECT_EQ(Pack(), 1);
    EXPECT_NE(err_.find("Dawn.xyz.png: is a 24-bit image; an XYZ or BMP picture needs 256 palette colours"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find("VANDREL.lmt.json: holds a \"map\" document, but its name asks for a mapTree file (.lmt)"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find("Map0002.lmu.json: [json.exception.parse_error"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Map0003.lmu.json: map.size: no such field"), std::string::npos) << err_;
    EXPECT_NE(err_.find("Map0001.lmu.json: gives \"Map0001.lmu\", which \"Map0001.lmu\" gives already"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find("5 problems"), std::string::npos) << err_;
    // A source that fails writes no game file, and the hidden folder is not packed.
    EXPECT_FALSE(Exists("back/Title/Dawn.xyz"));
    EXPECT_FALSE(Exists("back/.git"));
    // The good sources are built all the same.
    EXPECT_EQ(Read("back/ChipSet/Town.BMP"), bmp_);
}

TEST_F(KitPackTest, AGuessedCodePageTravelsWithTheTextOfEachDocument) {
    // A Russian game whose VANDREL.ini does not name its code page: the kit
    // guesses 1251 from the database, which the tree no longer holds.
    temp_.Write("ru.json", R"({"format": "database",
        "vocabulary": {"monsterAppears": " появляется!", "victory": "Победа!", "escapeFailed": "Бежать некуда!"},
        "actors": [{"id": 1, "name": "Марен", "title": "Странница"}]})");
    // The database is built with 1251 named explicitly, while the ini names no code page, so later
    // commands can only guess.
    fs::create_directories(temp_.Path() / "ru");
    ASSERT_EQ(Run(RunBuild, {temp_ / "ru.json", temp_ / "ru/VANDREL.ldb", "--codepage", "1251"}), 0) << err_;
    temp_.Write("ru/VANDREL.ini", "[VANDREL]\nGameTitle=Test\n");
    const Bytes original = Read("ru/VANDREL.ldb");
    // "Марен" as code page 1251 stores it.
    const Bytes maren = {0xCC, 0xE0, 0xF0, 0xE5, 0xED};
    ASSERT_NE(std::search(original.begin(), original.end(), maren.begin(), maren.end()), original.end());
    // Resetting to the default means unpack must guess the page from the database bytes.
    platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default);

    ASSERT_EQ(Run(RunUnpack, {temp_ / "ru", temp_ / "ru-tree"}), 0) << err_;
    const Json document = Json::parse(Read("ru-tree/VANDREL.ldb.json"));
    // The guessed page is written as a "codepage" member right after "format", so the document
    // itself records how its text was decoded.
    EXPECT_EQ(document.begin().key(), "format");
    EXPECT_EQ(std::next(document.begin()).key(), "codepage");
    EXPECT_EQ(document["codepage"], "1251");
    EXPECT_EQ(document["actors"][0]["name"], "Марен");

    // Pack finds no code page in the tree's VANDREL.ini, and Cyrillic fits
    // Shift-JIS too: only the member keeps the bytes right.
    platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default);
    ASSERT_EQ(Run(RunPack, {temp_ / "ru-tree", temp_ / "ru-back"}), 0) << err_;
    EXPECT_EQ(Read("ru-back/VANDREL.ldb"), original);

    // A translator's tree names its code page in VANDREL.ini instead.
    Json plain = document;
    plain.erase("codepage");
    temp_.Write("ru-tree/VANDREL.ldb.json", plain.dump());
    temp_.Write("ru-tree/VANDREL.ini", "[VANDREL]\nCodepage=1251\n");
    platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default);
    // Options may come before the folders. The code page is still read from the tree's VANDREL.ini
    // even though "*.ini" keeps that file out of the packed game.
    ASSERT_EQ(Run(RunPack, {"--exclude", "*.ini", temp_ / "ru-tree", temp_ / "ru-ini", "--force"}), 0) << err_;
    EXPECT_EQ(Read("ru-ini/VANDREL.ldb"), original);

    Json unknown = document;
    // An unknown name in the document's member fails that document with status 1 and a message
    // naming the member.
    unknown["codepage"] = "klingon";
    temp_.Write("ru-tree/VANDREL.ldb.json", unknown.dump());
    EXPECT_EQ(Run(RunPack, {temp_ / "ru-tree", temp_ / "ru-back", "--force"}), 1);
    EXPECT_NE(err_.find("VANDREL.ldb.json: codepage: not a code page this system can convert"), std::string::npos)
        << err_;
}

TEST_F(KitPackTest, ExcludedNamesStayOut) {
    // One pattern matches by name in any folder and the other by path from the tree root; Dawn.xyz
    // shows that other files still pass.
    temp_.Write("game/Title/Dawn.logo", "fill 0 0 0");
    ASSERT_EQ(Unpack(), 0) << err_;
    ASSERT_EQ(Pack({"--exclude", "*.logo", "--exclude", "Picture/*"}), 0) << err_;
    EXPECT_FALSE(Exists("back/Title/Dawn.logo"));
    EXPECT_FALSE(Exists("back/Picture/Plain.png"));
    EXPECT_TRUE(Exists("back/Title/Dawn.xyz"));
}

}  // namespace
}  // namespace vandrel::kit
