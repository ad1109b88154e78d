/*
 * Tests dump and build for map tree (.lmt) and map (.lmu) files, in the same way as the database
 * round trip. Files made by this project's writer come back byte for byte. Foreign fixtures load
 * to equal values, and malformed files or documents give status 1 with a message naming the fault.
 * The fixture makes a fresh temporary folder per test. Dump writes the bytes under the given name
 * and dumps them. Build writes JSON text and builds it to name.out. DumpThenBuild chains the two
 * and returns the built bytes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "data/ForeignMapFixture.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

using Bytes = std::vector<std::uint8_t>;

class KitMapFormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vandrel-kit-map-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // When success is expected this returns the JSON text, otherwise the error text, so failure
    // cases can search the message directly.
    std::string Dump(const std::string& name, const Bytes& file, int expectedStatus = 0) {
        platform::WriteWholeFile(PathOf(name), file);
        std::ostringstream out, err;
        EXPECT_EQ(RunDump({PathOf(name)}, out, err), expectedStatus) << name << ": " << err.str();
        return expectedStatus == 0 ? out.str() : err.str();
    }

    // Builds `json` as name.json into name.out; the exit status and messages.
    int Build(const std::string& name, const std::string& json, std::string& messages) {
        // The JSON goes through a file because build takes a path; messages receives stderr
        // whatever the status.
        platform::WriteWholeFile(PathOf(name + ".json"), Bytes(json.begin(), json.end()));
        std::ostringstream out, err;
        const int status = RunBuild({PathOf(name + ".json"), PathOf(name + ".out")}, out, err);
        messages = err.str();
        return status;
    }

    Bytes DumpThenBuild(const std::string& name, const Bytes& file) {
        std::string messages;
        // Dump's output is fed straight to Build, so any member dump writes must be accepted back
        // by build.
        EXPECT_EQ(Build(name, Dump(name, file), messages), 0) << messages;
        return platform::ReadWholeFile(PathOf(name + ".out"));
    }

    std::filesystem::path folder_;
};

TEST_F(KitMapFormatsTest, BuildOfADumpGivesBackTheSameBytes) {
    TLcfMapIndex tree;
    tree.Obtain(0).Name = "\x83\x51\x81\x5B\x83\x80";  // Shift-JIS text
    TLcfMapIndexItem& town = tree.Obtain(1);
    town.Name = "Town";
    town.Encounters.Obtain(1).TroopId = 5;
    town.Area = {1, 2, 3, 4};
    town.Music.FileName = "Town";
    // TreeOrder lists only ids that were obtained; build checks this, as the "order without entry"
    // case below shows.
    tree.TreeOrder = {0, 1};
    tree.SelectedMapId = 1;
    tree.StartPosition.PartyMapId = 1;
    // A negative coordinate makes sure signed values survive the JSON.
    tree.StartPosition.ShipY = -3;
    const Bytes treeFile = tree.SaveToBytes();
    EXPECT_EQ(DumpThenBuild("VANDREL.lmt", treeFile), treeFile);

    TLcfMap map;
    map.Width = 7;
    map.Height = 5;
    map.LoopType = 3;
    // Layers are sized from Width and Height only here, so the 7x5 tiles exist and (6, 4) is the
    // last cell.
    map.ResizeLayers();
    map.Lower.SetTile(6, 4, 4321);
    map.Upper.SetTile(0, 1, 10143);
    TLcfEventPageItem& page = map.Events.Obtain(2).Pages.Obtain(1);
    page.CharsetName = "Hero";
    // The event page mixes a move route, a script line with six parameters of which only index 4
    // is set, and an empty trailing line. This checks that parameter counts and empty lines come
    // back unchanged.
    page.MoveRoute.Add({34, "Cat", {1, 0, 0}});
    page.Script.Clear();
    TLcfEventScriptLine& line = page.Script.AddLine();
    line.Code = 10720;
    line.SetParamCount(6);
    line.SetParam(4, 17);
    page.Script.AddLine();
    map.SaveCounter = 12;
    // Keep writes the counter as set (12) instead of changing it on save, so the dump and build
    // must carry the same value through.
    const Bytes mapFile = map.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
    EXPECT_EQ(DumpThenBuild("Map0001.lmu", mapFile), mapFile) << "the save counter stays as dumped";
}

TEST_F(KitMapFormatsTest, ForeignFilesKeepTheirValues) {
    TLcfMapIndex tree, rebuiltTree;
    tree.LoadFromBytes(testing::ForeignMapTree());
    // The foreign tree is compared after saving both copies with our writer, plus spot checks of
    // values read from the fixture.
    rebuiltTree.LoadFromBytes(DumpThenBuild("VANDREL.lmt", testing::ForeignMapTree()));
    EXPECT_EQ(rebuiltTree.SaveToBytes(), tree.SaveToBytes());
    EXPECT_EQ(rebuiltTree.Entry(1).EncounterSteps, 10);
    EXPECT_EQ(rebuiltTree.StartPosition.PartyX, 5);

    TLcfMap map, rebuiltMap;
    map.LoadFromBytes(testing::ForeignMap());
    rebuiltMap.LoadFromBytes(DumpThenBuild("Map0003.lmu", testing::ForeignMap()));
    EXPECT_EQ(rebuiltMap.SaveToBytes(TLcfMap::SaveCounterMode::Keep), map.SaveToBytes(TLcfMap::SaveCounterMode::Keep));
    // Tile and script values from the foreign map must survive the JSON, not just produce the same
    // saved bytes.
    EXPECT_EQ(rebuiltMap.LowerTile(2, 1), 5005);
    EXPECT_EQ(rebuiltMap.Events.Event(1).Pages.Page(1).Script.Line(0).Code, 10);
}

TEST_F(KitMapFormatsTest, MalformedInputIsReported) {
    struct DumpCase {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The first file stops inside its header and the second has a full header followed by bytes
    // that are not a valid tree, which gives a different message. The map has its header followed
    // by data that runs past the end.
    const DumpCase dumps[] = {
        {"VANDREL.lmt", {0x0A, 'B', 'G'}, "Stream read error"},
        {"bad.lmt", {0x0A, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I', 0x00, 0x01, 0x07}, "Invalid Map"},
        {"Map0001.lmu", {0x0A, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I', 0x47, 0x7F}, "Stream read error"},
    };
    for (const DumpCase& c : dumps) {
        EXPECT_NE(Dump(c.name, c.file, 1).find(c.message), std::string::npos) << c.name;
    }

    struct BuildCase {
        const char* name;
        const char* json;
        const char* message;
    };
    // Tree documents are checked member by member: unknown members, order ids with no entry, and
    // order values that are not integers each report their path. The case names show that a map
    // layer may be given as hex text, which must have an even number of digits.
    const BuildCase builds[] = {
        {"unknown tree member", R"({"format": "mapTree", "maps": []})", "maps: no such part of a map tree"},
        {"order without entry", R"({"format": "mapTree", "entries": [{"id": 1}], "treeOrder": [1, 4]})",
         "treeOrder[1]: no entry with id 4"},
        {"order not integers", R"({"format": "mapTree", "treeOrder": ["a"]})", "treeOrder[0]: expected an integer"},
        {"unknown map member", R"({"format": "map", "size": 3})", "size"},
        {"odd layer hex", R"({"format": "map", "lowerLayer": "abc"})", "lowerLayer"},
    };
    // Every case must fail with status 1 and name the offending member in its message.
    for (const BuildCase& c : builds) {
        std::string messages;
        EXPECT_EQ(Build(c.name, c.json, messages), 1) << c.name;
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.name << ": " << messages;
    }
}

}  // namespace
}  // namespace vandrel::kit
