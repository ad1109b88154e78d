#include "script/CommandsParty.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/LD_MapTree.h"
#include "data/LD_TestSupport.h"
#include "data/LD_Vocabulary.h"
#include "orvale/OrvaleImage.h"
#include "platform/HeadlessAudio.h"
#include "script/ScriptFixture.h"
#include "shell/Cantrel.h"
#include "shell/SceneHost.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Ship.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MessageOf;
using testing::ScriptText;

// Numeric command codes fed to L() when building script lines. The k-prefixed item and state ids
// below match the database entries PartyScript creates.
constexpr int kTimer = Code(TEventCode::Timer);
constexpr int kGold = Code(TEventCode::ChangeGold);
constexpr int kItems = Code(TEventCode::ChangeItems);
constexpr int kParty = Code(TEventCode::ChangeParty);
constexpr int kExp = Code(TEventCode::ChangeExperience);
constexpr int kLevel = Code(TEventCode::ChangeLevel);
constexpr int kParams = Code(TEventCode::ChangeParameters);
constexpr int kSkills = Code(TEventCode::ChangeSkills);
constexpr int kEquip = Code(TEventCode::ChangeEquipment);
constexpr int kHp = Code(TEventCode::ChangeHp);
constexpr int kSp = Code(TEventCode::ChangeSp);
constexpr int kState = Code(TEventCode::ChangeState);
constexpr int kRecover = Code(TEventCode::FullRecovery);
constexpr int kDamage = Code(TEventCode::DamageByFormula);
constexpr int kName = Code(TEventCode::ChangeActorName);
constexpr int kTitle = Code(TEventCode::ChangeActorTitle);
constexpr int kSprite = Code(TEventCode::ChangeActorSprite);
constexpr int kFace = Code(TEventCode::ChangeActorFace);
constexpr int kVehicleSprite = Code(TEventCode::ChangeVehicleSprite);
constexpr int kBranch = Code(TEventCode::ConditionalBranch);
constexpr int kBranchEnd = Code(TEventCode::BranchEnd);
constexpr int kSwitches = Code(TEventCode::ControlSwitches);

// Items of the world.
constexpr int kPotion = 1, kSword = 2, kAxe = 3, kShield = 4, kArmour = 5;
// States.
constexpr int kKnockout = 1, kPoison = 2;

// Event character used by the condition test, which sets its Facing and then queries it through a
// branch.
class StillCharacter : public TLcfgCharacter {
public:
    using TLcfgCharacter::TLcfgCharacter;
    // Empty override, so idle updates do nothing through this method while the branch reads the
    // facing.
    void UpdateIdle() override {}
};

class CountingScene : public testing::FakeScene {
public:
    void CheckGameOver() override { ++GameOverChecks; }
    int GameOverChecks = 0;
};

class CharacterRoster : public testing::FakeRoster {
public:
    // Uses find rather than operator[], so a lookup never inserts a null entry into Characters.
    TLcfgCharacter* Character(std::int32_t id) override {
        const auto found = Characters.find(id);
        return found != Characters.end() ? found->second : nullptr;
    }
    std::map<std::int32_t, TLcfgCharacter*> Characters;
};

// The party hero shows the first member's map graphic.
class MemberSpriteHost : public TLcfgPartyHost {
public:
    explicit MemberSpriteHost(testing::PartyWorld& world) : world_(world) {}
    // Returns false when the party has no first member, leaving the outputs untouched. Otherwise
    // it copies the charset name and index, and reports the sprite as translucent for any nonzero
    // charset transparency.
    bool FirstMemberSprite(std::string& name, std::int32_t& index, bool& translucent) const override {
        const TLcfgPlayerItem* first = world_.party->Member(0);
        if (first == nullptr) return false;
        name = first->GetCharset();
        index = first->GetCharsetIndex();
        translucent = first->GetCharsetTransparency() != 0;
        return true;
    }

private:
    // Held by reference, so the PartyWorld must outlive this host.
    testing::PartyWorld& world_;
};

// Actors 1 Ana and 2 Bo (two weapons) in the party, 3 Cy outside it. Every
// actor has 100 max HP, 50 max SP, attack 20, defense 40, spirit 80 and
// agility 10 at every level, and the experience curve 30 / 30 / 0 (level 2
// needs 30, level 3 needs 84, level 4 needs 172). Ana learns skill 1 at
// level 3. Items: 1 potion, 2 sword, 3 two-handed axe, 4 shield, 5 armour;
// the party holds 2 swords, 1 axe, 1 shield and 2 armours. States 1 knock
// out and 2 poison; skills 1 Heal, 2 and 3.
class PartyScript {
public:
    // The database records, vocabulary and starting members are set before world.Start(), and the
    // party's items are added only after it. The environment keeps pointers to this object's own
    // scene and roster, so a PartyScript must stay where it was built and must not be copied.
    PartyScript() {
        testing::PartyWorld& world = w.world;
        const char* names[] = {"Ana", "Bo", "Cy"};
        // Fills actors 1 to 3 with the names and stats listed in the class comment, one set for
        // each of levels 1 to 50.
        for (int id = 1; id <= 3; ++id) {
            TLcfPlayerItem& actor = world.ActorRecord(id);
            actor.Name = names[id - 1];
            // Parameter index order as used by the tests: 0 max HP, 1 max SP, 2 attack, 3 defense,
            // 4 spirit, 5 agility. ChangeParameters cases address stat 2 for attack and stat 0 for
            // max HP.
            const std::uint16_t stats[] = {100, 50, 20, 40, 80, 10};
            for (int p = 0; p < 6; ++p) {
                for (int level = 1; level <= 50; ++level) actor.SetParameter(p, level, stats[p]);
            }
        }
        // Bo can hold two weapons, which the equipment test relies on for the second-hand cases.
        world.ActorRecord(2).TwoWeapons = true;
        TLcfPlayerLearningItem& learning = world.ActorRecord(1).Learning.Append();
        learning.Level = 3;
        learning.SkillId = 1;
        // Every list of a fresh database starts with an entry 1.
        const TItemKind kinds[] = {TItemKind::Medicine, TItemKind::Weapon, TItemKind::Weapon, TItemKind::Shield,
                                   TItemKind::Armour};
        // kinds[id - 1] lines item ids 1 to 5 up with their kinds. For example, id 3 gets
        // kinds[2], a weapon, which the next line makes two-handed.
        for (int id = kPotion; id <= kArmour; ++id) {
            world.database.Items().Obtain(id).Kind = static_cast<std::uint8_t>(kinds[id - 1]);
        }
        world.database.Items().Obtain(kAxe).TwoHanded = 1;
        // Priorities for the two states: knock out 100, poison 10.
        world.database.States().Obtain(kKnockout).Priority = 100;
        world.database.States().Obtain(kPoison).Priority = 10;
        world.database.Skills().Obtain(1).Name = "Heal";
        world.database.Skills().Obtain(2);
        world.database.Skills().Obtain(3);
        world.database.Vocabulary().SetWord(123, "Lv");
        world.database.Vocabulary().SetWord(36, " up!");
        world.database.Vocabulary().SetWord(37, " learned");
        // Actors 1 and 2 form the starting party, so actor 3 serves throughout as the actor
        // outside it.
        world.database.System().SetStartingMembers({1, 2});
        world.Start();
        // Inventory after these calls: 2 swords, 1 axe, 1 shield, 2 armours and no potion. That is
        // four distinct items, which the invalid-id test checks with InventorySize.
        world.party->AddItem(kSword, 2);
        world.party->AddItem(kAxe, 1);
        world.party->AddItem(kShield, 1);
        world.party->AddItem(kArmour, 2);
        w.environment.Host = &scene;
        w.environment.Roster = &roster;
    }

    // Loads the script as the current map's event and runs it at once. Each call loads anew, so
    // several Run calls on one PartyScript act on the same world in sequence.
    void Run(const ScriptText& text) {
        w.LoadMap(text);
        w.mapScripter.RunMap();
    }

    TLcfgPlayerItem& Actor(int id) { return w.world.Actor(id); }
    TLcfgSystem& System() { return w.world.system; }
    TLcfgPartyInfo& Party() { return *w.world.party; }

    testing::ScriptWorld w;
    CountingScene scene;
    CharacterRoster roster;
};

TEST(CommandsPartyTest, Timer) {
    // A timer set to s seconds holds s x 60 + 59 frames. Variable 3 holds 10.
    const struct {
        // Each case gives a script, the frame count expected afterwards, and the running, shown
        // and in-battle flags.
        const char* name;
        ScriptText script;
        std::int32_t frames;
        bool running, shown, inBattle;
    } cases[] = {
        {"set 90 seconds", {L(kTimer, 0, {0, 0, 90})}, 5459, false, false, false},
        {"set the seconds in variable 3", {L(kTimer, 0, {0, 1, 3})}, 659, false, false, false},
        {"at most 99:59", {L(kTimer, 0, {0, 0, 10000})}, 359999, false, false, false},
        {"start, shown and running in battle",
         {L(kTimer, 0, {0, 0, 1}), L(kTimer, 0, {1, 0, 0, 1, 1})},
         119,
         true,
         true,
         true},
        {"start, hidden", {L(kTimer, 0, {1, 0, 0, 0, 0})}, 0, true, false, false},
        {"stop", {L(kTimer, 0, {1, 0, 0, 1, 1}), L(kTimer, 0, {2})}, 0, false, false, false},
        {"an unknown operation", {L(kTimer, 0, {3, 0, 5, 1, 1})}, 0, false, false, false},
    };
    // Worked numbers: 90 seconds gives 90 x 60 + 59 = 5459 frames. Variable 3 holding 10 gives
    // 659. 10000 seconds is capped at 99:59, i.e. 5999 x 60 + 59 = 359999. The start case first
    // sets 1 second, giving 119. Starting alone leaves 0 frames, and an unknown operation 3
    // changes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        // Variable 3 is set before Run because the by-variable case reads the seconds from it.
        s.System().SetVariable(3, 10);
        s.Run(c.script);
        EXPECT_EQ(s.Party().Timer, c.frames);
        EXPECT_EQ(s.Party().TimerRunning, c.running);
        EXPECT_EQ(s.Party().TimerShown, c.shown);
        EXPECT_EQ(s.Party().TimerInBattle, c.inBattle);
    }
}

TEST(CommandsPartyTest, ChangeGold) {
    const struct {
        const char* name;
        std::int32_t before;
        // Layout: operation (0 gain, 1 lose), whether the amount comes from a variable, then the
        // amount or variable id. With variable 3 at 25, 100 becomes 125 on gain and 75 on loss.
        std::vector<int> params;
        std::int32_t after;
    } cases[] = {
        {"gain", 100, {0, 0, 50}, 150},
        {"lose", 100, {1, 0, 30}, 70},
        {"gain the amount in variable 3", 100, {0, 1, 3}, 125},
        {"lose the amount in variable 3", 100, {1, 1, 3}, 75},
        {"never below 0", 100, {1, 0, 500}, 0},
        {"never above 999999", 999990, {0, 0, 50}, 999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.Party().Gold = c.before;
        // Set per case, since each case starts from a fresh world.
        s.System().SetVariable(3, 25);
        s.Run({L(kGold, 0, c.params)});
        EXPECT_EQ(s.Party().Gold, c.after);
    }
}

TEST(CommandsPartyTest, ChangeItems) {
    // The party starts with 2 swords, 1 axe, 1 shield, 2 armours; variable 3
    // holds 1 (the potion), variable 4 holds 3.
    const struct {
        const char* name;
        // Layout: operation (0 add, 1 remove), item-by-variable flag, item or variable id,
        // count-by-variable flag, count or variable id. Removing 9 of 2 armours leaves 0, and
        // adding 150 to 1 axe stops at 99.
        std::vector<int> params;
        std::vector<std::int32_t> counts;  // potion, sword, axe, shield, armour
    } cases[] = {
        {"add potions", {0, 0, kPotion, 0, 5}, {5, 2, 1, 1, 2}},
        {"add the item in variable 3, count in variable 4", {0, 1, 3, 1, 4}, {3, 2, 1, 1, 2}},
        {"remove one sword", {1, 0, kSword, 0, 1}, {0, 1, 1, 1, 2}},
        {"remove more than held", {1, 0, kArmour, 0, 9}, {0, 2, 1, 1, 0}},
        {"at most 99 of an item", {0, 0, kAxe, 0, 150}, {0, 2, 99, 1, 2}},
        {"remove an item not held", {1, 0, kPotion, 0, 1}, {0, 2, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.System().SetVariable(3, kPotion);
        s.System().SetVariable(4, 3);
        s.Run({L(kItems, 0, c.params)});
        std::vector<std::int32_t> counts;
        // Counts are read for ids kPotion to kArmour, giving the order noted beside the counts
        // field.
        for (int item = kPotion; item <= kArmour; ++item) counts.push_back(s.Party().ItemCount(item));
        EXPECT_EQ(counts, c.counts);
        // Exactly one world refresh per item command, even when the removal finds nothing to
        // remove.
        EXPECT_EQ(s.w.world.refreshes, 1);
    }
}

TEST(CommandsPartyTest, ChangeParty) {
    const struct {
        const char* name;
        ScriptText script;
        // Layout: operation (0 add, 1 remove), by-variable flag, actor or variable id. Variable 3
        // holds 3, so the variable case adds Cy. Adding Bo again and removing Cy leave the members
        // as they were.
        std::vector<std::int32_t> members;
    } cases[] = {
        {"add Cy", {L(kParty, 0, {0, 0, 3})}, {1, 2, 3}},
        {"add the actor in variable 3", {L(kParty, 0, {0, 1, 3})}, {1, 2, 3}},
        {"remove Ana", {L(kParty, 0, {1, 0, 1})}, {2}},
        {"remove an actor not in the party", {L(kParty, 0, {1, 0, 3})}, {1, 2}},
        {"add a member twice", {L(kParty, 0, {0, 0, 2})}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.System().SetVariable(3, 3);
        s.Run(c.script);
        EXPECT_EQ(s.Party().Members, c.members);
        EXPECT_EQ(s.w.world.refreshes, 1);
        // Every party change, including one that alters nothing, triggers one refresh and one
        // game-over check.
        EXPECT_EQ(s.scene.GameOverChecks, 1);
    }
}

// Builds a real party hero on an empty map and registers it in the roster under id 10001, where
// the party and sprite commands find it. MemberSpriteHost supplies the first member's graphic.
TEST(CommandsPartyTest, ChangingThePartyOrAnActorsGraphicRefreshesTheHerosSprite) {
    PartyScript s;
    s.w.world.ActorRecord(1).CharSetName = "ana";
    s.w.world.ActorRecord(2).CharSetName = "bo";
    s.w.world.ActorRecord(2).CharIndex = 5;
    TLcfMapIndex tree;
    TLcfMap map;
    TLcfgMap mapState(map, tree, s.w.world.database);
    TLcfgCharacterWorld characters{mapState, s.w.world.database, s.w.world.random};
    TLcfgParty hero(characters, tree);
    MemberSpriteHost host(s.w.world);
    hero.SetHost(&host);
    s.roster.Characters[10001] = &hero;

    // Removing Ana makes Bo the first member, so the hero takes Bo's charset "bo" and index 5.
    s.Run({L(kParty, 0, {1, 0, 1})});
    EXPECT_EQ(hero.SpriteName, "bo");
    EXPECT_EQ(hero.SpriteIndex, 5);

    // Sprite command parameters: actor, index, then a translucency flag. Setting flag 1 gives the
    // hero translucency 3, and the actor keeps "ghost" as a charset override.
    s.Run({L(kSprite, 0, {2, 3, 1}, "ghost")});
    EXPECT_EQ(hero.SpriteName, "ghost");
    EXPECT_EQ(hero.SpriteIndex, 3);
    EXPECT_EQ(hero.Translucency, 3);
    EXPECT_EQ(s.Actor(2).CharsetOverride, "ghost");

    // Back to the database's graphic: the override is cleared.
    s.Run({L(kSprite, 0, {2, 5, 0}, "bo")});
    // Naming the database's own charset "bo" clears the override instead of storing it.
    EXPECT_EQ(hero.SpriteName, "bo");
    EXPECT_EQ(s.Actor(2).CharsetOverride, "");
}

// Each case runs a script and then applies one Measure to actors 1, 2 and 3 in turn, so the
// expected vector lists Ana, Bo and Cy.
TEST(CommandsPartyTest, ActorCommands) {
    // Variable 4 holds 3 (Cy), variable 5 holds 40, variable 8 holds -84,
    // variable 9 holds -2. Each case measures one value of actors 1, 2 and 3.
    using Measure = std::function<std::int32_t(const TLcfgPlayerItem&)>;
    const Measure level = [](const TLcfgPlayerItem& a) { return a.Level; };
    const Measure exp = [](const TLcfgPlayerItem& a) { return a.Exp; };
    const Measure hp = [](const TLcfgPlayerItem& a) { return a.Hp; };
    const Measure sp = [](const TLcfgPlayerItem& a) { return a.Sp; };
    const Measure attack = [](const TLcfgPlayerItem& a) { return a.GetAttack(); };
    // Measures return int32, so boolean queries are mapped to 1 or 0.
    const Measure knowsSkill2 = [](const TLcfgPlayerItem& a) { return a.KnowsSkill(2) ? 1 : 0; };
    const Measure poisoned = [](const TLcfgPlayerItem& a) { return a.HasState(kPoison) ? 1 : 0; };
    const Measure knockedOut = [](const TLcfgPlayerItem& a) { return a.HasState(kKnockout) ? 1 : 0; };
    const struct {
        const char* name;
        ScriptText script;
        Measure measure;
        std::vector<std::int32_t> values;
    } cases[] = {
        {"experience for every member", {L(kExp, 0, {0, 0, 0, 0, 84, 0})}, level, {3, 3, 1}},
        {"experience for actor 3", {L(kExp, 0, {1, 3, 0, 0, 30, 0})}, level, {1, 1, 2}},
        {"experience for the actor in variable 4, amount in variable 5",
         {L(kExp, 0, {2, 4, 0, 1, 5, 0})},
         exp,
         {0, 0, 40}},
        {"losing experience lowers the level",
         {L(kExp, 0, {1, 1, 0, 0, 172, 0}), L(kExp, 0, {1, 1, 1, 0, 100, 0})},
         level,
         {2, 1, 1}},
        {"gaining a negative amount from variable 8 loses it",
         {L(kExp, 0, {1, 1, 0, 0, 172, 0}), L(kExp, 0, {1, 1, 0, 1, 8, 0})},
         level,
         {3, 1, 1}},
        {"losing a negative amount gains it, levels and all", {L(kExp, 0, {1, 1, 1, 1, 8, 0})}, level, {3, 1, 1}},
        {"raising by a negative count from variable 9 lowers",
         {L(kLevel, 0, {1, 1, 0, 0, 3, 0}), L(kLevel, 0, {1, 1, 0, 1, 9, 0})},
         level,
         {2, 1, 1}},
        {"experience stops at 999999", {L(kExp, 0, {1, 1, 0, 0, 2000000, 0})}, exp, {999999, 0, 0}},
        {"nobody is selected by an unknown choice", {L(kExp, 0, {3, 1, 0, 0, 84, 0})}, level, {1, 1, 1}},
        {"an empty party",
         {L(kParty, 0, {1, 0, 1}), L(kParty, 0, {1, 0, 2}), L(kExp, 0, {0, 0, 0, 0, 84, 0})},
         level,
         {1, 1, 1}},
        {"raising two levels leaves the experience of the level reached",
         {L(kLevel, 0, {1, 1, 0, 0, 2, 0})},
         exp,
         {84, 0, 0}},
        {"lowering levels", {L(kLevel, 0, {0, 0, 0, 0, 3, 0}), L(kLevel, 0, {1, 2, 1, 0, 2, 0})}, exp, {172, 30, 0}},
        {"raise attack for every member", {L(kParams, 0, {0, 0, 0, 2, 0, 5})}, attack, {25, 25, 20}},
        {"lower attack by variable 5", {L(kParams, 0, {1, 3, 1, 2, 1, 5})}, attack, {20, 20, 1}},
        {"lowering max HP lowers HP", {L(kParams, 0, {1, 1, 1, 0, 0, 30})}, hp, {70, 100, 100}},
        {"an unknown stat changes nothing", {L(kParams, 0, {0, 0, 0, 6, 0, 5})}, attack, {20, 20, 20}},
        {"learn skill 2", {L(kSkills, 0, {0, 0, 0, 0, 2})}, knowsSkill2, {1, 1, 0}},
        {"learn, then forget skill 2 for Ana",
         {L(kSkills, 0, {0, 0, 0, 0, 2}), L(kSkills, 0, {1, 1, 1, 0, 2})},
         knowsSkill2,
         {0, 1, 0}},
        {"damage every member", {L(kHp, 0, {0, 0, 1, 0, 30, 0})}, hp, {70, 70, 100}},
        {"damage that cannot kill leaves 1 HP", {L(kHp, 0, {1, 1, 1, 0, 500, 0})}, hp, {1, 100, 100}},
        {"damage that can kill", {L(kHp, 0, {1, 1, 1, 0, 500, 1})}, knockedOut, {1, 0, 0}},
        {"recover HP up to the maximum",
         {L(kHp, 0, {1, 1, 1, 0, 50, 0}), L(kHp, 0, {1, 1, 0, 0, 80, 0})},
         hp,
         {100, 100, 100}},
        {"recovering does not revive",
         {L(kHp, 0, {1, 1, 1, 0, 500, 1}), L(kHp, 0, {1, 1, 0, 0, 80, 0})},
         hp,
         {0, 100, 100}},
        {"HP amount from variable 5", {L(kHp, 0, {2, 4, 1, 1, 5, 0})}, hp, {100, 100, 60}},
        {"drain SP", {L(kSp, 0, {0, 0, 1, 0, 20})}, sp, {30, 30, 50}},
        {"drain SP below 0", {L(kSp, 0, {1, 1, 1, 0, 80})}, sp, {0, 50, 50}},
        {"recover SP", {L(kSp, 0, {1, 1, 1, 0, 40}), L(kSp, 0, {1, 1, 0, 1, 5})}, sp, {50, 50, 50}},
        {"poison every member", {L(kState, 0, {0, 0, 0, kPoison})}, poisoned, {1, 1, 0}},
        {"cure Bo", {L(kState, 0, {0, 0, 0, kPoison}), L(kState, 0, {1, 2, 1, kPoison})}, poisoned, {1, 0, 0}},
        {"full recovery revives and heals",
         {L(kHp, 0, {0, 0, 1, 0, 500, 1}), L(kRecover, 0, {1, 1})},
         hp,
         {100, 0, 100}},
        {"full recovery cures", {L(kState, 0, {0, 0, 0, kPoison}), L(kRecover, 0, {0})}, poisoned, {0, 0, 0}},
    };
    // Worked numbers for the experience cases (level 2 at 30, 3 at 84, 4 at 172). Gaining 172
    // reaches level 4, and losing 100 leaves 72, which is level 2. Gaining variable 8 (-84) after
    // 172 leaves 88, which is level 3. Raising 3 levels gives level 4, and raising by variable 9
    // (-2) then gives level 2. Cy gains variable 5 (40) because variable 4 selects him. Attack
    // lowered by 40 from 20 stops at 1. Recovering 80 HP after a 50-point hit stops at 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.System().SetVariable(4, 3);
        s.System().SetVariable(5, 40);
        s.System().SetVariable(8, -84);
        // Variables 4, 5, 8 and 9 are set for every case, even cases that do not read them.
        s.System().SetVariable(9, -2);
        s.Run(c.script);
        std::vector<std::int32_t> values;
        // Cy is measured too, so each case also shows whether a party-wide command left the actor
        // outside the party untouched.
        for (int id = 1; id <= 3; ++id) values.push_back(c.measure(s.Actor(id)));
        EXPECT_EQ(values, c.values);
    }
}

// Message lines are appended to world.messages. Each announced actor contributes its lines
// followed by an empty string, and Ana's block includes "Heal learned" because level 3 teaches
// skill 1.
TEST(CommandsPartyTest, LevelUpsAreAnnouncedThroughTheMessagePool) {
    const struct {
        const char* name;
        std::vector<int> params;
        std::vector<std::string> lines;
    } cases[] = {
        {"experience, announced",
         {0, 0, 0, 0, 84, 1},
         // Split after the hex escape, which would otherwise swallow the digit.
         // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
         {"Ana  Lv\x01"
          "3\x01 up!",
          "Heal learned", "",
          "Bo  Lv\x01"
          "3\x01 up!",
          ""}},
        {"experience, quietly", {0, 0, 0, 0, 84, 0}, {}},
        {"no level reached", {1, 1, 0, 0, 20, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.Run({L(kExp, 0, c.params)});
        EXPECT_EQ(s.w.world.messages, c.lines);
        // Ties skill learning to the level reached: Ana knows Heal exactly when she is at level 3
        // or above, whether or not the level-up was announced.
        EXPECT_EQ(s.Actor(1).KnowsSkill(1), s.Actor(1).Level >= 3);
    }
    // A level command with the announce flag produces the same lines as gaining experience, for
    // the single actor it selects.
    PartyScript s;
    s.Run({L(kLevel, 0, {1, 1, 0, 0, 2, 1})});
    EXPECT_EQ(s.w.world.messages, (std::vector<std::string>{"Ana  Lv\x01"
                                                            "3\x01 up!",
                                                            "Heal learned", ""}));
}

TEST(CommandsPartyTest, ChangeEquipment) {
    // Ana (actor 1) holds one weapon, Bo (actor 2) two. The party holds 2
    // swords, 1 axe (two-handed), 1 shield and 2 armours.
    const struct {
        const char* name;
        ScriptText script;
        // Layout of the equipment parameters: target (0 every member, 1 actor), actor id,
        // operation (0 equip, 1 unequip), item-by-variable flag, then the item, variable or slot.
        std::vector<std::int32_t> ana, bo;  // slots 0..4
        std::vector<std::int32_t> counts;   // sword, axe, shield, armour
    } cases[] = {
        {"a sword in Ana's hand", {L(kEquip, 0, {1, 1, 0, 0, kSword})}, {2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 2}},
        {"the held weapon returns to the inventory",
         {L(kEquip, 0, {1, 1, 0, 0, kSword}), L(kEquip, 0, {1, 1, 0, 0, kAxe})},
         {3, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {2, 0, 1, 2}},
        {"a two-handed weapon empties the shield hand",
         {L(kEquip, 0, {1, 1, 0, 0, kShield}), L(kEquip, 0, {1, 1, 0, 0, kAxe})},
         {3, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {2, 0, 1, 2}},
        {"a second weapon goes into a two-weapon actor's free hand",
         {L(kEquip, 0, {1, 2, 0, 0, kSword}), L(kEquip, 0, {1, 2, 0, 0, kSword})},
         {0, 0, 0, 0, 0},
         {2, 2, 0, 0, 0},
         {0, 1, 1, 2}},
        {"a two-handed weapon never goes into the second hand",
         {L(kEquip, 0, {1, 2, 0, 0, kSword}), L(kEquip, 0, {1, 2, 0, 0, kAxe})},
         {0, 0, 0, 0, 0},
         {3, 0, 0, 0, 0},
         {2, 0, 1, 2}},
        {"nor a weapon next to a two-handed one",
         {L(kEquip, 0, {1, 2, 0, 0, kAxe}), L(kEquip, 0, {1, 2, 0, 0, kSword})},
         {0, 0, 0, 0, 0},
         {2, 0, 0, 0, 0},
         {1, 1, 1, 2}},
        {"armour for every member, the item from variable 3",
         {L(kEquip, 0, {0, 0, 0, 1, 3})},
         {0, 0, 5, 0, 0},
         {0, 0, 5, 0, 0},
         {2, 1, 1, 0}},
        {"an item worn in no slot changes nothing",
         {L(kEquip, 0, {1, 1, 0, 0, kPotion})},
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {2, 1, 1, 2}},
        {"unequip the weapon",
         {L(kEquip, 0, {1, 1, 0, 0, kSword}), L(kEquip, 0, {1, 1, 0, 0, kArmour}), L(kEquip, 0, {1, 1, 1, 0})},
         {0, 0, 5, 0, 0},
         {0, 0, 0, 0, 0},
         {2, 1, 1, 1}},
        {"unequip all five slots",
         {L(kEquip, 0, {1, 1, 0, 0, kSword}), L(kEquip, 0, {1, 1, 0, 0, kShield}), L(kEquip, 0, {1, 1, 0, 0, kArmour}),
          L(kEquip, 0, {1, 1, 1, 5})},
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {2, 1, 1, 2}},
        {"an item not held is equipped all the same",
         {L(kItems, 0, {1, 0, kShield, 0, 1}), L(kEquip, 0, {1, 1, 0, 0, kShield})},
         {0, 4, 0, 0, 0},
         {0, 0, 0, 0, 0},
         {2, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        // Variable 3 holds kArmour for the case that equips from a variable.
        s.System().SetVariable(3, kArmour);
        s.Run(c.script);
        std::vector<std::int32_t> ana, bo, counts;
        // Slots 0 to 4 as the cases read them: 0 weapon, 1 shield or second weapon, 2 armour.
        // Equipping takes the item from the inventory and returns the replaced one; an item held
        // by nobody is still equipped. Unequip slot 5 empties all slots.
        for (int slot = 0; slot < 5; ++slot) {
            ana.push_back(s.Actor(1).GetEquipment(slot));
            bo.push_back(s.Actor(2).GetEquipment(slot));
        }
        // Counts start at kSword because the potion never enters these cases.
        for (int item = kSword; item <= kArmour; ++item) counts.push_back(s.Party().ItemCount(item));
        EXPECT_EQ(ana, c.ana);
        EXPECT_EQ(bo, c.bo);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(CommandsPartyTest, DamageByFormula) {
    // Defense 40 and spirit 80: attack 50 with factors 100 and 100 deals
    // 50 - 40 x 100 / 400 - 80 x 100 / 800 = 30.
    const struct {
        const char* name;
        std::vector<int> params;
        std::int32_t hp;
        // Layout: target, actor id, attack, defense factor, spirit factor, variance, store flag,
        // variable id. The damage dealt goes into the variable only when the store flag is 1.
        std::int32_t stored;
    } cases[] = {
        {"the formula", {1, 1, 50, 100, 100, 0, 1, 6}, 70, 30},
        {"for every member", {0, 0, 50, 100, 100, 0, 1, 6}, 70, 30},
        {"never below 0", {1, 1, 10, 100, 100, 0, 1, 6}, 100, 0},
        {"not stored", {1, 1, 50, 100, 100, 0, 0, 6}, 70, -5},
        {"kills", {1, 1, 300, 0, 0, 0, 1, 6}, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        // Variable 6 starts at -5, so a stored result is distinguishable from one never written.
        s.System().SetVariable(6, -5);
        s.Run({L(kDamage, 0, c.params)});
        EXPECT_EQ(s.Actor(1).Hp, c.hp);
        EXPECT_EQ(s.System().Variable(6), c.stored);
    }
    // With store flag 0 the damage is still applied: 300 points against 100 HP knock Ana out.
    PartyScript killed;
    killed.Run({L(kDamage, 0, {1, 1, 300, 0, 0, 0, 0, 0})});
    EXPECT_TRUE(killed.Actor(1).HasState(kKnockout));
}

// Variance 5 on damage 30 gives 23 to 38, 16 values in all. 400 draws are expected to produce each
// of them, and the minimum, maximum and count checks rely on that.
TEST(CommandsPartyTest, DamageVarianceStaysInItsRangeAndNeverHeals) {
    // Damage 30 with variance 5: c = 30 x 5 / 10 = 15, damage 30 + 0..15 - 7.
    PartyScript s;
    std::set<std::int32_t> seen;
    for (int draw = 0; draw < 400; ++draw) {
        s.Run({L(kDamage, 0, {1, 1, 50, 100, 100, 5, 1, 6})});
        seen.insert(s.System().Variable(6));
        // HP is restored each draw so that no earlier draw can leave Ana knocked out before the
        // next one.
        s.Actor(1).Hp = 100;
    }
    EXPECT_EQ(*seen.begin(), 23);
    EXPECT_EQ(*seen.rbegin(), 38);
    EXPECT_EQ(seen.size(), 16u);

    // A variance far above the editor's 10 spreads below 0: such damage is 0.
    for (int draw = 0; draw < 200; ++draw) {
        // HP starts at 50 so that EXPECT_LE would catch any draw that raised it.
        s.Actor(1).Hp = 50;
        s.Run({L(kDamage, 0, {1, 1, 50, 100, 100, 100, 1, 6})});
        EXPECT_GE(s.System().Variable(6), 0);
        EXPECT_LE(s.Actor(1).Hp, 50);
    }
}

// Per command: how many world refreshes and game-over checks a single run causes. Damage refreshes
// only when it writes a variable, and gold and name changes trigger neither.
TEST(CommandsPartyTest, RefreshesAndGameOverChecks) {
    const struct {
        const char* name;
        std::vector<int> params;
        int code;
        std::string text;
        int refreshes;
        int checks;
    } cases[] = {
        {"gold", {0, 0, 5}, kGold, "", 0, 0},
        {"timer", {0, 0, 5}, kTimer, "", 1, 0},
        {"items", {0, 0, kPotion, 0, 1}, kItems, "", 1, 0},
        {"party", {0, 0, 3}, kParty, "", 1, 1},
        {"experience", {0, 0, 0, 0, 5, 0}, kExp, "", 0, 1},
        {"level", {0, 0, 0, 0, 1, 0}, kLevel, "", 0, 1},
        {"parameters", {0, 0, 0, 2, 0, 1}, kParams, "", 0, 1},
        {"skills", {0, 0, 0, 0, 1}, kSkills, "", 0, 1},
        {"equipment moves items", {0, 0, 0, 0, kSword}, kEquip, "", 1, 1},
        {"HP", {0, 0, 1, 0, 5, 1}, kHp, "", 0, 1},
        {"SP", {0, 0, 1, 0, 5}, kSp, "", 0, 1},
        {"state", {0, 0, 0, kPoison}, kState, "", 0, 1},
        {"full recovery", {0}, kRecover, "", 0, 1},
        {"damage stored in a variable", {0, 0, 50, 0, 0, 0, 1, 6}, kDamage, "", 1, 1},
        {"damage not stored", {0, 0, 50, 0, 0, 0, 0, 6}, kDamage, "", 0, 1},
        {"name", {1}, kName, "Ann", 0, 0},
    };
    // The text column is passed through L() for every case but only the name case sets it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.Run({L(c.code, 0, c.params, c.text)});
        EXPECT_EQ(s.w.world.refreshes, c.refreshes);
        EXPECT_EQ(s.scene.GameOverChecks, c.checks);
    }
    // Outside the map the battle decides when the party has fallen.
    PartyScript s;
    // With the scene set to battle, even a killing blow to every member causes no map game-over
    // check.
    s.System().Scene = SceneNumber::Battle;
    s.Run({L(kHp, 0, {0, 0, 1, 0, 500, 1})});
    EXPECT_EQ(s.scene.GameOverChecks, 0);
}

// Each case runs one command with a missing id and expects MessageOf to return the listed error.
// Variable 7 holds 99 for the by-variable cases.
TEST(CommandsPartyTest, IdsTheDatabaseLacksRaiseAndChangeNothing) {
    // Variable 7 holds 99, an id of nothing.
    const struct {
        const char* name;
        std::vector<int> params;
        int code;
        const char* error;
    } cases[] = {
        {"an item", {0, 0, 99, 0, 1}, kItems, "Invalid Item"},
        {"an item from a variable", {0, 1, 7, 0, 1}, kItems, "Invalid Item"},
        {"removing an item", {1, 0, 99, 0, 1}, kItems, "Invalid Item"},
        {"item 0", {0, 0, 0, 0, 1}, kItems, "Invalid Item"},
        {"a member", {0, 0, 99}, kParty, "Invalid Hero"},
        {"removing a member from a variable", {1, 1, 7}, kParty, "Invalid Hero"},
        {"an actor", {1, 99, 0, 0, 5, 0}, kExp, "Invalid Hero"},
        {"an actor from a variable", {2, 7, 0, 0, 5, 0}, kHp, "Invalid Hero"},
        {"a skill to learn", {0, 0, 0, 0, 99}, kSkills, "Invalid Skill"},
        {"a skill to forget, from a variable", {0, 0, 1, 1, 7}, kSkills, "Invalid Skill"},
        {"an item to equip", {0, 0, 0, 1, 7}, kEquip, "Invalid Item"},
        {"a state", {0, 0, 0, 99}, kState, "Invalid Condition"},
        {"a state to remove", {0, 0, 1, 0}, kState, "Invalid Condition"},
        {"a name", {99}, kName, "Invalid Hero"},
        {"a title", {99}, kTitle, "Invalid Hero"},
        {"a sprite", {99, 0, 0}, kSprite, "Invalid Hero"},
        {"a face", {-1, 0}, kFace, "Invalid Hero"},
        {"damage", {1, 99, 10, 0, 0, 0, 0, 0}, kDamage, "Invalid Hero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartyScript s;
        s.System().SetVariable(7, 99);
        // The "x" text is passed to every case so the name and sprite commands have a string to
        // read.
        EXPECT_EQ(MessageOf([&] { s.Run({L(c.code, 0, c.params, "x")}); }), c.error);
        EXPECT_EQ(s.Party().Members, (std::vector<std::int32_t>{1, 2}));
        // Four distinct items remain held, so the item commands added and removed nothing.
        EXPECT_EQ(s.Party().InventorySize(), 4);
        EXPECT_EQ(s.Actor(1).GetSkillCount(), 0);
        EXPECT_EQ(s.Actor(1).Exp, 0);
        EXPECT_EQ(s.Actor(1).Hp, 100);
        EXPECT_EQ(s.Actor(1).GetName(), "Ana");
    }
}

TEST(CommandsPartyTest, ActorLooks) {
    PartyScript s;
    testing::PartyWorld& world = s.w.world;
    world.ActorRecord(2).Title = "Sailor";
    world.ActorRecord(2).FaceName = "heroes";
    // The face change reloads pictures through world.files, which must be attached before the run.
    world.context.Files = &world.files;
    // A face sheet whose 48 x 48 faces are filled with their index + 1.
    OrvaleImage image;
    // 192 x 192 holds a 4 x 4 grid of 48 x 48 faces, 16 in all.
    image.Width = 192;
    image.Height = 192;
    image.Pixels.resize(192u * 192u);
    for (int y = 0; y < 192; ++y) {
        // Face n sits at row n / 4, column n % 4. For face 6: y / 48 = 1, x / 48 = 2, so 1 x 4 + 2
        // + 1 = 7.
        for (int x = 0; x < 192; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(y / 48 * 4 + x / 48 + 1);
    }
    // The sheet is written as BMP into the game files under FaceSet, where the face command looks
    // for "heroes".
    const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
    world.game.Write("FaceSet/heroes.bmp", std::string(bytes.begin(), bytes.end()));

    s.Run({L(kName, 0, {2}, "Bob"), L(kTitle, 0, {2}, "Captain"), L(kFace, 0, {2, 6}, "heroes")});
    EXPECT_EQ(s.Actor(2).GetName(), "Bob");
    EXPECT_EQ(s.Actor(2).GetTitle(), "Captain");
    EXPECT_EQ(s.Actor(2).GetFace(), "heroes");
    EXPECT_EQ(s.Actor(2).GetFaceIndex(), 6);
    // Bo is the second member: the party's second face now shows face 6.
    EXPECT_EQ(s.Party().FaceSheet(1).ScanLine(0)[0], 7);
    EXPECT_EQ(s.Party().FaceSheet(1).ScanLine(47)[47], 7);

    // The database's own texts clear the overrides.
    s.Run({L(kName, 0, {2}, "Bo"), L(kTitle, 0, {2}, "Sailor"), L(kFace, 0, {2, 0}, "heroes")});
    // Setting the name and title back to the database's values stores kDatabaseText, not a copy of
    // the text.
    EXPECT_EQ(s.Actor(2).NameOverride, TLcfgPlayerItem::kDatabaseText);
    EXPECT_EQ(s.Actor(2).TitleOverride, TLcfgPlayerItem::kDatabaseText);
    EXPECT_EQ(s.Actor(2).FaceOverride, "");
    // Face index 0 on the database's sheet clears the override, and the sheet again shows face 0,
    // filled with 1.
    EXPECT_EQ(s.Party().FaceSheet(1).ScanLine(0)[0], 1);

    // An actor outside the party has no face picture to reload.
    s.Run({L(kFace, 0, {3, 1}, "heroes")});
    // Cy's face name still changes even though he has no party face to reload.
    EXPECT_EQ(s.Actor(3).GetFace(), "heroes");
}

// One PartyScript and one set of vehicles serve all cases in order, so the third case undoes the
// boat override set by the first.
TEST(CommandsPartyTest, ChangeVehicleSprite) {
    PartyScript s;
    TLcfSystem& system = s.w.world.database.System();
    system.BoatSheet = "vessels";
    system.BoatIndex = 2;
    system.AirshipSheet = "vessels";
    system.AirshipIndex = 6;
    TLcfMapIndex tree;
    TLcfMap map;
    TLcfgMap mapState(map, tree, s.w.world.database);
    TLcfgCharacterWorld characters{mapState, s.w.world.database, s.w.world.random};
    TLcfgShip boat(TLcfgShip::kBoat, characters, tree);
    TLcfgShip ship(TLcfgShip::kShip, characters, tree);
    TLcfgShip airship(TLcfgShip::kAirship, characters, tree);
    // Roster ids 10002, 10003 and 10004 hold the boat, ship and airship that the sprite command
    // updates.
    s.roster.Characters = {{10002, &boat}, {10003, &ship}, {10004, &airship}};
    const struct {
        const char* name;
        std::vector<int> params;
        std::string text;
        const TLcfgShip* vehicle;
        std::string sprite;
        std::int32_t index;
        std::string overrideName;
    } cases[] = {
        {"the boat", {0, 4}, "raft", &boat, "raft", 4, "raft"},
        {"the airship", {2, 1}, "balloon", &airship, "balloon", 1, "balloon"},
        {"the system's sprite clears the override", {0, 2}, "vessels", &boat, "vessels", 2, ""},
        {"no such vehicle", {3, 1}, "cart", &ship, "", 0, ""},
    };
    // Parameters: vehicle kind (0 boat, 2 airship), sprite index. Kind 3 matches no vehicle, and
    // the ship, never touched, keeps empty values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.Run({L(kVehicleSprite, 0, c.params, c.text)});
        EXPECT_EQ(c.vehicle->SpriteName, c.sprite);
        EXPECT_EQ(c.vehicle->SpriteIndex, c.index);
        EXPECT_EQ(c.vehicle->SpriteOverrideName, c.overrideName);
    }
}

TEST(CommandsPartyTest, ConditionsOnActorsCharactersAndTheEvent) {
    PartyScript s;
    // Ana's state for the queries: knows skill 2, poisoned, 60 HP, sword in slot 0 and level 3
    // after RaiseLevel(2, false).
    s.Actor(1).LearnSkill(2);
    s.Actor(1).AddState(kPoison);
    s.Actor(1).Hp = 60;
    // Set directly, so no sword leaves the inventory. The held-or-worn case still finds swords in
    // the party's hands.
    s.Actor(1).SetEquipmentDirect(0, kSword);
    s.Actor(1).RaiseLevel(2, false);
    TLcfMapIndex tree;
    TLcfMap map;
    TLcfgMap mapState(map, tree, s.w.world.database);
    TLcfgCharacterWorld characters{mapState, s.w.world.database, s.w.world.random};
    // Event 5 faces 1, which the cases call right, and is registered under id 5 in the roster.
    StillCharacter event(5, characters);
    event.Facing = 1;
    s.roster.Characters[5] = &event;
    const struct {
        const char* name;
        std::vector<int> params;
        bool holds;
    } cases[] = {
        {"level at least 3", {5, 1, 2, 3}, true},
        {"level at least 4", {5, 1, 2, 4}, false},
        {"HP at least 60", {5, 1, 3, 60}, true},
        {"HP at least 61", {5, 1, 3, 61}, false},
        {"knows skill 2", {5, 1, 4, 2}, true},
        {"knows skill 3", {5, 1, 4, 3}, false},
        {"has the sword equipped", {5, 1, 5, kSword}, true},
        {"has the axe equipped", {5, 1, 5, kAxe}, false},
        {"is poisoned", {5, 1, 6, kPoison}, true},
        {"Bo is poisoned", {5, 2, 6, kPoison}, false},
        {"an unknown actor query", {5, 1, 7, 0}, false},
        {"event 5 faces right", {6, 5, 1}, true},
        {"event 5 faces left", {6, 5, 3}, false},
        {"this event faces right", {6, 10005, 1}, true},
        {"the sword is held or worn", {4, kSword, 0}, true},
        {"the potion is not held", {4, kPotion, 1}, true},
    };
    // Branch parameters: 5 actor query (actor, 2 level, 3 HP, 4 skill, 5 equipment, 6 state,
    // value), 6 character facing (id, direction), 4 item (id, 0 held or 1 not held). The case with
    // id 10005 expects to reach the same event that LoadMap was given as its second argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Switch 9 is cleared each case, since the shared world would otherwise carry a true
        // result into the next case.
        s.System().SetSwitch(9, false);
        // The switch line sits inside the branch at level 1, so switch 9 turns on only when the
        // condition holds.
        s.w.LoadMap({L(kBranch, 0, c.params), L(kSwitches, 1, {0, 9, 0, 0}), L(kBranchEnd, 0)}, 5);
        s.w.mapScripter.RunMap();
        EXPECT_EQ(s.System().Switch(9), c.holds);
    }
}

TEST(CommandsPartyTest, ConditionOnTheStartingButton) {
    for (const bool byAction : {false, true}) {
        SCOPED_TRACE(byAction ? "started by the decision button" : "started by touch");
        PartyScript s;
        // Branch code 8 asks how the running event was started. Event 4 is started with the action
        // flag, and the switch follows that flag.
        s.roster.AddEvent(4, {L(kBranch, 0, {8}), L(kSwitches, 1, {0, 9, 0, 0}), L(kBranchEnd, 0)});
        s.roster.Start(0, byAction);
        s.w.mapScripter.RunMap();
        EXPECT_EQ(s.System().Switch(9), byAction);
    }
}

// Music that has or has not played through once, as the test says.
class LoopingAudio : public platform::HeadlessAudio {
public:
    explicit LoopingAudio(const bool& looped) : looped_(looped) {}
    bool MusicLooped() override { return looped_; }

private:
    // A reference to the test's bool, so changing that bool changes what MusicLooped returns. The
    // bool must outlive this object.
    const bool& looped_;
};

TEST(CommandsPartyTest, ConditionOnTheMusicHavingPlayedThrough) {
    bool looped = false;
    // One audio object serves both passes, and each new PartyScript is pointed at it before
    // running.
    shell::Cantrel audio(std::make_unique<LoopingAudio>(looped));
    audio.CantrelCreate();
    for (const bool played : {false, true}) {
        SCOPED_TRACE(played ? "played through" : "still in its first pass");
        PartyScript s;
        s.w.environment.Audio = &audio;
        // Set before Run, so branch code 9 sees the value of this pass.
        looped = played;
        s.Run({L(kBranch, 0, {9}), L(kSwitches, 1, {0, 9, 0, 0}), L(kBranchEnd, 0)});
        EXPECT_EQ(s.System().Switch(9), played);
    }
}

}  // namespace
}  // namespace vandrel
