/*
 * Checks troop records and their battle event pages. It covers the single default page of a new
 * troop and when loaded pages replace it. It covers the terrain array and the conditions under
 * which a page's trigger holds. Full save and load must reproduce identical bytes, with a fixed
 * set of chunk ids at each level. Truncated page scripts and lookups of missing troops raise
 * errors with fixed messages.
 */
#include "data/LD_MonGroup.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::IdsOf;
using testing::LoadAsOnlyElement;
using testing::LoadFromBytes;
using testing::RawRecord;
using testing::RoundTrip;

// A freshly appended troop holds exactly one page with id 1, trigger flags 0 and a one-line script
// whose code is 0. No page with id 2 exists.
TEST(LD_MonGroup, NewTroopHasOnePageThatNeverStarts) {
    TLcfMonGroup troops;
    const auto& troop = troops.Append();
    ASSERT_EQ(troop.Pages.Count(), 1);
    const auto* page = troop.Page(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Trigger.Flags, 0);
    ASSERT_EQ(page->Script.Count(), 1);
    EXPECT_EQ(page->Script.Line(0).Code, 0);
    // Both switches are on and the turn is 1, yet Holds is false, because with Flags 0 no
    // condition is enabled at all.
    EXPECT_FALSE(page->Trigger.Holds({.SwitchAOn = true, .SwitchBOn = true, .Turn = 1}));
    EXPECT_EQ(troop.Page(2), nullptr);
}

// As for monster actions: loading keeps the default page only when the
// stream names no pages at all.
TEST(LD_MonGroup, LoadedPagesReplaceTheDefaultOnlyWhenPresent) {
    // Each case pairs a raw record with the page ids it must yield after loading.
    struct Case {
        const char* name;
        Bytes record;
        std::vector<std::int32_t> pageIds;
    };
    const Case cases[] = {
        {"no pages chunk", {0x00}, {1}},
        {"an empty page list", {0x0B, 0x01, 0x00, 0x00}, {}},  // chunk 11, count 0
        {"one page with id 2", {0x0B, 0x03, 0x01, 0x02, 0x00, 0x00}, {2}},
    };
    // Every record is loaded twice, once as a lone item and once as the only element of a list,
    // and both must agree. The empty page list yields no ids, so even zero listed pages replace
    // the default page.
    for (const Case& c : cases) {
        TLcfMonGroupItem alone(1);
        LoadFromBytes(alone, c.record);
        EXPECT_EQ(IdsOf(alone.Pages), c.pageIds) << c.name << ", alone";
        TLcfMonGroup troops;
        LoadAsOnlyElement(troops, c.record);
        EXPECT_EQ(IdsOf(troops.Group(1).Pages), c.pageIds) << c.name << ", in a list";
    }
}

// Terrain 1 is set to 0 and cannot be met on, while terrain 5, past the two stored bytes, reads as
// yes. After the round trip both bytes survive, including the trailing 1, so this array is not
// trimmed at its default on save.
TEST(LD_MonGroup, TerrainArrayDefaultsToYesAndIsKeptAsRead) {
    TLcfMonGroupItem troop(1);
    troop.Terrains.Set(1, 0);
    troop.Terrains.Set(2, 1);
    EXPECT_FALSE(troop.CanMeetOn(1));
    EXPECT_TRUE(troop.CanMeetOn(5));
    TLcfMonGroupItem copy(1);
    RoundTrip(troop, copy);
    EXPECT_EQ(copy.Terrains.Count, 2);
    EXPECT_EQ(copy.Terrains.Bytes, (Bytes{0, 1}));
}

// The shared trigger sets a threshold of 10, turns every 3 from 2, exhaustion 20 to 40, monster HP
// up to 50 percent and actor HP from 80 percent. Monster HP 3 of 10 is 30 percent and holds; 6 of
// 10 is 60 percent and fails. A monster with max HP 0 still holds, while an actor with max HP 0
// fails against the 80 percent floor.
TEST(LD_MonGroup, BattleEventConditions) {
    using namespace BattleEventFlag;
    struct Case {
        const char* name;
        std::uint8_t flags;
        TBattleEventFacts facts;
        bool expected;
    };
    const Case cases[] = {
        {"no flag", 0, {.SwitchAOn = true}, false},
        {"switch A on", SwitchA, {.SwitchAOn = true}, true},
        {"switch B off", SwitchA | SwitchB, {.SwitchAOn = true}, false},
        {"variable at the threshold", Variable, {.VariableValue = 10}, true},
        {"variable below", Variable, {.VariableValue = 9}, false},
        {"turn 5 of every third from 2", Turn, {.Turn = 5}, true},
        {"turn 6 of every third from 2", Turn, {.Turn = 6}, false},
        {"exhaustion in range", Exhaustion, {.PartyExhaustion = 40}, true},
        {"exhaustion above", Exhaustion, {.PartyExhaustion = 41}, false},
        {"monster hp in range", MonsterHp, {.MonsterHp = 3, .MonsterMaxHp = 10}, true},
        {"monster hp above", MonsterHp, {.MonsterHp = 6, .MonsterMaxHp = 10}, false},
        {"monster without max hp", MonsterHp, {.MonsterHp = 0, .MonsterMaxHp = 0}, true},
        {"actor hp in range", ActorHp, {.ActorHp = 90, .ActorMaxHp = 100}, true},
        {"actor without max hp", ActorHp, {.ActorHp = 5, .ActorMaxHp = 0}, false},
    };
    // Every case gets a new trigger with the same thresholds, so only Flags and the facts differ
    // between cases. With SwitchA and SwitchB both enabled, the switch B fact being off makes the
    // whole trigger fail.
    for (const auto& c : cases) {
        TLcfBattleEventTrigger trigger;
        trigger.Flags = c.flags;
        trigger.VariableThreshold = 10;
        trigger.TurnA = 3;
        trigger.TurnB = 2;
        trigger.ExhaustionLow = 20;
        trigger.ExhaustionHigh = 40;
        trigger.MonsterHpHigh = 50;
        trigger.ActorHpLow = 80;
        EXPECT_EQ(trigger.Holds(c.facts), c.expected) << c.name;
    }
}

// This test fills every trigger field with a distinct value and sets flags 0x7F. It adds two
// members, the first hidden, and turns off terrain 3, so one round trip exercises each chunk.
TEST(LD_MonGroup, SavesAndLoads) {
    TLcfMonGroupItem troop(4);
    troop.Name = "Slimes";
    auto& member = troop.Members.Append();
    member.MonsterId = 2;
    member.X = 100;
    member.Y = 120;
    member.Hidden = true;
    troop.Members.Append().MonsterId = 3;
    troop.Terrains.Set(3, 0);
    auto& page = troop.Pages.Obtain(2);
    page.Trigger.Flags = 0x7F;
    page.Trigger.SwitchA = 2;
    page.Trigger.SwitchB = 3;
    page.Trigger.VariableId = 4;
    page.Trigger.VariableThreshold = 5;
    page.Trigger.TurnA = 6;
    page.Trigger.TurnB = 7;
    page.Trigger.ExhaustionLow = 8;
    page.Trigger.ExhaustionHigh = 9;
    page.Trigger.MonsterIndex = 1;
    page.Trigger.MonsterHpLow = 10;
    page.Trigger.MonsterHpHigh = 11;
    page.Trigger.ActorId = 12;
    page.Trigger.ActorHpLow = 13;
    page.Trigger.ActorHpHigh = 14;
    // Clear drops the default line, so the script holds exactly the two added lines checked after
    // loading.
    page.Script.Clear();
    auto& line = page.Script.AddLine();
    line.Code = 10110;
    line.Text = "Hello";
    page.Script.AddLine();

    // The troop writes five chunks here, the trigger writes fifteen and the page writes three.
    const Bytes first = troop.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1, 2, 4, 5, 11}));
    EXPECT_EQ(ChunkIds(page.Trigger.SaveToBytes()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(ChunkIds(page.SaveToBytes()), (std::vector<int>{2, 11, 12}));
    TLcfMonGroupItem copy(4);
    // Saving the loaded copy must give the same bytes as the original, so nothing is lost or
    // reordered on load.
    EXPECT_EQ(RoundTrip(troop, copy), first);
    ASSERT_NE(copy.Member(1), nullptr);
    EXPECT_EQ(copy.Member(1)->MonsterId, 3);
    EXPECT_TRUE(copy.Member(0)->Hidden);
    // Members are indexed from 0, so index 2 past the two members and index -1 both return null
    // rather than raising.
    EXPECT_EQ(copy.Member(2), nullptr);
    EXPECT_EQ(copy.Member(-1), nullptr);
    ASSERT_NE(copy.Page(2), nullptr);
    EXPECT_EQ(copy.Page(2)->Trigger.ActorHpHigh, 14);
    ASSERT_EQ(copy.Page(2)->Script.Count(), 2);
    EXPECT_EQ(copy.Page(2)->Script.Line(0).Text, "Hello");
    EXPECT_FALSE(copy.CanMeetOn(3));
}

TEST(LD_MonGroup, TruncatedPageScriptRaisesStreamReadError) {
    // Corrupt input: a page whose script bytes end inside a line (a
    // three-byte code, then nothing).
    const Bytes page = RawRecord({{11, {3}}, {12, {0xCF, 0xCE, 0x0E}}});
    // The page item is loaded on its own, and the cut-off script line surfaces as the generic
    // stream error message.
    TLcfBattleEventPageItem item(1);
    EXPECT_EQ(testing::MessageOf([&] { LoadFromBytes(item, page); }), "Stream read error");
}

// Unlike Page and Member, which return null, Group on an id that is not in the list raises.
TEST(LD_MonGroup, LookupOfAMissingTroopRaises) {
    TLcfMonGroup troops;
    EXPECT_EQ(testing::MessageOf([&] { (void)troops.Group(1); }), "Invalid Monsters Group");
}

}  // namespace
}  // namespace vandrel
