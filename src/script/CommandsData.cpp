/*
 * Handles switch, variable and key-input commands. ForEachTarget turns a line's target selector
 * into ids: a single id, a clamped range, or an id held in a variable. ControlVariables combines
 * each target with an operand from VariableOperand. It does the arithmetic in 64 bits and clamps
 * the result to plus or minus 999999 before storing it. Each handler that writes calls
 * RefreshEvents afterwards, except KeyInput when it is told to wait for a key. In that case
 * KeyInput only sets the scripter's key fields and the WaitingForKey flag.
 */
#include "script/CommandsData.h"

#include <algorithm>
#include <limits>

#include "script/LGD_Scripter.h"
#include "shell/Cantrel.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "state/LGD_Character.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsData {

namespace {

// The bound for stored results. For example, 999999 + 5 is stored as 999999.
constexpr std::int64_t kVariableLimit = 999999;

// Calls `visit` with every target id of a switch or variable command: one
// id, a range, or the id held in a variable. Ids beyond `ceiling` are never
// kept, so a huge range stops there.
template <class TVisit>
void ForEachTarget(const TLcfEventScriptLine& line, const TLcfgSystem& system, int ceiling, TVisit&& visit) {
    // Param 0 is the selector mode. Unknown modes visit nothing.
    switch (line.Param(0)) {
        case 0: visit(line.Param(1)); break;
        case 1: {
            // Only ranges are clamped. For example, ids 0 to 5 with a ceiling of 3 visit 1, 2 and
            // 3. A reversed range visits nothing.
            const std::int32_t first = std::max(line.Param(1), 1);
            const std::int32_t last = std::min(line.Param(2), ceiling);
            for (std::int32_t id = first; id <= last; ++id) visit(id);
            break;
        }
        case 2: visit(system.Variable(line.Param(1))); break;
        default: break;
    }
}

// Accepts the bounds in either order and includes both ends. For example, a=5 and b=2 give 2 +
// Next(4). The span is computed in 64 bits because max minus min plus 1 can exceed an int. When it
// does, for example from -2000000000 to 2000000000, the value is scaled from NextReal instead.
std::int64_t RandomBetween(TRandom& random, std::int32_t a, std::int32_t b) {
    const std::int64_t low = std::min(a, b);
    const std::int64_t span = static_cast<std::int64_t>(std::max(a, b)) - low + 1;
    if (span <= std::numeric_limits<int>::max()) return low + random.Next(static_cast<int>(span));
    return low + static_cast<std::int64_t>(random.NextReal() * static_cast<double>(span));
}

// Selector `what`: 0 to 3 are the current figures, 4 to 9 the computed stats, and 10 to 14
// equipment slots 0 to 4. With no actor table loaded, the result is 0.
std::int64_t ActorValue(TLcfgGameContext& context, std::int32_t actorId, std::int32_t what) {
    if (context.Actors == nullptr) return 0;
    const TLcfgPlayerItem& actor = context.Actors->GetById(actorId);
    switch (what) {
        case 0: return actor.Level;
        case 1: return actor.Exp;
        case 2: return actor.Hp;
        case 3: return actor.Sp;
        case 4: return actor.GetMaxHp();
        case 5: return actor.GetMaxSp();
        case 6: return actor.GetAttack();
        case 7: return actor.GetDefense();
        case 8: return actor.GetSpirit();
        case 9: return actor.GetAgility();
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: return actor.GetEquipment(what - 10);
        default: return 0;
    }
}

// `reference` is resolved by the scripter against the current frame. Selector `what` runs from 0
// to 5 over map, position, facing and screen position.
std::int64_t CharacterValue(TLcfgCommandCall& call, std::int32_t reference, std::int32_t what) {
    const TLcfgCharacter& character = call.Scripter.CharacterById(reference, call.Frame);
    switch (what) {
        case 0: return character.MapId;
        case 1: return character.X;
        case 2: return character.Y;
        case 3: {
            // As on a number pad: 8 up, 6 right, 2 down, 4 left.
            constexpr std::int32_t kPad[] = {8, 6, 2, 4};
            // Facing indexes 0 to 3 become 8, 6, 2 and 4. Any larger value reads as 0.
            return character.Facing < 4 ? kPad[character.Facing] : 0;
        }
        case 4: return character.ScreenX();
        case 5: return character.ScreenY();
        default: return 0;
    }
}

// Save count (3) and the music tick (8) are handled before the party check, so they still read
// without a party. The tick also needs the audio object, and otherwise reads as 0.
std::int64_t PartyValue(TLcfgScriptEnvironment& environment, std::int32_t what) {
    const TLcfgPartyInfo* party = environment.Context.Party;
    if (what == 3) return environment.Context.System.SaveCount;
    if (what == 8) return environment.Audio != nullptr ? environment.Audio->CantrelGetMidiTick() : 0;
    if (party == nullptr) return 0;
    switch (what) {
        case 0: return party->Gold;
        case 1: return party->TimerSeconds();
        case 2: return party->MemberCount();
        case 4: return party->Battles;
        case 5: return party->Victories;
        case 6: return party->Defeats;
        case 7: return party->Escapes;
        default: return 0;
    }
}

// A monster by its 0-based troop position, as the battle commands name
// it. Outside a battle the troop is empty: its monsters read as 0.
std::int64_t MonsterValue(TLcfgGameContext& context, std::int32_t position, std::int32_t what) {
    const TLcfgMonsterItem* monster = context.Troop != nullptr ? context.Troop->Items(position) : nullptr;
    // Monsters that are not attached read as 0, as if absent.
    if (monster == nullptr || !monster->IsAttached()) return 0;
    switch (what) {
        case 0: return monster->Hp;
        case 1: return monster->Sp;
        case 2: return monster->GetMaxHp();
        case 3: return monster->GetMaxSp();
        case 4: return monster->GetAttack();
        case 5: return monster->GetDefense();
        case 6: return monster->GetSpirit();
        case 7: return monster->GetAgility();
        default: return 0;
    }
}

}  // namespace

// Param 3 is the operation: 0 on, 1 off, 2 toggle. An unknown operation still visits every target
// and still refreshes, but changes nothing.
void ControlSwitches(TLcfgCommandCall& call) {
    TLcfgSystem& system = call.Scripter.Environment().Context.System;
    const std::int32_t operation = call.Line.Param(3);
    ForEachTarget(call.Line, system, system.SwitchIdCeiling(), [&](std::int32_t id) {
        switch (operation) {
            case 0: system.SetSwitch(id, true); break;
            case 1: system.SetSwitch(id, false); break;
            // Each id is read and flipped on its own, so a range with mixed values flips each one
            // rather than making them all equal.
            case 2: system.SetSwitch(id, !system.Switch(id)); break;
            default: break;
        }
    });
    call.Scripter.RefreshEvents();
}

// Kind 0 is the constant `a` and kind 1 is variable `a`. Kind 2 is indirect: if variable 3 holds
// 7, it yields variable 7. Kind 3 is random between `a` and `b`, and kind 4 is item `a` held (b=0)
// or equipped (b=1). Kinds 5 to 8 pass `a` and `b` on to the actor, character, party and monster
// readers.
std::int64_t VariableOperand(TLcfgCommandCall& call, std::int32_t kind, std::int32_t a, std::int32_t b) {
    TLcfgScriptEnvironment& environment = call.Scripter.Environment();
    TLcfgGameContext& context = environment.Context;
    const TLcfgSystem& system = context.System;
    switch (kind) {
        case 0: return a;
        case 1: return system.Variable(a);
        case 2: return system.Variable(system.Variable(a));
        case 3: return RandomBetween(context.Random, a, b);
        case 4:
            if (context.Party == nullptr) return 0;
            if (b == 0) return context.Party->ItemCount(a);
            if (b == 1) return context.Party->EquippedCount(a);
            return 0;
        case 5: return ActorValue(context, a, b);
        case 6: return CharacterValue(call, a, b);
        case 7: return PartyValue(environment, a);
        case 8: return MonsterValue(context, a, b);
        default: return 0;
    }
}

// The operand is computed anew inside the loop for each target id. So a random operand gives each
// id in a range its own value, and a variable operand sees writes made earlier in the same range.
// For example, adding variable 1 to the range 1 to 3 updates variable 1 first, and then variables
// 2 and 3 add its new value.
void ControlVariables(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgSystem& system = call.Scripter.Environment().Context.System;
    const std::int32_t operation = line.Param(3);
    ForEachTarget(line, system, system.VariableIdCeiling(), [&](std::int32_t id) {
        std::int64_t operand = VariableOperand(call, line.Param(4), line.Param(5), line.Param(6));
        // Division and remainder by 0 use 1 instead. For example, 7 divided by 0 stays 7, and 7
        // remainder 0 becomes 0.
        if ((operation == 4 || operation == 5) && operand == 0) operand = 1;
        // 64 bits hold any product of two 32-bit values, so multiplying cannot overflow before the
        // clamp.
        std::int64_t value = system.Variable(id);
        switch (operation) {
            case 0: value = operand; break;
            case 1: value += operand; break;
            case 2: value -= operand; break;
            case 3: value *= operand; break;
            case 4: value /= operand; break;
            case 5: value %= operand; break;
            // An unknown operation returns from this target only, without writing. The loop
            // continues to the other ids.
            default: return;
        }
        system.SetVariable(id, static_cast<std::int32_t>(std::clamp(value, -kVariableLimit, kVariableLimit)));
    });
    call.Scripter.RefreshEvents();
}

// Param 0 is the target variable and param 1 chooses whether to wait. Params 2 to 4 choose which
// keys count: directions, decision and cancel. The key settings are stored on the scripter in both
// cases.
void KeyInput(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgBaseScripter& scripter = call.Scripter;
    scripter.KeyVariable = line.Param(0);
    scripter.KeyDirections = line.Param(2) != 0;
    scripter.KeyDecision = line.Param(3) != 0;
    scripter.KeyCancel = line.Param(4) != 0;
    if (line.Param(1) != 0) {
        // Polled once more: the press that started the event, or closed its
        // last message, must not answer at once.
        if (TMultiInput* input = scripter.Environment().Input) input->Update();
        // Waiting writes nothing and does not refresh yet.
        scripter.WaitingForKey = true;
        return;
    }
    // Without waiting, the current key code is stored right away, even if no key is held.
    scripter.Environment().Context.System.SetVariable(scripter.KeyVariable, scripter.ReadKeyCode(false));
    scripter.RefreshEvents();
}

}  // namespace vandrel::CommandsData
