#pragma once
// A battle without a scene for the action tests: the party world of the
// state tests, a stage that records every line, pause, animation, shake and
// sound it is asked for, and a scripted random source whose every draw the
// test names in advance, so each expected number follows from the formulas
// by hand.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleActions.h"
#include "battle/BattleStage.h"
#include "state/PartyFixture.h"

namespace vandrel::testing {

class RecordingStage : public TLcfBattleStage {
public:
    void WriteMessage(int line, const std::string& text) override {
        EXPECT_GE(line, 0);
        EXPECT_LT(line, kMessageLines);
        Lines.at(static_cast<std::size_t>(line)) = text;
        Written.push_back(text);
        Log.push_back("write " + std::to_string(line) + " " + text);
    }
    void ClearMessagesFrom(int line) override {
        for (int i = std::max(line, 0); i < kMessageLines; ++i) Lines.at(static_cast<std::size_t>(i)).clear();
        Log.push_back("clear " + std::to_string(line));
    }
    int& MessageLine() override { return Line; }
    bool Wait(int minFrames, int maxFrames) override {
        Waits.push_back({minFrames, maxFrames});
        Log.push_back("wait " + std::to_string(minFrames) + " " + std::to_string(maxFrames));
        if (AnimationFrames > 0) --AnimationFrames;
        if (static_cast<int>(Waits.size()) == EndInWait) Over = true;
        return !Over;
    }
    [[nodiscard]] bool BattleOver() const override { return Over; }
    void PlayAnimation(std::int32_t animationId, std::int32_t target) override {
        Animations.push_back({animationId, target});
        AnimationFrames = AnimationLength;
        Log.push_back("animation " + std::to_string(animationId) + " " + std::to_string(target));
    }
    [[nodiscard]] bool AnimationRunning() const override { return AnimationFrames > 0; }
    void ShakeScreen(int strength, int speed, int frames) override { Shakes.push_back({strength, speed, frames}); }
    void PlaySystemSound(TLcfSystemSoundKind kind) override { Sounds.push_back(kind); }
    void PlaySound(const TLcfSound& sound) override { SoundNames.push_back(sound.FileName); }
    void SwitchChanged() override { ++SwitchChanges; }

    struct Pair {
        int A, B;
        bool operator==(const Pair&) const = default;
    };
    struct Shake {
        int Strength, Speed, Frames;
        bool operator==(const Shake&) const = default;
    };

    std::array<std::string, kMessageLines> Lines;
    int Line = 0;
    std::vector<std::string> Written;
    std::vector<std::string> Log;
    std::vector<Pair> Waits;
    // The battle ends during this pause (1 for the first; 0 never).
    int EndInWait = 0;
    bool Over = false;
    std::vector<Pair> Animations;
    std::vector<Shake> Shakes;
    std::vector<TLcfSystemSoundKind> Sounds;
    std::vector<std::string> SoundNames;
    int SwitchChanges = 0;
    // Each animation runs this many waits.
    int AnimationLength = 0;
    int AnimationFrames = 0;
};

// Hands out the values the test scripted, in order, and notes the range
// each draw asked for. A draw beyond the script fails the test.
class ScriptedDraws {
public:
    void Script(std::initializer_list<int> values) { values_.insert(values_.end(), values); }
    int Next(int n) {
        Ranges.push_back(n);
        if (values_.empty()) {
            ADD_FAILURE() << "unscripted draw below " << n;
            return 0;
        }
        const int value = values_.front();
        values_.pop_front();
        EXPECT_LT(value, n) << "scripted value outside the draw's range";
        return value;
    }
    [[nodiscard]] std::size_t Left() const { return values_.size(); }

    std::vector<int> Ranges;

private:
    std::deque<int> values_;
};

// Words the tests read in the messages, under their vocabulary chunks.
inline void FillBattleWords(TLcfVocabulary& words) {
    const std::pair<int, const char*> table[] = {
        {11, " attacks!"},
        {12, "A critical hit!"},
        {13, "A painful blow!"},
        {14, " defends."},
        {15, " watches."},
        {16, " charges up."},
        {17, " explodes!"},
        {18, " runs away."},
        {19, " transforms!"},
        {20, " damage dealt"},
        {21, " is unhurt."},
        {22, " damage taken"},
        {23, " takes no damage."},
        {24, " is unaffected."},
        {25, " resists."},
        {26, " shrugs it off."},
        {27, " dodges!"},
        {28, " is used."},
        {29, " recovered"},
        {30, " raised"},
        {31, " lowered"},
        {32, " drained"},
        {33, " sapped"},
        {34, " resisted more"},
        {35, " resisted less"},
        {124, "HP"},
        {125, "SP"},
        {132, "Atk"},
        {133, "Def"},
        {134, "Spi"},
        {135, "Agi"},
    };
    for (const auto& [id, text] : table) words.SetWord(id, text);
}

class BattleActionsTest : public ::testing::Test {
protected:
    BattleActionsTest() {
        FillBattleWords(world.database.Vocabulary());
        // The database starts with one record of each kind; the first state is the knock-out.
        TLcfStatusItem& knockOut = world.database.States().Obtain(1);
        knockOut.Priority = 100;
        knockOut.Restriction = 1;
        knockOut.Name = "Down";
        knockOut.ActorMessage = " falls.";
        knockOut.MonsterMessage = " is beaten.";
        knockOut.RecoveryMessage = " gets up.";
        world.system.Scene = SceneNumber::Battle;
    }

    // An actor whose curves are all 0, so that each stat is its bonus.
    TLcfPlayerItem& ActorRecord(int id, const char* name) {
        TLcfPlayerItem& record = world.ActorRecord(id);
        record.Name = name;
        record.ParameterCurves.fill(0);
        record.CanCritical = false;
        return record;
    }

    // Hero and Mira (actors 1 and 2) and the monsters Ogre and Imp (1 and 2)
    // with `maxHp`; a test sets what else its monsters need.
    void HeroAndMiraAgainstOgreAndImp(int maxHp) {
        ActorRecord(1, "Hero");
        ActorRecord(2, "Mira");
        const char* names[] = {"Ogre", "Imp"};
        for (int id : {1, 2}) {
            TLcfMonsterItem& monster = world.database.Monsters().Obtain(id);
            monster.Name = names[id - 1];
            monster.MaxHp = maxHp;
        }
    }

    // Creates the battlers: the party of `members` and a troop of `monsters`.
    void Start(const std::vector<std::uint16_t>& members, const std::vector<int>& monsters) {
        world.database.System().SetStartingMembers(members);
        const int troop = monsters.empty() ? 0 : world.NewTroop(monsters);
        world.Start();
        for (std::uint16_t id : members) world.party->AddMember(id);
        if (troop != 0) world.troop->SetUp(troop);
        actions = std::make_unique<TLcfBattleActions>(world.context, stage);
        actions->Formulas().SetDraw([this](int n) { return draws.Next(n); });
    }

    TLcfgPlayerItem& Actor(int id) { return world.Actor(id); }
    TLcfgMonsterItem& Monster(int position) { return world.troop->GetByPosition(position); }

    // Sets an actor's stats through its bonuses and fills its HP and SP.
    void SetStats(TLcfgPlayerItem& actor, int maxHp, int attack, int defense, int spirit, int agility, int maxSp = 0) {
        actor.MaxHpBonus = maxHp;
        actor.MaxSpBonus = maxSp;
        actor.AttackBonus = attack;
        actor.DefenseBonus = defense;
        actor.SpiritBonus = spirit;
        actor.AgilityBonus = agility;
        actor.Hp = actor.GetMaxHp();
        actor.Sp = actor.GetMaxSp();
    }

    PartyWorld world;
    RecordingStage stage;
    ScriptedDraws draws;
    std::unique_ptr<TLcfBattleActions> actions;
};

}  // namespace vandrel::testing
