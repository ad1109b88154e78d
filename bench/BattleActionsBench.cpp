// The battle's actions without their display: a party of 4 and a troop of 8
// choosing automatic actions and carrying them out (attacks, skills with
// states and attributes, defending) through a stage that shows nothing,
// for 1,000 turns with a fixed seed. A whole auto-battle of that length
// must stay far below a second, so the pauses and drawing of the scene are
// what a turn's time is spent on.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BattleWorld.h"
#include "battle/BattleActions.h"
#include "battle/BattleStage.h"
#include "data/DataBaseObj.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/Random.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace vandrel {
namespace {

// Stands in for the battle's display. Wait answers true and BattleOver false at once, and every
// drawing or sound call does nothing. The only work kept is counting the message lines written,
// which the benchmark reports as a sign that actions ran.
class SilentStage : public TLcfBattleStage {
public:
    void WriteMessage(int, const std::string&) override { ++written_; }
    void ClearMessagesFrom(int) override {}
    // Hands out a reference to line_, so callers can move the current message line.
    // ClearMessagesFrom leaves it as it is.
    int& MessageLine() override { return line_; }
    [[nodiscard]] bool Wait(int, int) override { return true; }
    [[nodiscard]] bool BattleOver() const override { return false; }
    void PlayAnimation(std::int32_t, std::int32_t) override {}
    [[nodiscard]] bool AnimationRunning() const override { return false; }
    void ShakeScreen(int, int, int) override {}
    void PlaySystemSound(TLcfSystemSoundKind) override {}
    void PlaySound(const TLcfSound&) override {}
    [[nodiscard]] std::size_t Written() const { return written_; }

private:
    int line_ = 0;
    std::size_t written_ = 0;
};

// Sizes of the made-up battle: 8 monsters, states 1 to 12, attributes up to 8, and turns per
// benchmark iteration.
constexpr int kMonsters = 8;
constexpr int kStates = 12;
constexpr int kAttributes = 8;
constexpr int kTurns = 1000;

// Passed to BattleWorld, which runs it before anything reads the database. State 1 is the
// knock-out, with priority 100 and restriction 1. States 2 to 12 get priorities 12 to 22.
void Fill(TLcfGameDatabase& database) {
    TLcfStatusItem& knockOut = database.States().Obtain(1);
    knockOut.Priority = 100;
    knockOut.Restriction = 1;
    knockOut.ActorMessage = " falls.";
    knockOut.MonsterMessage = " is beaten.";
    for (int id = 2; id <= kStates; ++id) {
        TLcfStatusItem& state = database.States().Obtain(id);
        state.Priority = 10 + id;
        state.DamageRecoveryChance = 20;
        state.MonsterMessage = " is afflicted.";
        state.RecoveryMessage = " recovers.";
    }
    for (int id = 2; id <= kAttributes; ++id) {
        database.Attributes().Obtain(id).Class = static_cast<std::uint8_t>(id % 2);
    }
    for (int id = 2; id <= 30; ++id) {
        TLcfSkillItem& skill = database.Skills().Obtain(id);
        skill.Scope = static_cast<std::uint8_t>(id % 5);
        skill.SpCost = id % 7;
        skill.BaseEffect = 20 + id;
        skill.AffectsHp = true;
        skill.UsableInBattle = true;
        // Each skill gets one state in 2..12 and one attribute in 1..8. For example, skill 7 gets
        // scope 2, SP cost 0, effect 27, state 2 + 7 % 11 = 9 and attribute 1 + 7 % 8 = 8.
        skill.States.Set(2 + id % (kStates - 1), 1);
        skill.Attributes.Set(1 + id % kAttributes, 1);
    }
    for (int id = 1; id <= 4; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.InitialLevel = 20;
        actor.AutoBattle = true;
        // Eight skills learnt at levels 1 to 8, all below the starting level of 20. Skill ids stay
        // in 2..30; actor 1 with k = 0 learns 2 + 7 % 29 = 9.
        for (int k = 0; k < 8; ++k) {
            TLcfPlayerLearningItem& learning = actor.Learning.Append();
            learning.Level = 1 + k;
            learning.SkillId = 2 + (id * 7 + k) % 29;
        }
    }
    database.System().SetStartingMembers({1, 2, 3, 4});
    TLcfMonsterItem& monster = database.Monsters().Obtain(1);
    monster.MaxHp = 400;
    monster.MaxSp = 60;
    monster.Attack = 60;
    monster.Actions.Clear();
    // Six actions with skill ids 2, 7, 12, 17, 22 and 27. Kind 1 is set for i = 0 and 3, and basic
    // action 2 for i = 2 and 5.
    for (int i = 0; i < 6; ++i) {
        TLcfMonsterActItem& act = monster.Actions.Append();
        act.Kind = static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0);
        act.SkillId = 2 + i * 5;
        act.BasicAction = static_cast<std::uint8_t>(i % 3 == 2 ? 2 : 0);
        act.Rating = 50;
    }
    bench::AddRowOfMonsterOne(database, kMonsters);
}

// The base constructor fills the database and sets up troop 1 before this body runs. Stage is a
// member, so it already exists when the actions object is given it.
struct Battle : bench::BattleWorld {
    Battle() : BattleWorld(Fill) {
        for (int id = 1; id <= 4; ++id) party->AddMember(id);
        actions = std::make_unique<TLcfBattleActions>(context, stage);
    }

    // Dead battlers are passed over. A chosen skill that CanUseSkill refuses is dropped, so the
    // battler does nothing that turn. Kinds other than basic and skill also do nothing.
    void Act(TLcfgUnitItem& battler) {
        if (!battler.IsAlive()) return;
        battler.ChooseAutoAction();
        switch (battler.Action.Kind) {
            case TLcfgUnitActItem::kBasic: actions->DoBasicAction(battler); break;
            case TLcfgUnitActItem::kSkill:
                if (battler.CanUseSkill(battler.Action.SkillId)) actions->DoSkill(battler);
                break;
            default: break;
        }
    }

    // Every party member acts first, then every monster, in index order.
    void Turn() {
        for (int i = 0; i < party->MemberCount(); ++i) Act(*party->Member(i));
        for (int i = 0; i < troop->Count(); ++i) Act(*troop->Items(i));
        // A side that has fallen stands up again, so every turn has work.
        bool partyDown = true;
        // Stays true only if no member is alive. With no members it also stays true.
        for (int i = 0; i < party->MemberCount(); ++i) partyDown = partyDown && !party->Member(i)->IsAlive();
        // Both sides are recovered together, so the next turn starts with full numbers on both
        // sides.
        if (partyDown || troop->CountAlive() == 0) {
            for (int i = 0; i < party->MemberCount(); ++i) party->Member(i)->RemoveAllStatesAndRecover();
            for (int i = 0; i < troop->Count(); ++i) troop->Items(i)->RemoveAllStatesAndRecover();
        }
    }

    SilentStage stage;
    std::unique_ptr<TLcfBattleActions> actions;
};

// One battle is kept for all iterations, so hit points, states and the random sequence carry on
// from run to run. The seed is 1, from BattleWorld.
void BM_ThousandAutoTurnsOfActions(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) battle.Turn();
        benchmark::DoNotOptimize(battle.troop->Items(0)->Hp);
    }
    // Lines written per run: proof that the turns did something.
    state.counters["lines"] = static_cast<double>(battle.stage.Written()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThousandAutoTurnsOfActions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vandrel
