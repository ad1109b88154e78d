/*
 * Tests the map tree: a full tree survives save and load byte for byte, and area rectangles leave
 * out their right and bottom edges. Inherited settings are found by walking up parent ids, and the
 * walk gives up on broken chains. A foreign file reads right, and malformed files and absent ids
 * raise "Stream read error" or "Invalid Map".
 */
#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "data/ForeignMapFixture.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;

// Root 0, map 1 "Town" with an encounter, area 2 inside map 1, map 3 below 1.
void BuildTree(TLcfMapIndex& tree) {
    tree.Obtain(0).Name = "Game";
    TLcfMapIndexItem& town = tree.Obtain(1);
    town.Name = "Town";
    town.Depth = 1;
    town.MusicSetting = static_cast<std::uint8_t>(TMapMusicSetting::Play);
    town.Music.FileName = "Town";
    town.Music.Volume = 80;
    town.BattleBackSetting = 2;
    town.BattleBackName = "Grass";
    town.SaveSetting = static_cast<std::uint8_t>(TMapPermission::Forbidden);
    town.Encounters.Obtain(1).TroopId = 4;
    town.Encounters.Obtain(2).TroopId = 6;
    town.EncounterSteps = 40;
    TLcfMapIndexItem& area = tree.Obtain(2);
    area.ParentId = 1;
    area.Kind = TLcfMapIndexItem::kAreaKind;
    // These are left 2, top 3, right 6 and bottom 8, as the rectangle test and the Bottom check
    // read them.
    area.Area = {2, 3, 6, 8};
    TLcfMapIndexItem& cave = tree.Obtain(3);
    cave.ParentId = 1;
    cave.Expanded = true;
    cave.ScrollX = -16;
    // The tree order differs from id order, so the round trip shows that it is kept as written.
    tree.TreeOrder = {0, 1, 3, 2};
    tree.SelectedMapId = 3;
    tree.StartPosition.PartyMapId = 1;
    tree.StartPosition.PartyX = 10;
    tree.StartPosition.AirshipY = 9;
}

TEST(MapTree, EveryFieldSurvivesSaveAndLoad) {
    TLcfMapIndex tree;
    BuildTree(tree);
    const Bytes saved = tree.SaveToBytes();
    TLcfMapIndex loaded;
    loaded.LoadFromBytes(saved);
    // Resaving the loaded tree must give the same bytes, so nothing is dropped or reordered.
    EXPECT_EQ(loaded.SaveToBytes(), saved);

    ASSERT_EQ(loaded.Count(), 4);
    const TLcfMapIndexItem& town = loaded.Entry(1);
    EXPECT_EQ(town.Music.FileName, "Town");
    EXPECT_EQ(town.Music.Volume, 80);
    EXPECT_EQ(town.BattleBackName, "Grass");
    // The Forbidden save setting is stored as 2.
    EXPECT_EQ(town.SaveSetting, 2);
    ASSERT_EQ(town.Encounters.Count(), 2);
    EXPECT_EQ(town.Encounters.Items(0)->TroopId, 4);
    EXPECT_EQ(town.Encounters.Items(1)->TroopId, 6);

    TLcfEncountItem encounter(1);
    testing::LoadFromBytes(encounter, testing::RawRecord({}));
    EXPECT_EQ(encounter.TroopId, 1) << "an encounter without chunk 1 is troop 1";
    EXPECT_EQ(town.EncounterSteps, 40);
    EXPECT_TRUE(loaded.Entry(2).IsArea());
    EXPECT_EQ(loaded.Entry(2).Area.Bottom, 8);
    EXPECT_EQ(loaded.Entry(3).ScrollX, -16);
    EXPECT_TRUE(loaded.Entry(3).Expanded);
    EXPECT_EQ(loaded.TreeOrder, (std::vector<std::int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(loaded.SelectedMapId, 3);
    EXPECT_EQ(loaded.StartPosition.PartyX, 10);
    EXPECT_EQ(loaded.StartPosition.AirshipY, 9);
}

TEST(MapTree, AreaRectangleExcludesItsRightAndBottomEdges) {
    const TMapArea area{2, 3, 6, 8};
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{5, 7, true}, {2, 3, true}, {6, 7, false}, {5, 8, false}, {1, 5, false}, {4, 2, false}};
    // (2, 3) is the inside corner. x 6 and y 8 fall on the excluded edges, while (1, 5) and (4, 2)
    // lie to the left of and above the rectangle.
    for (const auto& c : cases) EXPECT_EQ(area.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE((TMapArea{4, 4, 4, 9}).Contains(4, 5)) << "an empty rectangle holds nothing";
}

TEST(MapTree, InheritedSettingsWalkUpAndStopOnDamagedTrees) {
    TLcfMapIndex tree;
    BuildTree(tree);
    tree.Obtain(4).ParentId = 3;  // 4 -> 3 -> 1 -> 0
    tree.Obtain(7).ParentId = 8;  // 7 -> 8 -> 7 ...
    tree.Obtain(8).ParentId = 7;
    tree.Obtain(9).ParentId = 42;   // parent without an entry
    tree.Obtain(10).ParentId = 10;  // its own parent

    // FindInherited starts at the given entry and calls the test on each entry up the parent
    // chain. It returns the first entry that passes, or null.
    const auto savesDecided = [](const TLcfMapIndexItem& entry) { return entry.SaveSetting != 0; };
    const auto never = [](const TLcfMapIndexItem&) { return false; };
    std::vector<std::int32_t> visited;
    const auto record = [&](const TLcfMapIndexItem& entry) {
        visited.push_back(entry.Id);
        return false;
    };

    // Entries 4 and 3 hold save setting 0, so the town, id 1 with Forbidden, decides.
    const TLcfMapIndexItem* decider = tree.FindInherited(4, savesDecided);
    ASSERT_NE(decider, nullptr);
    EXPECT_EQ(decider->Id, 1);
    EXPECT_EQ(tree.FindInherited(4, record), nullptr);
    EXPECT_EQ(visited, (std::vector<std::int32_t>{4, 3, 1, 0})) << "the walk ends after the root";
    // A cycle, a parent without an entry, an entry that is its own parent and an absent start id
    // each give null rather than looping or throwing.
    EXPECT_EQ(tree.FindInherited(7, never), nullptr);
    EXPECT_EQ(tree.FindInherited(9, never), nullptr);
    EXPECT_EQ(tree.FindInherited(10, never), nullptr);
    EXPECT_EQ(tree.FindInherited(55, never), nullptr);
}

TEST(MapTree, ForeignFileLoadsRight) {
    TLcfMapIndex tree;
    tree.LoadFromBytes(testing::ForeignMapTree());
    ASSERT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree.Entry(0).Name, "Game");
    const TLcfMapIndexItem& field = tree.Entry(1);
    EXPECT_EQ(field.Name, "Field");
    EXPECT_EQ(field.EncounterSteps, 10);
    EXPECT_EQ(field.TeleportSetting, 1);
    EXPECT_EQ(field.MusicSetting, 2);
    EXPECT_EQ(field.Music.FileName, "Sea");
    ASSERT_EQ(field.Encounters.Count(), 1);
    EXPECT_EQ(field.Encounters.Items(0)->TroopId, 3);
    EXPECT_EQ(tree.Entry(2).ParentId, 1);
    EXPECT_TRUE(tree.Entry(2).Area.Contains(5, 7));
    EXPECT_EQ(tree.TreeOrder, (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(tree.SelectedMapId, 1);
    EXPECT_EQ(tree.StartPosition.PartyMapId, 1);
    EXPECT_EQ(tree.StartPosition.PartyX, 5);
    EXPECT_EQ(tree.StartPosition.PartyY, 7);
}

TEST(MapTree, MalformedFilesRaiseClearErrors) {
    TLcfMapIndex sound;
    BuildTree(sound);
    const Bytes good = sound.SaveToBytes();
    const auto cut = [&](std::size_t size) {
        return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    };
    Bytes databaseHeader = good;
    // Changing the first byte and inserting one more makes the file start with a database header
    // rather than the map tree's.
    databaseHeader[0] = 0x0B;
    databaseHeader.insert(databaseHeader.begin() + 11, 'O');
    // The tree order comes after the entry list: find where by saving it alone.
    const std::size_t orderAt = testing::kMapHeader.size() + sound.TCatalog::SaveToBytes().size();
    Bytes unknownInOrder = cut(orderAt);
    for (std::uint8_t byte : {0x01, 0x05, 0x00, 0x00}) unknownInOrder.push_back(byte);  // order: map 5
    Bytes hugeOrder = cut(orderAt);
    // This is a count far beyond the few bytes that follow.
    for (std::uint8_t byte : {0x87, 0xFF, 0xFF, 0xFF, 0x7F}) hugeOrder.push_back(byte);

    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Structural damage gives "Stream read error", while an order naming map 5, which has no
    // entry, gives "Invalid Map".
    const Case cases[] = {
        {"empty file", {}, "Stream read error"},
        {"database header", databaseHeader, "Stream read error"},
        {"cut inside the entries", cut(30), "Stream read error"},
        {"cut before the start positions", cut(good.size() - 1), "Stream read error"},
        {"tree order names a map without entry", unknownInOrder, "Invalid Map"},
        {"tree order count beyond the file", hugeOrder, "Stream read error"},
    };
    for (const Case& c : cases) {
        TLcfMapIndex tree;
        EXPECT_EQ(testing::MessageOf([&] { tree.LoadFromBytes(c.file); }), c.message) << c.name;
    }
}

TEST(MapTree, StartWithoutPartyMapLoadsAndLookupsRaise) {
    TLcfMapIndex tree;
    tree.Obtain(1);
    tree.TreeOrder = {1};
    TLcfMapIndex loaded;
    loaded.LoadFromBytes(tree.SaveToBytes());
    // With no start position set, the party map loads as 0 rather than failing.
    EXPECT_EQ(loaded.StartPosition.PartyMapId, 0);
    // Only id 1 exists, so Entry(2) finds no entry.
    EXPECT_EQ(testing::MessageOf([&] { (void)loaded.Entry(2); }), "Invalid Map");
    EXPECT_EQ(testing::MessageOf([&] { (void)loaded.EntryAt(1); }), "Invalid Map");
}

}  // namespace
}  // namespace vandrel
