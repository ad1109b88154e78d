/*
 * Frames and the interpreter that runs them. Each frame (TLcfgScriptData) owns a copy of a script,
 * a position, a branch store and a label index built on first use, and switches between that live
 * form and a stored byte form around loading and saving. The interpreter keeps a stack of frames
 * and a set of wait flags: ExecuteCommand first settles the pending waits (battle escape, inn,
 * movement, key), then ExecuteLine runs one line of the top frame through the handler table.
 * RunMap and RunParallel call ExecuteCommand up to kCommandBudget times per frame and stop at the
 * first wait or scene change. The EndOfScript overrides decide what the end of a frame means:
 * freeing a map event, or looping a parallel script.
 */
#include "script/LGD_Scripter.h"

#include <algorithm>
#include <string>

#include "data/CharacterReference.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "script/Commands.h"
#include "script/EventCode.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

// ------------------------------------------------------------------- frame

TLcfgScriptData::TLcfgScriptData(std::int32_t id) : TCatalogItem(id) { TLcfgScriptData::Reset(); }

// Chunk ids not listed are ignored. The script arrives only as bytes (chunk 2), with its length in
// chunk 1, and AfterLoad decodes it; chunk 22 reads straight into whichever branch store the frame
// holds at that moment.
void TLcfgScriptData::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&scriptLength_, 0, "scriptLength"); break;
        case 2: data.Buffer(&scriptBytes_, "scriptBytes"); break;
        case 11: data.Integer(&Position, 0, "position"); break;
        case 12: data.Integer(&EventId, 0, "eventId"); break;
        case 13: data.Flag(&StartedByAction, false, "startedByAction"); break;
        case 14: data.Flag(&StartedOnMap, false, "startedOnMap"); break;
        case 21: data.Integer(&branchSize_, 0, "branchSize"); break;
        case 22: data.Buffer(branches_.get(), "branches"); break;
        default: break;
    }
}

void TLcfgScriptData::Reset() {
    TCatalogItem::Reset();
    // A fresh store: results meant for what this frame held before go nowhere.
    branches_ = std::make_shared<TLcfgBranchBytes>();
    script_.Reset();
    // The label index is rebuilt by the next FindLabel.
    labels_.reset();
    Position = 0;
    EventId = 0;
    StartedByAction = false;
    StartedOnMap = false;
    scriptLength_ = 0;
    scriptBytes_.clear();
    branchSize_ = 0;
}

void TLcfgScriptData::AfterLoad() {
    // The lengths are separate chunks that may disagree with the bytes
    // stored: use only bytes that are really there.
    const auto stored = static_cast<std::int64_t>(scriptBytes_.size());
    // A length that disagrees with the bytes is cut to them: length 50 with 30 bytes stored keeps
    // 30; a negative length keeps none.
    scriptBytes_.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(scriptLength_, 0, stored)));
    script_.Decode(scriptBytes_);
    // The decoded script is the live form; BeforeSave rebuilds the bytes.
    scriptBytes_ = {};
    labels_.reset();
    const auto branches = static_cast<std::int64_t>(branches_->size());
    // The stored count can only shrink the store, never grow it, and at most kMaxBranchIndent + 1
    // bytes are kept: branchSize_ 200 with 10 bytes read keeps 10.
    branches_->resize(static_cast<std::size_t>(
        std::clamp<std::int64_t>(branchSize_, 0, std::min<std::int64_t>(branches, kMaxBranchIndent + 1))));
    // The line count itself stays allowed; LineAt turns that position into the end marker.
    Position = std::clamp(Position, 0, script_.Count());
}

void TLcfgScriptData::BeforeSave() {
    // The lengths are written from the bytes themselves, so the clamps in AfterLoad keep all of
    // them on the next load.
    scriptBytes_ = script_.Encode();
    scriptLength_ = static_cast<std::int32_t>(scriptBytes_.size());
    branchSize_ = static_cast<std::int32_t>(branches_->size());
}

void TLcfgScriptData::SetScript(const TLcfEventScriptList& source) {
    script_.Clear();
    // Lines are assigned into the frame's own list, so the frame runs on its own copy of the
    // source's lines.
    for (int i = 0; i < source.Count(); ++i) script_.AddLine() = source.Line(i);
    if (script_.Count() == 0) script_.Reset();
    // Line indices have changed, so the old label index no longer applies.
    labels_.reset();
    Position = 0;
}

// Negative indices also give the marker; ExecuteCommand reads Position - 1, which is -1 at
// position 0.
const TLcfEventScriptLine& TLcfgScriptData::LineAt(int index) const {
    static const TLcfEventScriptLine kEndMarker;
    if (index < 0 || index >= script_.Count()) return kEndMarker;
    return script_.Line(index);
}

std::uint8_t& TLcfgScriptData::Branch(int indent) {
    // Out-of-range indents share the edge bytes: -1 uses byte 0, and any indent past
    // kMaxBranchIndent uses the last byte. A store of size 1 asked for indent 3 grows to 4 bytes.
    const auto index = static_cast<std::size_t>(std::clamp(indent, 0, kMaxBranchIndent));
    if (branches_->size() <= index) branches_->resize(index + 1, 0);
    return (*branches_)[index];
}

int TLcfgScriptData::FindLabel(std::int32_t label) const {
    if (!labels_) {
        labels_.emplace();
        for (int i = 0; i < script_.Count(); ++i) {
            const TLcfEventScriptLine& line = script_.Line(i);
            // try_emplace keeps the first line of a repeated label, so a jump always goes to its
            // first occurrence.
            if (line.Code == CodeNumber(TEventCode::Label)) labels_->try_emplace(line.Param(0), i);
        }
    }
    const auto found = labels_->find(label);
    return found != labels_->end() ? found->second : -1;
}

TLcfgScriptData& TLcfgScriptDataList::FrameAt(int index) {
    TLcfgScriptData* frame = Items(index);
    if (frame == nullptr) throw Exception(Messages::InvalidEventName);
    return *frame;
}

// An id outside 1 .. kMaxFrames raises instead of returning false, so true is the only result.
bool TLcfgScriptDataList::HoldsOnLoad(std::int32_t id) const {
    if (id < 1 || id > TLcfgBaseScripter::kMaxFrames) throw EReadError("call stack frame " + std::to_string(id));
    return true;
}

std::size_t TLcfgScriptDataList::MostHeldOnLoad() const { return TLcfgBaseScripter::kMaxFrames; }

// ------------------------------------------------------------- interpreter

TLcfgBaseScripter::TLcfgBaseScripter(TLcfgScriptEnvironment& environment) : environment_(environment) {}

// The key variable is stored in two chunks: its low byte in 22 and, only when it is larger than
// that, the whole id in 26. AfterLoad joins them again.
void TLcfgBaseScripter::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.List(&Stack, "stack"); break;
        case 4: data.Flag(&WaitingForMessage, false, "waitingForMessage"); break;
        case 11: data.Flag(&EndOnEscape, false, "endOnEscape"); break;
        case 13: data.Flag(&WaitingForMovement, false, "waitingForMovement"); break;
        case 21: data.Flag(&WaitingForKey, false, "waitingForKey"); break;
        case 22: data.Flag(&keyVariableByte_, 0, "keyVariable"); break;
        case 23: data.Flag(&KeyDirections, false, "keyDirections"); break;
        case 24: data.Flag(&KeyDecision, false, "keyDecision"); break;
        case 25: data.Flag(&KeyCancel, false, "keyCancel"); break;
        // Only written for ids that chunk 22's one byte cannot hold.
        case 26: data.Integer(&keyVariableWide_, 0, "keyVariableWide"); break;
        case 31: data.Integer(&WaitFrames, 0, "waitFrames"); break;
        default: break;
    }
}

// The two stored halves are cleared along with KeyVariable, so an old wide id cannot come back
// after the next load.
void TLcfgBaseScripter::ResetFields() {
    Stack.Clear();
    WaitingForMessage = false;
    EndOnEscape = false;
    WaitingForMovement = false;
    WaitingForKey = false;
    KeyVariable = 0;
    KeyDirections = false;
    KeyDecision = false;
    KeyCancel = false;
    WaitFrames = 0;
    keyVariableByte_ = 0;
    keyVariableWide_ = 0;
}

void TLcfgBaseScripter::Reset() { ResetFields(); }

void TLcfgBaseScripter::LoadFromStream(ByteStream& stream) {
    TCatalogBaseItem::LoadFromStream(stream);
    // An unset KeepSavedState keeps the record. One that returns false clears everything just
    // read, the stack included.
    if (KeepSavedState && !KeepSavedState()) ResetFields();
}

void TLcfgBaseScripter::AfterLoad() {
    // Deeper stacks never run: the call that would make one raises.
    if (Stack.Count() > kMaxFrames) {
        throw EReadError("call stack of " + std::to_string(Stack.Count()) + " frames");
    }
    // A nonzero wide chunk wins: id 300 is saved as byte 44 and wide 300, and loads back as 300;
    // id 12 is saved as byte 12 and wide 0, and loads as 12.
    KeyVariable = keyVariableWide_ != 0 ? keyVariableWide_ : keyVariableByte_;
    // A negative saved wait counts as no wait.
    WaitFrames = std::max(WaitFrames, 0);
}

void TLcfgBaseScripter::BeforeSave() {
    keyVariableByte_ = static_cast<std::uint8_t>(KeyVariable & 0xFF);
    keyVariableWide_ = KeyVariable > 255 ? KeyVariable : 0;
}

void TLcfgBaseScripter::Load(std::int32_t eventId, const TLcfEventScriptList& script) {
    // Reset is virtual, so a derived interpreter's own Reset also runs before the frame is pushed.
    Reset();
    PushFrame(script, eventId, false);
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(const TLcfEventScriptList& script, std::int32_t eventId,
                                              bool startedByAction) {
    // No depth check here; the returned reference lets callers set more, as StartWaitingEvents
    // does with StartedOnMap.
    TLcfgScriptData& frame = Stack.Append();
    frame.SetScript(script);
    frame.EventId = eventId;
    frame.StartedByAction = startedByAction;
    return frame;
}

TLcfgScriptData* TLcfgBaseScripter::TopFrame() { return Stack.Count() > 0 ? Stack.Items(Stack.Count() - 1) : nullptr; }

void TLcfgBaseScripter::PopFrame() {
    // Frame ids are depths, so the top frame is deleted by its own id.
    if (Stack.Count() > 0) Stack.Delete(Stack.Items(Stack.Count() - 1)->Id);
    // Waits belong to the frame that ended; left in place, they would hold up the frame below.
    WaitingForMessage = false;
    WaitingForMovement = false;
    WaitingForKey = false;
    WaitFrames = 0;
}

void TLcfgBaseScripter::EndOfScript() {
    // Only the bottom frame of a map event reports the event's end and clears the face; returns
    // from deeper calls just pop.
    if (Stack.Count() == 1 && Stack.Items(0)->EventId != 0) {
        environment_.Events().EventScriptEnded(Stack.Items(0)->EventId);
        ClearFace();
    }
    PopFrame();
}

void TLcfgScripter::EndOfScript() {
    // A started map event's frame sits at depth 1, or at depth 2 above the
    // frame of an autostart common event pushed in the same scan. Freeing
    // the event only at depth 1 would leave it halted for good in the
    // second case; a page called at depth 2 was never halted.
    const TLcfgScriptData* second = Stack.Count() == 2 ? Stack.Items(1) : nullptr;
    if (second != nullptr && second->StartedOnMap && second->EventId != 0) {
        Environment().Events().EventScriptEnded(Stack.Items(1)->EventId);
        ClearFace();
        PopFrame();
        return;
    }
    TLcfgBaseScripter::EndOfScript();
}

void TLcfgRegularScripter::EndOfScript() {
    if (Stack.Count() < 2) {
        if (TLcfgScriptData* frame = TopFrame()) frame->Position = 0;
        return;
    }
    TLcfgBaseScripter::EndOfScript();
}

TLcfgCharacter& TLcfgBaseScripter::CharacterById(std::int32_t id, const TLcfgScriptData& frame) {
    // Common events and troop pages have EventId 0, so ThisEvent in their frames resolves to 0 and
    // raises without a lookup.
    const std::int32_t resolved = id == CharacterReference::ThisEvent ? frame.EventId : id;
    TLcfgCharacter* character = resolved != 0 ? environment_.Events().Character(resolved) : nullptr;
    if (character == nullptr) throw Exception(Messages::InvalidEventName);
    return *character;
}

void TLcfgBaseScripter::SkipToSameIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
    // The last line is the end marker: a block whose indent never comes back
    // ends the frame there rather than running off the script.
    const int last = std::max(frame.LineCount() - 1, 0);
    while (frame.Position < last && frame.LineAt(frame.Position).Indent != line.Indent) ++frame.Position;
}

// Codes 1 to 4 come from directions, 5 from decision and 6 from cancel. Later checks overwrite
// earlier ones, so cancel beats decision and decision beats a direction. Among pressed directions
// the order up, right, left, down decides. With no input the result is 0, meaning no key.
std::int32_t TLcfgBaseScripter::ReadKeyCode(bool edge) const {
    const TMultiInput* input = environment_.Input;
    if (input == nullptr) return 0;
    const std::uint16_t buttons = edge ? input->NewPress() : input->Held();
    std::int32_t code = 0;
    if (KeyDirections) {
        if (edge) {
            if (buttons & InputButton::Up) {
                code = 4;
            } else if (buttons & InputButton::Right) {
                code = 3;
            } else if (buttons & InputButton::Left) {
                code = 2;
            } else if (buttons & InputButton::Down) {
                code = 1;
            }
        } else {
            code = input->HeldDirection() / 2;
        }
    }
    if (KeyDecision && (buttons & InputButton::Decision)) code = 5;
    if (KeyCancel && (buttons & InputButton::Cancel)) code = 6;
    return code;
}

void TLcfgBaseScripter::RefreshEvents() { environment_.Context.Refresh(); }

void TLcfgBaseScripter::ClearFace() {
    TLcfgSystem& system = environment_.Context.System;
    system.FaceName.clear();
    system.LoadFace();
}

bool TLcfgBaseScripter::ExecuteCommand() {
    TLcfgScriptData* top = TopFrame();
    if (top == nullptr) return false;
    TLcfgScriptHost& scene = environment_.Scene();

    if (EndOnEscape) {
        EndOnEscape = false;
        // The battle command wrote its result into the branch byte of its
        // own line, the one just run.
        const TLcfEventScriptLine& battle = top->LineAt(top->Position - 1);
        // Branch byte 1 ends the script; any other result falls through to the next line.
        if (top->Branch(battle.Indent) == 1) {
            EndOfScript();
            return false;
        }
    }

    if (scene.InnPending()) {
        // The inn's outcome is settled only after its message window has gone away.
        if (scene.MessageWindowExists()) return false;
        scene.ClearInnPending();
        const TLcfEventScriptLine& inn = top->LineAt(top->Position - 1);
        // Byte 0 on the inn's line means stay. Without a party no gold is spent, but the rest
        // still happens.
        if (top->Branch(inn.Indent) == 0) {
            if (TLcfgPartyInfo* party = environment_.Context.Party) party->SpendGold(scene.InnPrice());
            scene.InnRest();
        }
    }

    if (WaitingForMovement) {
        // Stays waiting until the roster has no forced routes left.
        if (environment_.Events().ForcedRoutesPending()) return false;
        WaitingForMovement = false;
    }

    if (WaitingForKey) {
        if (scene.MessageWindowExists()) return false;
        const std::int32_t code = ReadKeyCode(true);
        // The variable is written every frame, 0 included, and events are refreshed so pages that
        // depend on it re-select; the wait ends only on a nonzero code.
        environment_.Context.System.SetVariable(KeyVariable, code);
        RefreshEvents();
        if (code == 0) return false;
        WaitingForKey = false;
    }

    // The inn's rest may have ended or replaced the frame.
    top = TopFrame();
    if (top == nullptr) return false;
    return ExecuteLine(*top);
}

bool TLcfgBaseScripter::ExecuteLine(TLcfgScriptData& frame) {
    const TLcfEventScriptLine& line = frame.LineAt(frame.Position);
    if (const TEventCodeInfo* info = FindEventCode(line.Code)) {
        TLcfgScriptHost& scene = environment_.Scene();
        // A message command goes ahead into an existing window only when its close state is
        // nonzero and it stays open. Other flagged commands wait while any window exists, and
        // unknown codes skip both checks.
        if (info->IsMessageCommand) {
            if (scene.MessageWindowExists() &&
                (scene.MessageWindowCloseState() == 0 || !scene.MessageWindowStaysOpen())) {
                return false;
            }
        } else if (info->WaitsForClosedMessageWindow && scene.MessageWindowExists()) {
            return false;
        }
    }
    // The position moves on before the handler runs, so a handler sees the next line and may
    // overwrite it for jumps. A line with no handler is just stepped over, but it still counts in
    // LinesRun.
    ++frame.Position;
    ++LinesRun;
    if (const TLcfgCommandHandler handler = FindCommandHandler(line.Code)) {
        TLcfgCommandCall call{*this, frame, line};
        handler(call);
    }
    return true;
}

// True only when the pool is empty, which lets the driver go on; a fill or a wait returns false.
// Up to four lines go into the window, and an empty pool line ends the page once a line is shown.
// Pool "A", "", "B" shows A, drops the empty line and keeps B for the next fill; empty lines at
// the start are dropped, and a window left without lines is closed.
bool TLcfgBaseScripter::FillMessageWindowFromPool() {
    TLcfgScriptHost& scene = environment_.Scene();
    if (scene.MessagePoolCount() == 0) return true;
    if (scene.MessageWindowExists() && scene.MessageWindowCloseState() != 1) return false;
    environment_.Context.System.EventMessage = false;
    scene.OpenMessageWindow();
    while (scene.MessagePoolCount() > 0 && scene.MessageWindowLineCount() < 4) {
        const std::string line = scene.TakeMessagePoolLine();
        if (!line.empty()) {
            scene.AddMessageWindowLine(line);
        } else if (scene.MessageWindowLineCount() > 0) {
            break;
        }
    }
    if (scene.MessageWindowLineCount() > 0) {
        WaitingForMessage = true;
    } else {
        scene.CloseMessageWindow();
    }
    return false;
}

void TLcfgBaseScripter::StartWaitingEvents() {
    TLcfgScriptRoster& events = environment_.Events();
    // The autostart common event goes in first, so a map event chosen in the same scan sits above
    // it at depth 2.
    if (const TLcfEventScriptList* common = events.AutostartCommonEvent()) {
        PushFrame(*common, 0, false);
        ClearFace();
    }
    for (int index = 0; index < events.EventCount(); ++index) {
        const TLcfgScriptRoster::TEventView event = events.EventAt(index);
        if (!event.Started) continue;
        // Started flags are cleared for each event scanned up to the chosen one, inactive or
        // scriptless ones included, so those starts are dropped; events after it keep theirs for a
        // later scan.
        events.ClearStarted(index);
        if (!event.Active || event.Script == nullptr) continue;
        PushFrame(*event.Script, event.Id, event.StartedByAction).StartedOnMap = true;
        ClearFace();
        break;
    }
}

void TLcfgBaseScripter::RunMap() {
    TLcfgScriptHost& scene = environment_.Scene();
    TLcfgScriptRoster& events = environment_.Events();
    for (int budget = kCommandBudget; budget > 0; --budget) {
        // A pending wait takes the whole frame, one count per frame.
        if (WaitFrames > 0) {
            --WaitFrames;
            return;
        }
        const TMultiInput* input = environment_.Input;
        // In test play, F10 ends the top frame through EndOfScript, after closing the message
        // window and ending the party's forced route.
        if (environment_.Flags != nullptr && environment_.Flags->TestPlayMode && input != nullptr &&
            input->KeyDown(platform::Key::F10)) {
            if (IsRunning()) {
                scene.CloseMessageWindow();
                events.EndPartyForcedRoute();
                EndOfScript();
            }
            return;
        }
        if (!FillMessageWindowFromPool()) return;
        if (!IsRunning()) {
            StartWaitingEvents();
            if (!IsRunning()) return;
        }
        // An open window whose close state is 0 halts the map driver for this frame.
        if (scene.MessageWindowExists() && scene.MessageWindowCloseState() == 0) return;
        if (events.PartyBoardingOrLeaving() || events.AirshipRisingOrLanding()) return;
        // The driver stops when a command waits, or as soon as a command has set System.Scene to
        // nonzero.
        if (!ExecuteCommand() || environment_.Context.System.Scene != 0) return;
    }
}

void TLcfgBaseScripter::RunParallel() {
    TLcfgScriptHost& scene = environment_.Scene();
    for (int budget = kCommandBudget; budget > 0; --budget) {
        if (!IsRunning()) return;
        if (WaitFrames > 0) {
            --WaitFrames;
            return;
        }
        if (WaitingForMessage) {
            if (scene.MessageWindowExists()) return;
            WaitingForMessage = false;
        }
        if (!ExecuteCommand() || !IsRunning()) return;
        // IsRunning just held, so there is a top frame to read.
        const TLcfgScriptData& top = *TopFrame();
        // The frame of a map event that is no longer active stops the driver for this frame.
        if (top.EventId != 0 && !environment_.Events().EventActive(top.EventId)) return;
        if (environment_.Context.System.Scene != 0) return;
        if (Stack.Count() == 1 && top.Position == 0) return;
    }
}

}  // namespace vandrel
