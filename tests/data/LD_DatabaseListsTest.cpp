// The actor, skill, item, world, monster and troop lists inside the whole
// database, and corrupt input for their records.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>

#include "LD_TestSupport.h"
#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::LoadFromBytes;
using testing::RawRecord;

// A length byte of 0x0B (11) followed by 11 letters, with no list data after it.
const Bytes HeaderOnly = {0x0B, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I', 'O'};

TEST(LD_DatabaseLists, HeaderOnlyFileGivesOneDefaultElementInEachList) {
    TLcfGameDatabase database;
    // Actor 4 is added before the load, which shows that loading replaces the list rather than
    // merging into it.
    database.Actors().Obtain(4);
    database.LoadFromBytes(HeaderOnly);
    const auto& db = database;

    // Each list comes back with a single default element of id 1, so each lookup reads a reset
    // value.
    EXPECT_EQ(db.Actors().Hero(1).Parameter(0, 50), 600);
    EXPECT_EQ(db.Actors().Find(4), nullptr);
    EXPECT_EQ(db.Skills().Skill(1).Sound.FileName, "(OFF)");
    EXPECT_EQ(db.Items().Item(1).HitRate, 90);
    EXPECT_EQ(db.Monsters().Monster(1).Actions.Count(), 1);
    EXPECT_EQ(db.Troops().Group(1).Pages.Count(), 1);
    EXPECT_EQ(db.Terrains().Terrain(1).EncounterRate, 100);
    EXPECT_EQ(db.Attributes().Attribute(1).Rate(0), 300);
    EXPECT_EQ(db.States().Condition(1).Priority, 100);
    EXPECT_EQ(db.Animations().Animation(1).FrameCount(), 20);
    EXPECT_EQ(db.ChipSets().ChipSet(1).UpperFlagsOfChip(0), 31);
}

TEST(LD_DatabaseLists, WholeDatabaseRoundTrip) {
    TLcfGameDatabase database;
    database.Actors().Obtain(2).Name = "Mira";
    database.Skills().Obtain(3).SpCost = 12;
    database.Items().Obtain(1).Kind = static_cast<std::uint8_t>(TItemKind::Medicine);
    database.Monsters().Obtain(1).Actions.Obtain(2).Rating = 9;
    database.Troops().Obtain(1).Members.Append().MonsterId = 7;
    database.Terrains().Obtain(2).Damage = 3;
    database.Attributes().Obtain(1).Class = 1;
    database.States().Obtain(2).Name = "Sleep";
    database.Animations().Obtain(1).Timings.Append().Frame = 4;
    database.ChipSets().Obtain(1).SetTerrainOfChip(18, 2);
    // The values are spread over every list, including nested ones such as monster actions, troop
    // members and animation timings.
    const Bytes saved = database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep);

    TLcfGameDatabase loaded;
    loaded.LoadFromBytes(saved);
    // Saving what was loaded must give back the same bytes, so no chunk may be dropped, reordered
    // or rewritten on load.
    EXPECT_EQ(loaded.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep), saved);
    EXPECT_EQ(loaded.Actors().Hero(2).Name, "Mira");
    EXPECT_EQ(loaded.Skills().Skill(3).SpCost, 12);
    EXPECT_EQ(loaded.Monsters().Monster(1).Actions.Find(2)->Rating, 9);
    EXPECT_EQ(loaded.Troops().Group(1).Member(0)->MonsterId, 7);
    EXPECT_EQ(loaded.States().Condition(2).Name, "Sleep");
    EXPECT_EQ(loaded.Animations().Animation(1).Timings.Items(0)->Frame, 4);
    // Tile 5000 is chip 18, whose terrain was set to 2.
    EXPECT_EQ(loaded.ChipSets().ChipSet(1).TerrainOfTile(5000), 2);
}

TEST(LD_DatabaseLists, SavingCutsPerIdArraysToTheDatabaseCounts) {
    TLcfGameDatabase database;
    // Obtaining states 2 and 3 and attribute 2 fixes the database counts at three states and two
    // attributes.
    database.States().Obtain(2);
    database.States().Obtain(3);
    database.Attributes().Obtain(2);
    auto& skill = database.Skills().Obtain(1);
    for (std::int32_t id = 1; id <= 5; ++id) skill.States.Set(id, 1);
    auto& monster = database.Monsters().Obtain(1);
    monster.AttributeRanks.Set(4, 0);
    monster.AttributeRanks.Set(2, 0);
    monster.AttributeRanks.Set(1, 4);
    auto& item = database.Items().Obtain(1);
    item.Actors.Set(9, 0);  // actors are not limited by states or attributes

    TLcfGameDatabase loaded;
    // This save uses the default counter mode, unlike the Keep saves elsewhere, and it cuts per-id
    // arrays to the database counts.
    loaded.LoadFromBytes(database.SaveToBytes());
    // States 4 and 5 lie past the three states and are cut away.
    EXPECT_EQ(loaded.Skills().Skill(1).States.Count, 3);
    // Ids 3 and 4 lie past the two attributes and are cut. Entry 2, set to 0, survives, so 0 is
    // not the default this array trims.
    EXPECT_EQ(loaded.Monsters().Monster(1).AttributeRanks.Bytes, (Bytes{4, 0}));
    EXPECT_EQ(loaded.Items().Item(1).Actors.Count, 9);
}

// Gives each test its own temporary folder and removes the folder after the test. File() is the
// database file inside that folder, which Load reads.
class LD_DatabaseFile : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing::CreateUniqueTempFolder("vandrel-lists-"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string File() const { return (folder_ / "VANDREL.ldb").string(); }

    std::filesystem::path folder_;
};

TEST_F(LD_DatabaseFile, ChangedAnimationsWithTheSameSizeAndTimeAreParsedAgain) {
    TLcfGameDatabase source;
    // The cell is kept as a reference so that the source can be changed and saved again below.
    auto& cell = source.Animations().Obtain(1).Frames.Items(0)->Cells.Append();
    cell.CellIndex = 3;
    platform::WriteWholeFile(File(), source.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep));
    const auto time = std::filesystem::last_write_time(File());

    TLcfGameDatabase database;
    database.Load(folder_.string());
    const auto& frame = *database.Animations().Animation(1).Frames.Items(0);
    EXPECT_EQ(frame.Cells.Items(0)->CellIndex, 3);

    // An edit that keeps the file's size, with the time stamp put back.
    cell.CellIndex = 4;
    platform::WriteWholeFile(File(), source.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep));
    // Putting the old write time back leaves only the content to tell the two files apart.
    std::filesystem::last_write_time(File(), time);
    database.Load(folder_.string());
    EXPECT_EQ(database.Animations().Animation(1).Frames.Items(0)->Cells.Items(0)->CellIndex, 4);
}

TEST(LD_DatabaseLists, CorruptRecordsRaiseStreamReadError) {
    struct Case {
        const char* name;
        std::function<void(const Bytes&)> load;
        Bytes bytes;
    };
    const auto actor = [](const Bytes& b) {
        TLcfPlayerItem r(1);
        LoadFromBytes(r, b);
    };
    const auto skill = [](const Bytes& b) {
        TLcfSkillItem r(1);
        LoadFromBytes(r, b);
    };
    const auto monster = [](const Bytes& b) {
        TLcfMonsterItem r(1);
        LoadFromBytes(r, b);
    };
    const auto animation = [](const Bytes& b) {
        TLcfAnimationItem r(1);
        LoadFromBytes(r, b);
    };
    const auto troop = [](const Bytes& b) {
        TLcfMonGroupItem r(1);
        LoadFromBytes(r, b);
    };
    const auto tileset = [](const Bytes& b) {
        TLcfChipSetItem r(1);
        LoadFromBytes(r, b);
    };
    const auto database = [](const Bytes& b) {
        TLcfGameDatabase d;
        d.LoadFromBytes(b);
    };

    TLcfGameDatabase full;
    full.Troops().Obtain(1).Members.Append();
    // A full database save, with a troop member so that nested lists are present, and with its
    // last 3 bytes removed so the data ends early.
    Bytes truncatedDatabase = full.SaveToBytes();
    truncatedDatabase.resize(truncatedDatabase.size() - 3);

    const Case cases[] = {
        // name chunk declares 9 bytes, 2 follow
        {"actor name past the end", actor, {0x01, 0x09, 'A', 'b'}},
        // learning list of 5 elements in a 1-byte payload
        {"learning count beyond its bytes", actor, RawRecord({{63, {0x05}}})},
        // list count 2^31 - 1
        {"animation frame count", animation, RawRecord({{12, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}}})},
        // sound record: file-name chunk of 5 bytes with 1 present, no closing 00
        {"skill sound cut short", skill, RawRecord({{16, {0x01, 0x05, 'x'}}})},
        // action 1: a kind chunk and no closing 00
        {"monster action unterminated", monster, RawRecord({{42, {0x01, 0x01, 0x01, 0x01, 0x00}}})},
        // page 1: script of 2 bytes holding a code and an indent but no text
        {"troop page script cut short", troop,
         RawRecord({{11, {0x01, 0x01, 0x0B, 0x01, 0x02, 0x0C, 0x02, 0x01, 0x00, 0x00}}})},
        // record with no closing 00
        {"tileset unterminated", tileset, {0x0B, 0x01, 0x01}},
        {"database without its last bytes", database, truncatedDatabase},
    };
    for (const auto& c : cases) {
        // Each case must fail with exactly this message, not load partly and not crash.
        EXPECT_EQ(testing::MessageOf([&] { c.load(c.bytes); }), "Stream read error") << c.name;
    }
}

TEST(LD_DatabaseLists, CountsLargerThanTheirArraysReadAsDefaults) {
    // Corrupt input that loads: each count chunk says 200 and its buffer
    // holds 2 bytes.
    const Bytes counts = RawRecord({{71, {0x81, 0x48}}, {72, {0, 4}}, {73, {0x81, 0x48}}, {74, {4, 0}}});
    TLcfPlayerItem actor(1);
    LoadFromBytes(actor, counts);
    // State 2 reads the second stored byte, 4. States 3 to 200 are counted but have no byte, so
    // they read the default 2, just as At does when Count exceeds Bytes.
    EXPECT_EQ(actor.StateRank(2), 4);
    EXPECT_EQ(actor.StateRank(3), 2);
    EXPECT_EQ(actor.StateRank(200), 2);
    EXPECT_EQ(actor.AttributeRank(1), 4);
    EXPECT_EQ(actor.AttributeRank(150), 2);

    TLcfMonGroupItem troop(1);
    LoadFromBytes(troop, RawRecord({{4, {0x81, 0x48}}, {5, {0, 0}}}));
    // Terrain 2 reads its stored 0, while terrain 100 has no byte and reads as allowed.
    EXPECT_FALSE(troop.CanMeetOn(2));
    EXPECT_TRUE(troop.CanMeetOn(100));
    // The troop's count is written back as read.
    TLcfMonGroupItem copy(1);
    LoadFromBytes(copy, troop.SaveToBytes());
    // A record saved on its own keeps the count of 200 even though only 2 bytes back it. Only the
    // database save cuts arrays to the database counts.
    EXPECT_EQ(copy.Terrains.Count, 200);
}

TEST(LD_DatabaseLists, LoadingARecordWithoutItsNestedListGivesTheDefaultsAgain) {
    // Default nested elements are reused across resets; what a previous load
    // put into them must not survive.
    TLcfAnimationItem animation(1);
    animation.Frames.Items(19)->Cells.Append().CellIndex = 9;
    LoadFromBytes(animation, animation.SaveToBytes());
    ASSERT_EQ(animation.Frames.Items(19)->Cells.Count(), 1);
    // A lone 0 is a record that ends at once, so every nested list must return to its reset
    // content.
    LoadFromBytes(animation, Bytes{0});
    ASSERT_EQ(animation.FrameCount(), 20);
    EXPECT_EQ(animation.Frames.Items(19)->Cells.Count(), 0);

    TLcfMonsterItem monster(1);
    monster.Actions.Items(0)->Rating = 9;
    LoadFromBytes(monster, monster.SaveToBytes());
    LoadFromBytes(monster, Bytes{0});
    ASSERT_EQ(monster.Actions.Count(), 1);
    // The one default action is back at its reset rating of 50.
    EXPECT_EQ(monster.Actions.Items(0)->Rating, 50);

    TLcfMonGroupItem troop(1);
    troop.Pages.Items(0)->Trigger.Flags = 1;
    troop.Pages.Items(0)->Script.AddLine().Code = 10110;
    LoadFromBytes(troop, troop.SaveToBytes());
    LoadFromBytes(troop, Bytes{0});
    ASSERT_EQ(troop.Pages.Count(), 1);
    EXPECT_EQ(troop.Pages.Items(0)->Trigger.Flags, 0);
    // Trigger flags return to 0, and the script returns to its single reset line.
    EXPECT_EQ(troop.Pages.Items(0)->Script.Count(), 1);
}

TEST(LD_DatabaseLists, EveryChunkHasItsOwnName) {
    // The names are the keys of the records in vandrel-kit's JSON.
    TLcfPlayerItem actor(1);
    TLcfPlayerLearningItem learning(1);
    TLcfSkillItem skill(1);
    TLcfItemItem item(1);
    TLcfMonsterItem monster(1);
    TLcfMonsterActItem action(1);
    TLcfMonGroupItem troop(1);
    TLcfMonGroupMonsterItem member(1);
    TLcfBattleEventPageItem page(1);
    TLcfBattleEventTrigger trigger;
    TLcfGroundItem terrain(1);
    TLcfAttribItem attribute(1);
    TLcfStatusItem state(1);
    TLcfAnimationItem animation(1);
    TLcfAnimationTimingItem timing(1);
    TLcfAnimationPatternItem frame(1);
    TLcfAnimationCellItem cell(1);
    TLcfChipSetItem tileset(1);
    tileset.LowerFlags[0] = 0;  // so that the chip blocks are described
    tileset.UpperFlags[1] = 0;
    tileset.SetTerrainOfChip(0, 2);
    // All records are handled through TCatalogBaseItem, so one loop asks each of them to describe
    // chunk ids 1 to 999.
    TCatalogBaseItem* records[] = {&actor, &learning,  &skill,  &item,    &monster, &action,
                                   &troop, &member,    &page,   &trigger, &terrain, &attribute,
                                   &state, &animation, &timing, &frame,   &cell,    &tileset};
    for (auto* record : records) {
        std::set<std::string> names;
        for (int id = 1; id <= 999; ++id) {
            TCatalogVarData data;
            record->DescribeChunk(id, data, false);
            // Ids that a record does not use come back as ckNone and are skipped.
            if (data.Kind == TChunkKind::ckNone) continue;
            ASSERT_NE(data.Name, nullptr) << typeid(*record).name() << " chunk " << id;
            EXPECT_STRNE(data.Name, "id") << typeid(*record).name() << " chunk " << id;
            // A name may appear only once within a record, though different records may reuse it.
            EXPECT_TRUE(names.insert(data.Name).second) << typeid(*record).name() << " repeats " << data.Name;
        }
    }
}

}  // namespace
}  // namespace vandrel
