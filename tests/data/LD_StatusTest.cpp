/*
 * Checks state records. The knockout state, id 1, has reset values and load behaviour of its own.
 * It covers the chance of taking a state by rank and the attack and spirit limits, which apply
 * only when their flags are set. Fresh and full saves write fixed chunk sets and round trip to
 * identical bytes, and a missing state lookup raises.
 */
#include "data/LD_Status.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::LoadFromBytes;
using testing::RoundTrip;

TEST(LD_Status, KnockoutStateHasResetValuesOfItsOwn) {
    struct Case {
        std::int32_t id;
        std::uint8_t persistence;
        std::int32_t color;
        std::int32_t priority;
        std::uint8_t restriction;
    };
    // State 1 resets to persistence 1, color 5, priority 100 and restriction 1. Any other id,
    // shown by 2 and 7, resets to 0, 6, 50 and 0.
    const Case cases[] = {{1, 1, 5, 100, 1}, {2, 0, 6, 50, 0}, {7, 0, 6, 50, 0}};
    for (const auto& c : cases) {
        TLcfStatus states;
        auto& state = states.Obtain(c.id);
        // A record without chunks 2 to 5 keeps the reset values.
        LoadFromBytes(state, Bytes{0});
        EXPECT_EQ(state.Persistence, c.persistence) << "state " << c.id;
        EXPECT_EQ(state.Color, c.color) << "state " << c.id;
        EXPECT_EQ(state.Priority, c.priority) << "state " << c.id;
        EXPECT_EQ(state.Restriction, c.restriction) << "state " << c.id;
    }
}

TEST(LD_Status, KnockoutStateDropsTwoMessagesOnLoad) {
    // State 1 comes back with its already and turn messages empty while keeping its actor message;
    // state 2 keeps all three.
    for (const std::int32_t id : {1, 2}) {
        TLcfStatusItem source(id);
        source.ActorMessage = "falls";
        source.AlreadyMessage = "is already down";
        source.TurnMessage = "lies still";
        TLcfStatusItem copy(id);
        LoadFromBytes(copy, source.SaveToBytes());
        EXPECT_EQ(copy.ActorMessage, "falls") << "state " << id;
        EXPECT_EQ(copy.AlreadyMessage.empty(), id == 1) << "state " << id;
        EXPECT_EQ(copy.TurnMessage.empty(), id == 1) << "state " << id;
    }
}

TEST(LD_Status, ChanceByRankAndSkillLimits) {
    TLcfStatusItem state(3);
    // With the default chances, ranks 0 to 4 give 100, 80, 60, 30 and 0, and ranks outside that
    // range give 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 100}, {1, 80}, {2, 60}, {3, 30},
                                                           {4, 0},   {5, 0},  {-1, 0}};
    for (const auto& [rank, chance] : cases) EXPECT_EQ(state.Chance(rank), chance) << "rank " << rank;

    // A limit value alone does nothing. The attack limit becomes 4 only once its flag is set, and
    // the spirit limit reads its stored 0 once enabled.
    EXPECT_EQ(state.AttackLimit(), TLcfStatusItem::NoSkillLimit);
    state.AttackInfluenceLimit = 4;
    EXPECT_EQ(state.AttackLimit(), TLcfStatusItem::NoSkillLimit);
    state.LimitsByAttackInfluence = true;
    EXPECT_EQ(state.AttackLimit(), 4);
    state.LimitsBySpiritInfluence = true;
    EXPECT_EQ(state.SpiritLimit(), 0);
}

TEST(LD_Status, SavesAndLoads) {
    TLcfStatusItem state(2);
    // A fresh state 2 writes only chunks 2 and 5.
    EXPECT_EQ(ChunkIds(state.SaveToBytes()), (std::vector<int>{2, 5}));
    state.Name = "Poison";
    state.Persistence = 1;
    state.Color = 3;
    state.Priority = 20;
    state.Restriction = 2;
    state.RankChances = {9, 8, 7, 6, 5};
    state.HoldTurns = 3;
    state.AutoRecoveryChance = 10;
    state.DamageRecoveryChance = 11;
    state.HalvesAttack = true;
    state.HalvesDefense = true;
    state.HalvesSpirit = true;
    state.HalvesAgility = true;
    state.HitRate = 50;
    state.LimitsByAttackInfluence = true;
    state.AttackInfluenceLimit = 2;
    state.LimitsBySpiritInfluence = true;
    state.SpiritInfluenceLimit = 3;
    state.ActorMessage = " is poisoned";
    state.MonsterMessage = " looks ill";
    state.AlreadyMessage = " is already poisoned";
    state.TurnMessage = " suffers";
    state.RecoveryMessage = " is cured";
    state.HpDamagePercent = 1;
    state.HpDamage = 2;
    state.MapHpSteps = 3;
    state.MapHpDamage = 4;
    state.SpDamagePercent = 5;
    state.SpDamage = 6;
    state.MapSpSteps = 7;
    state.MapSpDamage = 8;
    // Filling every field makes 35 chunks appear. The round trip must give the same bytes, with
    // rank 4 now reading 5 from the stored chances.
    const Bytes first = state.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1,  2,  3,  4,  5,  11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35,
                                                 41, 42, 43, 44, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 68}));
    TLcfStatusItem copy(2);
    EXPECT_EQ(RoundTrip(state, copy), first);
    EXPECT_EQ(copy.Chance(4), 5);
    EXPECT_EQ(copy.RecoveryMessage, " is cured");
}

TEST(LD_Status, KnockoutStateAtResetSavesItsResetValues) {
    // Reset and written-if-different defaults differ for state 1.
    TLcfStatusItem knockout(1);
    TLcfStatusItem copy(1);
    RoundTrip(knockout, copy);
    // The copy also keeps color 5 and priority 100, so these reset values are written and read
    // back rather than lost.
    EXPECT_EQ(ChunkIds(knockout.SaveToBytes()), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(copy.Color, 5);
    EXPECT_EQ(copy.Priority, 100);
}

TEST(LD_Status, LookupOfAMissingStateRaisesInvalidCondition) {
    TLcfStatus states;
    // Looking up id 3 in an empty state list raises with this message.
    EXPECT_EQ(testing::MessageOf([&] { (void)states.Condition(3); }), "Invalid Condition");
}

}  // namespace
}  // namespace vandrel
