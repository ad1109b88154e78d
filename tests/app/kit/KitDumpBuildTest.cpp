/*
 * Tests that dump and build undo each other for game databases. A file written by the project's
 * own writer must come back byte for byte. A foreign file must load to the same values after the
 * round trip. The fixture makes a fresh temporary folder in SetUp and removes it in TearDown.
 * DumpThenBuild writes the input, dumps it to JSON, stores that JSON as name.json and builds it to
 * name.out, returning the built bytes. Error cases check the status, 2 for usage and 1 for bad
 * input, check the message, and check that a failed build leaves no output file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "app/kit/RecordJson.h"
#include "data/DataBaseObj.h"
#include "data/ForeignDatabaseFixture.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

using Bytes = std::vector<std::uint8_t>;

class KitDumpBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The steady-clock count makes the folder name differ between tests, so one test's
        // leftovers cannot reach the next.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vandrel-kit-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // dump FILE into name.json, then build it into name.out; the built bytes.
    Bytes DumpThenBuild(const std::string& name, const Bytes& file) {
        // The input keeps the given name, so dump may use its extension as well as its header to
        // pick the kind of data.
        platform::WriteWholeFile(PathOf(name), file);
        std::ostringstream json, err;
        EXPECT_EQ(RunDump({PathOf(name)}, json, err), 0) << err.str();
        const std::string text = json.str();
        platform::WriteWholeFile(PathOf(name + ".json"), Bytes(text.begin(), text.end()));
        std::ostringstream out;
        // Build writes nothing to stdout that the test needs; the error stream is shared with the
        // dump so either failure's text shows in the assertion.
        EXPECT_EQ(RunBuild({PathOf(name + ".json"), PathOf(name + ".out")}, out, err), 0) << err.str();
        return platform::ReadWholeFile(PathOf(name + ".out"));
    }

    std::filesystem::path folder_;
};

TEST_F(KitDumpBuildTest, BuildOfADumpGivesBackTheSameBytes) {
    TLcfGameDatabase database;
    database.Vocabulary().SetWord(1, "\x82\xAA\x8C\xBB\x82\xEA\x82\xBD\x81\x49");  // Shift-JIS text
    database.Vocabulary().SetWord(95, "\xFF\x82");                                 // not valid Shift-JIS
    database.Vocabulary().SetWord(41, "Welcome");
    TLcfSystem& system = database.System();
    system.TitlePicture = "Title1";
    system.SetStartingMembers({1, 2, 3});
    system.SystemMusic(7).FileName = "GameOver";
    system.SystemMusic(7).FadeIn = -1;
    system.TeleportEraseTransition = 19;
    system.TestPlayers.Obtain(1).EquipmentIds = {1, 2, 3, 4, 5};
    system.TestPlayers.Obtain(3).Level = 99;
    // Two hundred switches and a lone variable at id 1000 make sure long lists and gaps in ids
    // survive the JSON. The word that is not valid Shift-JIS above checks that text bytes survive
    // without a proper conversion.
    for (int id = 1; id <= 200; ++id) database.Switches().Obtain(id).Name = "S" + std::to_string(id);
    database.Variables().Obtain(1000).Name = "far";
    // The expected bytes come from this project's writer, so the round trip must reproduce them
    // exactly.
    const Bytes file = database.SaveToBytes();

    EXPECT_EQ(DumpThenBuild("VANDREL.ldb", file), file);
}

TEST_F(KitDumpBuildTest, ForeignDatabaseLoadsToTheSameValuesAfterDumpAndBuild) {
    // A foreign file need not match our writer's layout, so it is checked by value instead of by
    // bytes.
    const Bytes built = DumpThenBuild("foreign.LDB", testing::ForeignDatabase());
    TLcfGameDatabase original;
    original.LoadFromBytes(testing::ForeignDatabase());
    TLcfGameDatabase rebuilt;
    rebuilt.LoadFromBytes(built);
    // Both sides are saved with the same writer in Keep mode, so differences in layout drop out
    // and the save counters are compared as loaded.
    EXPECT_EQ(rebuilt.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep),
              original.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep));
    EXPECT_EQ(rebuilt.Switches().Switch(1).Name, "One");
    EXPECT_EQ(rebuilt.System().SaveCounter, 7);
    EXPECT_EQ(rebuilt.Vocabulary().Word(1), "\x82\xA0");
}

TEST_F(KitDumpBuildTest, DumpNamesEveryTopLevelObject) {
    std::ostringstream out, err;
    // Dump must find the kind of data from the header, because the .bin name says nothing about
    // it.
    platform::WriteWholeFile(PathOf("game.bin"), testing::ForeignDatabase());  // found by its header
    ASSERT_EQ(RunDump({PathOf("game.bin")}, out, err), 0) << err.str();
    const Json json = Json::parse(out.str());
    EXPECT_EQ(json["format"], "database");
    EXPECT_EQ(json["system"]["titleMusic"]["fileName"], "Theme");
    // Switch lists become zero-based JSON arrays, so index 1 is the switch with id 2, named "Two".
    EXPECT_EQ(json["switches"][1]["name"], "Two");
    EXPECT_EQ(json["vocabulary"]["shop1Greeting"], "Hi");
    // The JSON holds the word as UTF-8 text, while the loaded database keeps its code-page bytes,
    // as the previous test checks.
    EXPECT_EQ(json["vocabulary"]["monsterAppears"], "\u3042");
}

TEST_F(KitDumpBuildTest, ReportsBadInputWithoutCrashing) {
    // The case name shows that this header belongs to a map file; read as a database, the file
    // runs out of bytes. The two-byte file matches no known header.
    platform::WriteWholeFile(PathOf("broken.ldb"), Bytes{0x0A, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I'});
    platform::WriteWholeFile(PathOf("other.bin"), Bytes{0x01, 0x02});
    // Each document fails at a different stage of build: JSON syntax, missing "format", an unknown
    // format, an unknown top-level member, and a field of the wrong type.
    const std::string badJson[][2] = {
        {"syntax.json", "{\"format\": "},
        {"noformat.json", "{\"system\": {}}"},
        {"unknown.json", "{\"format\": \"spreadsheet\"}"},
        {"extra.json", "{\"format\": \"database\", \"actorz\": []}"},
        {"field.json", "{\"format\": \"database\", \"system\": {\"saveCounter\": \"x\"}}"},
    };
    for (const auto& [name, text] : badJson) platform::WriteWholeFile(PathOf(name), Bytes(text.begin(), text.end()));

    struct Case {
        const char* name;
        bool dump;
        Arguments args;
        int status;
        const char* errContains;
    };
    // Build errors name the path to the fault, such as "system.saveCounter", so a user can find
    // the bad member in a large document.
    const Case cases[] = {
        {"dump without file", true, {}, 2, "usage: vandrel-kit dump"},
        {"dump missing file", true, {PathOf("missing.ldb")}, 1, "missing.ldb"},
        {"dump map header as database", true, {PathOf("broken.ldb")}, 1, "Stream read error"},
        {"dump unknown kind", true, {PathOf("other.bin")}, 1, "not a data file"},
        {"build one argument", false, {PathOf("x.json")}, 2, "usage: vandrel-kit build"},
        {"build JSON syntax", false, {PathOf("syntax.json"), PathOf("o")}, 1, "syntax.json"},
        {"build without format", false, {PathOf("noformat.json"), PathOf("o")}, 1, "no \"format\""},
        {"build unknown format", false, {PathOf("unknown.json"), PathOf("o")}, 1, "unknown format \"spreadsheet\""},
        {"build unknown part", false, {PathOf("extra.json"), PathOf("o")}, 1, "actorz: no such part"},
        {"build bad field", false, {PathOf("field.json"), PathOf("o")}, 1, "system.saveCounter: expected an integer"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // The flag picks the command, so one table covers both dump and build.
        const int status = c.dump ? RunDump(c.args, out, err) : RunBuild(c.args, out, err);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_NE(err.str().find(c.errContains), std::string::npos) << c.name << ": " << err.str();
    }
    // Every build case failed before writing, so the shared output path "o" must still not exist.
    EXPECT_FALSE(std::filesystem::exists(PathOf("o")));
}

}  // namespace
}  // namespace vandrel::kit
