/*
 * Checks the save-file kind of the kit. Files are assembled from the record constants below. Dump
 * must name the header, take known objects apart, and keep damaged and unrecognised records as
 * hex. Build must turn that JSON back into the same bytes. Dump and Build must refuse malformed
 * input, and RunCheck, given a game folder with a database and map tree, must list the ids a save
 * refers to that the game lacks.
 */
#include "app/kit/KitSaveFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/kit/KitCommands.h"
#include "app/kit/KitFormats.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the parts in order into one buffer, so each test chooses which records its file holds
// simply by listing constants.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every file the tests build starts with this signature; the signature is not turned into a chunk,
// only the records after it are.
const Bytes kSignature = {0x0B, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'};
// Header: time 2.5, level 3.
const Bytes kHeader = {0x64, 0x0E, 0x01, 0x08, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 0x0C, 0x01, 0x03, 0x00};
// The party (104) on map 9 at x 4.
const Bytes kParty = {0x68, 0x07, 0x0B, 0x01, 0x09, 0x0C, 0x01, 0x04, 0x00};
// Actors (108): actors 1 and 7, each with chunk 1 "A".
const Bytes kActors = {0x6C, 0x0B, 0x02, 0x01, 0x01, 0x01, 'A', 0x00, 0x07, 0x01, 0x01, 'A', 0x00};
// Inventory (109): members 1 and 5; items 1 and 300.
const Bytes kInventory = {0x6D, 0x13, 0x01, 0x01, 0x02, 0x02, 0x04, 0x01, 0x00, 0x05, 0x00,
                          0x0B, 0x01, 0x02, 0x0C, 0x04, 0x01, 0x00, 0x2C, 0x01, 0x00};
// Teleport targets (110): the escape target (element 0) on map 8, element 1
// on map 1, element 5 on map 5 (count, then id and chunk 1 = map id, 0 ends).
const Bytes kTeleport = {0x6E, 0x10, 0x03, 0x00, 0x01, 0x01, 0x08, 0x00, 0x01,
                         0x01, 0x01, 0x01, 0x00, 0x05, 0x01, 0x01, 0x05, 0x00};
// Common events (114): 1 and 4, empty records.
const Bytes kCommon = {0x72, 0x05, 0x02, 0x01, 0x00, 0x04, 0x00};

TEST(KitSaveFormatTest, DumpNamesTheHeaderAndTakesTheObjectsApartAndBuildGivesTheSameBytes) {
    const Bytes unknown = {0x78, 0x02, 0xAA, 0xBB};
    // A system record (101) whose chunk runs past its payload: kept whole.
    const Bytes damaged = {0x65, 0x03, 0x01, 0x05, 0x00};
    // Seven records follow the signature (header, damaged, party, actors, inventory, unknown,
    // common events), so Dump should give exactly seven chunks in that order.
    const Bytes file = Concat({kSignature, kHeader, damaged, kParty, kActors, kInventory, unknown, kCommon});

    // The kind is looked up from both the file name and the bytes; the ASSERT stops the test
    // before a null kind could be used.
    const DataFileKind* kind = KindOfFile("Save03.lsd", file);
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->Format, "save");
    // The JSON is later turned back into bytes through its text form, so Dump and Build must agree
    // byte for byte.
    const Json json = kind->Dump(file);
    EXPECT_EQ(json["format"], "save");
    const Json& chunks = json["chunks"];
    ASSERT_EQ(chunks.size(), 7u);
    EXPECT_EQ(chunks[0]["object"], "header");
    EXPECT_EQ(chunks[0]["header"]["time"], 2.5);
    EXPECT_EQ(chunks[0]["header"]["level"], 3);
    // The damaged system record gets no object form; its payload stays as hex so Build can write
    // it back unchanged.
    EXPECT_EQ(chunks[1]["hex"], "010500");
    EXPECT_EQ(chunks[2]["object"], "party");
    // Inside an object, each sub-chunk is given as its id and its payload in hex.
    EXPECT_EQ(chunks[2]["chunks"][0], (Json{{"id", 11}, {"hex", "09"}}));
    // Chunk 3 is the actors record, and items[1] is its second actor.
    EXPECT_EQ(chunks[3]["items"][1]["id"], 7);
    // Chunk 5 is the unrecognised record: it keeps its id and raw hex, with no "object" member.
    EXPECT_EQ(chunks[5]["id"], 120);
    EXPECT_EQ(chunks[5]["hex"], "aabb");
    EXPECT_FALSE(chunks[5].contains("object"));

    // Through text, as the kit writes it.
    EXPECT_EQ(kind->Build(Json::parse(json.dump(2))), file);
}

TEST(KitSaveFormatTest, DumpRefusesWhatIsNotASaveFile) {
    const DataFileKind* kind = KindOfFormat("save");
    ASSERT_NE(kind, nullptr);
    // Three inputs Dump must reject with EReadError: nothing at all, bytes without the signature,
    // and the signature followed by too little to be a whole header.
    for (const Bytes& bad : {Bytes{}, Bytes(30, 0xFF), Concat({kSignature, Bytes{0x64, 0x40, 0x00}})}) {
        EXPECT_THROW((void)kind->Dump(bad), EReadError);
    }
    // Build must reject a chunk whose id is 0.
    EXPECT_THROW((void)kind->Build(Json{{"format", "save"}, {"chunks", {{{"id", 0}, {"hex", ""}}}}}), JsonFormatError);
    // Build must reject a chunk that has neither hex nor an object form.
    EXPECT_THROW((void)kind->Build(Json{{"format", "save"}, {"chunks", {{{"id", 101}}}}}), JsonFormatError);
    // Build must reject a top-level member it does not know, here with no chunks at all.
    EXPECT_THROW((void)kind->Build(Json{{"format", "save"}, {"extra", 1}}), JsonFormatError);
}

// The game holds only id 1 of each kind, so every other id the save names should be reported, one
// line each, in the order the records appear.
TEST(KitSaveFormatTest, CheckReportsIdsTheGameDoesNotHave) {
    // The steady-clock count in the folder name keeps separate runs from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vandrel-savecheck-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder / "saves");
    // Only actor 1, item 1 and common event 1 exist in the database, and only map 1 in the tree
    // written below.
    TLcfGameDatabase database;
    database.Actors().Obtain(1);
    database.Items().Obtain(1);
    database.CommonEvents().Obtain(1);
    database.Save((folder / "VANDREL.ldb").string());
    TLcfMapIndex tree;
    tree.Obtain(1);
    tree.Save((folder / "VANDREL.lmt").string());

    const std::string save = (folder / "saves/Save01.lsd").string();
    // The teleport record's element 1 points at map 1, which exists, so it is the one target not
    // reported.
    platform::WriteWholeFile(save, Concat({kSignature, kHeader, kParty, kActors, kInventory, kTeleport, kCommon}));
    std::ostringstream out, err;
    // Status 1 means the check found problems; each missing id goes to out.
    EXPECT_EQ(RunCheck({save, "--game", folder.string()}, out, err), 1);
    EXPECT_EQ(out.str(),
              "party map 9: not in the game\n"
              "actor 7: not in the game\n"
              "party member 5: not in the game\n"
              "item 300: not in the game\n"
              "escape target map 8: not in the game\n"
              "teleport target map 5: not in the game\n"
              "common event 4: not in the game\n");

    const std::string sound = (folder / "saves/Save02.lsd").string();
    // A file with only the header names no ids, so the check passes with status 0.
    platform::WriteWholeFile(sound, Concat({kSignature, kHeader}));
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCheck({sound, "--game", folder.string()}, out2, err2), 0);

    const std::string garbage = (folder / "saves/Save03.lsd").string();
    // Twenty bytes without the signature cannot be read: the error goes to err and the status is
    // still 1.
    platform::WriteWholeFile(garbage, Bytes(20, 0x41));
    std::ostringstream out3, err3;
    EXPECT_EQ(RunCheck({garbage, "--game", folder.string()}, out3, err3), 1);
    EXPECT_NE(err3.str().find("Stream read error"), std::string::npos) << err3.str();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vandrel::kit
