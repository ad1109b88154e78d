/*
 * Tests TLcfBattleActions' normal attack and other basic actions against the recording stage and
 * scripted draws of BattleActionsTest. AttackTest gives the monsters Ogre and Imp 1000 HP and
 * agility 10 and sets them against Hero and Mira. Each test scripts every draw in advance, runs
 * one action through DoBasicAction or DoTransform, and checks HP, message lines, pauses, sounds,
 * animations and the range each draw asked for. A monster's blow that hits draws a miss below
 * 10000, a critical below 10000, a spread below k + 1 and a success below 100. It then draws a
 * release below 10 if the target still stands. Formula tests call Formulas() directly instead of
 * running an action.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleActionsFixture.h"

namespace vandrel {
namespace {

using testing::BattleActionsTest;
using Act = TLcfgUnitActItem;

// One monster "Ogre" against the party of Hero and Mira.
class AttackTest : public BattleActionsTest {
protected:
    // Agility 10 matches the 10 that SetStats gives the actors, which the miss chances below
    // assume.
    AttackTest() {
        HeroAndMiraAgainstOgreAndImp(1000);
        for (int id : {1, 2}) world.database.Monsters().Obtain(id).Agility = 10;
    }

    // Starts both actors against both monsters and gives each actor 500 HP, attack 10, defence 40,
    // spirit 10 and agility 10; SetStats also fills HP.
    void StartOgreAndImp() {
        Start({1, 2}, {1, 2});
        SetStats(Actor(1), 500, 10, 40, 10, 10);
        SetStats(Actor(2), 500, 10, 40, 10, 10);
    }

    // Sets the Ogre's action by hand and runs it outside any turn order; target index 0 is Hero,
    // the first starting member.
    void MonsterAttacksHero(int basicType = Act::kAttack) {
        TLcfgMonsterItem& ogre = Monster(0);
        ogre.Action.Kind = Act::kBasic;
        ogre.Action.BasicType = static_cast<std::uint8_t>(basicType);
        ogre.Action.TargetKind = Act::kOneActor;
        ogre.Action.TargetIndex = 0;
        actions->DoBasicAction(ogre);
    }

    // The same for Hero, aimed at the monster at troop position `position`.
    void HeroAttacks(int position, int basicType = Act::kAttack) {
        TLcfgPlayerItem& hero = Actor(1);
        hero.Action.Kind = Act::kBasic;
        hero.Action.BasicType = static_cast<std::uint8_t>(basicType);
        hero.Action.TargetKind = Act::kOneMonster;
        hero.Action.TargetIndex = position;
        actions->DoBasicAction(hero);
    }

    // The damage count sits between \x01 bytes after the name and two spaces, the form the damage
    // lines are expected in; Taken is for an actor's loss and Dealt for a monster's.
    static std::string Taken(const std::string& name, int damage) {
        return name + "  \x01" + std::to_string(damage) + "\x01 damage taken";
    }
    static std::string Dealt(const std::string& name, int damage) {
        return name + "  \x01" + std::to_string(damage) + "\x01 damage dealt";
    }
};

TEST_F(AttackTest, DamageOfAMonstersBlowFollowsBaseCriticalChargeSpreadDefenceAndTheCap) {
    // Draws of a blow that hits: miss, critical, spread, success, release.
    const struct {
        const char* name;
        int attack;
        int defense;
        bool critical;
        bool charged;
        bool defends;
        bool strongDefense;
        int spread;  // the draw below k + 1
        int spreadRange;
        int damage;
    } cases[] = {
        // 100 / 2 - 40 / 4 = 40; k = 16; 40 + v - 8.
        {"attack 100 against defense 40, lowest", 100, 40, false, false, false, false, 0, 17, 32},
        {"attack 100 against defense 40, highest", 100, 40, false, false, false, false, 16, 17, 48},
        // 40 x 3 = 120; k = 48; 120 + v - 24 spans 96..144.
        {"a critical, lowest", 100, 40, true, false, false, false, 0, 49, 96},
        {"a critical, highest", 100, 40, true, false, false, false, 48, 49, 144},
        // 40 x 2 = 80; k = 32.
        {"a charged blow", 100, 40, false, true, false, false, 16, 33, 80},
        {"a charged critical triples only", 100, 40, true, true, false, false, 24, 49, 120},
        // 10 / 2 - 100 / 4 < 0: base 0, k = 1, so 0 or 1.
        {"base 0 with the low draw", 10, 100, false, false, false, false, 0, 2, 0},
        {"base 0 with the high draw", 10, 100, false, false, false, false, 1, 2, 1},
        // 40 + 8 - 8 = 40, halved.
        {"a defender takes half", 100, 40, false, false, true, false, 8, 17, 20},
        // 40 + 11 - 8 = 43; 43 / 2 = 21; 21 / 2 = 10.
        {"strong defence takes a quarter, truncated", 100, 40, false, false, true, true, 11, 17, 10},
        // 9999 / 2 - 1 / 4 = 4999; k = 1999; 4999 + 0 - 999 = 4000, dealt as 999
        // (all the HP an actor can have).
        {"above 999 is dealt as 999", 9999, 1, false, false, false, false, 0, 2000, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ActorRecord also zeroes Hero's curves and critical flag each case; only StrongDefense
        // varies here.
        ActorRecord(1, "Hero").StrongDefense = c.strongDefense;
        TLcfMonsterItem& ogre = world.database.Monsters().Obtain(1);
        ogre.Attack = c.attack;
        ogre.CanCritical = c.critical;
        ogre.CriticalOdds = 1;
        // Stage, draws and actions are cleared before Start, which builds new actions wired to the
        // cleared draws, so each case sees only its own battle.
        stage = {};
        draws = {};
        actions.reset();
        Start({1, 2}, {1});
        // HP 999 lets the capped case take exactly 999 and leave Hero at 0.
        SetStats(Actor(1), 999, 10, c.defense, 10, 10);
        if (c.defends) {
            Actor(1).Action.Kind = Act::kBasic;
            // Hero's pending defend action is what halves the blow in the defending cases.
            Actor(1).Action.BasicType = Act::kDefend;
        }
        // Set on the battler; the check below shows the blow clears the flag whether or not it was
        // set.
        Monster(0).Charged = c.charged;
        // Equal agility and hit rate 90: a miss below 1000 of 10000.
        draws.Script({1000, 9999, c.spread, 0});
        // At 999 damage Hero is down, so that case scripts no fifth draw and the ranges show none
        // was taken.
        if (c.damage < 999) draws.Script({9});
        MonsterAttacksHero();

        EXPECT_EQ(Actor(1).Hp, 999 - c.damage);
        // No release draw for a fallen target.
        std::vector<int> ranges{10000, 10000, c.spreadRange, 100};
        if (c.damage < 999) ranges.push_back(10);
        EXPECT_EQ(draws.Ranges, ranges);
        EXPECT_FALSE(Monster(0).Charged);
        EXPECT_EQ(stage.Lines[0], "Ogre attacks!");
        // A critical writes its own line first, pushing the damage line down by one.
        const int damageLine = c.critical ? 2 : 1;
        if (c.critical) {
            EXPECT_EQ(stage.Lines[1], "A painful blow!");
        }
        // A blow of 0 writes the no-damage line instead of a count, and only a blow above 0 shakes
        // the screen.
        EXPECT_EQ(stage.Lines[damageLine], c.damage > 0 ? Taken("Hero", c.damage) : "Hero takes no damage.");
        EXPECT_EQ(stage.Shakes.size(), c.damage > 0 ? 1u : 0u);
        EXPECT_EQ(stage.Animations, (std::vector<testing::RecordingStage::Pair>{{0, -2}}));
    }
}

TEST_F(AttackTest, TheWeaponsAttributesScaleTheBaseDamageByTheLargestRateOfEachClass) {
    // Hero's attack 200 against the Ogre's defence 40: 200 / 2 - 40 / 4 = 90
    // before the attributes. Ranks A..E give 300, 200, 100, 50, 0 percent.
    TLcfAttrib& attributes = world.database.Attributes();
    // Appends an attribute record of the given class and returns its new id.
    const auto attribute = [&](TAttribClass kind) {
        TLcfAttribItem& a = attributes.Append();
        a.Class = static_cast<std::uint8_t>(kind);
        return a.Id;
    };
    const int slash = attribute(TAttribClass::Weapon);
    const int pierce = attribute(TAttribClass::Weapon);
    const int fire = attribute(TAttribClass::Magic);
    // Rank 4 is E, 0 percent: were Hero's ranks applied to the Ogre's plain blow, it would come
    // out 0 rather than the 3 checked below.
    for (int id : {slash, pierce, fire}) world.ActorRecord(1).AttributeRanks.Set(id, 4);
    enum : std::uint8_t { A = 0, B = 1, C = 2, D = 3, E = 4 };
    // Worked cases: slash D and pierce B give rates 50 and 200, the larger counts, so 90 x 2 =
    // 180. Slash B then fire A give 90 x 2 x 3 = 540. Slash E gives 0 whatever fire's rank.
    const struct {
        const char* name;
        std::vector<int> weaponAttributes;
        std::vector<int> shieldAttributes;  // armour in the shield slot
        std::uint8_t slashRank, pierceRank, fireRank;
        int damage;
    } cases[] = {
        {"no attribute", {}, {}, D, D, D, 90},
        {"one physical attribute at rank D halves", {slash}, {}, D, C, C, 45},
        {"of two physical attributes the larger rate counts", {slash, pierce}, {}, D, B, C, 180},
        {"a physical then a magical rate", {slash, fire}, {}, B, C, A, 540},
        {"rank E stops the blow", {slash, fire}, {}, E, C, A, 0},
        {"armour's attributes are not the attack's", {}, {fire}, C, C, A, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfMonsterItem& ogre = world.database.Monsters().Obtain(1);
        ogre.Attack = 10;
        ogre.Defense = 40;
        ogre.AttributeRanks.Set(slash, c.slashRank);
        ogre.AttributeRanks.Set(pierce, c.pierceRank);
        ogre.AttributeRanks.Set(fire, c.fireRank);
        // New items each case, so only the attributes listed for the case are on the equipment.
        TLcfItemItem& sword = world.NewItem(TItemKind::Weapon);
        for (int id : c.weaponAttributes) sword.Attributes.Set(id, 1);
        TLcfItemItem& shield = world.NewItem(TItemKind::Shield);
        for (int id : c.shieldAttributes) shield.Attributes.Set(id, 1);
        Start({1}, {1});
        SetStats(Actor(1), 500, 200, 10, 10, 10);
        Actor(1).SetEquipmentDirect(TLcfgPlayerItem::kWeapon, sword.Id);
        Actor(1).SetEquipmentDirect(TLcfgPlayerItem::kShield, shield.Id);
        // Read from the formulas without running an action, so no draws are scripted or taken.
        EXPECT_EQ(actions->Formulas().NormalAttackBase(Actor(1), Monster(0)), c.damage);
        // The Ogre's own blow carries no attribute, whatever Hero's ranks:
        // 10 / 2 - 10 / 4 = 3.
        EXPECT_EQ(actions->Formulas().NormalAttackBase(Monster(0), Actor(1)), 3);
    }
}

// 999 is below the 1000 that marks a miss at equal agility and hit rate 90. The action stops after
// that single draw with the dodge line and the evasion sound.
TEST_F(AttackTest, AMissShowsTheDodgeWithTheEvasionSoundAndDealsNothing) {
    StartOgreAndImp();
    draws.Script({999});
    MonsterAttacksHero();
    EXPECT_EQ(Actor(1).Hp, 500);
    EXPECT_EQ(stage.Lines[1], "Hero dodges!");
    EXPECT_EQ(stage.Sounds, std::vector<TLcfSystemSoundKind>{TLcfSystemSoundKind::Evasion});
    EXPECT_EQ(draws.Ranges, std::vector<int>{10000});
}

// A plain test, so each case can build its own AttackTest and start from a fresh battle.
TEST(AttackEndTest, ABlowStopsAtThePauseInWhichTheBattleEnds) {
    // The pauses of a monster's blow that hits: after "attacks", before the
    // hit is resolved, before the damage line, before the damage is dealt,
    // after it. The timer running out in one of them ends the battle there.
    const struct {
        const char* name;
        int endInWait;
        int hpAfter;
        std::size_t drawsTaken;
    } cases[] = {
        {"ends after the attack line", 1, 500, 0},  {"ends before the hit is resolved", 2, 500, 0},
        {"ends before the damage line", 3, 500, 4}, {"ends before the damage is dealt", 4, 500, 4},
        {"ends after the damage", 5, 460, 5},
    };
    for (const auto& c : cases) {
        // A fresh battle for each case.
        struct Fixture : AttackTest {
            // TestBody is pure in the gtest base, so the local fixture must override it to be
            // constructed; the using lines make the protected members reachable.
            void TestBody() override {}
            using AttackTest::Actor;
            using AttackTest::draws;
            using AttackTest::MonsterAttacksHero;
            using AttackTest::stage;
            using AttackTest::StartOgreAndImp;
            using AttackTest::world;
        } fixture;
        fixture.world.database.Monsters().Obtain(1).Attack = 100;
        fixture.StartOgreAndImp();
        // The stage reports the battle over from this pause on, after which the action must write
        // and wait nothing more.
        fixture.stage.EndInWait = c.endInWait;
        // A hit without a critical; 100 / 2 - 40 / 4 = 40, k = 16, so the
        // spread draw 8 deals 40; the blow lands; no state to release.
        fixture.draws.Script({9999, 9999, 8, 0, 9});
        fixture.MonsterAttacksHero();
        EXPECT_EQ(static_cast<int>(fixture.stage.Waits.size()), c.endInWait) << c.name;
        // rfind at position 0 checks that the last log entry starts with "wait".
        EXPECT_EQ(fixture.stage.Log.back().rfind("wait", 0), 0u) << c.name << ": nothing after the pause";
        EXPECT_EQ(fixture.Actor(1).Hp, c.hpAfter) << c.name;
        // Ending in pause 1 or 2 takes no draw, 3 or 4 take miss, critical, spread and success,
        // and 5 adds the release. HP drops to 460 only in the last case, since the damage is dealt
        // after pause 4.
        EXPECT_EQ(fixture.draws.Ranges.size(), c.drawsTaken) << c.name;
    }
}

// AttackMissChance is a percentage. It is 10 at equal agility, 15 against a target twice as fast,
// 7.5 against one half as fast and 30 when the monster misses often. It is 0 against a target
// under the sleep state.
TEST_F(AttackTest, MissChanceBySpeedHitRateStatesAndAgilityZero) {
    const int sleep = world.NewState(50, 1).Id;
    TLcfStatusItem& slow = world.NewState(50);
    slow.HalvesAgility = true;
    TLcfStatusItem& blind = world.NewState(50);
    blind.HitRate = 50;
    const struct {
        const char* name;
        int heroAgility;
        bool missesOften;
        int ogreState;
        int heroState;
        double miss;
    } cases[] = {
        {"equal agility, hit rate 90", 10, false, 0, 0, 10.0},
        {"a target twice as fast", 20, false, 0, 0, 15.0},
        {"a target half as fast", 5, false, 0, 0, 7.5},
        {"hit rate 70", 10, true, 0, 0, 30.0},
        // 100 - 90 x 50 / 100 = 55.
        {"a state's hit rate", 10, false, blind.Id, 0, 55.0},
        {"a target that cannot act", 20, false, 0, sleep, 0.0},
        // Agility 1 halved is 0 and counts as 1: 10 x ((10 / 1 - 1) / 2 + 1).
        {"an attacker of agility 0", 10, false, slow.Id, 0, 55.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfMonsterItem& record = world.database.Monsters().Obtain(1);
        record.MissesOften = c.missesOften;
        record.Agility = c.ogreState == slow.Id ? 1 : 10;
        StartOgreAndImp();
        SetStats(Actor(1), 500, 10, 40, 10, c.heroAgility);
        if (c.ogreState != 0) Monster(0).AddState(c.ogreState);
        if (c.heroState != 0) Actor(1).AddState(c.heroState);
        EXPECT_DOUBLE_EQ(actions->Formulas().AttackMissChance(Monster(0), Actor(1)), c.miss);
        // Dropped before the next Start builds its own actions; the last test shows the context
        // holds the formulas only while actions live.
        actions.reset();
    }
}

// CriticalOdds 4 gives 25 percent against Hero; against the Imp, on the Ogre's own side, the
// chance is 0.
TEST_F(AttackTest, CriticalsNeverLandOnTheAttackersOwnSide) {
    world.database.Monsters().Obtain(1).CanCritical = true;
    world.database.Monsters().Obtain(1).CriticalOdds = 4;
    StartOgreAndImp();
    EXPECT_DOUBLE_EQ(actions->Formulas().CriticalChance(Monster(0), Actor(1)), 25.0);
    EXPECT_DOUBLE_EQ(actions->Formulas().CriticalChance(Monster(0), Monster(1)), 0.0);
}

// 40 + 0 - 8 = 32 against Hero's 30 HP leaves 0. The knock-out line is state 1's actor message
// from the fixture, written under the damage line.
TEST_F(AttackTest, AKnockedOutActorFallsWithTheKnockOutMessageBelowTheDamage) {
    world.database.Monsters().Obtain(1).Attack = 100;
    StartOgreAndImp();
    Actor(1).Hp = 30;
    draws.Script({1000, 9999, 0, 0});  // 32 damage, no release draw once down
    MonsterAttacksHero();
    EXPECT_EQ(Actor(1).Hp, 0);
    EXPECT_TRUE(Actor(1).HasState(1));
    EXPECT_EQ(stage.Lines[1], Taken("Hero", 32));
    EXPECT_EQ(stage.Lines[2], "Hero falls.");
    EXPECT_EQ(draws.Left(), 0u);
}

// With defence 0 the base is 200 / 2 = 100. Against 50 HP this leaves HP at 0, not below, and the
// defeat sound follows the damaged sound.
TEST_F(AttackTest, AnActorsBlowFellsAMonsterThatBlinksFadesAndSoundsItsDefeat) {
    world.database.Monsters().Obtain(1).Defense = 0;
    world.database.Monsters().Obtain(1).MaxHp = 50;
    StartOgreAndImp();
    SetStats(Actor(1), 500, 200, 40, 10, 10);
    // 200 / 2 = 100; k = 40; 100 + 20 - 20.
    draws.Script({1000, 0, 20, 0});
    HeroAttacks(0);
    EXPECT_EQ(Monster(0).Hp, 0);
    EXPECT_EQ(stage.Lines[0], "Hero attacks!");
    EXPECT_EQ(stage.Lines[1], Dealt("Ogre", 100));
    EXPECT_EQ(stage.Lines[2], "Ogre is beaten.");
    EXPECT_GT(Monster(0).BlinkTimer, 0);
    EXPECT_GT(Monster(0).FadeTimer, 0);
    EXPECT_EQ(stage.Sounds, (std::vector<TLcfSystemSoundKind>{TLcfSystemSoundKind::MonsterDamaged,
                                                              TLcfSystemSoundKind::MonsterDefeated}));
    // The unarmed animation aims at the target's troop position.
    EXPECT_EQ(stage.Animations, (std::vector<testing::RecordingStage::Pair>{{1, 0}}));
}

// Each blow on a standing target takes five draws: 10 + 2 - 2 = 10 twice gives 980. A first blow
// that fells takes only four and stops the second strike.
TEST_F(AttackTest, ADoubleAttackStrikesTwiceUnlessTheFirstBlowFells) {
    world.database.Monsters().Obtain(1).Defense = 0;
    world.database.Monsters().Obtain(2).Defense = 0;
    StartOgreAndImp();
    SetStats(Actor(1), 500, 20, 40, 10, 10);
    // 20 / 2 = 10; k = 4; 10 + 2 - 2 each.
    draws.Script({1000, 0, 2, 0, 9, 1000, 0, 2, 0, 9});
    HeroAttacks(0, Act::kDoubleAttack);
    EXPECT_EQ(Monster(0).Hp, 1000 - 20);
    EXPECT_EQ(draws.Left(), 0u);

    // 10 HP against a 10-point blow fells the Imp with the first strike.
    Monster(1).Hp = 10;
    draws.Script({1000, 0, 2, 0});
    HeroAttacks(1, Act::kDoubleAttack);
    EXPECT_EQ(Monster(1).Hp, 0);
    EXPECT_EQ(draws.Left(), 0u);
}

// Position 0 is dead, so the action moves Hero's TargetIndex to 1, the Imp, and deals 10 there.
// With no living monster left, the action writes and waits nothing.
TEST_F(AttackTest, AFallenTargetPassesToTheFirstLivingMonsterAndNoneLeftMeansNothing) {
    world.database.Monsters().Obtain(2).Defense = 0;
    StartOgreAndImp();
    SetStats(Actor(1), 500, 20, 40, 10, 10);
    Monster(0).Hp = 0;
    draws.Script({1000, 0, 2, 0, 9});
    HeroAttacks(0);
    EXPECT_EQ(Actor(1).Action.TargetIndex, 1);
    EXPECT_EQ(Monster(1).Hp, 990);

    Monster(1).Hp = 0;
    // Cleared so that the empty checks see only the second action.
    stage = {};
    HeroAttacks(0);
    EXPECT_TRUE(stage.Written.empty());
    EXPECT_TRUE(stage.Waits.empty());
}

// The state is tried after the blow's release draw, on the Ogre that survives it. The dagger's
// Animation 0 means no animation is played for the blow.
TEST_F(AttackTest, AWeaponsStateIsTriedOnATargetThatSurvives) {
    TLcfStatusItem& poison = world.NewState(50);
    poison.MonsterMessage = " is poisoned.";
    TLcfItemItem& dagger = world.NewItem(TItemKind::Weapon);
    dagger.Animation = 0;
    dagger.States.Set(poison.Id, 1);
    dagger.StateChance = 40;
    world.database.Monsters().Obtain(1).StateRanks.Set(poison.Id, 0);  // rank A: 100 %
    StartOgreAndImp();
    SetStats(Actor(1), 500, 20, 40, 10, 10);
    Actor(1).Equipment[0] = static_cast<std::uint16_t>(dagger.Id);
    ASSERT_EQ(Actor(1).GetAttackStateChance(poison.Id), 40);
    // The blow, then the state's draw: 40 x 100 / 100 = 40, so 39 takes.
    draws.Script({1000, 0, 2, 0, 9, 39});
    HeroAttacks(0);
    EXPECT_TRUE(Monster(0).HasState(poison.Id));
    EXPECT_EQ(stage.Lines[1], "Ogre is poisoned.");
    EXPECT_TRUE(stage.Animations.empty());
}

// Sword 4 plus dagger 3 costs 7 SP, 20 to 13. The charm halves 7 to 4, 13 to 9. A lone weapon
// costing -5 leaves SP at 9.
TEST_F(AttackTest, TwoWeaponsPlayTheirAnimationsOneAfterTheOtherAndTheAttackCostsSp) {
    TLcfItemItem& sword = world.NewItem(TItemKind::Weapon);
    sword.Animation = 3;
    sword.AttackSpCost = 4;
    TLcfItemItem& dagger = world.NewItem(TItemKind::Weapon);
    dagger.Animation = 4;
    dagger.AttackSpCost = 3;
    TLcfItemItem& charm = world.NewItem(TItemKind::Accessory);
    charm.HalvesSpCost = true;
    TLcfItemItem& cursed = world.NewItem(TItemKind::Weapon);
    cursed.Animation = 0;
    cursed.AttackSpCost = -5;
    ActorRecord(1, "Hero").TwoWeapons = true;
    StartOgreAndImp();
    SetStats(Actor(1), 500, 20, 40, 10, 10, 20);
    Actor(1).Equipment[0] = static_cast<std::uint16_t>(sword.Id);
    Actor(1).Equipment[1] = static_cast<std::uint16_t>(dagger.Id);
    // AnimationLength 3 keeps AnimationRunning true for three waits after each PlayAnimation.
    stage.AnimationLength = 3;
    draws.Script({1000, 0, 0, 0, 9});
    HeroAttacks(1);
    EXPECT_EQ(Actor(1).Sp, 13);
    // The second starts once the first has run its three waits.
    EXPECT_EQ(stage.Log[0], "write 0 Hero attacks!");
    EXPECT_EQ(stage.Log[1], "animation 3 1");
    EXPECT_EQ(stage.Log[2], "wait 1 1");
    EXPECT_EQ(stage.Log[4], "wait 1 1");
    EXPECT_EQ(stage.Log[5], "animation 4 1");
    EXPECT_EQ(stage.Log[6], "wait 20 40");

    // Halved, the odd point charged: (7 + 1) / 2.
    Actor(1).Equipment[4] = static_cast<std::uint16_t>(charm.Id);
    stage.AnimationLength = 0;
    draws.Script({1000, 0, 0, 0, 9});
    HeroAttacks(1);
    EXPECT_EQ(Actor(1).Sp, 9);

    // A weapon whose cost is below 0 gives no SP.
    Actor(1).Equipment = {static_cast<std::uint16_t>(cursed.Id), 0, 0, 0, 0};
    draws.Script({1000, 0, 0, 0, 9});
    HeroAttacks(1);
    EXPECT_EQ(Actor(1).Sp, 9);
    EXPECT_EQ(draws.Left(), 0u);
}

// Self-destruction takes no miss or critical draws, only spread, success and release per living
// actor, Hero first. Spread 8 gives 40 and spread 16 gives 48, so HP ends at 460 and 452.
TEST_F(AttackTest, SelfDestructionHitsEveryLivingMemberAndHidesTheMonster) {
    world.database.Monsters().Obtain(1).Attack = 50;
    StartOgreAndImp();
    SetStats(Actor(1), 500, 10, 20, 10, 10);
    SetStats(Actor(2), 500, 10, 20, 10, 10);
    // 50 - 20 / 2 = 40; k = 16; 40 + v - 8, then the success and release draws.
    draws.Script({8, 0, 9, 16, 0, 9});
    MonsterAttacksHero(Act::kSelfDestruct);
    // The exploding monster leaves the field with its burst timer running, and the defeat sound is
    // the first sound played.
    EXPECT_FALSE(Monster(0).Present);
    EXPECT_GT(Monster(0).BurstTimer, 0);
    EXPECT_EQ(Actor(1).Hp, 460);
    EXPECT_EQ(Actor(2).Hp, 452);
    EXPECT_EQ(stage.Written[0], "Ogre explodes!");
    EXPECT_EQ(stage.Lines[1], Taken("Mira", 48));
    EXPECT_EQ(stage.Sounds.front(), TLcfSystemSoundKind::MonsterDefeated);
}

// Defend, observe and charge write a line and wait 20 to 60 frames, escape waits 36 to 60 and
// removes the Ogre, and doing nothing writes and waits nothing. Only charge leaves Charged set.
TEST_F(AttackTest, BasicActionsThatOnlySpeak) {
    const struct {
        const char* name;
        int basicType;
        const char* line;
        testing::RecordingStage::Pair wait;
    } cases[] = {
        {"defend", Act::kDefend, "Ogre defends.", {20, 60}},
        {"observe", Act::kObserve, "Ogre watches.", {20, 60}},
        {"charge", Act::kCharge, "Ogre charges up.", {20, 60}},
        {"escape", Act::kEscape, "Ogre runs away.", {36, 60}},
        {"nothing", Act::kDoNothing, "", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stage and actions are reset each case so the lines and waits seen are the current
        // action's alone.
        stage = {};
        StartOgreAndImp();
        MonsterAttacksHero(c.basicType);
        EXPECT_EQ(stage.Lines[0], c.line);
        if (c.basicType == Act::kDoNothing) {
            EXPECT_TRUE(stage.Waits.empty());
        } else {
            EXPECT_EQ(stage.Waits.back(), c.wait);
        }
        EXPECT_EQ(Monster(0).Charged, c.basicType == Act::kCharge);
        EXPECT_EQ(Monster(0).Present, c.basicType != Act::kEscape);
        actions.reset();
    }
}

// DoTransform sets MonsterId to the action's TransformId, and DisplayName then follows the new
// record.
TEST_F(AttackTest, ATransformationAnnouncesItselfAndBecomesTheOtherMonster) {
    StartOgreAndImp();
    Monster(0).Action.Kind = Act::kTransform;
    Monster(0).Action.TransformId = 2;
    actions->DoTransform(Monster(0));
    EXPECT_EQ(stage.Lines[0], "Ogre transforms!");
    EXPECT_EQ(Monster(0).MonsterId, 2);
    EXPECT_EQ(Monster(0).DisplayName(), "Imp");
}

// While the actions live, their formulas are the context's: AttackDamage through the context gives
// 100 / 2 - 40 / 4 = 40. Resetting the actions removes them from the context.
TEST_F(AttackTest, TheFormulasAreTheContextsBattleFormulasWhileTheActionsLive) {
    world.database.Monsters().Obtain(1).Defense = 40;
    StartOgreAndImp();
    SetStats(Actor(1), 500, 100, 40, 10, 10);
    ASSERT_TRUE(world.context.HasBattleFormulas());
    EXPECT_EQ(world.context.BattleFormulas().AttackDamage(Actor(1), Monster(0)), 40);
    actions.reset();
    EXPECT_FALSE(world.context.HasBattleFormulas());
}

}  // namespace
}  // namespace vandrel
