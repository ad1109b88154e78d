/*
 * Runs the commands of troop pages against the monsters of the current troop. Most handlers first
 * look up the battle interpreter with a dynamic_cast and a monster by its 0-based position. If
 * either is missing, they return without effect. Changes the battle has to show are reported to
 * the battle object after the monster's state is changed: a defeat, a hidden monster appearing, an
 * animation or a new backdrop. The battle branch records its outcome in the frame's per-indent
 * branch slot, and BattleElse reads it back.
 */
#include "script/CommandsBattle.h"

#include <cstdint>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "script/CommandsFlow.h"
#include "script/Comparison.h"
#include "script/LGD_BattleScripter.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_Monster.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsBattle {

namespace {

// Shortcut to the shared game state that every handler here reads.
TLcfgGameContext& Context(TLcfgCommandCall& call) { return call.Scripter.Environment().Context; }

// The battle the command runs in; nullptr for the map's interpreters.
TLcfgBattleScripter* Battle(TLcfgCommandCall& call) { return dynamic_cast<TLcfgBattleScripter*>(&call.Scripter); }

// The monster at a 0-based troop position. A position the troop does not
// have (a member removed in the editor after the page was written) names
// nobody, and the command then does nothing.
TLcfgMonsterItem* MonsterAt(TLcfgCommandCall& call, std::int32_t position) {
    TLcfgMonster* troop = Context(call).Troop;
    // A null troop also gives nullptr, so callers need only one null check.
    return troop != nullptr ? troop->Items(position) : nullptr;
}

// A k/v operand pair: 0 the constant itself, otherwise the variable it names.
std::int32_t Operand(TLcfgCommandCall& call, int kindParam, int valueParam) {
    const std::int32_t value = call.Line.Param(valueParam);
    // For example, kind 1 with value 5 yields the current value of variable 5. Kind 0 with value 5
    // yields 5.
    return call.Line.Param(kindParam) == 0 ? value : Context(call).System.Variable(value);
}

}  // namespace

// Param 0 is the troop position and param 1 chooses gain (0) or loss. Params 2 and 3 give the
// amount as an operand pair, and param 4 is passed to LoseHp as a flag. Only a change that takes a
// living monster to exactly 0 HP counts as a defeat.
void ChangeMonsterHp(TLcfgCommandCall& call) {
    TLcfgBattleScripter* battle = Battle(call);
    const std::int32_t position = call.Line.Param(0);
    TLcfgMonsterItem* monster = MonsterAt(call, position);
    if (battle == nullptr || monster == nullptr) return;
    const std::int32_t amount = Operand(call, 2, 3);
    // Read before the change, so a monster already at 0 HP does not replay the defeat sound, fade
    // and report.
    const bool wasAlive = monster->Hp > 0;
    if (call.Line.Param(1) == 0) {
        monster->GainHp(amount);
    } else {
        monster->LoseHp(amount, call.Line.Param(4) != 0);
    }
    // The sound, the fade and then the battle's MonsterDefeated call happen together, once per
    // defeat.
    if (wasAlive && monster->Hp == 0) {
        Context(call).System.PlaySystemSound(TLcfSystemSoundKind::MonsterDefeated);
        monster->StartFade();
        battle->Battle().MonsterDefeated(position);
    }
}

// Same parameter layout as the HP command, but no defeat handling: SP reaching 0 has no further
// effect here.
void ChangeMonsterSp(TLcfgCommandCall& call) {
    TLcfgMonsterItem* monster = MonsterAt(call, call.Line.Param(0));
    if (Battle(call) == nullptr || monster == nullptr) return;
    const std::int32_t amount = Operand(call, 2, 3);
    if (call.Line.Param(1) == 0) {
        monster->GainSp(amount);
    } else {
        monster->LoseSp(amount);
    }
}

// Param 1 chooses add (0) or remove. Param 2 is the state id, taken as a constant with no variable
// form.
void ChangeMonsterState(TLcfgCommandCall& call) {
    TLcfgMonsterItem* monster = MonsterAt(call, call.Line.Param(0));
    if (Battle(call) == nullptr || monster == nullptr) return;
    // An unknown state raises the database's error, as for actors.
    const std::int32_t stateId = call.Line.Param(2);
    if (call.Line.Param(1) == 0) {
        monster->AddState(stateId);
    } else {
        monster->RemoveState(stateId);
    }
}

// Returns early for a monster that is already present. This way MonsterShown is reported only when
// the monster actually goes from hidden to shown.
void ShowHiddenMonster(TLcfgCommandCall& call) {
    TLcfgBattleScripter* battle = Battle(call);
    const std::int32_t position = call.Line.Param(0);
    TLcfgMonsterItem* monster = MonsterAt(call, position);
    if (battle == nullptr || monster == nullptr || monster->Present) return;
    monster->Present = true;
    battle->Battle().MonsterShown(position);
}

// The new backdrop's name comes from the line's text. Outside a battle nothing happens.
void ChangeBattleBackground(TLcfgCommandCall& call) {
    if (TLcfgBattleScripter* battle = Battle(call)) battle->Battle().ChangeBackdrop(call.Line.Text);
}

// Param 0 is the animation id and param 1 the target. Param 2 chooses whether the interpreter
// waits for the animation to finish.
void ShowBattleAnimation(TLcfgCommandCall& call) {
    TLcfgBattleScripter* battle = Battle(call);
    TLcfgMonster* troop = Context(call).Troop;
    if (battle == nullptr || troop == nullptr) return;
    const std::int32_t animationId = call.Line.Param(0);
    const std::int32_t target = call.Line.Param(1);
    // Only the monsters can be named; anything else would send the
    // animation to a battler that is not there.
    if (target != TLcfgMonster::kAllMonsters && troop->Items(target) == nullptr) return;
    // Fetched before anything plays, because the wait below needs its frame count.
    const TLcfAnimationItem& animation = Context(call).Database.Animations().Animation(animationId);
    troop->PlayAnimation(animationId, target);
    battle->Battle().AnimationStarted(animationId, target);
    // Two battle frames to each frame of the animation.
    if (call.Line.Param(2) != 0) call.Scripter.WaitFrames = 2 * animation.FrameCount();
}

// Param 0 chooses the test: 0 a switch, 1 a variable comparison, 2 an actor and 3 a monster able
// to act. Any other kind is false.
bool TestBattleCondition(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgGameContext& context = Context(call);
    switch (line.Param(0)) {
        // True when the switch matches the wanted state. Param 2 equal to 0 asks for on, so with
        // param 2 equal to 1 the test holds while the switch is off.
        case 0: return context.System.Switch(line.Param(1)) == (line.Param(2) == 0);
        case 1: return Compare(context.System.Variable(line.Param(1)), Operand(call, 2, 3), line.Param(4));
        case 2: {
            // An actor that cannot be found, or a missing actor table, makes the test false rather
            // than failing.
            const TLcfgPlayerItem* actor = context.Actors != nullptr ? context.Actors->Find(line.Param(1)) : nullptr;
            return actor != nullptr && actor->CanActNormally();
        }
        case 3: {
            const TLcfgMonsterItem* monster = MonsterAt(call, line.Param(1));
            return monster != nullptr && monster->CanActNormally();
        }
        default: return false;
    }
}

// On success, the slot for this indent becomes kBranchEntered. On failure, it is set to 1 and
// execution skips to the next line at the same indent. That line is usually BattleElse, which runs
// its body only when it finds 1.
void BattleConditionalBranch(TLcfgCommandCall& call) {
    std::uint8_t& pending = call.Frame.Branch(call.Line.Indent);
    if (TestBattleCondition(call)) {
        pending = TLcfgScriptData::kBranchEntered;
    } else {
        pending = 1;
        call.Scripter.SkipToSameIndent(call.Frame, call.Line);
    }
}

// Shares the map branch's Else, so both kinds of branch follow one convention for the slot.
void BattleElse(TLcfgCommandCall& call) { CommandsFlow::Else(call); }

// Only a battle interpreter can abort a battle. Elsewhere the command is ignored.
void EndBattle(TLcfgCommandCall& call) {
    if (TLcfgBattleScripter* battle = Battle(call)) battle->Battle().AbortBattle();
}

}  // namespace vandrel::CommandsBattle
