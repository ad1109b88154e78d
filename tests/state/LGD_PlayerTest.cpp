/*
 * Exercises a party member built from a database actor record: experience curves and level limits,
 * level changes with their messages and learned skills, stats from curves, bonuses and equipment,
 * equipping against the party inventory, name and graphic overrides, the sorted skill list, range
 * fitting and save chunks, the actor list, walking state damage and the automatic battle action.
 * PartyWorld holds the database, party, troop, context and the recorded messages and flashes.
 * Records are edited before world_.Start(), which builds the actors from them, so each test sets
 * up its data first and then acts on world_.Actor.
 */
#include "state/LGD_Player.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "data/LD_TestSupport.h"
#include "state/PartyFixture.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::MessageOf;
using testing::PartyWorld;
using testing::RawRecord;

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        TLcfPlayerItem& hero = world_.ActorRecord(1);
        hero.Name = "Aldo";
        hero.Title = "Knight";
        hero.CharSetName = "hero";
        hero.FaceName = "faces";
        hero.FaceIndex = 2;
        // Words 123, 36 and 37 are the pieces the level-up and learned messages are built from, as
        // the expected strings below show.
        world_.database.Vocabulary().SetWord(123, "Lv");
        world_.database.Vocabulary().SetWord(36, " up!");
        world_.database.Vocabulary().SetWord(37, " learned");
    }

    // Entries are appended, so the learning list keeps the order of calls, and that is the order
    // skills are announced in.
    void Learn(int level, int skillId) {
        TLcfPlayerLearningItem& entry = world_.ActorRecord(1).Learning.Append();
        entry.Level = level;
        entry.SkillId = skillId;
    }

    // Returns the new skill's id; skills created one after another get rising ids, which fixes
    // their order in the sorted skill list.
    int NamedSkill(const std::string& name) {
        TLcfSkillItem& skill = world_.NewSkill();
        skill.Name = name;
        return skill.Id;
    }

    PartyWorld world_;
};

TEST_F(PlayerTest, ExperienceCurves) {
    // The correction case is 84 + 2 × 5: one correction for each of the two steps up from level 1.
    const struct {
        const char* name;
        int base, extra, correction;
        int level;
        std::int32_t expected;
    } cases[] = {
        {"level 1 needs nothing", 30, 30, 0, 1, 0},
        {"level 2 needs the base", 30, 30, 0, 2, 30},
        {"level 3 adds the base times 1.8", 30, 30, 0, 3, 84},
        {"the correction is added per step", 30, 30, 5, 3, 94},
        {"out of reach saturates", 500000, 0, 0, 3, 1000000},
        {"a level beyond every table", 30, 30, 0, 100000, 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfPlayerItem& record = world_.ActorRecord(1);
        record.ExpBase = c.base;
        record.ExpGrowth = c.extra;
        record.ExpCorrection = c.correction;
        // A fresh item attached to the context reads the edited record directly, without Start.
        TLcfgPlayerItem actor(1);
        actor.Attach(world_.context);
        EXPECT_EQ(actor.ExpForLevel(c.level), c.expected);
    }
}

TEST_F(PlayerTest, TheLevelLimitIsTheHighestLevelWithinTheExperienceCap) {
    // Level 2 needs 500000, level 3 needs 500000 + 750000.
    world_.ActorRecord(1).ExpBase = 500000;
    world_.ActorRecord(1).ExpGrowth = 0;
    // Initial level 40 is out of reach and is held to the limit of 2.
    world_.ActorRecord(1).InitialLevel = 40;
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    EXPECT_EQ(actor.GetMaxLevel(), 2);
    EXPECT_EQ(actor.Level, 2);
    // Experience is capped at 999999, short of level 3's requirement, so the level stays at 2.
    actor.GainExp(999999999, false);
    EXPECT_EQ(actor.Exp, 999999);
    EXPECT_EQ(actor.Level, 2);
}

TEST_F(PlayerTest, GainingSeveralLevelsAnnouncesOnceAndLearnsInListOrder) {
    const int slash = NamedSkill("Slash");
    const int guard = NamedSkill("Guard");
    const int fire = NamedSkill("Fire");
    const int later = NamedSkill("Later");
    Learn(3, fire);
    Learn(2, slash);
    Learn(3, guard);
    Learn(5, later);
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    ASSERT_EQ(actor.Level, 1);
    // 84 is exactly level 3's requirement on the default curve, so one call gains two levels.
    actor.GainExp(84, true);
    EXPECT_EQ(actor.Level, 3);
    // Built by appending: "\x013" would read as one escape.
    const std::string levelUp = std::string("Aldo  Lv\x01") + "3\x01 up!";
    // One announcement for both levels, then each reached skill in learning-list order rather than
    // level order, with an empty entry closing the messages.
    EXPECT_EQ(world_.messages,
              (std::vector<std::string>{levelUp, "Fire learned", "Slash learned", "Guard learned", ""}));
    // The skill list itself is sorted by id, and the level-5 skill is not learned.
    EXPECT_EQ(actor.Skills,
              (std::vector<std::uint16_t>{static_cast<std::uint16_t>(slash), static_cast<std::uint16_t>(guard),
                                          static_cast<std::uint16_t>(fire)}));
    world_.messages.clear();
    // A gain that reaches no new level adds no message.
    actor.GainExp(1, true);
    EXPECT_TRUE(world_.messages.empty());
}

TEST_F(PlayerTest, LosingExperienceLowersTheLevelAndKeepsSkills) {
    const int slash = NamedSkill("Slash");
    Learn(2, slash);
    world_.ActorRecord(1).InitialLevel = 3;
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    // Default curve: maximum HP 49 at level 3, 40 at level 1.
    ASSERT_EQ(actor.Hp, 49);
    // Losing more than is held stops at 0 experience and level 1; current HP is held to the lower
    // maximum, while learned skills stay.
    actor.LoseExp(1000);
    EXPECT_EQ(actor.Level, 1);
    EXPECT_EQ(actor.Exp, 0);
    EXPECT_EQ(actor.Hp, 40);
    EXPECT_TRUE(actor.KnowsSkill(slash));
}

TEST_F(PlayerTest, LevelChangesLeaveExactlyTheRequirement) {
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    // Raising sets experience to exactly the new level's requirement, 84 for level 3; lowering
    // does the same, and a drop past level 1 stops there.
    actor.RaiseLevel(2, false);
    EXPECT_EQ(actor.Level, 3);
    EXPECT_EQ(actor.Exp, 84);
    actor.LowerLevel(1);
    EXPECT_EQ(actor.Level, 2);
    EXPECT_EQ(actor.Exp, 30);
    actor.LowerLevel(100);
    EXPECT_EQ(actor.Level, 1);
    EXPECT_EQ(actor.Exp, 0);
    // A negative gain cannot take experience below 0.
    actor.GainExp(-50, false);
    EXPECT_EQ(actor.Exp, 0);
}

TEST_F(PlayerTest, StatsFromCurvesBonusesAndEquipment) {
    TLcfItemItem& sword = world_.NewItem(TItemKind::Weapon);
    sword.AttackBonus = 10;
    TLcfItemItem& ring = world_.NewItem(TItemKind::Accessory);
    ring.AttackBonus = 2000;
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    // Default curves at level 1: maximum HP 40, attack 15, spirit 20.
    EXPECT_EQ(actor.GetMaxHp(), 40);
    EXPECT_EQ(actor.GetBaseAttack(), 15);
    // Slot 0 is the weapon: 15 + 10 = 25.
    actor.SetEquipmentDirect(0, sword.Id);
    EXPECT_EQ(actor.GetBaseAttack(), 25);
    // Slot 4 is the accessory; 15 + 10 + 2000 is held to 999.
    actor.SetEquipmentDirect(4, ring.Id);
    EXPECT_EQ(actor.GetBaseAttack(), 999);
    // Bonus 0 is maximum HP: the bonus is clamped to 999 and the maximum to 999.
    actor.ChangeBonus(0, 5000);
    EXPECT_EQ(actor.MaxHpBonus, 999);
    EXPECT_EQ(actor.GetMaxHp(), 999);
    actor.Hp = 999;
    // Lowering by 2000 from 999 stops the bonus at −999; 40 − 999 puts the maximum at its floor of
    // 1, and HP above it is cut to 1.
    actor.LowerBonus(0, 2000);
    EXPECT_EQ(actor.MaxHpBonus, -999);
    EXPECT_EQ(actor.GetMaxHp(), 1);
    EXPECT_EQ(actor.Hp, 1);
}

TEST_F(PlayerTest, EquipmentTradesWithTheInventory) {
    TLcfItemItem& twoHanded = world_.NewItem(TItemKind::Weapon);
    twoHanded.TwoHanded = 1;
    const int sword = world_.NewItem(TItemKind::Weapon).Id;
    const int shield = world_.NewItem(TItemKind::Shield).Id;
    const int helmet = world_.NewItem(TItemKind::Helmet).Id;
    TLcfItemItem& forOthers = world_.NewItem(TItemKind::Weapon);
    // Clearing actor 1's flag bars that actor from the item.
    forOthers.Actors.Set(1, 0);
    // Lets actor 2 hold a weapon in the shield slot.
    world_.ActorRecord(2).TwoWeapons = true;
    world_.Start();

    // before places items straight into slots without touching the inventory, so an item sent back
    // raises its count from 1 to 2.
    const struct {
        const char* name;
        int actor;
        std::vector<std::pair<int, int>> before;  // slot, item set directly
        int slot;
        int item;
        std::array<int, 5> equipment;
        std::vector<std::pair<int, int>> inventory;  // item, count after
    } cases[] = {
        {"a sword from the inventory", 1, {}, 0, sword, {sword, 0, 0, 0, 0}, {{sword, 0}}},
        {"a two-handed weapon sends the shield back",
         1,
         {{1, shield}},
         0,
         twoHanded.Id,
         {twoHanded.Id, 0, 0, 0, 0},
         {{shield, 2}, {twoHanded.Id, 0}}},
        {"a shield beside a two-handed weapon sends the weapon back",
         1,
         {{0, twoHanded.Id}},
         1,
         shield,
         {0, shield, 0, 0, 0},
         {{twoHanded.Id, 2}, {shield, 0}}},
        {"replacing returns the old item",
         1,
         {{0, sword}},
         0,
         twoHanded.Id,
         {twoHanded.Id, 0, 0, 0, 0},
         {{sword, 2}, {twoHanded.Id, 0}}},
        {"a helmet does not fit the weapon slot", 1, {}, 0, helmet, {0, 0, 0, 0, 0}, {{helmet, 1}}},
        {"an item the actor may not use", 1, {}, 0, forOthers.Id, {0, 0, 0, 0, 0}, {{forOthers.Id, 1}}},
        {"an item the database lacks", 1, {}, 0, 999, {0, 0, 0, 0, 0}, {}},
        {"a two-weapon actor's second hand takes a weapon", 2, {}, 1, sword, {0, sword, 0, 0, 0}, {{sword, 0}}},
        {"a two-weapon actor's second hand refuses a shield", 2, {}, 1, shield, {0, 0, 0, 0, 0}, {{shield, 1}}},
        {"unequipping returns the item", 1, {{3, helmet}}, 3, 0, {0, 0, 0, 0, 0}, {{helmet, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world_.party->Inventory.clear();
        // Each case starts with one of each item in the inventory and bare slots.
        for (int item : {twoHanded.Id, sword, shield, helmet, forOthers.Id}) world_.party->AddItem(item, 1);
        TLcfgPlayerItem& actor = world_.Actor(c.actor);
        actor.Equipment.fill(0);
        for (const auto& [slot, item] : c.before)
            actor.Equipment[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(item);
        // Equip takes the item from the inventory and returns anything it displaces; a refused
        // item leaves slots and counts unchanged.
        actor.Equip(c.slot, c.item);
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(actor.GetEquipment(slot), c.equipment[slot]) << slot;
        for (const auto& [item, count] : c.inventory) EXPECT_EQ(world_.party->ItemCount(item), count) << item;
    }
}

TEST_F(PlayerTest, EquippableListFollowsTheInventory) {
    const int sword = world_.NewItem(TItemKind::Weapon).Id;
    const int shield = world_.NewItem(TItemKind::Shield).Id;
    const int axe = world_.NewItem(TItemKind::Weapon).Id;
    world_.Start();
    // Added out of id order, yet the list below comes back ordered by id.
    for (int item : {axe, shield, sword}) world_.party->AddItem(item, 3);
    const TLcfgPlayerItem& actor = world_.Actor(1);
    // The weapon slot offers sword, axe and a trailing 0 entry, hence 3; the shield slot offers
    // the shield and the 0 entry.
    EXPECT_EQ(actor.CountEquippable(0), 3);
    EXPECT_EQ(actor.GetEquippable(0, 0), sword);
    EXPECT_EQ(actor.GetEquippable(0, 1), axe);
    EXPECT_EQ(actor.GetEquippable(0, 2), 0);
    EXPECT_EQ(actor.CountEquippable(1), 2);
}

TEST_F(PlayerTest, NamesStoreTheMarkerWhenEqualToTheDatabase) {
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    actor.SetName("Bren");
    EXPECT_EQ(actor.NameOverride, "Bren");
    EXPECT_EQ(actor.GetName(), "Bren");
    // A name equal to the database's is stored as the marker \x01, so a later rename in the
    // database shows through.
    actor.SetName("Aldo");
    EXPECT_EQ(actor.NameOverride, "\x01");
    world_.ActorRecord(1).Name = "Aldous";
    EXPECT_EQ(actor.GetName(), "Aldous");
    actor.SetTitle("Knight");
    EXPECT_EQ(actor.TitleOverride, "\x01");
    // The record's charset without transparency leaves no override; asking for transparency sets
    // one.
    actor.SetCharset("hero", 0, false);
    EXPECT_TRUE(actor.CharsetOverride.empty());
    actor.SetCharset("hero", 0, true);
    EXPECT_EQ(actor.GetCharsetTransparency(), 3);
    // The record's face and index store nothing; a different index is stored.
    actor.SetFace("faces", 2);
    EXPECT_TRUE(actor.FaceOverride.empty());
    actor.SetFace("faces", 3);
    EXPECT_EQ(actor.GetFaceIndex(), 3);
}

TEST_F(PlayerTest, SkillsStaySortedWithoutRepeats) {
    const int a = NamedSkill("A");
    const int b = NamedSkill("B");
    const int c = NamedSkill("C");
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    // Learning c, a, c, b leaves the list sorted by id with the second c dropped.
    for (int id : {c, a, c, b}) actor.LearnSkill(id);
    EXPECT_EQ(actor.Skills, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                                        static_cast<std::uint16_t>(c)}));
    actor.ForgetSkill(b);
    EXPECT_EQ(actor.GetSkillCount(), 2);
    // An index past the end gives 0.
    EXPECT_EQ(actor.GetSkill(5), 0);
    // An id the database lacks throws with this message.
    EXPECT_EQ(MessageOf([&] { actor.LearnSkill(999); }), "Invalid Skill");
}

TEST_F(PlayerTest, ValuesReadFromASaveAreKeptInRange) {
    const int known = NamedSkill("Known");
    const int sword = world_.NewItem(TItemKind::Weapon).Id;
    world_.Start();
    // Loading takes these values as saved; FitToDatabase then pulls each into range.
    const Bytes saved = RawRecord({
        {31, {0x7F}},                          // level 127, above the limit of 50
        {32, {0x8F, 0xFF, 0xFF, 0xFF, 0x7B}},  // experience -5
        {33, {0x8F, 0x00}},                    // maximum HP bonus 1920
        {51, {0x03}},                          // three skills
        {52, {0x09, 0x00, static_cast<std::uint8_t>(known), 0x00, static_cast<std::uint8_t>(known), 0x00}},
        {61,
         {static_cast<std::uint8_t>(sword), 0x00, 0xE7, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // sword, item 999
        {71, {0x8F, 0x0F}},                                                                          // HP 1935
        {81, {0x02}},                    // two state counters
        {82, {0x00, 0x00, 0x03, 0x00}},  // state 2 for 3 turns: the database has 1 state
    });
    TLcfgPlayerItem& actor = world_.Actor(1);
    testing::LoadFromBytes(actor, saved);
    // Fitting clamps level to 50, experience to 0, the bonus to 999 and HP to the maximum, keeps
    // the known skill once, empties the slot holding item 999 and clears the counter for a state
    // beyond the database.
    actor.FitToDatabase();
    EXPECT_EQ(actor.Level, 50);
    EXPECT_EQ(actor.Exp, 0);
    EXPECT_EQ(actor.MaxHpBonus, 999);
    EXPECT_EQ(actor.Skills, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(known)}));
    EXPECT_EQ(actor.GetEquipment(0), sword);
    EXPECT_EQ(actor.GetEquipment(1), 0);
    EXPECT_EQ(actor.Hp, actor.GetMaxHp());
    EXPECT_EQ(actor.GetStateTurns(2), 0);
}

TEST_F(PlayerTest, ActorSaveChunks) {
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    actor.Skills = {4};
    // 0x102 in slot 4 shows in the expected bytes with its low byte first.
    actor.Equipment = {1, 0, 0, 0, 0x102};
    actor.StateTurns = {0, 3};
    const Bytes bytes = actor.SaveToBytes();
    // Level 1, experience 0, HP 40 and SP 40 at level 1 of the default curves.
    const Bytes expected = {
        0x01, 0x01, 0x01,                                            // name: the marker
        0x02, 0x01, 0x01,                                            // title: the marker
        0x1F, 0x01, 0x01,                                            // level 1
        0x20, 0x01, 0x00,                                            // experience 0
        0x21, 0x01, 0x00,                                            // maximum HP bonus 0
        0x22, 0x01, 0x00,                                            // maximum SP bonus 0
        0x33, 0x01, 0x01,                                            // one skill
        0x34, 0x02, 0x04, 0x00,                                      // skill 4
        0x3D, 0x0A, 0x01, 0x00, 0,    0,    0, 0, 0, 0, 0x02, 0x01,  // equipment
        0x47, 0x01, 0x28,                                            // HP 40
        0x48, 0x01, 0x28,                                            // SP 40
        0x51, 0x01, 0x02,                                            // two state counters
        0x52, 0x04, 0x00, 0x00, 0x03, 0x00,                          // state 2 for 3 turns
        0x00,
    };
    EXPECT_EQ(bytes, expected);
}

TEST_F(PlayerTest, TheActorListFollowsTheDatabase) {
    world_.ActorRecord(2).Name = "Bren";
    world_.Start();
    // 30 experience takes actor 2 to level 2.
    world_.Actor(2).GainExp(30, false);
    // A save holding actor 2 and an actor 7 the database does not have.
    const Bytes record2 = world_.Actor(2).SaveToBytes();
    // Count 2, then actor 2's id and record, then actor 7 with a single level-5 chunk.
    Bytes list = {0x02, 0x02};
    list.insert(list.end(), record2.begin(), record2.end());
    list.insert(list.end(), {0x07, 0x1F, 0x01, 0x05, 0x00});
    ByteStream stream(list);
    // Actor 7 is skipped, actor 1 is absent from the save and keeps level 1, and the list holds
    // only the database's two actors.
    world_.actors->LoadFromStream(stream);
    ASSERT_EQ(world_.actors->Count(), 2);
    EXPECT_EQ(world_.actors->GetByPosition(0).Id, 1);
    EXPECT_EQ(world_.actors->GetByPosition(0).Level, 1);
    EXPECT_EQ(world_.actors->GetById(2).Level, 2);
    EXPECT_EQ(world_.actors->GetById(2).GetName(), "Bren");
    EXPECT_EQ(MessageOf([&] { static_cast<void>(world_.actors->GetById(7)); }), "Invalid Hero");
    TLcfgPlayer copy(world_.context);
    // The copy keeps names and derived stats: maximum HP 43 at level 2 of the default curve.
    copy.Assign(*world_.actors);
    EXPECT_EQ(copy.GetById(2).GetName(), "Bren");
    EXPECT_EQ(copy.GetById(2).GetMaxHp(), 43);
    // Position −1 is out of range and throws like an unknown id.
    EXPECT_EQ(MessageOf([&] { static_cast<void>(world_.actors->GetByPosition(-1)); }), "Invalid Hero");
}

TEST_F(PlayerTest, WalkingStatesHurtOnTheirStepsOnly) {
    TLcfStatusItem& poison = world_.NewState(50);
    poison.MapHpSteps = 2;
    poison.MapHpDamage = 100;
    poison.MapSpSteps = 3;
    poison.MapSpDamage = 5;
    world_.Start();
    TLcfgPlayerItem& actor = world_.Actor(1);
    actor.AddState(poison.Id);
    const struct {
        int steps;
        std::int32_t hp;
        std::int32_t sp;
        std::size_t flashes;
    } cases[] = {{1, 40, 40, 0}, {2, 1, 40, 1}, {3, 1, 35, 2}, {6, 1, 30, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        world_.party->Steps = c.steps;
        actor.ApplyWalkingStateEffects();
        EXPECT_EQ(actor.Hp, c.hp);
        EXPECT_EQ(actor.Sp, c.sp);
        EXPECT_EQ(world_.flashes.size(), c.flashes);
    }
    // The flash is red 31 at strength 20 for 6 frames.
    EXPECT_EQ(world_.flashes[0].Red, 31);
    EXPECT_EQ(world_.flashes[0].Strength, 20);
    EXPECT_EQ(world_.flashes[0].Frames, 6);
}

TEST_F(PlayerTest, AutomaticActionUnderForcedAttackTargetsAMonster) {
    const int berserk = world_.NewState(50, 2).Id;
    world_.NewMonster();
    // The troop holds three of the one monster, so a target index must be 0 to 2.
    const int troop = world_.NewTroop({1, 1, 1});
    world_.Start();
    world_.troop->SetUp(troop);
    TLcfgPlayerItem& actor = world_.Actor(1);
    actor.AddState(berserk);
    // Under berserk the action is a basic attack on one monster.
    actor.ChooseAutoAction();
    EXPECT_EQ(actor.Action.Kind, TLcfgUnitActItem::kBasic);
    EXPECT_EQ(actor.Action.TargetKind, TLcfgUnitActItem::kOneMonster);
    EXPECT_LT(actor.Action.TargetIndex, 3);

    actor.RemoveState(berserk);
    // With the state gone and fixed formulas, the choice falls on the monster the attack can hurt
    // and fell.
    world_.formulas.Attack = [](const TLcfgUnitItem&, const TLcfgUnitItem& target) {
        // Only the third monster can be hurt, and a hit would fell it.
        return static_cast<const TLcfgMonsterItem&>(target).Position() == 2 ? 10 : 0;
    };
    world_.UseFixedFormulas();
    actor.ChooseAutoAction();
    EXPECT_EQ(actor.Action.TargetKind, TLcfgUnitActItem::kOneMonster);
    EXPECT_EQ(actor.Action.TargetIndex, 2);
}

TEST_F(PlayerTest, AutomaticActionHealsTheMostHurtWhenNoMonsterCanBeHit) {
    TLcfSkillItem& heal = world_.NewSkill(3);
    heal.AffectsHp = true;
    world_.ActorRecord(2);
    world_.ActorRecord(3);
    world_.database.System().SetStartingMembers({1, 2, 3});
    const int troop = world_.NewTroop({1});
    world_.Start();
    world_.troop->SetUp(troop);
    // The only monster is at 0 HP, so no attack can land.
    world_.troop->GetByPosition(0).Hp = 0;
    world_.formulas.Skill = [](const TLcfgUnitItem&, const TLcfgUnitItem&, int) { return 30; };
    world_.UseFixedFormulas();
    // Actor 3 has the least HP and sits at position 2, so the heal targets index 2.
    world_.Actor(2).Hp = 30;
    world_.Actor(3).Hp = 5;
    TLcfgPlayerItem& actor = world_.Actor(1);
    actor.LearnSkill(heal.Id);
    world_.system.Scene = SceneNumber::Battle;
    actor.ChooseAutoAction();
    EXPECT_EQ(actor.Action.Kind, TLcfgUnitActItem::kSkill);
    EXPECT_EQ(actor.Action.SkillId, heal.Id);
    EXPECT_EQ(actor.Action.TargetKind, TLcfgUnitActItem::kOneActor);
    EXPECT_EQ(actor.Action.TargetIndex, 2);
}

TEST_F(PlayerTest, ASkillsWorthWeighsItsOwnSpCostEvenForAWearerWhoPaysHalf) {
    // Parameter 1 at 20 for every level gives maximum SP 20.
    for (int level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) world_.ActorRecord(1).SetParameter(1, level, 20);
    TLcfItemItem& charm = world_.NewItem(TItemKind::Accessory);
    charm.HalvesSpCost = true;
    TLcfSkillItem& heal = world_.NewSkill(3);
    heal.AffectsHp = true;
    const int troop = world_.NewTroop({world_.NewMonster(100).Id});
    world_.database.System().SetStartingMembers({1});
    world_.Start();
    world_.troop->SetUp(troop);
    world_.troop->GetByPosition(0).Hp = 0;
    world_.system.Scene = SceneNumber::Battle;
    // No monster stands, so the skill is chosen exactly when its worth is above 0.
    world_.formulas.Skill = [](const TLcfgUnitItem&, const TLcfgUnitItem&, int) { return 10; };
    world_.UseFixedFormulas();
    TLcfgPlayerItem& actor = world_.Actor(1);
    // The charm halves the SP the wearer pays, yet the worth below uses the skill's full cost.
    actor.SetEquipmentDirect(TLcfgPlayerItem::kAccessory, charm.Id);
    actor.LearnSkill(heal.Id);
    ASSERT_EQ(actor.GetMaxSp(), 20);
    ASSERT_EQ(actor.GetMaxHp(), 40);
    actor.Hp = 20;
    // Worth on itself: 10 / 40 − cost / 20 / 8, with the cost the skill's own.
    const struct {
        int cost;
        std::uint8_t kind;
    } cases[] = {
        {8, TLcfgUnitActItem::kSkill},   // 0.25 − 0.05 > 0
        {40, TLcfgUnitActItem::kBasic},  // 0.25 − 0.25 = 0; half the cost would leave 0.125
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        heal.SpCost = c.cost;
        // SP is reset so each case starts from the same 20.
        actor.Sp = 20;
        actor.ChooseAutoAction();
        EXPECT_EQ(actor.Action.Kind, c.kind);
    }
}

TEST_F(PlayerTest, WhatTheEquipmentAnswersInBattle) {
    // Attribute 1 (the actor's rank D = 3), state 2; critical odds 1 in 25.
    world_.database.Attributes().Obtain(1);
    world_.NewState(10);
    world_.NewState(10);
    TLcfPlayerItem& record = world_.ActorRecord(1);
    record.CriticalOdds = 25;
    record.AttributeRanks.Set(1, 3);
    TLcfItemItem& sword = world_.NewItem(TItemKind::Weapon);
    sword.HitRate = 80;
    sword.CriticalBonus = 5;
    sword.Attributes.Set(1, 1);
    sword.States.Set(2, 1);
    sword.StateChance = 70;
    sword.ActsFirst = true;
    TLcfItemItem& dagger = world_.NewItem(TItemKind::Weapon);
    dagger.HitRate = 95;
    dagger.CriticalBonus = 10;
    TLcfItemItem& shield = world_.NewItem(TItemKind::Shield);
    shield.Attributes.Set(1, 1);
    shield.States.Set(2, 1);
    shield.StateChance = 30;
    shield.PreventsCritical = true;
    TLcfItemItem& helmet = world_.NewItem(TItemKind::Helmet);
    helmet.States.Set(2, 1);
    helmet.StateChance = 60;
    TLcfItemItem& ring = world_.NewItem(TItemKind::Accessory);
    ring.Attributes.Set(1, 1);
    ring.AttacksTwice = true;  // only weapons give attack flags

    struct Case {
        const char* name;
        bool twoWeapons, canCritical;
        int rank;  // the actor's own rank for attribute 1
        std::vector<std::pair<int, int>> slots;
        int hitRate;
        double critical;
        int attributeRank, resistance;
        bool attackAttribute, firstStrike, doubleAttack, preventsCritical;
    };
    const int w = TLcfgPlayerItem::kWeapon, s = TLcfgPlayerItem::kShield;
    const int h = TLcfgPlayerItem::kHelmet, a = TLcfgPlayerItem::kAccessory;
    // Critical chance is 100 / 25 = 4 plus the weapon bonus: 9 with the sword, 14 with two weapons
    // taking the larger bonus, and the bonus alone, 10, when critical hits are off. Armour with
    // attribute 1 moves the rank one step toward E (4) however many pieces carry it, and never
    // past E.
    const Case cases[] = {
        {"bare hands: hit 90, critical 100 / 25", false, true, 3, {}, 90, 4.0, 3, 0, false, false, false, false},
        {"a sword: its hit rate and critical bonus; its attribute is an attack's, not a defence",
         false,
         true,
         3,
         {{w, sword.Id}},
         80,
         9.0,
         3,
         0,
         true,
         true,
         false,
         false},
        {"two weapons: the larger hit rate and the larger bonus",
         true,
         true,
         3,
         {{w, sword.Id}, {s, dagger.Id}},
         95,
         14.0,
         3,
         0,
         true,
         true,
         false,
         false},
        {"no critical hits: the bonus alone",
         false,
         false,
         3,
         {{w, dagger.Id}},
         95,
         10.0,
         3,
         0,
         false,
         false,
         false,
         false},
        {"armour: one step of rank however many carry it, the largest state chance",
         false,
         true,
         2,
         {{s, shield.Id}, {h, helmet.Id}, {a, ring.Id}},
         90,
         4.0,
         3,
         60,
         false,
         false,
         false,
         true},
        {"the rank stays within E", false, true, 4, {{s, shield.Id}}, 90, 4.0, 4, 30, false, false, false, true},
        {"rank A with armour is B", false, true, 0, {{a, ring.Id}}, 90, 4.0, 1, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.TwoWeapons = c.twoWeapons;
        record.CanCritical = c.canCritical;
        record.AttributeRanks.Set(1, static_cast<std::uint8_t>(c.rank));
        // Starting again in each case rebuilds actor 1 from the edited record with bare slots.
        world_.Start();
        TLcfgPlayerItem& actor = world_.Actor(1);
        for (const auto& [slot, item] : c.slots) actor.SetEquipmentDirect(slot, item);
        EXPECT_EQ(actor.GetHitRate(), c.hitRate);
        EXPECT_DOUBLE_EQ(actor.GetCriticalChance(), c.critical);
        EXPECT_EQ(actor.GetAttributeRank(1), c.attributeRank);
        EXPECT_EQ(actor.GetStateResistance(2), c.resistance);
        EXPECT_EQ(actor.HasAttackAttribute(1), c.attackAttribute);
        EXPECT_EQ(actor.HasFirstStrike(), c.firstStrike);
        EXPECT_EQ(actor.HasDoubleAttack(), c.doubleAttack);
        EXPECT_EQ(actor.PreventsCritical(), c.preventsCritical);
        // The sword's state chance is an attack's, never a resistance.
        EXPECT_EQ(actor.GetAttackStateChance(2), c.attackAttribute ? 70 : 0);
    }
}

TEST_F(PlayerTest, ItemsAnActorMayUse) {
    TLcfItemItem& notForHim = world_.NewItem(TItemKind::Seed);
    // Both items bar actor 1.
    notForHim.Actors.Set(1, 0);
    TLcfItemItem& medicine = world_.NewItem(TItemKind::Medicine);
    medicine.Actors.Set(1, 0);
    world_.Start();
    world_.system.Scene = SceneNumber::Menu;
    const TLcfgPlayerItem& actor = world_.Actor(1);
    EXPECT_FALSE(actor.CanUseItem(notForHim.Id));
    // In the menu the medicine stays usable despite the bar, while the seed does not.
    EXPECT_TRUE(actor.CanUseItem(medicine.Id));
    // Id 0 is simply not usable; an id the database lacks throws.
    EXPECT_FALSE(actor.CanUseItem(0));
    EXPECT_EQ(MessageOf([&] { static_cast<void>(actor.CanUseItem(77)); }), "Invalid Item");
}

}  // namespace
}  // namespace vandrel
