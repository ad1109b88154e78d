/*
 * Exercises battle skills, items and the effect primitives beneath them through the
 * BattleActionsTest fixture. Each test builds database entries, starts a two-against-two battle,
 * queues scripted random draws and runs a skill, item or primitive. It then checks HP, SP, states,
 * switches, the lines written and how many scripted draws were consumed. SkillTest adds a poison
 * state and two attributes once per fixture and offers helpers to build and cast plain skills;
 * ItemTest adds a helper for the Hero using an item. Table-driven tests reset actions, stage and
 * draws per row, while database entries such as new skills pile up across rows.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleActionsFixture.h"

namespace vandrel {
namespace {

using testing::BattleActionsTest;
using Act = TLcfgUnitActItem;

// Builds the expected text of a numeric battle line: name, two spaces, label, then the number set
// between two "\x01" bytes, then the tail. For example, Numbered("Ogre", "", 30, " damage dealt")
// gives "Ogre  " + "\x01" + "30" + "\x01" + " damage dealt".
std::string Numbered(const std::string& name, const std::string& label, int number, const std::string& tail) {
    return name + "  " + label + "\x01" + std::to_string(number) + "\x01" + tail;
}

// Hero and Mira against Ogre and Imp; every stat 10 unless a test says so.
class SkillTest : public BattleActionsTest {
protected:
    // Runs once per test before any row, so every row of a table test shares the same poison state
    // and Fire and Sword attributes, and their ids stay fixed.
    SkillTest() {
        HeroAndMiraAgainstOgreAndImp(500);
        // Both monsters get 50 max SP; the primitives test relies on the Imp already being at this
        // maximum when SP is sapped from it.
        for (int id : {1, 2}) world.database.Monsters().Obtain(id).MaxSp = 50;
        poison_ = &world.NewState(50);
        // The three messages are appended to the target's name, giving lines such as "Ogre is
        // poisoned." and "Mira is cured." that the tests compare.
        poison_->Name = "Poison";
        poison_->ActorMessage = " feels sick.";
        poison_->MonsterMessage = " is poisoned.";
        poison_->RecoveryMessage = " is cured.";
        fire_ = &world.database.Attributes().Append();
        fire_->Name = "Fire";
        // Fire is magic class and Sword is weapon class; the "physical then a magic attribute" row
        // depends on the two classes differing.
        fire_->Class = static_cast<std::uint8_t>(TAttribClass::Magic);
        sword_ = &world.database.Attributes().Append();
        sword_->Name = "Sword";
        sword_->Class = static_cast<std::uint8_t>(TAttribClass::Weapon);
    }

    // StartBattle overwrites the actors' stats after starting, so each test sees 200 for the first
    // value and 50 for the last. A test that wants other stats must call SetStats after
    // StartBattle, not before.
    void StartBattle() {
        Start({1, 2}, {1, 2});
        SetStats(Actor(1), 200, 10, 10, 10, 10, 50);
        SetStats(Actor(2), 200, 10, 10, 10, 10, 50);
    }

    // A skill without variance or influences whose power is `power`.
    TLcfSkillItem& PlainSkill(std::uint8_t scope, int power) {
        TLcfSkillItem& skill = world.NewSkill(scope);
        skill.UseMessage1 = " casts a spell.";
        skill.Animation = 0;
        skill.SpiritInfluence = 0;
        skill.Variance = 0;
        skill.BaseEffect = power;
        return skill;
    }

    // Fills the user's pending action and runs DoSkill on it. Kind and index are stored as given,
    // so a test can aim at a target the skill later redirects; the healing test reads the
    // rewritten TargetIndex afterwards.
    void Cast(TLcfgUnitItem& user, const TLcfSkillItem& skill, int targetKind, int targetIndex) {
        user.Action.Kind = Act::kSkill;
        user.Action.SkillId = skill.Id;
        user.Action.TargetKind = static_cast<std::uint8_t>(targetKind);
        user.Action.TargetIndex = targetIndex;
        actions->DoSkill(user);
    }

    // These point into the world's state and attribute tables, are set in the constructor and are
    // read by tests for ids and messages.
    TLcfStatusItem* poison_ = nullptr;
    TLcfAttribItem* fire_ = nullptr;
    TLcfAttribItem* sword_ = nullptr;
};

// Each row builds a fresh skill, gives the Ogre defence 40 and spirit 40, and raises Hero's second
// and fourth stats to 40. It then compares SkillEffectAmount with the expected amount and checks
// that exactly one random range was asked for when drawRange is set, and none otherwise.
TEST_F(SkillTest, EffectAmountByPowerInfluencesDefenceAttributesAndVariance) {
    const struct {
        const char* name;
        int power, attackInfluence, spiritInfluence, variance;
        std::uint8_t scope;
        bool ignoresDefense;
        int fireRank, swordRank;  // the Ogre's ranks; -1 = the skill has no such attribute
        int draw, drawRange;      // drawRange 0: no draw
        int amount;
    } cases[] = {
        // Spirit 40 against spirit 40: 40 x 3 / 40 - 40 x 3 / 80 = 2; h = max(1, 0) = 1.
        {"the spirit example, low draw", 0, 0, 3, 4, 0, false, -1, -1, 0, 2, 2},
        {"the spirit example, high draw", 0, 0, 3, 4, 0, false, -1, -1, 1, 2, 3},
        {"ignoring defence keeps the spirit term", 0, 0, 3, 0, 0, true, -1, -1, 0, 0, 3},
        {"allies are not defended against", 0, 0, 3, 0, 3, false, -1, -1, 0, 0, 3},
        // 10 + 40 x 10 / 20 - 40 x 10 / 40 = 20.
        {"attack influence against defence", 10, 10, 0, 0, 0, false, -1, -1, 0, 0, 20},
        // x = 50, h = 50: 50 + v - 25.
        {"variance 10 at its lowest", 50, 0, 0, 10, 0, false, -1, -1, 0, 51, 25},
        {"variance 10 at its highest", 50, 0, 0, 10, 0, false, -1, -1, 50, 51, 75},
        {"a magic attribute at rank A triples", 20, 0, 0, 0, 0, false, 0, -1, 0, 0, 60},
        // 20 x 200 / 100 = 40, then x 50 / 100.
        {"a physical then a magic attribute", 20, 0, 0, 0, 0, false, 3, 1, 0, 0, 20},
        {"rank E stops all", 20, 0, 0, 0, 0, false, 4, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfSkillItem& skill = PlainSkill(c.scope, c.power);
        skill.AttackInfluence = c.attackInfluence;
        skill.SpiritInfluence = c.spiritInfluence;
        skill.Variance = c.variance;
        skill.IgnoresDefense = c.ignoresDefense;
        // The Ogre's database entry persists across rows, so ranks set in an earlier row remain.
        // Because the skill is new each row, those leftovers only matter for attributes this row's
        // skill carries.
        TLcfMonsterItem& ogre = world.database.Monsters().Obtain(1);
        ogre.Defense = 40;
        ogre.Spirit = 40;
        if (c.fireRank >= 0) {
            skill.Attributes.Set(fire_->Id, 1);
            ogre.AttributeRanks.Set(fire_->Id, static_cast<std::uint8_t>(c.fireRank));
        }
        if (c.swordRank >= 0) {
            skill.Attributes.Set(sword_->Id, 1);
            ogre.AttributeRanks.Set(sword_->Id, static_cast<std::uint8_t>(c.swordRank));
        }
        // The actions are rebuilt and the draws emptied so the battle reads this row's database
        // values and Ranges records only this row's draws.
        actions.reset();
        draws = {};
        StartBattle();
        // This call comes after StartBattle, because StartBattle resets both actors to the shared
        // stats.
        SetStats(Actor(1), 200, 40, 10, 40, 10);
        // A draw is queued only when a range is expected. In the variance-10 rows the range is 51:
        // draw 0 gives 25 and draw 50 gives 75, that is 50 + draw - 25.
        if (c.drawRange > 0) draws.Script({c.draw});
        EXPECT_EQ(actions->Formulas().SkillEffectAmount(Actor(1), skill.Id, Monster(0)), c.amount);
        EXPECT_EQ(draws.Ranges, c.drawRange > 0 ? std::vector<int>{c.drawRange} : std::vector<int>{});
    }
}

// Scopes 0 to 4 are one enemy, all enemies, the user, one ally and all allies. Positive losses are
// damage; negative losses are healing from 100 HP up to 130.
TEST_F(SkillTest, SkillScopesReachTheirTargetsAndNoOthers) {
    const struct {
        const char* name;
        std::uint8_t scope;
        int targetKind, targetIndex;
        std::array<int, 4> lost;  // HP lost by Hero, Mira, Ogre, Imp
    } cases[] = {
        {"one enemy", 0, Act::kOneMonster, 1, {0, 0, 0, 30}},
        {"all enemies", 1, Act::kAllMonsters, 0, {0, 0, 30, 30}},
        {"the user", 2, Act::kOneActor, 0, {-30, 0, 0, 0}},
        {"one ally", 3, Act::kOneActor, 1, {0, -30, 0, 0}},
        {"all allies", 4, Act::kAllActors, 0, {-30, -30, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfSkillItem& skill = PlainSkill(c.scope, 30);
        skill.AffectsHp = true;
        skill.SpCost = 7;
        actions.reset();
        stage = {};
        draws = {};
        StartBattle();
        for (int id : {1, 2}) Actor(id).Hp = 100;
        // Only scopes 0 and 1 reach enemies, and the number of draws each target consumes depends
        // on that side.
        const bool enemies = c.scope <= 1;
        // Enemies: success and release draws each; allies: the success draw.
        for (int i = 0; i < (c.targetKind == Act::kAllMonsters || c.targetKind == Act::kAllActors ? 2 : 1); ++i) {
            // Enemy targets take a success draw (0) and a release draw (9); ally targets take only
            // the success draw. The all-target kinds repeat this for two targets.
            if (enemies) {
                draws.Script({0, 9});
            } else {
                draws.Script({0});
            }
        }
        Cast(Actor(1), skill, c.targetKind, c.targetIndex);
        EXPECT_EQ(100 - Actor(1).Hp, c.lost[0]);
        EXPECT_EQ(100 - Actor(2).Hp, c.lost[1]);
        EXPECT_EQ(500 - Monster(0).Hp, c.lost[2]);
        EXPECT_EQ(500 - Monster(1).Hp, c.lost[3]);
        // Every row expects 50 - 7 = 43 SP, including the all-target rows, so the cost is charged
        // once per cast, not once per target.
        EXPECT_EQ(Actor(1).Sp, 43);
        EXPECT_EQ(stage.Written.front(), "Hero casts a spell.");
        // Requiring every scripted draw to be consumed catches a target that is skipped or an
        // extra draw that is taken.
        EXPECT_EQ(draws.Left(), 0u);
    }
}

TEST_F(SkillTest, TheSecondUseMessageTakesLineOneAndTheEffectsFollowBelow) {
    TLcfSkillItem& skill = PlainSkill(0, 30);
    skill.AffectsHp = true;
    skill.UseMessage2 = "Flames rise!";
    StartBattle();
    draws.Script({0, 9});
    Cast(Actor(1), skill, Act::kOneMonster, 0);
    EXPECT_EQ(stage.Lines[0], "Hero casts a spell.");
    EXPECT_EQ(stage.Lines[1], "Flames rise!");
    EXPECT_EQ(stage.Lines[2], Numbered("Ogre", "", 30, " damage dealt"));
}

// The chance is the success rate times the Ogre's rank rate over 100, and the state lands when the
// draw is below it. Rank A gives 100, B 80, C 60 and E 0; an out-of-range rank leaves the rate
// unchanged. For example, 50 x 80 / 100 = 40, so draw 39 lands and draw 40 does not.
TEST_F(SkillTest, StatesAreInflictedByTheTargetsRankRate) {
    const struct {
        const char* name;
        int rank;
        int successRate;
        int draw;
        bool inflicted;
    } cases[] = {
        {"rank A, 100 %", 0, 100, 99, true},
        {"rank C, 60 %, just inside", 2, 100, 59, true},
        {"rank C, 60 %, just outside", 2, 100, 60, false},
        {"rank E is never inflicted", 4, 100, 0, false},
        {"a rank outside A..E keeps the chance", 7, 100, 99, true},
        // 50 x 80 / 100 = 40.
        {"rank B at success rate 50", 1, 50, 39, true},
        {"rank B at success rate 50, outside", 1, 50, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfSkillItem& skill = PlainSkill(0, 0);
        // Failure kind 1 makes a missed state read "Ogre resists.", as the failure-message test
        // also shows.
        skill.FailureMessage = 1;
        skill.SuccessRate = c.successRate;
        skill.States.Set(poison_->Id, 1);
        // The rank is stored on the database entry before StartBattle, so the rebuilt battle sees
        // it.
        world.database.Monsters().Obtain(1).StateRanks.Set(poison_->Id, static_cast<std::uint8_t>(c.rank));
        actions.reset();
        stage = {};
        draws = {};
        StartBattle();
        draws.Script({c.draw});
        Cast(Actor(1), skill, Act::kOneMonster, 0);
        EXPECT_EQ(Monster(0).HasState(poison_->Id), c.inflicted);
        EXPECT_EQ(stage.Lines[1], c.inflicted ? "Ogre is poisoned." : "Ogre resists.");
        EXPECT_EQ(draws.Left(), 0u);
    }
}

TEST_F(SkillTest, AnAlreadyAfflictedStateCountsAsAnEffectAndSpeaksOnlyWithItsMessage) {
    TLcfSkillItem& skill = PlainSkill(0, 0);
    skill.States.Set(poison_->Id, 1);
    StartBattle();
    Monster(0).AddState(poison_->Id);
    Cast(Actor(1), skill, Act::kOneMonster, 0);
    EXPECT_EQ(stage.Written, std::vector<std::string>{"Hero casts a spell."});

    poison_->AlreadyMessage = " is already sick.";
    stage = {};
    Cast(Actor(1), skill, Act::kOneMonster, 0);
    EXPECT_EQ(stage.Lines[1], "Ogre is already sick.");
    EXPECT_TRUE(draws.Ranges.empty());
}

// State 1 at rank A on the Ogre takes the single draw and leaves it at 0 HP with the beaten line
// and a running fade timer. Poison, listed after it, is neither drawn for nor added, as the empty
// draw queue and the missing state show.
TEST_F(SkillTest, ADeathSpellFellsWithTheKnockOutMessageAndSkipsTheStatesAfterIt) {
    TLcfSkillItem& skill = PlainSkill(0, 0);
    skill.States.Set(1, 1);
    skill.States.Set(poison_->Id, 1);
    world.database.Monsters().Obtain(1).StateRanks.Set(1, 0);
    StartBattle();
    draws.Script({0});
    Cast(Actor(1), skill, Act::kOneMonster, 0);
    EXPECT_EQ(Monster(0).Hp, 0);
    EXPECT_FALSE(Monster(0).HasState(poison_->Id));
    EXPECT_EQ(stage.Lines[1], "Ogre is beaten.");
    EXPECT_GT(Monster(0).FadeTimer, 0);
    EXPECT_EQ(draws.Left(), 0u);
}

// A success rate of 50 with draw 50 misses, since a hit needs a draw below the chance. Only kind 3
// plays the evasion sound.
TEST_F(SkillTest, AFailedSkillShowsTheFailureMessageOfItsKind) {
    const struct {
        int kind;
        const char* line;
        bool evasionSound;
    } cases[] = {
        {0, "Ogre is unaffected.", false},
        {1, "Ogre resists.", false},
        {2, "Ogre shrugs it off.", false},
        {3, "Ogre dodges!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TLcfSkillItem& skill = PlainSkill(0, 30);
        skill.AffectsHp = true;
        skill.SuccessRate = 50;
        skill.FailureMessage = c.kind;
        actions.reset();
        stage = {};
        draws = {};
        StartBattle();
        draws.Script({50});
        Cast(Actor(1), skill, Act::kOneMonster, 0);
        // The miss leaves the Ogre at its starting 500 HP.
        EXPECT_EQ(Monster(0).Hp, 500);
        EXPECT_EQ(stage.Lines[1], c.line);
        EXPECT_EQ(!stage.Sounds.empty() && stage.Sounds.back() == TLcfSystemSoundKind::Evasion, c.evasionSound);
    }
}

TEST_F(SkillTest, AnEvadableSkillHitsLikeAnAttack) {
    // The second argument to NewState is not explained here; the test only relies on a target
    // holding this state being always hit.
    const int sleep = world.NewState(50, 1).Id;
    TLcfSkillItem& skill = PlainSkill(0, 30);
    skill.FailureMessage = 3;
    skill.SuccessRate = 80;
    StartBattle();
    // Equal agility: 100 - 80 = 20 % miss.
    EXPECT_EQ(actions->Formulas().SkillSuccessRate(Actor(1), skill, Monster(0)), 80);
    // Twice as fast: 20 x 1.5 = 30.
    world.database.Monsters().Obtain(1).Agility = 20;
    EXPECT_EQ(actions->Formulas().SkillSuccessRate(Actor(1), skill, Monster(0)), 70);
    // Three times as fast: 20 x 2 = 40, and agility 0 of the user counts as 1.
    TLcfStatusItem& slow = world.NewState(50);
    slow.HalvesAgility = true;
    // The user's agility is set to 1, and the halving state then brings it to 0, which the assert
    // confirms before the formula treats it as 1.
    SetStats(Actor(1), 200, 10, 10, 10, 1);
    Actor(1).AddState(slow.Id);
    ASSERT_EQ(Actor(1).GetAgility(), 0);
    // 20 x ((20 / 1 - 1) / 2 + 1) = 210, so nothing gets through.
    EXPECT_EQ(actions->Formulas().SkillSuccessRate(Actor(1), skill, Monster(0)), -110);
    // A target that cannot act is always hit.
    Monster(0).AddState(sleep);
    EXPECT_EQ(actions->Formulas().SkillSuccessRate(Actor(1), skill, Monster(0)), 100);
    // Other failure kinds keep the skill's own rate.
    skill.FailureMessage = 0;
    // The Imp keeps agility 10 and the failure kind is no longer 3, so the skill's own 80 comes
    // back unchanged.
    EXPECT_EQ(actions->Formulas().SkillSuccessRate(Actor(1), skill, Monster(1)), 80);
}

TEST_F(SkillTest, AHealingSkillThatCuresTheKnockOutRevivesWithItsAmount) {
    const struct {
        const char* name;
        bool affectsHp;
        int power;
        int hp;
    } cases[] = {
        {"an HP skill revives with its amount", true, 40, 40},
        // 200 x 50 / 100 - 1 gained on top of the 1 HP of the cure.
        {"a pure revival gives its power in percent", false, 50, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Scope 3 aims at one ally, here Mira at index 1.
        TLcfSkillItem& skill = PlainSkill(3, c.power);
        skill.AffectsHp = c.affectsHp;
        skill.States.Set(1, 1);
        actions.reset();
        stage = {};
        draws = {};
        StartBattle();
        Actor(2).AddState(1);
        // Adding state 1 leaves Mira at 0 HP; the revival path below depends on that.
        ASSERT_EQ(Actor(2).Hp, 0);
        // The heal's draw (no effect on 0 HP) and the cure's draw.
        if (c.affectsHp) draws.Script({0});
        draws.Script({0});
        Cast(Actor(1), skill, Act::kOneActor, 1);
        EXPECT_EQ(Actor(2).Hp, c.hp);
        EXPECT_FALSE(Actor(2).HasState(1));
        EXPECT_EQ(stage.Lines[1], "Mira gets up.");
    }
}

// Mira is fallen and the skill cannot cure that, so the heal is redirected to Hero: TargetIndex
// becomes 0, Hero's HP goes from 100 to 140, and only one draw is taken.
TEST_F(SkillTest, AHealingSkillWithoutRevivalTurnsFromAFallenAllyToTheFirstStanding) {
    TLcfSkillItem& skill = PlainSkill(3, 40);
    skill.AffectsHp = true;
    StartBattle();
    Actor(1).Hp = 100;
    Actor(2).AddState(1);
    draws.Script({0});
    Cast(Actor(1), skill, Act::kOneActor, 1);
    EXPECT_EQ(Actor(2).Hp, 0);
    EXPECT_EQ(Actor(1).Hp, 140);
    EXPECT_EQ(Actor(1).Action.TargetIndex, 0);
    EXPECT_EQ(stage.Lines[1], Numbered("Hero", "HP- ", 40, " recovered"));
}

// Power 30 against a target with 20 HP drains only 20. Hero goes from 100 to 120, and the Ogre is
// felled on the following line.
TEST_F(SkillTest, AbsorptionDrainsAtMostWhatTheTargetHasAndFellsIt) {
    TLcfSkillItem& skill = PlainSkill(0, 30);
    skill.AffectsHp = true;
    skill.Absorbs = true;
    StartBattle();
    Actor(1).Hp = 100;
    Monster(0).Hp = 20;
    draws.Script({0});
    Cast(Actor(1), skill, Act::kOneMonster, 0);
    EXPECT_EQ(Monster(0).Hp, 0);
    EXPECT_EQ(Actor(1).Hp, 120);
    EXPECT_EQ(stage.Lines[1], Numbered("Ogre", "HP ?", 20, " drained"));
    EXPECT_EQ(stage.Lines[2], "Ogre is beaten.");
}

// One weaken, one resistance drop on an enemy and one resistance boost on the user, each taking a
// single draw.
TEST_F(SkillTest, StatAndResistanceSkillsOnEnemiesAndAllies) {
    TLcfSkillItem& weaken = PlainSkill(0, 10);
    weaken.AffectsAttack = true;
    TLcfSkillItem& melt = PlainSkill(0, 0);
    melt.ShiftsResistance = true;
    melt.Attributes.Set(fire_->Id, 1);
    TLcfSkillItem& ward = PlainSkill(2, 0);
    ward.ShiftsResistance = true;
    ward.Attributes.Set(fire_->Id, 1);
    StartBattle();

    // Base attack 10: the modifier stops at -5.
    draws.Script({0});
    // Power 10 is asked for, but with base attack 10 the modifier stops at -5, so attack falls to
    // 5 and the line reports 5.
    Cast(Actor(1), weaken, Act::kOneMonster, 0);
    EXPECT_EQ(Monster(0).GetAttack(), 5);
    EXPECT_EQ(stage.Lines[1], Numbered("Ogre", "Atk- ", 5, " lowered"));

    draws.Script({0});
    Cast(Actor(1), melt, Act::kOneMonster, 0);
    EXPECT_EQ(Monster(0).GetAttributeShift(fire_->Id), -1);
    EXPECT_EQ(stage.Lines[1], "Ogre--Fire resisted less");

    draws.Script({0});
    Cast(Actor(1), ward, Act::kOneActor, 0);
    EXPECT_EQ(Actor(1).GetAttributeShift(fire_->Id), 1);
    EXPECT_EQ(stage.Lines[1], "Hero--Fire resisted more");
    EXPECT_EQ(draws.Left(), 0u);
}

// A switch skill targets nothing; it plays its sound, sets switch 6 and counts one switch change.
TEST_F(SkillTest, ASwitchSkillPlaysItsSoundAndTurnsItsSwitchOn) {
    TLcfSkillItem& skill = PlainSkill(0, 0);
    skill.Kind = static_cast<std::uint8_t>(TSkillKind::Switch);
    skill.SwitchId = 6;
    skill.Sound.FileName = "chime";
    skill.SpCost = -10;  // from damaged data: costs nothing rather than giving SP
    StartBattle();
    Actor(1).Sp = 20;
    Cast(Actor(1), skill, Act::kNoTarget, 0);
    // The negative cost leaves SP at 20 rather than raising it to 30.
    EXPECT_EQ(Actor(1).Sp, 20);
    EXPECT_TRUE(world.system.Switch(6));
    EXPECT_EQ(stage.SoundNames, std::vector<std::string>{"chime"});
    EXPECT_EQ(stage.SwitchChanges, 1);
}

// The Ogre's max HP is raised to 5000 so the 2000-point heal is limited by the 999 cap and not by
// max HP; it ends at 1 + 999 = 1000. For RaiseStat and LowerStat the second argument selects the
// stat, as the expected labels show: 1 SP, 2 attack, 3 defence, 4 spirit, 5 agility.
TEST_F(SkillTest, EffectPrimitivesWriteTheirLinesAndCapAt999) {
    world.database.Monsters().Obtain(1).MaxHp = 5000;
    StartBattle();
    const struct {
        const char* name;
        std::function<bool()> run;
        bool effect;
        std::string line;
    } cases[] = {
        {"heal",
         [&] {
             Actor(1).Hp = 50;
             return actions->Effects().HealHp(Actor(1), 30, 100);
         },
         true, Numbered("Hero", "HP- ", 30, " recovered")},
        {"heal above 999",
         [&] {
             Monster(0).Hp = 1;
             return actions->Effects().HealHp(Monster(0), 2000, 100);
         },
         true, Numbered("Ogre", "HP- ", 999, " recovered")},
        {"heal 0 does nothing", [&] { return actions->Effects().HealHp(Actor(1), 0, 100); }, false, ""},
        {"a negative heal does nothing", [&] { return actions->Effects().HealHp(Actor(1), -40, 100); }, false, ""},
        {"an SP gain of 0 still shows", [&] { return actions->Effects().RaiseStat(Actor(1), 1, 100, 10); }, true,
         Numbered("Hero", "SP- ", 0, " recovered")},
        {"a raise past the modifier's top does nothing",
         [&] {
             Actor(1).AttackMod = 10;
             return actions->Effects().RaiseStat(Actor(1), 2, 100, 5);
         },
         false, ""},
        {"a raise of defence", [&] { return actions->Effects().RaiseStat(Actor(1), 3, 100, 4); }, true,
         Numbered("Hero", "Def- ", 4, " raised")},
        {"lower SP", [&] { return actions->Effects().LowerStat(Actor(1), 1, 100, 5); }, true,
         Numbered("Hero", "SP- ", 5, " lowered")},
        {"lower spirit", [&] { return actions->Effects().LowerStat(Monster(1), 4, 100, 3); }, true,
         Numbered("Imp", "Spi- ", 3, " lowered")},
        {"lower agility", [&] { return actions->Effects().LowerStat(Monster(1), 5, 100, 3); }, true,
         Numbered("Imp", "Agi- ", 3, " lowered")},
        {"drain SP", [&] { return actions->Effects().AbsorbSp(Monster(1), Actor(2), 100, 20); }, true,
         Numbered("Mira", "SP ?", 20, " sapped")},
        {"cure a state the target lacks", [&] { return actions->Effects().CureState(Actor(1), poison_->Id, 100); },
         false, ""},
        {"cure a state",
         [&] {
             Actor(2).AddState(poison_->Id);
             return actions->Effects().CureState(Actor(2), poison_->Id, 100);
         },
         true, "Mira is cured."},
        {"a failed success draw", [&] { return actions->Effects().DamageHp(Actor(1), 10, 0, 0); }, false, ""},
        {"negative damage does not heal",
         [&] {
             Actor(1).Hp = 50;
             return actions->Effects().DamageHp(Actor(1), -30, 0, 100);
         },
         true, "Hero takes no damage."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The line cursor is reset to 1 and the lines cleared so each case writes its output to
        // Lines[1]; an empty expected string means nothing was written there.
        stage.Line = 1;
        stage.Lines = {};
        stage.Written.clear();
        // Every case gets a success draw of 0 and a release draw of 9. Cases that stop early leave
        // draws unused, which is why the queue is cleared afterwards instead of checked with Left.
        draws.Script({0, 9});
        EXPECT_EQ(c.run(), c.effect);
        EXPECT_EQ(stage.Lines[1], c.line);
        draws = {};
    }
    // The effects add up across cases: Hero stays at 50 after the negative damage, the Ogre
    // reaches 1000, Mira's SP falls from 50 to 30, and the Imp's SP stays at its maximum.
    EXPECT_EQ(Actor(1).Hp, 50);
    EXPECT_EQ(Monster(0).Hp, 1000);
    EXPECT_EQ(Actor(2).Sp, 30);
    EXPECT_EQ(Monster(1).Sp, 50);  // the Imp was at its maximum
}

// The release chance passed to DamageHp gates a second draw against the state's own recovery
// chance of 30; the state is removed only when both draws pass.
TEST_F(SkillTest, DamageWakesAStateByItsReleaseChance) {
    poison_->DamageRecoveryChance = 30;
    StartBattle();
    Monster(0).AddState(poison_->Id);
    stage.Line = 1;
    // Success, release below 10 at chance 5, the state's own draw below 100.
    draws.Script({0, 4, 29});
    EXPECT_TRUE(actions->Effects().DamageHp(Monster(0), 10, 5, 100));
    EXPECT_FALSE(Monster(0).HasState(poison_->Id));
    EXPECT_EQ(stage.Lines[2], "Ogre is cured.");

    Monster(0).AddState(poison_->Id);
    // A state draw of 30 is not below 30, so the poison stays.
    draws.Script({0, 4, 30});
    EXPECT_TRUE(actions->Effects().DamageHp(Monster(0), 10, 5, 100));
    EXPECT_TRUE(Monster(0).HasState(poison_->Id));

    // A release draw of 5 fails at chance 5, so the state's own draw is never taken, and the empty
    // queue confirms it.
    draws.Script({0, 5});
    EXPECT_TRUE(actions->Effects().DamageHp(Monster(0), 10, 5, 100));
    EXPECT_EQ(draws.Left(), 0u);
}

// ------------------------------------------------------------------ items

class ItemTest : public SkillTest {
protected:
    // Hero is always the user; only the item and the target change between calls.
    void Use(TLcfItemItem& item, int targetKind, int targetIndex) {
        TLcfgPlayerItem& hero = Actor(1);
        hero.Action.Kind = Act::kItem;
        hero.Action.ItemId = item.Id;
        hero.Action.TargetKind = static_cast<std::uint8_t>(targetKind);
        hero.Action.TargetIndex = targetIndex;
        actions->DoItem(hero);
    }
};

// Three tonics become two. Mira's 20 HP gains 200 x 50 / 100 + 10 = 110, and her SP rises from 0
// to 5, each recovery taking one draw. Only the item-used sound plays, and the Hero is left
// untouched at 200.
TEST_F(ItemTest, MedicineHealsByPercentAndPointsAndIsUsedUp) {
    TLcfItemItem& tonic = world.NewItem(TItemKind::Medicine);
    tonic.Name = "Tonic";
    tonic.HpRecoveryPercent = 50;
    tonic.HpRecovery = 10;
    tonic.SpRecovery = 5;
    StartBattle();
    world.party->AddItem(tonic.Id, 3);
    Actor(2).Hp = 20;
    Actor(2).Sp = 0;
    draws.Script({0, 0});
    Use(tonic, Act::kOneActor, 1);
    EXPECT_EQ(world.party->ItemCount(tonic.Id), 2);
    EXPECT_EQ(Actor(2).Hp, 130);  // 200 x 50 / 100 + 10
    EXPECT_EQ(Actor(2).Sp, 5);
    EXPECT_EQ(stage.Written[0], "Hero  Tonic is used.");
    EXPECT_EQ(stage.Written[1], Numbered("Mira", "HP- ", 110, " recovered"));
    EXPECT_EQ(stage.Written[2], Numbered("Mira", "SP- ", 5, " recovered"));
    EXPECT_EQ(stage.Sounds, std::vector<TLcfSystemSoundKind>{TLcfSystemSoundKind::ItemUsed});
    EXPECT_EQ(Actor(1).Hp, 200);
}

TEST_F(ItemTest, ARevivingMedicineRaisesOnlyTheFallenItMayServe) {
    TLcfItemItem& feather = world.NewItem(TItemKind::Medicine);
    feather.Name = "Feather";
    feather.OnlyKnockedOut = true;
    feather.HpRecovery = 30;
    feather.States.Set(1, 1);
    // Hero is excluded from this item, so only Mira, of the two fallen, is served by the
    // all-allies use.
    feather.Actors.Set(1, 0);  // Hero may not use it
    StartBattle();
    world.party->AddItem(feather.Id, 5);
    Actor(1).AddState(1);
    Actor(2).AddState(1);
    // Mira: the heal's draw (no effect at 0 HP), the cure's draw.
    draws.Script({0, 0});
    Use(feather, Act::kAllActors, 0);
    EXPECT_EQ(Actor(1).Hp, 0);
    EXPECT_EQ(Actor(2).Hp, 30);  // 1 from the cure + 29
    EXPECT_EQ(draws.Left(), 0u);

    // A member standing is passed over.
    const int hp = Actor(2).Hp;
    // Mira is standing, so nothing happens to her and no draw is scripted or needed.
    Use(feather, Act::kOneActor, 1);
    EXPECT_EQ(Actor(2).Hp, hp);
}

TEST_F(ItemTest, ASwitchItemTurnsItsSwitchOn) {
    TLcfItemItem& bell = world.NewItem(TItemKind::SwitchItem);
    bell.Name = "Bell";
    bell.SwitchId = 3;
    StartBattle();
    world.party->AddItem(bell.Id, 1);
    Use(bell, Act::kNoTarget, 0);
    EXPECT_TRUE(world.system.Switch(3));
    EXPECT_EQ(stage.Lines[0], "Hero  Bell is used.");
    // A single bell is used up, leaving none in the party.
    EXPECT_EQ(world.party->ItemCount(bell.Id), 0);
}

// With Uses 0 the scroll stays at one after use, and the skill's SP cost is never charged, so Hero
// keeps 50. Each cast deals 30 damage: 500 to 470, then to 440.
TEST_F(ItemTest, ASkillItemCastsItsSkillWithoutSpAndWithTheMessagesItAsksFor) {
    TLcfSkillItem& blast = PlainSkill(0, 30);
    blast.AffectsHp = true;
    blast.SpCost = 10;
    TLcfItemItem& scroll = world.NewItem(TItemKind::Special);
    scroll.Name = "Scroll";
    scroll.SkillId = blast.Id;
    scroll.Uses = 0;  // never used up
    StartBattle();
    world.party->AddItem(scroll.Id, 1);

    draws.Script({0, 9});
    Use(scroll, Act::kOneMonster, 0);
    EXPECT_EQ(Monster(0).Hp, 470);
    EXPECT_EQ(Actor(1).Sp, 50);
    EXPECT_EQ(stage.Lines[0], "Hero  Scroll is used.");
    EXPECT_EQ(world.party->ItemCount(scroll.Id), 1);

    scroll.ShowSkillMessages = 1;
    draws.Script({0, 9});
    Use(scroll, Act::kOneMonster, 0);
    EXPECT_EQ(Monster(0).Hp, 440);
    EXPECT_EQ(stage.Lines[0], "Hero casts a spell.");
    EXPECT_EQ(Actor(1).Sp, 50);
}

}  // namespace
}  // namespace vandrel
