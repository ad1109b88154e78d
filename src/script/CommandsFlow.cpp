/*
 * Runs control-flow commands by moving the frame's Position, which already points past the current
 * line. Branch openers store an outcome in the frame's per-indent Branch slot. Each case line at
 * that indent compares the slot with its own index. A match marks the slot kBranchEntered and runs
 * the case's body. A mismatch skips to the next line at the same indent. Loops search backward or
 * forward for their partner line. CallEvent pushes a new frame on the scripter, and EndOfScript
 * and EndEventProcessing both end the current one.
 */
#include "script/CommandsFlow.h"

#include <algorithm>
#include <limits>

#include "data/CharacterReference.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Map.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "script/CommandsData.h"
#include "script/Comparison.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "shell/Cantrel.h"
#include "state/LGD_Character.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsFlow {

namespace {

// A case line: its body runs when the pending outcome is `index`.
void RunCaseWhen(TLcfgCommandCall& call, std::int32_t index) {
    // The slot is shared by all case lines at this indent. After one case is entered, it holds
    // kBranchEntered, so a later case matches only if its index equals that value.
    std::uint8_t& pending = call.Frame.Branch(call.Line.Indent);
    if (pending == index) {
        pending = TLcfgScriptData::kBranchEntered;
    } else {
        call.Scripter.SkipToSameIndent(call.Frame, call.Line);
    }
}

// At least p, or at most p, by the "0 at least / 1 at most" parameter.
bool AtLeastOrMost(std::int64_t value, std::int32_t bound, std::int32_t atMost) {
    // For example, value 50 with bound 100 is true when atMost is 1, and false when it is 0.
    return atMost == 0 ? value >= bound : value <= bound;
}

// Param 1 is the actor and param 2 the test. Test 0 checks party membership. Tests 1 to 6 need the
// actor table, and if it is missing they are false. Level and HP are tested as at least param 3.
bool TestActor(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgGameContext& context = call.Scripter.Environment().Context;
    const std::int32_t actorId = line.Param(1);
    if (line.Param(2) == 0) return context.Party != nullptr && context.Party->HasMember(actorId);
    if (context.Actors == nullptr) return false;
    const TLcfgPlayerItem& actor = context.Actors->GetById(actorId);
    const std::int32_t value = line.Param(3);
    switch (line.Param(2)) {
        case 1: return actor.GetName() == line.Text;
        case 2: return actor.Level >= value;
        case 3: return actor.Hp >= value;
        case 4: return actor.KnowsSkill(value);
        case 5: return actor.IsEquipped(value);
        case 6: return actor.HasState(value);
        default: return false;
    }
}

}  // namespace

void EndOfScript(TLcfgCommandCall& call) { call.Scripter.EndOfScript(); }

// Param 0 chooses among ten kinds of test. Kinds outside 0 to 9 are false.
bool TestCondition(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgScriptEnvironment& environment = call.Scripter.Environment();
    TLcfgSystem& system = environment.Context.System;
    const TLcfgPartyInfo* party = environment.Context.Party;
    switch (line.Param(0)) {
        // Param 2 equal to 0 asks for on, and anything else asks for off.
        case 0: return system.Switch(line.Param(1)) == (line.Param(2) == 0);
        case 1: {
            // Param 2 chooses whether param 3 is a constant (0) or a variable id.
            const std::int64_t operand = line.Param(2) == 0 ? line.Param(3) : system.Variable(line.Param(3));
            return Compare(system.Variable(line.Param(1)), operand, line.Param(4));
        }
        case 2: return party != nullptr && AtLeastOrMost(party->TimerSeconds(), line.Param(1), line.Param(2));
        case 3: return party != nullptr && AtLeastOrMost(party->Gold, line.Param(1), line.Param(2));
        case 4: return party != nullptr && party->HasItem(line.Param(1)) == (line.Param(2) == 0);
        case 5: return TestActor(call);
        // The raw facing value is compared, not the number-pad form used for variables.
        case 6: return call.Scripter.CharacterById(line.Param(1), call.Frame).Facing == line.Param(2);
        case 7: return environment.Events().PartyVehicle() == line.Param(1);
        // True only when the event was started by the player's action, as recorded on the frame.
        case 8: return call.Frame.StartedByAction;
        case 9: return environment.Audio != nullptr && environment.Audio->CantrelGetMusicLooping() != 0;
        default: return false;
    }
}

// True stores 0 and at once marks the branch entered. False stores 1 and skips to the next
// same-indent line, which an Else then enters by matching 1.
void ConditionalBranch(TLcfgCommandCall& call) {
    std::uint8_t& pending = call.Frame.Branch(call.Line.Indent);
    pending = TestCondition(call) ? 0 : 1;
    if (pending == 0) {
        pending = TLcfgScriptData::kBranchEntered;
    } else {
        call.Scripter.SkipToSameIndent(call.Frame, call.Line);
    }
}

// Matches the 1 that a false branch leaves in the slot.
void Else(TLcfgCommandCall& call) { RunCaseWhen(call, 1); }

// Each choice case carries its own index in param 0.
void ChoiceCase(TLcfgCommandCall& call) { RunCaseWhen(call, call.Line.Param(0)); }
void BattleVictoryCase(TLcfgCommandCall& call) { RunCaseWhen(call, 0); }
void BattleEscapeCase(TLcfgCommandCall& call) { RunCaseWhen(call, 1); }
void BattleDefeatCase(TLcfgCommandCall& call) { RunCaseWhen(call, 2); }
void ShopTradedCase(TLcfgCommandCall& call) { RunCaseWhen(call, 0); }
void ShopNoTradeCase(TLcfgCommandCall& call) { RunCaseWhen(call, 1); }
void InnStayCase(TLcfgCommandCall& call) { RunCaseWhen(call, 0); }
void InnDeclineCase(TLcfgCommandCall& call) { RunCaseWhen(call, 1); }

// Does nothing when reached. JumpToLabel finds labels by searching the frame.
void Label(TLcfgCommandCall&) {}

// When FindLabel returns an index, execution resumes on the line after the label: a label at index
// 4 gives Position 5. A negative result leaves Position alone, so the script goes on after the
// jump.
void JumpToLabel(TLcfgCommandCall& call) {
    const int target = call.Frame.FindLabel(call.Line.Param(0));
    if (target >= 0) call.Frame.Position = target + 1;
}

void Loop(TLcfgCommandCall&) {}

// Position - 1 is this LoopEnd itself, so the backward search starts one line earlier. The nearest
// Loop at the same indent restarts the body. If there is none, execution falls through.
void LoopEnd(TLcfgCommandCall& call) {
    TLcfgScriptData& frame = call.Frame;
    for (int index = frame.Position - 2; index >= 0; --index) {
        const TLcfEventScriptLine& line = frame.LineAt(index);
        if (line.Code == CodeNumber(TEventCode::Loop) && line.Indent == call.Line.Indent) {
            frame.Position = index + 1;
            return;
        }
    }
}

// Searches forward for the first LoopEnd line at any indent and resumes after it. If none is
// found, Position becomes the last line's index, or 0 for an empty frame.
void BreakLoop(TLcfgCommandCall& call) {
    TLcfgScriptData& frame = call.Frame;
    const int last = std::max(frame.LineCount() - 1, 0);
    for (int index = frame.Position; index < frame.LineCount(); ++index) {
        if (frame.LineAt(index).Code == CodeNumber(TEventCode::LoopEnd)) {
            frame.Position = index + 1;
            return;
        }
    }
    frame.Position = last;
}

void EndEventProcessing(TLcfgCommandCall& call) { call.Scripter.EndOfScript(); }

// Common-event frames are pushed with event id 0, so inside them this command erases nothing.
void EraseEvent(TLcfgCommandCall& call) {
    if (call.Frame.EventId != 0) call.Scripter.Environment().Events().EraseEvent(call.Frame.EventId);
}

// The depth limit is checked before anything is pushed. Param 0 chooses the source: 0 a common
// event, 1 a fixed event and page (with ThisEvent resolving to the calling frame's event), and
// otherwise event and page ids read from variables. Map events need a loaded map, and the call
// throws without one.
void CallEvent(TLcfgCommandCall& call) {
    TLcfgBaseScripter& scripter = call.Scripter;
    if (scripter.Depth() >= TLcfgBaseScripter::kMaxFrames) throw Exception(Messages::EventsCallLimitExceeded);
    TLcfgScriptEnvironment& environment = scripter.Environment();
    const TLcfEventScriptLine& line = call.Line;
    if (line.Param(0) == 0) {
        const TLcfCommonEventItem& common = environment.Context.Database.CommonEvents().Event(line.Param(1));
        // Event id 0 marks the frame as belonging to no map event.
        scripter.PushFrame(common.Script, 0, false);
        return;
    }
    std::int32_t eventId = 0;
    std::int32_t pageId = 0;
    if (line.Param(0) == 1) {
        eventId = line.Param(1) == CharacterReference::ThisEvent ? call.Frame.EventId : line.Param(1);
        pageId = line.Param(2);
    } else {
        const TLcfgSystem& system = environment.Context.System;
        eventId = system.Variable(line.Param(1));
        pageId = system.Variable(line.Param(2));
    }
    if (environment.Map == nullptr) throw Exception(Messages::InvalidEventName);
    const TLcfEventPageItem& page = environment.Map->Events.Event(eventId).Pages.Page(pageId);
    // The started-by-action flag belongs to the event that was started.
    scripter.PushFrame(page.Script, eventId, false);
}

// Moves past every continuation line directly after the comment, so none of them is dispatched as
// a command.
void Comment(TLcfgCommandCall& call) {
    TLcfgScriptData& frame = call.Frame;
    while (frame.Position < frame.LineCount() &&
           frame.LineAt(frame.Position).Code == CodeNumber(TEventCode::CommentLine)) {
        ++frame.Position;
    }
}

// The parameter is multiplied by 6 in 64 bits and clamped to at least 1. So a parameter of 5 waits
// 30 frames, while 0 or a negative value waits 1 frame.
void Wait(TLcfgCommandCall& call) {
    const std::int64_t frames = static_cast<std::int64_t>(call.Line.Param(0)) * 6;
    call.Scripter.WaitFrames =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 1, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace vandrel::CommandsFlow
