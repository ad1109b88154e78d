#include "script/CommandsMessages.h"

#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsMessages {

namespace {

constexpr int kMaxLines = 4;
constexpr std::int32_t kLastChoice = 3;
constexpr std::int32_t kCancelCase = 4;
constexpr std::int32_t kCancelHasOwnCase = 5;

TLcfgSystem& System(TLcfgCommandCall& call) { return call.Scripter.Environment().Context.System; }

// A message command that finds no window, or one on its way out, starts a
// message of its own.
void OpenUnlessShowing(TLcfgCommandCall& call) {
    TLcfgScriptHost& scene = call.Scripter.Environment().Scene();
    if (scene.MessageWindowExists() && scene.MessageWindowCloseState() == 0) return;
    scene.OpenMessageWindow();
    System(call).EventMessage = true;
}

// The choice cases that take a line of the window: those at the indent of
// the choices line up to the first other line there, without the cancel
// case of the fifth answer.
int ChoiceLineCount(const TLcfgScriptData& frame, int choicesIndex) {
    const TLcfEventScriptLine& choices = frame.LineAt(choicesIndex);
    const bool cancelHasOwnCase = choices.Param(0) == kCancelHasOwnCase;
    int count = 0;
    for (int i = choicesIndex + 1; i < frame.LineCount(); ++i) {
        const TLcfEventScriptLine& line = frame.LineAt(i);
        if (line.Indent != choices.Indent) continue;
        if (line.Code != CodeNumber(TEventCode::ChoiceCase)) break;
        if (!(cancelHasOwnCase && line.Param(0) == kCancelCase)) ++count;
    }
    return count;
}

void SetUpChoices(TLcfgCommandCall& call) {
    TLcfgScriptHost& scene = call.Scripter.Environment().Scene();
    TLcfgScriptData& frame = call.Frame;
    const int indent = call.Line.Indent;
    for (int i = frame.Position; i < frame.LineCount(); ++i) {
        const TLcfEventScriptLine& line = frame.LineAt(i);
        if (line.Indent != indent) continue;
        if (line.Code != CodeNumber(TEventCode::ChoiceCase) || line.Param(0) > kLastChoice) break;
        scene.AddMessageWindowChoice(line.Text);
    }
    // Until an answer arrives no case matches, so a window taken away
    // without an answer runs none of them.
    frame.Branch(indent) = TLcfgScriptData::kBranchEntered;
    TLcfgBranchResult result = frame.ResultAt(indent);
    scene.SetMessageWindowChoices(call.Line.Param(0),
                                  [result](int index) { result.Store(static_cast<std::uint8_t>(index)); });
    call.Scripter.WaitingForMessage = true;
}

void SetUpNumberInput(TLcfgCommandCall& call) {
    call.Scripter.Environment().Scene().SetMessageWindowNumberInput(call.Line.Param(0), call.Line.Param(1));
    call.Scripter.WaitingForMessage = true;
}

}  // namespace

void ShowMessage(TLcfgCommandCall& call) {
    TLcfgScriptHost& scene = call.Scripter.Environment().Scene();
    TLcfgScriptData& frame = call.Frame;
    scene.OpenMessageWindow();
    System(call).EventMessage = true;
    scene.AddMessageWindowLine(call.Line.Text);
    while (frame.Position < frame.LineCount() &&
           frame.LineAt(frame.Position).Code == CodeNumber(TEventCode::MessageLine)) {
        scene.AddMessageWindowLine(frame.LineAt(frame.Position).Text);
        ++frame.Position;
    }
    call.Scripter.WaitingForMessage = true;
    if (frame.Position >= frame.LineCount()) return;

    // Choices or a number right after the text share its window when they fit.
    const int next = frame.Position;
    const TLcfEventScriptLine& following = frame.LineAt(next);
    const int lines = scene.MessageWindowLineCount();
    if (following.Code == CodeNumber(TEventCode::ShowChoices)) {
        if (ChoiceLineCount(frame, next) + lines > kMaxLines) return;
        ++frame.Position;
        TLcfgCommandCall choices{call.Scripter, frame, following};
        SetUpChoices(choices);
    } else if (following.Code == CodeNumber(TEventCode::InputNumber)) {
        if (lines >= kMaxLines) return;
        ++frame.Position;
        TLcfgCommandCall number{call.Scripter, frame, following};
        SetUpNumberInput(number);
    }
}

void MessageOptions(TLcfgCommandCall& call) {
    TLcfgSystem& system = System(call);
    system.MessageTransparent = call.Line.Param(0);
    system.MessagePosition = call.Line.Param(1);
    system.MessageAvoidHero = call.Line.Param(2) != 0;
    system.MessageKeepEvents = call.Line.Param(3) != 0;
}

void ChooseFaceGraphic(TLcfgCommandCall& call) {
    TLcfgSystem& system = System(call);
    system.FaceName = call.Line.Text;
    system.FaceIndex = call.Line.Param(0);
    system.FaceRight = call.Line.Param(1);
    system.FaceMirrored = call.Line.Param(2) != 0;
    system.LoadFace();
}

void ShowChoices(TLcfgCommandCall& call) {
    OpenUnlessShowing(call);
    SetUpChoices(call);
}

void InputNumber(TLcfgCommandCall& call) {
    OpenUnlessShowing(call);
    SetUpNumberInput(call);
}

}  // namespace vandrel::CommandsMessages
