/*
 * Tests the battle monster state: action choice from a record's rated action list and its
 * conditions, target choice among the party, transformation, troop setup from the database, and
 * per-frame effects for drawing order, blinking, flashes, fades and animations. Each test builds
 * records through the PartyWorld fixture, calls world_.Start(), then sets the troop up from a
 * troop id. world_.troop then holds TLcfgMonsterItem units read by position. Thrown errors are
 * checked through MessageOf, which yields the message text.
 */
#include "state/LGD_Monster.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "data/LD_TestSupport.h"
#include "state/PartyFixture.h"

namespace vandrel {
namespace {

using testing::MessageOf;
using testing::PartyWorld;

class MonsterTest : public ::testing::Test {
protected:
    // Actor record 2 is added and actors 1 and 2 start in the party, giving monsters two targets;
    // the scene is battle.
    MonsterTest() {
        world_.ActorRecord(2);
        world_.database.System().SetStartingMembers({1, 2});
        world_.system.Scene = SceneNumber::Battle;
    }

    // A monster whose action list is `ratings` basic actions 0, 1, 2, ...
    TLcfMonsterItem& MonsterWithRatings(const std::vector<int>& ratings) {
        // The generated list replaces the record's default actions. Action i gets basic type 2 +
        // i, so the first rating belongs to type 2.
        TLcfMonsterItem& monster = world_.NewMonster();
        monster.Actions.Clear();
        for (std::size_t i = 0; i < ratings.size(); ++i) {
            TLcfMonsterActItem& act = monster.Actions.Append();
            act.BasicAction = static_cast<std::uint8_t>(2 + i);  // defend, observe, charge, ...
            act.Rating = ratings[i];
        }
        return monster;
    }

    TLcfgMonsterItem& SetUpOne(int monsterId) {
        // The troop record is made before Start and set up after it, as in every test here. The
        // returned unit is the one in position 0.
        const int troop = world_.NewTroop({monsterId});
        world_.Start();
        world_.troop->SetUp(troop);
        return world_.troop->GetByPosition(0);
    }

    PartyWorld world_;
};

TEST_F(MonsterTest, RatingsWithinNineOfTheBestShareTheChoice) {
    TLcfMonsterItem& record = MonsterWithRatings({50, 45, 40});
    TLcfgMonsterItem& monster = SetUpOne(record.Id);
    std::map<int, int> chosen;
    // Over 3000 draws defend should come about twice as often as observe. The 0.25 tolerance on
    // the ratio absorbs sampling noise, and rating 40, ten below the best, never wins.
    for (int i = 0; i < 3000; ++i) {
        monster.ChooseAutoAction();
        ++chosen[monster.Action.BasicType];
    }
    // Weights 10, 5 and 0: defend (2), observe (3), charge (4).
    EXPECT_EQ(chosen.count(4), 0u);
    EXPECT_NEAR(static_cast<double>(chosen[2]) / chosen[3], 2.0, 0.25);
}

TEST_F(MonsterTest, ActionChoiceByConditions) {
    // The poison state is made once outside the loop, so its id stays valid while each case
    // rebuilds monsters, skills and troops.
    const int poison = world_.NewState(50).Id;
    // ConditionType as used here: 1 switch, 2 turn, 3 number of living monsters from A to B, 4 own
    // HP percent from A to B, 5 own SP from A to B, 6 party level from A to B. Kind 1 uses skill
    // SkillId.
    const struct {
        const char* name;
        std::function<void(TLcfMonsterActItem&)> shape;
        std::function<void()> arrange;
        bool chosen;
    } cases[] = {
        {"a single action rated 1 is always chosen", [](TLcfMonsterActItem& a) { a.Rating = 1; }, [] {}, true},
        {"rating 0 never", [](TLcfMonsterActItem& a) { a.Rating = 0; }, [] {}, false},
        {"switch off", [](TLcfMonsterActItem& a) { a.ConditionType = 1, a.ConditionSwitch = 4; }, [] {}, false},
        {"switch on", [](TLcfMonsterActItem& a) { a.ConditionType = 1, a.ConditionSwitch = 4; },
         [this] { world_.system.SetSwitch(4, true); }, true},
        {"turn 3 in turn 3", [](TLcfMonsterActItem& a) { a.ConditionType = 2, a.ConditionB = 3; },
         [this] { world_.party->Turn = 3; }, true},
        {"turn 3 in turn 6", [](TLcfMonsterActItem& a) { a.ConditionType = 2, a.ConditionB = 3; },
         [this] { world_.party->Turn = 6; }, false},
        {"own HP 0-50 at full HP", [](TLcfMonsterActItem& a) { a.ConditionType = 4, a.ConditionB = 50; }, [] {}, false},
        {"own HP 0-50 at half HP", [](TLcfMonsterActItem& a) { a.ConditionType = 4, a.ConditionB = 50; },
         [this] { world_.troop->GetByPosition(0).Hp = 5; }, true},
        {"own SP 0-0 with no SP at all", [](TLcfMonsterActItem& a) { a.ConditionType = 5; },
         [this] { world_.database.Monsters().Obtain(2).MaxSp = 0; }, true},
        {"own SP 10-100 with no SP at all",
         [](TLcfMonsterActItem& a) { a.ConditionType = 5, a.ConditionA = 10, a.ConditionB = 100; },
         [this] { world_.database.Monsters().Obtain(2).MaxSp = 0; }, false},
        {"party level 1-1", [](TLcfMonsterActItem& a) { a.ConditionType = 6, a.ConditionA = 1, a.ConditionB = 1; },
         [] {}, true},
        {"party level 5-9", [](TLcfMonsterActItem& a) { a.ConditionType = 6, a.ConditionA = 5, a.ConditionB = 9; },
         [] {}, false},
        {"one or two monsters living",
         [](TLcfMonsterActItem& a) { a.ConditionType = 3, a.ConditionA = 1, a.ConditionB = 2; }, [] {}, true},
        {"a skill the monster cannot pay for", [](TLcfMonsterActItem& a) { a.Kind = 1, a.SkillId = 2; },
         [this] { world_.troop->GetByPosition(0).Sp = 0; }, false},
        {"a cure for a troop without the state", [](TLcfMonsterActItem& a) { a.Kind = 1, a.SkillId = 3; }, [] {},
         false},
        {"a cure for a poisoned troop", [](TLcfMonsterActItem& a) { a.Kind = 1, a.SkillId = 3; },
         [this, poison] { world_.troop->GetByPosition(0).AddState(poison); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyWorld& world = world_;
        // Clearing and then appending one blank record makes the records created below take the
        // ids the cases name: skill 2 costs 5 SP, skill 3 cures poison, and monster 2 is the one
        // in the troop.
        world.database.Monsters().Clear();
        world.database.Monsters().Append();
        world.database.Skills().Clear();
        world.database.Skills().Append();
        TLcfSkillItem& costly = world.NewSkill(0);
        costly.SpCost = 5;
        TLcfSkillItem& cure = world.NewSkill(3);
        cure.States.Set(poison, 1);
        TLcfMonsterItem& record = world.NewMonster();
        record.Actions.Clear();
        c.shape(record.Actions.Append());
        world.database.Troops().Clear();
        const int troop = world.NewTroop({record.Id});
        world.Start();
        world.system.Scene = SceneNumber::Battle;
        world.troop->SetUp(troop);
        // arrange runs after SetUp, so the unit it changes is the live one built from the fresh
        // records.
        c.arrange();
        TLcfgMonsterItem& monster = world.troop->GetByPosition(0);
        monster.ChooseAutoAction();
        // kNone means no listed action passed its conditions.
        EXPECT_EQ(monster.Action.Kind != TLcfgUnitActItem::kNone, c.chosen);
    }
}

TEST_F(MonsterTest, TargetsAreLivingPartyMembersAndTheSearchEnds) {
    TLcfMonsterItem& record = world_.NewMonster();
    record.Actions.Obtain(1).Rating = 50;  // a plain attack
    TLcfgMonsterItem& monster = SetUpOne(record.Id);
    // With actor 1 out of the living, fifty draws all target index 1, the second member.
    world_.Actor(1).AddState(1);
    for (int i = 0; i < 50; ++i) {
        monster.ChooseAutoAction();
        ASSERT_EQ(monster.Action.Kind, TLcfgUnitActItem::kBasic);
        ASSERT_EQ(monster.Action.TargetKind, TLcfgUnitActItem::kOneActor);
        ASSERT_EQ(monster.Action.TargetIndex, 1);
    }
    // With both actors out no target is left and the action stays kNone. An empty party also gives
    // kNone, even for a charged monster, so the target search ends without a hit.
    world_.Actor(2).AddState(1);
    monster.ChooseAutoAction();
    EXPECT_EQ(monster.Action.Kind, TLcfgUnitActItem::kNone);
    world_.party->Members.clear();
    monster.Charged = true;
    monster.ChooseAutoAction();
    EXPECT_EQ(monster.Action.Kind, TLcfgUnitActItem::kNone);
}

TEST_F(MonsterTest, AChargedMonsterAttacksWhateverItsListSays) {
    TLcfMonsterItem& record = MonsterWithRatings({50});
    TLcfgMonsterItem& monster = SetUpOne(record.Id);
    // Charged makes the monster attack one actor although its only listed action is type 2,
    // defend.
    monster.Charged = true;
    monster.ChooseAutoAction();
    EXPECT_EQ(monster.Action.Kind, TLcfgUnitActItem::kBasic);
    EXPECT_EQ(monster.Action.BasicType, TLcfgUnitActItem::kAttack);
    EXPECT_EQ(monster.Action.TargetKind, TLcfgUnitActItem::kOneActor);
}

TEST_F(MonsterTest, TransformingKeepsHpWithinTheNewMaximumAndFillsSp) {
    const int big = world_.NewMonster(100, 50).Id;
    const int small = world_.NewMonster(40, 30).Id;
    const struct {
        const char* name;
        std::int32_t hp, sp;
        std::int32_t hpAfter, spAfter;
    } cases[] = {
        {"HP above the new maximum, SP below it", 80, 10, 40, 30},
        {"HP below, SP above the new maximum", 20, 50, 20, 50},
    };
    // Transform caps HP at the new maximum (80 -> 40) but keeps a lower HP. SP below the new
    // maximum is raised to it (10 -> 30), while an SP above it stays at 50. Each transform starts
    // a flash at level 31 for 20 frames.
    TLcfgMonsterItem& monster = SetUpOne(big);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        monster.SetMonster(big);
        monster.Hp = c.hp;
        monster.Sp = c.sp;
        monster.Transform(small);
        EXPECT_EQ(monster.MonsterId, small);
        EXPECT_EQ(monster.Hp, c.hpAfter);
        EXPECT_EQ(monster.Sp, c.spAfter);
        EXPECT_EQ(monster.FlashLevel, 31);
        EXPECT_EQ(monster.FlashFrames, 20);
    }
    EXPECT_EQ(MessageOf([&] { monster.Transform(99); }), "Invalid Monster Chara");
}

TEST_F(MonsterTest, SettingUpATroop) {
    // Member 2 of the record, in position 1, is hidden: it is not present and not counted alive,
    // so 3 units give 2 alive. The errors cover position 3 past the 3 units, troop 50 without a
    // record, and monster 77 without a record.
    const int troopId = world_.NewTroop({1, 1, 1});
    world_.database.Troops().Obtain(troopId).Members.Obtain(2).Hidden = true;
    world_.Start();
    world_.troop->SetUp(troopId);
    ASSERT_EQ(world_.troop->Count(), 3);
    EXPECT_EQ(world_.troop->GetByPosition(2).X, 20);
    EXPECT_EQ(world_.troop->GetByPosition(2).Y, 100);
    EXPECT_FALSE(world_.troop->GetByPosition(1).Present);
    EXPECT_EQ(world_.troop->GetByPosition(0).Hp, 10);
    EXPECT_EQ(world_.troop->CountAlive(), 2);
    EXPECT_EQ(world_.troop->AverageAgility(), 10);
    EXPECT_EQ(MessageOf([&] { static_cast<void>(world_.troop->GetByPosition(3)); }), "Invalid Monster Chara");
    EXPECT_EQ(MessageOf([&] { world_.troop->SetUp(50); }), "Invalid Monsters Group");
    world_.database.Troops().Obtain(troopId).Members.Obtain(1).MonsterId = 77;
    EXPECT_EQ(MessageOf([&] { world_.troop->SetUp(troopId); }), "Invalid Monster Chara");
}

TEST_F(MonsterTest, DrawingOrderAndBlink) {
    const int troopId = world_.NewTroop({1, 1, 1, 1});
    world_.Start();
    world_.troop->SetUp(troopId);
    TLcfgMonster& troop = *world_.troop;
    troop.GetByPosition(0).StartBurst();
    troop.GetByPosition(2).Hp = 0;
    std::vector<int> order;
    for (const TMonsterOrder& entry : troop.DrawOrder()) order.push_back(entry.Position);
    // Positions 1 and 3 share a bottom edge: the higher is drawn first
    // (behind); the bursting one goes last; the dead one is not drawn.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0}));

    TLcfgMonsterItem& monster = troop.GetByPosition(1);
    monster.StartBlink();
    std::vector<int> hidden;
    // The blink hides the unit in alternate five-frame runs while its timer counts down from 19 to
    // 0: hidden at 19-15 and 9-5, shown at 14-10 and 4-0.
    for (int frame = 0; frame < 20; ++frame) {
        troop.UpdateFrame();
        if (!monster.IsDrawn()) hidden.push_back(monster.BlinkTimer);
    }
    EXPECT_EQ(hidden, (std::vector<int>{19, 18, 17, 16, 15, 9, 8, 7, 6, 5}));
    EXPECT_EQ(monster.BlinkTimer, 0);
}

TEST_F(MonsterTest, FlashesFadeAndThePlainAttackLastsTwentyFrames) {
    const int troopId = world_.NewTroop({1});
    world_.Start();
    world_.troop->SetUp(troopId);
    TLcfgMonster& troop = *world_.troop;
    TLcfgMonsterItem& monster = troop.GetByPosition(0);
    // The level falls evenly to 0 over the 4 frames, 5 per update: 15, 10, 5, 0.
    monster.Flash(31, 0, 0, 20, 4);
    std::vector<double> levels;
    for (int frame = 0; frame < 4; ++frame) {
        troop.UpdateFrame();
        levels.push_back(monster.FlashLevel);
    }
    EXPECT_EQ(levels, (std::vector<double>{15, 10, 5, 0}));

    // Animation 0 is the plain attack, which runs 20 frames; id 40 has no record and throws.
    troop.PlayAnimation(0, 0);
    int frames = 0;
    while (troop.Animating && frames < 100) {
        troop.UpdateFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(MessageOf([&] { troop.PlayAnimation(40, 0); }), "Invalid Name Of Battle Animations");
}

TEST_F(MonsterTest, DrawingParameters) {
    const int troopId = world_.NewTroop({1});
    world_.Start();
    world_.troop->SetUp(troopId);
    TLcfgMonsterItem& monster = world_.troop->GetByPosition(0);
    // Full opacity is 255, a fade at its start gives 7 * 36 = 252, and a starting burst gives 240.
    // Scale is 1.0 as the burst starts and 1.5 with BurstTimer at 10. A translucent record gives
    // 120 * 160 / 255 = 75 in integer division.
    EXPECT_EQ(monster.DrawOpacity(), 255);
    monster.StartFade();
    EXPECT_EQ(monster.DrawOpacity(), 7 * 36);
    monster.FadeTimer = 0;
    monster.StartBurst();
    EXPECT_EQ(monster.DrawOpacity(), 240);
    EXPECT_DOUBLE_EQ(monster.DrawScale(), 1.0);
    monster.BurstTimer = 10;
    EXPECT_DOUBLE_EQ(monster.DrawScale(), 1.5);
    world_.database.Monsters().Obtain(1).Translucent = true;
    EXPECT_EQ(monster.DrawOpacity(), 120 * 160 / 255);
}

TEST_F(MonsterTest, AnAnimationOnThePartyRunsUntilItsLastTiming) {
    TLcfAnimationItem& animation = world_.database.Animations().Obtain(1);
    TLcfAnimationTimingItem& timing = animation.Timings.Append();
    timing.Frame = 2;
    timing.Flash = static_cast<std::uint8_t>(TAnimationFlash::Screen);
    timing.FlashRed = 5;
    const int troopId = world_.NewTroop({1});
    world_.Start();
    world_.troop->SetUp(troopId);
    TLcfAnimationGraphic player(world_.files);
    TLcfgMonster& troop = *world_.troop;
    // The player receives the animation's output, and its flashes are recorded in world_.flashes.
    troop.Player = &player;
    // 20 frames, but on the party only up to the last timing: 2 frames, 4 updates.
    troop.PlayAnimation(1, TLcfgMonster::kParty);
    int updates = 0;
    while (troop.Animating && updates < 100) {
        troop.UpdateFrame();
        ++updates;
    }
    EXPECT_EQ(updates, 4);
    std::vector<int> levels;
    for (const auto& flash : world_.flashes) levels.push_back(flash.Strength);
    // Animation frame 0, then frame 1 (the timing's, at 7/6 of 31, capped) twice.
    EXPECT_EQ(levels, (std::vector<int>{0, 31, 31}));
    EXPECT_EQ(world_.flashes[1].Red, 5);
}

}  // namespace
}  // namespace vandrel
