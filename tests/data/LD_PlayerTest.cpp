/*
 * Checks actor records: the built-in parameter curves used when no curve chunk is loaded, and
 * reads outside the curve and equipment tables. It covers the little-endian layout of the curve
 * bytes and rank defaults of 2, which saving trims. It covers cutting rank arrays to database
 * counts, the critical chance formula and the chunks written fresh and after a full round trip. A
 * missing actor lookup raises.
 */
#include "data/LD_Player.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::LoadFromBytes;
using testing::RoundTrip;

// Each case is one point of the built-in curves, such as max HP 40 at level 1 and 600 at level 50,
// or agility 50 at level 11.
TEST(LD_Player, CurvesOfAnActorWithoutCurveChunk) {
    struct Case {
        TParameter parameter;
        std::int32_t level;
        std::int32_t expected;
    };
    const Case cases[] = {
        {TParameter::MaxHp, 1, 40},     {TParameter::MaxHp, 50, 600},   {TParameter::MaxSp, 25, 215},
        {TParameter::Attack, 1, 15},    {TParameter::Defense, 50, 150}, {TParameter::Spirit, 1, 20},
        {TParameter::Agility, 50, 300}, {TParameter::Agility, 11, 50},
    };
    TLcfPlayerItem actor(1);
    LoadFromBytes(actor, Bytes{0});
    for (const auto& c : cases) {
        EXPECT_EQ(actor.Parameter(static_cast<std::int32_t>(c.parameter), c.level), c.expected)
            << "parameter " << static_cast<int>(c.parameter) << " level " << c.level;
    }
}

TEST(LD_Player, CurveAndEquipmentOutsideTheTablesReadZero) {
    TLcfPlayerItem actor(1);
    // Slot 4 is the last one readable; slots 5 and -1 read 0 just like curve reads past level 50,
    // below level 1, or for parameters 6 and -1.
    actor.SetInitialEquipment(4, 9);
    // Maximum levels above 50 exist in data; the curve table ends at 50.
    EXPECT_EQ(actor.Parameter(0, 51), 0);
    EXPECT_EQ(actor.Parameter(0, 99), 0);
    EXPECT_EQ(actor.Parameter(0, 0), 0);
    EXPECT_EQ(actor.Parameter(6, 1), 0);
    EXPECT_EQ(actor.Parameter(-1, 1), 0);
    EXPECT_EQ(actor.InitialEquipment(4), 9);
    EXPECT_EQ(actor.InitialEquipment(5), 0);
    EXPECT_EQ(actor.InitialEquipment(-1), 0);
}

TEST(LD_Player, CurvesAreLittleEndianSixteenBitValues) {
    TLcfPlayerItem actor(1);
    // Parameter p at level L occupies two bytes at offset p * 100 + (L - 1) * 2. Here that is 200
    // + 4, with the low byte 0x34 stored first.
    actor.SetParameter(2, 3, 0x1234);
    EXPECT_EQ(actor.ParameterCurves[2 * 100 + 2 * 2], 0x34);
    EXPECT_EQ(actor.ParameterCurves[2 * 100 + 2 * 2 + 1], 0x12);
    EXPECT_EQ(actor.Parameter(2, 3), 0x1234);
}

// Only state 2 is set, to 0. State 3, id 0 and every attribute read the default rank 2.
TEST(LD_Player, RanksDefaultToC) {
    TLcfPlayerItem actor(1);
    actor.StateRanks.Set(2, 0);
    EXPECT_EQ(actor.StateRank(2), 0);
    EXPECT_EQ(actor.StateRank(3), 2);
    EXPECT_EQ(actor.StateRank(0), 2);
    EXPECT_EQ(actor.AttributeRank(1), 2);
}

// Trailing 2s are dropped, so {0,4,2,2,2} saves as {0,4} with count 2, and rank 5 still reads 2
// from the default.
TEST(LD_Player, SavingCutsTrailingDefaultRanks) {
    TLcfPlayerItem actor(1);
    actor.AttributeRanks.Count = 5;
    actor.AttributeRanks.Bytes = {0, 4, 2, 2, 2};
    TLcfPlayerItem copy(1);
    RoundTrip(actor, copy);
    EXPECT_EQ(copy.AttributeRanks.Count, 2);
    EXPECT_EQ(copy.AttributeRanks.Bytes, (Bytes{0, 4}));
    EXPECT_EQ(copy.AttributeRank(5), 2);
}

TEST(LD_Player, CutToTheDatabaseCounts) {
    TLcfPlayer actors;
    auto& actor = actors.Append();
    actor.StateRanks.Bytes = {0, 1, 3, 4, 0};
    actor.StateRanks.Count = 5;
    actor.AttributeRanks.Bytes = {4};
    actor.AttributeRanks.Count = 1;
    // The first count applies to state ranks and the second to attribute ranks. So five state
    // bytes shrink to three, and the single attribute byte goes away entirely.
    actors.CutIdArrays(3, 0);
    EXPECT_EQ(actor.StateRanks.Bytes, (Bytes{0, 1, 3}));
    EXPECT_EQ(actor.AttributeRanks.Count, 0);
}

TEST(LD_Player, CriticalChanceWithDataOdds) {
    struct Case {
        bool canCritical;
        std::int32_t odds;
        double expected;
    };
    // The chance is 100 divided by the odds, so 30 gives about 3.33 and 1 gives 100. Without
    // CanCritical, or with odds 0 or below, it is 0.
    const Case cases[] = {{true, 30, 100.0 / 30}, {true, 1, 100.0}, {false, 30, 0.0}, {true, 0, 0.0}, {true, -4, 0.0}};
    for (const auto& c : cases) {
        TLcfPlayerItem actor(1);
        actor.CanCritical = c.canCritical;
        actor.CriticalOdds = c.odds;
        EXPECT_DOUBLE_EQ(actor.CriticalChance(), c.expected) << "odds " << c.odds;
    }
}

TEST(LD_Player, AtResetSavesOnlyTheAlwaysWrittenChunks) {
    TLcfPlayerItem actor(1);
    // A fresh actor writes only these five chunks and leaves the rest out while they hold reset
    // values.
    EXPECT_EQ(ChunkIds(actor.SaveToBytes()), (std::vector<int>{31, 51, 63, 72, 74}));
}

TEST(LD_Player, EveryFieldSurvivesSaveAndLoad) {
    TLcfPlayerItem actor(4);
    actor.Name = "Aldo";
    actor.Title = "Knight";
    actor.CharSetName = "Hero1";
    actor.CharIndex = 3;
    actor.Translucent = true;
    actor.InitialLevel = 5;
    actor.MaxLevel = 99;
    actor.CanCritical = false;
    actor.CriticalOdds = 7;
    actor.FaceName = "Face1";
    actor.FaceIndex = 6;
    actor.TwoWeapons = true;
    actor.LockEquipment = true;
    actor.AutoBattle = true;
    actor.StrongDefense = true;
    actor.SetParameter(5, 50, 999);
    actor.ExpBase = 10;
    actor.ExpGrowth = 20;
    // A negative correction must survive the save and load unchanged.
    actor.ExpCorrection = -3;
    actor.SetInitialEquipment(0, 300);
    actor.UnarmedAnimation = 12;
    actor.Learning.Obtain(1).Level = 3;
    actor.Learning.Obtain(1).SkillId = 8;
    actor.Learning.Obtain(2).Level = 7;
    actor.UseOwnSkillCommand = true;
    actor.SkillCommandName = "Magic";
    actor.StateRanks.Set(3, 4);
    actor.AttributeRanks.Set(1, 0);

    TLcfPlayerItem copy(4);
    const Bytes first = actor.SaveToBytes();
    // Changing every field listed above makes 28 chunks appear, and the loaded copy must save to
    // exactly these bytes.
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1,  2,  3,  4,  5,  7,  8,  9,  10, 15, 16, 21, 22, 23,
                                                 24, 31, 41, 42, 43, 51, 56, 63, 66, 67, 71, 72, 73, 74}));
    EXPECT_EQ(RoundTrip(actor, copy), first);
    EXPECT_EQ(copy.Title, "Knight");
    EXPECT_EQ(copy.Parameter(5, 50), 999);
    EXPECT_EQ(copy.InitialEquipment(0), 300);
    ASSERT_EQ(copy.Learning.Count(), 2);
    EXPECT_EQ(copy.Learning.Items(0)->SkillId, 8);
    EXPECT_EQ(copy.Learning.Items(1)->Level, 7);
    EXPECT_EQ(copy.StateRank(3), 4);
    EXPECT_EQ(copy.AttributeRank(1), 0);
    EXPECT_EQ(copy.ExpCorrection, -3);
}

// Hero(1) succeeds once one actor exists, and the next id raises.
TEST(LD_Player, LookupOfAMissingActorRaisesInvalidHero) {
    TLcfPlayer actors;
    actors.Append();
    EXPECT_NO_THROW((void)actors.Hero(1));
    EXPECT_EQ(testing::MessageOf([&] { (void)actors.Hero(2); }), "Invalid Hero");
}

}  // namespace
}  // namespace vandrel
