#include "script/LGD_Scripter.h"

#include <gtest/gtest.h>

#include "data/LD_CmnEvent.h"
#include "data/LD_TestSupport.h"
#include "script/ScriptFixture.h"

namespace vandrel {
namespace {

using test::Bytes;
using test::Code;
using test::L;
using test::Mark;
using test::MessageOf;
using test::ScriptText;
using test::ScriptWorld;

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
// The end line of a branch block: no handler of its own.
constexpr int kBranchEnd = 22011;
constexpr int kChoicesEnd = 20141;

// Condition "switch 1 is on" (false: the switch is off) and "switch 1 is off" (true).
const std::vector<int> kFalse = {0, 1, 0};
const std::vector<int> kTrue = {0, 1, 1};

TEST(ScripterTest, ControlFlowFollowsIndents) {
    const struct {
        const char* name;
        ScriptText script;
        std::int32_t trace;
    } cases[] = {
        {"branch without else, condition false, resumes at its end line",
         {L(kBranch, 0, kFalse), Mark(1, 1), L(kBranchEnd, 0), Mark(2)}, 2},
        {"branch without else, condition true, runs its body",
         {L(kBranch, 0, kTrue), Mark(1, 1), L(kBranchEnd, 0), Mark(2)}, 12},
        {"false branch runs the else body",
         {L(kBranch, 0, kFalse), Mark(1, 1), L(kElse, 0), Mark(2, 1), L(kBranchEnd, 0), Mark(3)}, 23},
        {"true branch skips the else body",
         {L(kBranch, 0, kTrue), Mark(1, 1), L(kElse, 0), Mark(2, 1), L(kBranchEnd, 0), Mark(3)}, 13},
        {"nested branches keep a byte per indent",
         {L(kBranch, 0, kTrue), L(kBranch, 1, kFalse), Mark(1, 2), L(kElse, 1), Mark(2, 2), L(kBranchEnd, 1),
          Mark(3, 1), L(kElse, 0), Mark(4, 1), L(kBranchEnd, 0), Mark(5)},
         235},
        {"break leaves the loop",
         {L(kLoop, 0), Mark(1, 1), L(kBreak, 1), Mark(9, 1), L(kLoopEnd, 0), Mark(2)}, 12},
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
         {L(kJump, 0, {5}), L(kLabel, 0, {5}), Mark(1), L(kJump, 0, {6}), L(kLabel, 0, {5}), Mark(9),
          L(kLabel, 0, {6}), Mark(2)},
         12},
        {"jump without its label runs on", {L(kJump, 0, {7}), Mark(3)}, 3},
        {"jump back to a label loops",
         {L(kLabel, 0, {1}), Mark(1), L(kBranch, 0, {1, 1, 0, 111, 4}), L(kJump, 1, {1}), L(kBranchEnd, 0),
          Mark(2)},
         1112},
        {"end event processing ends the script", {Mark(1), L(kEndEvent, 0), Mark(9)}, 1},
        {"indents that never come back end the frame at its end marker",
         {Mark(1), L(kBranch, 0, kFalse), Mark(9, 1)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap(c.script);
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), c.trace);
        EXPECT_FALSE(w.mapScripter.IsRunning());
    }
}

TEST(ScripterTest, CasesRunTheBodyOfThePendingOutcome) {
    const ScriptText script = {L(kChoiceCase, 0, {0}), Mark(1, 1), L(kChoiceCase, 0, {1}), Mark(2, 1),
                               L(kChoiceCase, 0, {4}), Mark(3, 1), L(kChoicesEnd, 0), Mark(4)};
    const struct {
        const char* name;
        std::uint8_t pending;
        std::int32_t trace;
    } cases[] = {{"first", 0, 14}, {"second", 1, 24}, {"cancel", 4, 34}, {"none", 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap(script);
        const TLcfgBranchResult result = w.mapScripter.TopFrame()->ResultAt(0);
        result.Store(c.pending);
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), c.trace);
    }
}

TEST(ScripterTest, OutcomesForAFrameThatIsGoneGoNowhere) {
    ScriptWorld w;
    w.LoadMap({L(kChoiceCase, 0, {2}), Mark(1, 1), L(kChoicesEnd, 0)});
    const TLcfgBranchResult old = w.mapScripter.TopFrame()->ResultAt(0);
    EXPECT_TRUE(old.Alive());

    // A reset and a new script: the old target must not reach the new frame.
    w.LoadMap({L(kChoiceCase, 0, {2}), Mark(1, 1), L(kChoicesEnd, 0), Mark(2)});
    EXPECT_FALSE(old.Alive());
    old.Store(2);
    EXPECT_EQ(old.Value(), std::nullopt);
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 2);

    // A target of a frame that ends is dead afterwards.
    w.LoadMap({Mark(1)});
    const TLcfgBranchResult ended = w.mapScripter.TopFrame()->ResultAt(3);
    w.mapScripter.RunMap();
    EXPECT_FALSE(ended.Alive());
    ended.Store(1);
}

TEST(ScripterTest, WaitCommandCountsFrames) {
    const struct {
        const char* name;
        int tenths;
        int framesBeforeResuming;
    } cases[] = {{"wait 0 lasts one frame", 0, 1}, {"negative waits last one frame", -3, 1}, {"0.1 s is 6 frames", 1, 6},
                 {"1 s is 60 frames", 10, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.LoadMap({Mark(1), L(kWait, 0, {c.tenths}), Mark(2)});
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

TEST(ScripterTest, ParallelScriptRunsOncePerFrame) {
    ScriptWorld w;
    TLcfgRegularScripter parallel(w.environment);
    TLcfEventScriptList script;
    ScriptText{L(kVariables, 0, {0, 1, 0, 1, 0, 1})}.Fill(script);
    parallel.Load(0, script);
    for (int frame = 1; frame <= 3; ++frame) {
        parallel.RunParallel();
        EXPECT_EQ(w.Trace(), frame);
        EXPECT_TRUE(parallel.IsRunning());
        EXPECT_EQ(parallel.TopFrame()->Position, 0);
    }
}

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
    for (int index = 0; index < 4; ++index) EXPECT_FALSE(w.roster.EventAt(index).Started);
    EXPECT_EQ(w.roster.Ended, (std::vector<std::int32_t>{3, 5}));
}

}  // namespace
}  // namespace vandrel
