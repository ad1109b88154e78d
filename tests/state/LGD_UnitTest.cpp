/*
 * Tests the battler base class through FixedBattler, a subclass whose stats, ranks and flags are
 * plain fields a test can set. The tests cover HP and SP clamping without overflow, removal of
 * states by priority and which state is displayed, and knock-out and revival. They also cover stat
 * modifier bounds, clamping and halving of effective stats, the turn key range, skill usability by
 * limit, cost and scene, actions changed by states, end-of-battle clean-up, attribute rate steps
 * and whether a skill would affect a target. Every battler is attached to a PartyWorld context,
 * which supplies the database, system and teleport state the base class reads.
 */
#include "state/LGD_Unit.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

#include "data/LD_TestSupport.h"
#include "state/PartyFixture.h"

namespace vandrel {
namespace {

using testing::MessageOf;
using testing::PartyWorld;

// A battler whose answers the test sets directly.
class FixedBattler : public TLcfgUnitItem {
public:
    explicit FixedBattler(std::int32_t id = 1) : TLcfgUnitItem(id) {}

    void DescribeChunk(int, TCatalogVarData&, bool) override {}
    void GetName(std::string& text) const override { text = "Fixed"; }
    std::int32_t GetMaxHp() const override { return MaxHp; }
    std::int32_t GetMaxSp() const override { return MaxSp; }
    std::int32_t GetBaseAttack() const override { return Base; }
    std::int32_t GetBaseDefense() const override { return Base; }
    std::int32_t GetBaseSpirit() const override { return Base; }
    std::int32_t GetBaseAgility() const override { return Agility; }
    std::int32_t GetAttributeRank(std::int32_t) const override { return Rank; }
    // Every state rank is 2, whatever the id.
    std::int32_t GetStateRank(std::int32_t) const override { return 2; }
    double GetCriticalChance() const override { return 0; }
    std::int32_t GetHitRate() const override { return 90; }
    bool HasFirstStrike() const override { return FirstStrike; }
    bool HalvesSpCost() const override { return HalvesCost; }
    // Only the attribute id in WeaponAttribute counts as carried; the scene test sets it to the
    // sword's id.
    bool HasAttackAttribute(std::int32_t attribute) const override { return attribute == WeaponAttribute; }
    bool IsSameSide(const TLcfgUnitItem&) const override { return true; }
    bool IsActor() const override { return Actor; }
    bool IsMonster() const override { return !Actor; }
    // Counts calls and sets a basic action, so a test can see when the base class asks for an
    // automatic action.
    void ChooseAutoAction() override {
        ++AutoChoices;
        Action.Kind = TLcfgUnitActItem::kBasic;
    }

    std::int32_t MaxHp = 100;
    std::int32_t MaxSp = 50;
    // One base feeds attack, defense and spirit. With 101, half of it rounds down to 50, the
    // lowest modifier the stat test expects.
    std::int32_t Base = 101;
    std::int32_t Agility = 20;
    std::int32_t Rank = 2;
    bool FirstStrike = false;
    bool HalvesCost = false;
    bool Actor = false;
    std::int32_t WeaponAttribute = 0;
    int AutoChoices = 0;
};

class UnitTest : public ::testing::Test {
protected:
    // The shared unit starts alive at 60 of 100 HP and 20 of 50 SP.
    UnitTest() {
        world_.Start();
        unit_.Attach(world_.context);
        unit_.Hp = 60;
        unit_.Sp = 20;
    }

    // Scans only ids 1 to 20, enough for the states these tests create.
    [[nodiscard]] std::set<int> Afflicted() const {
        std::set<int> ids;
        for (int id = 1; id <= 20; ++id) {
            if (unit_.HasState(id)) ids.insert(id);
        }
        return ids;
    }

    PartyWorld world_;
    FixedBattler unit_;
};

TEST_F(UnitTest, HpAndSpChangesKeepTheirRanges) {
    // Each row builds a fresh battler at the given HP against MaxHp 100. returned is the signed
    // change applied: HP gained for GainHp, HP lost for LoseHp. A LoseHp of INT_MIN acts as a
    // heal, returning -40 as HP rises from 60 to 100 with no overflow from negating it. knockedOut
    // checks state 1.
    const struct {
        const char* name;
        std::int32_t hp;
        std::function<std::int32_t(FixedBattler&)> change;
        std::int32_t returned;
        std::int32_t hpAfter;
        bool knockedOut;
    } cases[] = {
        {"healing a knocked-out battler does nothing", 0, [](FixedBattler& u) { return u.GainHp(30); }, 0, 0, false},
        {"hurting a knocked-out battler does nothing", 0, [](FixedBattler& u) { return u.LoseHp(30, true); }, 0, 0,
         false},
        {"healing stops at the maximum", 90, [](FixedBattler& u) { return u.GainHp(30); }, 10, 100, false},
        {"a negative heal stops at 1", 60, [](FixedBattler& u) { return u.GainHp(-1000); }, -59, 1, false},
        {"a huge heal does not overflow", 60, [](FixedBattler& u) { return u.GainHp(INT_MAX); }, 40, 100, false},
        {"damage that cannot kill leaves 1 HP", 60, [](FixedBattler& u) { return u.LoseHp(500, false); }, 59, 1, false},
        {"damage that can kill knocks out", 60, [](FixedBattler& u) { return u.LoseHp(500, true); }, 60, 0, true},
        {"the lowest damage value does not overflow", 60, [](FixedBattler& u) { return u.LoseHp(INT_MIN, true); }, -40,
         100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBattler unit;
        unit.Attach(world_.context);
        unit.Hp = c.hp;
        EXPECT_EQ(c.change(unit), c.returned);
        EXPECT_EQ(unit.Hp, c.hpAfter);
        EXPECT_EQ(unit.HasState(1), c.knockedOut);
    }

    // LoseSp follows the same sign rule. From 20 SP, losing INT_MIN gains the 30 left to the
    // maximum of 50 and returns -30.
    const struct {
        const char* name;
        std::function<std::int32_t(FixedBattler&)> change;
        std::int32_t returned;
        std::int32_t spAfter;
    } spCases[] = {
        {"gain stops at the maximum", [](FixedBattler& u) { return u.GainSp(100); }, 30, 50},
        {"loss stops at 0", [](FixedBattler& u) { return u.LoseSp(100); }, 20, 0},
        {"a negative loss is a gain", [](FixedBattler& u) { return u.LoseSp(-5); }, -5, 25},
        {"the lowest loss value does not overflow", [](FixedBattler& u) { return u.LoseSp(INT_MIN); }, -30, 50},
    };
    for (const auto& c : spCases) {
        SCOPED_TRACE(c.name);
        FixedBattler unit;
        unit.Attach(world_.context);
        unit.Sp = 20;
        EXPECT_EQ(c.change(unit), c.returned);
        EXPECT_EQ(unit.Sp, c.spAfter);
    }
}

TEST_F(UnitTest, AddingAStateRemovesThoseTenPrioritiesBelowTheHighest) {
    // State 1 (knock-out, priority 100) exists in every database.
    const int p50 = world_.NewState(50).Id;
    const int p40 = world_.NewState(40).Id;
    const int p41 = world_.NewState(41).Id;
    const int p60 = world_.NewState(60).Id;
    const int p50b = world_.NewState(50).Id;
    // A state goes when its priority is at least ten below the highest. 50 - 40 = 10 removes p40,
    // while 50 - 41 = 9 keeps p41. From the other side, adding p60 removes p50, since 60 - 50 =
    // 10.
    const struct {
        const char* name;
        std::vector<int> held;
        int added;
        std::set<int> afflicted;
        int displayed;
    } cases[] = {
        {"priority 40 beside 50 is removed at once", {p50}, p40, {p50}, p50},
        {"priority 41 beside 50 stays", {p50}, p41, {p50, p41}, p50},
        {"priority 60 removes the old 50", {p50}, p60, {p60}, p60},
        {"equal priorities: the higher id is displayed", {p50}, p50b, {p50, p50b}, p50b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // HP is set back to 60 after each Reset so that no row starts knocked out.
        unit_.Reset();
        unit_.Hp = 60;
        for (int id : c.held) unit_.AddState(id);
        unit_.AddState(c.added);
        EXPECT_EQ(Afflicted(), c.afflicted);
        EXPECT_EQ(unit_.GetDisplayState(), c.displayed);
    }
}

TEST_F(UnitTest, KnockOutEmptiesHpAndBattleValuesAndRemovingItRevives) {
    const int weak = world_.NewState(50).Id;
    unit_.AddState(weak);
    // Stat 2 is attack, as the mods table in the stat modifier test shows.
    unit_.ChangeStatMod(2, 10);
    unit_.Charged = true;
    // Knock-out drops HP to 0, clears the attack modifier and Charged, and removes every other
    // state. Removing it leaves the battler at 1 HP.
    unit_.AddState(1);
    EXPECT_EQ(unit_.Hp, 0);
    EXPECT_EQ(unit_.AttackMod, 0);
    EXPECT_FALSE(unit_.Charged);
    EXPECT_EQ(Afflicted(), (std::set<int>{1}));
    unit_.RemoveState(1);
    EXPECT_EQ(unit_.Hp, 1);
}

TEST_F(UnitTest, StateIdsTheDatabaseLacks) {
    EXPECT_EQ(unit_.GetStateTurns(0), 0);
    EXPECT_EQ(unit_.GetStateTurns(999), 0);
    // Turns for an id the database lacks are neither stored nor read back. Adding such a state, or
    // id 0, raises an error whose message is Invalid Condition.
    unit_.SetStateTurns(999, 3);
    EXPECT_EQ(unit_.GetStateTurns(999), 0);
    EXPECT_EQ(MessageOf([&] { unit_.AddState(999); }), "Invalid Condition");
    EXPECT_EQ(MessageOf([&] { unit_.AddState(0); }), "Invalid Condition");
}

TEST_F(UnitTest, StatModifiersStayWithinHalfBelowAndTheBaseAbove) {
    // For a base b the modifier ranges from -(b / 2) up to b, and returned is the change actually
    // applied. Stats 2 to 5 are attack, defense, spirit and agility; any other returns 0. With
    // base -10 the bounds cross, 5 below and -10 above, and the lower bound wins, giving 5.
    const struct {
        const char* name;
        std::int32_t base;
        int stat;
        std::int32_t amount;
        std::int32_t returned;
        std::int32_t mod;
    } cases[] = {
        {"attack lowered by 1000 on base 101", 101, 2, -1000, -50, -50},
        {"attack raised by 1000 on base 101", 101, 2, 1000, 101, 101},
        {"defense within range", 101, 3, 30, 30, 30},
        {"stat 6 is no stat", 101, 6, 30, 0, 0},
        {"a negative base: the lower bound wins", -10, 4, 1000, 5, 5},
        {"the lowest amount does not overflow", 101, 2, INT_MIN, -50, -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBattler unit;
        unit.Attach(world_.context);
        unit.Base = c.base;
        EXPECT_EQ(unit.ChangeStatMod(c.stat, c.amount), c.returned);
        const std::int32_t mods[] = {0, 0, unit.AttackMod, unit.DefenseMod, unit.SpiritMod, unit.AgilityMod, 0};
        EXPECT_EQ(mods[c.stat], c.mod);
    }
    // LowerStatMod takes a positive amount and returns how far it lowered: from +20 down to the
    // bound of -50 is 70.
    unit_.ChangeStatMod(2, 20);
    EXPECT_EQ(unit_.LowerStatMod(2, 1000), 70);
    EXPECT_EQ(unit_.AttackMod, -50);
}

TEST_F(UnitTest, EffectiveStatsClampAndHalveOnce) {
    TLcfStatusItem& first = world_.NewState(50);
    first.HalvesAttack = true;
    TLcfStatusItem& second = world_.NewState(50);
    second.HalvesAttack = true;
    unit_.Base = 101;
    unit_.AttackMod = 20;
    // Attack is base plus modifier, 101 + 20 = 121. Two halving states halve it once, to 60, not
    // twice to 30.
    EXPECT_EQ(unit_.GetAttack(), 121);
    unit_.AddState(first.Id);
    unit_.AddState(second.Id);
    EXPECT_EQ(unit_.GetAttack(), 60);
    EXPECT_EQ(unit_.GetDefense(), 101);
    // Effective stats are clamped to the range 1 to 9999, as base 20000 and base -5 show.
    unit_.Base = 20000;
    EXPECT_EQ(unit_.GetDefense(), 9999);
    unit_.Base = -5;
    EXPECT_EQ(unit_.GetSpirit(), 1);
}

TEST_F(UnitTest, TurnKeysOfAgilityOneAreOneToThree) {
    unit_.Agility = 1;
    std::set<int> keys;
    // Over 300 draws the keys for agility 1 must be exactly {1, 2, 3}: none may fall outside, and
    // each must occur.
    for (int i = 0; i < 300; ++i) {
        unit_.ComputeTurnKey();
        keys.insert(unit_.TurnKey);
    }
    EXPECT_EQ(keys, (std::set<int>{1, 2, 3}));

    // First strike lifts an attack's key to 10000 or more, but a defend action keeps the plain
    // range even with first strike.
    unit_.FirstStrike = true;
    unit_.Action.Kind = TLcfgUnitActItem::kBasic;
    unit_.Action.BasicType = TLcfgUnitActItem::kAttack;
    unit_.ComputeTurnKey();
    EXPECT_GE(unit_.TurnKey, 10000);
    unit_.Action.BasicType = TLcfgUnitActItem::kDefend;
    unit_.ComputeTurnKey();
    EXPECT_LE(unit_.TurnKey, 3);
}

TEST_F(UnitTest, SkillLimitsAndCostsInBattle) {
    // Limits and costs are checked in the battle scene.
    world_.system.Scene = SceneNumber::Battle;
    TLcfStatusItem& limit = world_.NewState(50);
    limit.LimitsByAttackInfluence = true;
    limit.AttackInfluenceLimit = 5;
    TLcfStatusItem& spiritLimit = world_.NewState(50);
    spiritLimit.LimitsBySpiritInfluence = true;
    spiritLimit.SpiritInfluenceLimit = 2;
    // Builds a skill with only the given attack influence, spirit influence and SP cost, and
    // returns its id.
    const auto skill = [&](int attack, int spirit, int cost) {
        TLcfSkillItem& s = world_.NewSkill();
        s.AttackInfluence = attack;
        s.SpiritInfluence = spirit;
        s.SpCost = cost;
        return s.Id;
    };
    const int attack4 = skill(4, 0, 0);
    const int attack5 = skill(5, 0, 0);
    const int attack10 = skill(10, 0, 0);
    const int spirit1 = skill(0, 1, 0);
    const int spirit2 = skill(0, 2, 0);
    const int cost7 = skill(0, 0, 7);
    // A limit refuses any influence at or above it, so limit 5 refuses 5 and allows 4. A halved
    // cost rounds up, so 7 costs 4. Skill 0 is never usable.
    const struct {
        const char* name;
        int state;
        bool halves;
        std::int32_t sp;
        int skill;
        bool usable;
    } cases[] = {
        {"no limiting state: influence 10 is allowed", 0, false, 20, attack10, true},
        {"limit 5 refuses influence 5", limit.Id, false, 20, attack5, false},
        {"limit 5 allows influence 4", limit.Id, false, 20, attack4, true},
        {"spirit limit 2 refuses spirit 2", spiritLimit.Id, false, 20, spirit2, false},
        {"spirit limit 2 allows spirit 1", spiritLimit.Id, false, 20, spirit1, true},
        {"cost 7 with 6 SP", 0, false, 6, cost7, false},
        {"cost 7 halved costs 4: 4 SP are enough", 0, true, 4, cost7, true},
        {"cost 7 halved costs 4: 3 SP are not", 0, true, 3, cost7, false},
        {"skill 0", 0, false, 20, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBattler unit;
        unit.Attach(world_.context);
        // 10 HP keeps each battler alive, so knock-out plays no part in the outcome.
        unit.Hp = 10;
        unit.Sp = c.sp;
        unit.HalvesCost = c.halves;
        if (c.state != 0) unit.AddState(c.state);
        EXPECT_EQ(unit.CanUseSkill(c.skill), c.usable);
    }
    // Skill 0 is just unusable, but an id beyond the database raises Invalid Skill.
    EXPECT_EQ(MessageOf([&] { static_cast<void>(unit_.CanUseSkill(999)); }), "Invalid Skill");
}

TEST_F(UnitTest, SkillUsabilityDependsOnTheScene) {
    TLcfSkillItem& teleport = world_.NewSkill();
    teleport.Kind = static_cast<std::uint8_t>(TSkillKind::Teleport);
    TLcfSkillItem& escape = world_.NewSkill();
    escape.Kind = static_cast<std::uint8_t>(TSkillKind::Escape);
    TLcfSkillItem& mapSwitch = world_.NewSkill();
    mapSwitch.Kind = static_cast<std::uint8_t>(TSkillKind::Switch);
    TLcfSkillItem& heal = world_.NewSkill(3);
    heal.AffectsHp = true;
    TLcfSkillItem& fire = world_.NewSkill(0);
    fire.AffectsHp = true;
    TLcfSkillItem& cureLasting = world_.NewSkill(4);
    TLcfStatusItem& lasting = world_.NewState(50);
    // Persistence 1 keeps a state after battle, and a skill that cures it may be used in the menu.
    // The next skill cures a state without it, which the menu refuses.
    lasting.Persistence = 1;
    cureLasting.States.Set(lasting.Id, 1);
    TLcfSkillItem& cureBattleOnly = world_.NewSkill(4);
    cureBattleOnly.States.Set(world_.NewState(50).Id, 1);
    TLcfAttribItem& sword = world_.database.Attributes().Append();
    sword.Class = 0;
    TLcfSkillItem& swordSkill = world_.NewSkill(0);
    swordSkill.Attributes.Set(sword.Id, 1);

    // A reference, so the rows' lambdas and the reset in the loop change the world's own flag.
    bool& aboard = world_.aboard;
    const struct {
        const char* name;
        std::uint8_t scene;
        std::function<void()> arrange;
        int skill;
        bool usable;
    } cases[] = {
        {"teleport in the menu with a target", SceneNumber::Menu,
         [&] { world_.teleport->SetTarget(3, 1, 1, false, 0); }, teleport.Id, true},
        {"teleport with only the escape target", SceneNumber::Menu, [] {}, teleport.Id, false},
        {"teleport aboard a vehicle", SceneNumber::Menu,
         [&] {
             world_.teleport->SetTarget(3, 1, 1, false, 0);
             aboard = true;
         },
         teleport.Id, false},
        {"teleport forbidden", SceneNumber::Menu,
         [&] {
             world_.teleport->SetTarget(3, 1, 1, false, 0);
             world_.system.TeleportAllowed = false;
         },
         teleport.Id, false},
        {"escape with a target", SceneNumber::Menu, [&] { world_.teleport->SetEscapeTarget(2, 0, 0, false, 0); },
         escape.Id, true},
        {"escape without a target", SceneNumber::Menu, [] {}, escape.Id, false},
        {"switch skill on the map", SceneNumber::Menu, [] {}, mapSwitch.Id, true},
        {"switch skill in battle needs its flag", SceneNumber::Battle, [] {}, mapSwitch.Id, false},
        {"healing an ally in the menu", SceneNumber::Menu, [] {}, heal.Id, true},
        {"an attack in the menu", SceneNumber::Menu, [] {}, fire.Id, false},
        {"an attack in battle", SceneNumber::Battle, [] {}, fire.Id, true},
        {"curing a lasting state in the menu", SceneNumber::Menu, [] {}, cureLasting.Id, true},
        {"curing a battle-only state in the menu", SceneNumber::Menu, [] {}, cureBattleOnly.Id, false},
        {"teleport in battle", SceneNumber::Battle, [] {}, teleport.Id, false},
        {"healing on the field", SceneNumber::Field, [] {}, heal.Id, false},
        {"a sword skill without a sword", SceneNumber::Battle, [] {}, swordSkill.Id, false},
        {"a sword skill with a sword", SceneNumber::Battle, [&] { unit_.WeaponAttribute = sword.Id; }, swordSkill.Id,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a reset target list, with teleport allowed, nobody aboard, and an
        // actor without a weapon attribute. Each arrange lambda then changes only what its row is
        // about.
        world_.teleport->Reset();
        world_.system.TeleportAllowed = true;
        aboard = false;
        unit_.Actor = true;
        unit_.WeaponAttribute = 0;
        world_.system.Scene = c.scene;
        c.arrange();
        EXPECT_EQ(unit_.CanUseSkill(c.skill), c.usable);
    }
}

TEST_F(UnitTest, InBattleAStateThatTakesControlChangesTheAction) {
    world_.system.Scene = SceneNumber::Battle;
    // The two states differ only in NewState's second argument. The first makes the unit choose an
    // automatic action; the second leaves it with no action and unable to act for good.
    const int berserk = world_.NewState(50, 2).Id;
    const int sleep = world_.NewState(50, 1).Id;
    unit_.Action.Kind = TLcfgUnitActItem::kSkill;
    unit_.Charged = true;
    // Adding the state in battle clears Charged and calls ChooseAutoAction once, which sets a
    // basic action. Removing the state clears the action to kNone.
    unit_.AddState(berserk);
    EXPECT_EQ(unit_.AutoChoices, 1);
    EXPECT_FALSE(unit_.Charged);
    EXPECT_EQ(unit_.Action.Kind, TLcfgUnitActItem::kBasic);
    unit_.RemoveState(berserk);
    EXPECT_EQ(unit_.Action.Kind, TLcfgUnitActItem::kNone);
    unit_.Action.Kind = TLcfgUnitActItem::kBasic;
    unit_.AddState(sleep);
    EXPECT_EQ(unit_.Action.Kind, TLcfgUnitActItem::kNone);
    EXPECT_FALSE(unit_.CanAct());
    EXPECT_TRUE(unit_.IsPermanentlyDisabled());
}

TEST_F(UnitTest, EndOfBattleRemovesStatesThatEndWithIt) {
    const int battleOnly = world_.NewState(50).Id;
    TLcfStatusItem& wearsOff = world_.NewState(50);
    wearsOff.Persistence = 1;
    wearsOff.AutoRecoveryChance = 10;
    TLcfStatusItem& lasting = world_.NewState(50);
    lasting.Persistence = 1;
    // The appended attribute is the one whose rate is lowered as id 1 below.
    world_.database.Attributes().Append();
    // Three states: one with default persistence, one persistent with an auto-recovery chance of
    // 10, and one persistent without. Only the last survives EndBattle.
    for (int id : {battleOnly, wearsOff.Id, lasting.Id}) unit_.AddState(id);
    // Stat 5 is agility. EndBattle must reset this modifier, the lowered attribute shift, Charged
    // and the action.
    unit_.ChangeStatMod(5, 5);
    ASSERT_TRUE(unit_.LowerAttributeRate(1));
    unit_.Charged = true;
    unit_.EndBattle();
    EXPECT_EQ(Afflicted(), (std::set<int>{lasting.Id}));
    EXPECT_EQ(unit_.AgilityMod, 0);
    EXPECT_EQ(unit_.GetAttributeShift(1), 0);
    EXPECT_FALSE(unit_.Charged);
    EXPECT_EQ(unit_.Action.Kind, TLcfgUnitActItem::kNone);
}

TEST_F(UnitTest, AttributeShiftsMoveOneStepEachWay) {
    world_.database.Attributes().Append();
    // From rank 2 the rate moves one step each way: down to 1 and no further, and up to 3 and no
    // further.
    EXPECT_TRUE(unit_.LowerAttributeRate(2));
    EXPECT_EQ(unit_.GetAttributeRate(2), 1);
    EXPECT_FALSE(unit_.LowerAttributeRate(2));
    EXPECT_TRUE(unit_.RaiseAttributeRate(2));
    EXPECT_TRUE(unit_.RaiseAttributeRate(2));
    EXPECT_FALSE(unit_.RaiseAttributeRate(2));
    EXPECT_EQ(unit_.GetAttributeRate(2), 3);
    unit_.Rank = 4;
    // Rank 4 cannot be raised even though attribute 1 has no shift yet. An attribute id the
    // database lacks raises Invalid Attribute Name.
    EXPECT_FALSE(unit_.RaiseAttributeRate(1));
    EXPECT_EQ(MessageOf([&] { unit_.LowerAttributeRate(9); }), "Invalid Attribute Name");
}

TEST_F(UnitTest, WhetherASkillWouldAffectATarget) {
    TLcfSkillItem& attack = world_.NewSkill(0);
    TLcfSkillItem& revive = world_.NewSkill(3);
    // A skill that sets state 1 affects a target at 0 HP, while plain healing of the dead does
    // not.
    revive.States.Set(1, 1);
    TLcfSkillItem& heal = world_.NewSkill(3);
    heal.AffectsHp = true;
    TLcfSkillItem& cure = world_.NewSkill(3);
    const int poison = world_.NewState(50).Id;
    cure.States.Set(poison, 1);
    TLcfSkillItem& escape = world_.NewSkill(0);
    escape.Kind = static_cast<std::uint8_t>(TSkillKind::Escape);
    const struct {
        const char* name;
        std::int32_t hp;
        bool poisoned;
        int skill;
        bool affects;
    } cases[] = {
        {"an attack on the living", 10, false, attack.Id, true},
        {"an attack on the dead", 0, false, attack.Id, false},
        {"revival of the dead", 0, false, revive.Id, true},
        {"healing the dead", 0, false, heal.Id, false},
        {"healing the living", 10, false, heal.Id, true},
        {"a cure without the state", 10, false, cure.Id, false},
        {"a cure with the state", 10, true, cure.Id, true},
        {"an escape skill", 10, false, escape.Id, false},
    };
    // A cure affects only a target holding its state, and an escape skill affects no target at
    // all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBattler unit;
        unit.Attach(world_.context);
        unit.Hp = c.hp;
        if (c.poisoned) unit.AddState(poison);
        EXPECT_EQ(unit.SkillWouldAffect(c.skill), c.affects);
    }
}

}  // namespace
}  // namespace vandrel
