/*
 * Checks monster records and their helpers. It covers rank defaults with and without rank chunks,
 * and how saving trims rank arrays at each array's own default. It covers the default action and
 * when loaded actions replace it. The critical, hit rate, turn, percent and average level
 * arithmetic is tested against data values, as is each action condition type. Full round trip
 * keeps bytes identical, a fresh monster and action write only a few fixed chunks, and a missing
 * monster lookup raises.
 */
#include "data/LD_Monster.h"

#include <gtest/gtest.h>

#include <limits>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::IdsOf;
using testing::LoadAsOnlyElement;
using testing::LoadFromBytes;
using testing::RoundTrip;

// With no rank chunks every state reads rank 1 and every attribute rank 2. This holds for id 0 and
// for ids far past any stored byte, such as 5000.
TEST(LD_Monster, RanksOfAMonsterWithoutRankChunks) {
    TLcfMonsterItem monster(1);
    LoadFromBytes(monster, Bytes{0});
    for (const std::int32_t id : {0, 1, 50, 5000}) {
        EXPECT_EQ(monster.StateRank(id), 1) << "state " << id;
        EXPECT_EQ(monster.AttributeRank(id), 2) << "attribute " << id;
    }
}

// State ranks default to 1 and attribute ranks to 2, and only trailing bytes equal to the array's
// own default are dropped. So {1,1,1} becomes empty with count 0, and {2,1,2,2} becomes {2,1},
// keeping its leading 2.
TEST(LD_Monster, RankArraysAreCutAtTheirOwnDefaults) {
    TLcfMonsterItem monster(1);
    monster.StateRanks.Count = 3;
    monster.StateRanks.Bytes = {1, 1, 1};
    monster.AttributeRanks.Count = 4;
    monster.AttributeRanks.Bytes = {2, 1, 2, 2};
    TLcfMonsterItem copy(1);
    RoundTrip(monster, copy);
    EXPECT_EQ(copy.StateRanks.Count, 0);
    EXPECT_TRUE(copy.StateRanks.Bytes.empty());
    EXPECT_EQ(copy.AttributeRanks.Bytes, (Bytes{2, 1}));
}

// An appended monster starts with one action, id 1, rated 50.
TEST(LD_Monster, NewMonsterHasOneDefaultAction) {
    TLcfMonster monsters;
    const auto& monster = monsters.Append();
    ASSERT_EQ(monster.Actions.Count(), 1);
    EXPECT_EQ(monster.Actions.Items(0)->Id, 1);
    EXPECT_EQ(monster.Actions.Items(0)->Rating, 50);
}

// A monster loaded alone or in a list keeps the default action only when
// the stream names no actions at all.
TEST(LD_Monster, LoadedActionsReplaceTheDefaultOnlyWhenPresent) {
    struct Case {
        const char* name;
        Bytes record;
        std::vector<std::int32_t> actionIds;
    };
    const Case cases[] = {
        {"no actions chunk", {0x00}, {1}},
        {"an empty action list", {0x2A, 0x01, 0x00, 0x00}, {}},  // chunk 42, count 0
        {"one action with id 3", {0x2A, 0x03, 0x01, 0x03, 0x00, 0x00}, {3}},
    };
    for (const Case& c : cases) {
        TLcfMonsterItem alone(1);
        LoadFromBytes(alone, c.record);
        EXPECT_EQ(IdsOf(alone.Actions), c.actionIds) << c.name << ", alone";
        TLcfMonster monsters;
        LoadAsOnlyElement(monsters, c.record);
        const TLcfMonsterAct& actions = monsters.Monster(1).Actions;
        EXPECT_EQ(IdsOf(actions), c.actionIds) << c.name << ", in a list";
        // Find returns null when id 1 is absent, as in the id 3 case, so the rating check runs
        // only where action 1 exists after loading.
        if (const auto* action = actions.Find(1)) {
            EXPECT_EQ(action->Rating, 50) << c.name;
        }
    }
}

// Without CanCritical the chance is 0. Odds 4 give 100 / 4 = 25 percent, and odds 0 give 0 instead
// of a division. The hit rate is 90, or 70 when MissesOften is set.
TEST(LD_Monster, CriticalChanceAndHitRate) {
    TLcfMonsterItem monster(1);
    EXPECT_EQ(monster.CriticalChance(), 0.0);
    monster.CanCritical = true;
    monster.CriticalOdds = 4;
    EXPECT_DOUBLE_EQ(monster.CriticalChance(), 25.0);
    monster.CriticalOdds = 0;
    EXPECT_EQ(monster.CriticalChance(), 0.0);
    EXPECT_EQ(monster.HitRate(), 90);
    monster.MissesOften = true;
    EXPECT_EQ(monster.HitRate(), 70);
}

// TurnMatches takes the turn first, then a and b. With a 3 and b 2, the turns 2, 5 and 8 match,
// while 3, 4 and -1 do not. With a 0, only turn 2 itself matches. The last case, with b and turn
// both at the lowest int32, must still match.
TEST(LD_Monster, TurnMatches) {
    struct Case {
        std::int32_t a, b, turn;
        bool expected;
    };
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {3, 2, 2, true},
        {3, 2, 5, true},
        {3, 2, 8, true},
        {3, 2, 3, false},
        {3, 2, 4, false},
        {3, 2, -1, false},
        {0, 2, 2, true},
        {0, 2, 5, false},
        {1, 0, 9, true},
        {-1, 0, 4, true},
        {-1, lowest, lowest, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TurnMatches(c.turn, c.a, c.b), c.expected) << "a " << c.a << " b " << c.b << " turn " << c.turn;
    }
}

// PercentOf truncates, so 1 of 3 gives 33. A zero or negative divisor gives 0, and the int32
// maximum over 1 comes back unchanged. AverageLevel gives 1 for an empty party and for {0,1}. For
// {3,4,6} it gives 13 / 3, truncated to 4.
TEST(LD_Monster, PercentAndAverageWithDataDivisors) {
    EXPECT_EQ(PercentOf(5, 10), 50);
    EXPECT_EQ(PercentOf(1, 3), 33);
    EXPECT_EQ(PercentOf(7, 0), 0);
    EXPECT_EQ(PercentOf(7, -3), 0);
    EXPECT_EQ(PercentOf(std::numeric_limits<std::int32_t>::max(), 1), std::numeric_limits<std::int32_t>::max());

    EXPECT_EQ(AverageLevel({}), 1);
    const std::int32_t low[] = {0, 1};
    EXPECT_EQ(AverageLevel(low), 1);
    const std::int32_t party[] = {3, 4, 6};
    EXPECT_EQ(AverageLevel(party), 4);
}

// Range conditions include both ends: level 9 passes 5 to 9, and HP 5 of 10 is 50 percent and
// passes 0 to 50 but not 0 to 49. A monster with max HP 0 reads 0 percent and passes 0 to 0. Max
// SP 0 reads 0 percent and fails 10 to 100. Exhaustion 31 fails the limit of 30. Type 8, outside
// the enum, never holds.
TEST(LD_Monster, ActionConditions) {
    struct Case {
        const char* name;
        TMonsterActCondition type;
        std::int32_t a, b;
        TMonsterActFacts facts;
        bool expected;
    };
    const Case cases[] = {
        {"always", TMonsterActCondition::Always, 0, 0, {}, true},
        {"switch off", TMonsterActCondition::Switch, 0, 0, {}, false},
        {"switch on", TMonsterActCondition::Switch, 0, 0, {.SwitchOn = true}, true},
        {"turn", TMonsterActCondition::Turn, 3, 2, {.Turn = 5}, true},
        {"monster count", TMonsterActCondition::MonsterCount, 2, 3, {.LivingMonsters = 4}, false},
        {"hp percent", TMonsterActCondition::OwnHp, 0, 50, {.Hp = 5, .MaxHp = 10}, true},
        {"hp percent above", TMonsterActCondition::OwnHp, 0, 49, {.Hp = 5, .MaxHp = 10}, false},
        {"hp of a monster without hp", TMonsterActCondition::OwnHp, 0, 0, {.Hp = 0, .MaxHp = 0}, true},
        {"sp of a monster without sp", TMonsterActCondition::OwnSp, 10, 100, {.Sp = 3, .MaxSp = 0}, false},
        {"party level", TMonsterActCondition::PartyLevel, 5, 9, {.PartyAverageLevel = 9}, true},
        {"exhaustion", TMonsterActCondition::PartyExhaustion, 0, 30, {.PartyExhaustion = 31}, false},
        {"unknown type", static_cast<TMonsterActCondition>(8), 0, 0, {}, false},
    };
    // ConditionType is stored as a byte, so the enum value is cast before each case's new action
    // is evaluated.
    for (const auto& c : cases) {
        TLcfMonsterActItem action(1);
        action.ConditionType = static_cast<std::uint8_t>(c.type);
        action.ConditionA = c.a;
        action.ConditionB = c.b;
        EXPECT_EQ(action.ConditionHolds(c.facts), c.expected) << c.name;
    }
}

TEST(LD_Monster, SavesAndLoads) {
    TLcfMonsterItem monster(5);
    monster.Name = "Slime";
    monster.PictureName = "slime";
    monster.Hue = 90;
    monster.MaxHp = 1;
    monster.MaxSp = 2;
    monster.Attack = 3;
    monster.Defense = 4;
    monster.Spirit = 5;
    monster.Agility = 6;
    monster.Translucent = true;
    monster.Exp = 7;
    monster.Gold = 8;
    monster.DropItem = 9;
    monster.DropChance = 10;
    monster.CanCritical = true;
    monster.CriticalOdds = 11;
    monster.MissesOften = true;
    // Setting this flag makes chunk 28 appear among the saved ids.
    monster.Unused28 = true;
    monster.StateRanks.Set(2, 4);
    monster.AttributeRanks.Set(3, 0);
    auto& action = monster.Actions.Obtain(2);
    action.Kind = 2;
    action.BasicAction = 3;
    action.SkillId = 4;
    action.TransformInto = 5;
    action.ConditionType = 4;
    action.ConditionA = 6;
    action.ConditionB = 7;
    action.ConditionSwitch = 8;
    action.SetsSwitchOn = true;
    action.SwitchOnId = 9;
    action.SetsSwitchOff = true;
    action.SwitchOffId = 10;
    action.Rating = 11;

    // The monster writes 23 chunks, ending with the action list in chunk 42, and each action
    // writes 13.
    const Bytes first = monster.SaveToBytes();
    EXPECT_EQ(ChunkIds(first),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 26, 28, 31, 32, 33, 34, 42}));
    EXPECT_EQ(ChunkIds(action.SaveToBytes()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    TLcfMonsterItem copy(5);
    // The copy must save to the very bytes of the original, and it keeps both actions, the changed
    // state rank and the zero attribute rank.
    EXPECT_EQ(RoundTrip(monster, copy), first);
    ASSERT_EQ(copy.Actions.Count(), 2);
    EXPECT_EQ(copy.Actions.Items(1)->SwitchOffId, 10);
    EXPECT_EQ(copy.StateRank(2), 4);
    EXPECT_EQ(copy.AttributeRank(3), 0);
}

// A fresh monster writes only chunks 32, 34 and 42, and a fresh action writes only 1, 2 and 5.
// Every other chunk is left out while it holds its reset value.
TEST(LD_Monster, AtResetSavesOnlyTheAlwaysWrittenChunks) {
    TLcfMonsterItem monster(1);
    EXPECT_EQ(ChunkIds(monster.SaveToBytes()), (std::vector<int>{32, 34, 42}));
    TLcfMonsterActItem action(1);
    EXPECT_EQ(ChunkIds(action.SaveToBytes()), (std::vector<int>{1, 2, 5}));
}

// Looking up id 1 in an empty monster list raises with this message.
TEST(LD_Monster, LookupOfAMissingMonsterRaises) {
    TLcfMonster monsters;
    EXPECT_EQ(testing::MessageOf([&] { (void)monsters.Monster(1); }), "Invalid Monster Chara");
}

}  // namespace
}  // namespace vandrel
