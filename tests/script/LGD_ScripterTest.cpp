/*
 * Exercises the event script interpreter through a fixture world. Each test loads command lines
 * into the map scripter or a separate regular scripter, runs them with RunMap, RunParallel or
 * ExecuteCommand, and checks the trace, switches, variables and roster records left behind.
 * Together the cases cover indent-driven control flow, choice outcomes held through branch-result
 * handles, waits, parallel processes, event calls and their depth limit, holds for messages,
 * input, movement and scene changes, and the chunked save format with its load-time checks.
 * Expected traces such as 123 list the marks reached, in order.
 */
#include "script/LGD_Scripter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "data/LD_CmnEvent.h"
#include "data/LD_TestSupport.h"
#include "script/ScriptFixture.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::Code;
using testing::L;
using testing::Mark;
using testing::MessageOf;
using testing::ScriptText;
using testing::ScriptWorld;

// Raw line codes for the scripts below; Code turns each enumerator into the integer a line
// carries, so a case can build its lines directly from these values.
constexpr int kBranch = Code(TEventCode::ConditionalBranch);
constexpr int kElse = Code(TEventCode::Else);
constexpr int kLoop = Code(TEventCode::Loop);
constexpr int kLoopEnd = Code(TEventCode::LoopEnd);
constexpr int kBreak = Code(TEventCode::BreakLoop);
constexpr int kLabel = Code(TEventCode::Label);
constexpr int kJump = Code(TEventCode::JumpToLabel);
constexpr int kWait = Code(TEventCode::Wait);
constexpr int kCall = Code(TEventCode::CallEvent);
constexpr int kEndEvent = Code(TEventCode::EndEventProcessing);
constexpr int kErase = Code(TEventCode::EraseEvent);
constexpr int kVariables = Code(TEventCode::ControlVariables);
constexpr int kChoiceCase = Code(TEventCode::ChoiceCase);
constexpr int kBranchEnd = Code(TEventCode::BranchEnd);
constexpr int kChoicesEnd = Code(TEventCode::ChoicesEnd);

// Condition "switch 1 is on" (false: the switch is off) and "switch 1 is off" (true).
const std::vector<int> kFalse = {0, 1, 0};
const std::vector<int> kTrue = {0, 1, 1};

// Each case runs its map script in a single RunMap and compares the trace. No case waits, so the
// scripter must be idle afterwards, and this also covers the cases where flow leaves the frame
// early.
TEST(ScripterTest, ControlFlowFollowsIndents) {
    // One case: a label for SCOPED_TRACE, the lines to load, and the trace expected once they have
    // run.
    const struct {
        const char* name;
        ScriptText script;
        std::int32_t trace;
    } cases[] = {
        {"branch without else, condition false, resumes at its end line",
         {L(kBranch, 0, kFalse), Mark(1, 1), L(kBranchEnd, 0), Mark(2)},
         2},
        {"branch without else, condition true, runs its body",
         {L(kBranch, 0, kTrue), Mark(1, 1), L(kBranchEnd, 0), Mark(2)},
         12},
        {"false branch runs the else body",
         {L(kBranch, 0, kFalse), Mark(1, 1), L(kElse, 0), Mark(2, 1), L(kBranchEnd, 0), Mark(3)},
         23},
        {"true branch skips the else body",
         {L(kBranch, 0, kTrue), Mark(1, 1), L(kElse, 0), Mark(2, 1), L(kBranchEnd, 0), Mark(3)},
         13},
        {"nested branches keep a byte per indent",
         {L(kBranch, 0, kTrue), L(kBranch, 1, kFalse), Mark(1, 2), L(kElse, 1), Mark(2, 2), L(kBranchEnd, 1),
          Mark(3, 1), L(kElse, 0), Mark(4, 1), L(kBranchEnd, 0), Mark(5)},
         235},
        {"break leaves the loop", {L(kLoop, 0), Mark(1, 1), L(kBreak, 1), Mark(9, 1), L(kLoopEnd, 0), Mark(2)}, 12},
        {"a break above an inner loop continues after the inner loop's end; one below it leaves the outer loop",
         {L(kLoop, 0), Mark(1, 1), L(kBreak, 1), L(kLoop, 1), Mark(9, 2), L(kLoopEnd, 1), Mark(2, 1), L(kBreak, 1),
          Mark(8, 1), L(kLoopEnd, 0), Mark(3)},
         123},
        {"loop end goes back to its loop start",
         {L(kLoop, 0), Mark(1, 1), L(kBranch, 1, {1, 1, 0, 111, 1}), L(kBreak, 2), L(kBranchEnd, 1), L(kLoopEnd, 0),
          Mark(2)},
         1112},
        {"loop end without a loop start runs on", {Mark(1), L(kLoopEnd, 0), Mark(2)}, 12},
        {"break without a loop end ends the script", {Mark(1), L(kBreak, 0), Mark(9)}, 1},
        {"jump skips forward to its label", {Mark(1), L(kJump, 0, {5}), Mark(9), L(kLabel, 0, {5}), Mark(2)}, 12},
        {"jump goes to the first matching label",
         {L(kJump, 0, {5}), L(kLabel, 0, {5}), Mark(1), L(kJump, 0, {6}), L(kLabel, 0, {5}), Mark(9), L(kLabel, 0, {6}),
          Mark(2)},
         12},
        {"jump without its label runs on", {L(kJump, 0, {7}), Mark(3)}, 3},
        {"jump back to a label loops",
         {L(kLabel, 0, {1}), Mark(1), L(kBranch, 0, {1, 1, 0, 111, 4}), L(kJump, 1, {1}), L(kBranchEnd, 0), Mark(2)},
         1112},
        {"end event processing ends the script", {Mark(1), L(kEndEvent, 0), Mark(9)}, 1},
        {"indents that never come back end the frame at its end marker",
         {Mark(1), L(kBranch, 0, kFalse), Mark(9, 1)},
         1},
    };
    // Each case gets a fresh world, so no trace, frame or variable carries over from the case
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap(c.script);
        w.mapScripter.RunMap();
        // In the nested case, the outer condition is true and the inner one false, so the inner
        // else body gives 2. Then the outer body's mark 3 runs, the outer else is skipped, and
        // mark 5 follows: 235.
        EXPECT_EQ(w.Trace(), c.trace);
        EXPECT_FALSE(w.mapScripter.IsRunning());
    }
}

// All four cases share one script. The outcome stored before running picks the case line whose
// parameter matches it; that body runs, then flow resumes after the choices end. Outcome 3 matches
// no case line, so only mark 4 runs.
TEST(ScripterTest, CasesRunTheBodyOfThePendingOutcome) {
    const ScriptText script = {L(kChoiceCase, 0, {0}), Mark(1, 1), L(kChoiceCase, 0, {1}), Mark(2, 1),
                               L(kChoiceCase, 0, {4}), Mark(3, 1), L(kChoicesEnd, 0),      Mark(4)};
    // pending is the outcome stored before running, and trace is what running the script must
    // give.
    const struct {
        const char* name;
        std::uint8_t pending;
        std::int32_t trace;
    } cases[] = {{"first", 0, 14}, {"second", 1, 24}, {"cancel", 4, 34}, {"none", 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap(script);
        // The case lines sit at indent 0, so the handle is taken for slot 0 of the top frame
        // loaded just above.
        const TLcfgBranchResult result = w.mapScripter.TopFrame()->ResultAt(0);
        result.Store(c.pending);
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), c.trace);
    }
}

// A result handle is bound to the frame it came from. Once LoadMap replaces that frame, or the
// frame runs to its end, Alive() turns false and the handle no longer reaches any frame.
TEST(ScripterTest, OutcomesForAFrameThatIsGoneGoNowhere) {
    ScriptWorld w;
    w.LoadMap({L(kChoiceCase, 0, {2}), Mark(1, 1), L(kChoicesEnd, 0)});
    const TLcfgBranchResult old = w.mapScripter.TopFrame()->ResultAt(0);
    EXPECT_TRUE(old.Alive());

    // A reset and a new script: the old target must not reach the new frame.
    w.LoadMap({L(kChoiceCase, 0, {2}), Mark(1, 1), L(kChoicesEnd, 0), Mark(2)});
    EXPECT_FALSE(old.Alive());
    // Storing 2 through the dead handle must not select case 2 in the new frame. Value() stays
    // empty, the case body with mark 1 is skipped, and the trace is just 2.
    old.Store(2);
    EXPECT_EQ(old.Value(), std::nullopt);
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 2);

    // A target of a frame that ends is dead afterwards.
    w.LoadMap({Mark(1)});
    const TLcfgBranchResult ended = w.mapScripter.TopFrame()->ResultAt(3);
    w.mapScripter.RunMap();
    EXPECT_FALSE(ended.Alive());
    // The frame behind this handle has ended; the Store call must return without reaching a later
    // frame.
    ended.Store(1);
}

// Wait parameters are tenths of a second at 60 frames per second: 1 tenth is 6 frames and 10
// tenths are 60. Zero and negative waits still hold the script for one frame.
TEST(ScripterTest, WaitCommandCountsFrames) {
    const struct {
        const char* name;
        int tenths;
        int framesBeforeResuming;
    } cases[] = {{"wait 0 lasts one frame", 0, 1},
                 {"negative waits last one frame", -3, 1},
                 {"0.1 s is 6 frames", 1, 6},
                 {"1 s is 60 frames", 10, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap({Mark(1), L(kWait, 0, {c.tenths}), Mark(2)});
        // The first RunMap runs mark 1 and starts the wait. The loop then counts RunMap calls
        // until mark 2 shows up, capped at 1000 so a wait that never ends fails instead of
        // hanging.
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), 1);
        int frames = 0;
        while (w.Trace() == 1 && frames < 1000) {
            w.mapScripter.RunMap();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeResuming);
        EXPECT_EQ(w.Trace(), 12);
    }
}

// Switch 1 must read on in odd frames and off in even ones, so two passes in one call would show
// as a wrong value. Each call adds one refresh, and the frame stays loaded at position 0, ready
// for the next call.
TEST(ScripterTest, ParallelScriptRunsOncePerFrame) {
    ScriptWorld w;
    TLcfgRegularScripter parallel(w.environment);
    TLcfEventScriptList script;
    // Toggling: a second run in the same frame would undo the first.
    ScriptText{L(Code(TEventCode::ControlSwitches), 0, {0, 1, 0, 2})}.Fill(script);
    // The event id passed is 0; this test checks no roster records.
    parallel.Load(0, script);
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        parallel.RunParallel();
        EXPECT_EQ(w.world.system.Switch(1), frame % 2 == 1);
        EXPECT_EQ(w.world.refreshes, frame);
        EXPECT_TRUE(parallel.IsRunning());
        EXPECT_EQ(parallel.TopFrame()->Position, 0);
    }
}

// Erasing the event that owns a parallel script stops the script at the erase line. Mark 2 never
// runs, and the roster records event 4 as erased.
TEST(ScripterTest, ParallelScriptOfAnErasedEventStops) {
    ScriptWorld w;
    w.roster.AddEvent(4, {});
    TLcfgRegularScripter parallel(w.environment);
    TLcfEventScriptList script;
    ScriptText{Mark(1), L(kErase, 0), Mark(2)}.Fill(script);
    parallel.Load(4, script);
    parallel.RunParallel();
    EXPECT_EQ(w.Trace(), 1);
    EXPECT_EQ(w.roster.Erased, std::vector<std::int32_t>{4});
}

// The parallel script calls a common event that runs on top of it and returns. Trace 123 shows the
// callee's mark 2 ran between the caller's marks 1 and 3, and the second call repeats the whole
// script, appending 123.
TEST(ScripterTest, ParallelCallsReturnAndTheScriptLoopsOncePerFrame) {
    ScriptWorld w;
    w.roster.AddEvent(5, {});
    const int called = w.AddCommonEvent({Mark(2)});
    TLcfgRegularScripter parallel(w.environment);
    TLcfEventScriptList script;
    ScriptText{Mark(1), L(kCall, 0, {0, called}), Mark(3)}.Fill(script);
    parallel.Load(5, script);
    parallel.RunParallel();
    EXPECT_EQ(w.Trace(), 123);
    parallel.RunParallel();
    EXPECT_EQ(w.Trace(), 123123);
    EXPECT_TRUE(w.roster.Ended.empty()) << "a parallel process never ends its event";

    // A message from the process holds it while the window exists.
    parallel.WaitingForMessage = true;
    w.scene.Exists = true;
    w.world.system.SetVariable(1, 0);
    parallel.RunParallel();
    EXPECT_EQ(w.Trace(), 0);
    w.scene.Exists = false;
    parallel.RunParallel();
    EXPECT_EQ(w.Trace(), 123);
    EXPECT_FALSE(parallel.WaitingForMessage);
}

// With EndOnEscape set, outcome 1 ends the event before mark 1, while outcome 0 lets mark 1 run.
// Either way the flag is cleared and the scripter finishes.
TEST(ScripterTest, EscapingFromABattleThatEndsTheEvent) {
    const struct {
        const char* name;
        std::uint8_t result;
        std::int32_t trace;
    } cases[] = {{"escaped", 1, 0}, {"won", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        // The battle line has run; its result went into its branch byte.
        w.LoadMap({L(Code(TEventCode::StartBattle), 1), Mark(1)}, 2);
        // Position 1 resumes after the battle line. The line sits at indent 1, so its outcome is
        // read from Branch(1).
        w.mapScripter.TopFrame()->Position = 1;
        w.mapScripter.TopFrame()->Branch(1) = c.result;
        w.mapScripter.EndOnEscape = true;
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), c.trace);
        EXPECT_FALSE(w.mapScripter.EndOnEscape);
        EXPECT_FALSE(w.mapScripter.IsRunning());
    }
}

// Event 1 is inactive, event 2 is never started, and events 3 and 5 are. Trace 217 reads: event
// 3's mark 2, then the autostart common event's mark 1, then event 5's mark 7, all in one RunMap.
// Only events 3 and 5 are recorded as ended; the common event is not.
TEST(ScripterTest, StartedMapEventRunsBeforeAutostartCommonEvent) {
    ScriptWorld w;
    TLcfEventScriptList common;
    // It stops wanting to start once it has turned switch 2 on.
    ScriptText{Mark(1), L(Code(TEventCode::ControlSwitches), 0, {0, 2, 0, 0})}.Fill(common);
    w.roster.Autostart = &common;
    w.roster.AutostartWanted = [&] { return !w.world.system.Switch(2); };
    w.roster.AddEvent(1, {Mark(9)}).View.Active = false;
    w.roster.AddEvent(2, {Mark(8)});
    // Started by the decision button: its own condition says so.
    w.roster.AddEvent(3, {L(kBranch, 0, {8}), Mark(2, 1), L(kBranchEnd, 0)});
    w.roster.AddEvent(5, {Mark(7)});
    // Events 1 (erased), 3 and 5 were started; 3 comes first of the active ones.
    w.roster.Start(0, false);
    w.roster.Start(2, true);
    w.roster.Start(3, false);
    w.mapScripter.RunMap();
    // Then, in the same frame, the next started event.
    EXPECT_EQ(w.Trace(), 217);
    // Every Started flag is cleared by the end of the frame, including that of inactive event 1,
    // whose script never ran.
    for (int index = 0; index < 4; ++index) EXPECT_FALSE(w.roster.EventAt(index).Started);
    EXPECT_EQ(w.roster.Ended, (std::vector<std::int32_t>{3, 5}));
}

// Each run of the common event adds 1 to variable 2 and then calls itself. The map frame at depth
// 1 makes the first call. The stack grows to 1001 frames: the map frame plus 1000 common event
// frames, one per increment. The next call is refused with the call limit message.
TEST(ScripterTest, CallDepthStopsAtOneThousandAndOneFrames) {
    ScriptWorld w;
    // Common event 1 counts its runs in variable 2 and calls itself.
    TLcfCommonEventItem& common = w.world.database.CommonEvents().Append();
    const int self = common.Id;
    ScriptText{L(kVariables, 0, {0, 2, 0, 1, 0, 1}), L(kCall, 0, {0, self})}.Fill(common.Script);
    w.LoadMap({L(kCall, 0, {0, self})});
    EXPECT_EQ(MessageOf([&] { w.mapScripter.RunMap(); }), "Events Call Limit Exceeded");
    // The script at depth 1 made the first call: 1000 calls succeeded.
    EXPECT_EQ(w.mapScripter.Depth(), 1001);
    EXPECT_EQ(w.world.system.Variable(2), 1000);
}

// Call parameters take three forms. A leading 0 names a common event. A leading 1 names a map
// event and page, with 10005 standing for the frame's own event. A leading 2 reads the event and
// page from the variables given. Variables 20 and 21 point at event 7 page 1, 22 names a missing
// event 8, and 23 a missing page 3.
TEST(ScripterTest, CallsPushFramesAndCallersResume) {
    ScriptWorld w;
    const int common = w.AddCommonEvent({Mark(2)});
    TLcfEventItem& event = w.map.Events.Obtain(7);
    ScriptText{Mark(3)}.Fill(event.Pages.Obtain(1).Script);
    // Page 2 ends event processing after mark 4. The expected 141 shows that this ends only the
    // called frame, and the caller goes on to its second mark 1.
    ScriptText{Mark(4), L(kEndEvent, 0), Mark(9)}.Fill(event.Pages.Obtain(2).Script);
    w.world.system.SetVariable(20, 7);
    w.world.system.SetVariable(21, 1);
    w.world.system.SetVariable(22, 8);
    w.world.system.SetVariable(23, 3);
    // error holds the message MessageOf reports, "no error" when RunMap throws nothing. After a
    // failed call the trace stays 1, so nothing after the call runs.
    const struct {
        const char* name;
        std::vector<int> call;
        std::int32_t eventId;
        std::int32_t trace;
        const char* error;
    } cases[] = {
        {"common event", {0, common}, 0, 121, "no error"},
        {"map event page", {1, 7, 2}, 0, 141, "no error"},
        {"this event's page", {1, 10005, 1}, 7, 131, "no error"},
        {"event and page from variables", {2, 20, 21}, 0, 131, "no error"},
        {"unknown common event", {0, 99}, 0, 1, "Invalid Common Event"},
        {"unknown map event", {1, 8, 1}, 0, 1, "Invalid Event Name"},
        {"this event of a common event", {1, 10005, 1}, 0, 1, "Invalid Event Name"},
        {"unknown page", {1, 7, 3}, 0, 1, "Invalid Event Page"},
        {"unknown event from a variable", {2, 22, 21}, 0, 1, "Invalid Event Name"},
        {"unknown page from a variable", {2, 20, 23}, 0, 1, "Invalid Event Page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared across cases, so the trace in variable 1 is reset before each one.
        w.world.system.SetVariable(1, 0);
        // The second argument of LoadMap is the event the frame runs for. 0 is a common event's
        // frame, which has no own event for 10005 to name.
        w.LoadMap({Mark(1), L(kCall, 0, c.call), Mark(1)}, c.eventId);
        EXPECT_EQ(MessageOf([&] { w.mapScripter.RunMap(); }), c.error);
        EXPECT_EQ(w.Trace(), c.trace);
    }
}

// A frame started for event 3 calls page 1 of event 7. Trace 21 shows the called page's mark 2 ran
// before the caller's mark 1.
TEST(ScripterTest, OnlyTheLastFrameOfAStartedEventFreesIt) {
    ScriptWorld w;
    TLcfEventItem& event = w.map.Events.Obtain(7);
    ScriptText{Mark(2)}.Fill(event.Pages.Obtain(1).Script);
    w.world.system.FaceName = "Hero";
    w.LoadMap({L(kCall, 0, {1, 7, 1}), Mark(1)}, 3);
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 21);
    // The called page of event 7 ended above event 3's frame: only 3 is freed.
    EXPECT_EQ(w.roster.Ended, std::vector<std::int32_t>{3});
    // The face name set before running is cleared once event 3's own frame ends.
    EXPECT_EQ(w.world.system.FaceName, "");
}

TEST(ScripterTest, AMapPageCalledByACommonEventLeavesItsEventAndTheFaceAlone) {
    ScriptWorld w;
    TLcfEventItem& event = w.map.Events.Obtain(7);
    ScriptText{Mark(2)}.Fill(event.Pages.Obtain(1).Script);
    w.world.system.FaceName = "Hero";
    // A common event's frame at depth 1 calls a page of event 7: the called
    // frame at depth 2 was not started by the event, so its end frees nothing.
    w.LoadMap({L(kCall, 0, {1, 7, 1}), Mark(1)}, 0);
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 21);
    EXPECT_TRUE(w.roster.Ended.empty());
    // No frame started by an event ends here, so the face set before running is kept.
    EXPECT_EQ(w.world.system.FaceName, "Hero");
}

// AutostartWanted answers true only on its first check, so the common event starts once. After one
// frame the stack is two deep, and the final trace 21 shows event 3's mark 2 ran before the common
// event's mark 1. The stack is saved and restored into a new scripter. That scripter must still
// know its top frame belongs to started event 3 and report that event ended. Ten frames cover the
// six-frame wait.
TEST(ScripterTest, AStartedEventAboveAnAutostartCommonEventIsFreedAfterASave) {
    ScriptWorld w;
    TLcfEventScriptList common;
    ScriptText{Mark(1)}.Fill(common);
    w.roster.Autostart = &common;
    bool wanted = true;
    // std::exchange returns the current value and stores false, so the lambda yields true once and
    // false after that.
    w.roster.AutostartWanted = [&] { return std::exchange(wanted, false); };
    w.roster.AddEvent(3, {L(kWait, 0, {1}), Mark(2)});
    w.roster.Start(0, false);
    w.mapScripter.RunMap();
    ASSERT_EQ(w.mapScripter.Depth(), 2);

    TLcfgScripter loaded(w.environment);
    testing::LoadFromBytes(loaded, w.mapScripter.SaveToBytes());
    for (int frame = 0; frame < 10 && loaded.IsRunning(); ++frame) loaded.RunMap();
    EXPECT_EQ(w.Trace(), 21);
    EXPECT_EQ(w.roster.Ended, std::vector<std::int32_t>{3});
}

// ExecuteCommand runs at most the line at the current position and returns whether it ran; the
// position moves to 1 only when it did. Message and transfer lines are held back by the window
// depending on its close state and whether it stays open, as the case names give. A switch command
// runs even with the window open.
TEST(ScripterTest, MessageWindowHoldsCommandsBack) {
    const int kMessage = Code(TEventCode::ShowMessage);
    const int kTransfer = Code(TEventCode::TransferParty);
    const struct {
        const char* name;
        int code;
        bool exists;
        int closeState;
        bool staysOpen;
        bool runs;
    } cases[] = {
        {"message, no window", kMessage, false, 0, false, true},
        {"message, window open", kMessage, true, 0, true, false},
        {"message, window dismissed this frame", kMessage, true, 1, true, true},
        {"message, window closing after a frame in between", kMessage, true, 3, false, false},
        {"transfer, no window", kTransfer, false, 0, false, true},
        {"transfer, window closing", kTransfer, true, 5, true, false},
        {"switch command, window open", Code(TEventCode::ControlSwitches), true, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap({L(c.code, 0)});
        w.scene.Exists = c.exists;
        w.scene.CloseState = c.closeState;
        w.scene.StaysOpen = c.staysOpen;
        // The window state is set after loading, so the check uses it when the line is met.
        EXPECT_EQ(w.mapScripter.ExecuteCommand(), c.runs);
        EXPECT_EQ(w.mapScripter.TopFrame()->Position, c.runs ? 1 : 0);
    }
}

// Pooled lines are split into pages at empty entries and at four lines. The first page is a and b.
// Once the window exists it is opened. When it reports close state 1, the next page takes c to f
// and leaves g pooled.
TEST(ScripterTest, PooledLinesFillTheWindowAPageAtATime) {
    ScriptWorld w;
    w.scene.Pool = {"", "a", "b", "", "c", "d", "e", "f", "g"};
    w.mapScripter.RunMap();
    EXPECT_EQ(w.scene.Lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(w.mapScripter.WaitingForMessage);
    w.scene.Exists = true;
    w.mapScripter.RunMap();
    EXPECT_EQ(w.scene.Opens, 1);
    w.scene.CloseState = 1;
    w.mapScripter.RunMap();
    EXPECT_EQ(w.scene.Lines, (std::vector<std::string>{"c", "d", "e", "f"}));
    EXPECT_EQ(w.scene.Pool, std::deque<std::string>{"g"});

    // A pool with only an empty entry shows nothing. It closes the window once and clears both
    // EventMessage and WaitingForMessage.
    ScriptWorld empty;
    empty.world.system.EventMessage = true;
    empty.scene.Pool = {""};
    empty.mapScripter.RunMap();
    EXPECT_TRUE(empty.scene.Lines.empty());
    EXPECT_EQ(empty.scene.Closes, 1);
    EXPECT_FALSE(empty.world.system.EventMessage);
    EXPECT_FALSE(empty.mapScripter.WaitingForMessage);
}

// Each RunMap runs at most 10000 commands. The first frame runs the label once, then alternates
// add and jump for the remaining 9999 commands. That gives 4999 pairs plus a final add, 5000 adds
// in all. The second frame starts with the pending jump and adds another 5000.
TEST(ScripterTest, ALoopWithoutWaitsGoesOnInTheNextFrame) {
    ScriptWorld w;
    w.LoadMap({L(kLabel, 0, {1}), L(kVariables, 0, {0, 1, 0, 1, 0, 1}), L(kJump, 0, {1})});
    // 10000 commands a frame: the label once, then add and jump (a jump
    // continues after its label).
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 5000);
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 10000);
    EXPECT_TRUE(w.mapScripter.IsRunning());

    // The parallel scripter stops after 10000 commands as well: its single RunParallel reaches
    // 5000 in variable 2.
    TLcfgRegularScripter parallel(w.environment);
    TLcfEventScriptList script;
    ScriptText{L(kLabel, 0, {1}), L(kVariables, 0, {0, 2, 0, 1, 0, 1}), L(kJump, 0, {1})}.Fill(script);
    parallel.Load(0, script);
    parallel.RunParallel();
    EXPECT_EQ(w.world.system.Variable(2), 5000);
}

// Codes: 0 none, 1 down, 2 left, 3 right, 4 up, 5 decision, 6 cancel. Among directions, up beats
// right, right beats left, and left beats down. Decision replaces a direction, and cancel beats
// everything. A family the scripter is not asked for yields 0. With edge false the code comes from
// held keys rather than new presses.
TEST(ScripterTest, KeyCodes) {
    using platform::Key;
    const struct {
        const char* name;
        std::vector<Key> keys;
        bool directions, decision, cancel, edge;
        std::int32_t code;
    } cases[] = {
        {"nothing pressed", {}, true, true, true, true, 0},
        {"up wins over the other directions", {Key::Down, Key::Up, Key::Left}, true, false, false, true, 4},
        {"right before left", {Key::Left, Key::Right}, true, false, false, true, 3},
        {"left", {Key::Left}, true, false, false, true, 2},
        {"down", {Key::Down}, true, false, false, true, 1},
        {"directions not asked for", {Key::Down}, false, true, true, true, 0},
        {"decision replaces a direction", {Key::Up, Key::Z}, true, true, false, true, 5},
        {"cancel wins over everything", {Key::Up, Key::Z, Key::X}, true, true, true, true, 6},
        {"held: the held direction, halved", {Key::Right}, true, false, false, false, 3},
        {"held: up", {Key::Up}, true, false, false, false, 4},
        {"held: decision", {Key::Return}, false, true, false, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        for (Key key : c.keys) w.Press(key);
        // Update takes in the presses above before ReadKeyCode looks at them.
        w.input.Update();
        w.mapScripter.KeyDirections = c.directions;
        w.mapScripter.KeyDecision = c.decision;
        w.mapScripter.KeyCancel = c.cancel;
        EXPECT_EQ(w.mapScripter.ReadKeyCode(c.edge), c.code);
    }
}

// The key input line stores into variable 300. The first RunMap begins waiting. With no key down,
// each later frame keeps waiting and holds back mark 1.
TEST(ScripterTest, KeyInputWaitsForAKey) {
    ScriptWorld w;
    w.LoadMap({L(Code(TEventCode::KeyInput), 0, {300, 1, 1, 1, 1}), Mark(1)});
    // Refreshes are zeroed after loading, so only those done by the RunMap calls below are
    // counted.
    w.world.refreshes = 0;
    w.mapScripter.RunMap();
    w.input.Update();
    w.mapScripter.RunMap();
    EXPECT_TRUE(w.mapScripter.WaitingForKey);
    EXPECT_EQ(w.Trace(), 0);
    // Each frame of waiting stores 0 and refreshes.
    EXPECT_EQ(w.world.refreshes, 2);
    w.Press(platform::Key::Left);
    w.input.Update();
    w.mapScripter.RunMap();
    // Left is code 2, as in the KeyCodes table. Storing it ends the wait, and mark 1 runs in the
    // same frame.
    EXPECT_EQ(w.world.system.Variable(300), 2);
    EXPECT_EQ(w.Trace(), 1);
}

// Decision is already a new press when the script starts. Even so, the first RunMap only begins
// waiting and stores nothing. A release followed by a fresh press is needed, and it stores 5.
TEST(ScripterTest, KeyInputWithWaitPollsOnceMoreSoThePressThatStartedTheEventDoesNotAnswerIt) {
    ScriptWorld w;
    w.Press(platform::Key::Return);
    w.input.Update();
    ASSERT_NE(w.input.NewPress() & InputButton::Decision, 0);
    w.LoadMap({L(Code(TEventCode::KeyInput), 0, {300, 1, 0, 1, 0}), Mark(1)});
    w.mapScripter.RunMap();
    EXPECT_TRUE(w.mapScripter.WaitingForKey);
    EXPECT_EQ(w.world.system.Variable(300), 0);
    EXPECT_EQ(w.Trace(), 0);
    // A new press answers it.
    w.Release(platform::Key::Return);
    w.input.Update();
    w.Press(platform::Key::Return);
    w.input.Update();
    w.mapScripter.RunMap();
    EXPECT_EQ(w.world.system.Variable(300), 5);
    EXPECT_EQ(w.Trace(), 1);
}

// The movement wait holds the frame while roster routes are pending and lets mark 1 run once they
// stop.
TEST(ScripterTest, WaitsForMovementAndInnRest) {
    ScriptWorld w;
    w.LoadMap({Mark(1)});
    w.mapScripter.WaitingForMovement = true;
    w.roster.RoutesPending = true;
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 0);
    w.roster.RoutesPending = false;
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 1);

    // An inn line just run with the stay answer in its branch byte.
    w.world.party->Gold = 100;
    w.LoadMap({L(Code(TEventCode::Inn), 2), Mark(2)});
    w.mapScripter.TopFrame()->Position = 1;
    w.mapScripter.TopFrame()->Branch(2) = 0;
    w.scene.Inn = true;
    w.scene.Price = 30;
    w.scene.Exists = true;
    w.scene.CloseState = 2;
    EXPECT_FALSE(w.mapScripter.ExecuteCommand());
    w.scene.Exists = false;
    EXPECT_TRUE(w.mapScripter.ExecuteCommand());
    EXPECT_EQ(w.world.party->Gold, 70);
    EXPECT_EQ(w.scene.InnRests, 1);
    EXPECT_FALSE(w.scene.Inn);
}

// The first RunMap runs mark 1 and the zero wait. In the second, the wait is over, so only the
// hold set in between can keep mark 2 back.
TEST(ScripterTest, MapInterpreterHolds) {
    const struct {
        const char* name;
        std::function<void(ScriptWorld&)> hold;
        std::int32_t trace;
    } cases[] = {
        {"message window open", [](ScriptWorld& w) { w.scene.Exists = true; }, 1},
        {"party boarding or leaving a vehicle", [](ScriptWorld& w) { w.roster.Boarding = true; }, 1},
        // The scene is looked at after each command: one still runs.
        {"another scene took over", [](ScriptWorld& w) { w.world.system.Scene = 1; }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap({Mark(1), L(kWait, 0, {0}), Mark(2)});
        w.mapScripter.RunMap();
        c.hold(w);
        w.mapScripter.RunMap();
        // Trace 10, not 12, shows a single command of mark 2 ran before the scene change stopped
        // the frame.
        EXPECT_EQ(w.Trace(), c.trace);
    }
}

// Outside a test play, F10 leaves the held event running. In a test play, within ten frames it
// ends event 4 without running mark 1, ends the party's routes once and closes the window once.
TEST(ScripterTest, TestPlayF10AbortsTheRunningEvent) {
    ScriptWorld w;
    // Held by an open message window.
    w.LoadMap({L(Code(TEventCode::ShowMessage), 0), Mark(1)}, 4);
    w.scene.Exists = true;
    w.mapScripter.RunMap();
    w.Press(platform::Key::F10);
    w.input.Update();
    w.mapScripter.RunMap();
    EXPECT_TRUE(w.mapScripter.IsRunning()) << "only in a test play";
    w.flags.TestPlayMode = true;
    for (int frame = 0; frame < 10; ++frame) w.mapScripter.RunMap();
    EXPECT_FALSE(w.mapScripter.IsRunning());
    EXPECT_EQ(w.Trace(), 0);
    EXPECT_EQ(w.roster.Ended, std::vector<std::int32_t>{4});
    EXPECT_EQ(w.roster.PartyRoutesEnded, 1);
    EXPECT_EQ(w.scene.Closes, 1);
}

// One frame at depth 1: script [switch 1 on, end], position 1, event 3,
// started by action, branch bytes {255, 1}; waiting for a key into variable
// `keyVariable`, and 4 frames left to wait.
Bytes SavedInterpreter(const Bytes& keyByte, const Bytes& wideKey = {}) {
    // Chunks appear in ascending id order and the record ends with a zero byte. The caller's key
    // variable chunk goes between 0x15 and 0x17, and the optional wide key chunk between 0x17 and
    // 0x1F, so both save cases share everything else.
    Bytes bytes = {
        0x01, 0x25,                    // chunk 1, the call stack: 37 bytes
        0x01,                          //   one frame
        0x01,                          //   id 1
        0x01, 0x01, 0x0D,              //     script length 13
        0x02, 0x0D,                    //     script bytes:
        0xCF, 0x62, 0x00, 0x00, 0x04,  //       10210, indent 0, no text, 4 parameters
        0x00, 0x01, 0x01, 0x00,        //       0 1 1 0
        0x00, 0x00, 0x00, 0x00,        //       end marker
        0x0B, 0x01, 0x01,              //     position 1
        0x0C, 0x01, 0x03,              //     event 3
        0x0D, 0x01, 0x01,              //     started by action
        0x15, 0x01, 0x02,              //     two branch bytes
        0x16, 0x02, 0xFF, 0x01,        //     255, 1
        0x00,                          //   end of frame
        0x15, 0x01, 0x01,              // waiting for a key
    };
    bytes.insert(bytes.end(), keyByte.begin(), keyByte.end());
    bytes.insert(bytes.end(), {0x17, 0x01, 0x01});  // directions
    bytes.insert(bytes.end(), wideKey.begin(), wideKey.end());
    bytes.insert(bytes.end(), {0x1F, 0x01, 0x04});  // 4 frames to wait
    bytes.push_back(0x00);
    return bytes;
}

// The frame is pushed for event 3, started by action, with Branch(0) 255 and Branch(1) 1, which
// saves as the branch bytes 255, 1. Each case saves with a different key variable, compares
// against SavedInterpreter, then loads the bytes back and checks every field.
TEST(ScripterTest, SaveChunks) {
    ScriptWorld w;
    TLcfEventScriptList script;
    ScriptText{L(Code(TEventCode::ControlSwitches), 0, {0, 1, 1, 0})}.Fill(script);
    TLcfgScriptData& frame = w.mapScripter.PushFrame(script, 3, true);
    frame.Position = 1;
    frame.Branch(1) = 1;
    frame.Branch(0) = 255;
    w.mapScripter.WaitingForKey = true;
    w.mapScripter.KeyDirections = true;
    w.mapScripter.WaitFrames = 4;

    const struct {
        const char* name;
        std::int32_t keyVariable;
        Bytes keyByte;
        Bytes wideKey;
    } cases[] = {
        {"a key variable in one byte", 200, {0x16, 0x01, 0xC8}, {}},
        {"a key variable above 255 keeps its low byte and the whole id in chunk 26",
         300,
         {0x16, 0x01, 0x2C},
         {0x1A, 0x02, 0x82, 0x2C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.mapScripter.KeyVariable = c.keyVariable;
        const Bytes expected = SavedInterpreter(c.keyByte, c.wideKey);
        EXPECT_EQ(w.mapScripter.SaveToBytes(), expected);

        TLcfgScripter loaded(w.environment);
        testing::LoadFromBytes(loaded, expected);
        EXPECT_EQ(loaded.KeyVariable, c.keyVariable);
        EXPECT_TRUE(loaded.WaitingForKey);
        EXPECT_TRUE(loaded.KeyDirections);
        EXPECT_EQ(loaded.WaitFrames, 4);
        ASSERT_EQ(loaded.Depth(), 1);
        const TLcfgScriptData& top = *loaded.TopFrame();
        EXPECT_EQ(top.Position, 1);
        EXPECT_EQ(top.EventId, 3);
        EXPECT_TRUE(top.StartedByAction);
        EXPECT_EQ(top.BranchBytes(), (Bytes{255, 1}));
        // The script loaded back has two lines: the switch line and its end marker.
        ASSERT_EQ(top.LineCount(), 2);
        EXPECT_EQ(top.LineAt(0).Code, Code(TEventCode::ControlSwitches));
        EXPECT_EQ(top.LineAt(0).Param(2), 1);
    }

    TLcfgScripter empty(w.environment);
    // A scripter with no frames saves chunk 1 with length 1 holding a frame count of 0, then the
    // closing zero byte.
    EXPECT_EQ(empty.SaveToBytes(), (Bytes{0x01, 0x01, 0x00, 0x00}));
}

TEST(ScripterTest, LoadingSavedState) {
    ScriptWorld w;
    const Bytes saved = SavedInterpreter({0x16, 0x01, 0x05});

    TLcfgScripter refused(w.environment);
    // When KeepSavedState says no, the loaded state is dropped: no frames and no key wait.
    refused.KeepSavedState = [] { return false; };
    testing::LoadFromBytes(refused, saved);
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_FALSE(refused.WaitingForKey);

    // A position past the script's end runs the end marker.
    Bytes beyond = saved;
    // Index 24 is the value byte of the position chunk (0x0B, length 1). Setting it to 9 puts the
    // position past the end of a two-line script, and loading lowers it to 2. The waits are
    // cleared so RunMap gets to the frame and ends it.
    beyond[24] = 0x09;
    TLcfgScripter loaded(w.environment);
    testing::LoadFromBytes(loaded, beyond);
    EXPECT_EQ(loaded.TopFrame()->Position, 2);
    loaded.WaitingForKey = false;
    loaded.WaitFrames = 0;
    loaded.RunMap();
    EXPECT_FALSE(loaded.IsRunning());

    // Script bytes cut inside a line: four parameters announced, one there.
    const Bytes frame = testing::RawRecord({{1, {0x06}}, {2, {0xCF, 0x62, 0x00, 0x00, 0x04, 0x00}}});
    // The stack is a frame count of 1 and frame id 1, followed by that frame's chunks. The script
    // chunk's declared length of 6 matches its six bytes, so only reading the line inside them can
    // fail.
    Bytes stack = {0x01, 0x01};
    stack.insert(stack.end(), frame.begin(), frame.end());
    const Bytes cut = testing::RawRecord({{1, stack}});
    EXPECT_EQ(MessageOf([&] { testing::LoadFromBytes(loaded, cut); }), "Stream read error");
}

TEST(ScripterTest, ASavedStackDeeperThanCallsCanMakeIsRefused) {
    // A stack of `frames` empty frames numbered from `first`: chunk 1
    // holding the count and (id, 00) pairs.
    const auto saved = [](int frames, int first = 1) {
        ByteStream list;
        WriteCompressedInt(list, frames);
        for (int id = first; id < first + frames; ++id) {
            WriteCompressedInt(list, id);
            list.Write("\0", 1);
        }
        ByteStream record;
        WriteCompressedInt(record, 1);
        WriteCompressedInt(record, static_cast<std::int32_t>(list.Size()));
        record.Write(list.Bytes().data(), list.Size());
        record.Write("\0", 1);
        return record.TakeBytes();
    };
    ScriptWorld w;
    TLcfgScripter loaded(w.environment);
    // 1001 frames, the deepest stack that calls can build, loads. 1002 frames are refused.
    testing::LoadFromBytes(loaded, saved(1001));
    EXPECT_EQ(loaded.Depth(), 1001);
    EXPECT_EQ(MessageOf([&] { testing::LoadFromBytes(loaded, saved(1002)); }), "Stream read error");
    // Frames are numbered by depth: one numbered deeper, or below 1, is
    // refused as it is read.
    EXPECT_EQ(MessageOf([&] { testing::LoadFromBytes(loaded, saved(1, 1002)); }), "Stream read error");
    EXPECT_EQ(MessageOf([&] { testing::LoadFromBytes(loaded, saved(1, 0)); }), "Stream read error");
}

}  // namespace
}  // namespace vandrel
