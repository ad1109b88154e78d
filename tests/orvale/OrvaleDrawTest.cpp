/*
 * Tests the frame scheduler and display front end of TOrvaleDraw with a virtual clock, a headless
 * display and scripted events, so every timing can be checked to the millisecond. The fixture
 * builds one drawer set up as 60 frames per second, lag limit 20, zoomed window, and most tests
 * drive it through WaitFrame, ProcessMessages, Present and Run. Run calls OnMain, and the tests
 * end it by throwing EOrvaleDrawAbort, by a Quit event seen during a wait, or by Terminate. Resets
 * and uncaught errors are judged by how often OnMain started and by what the recording message box
 * received. The free functions for destination rectangles and pointer mapping are checked
 * separately against tables of cases.
 */
#include "orvale/OrvaleDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/HeadlessDisplay.h"

namespace vandrel {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;

// Builds an event of the given type; its other fields are whatever a default-constructed Event
// holds.
Event Plain(EventType type) {
    Event e;
    e.Type = type;
    return e;
}
// Builds a key event with Repeat left at its default, so it counts as a fresh press rather than an
// auto-repeat.
Event KeyEv(EventType type, Key key) {
    Event e = Plain(type);
    e.KeyCode = key;
    return e;
}

// Events that are pending now, and events that only arrive while the game
// blocks waiting for one (each after `awayMs` of the user being elsewhere).
class TestEvents final : public platform::EventSource {
public:
    // Keeps a reference to the clock, so the clock must outlive this source; WaitEvent advances
    // that same clock.
    explicit TestEvents(platform::VirtualClock& clock) : clock_(clock) {}
    // Returns pending events front first and returns false once the queue is empty, which ends the
    // drawer's poll loop.
    bool PollEvent(Event& event) override {
        if (pending.empty()) return false;
        event = pending.front();
        pending.pop_front();
        return true;
    }
    // Counts every blocking wait, including one that finds nothing. Only when an event remains
    // does it advance the shared clock by awayMs and return the event, so the time away shows up
    // in the drawer's schedule.
    bool WaitEvent(Event& event) override {
        ++waits;
        if (later.empty()) return false;
        clock_.Advance(awayMs);
        event = later.front();
        later.pop_front();
        return true;
    }
    // Events returned without blocking, in order.
    std::deque<Event> pending;
    // Events returned only by a blocking wait, one per call.
    std::deque<Event> later;
    // Milliseconds added to the clock for each event taken from later; tests compare the elapsed
    // time against this value.
    int awayMs = 5000;
    // Number of WaitEvent calls, including calls that found later empty.
    int waits = 0;

private:
    platform::VirtualClock& clock_;
};

// Stores each error as its caption and text joined by a bar, so a test can compare a whole message
// as one string and count how many were shown.
class RecordingBox final : public platform::MessageBox {
public:
    void ShowError(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + "|" + text);
    }
    std::vector<std::string> shown;
};

// Passes each event to Callback, which must be set first; calling an empty std::function throws
// std::bad_function_call.
class CallbackListener final : public platform::EventListener {
public:
    std::function<void(const Event&)> Callback;
    void OnEvent(const Event& event) override { Callback(event); }
};

// Owns the doubles and the drawer they are wired into, giving each test a fresh instance of each.
class OrvaleDrawTest : public ::testing::Test {
protected:
    // Set up as the player does: 60 frames per second, lag limit 20, zoomed window.
    OrvaleDrawTest() : events(clock), draw(display, clock, events, box) {
        draw.SetFrameRate(60);
        draw.SetMaxLag(20);
        draw.SetScreenZoom(true);
        draw.SetScreenMode(TOrvaleScreenMode::smWindow);
        // Sets the 1920 by 1080 desktop from which the tests' full-screen rectangles and zoom
        // limits are worked out.
        display.SetDesktopSize({1920, 1080});
        draw.Initialize();
    }

    // Runs the idle loop with a main routine that handles the pending events
    // once, then ends the run; counts how often the main routine started.
    int RunMainOnce(int& mainCalls) {
        // Only the first start handles events. A reset triggered by F12 therefore appears as a
        // second start, which simply aborts; the abort exception ends Run.
        draw.OnMain = [this, &mainCalls] {
            if (++mainCalls == 1) {
                draw.ProcessMessages();
            }
            throw EOrvaleDrawAbort();
        };
        return draw.Run();
    }

    // The declaration order is what makes construction work: the clock exists before events takes
    // a reference to it, and display, events and box exist before draw is built from them.
    platform::VirtualClock clock;
    platform::HeadlessDisplay display;
    TestEvents events;
    RecordingBox box;
    TOrvaleDraw draw;
};

TEST_F(OrvaleDrawTest, FramesAreDueEverySixtiethOfASecondAndTheBaseMovesByWholeSeconds) {
    for (int frame = 0; frame < 60; ++frame) {
        draw.WaitFrame();
        // Frame k is due at k * 16.67 ms; the wait returns on the first whole
        // millisecond past that.
        const auto due = static_cast<std::int64_t>(std::floor(frame * (1000.0 / 60))) + 1;
        ASSERT_EQ(clock.NowMs(), due) << "frame " << frame;
    }
    // After 60 frames the base has moved forward by one whole second, and the count within the new
    // second starts again at 0.
    EXPECT_EQ(draw.FrameBase(), 1000);
    EXPECT_EQ(draw.FrameCount(), 0);
    for (int frame = 0; frame < 60; ++frame) {
        draw.WaitFrame();
    }
    EXPECT_EQ(draw.FrameBase(), 2000);
    // FramesWaited counts every wait since the start and is not reset when the base moves.
    EXPECT_EQ(draw.FramesWaited(), 120);
}

TEST_F(OrvaleDrawTest, ShortStallIsCaughtUpButALongOneRestartsTheSchedule) {
    for (int frame = 0; frame < 5; ++frame) draw.WaitFrame();

    // 10 frames late (the next frame was due 16 ms after the last wait):
    // within the lag limit, so the missed frames follow without waiting until
    // the schedule is met again.
    clock.Advance(11 * 1000 / 60);
    // Integer math makes the advance 183 ms. The five waits ended at 67 ms, so the clock stands at
    // 250 ms, which is 15 frame lengths, while frame 5 is next: a lag of 10.
    EXPECT_EQ(draw.Lag(), 10);
    int quickFrames = 0;
    // Counts waits that end within 1 ms of the previous one, meaning frames served without
    // sleeping; the loop stops at the first wait that took longer.
    for (std::int64_t before = clock.NowMs(); draw.WaitFrame(), clock.NowMs() - before <= 1; before = clock.NowMs()) {
        ++quickFrames;
    }
    // Lets one of the ten missed frames fall on the wait that ends the loop.
    EXPECT_GE(quickFrames, 9);
    EXPECT_LE(draw.Lag(), 0);

    // 30 frames late: beyond the limit; the schedule restarts from now.
    clock.Advance(30 * 1000 / 60);
    // 30 * 1000 / 60 is 500 ms, or 30 frame lengths, which is well past the fixture's limit of 20.
    EXPECT_GT(draw.Lag(), 20);
    draw.WaitFrame();
    // After the restart the base is the restart time and the count is 1, for the frame just
    // finished, which ended one millisecond past the base.
    const std::int64_t restartedAt = draw.FrameBase();
    EXPECT_EQ(draw.FrameCount(), 1);
    EXPECT_EQ(restartedAt, draw.ElapsedTime() - 1);
    const std::int64_t before = clock.NowMs();
    draw.WaitFrame();
    // The next frame follows the new schedule, a full frame length of at least 16 ms later.
    EXPECT_GE(clock.NowMs() - before, 16);
}

TEST_F(OrvaleDrawTest, AWaitThatItselfTakesOverTwoFramesRestartsTheSchedule) {
    draw.WaitFrame();
    CallbackListener dragging;
    // Handling the Exposed event costs 40 ms, more than two 16.67 ms frames, inside the second
    // wait; that wait therefore restarts the schedule at the current time.
    dragging.Callback = [this](const Event&) { clock.Advance(40); };
    draw.AddEventListener(dragging);
    events.pending.push_back(Plain(EventType::Exposed));
    draw.WaitFrame();
    EXPECT_EQ(draw.FrameCount(), 0);
    EXPECT_EQ(draw.FrameBase(), draw.ElapsedTime());
    // Detaches the local listener before the test's scope ends.
    draw.RemoveEventListener(dragging);
}

TEST_F(OrvaleDrawTest, LagRoundsHalvesToEven) {
    struct Case {
        std::int64_t ElapsedMs;
        int Lag;
    };
    // At 20 frames per second a frame is exactly 50 ms, so halves occur.
    for (const Case& c : std::vector<Case>{{0, 0}, {24, 0}, {25, 0}, {26, 1}, {75, 2}, {125, 2}, {175, 4}}) {
        platform::VirtualClock localClock;
        // A fresh drawer on its own clock has waited no frames, so its lag is just the elapsed
        // time measured in frames.
        TOrvaleDraw local(display, localClock, events, box);
        local.SetFrameRate(20);
        localClock.Advance(c.ElapsedMs);
        EXPECT_EQ(local.Lag(), c.Lag) << c.ElapsedMs << " ms";
    }
    // Negative halves also go to the even neighbour: -0.5 becomes 0 and -1.5 becomes -2.
    EXPECT_EQ(RoundHalfToEven(-0.5), 0);
    EXPECT_EQ(RoundHalfToEven(-1.5), -2);
    EXPECT_EQ(RoundHalfToEven(2.5), 2);
    EXPECT_EQ(RoundHalfToEven(3.5), 4);
}

TEST_F(OrvaleDrawTest, InactiveWindowPausesWithoutCatchingUp) {
    draw.WaitFrame();
    // With FocusLost pending, the next wait sees the window go inactive and blocks in WaitEvent
    // until FocusGained arrives from later, 5000 ms on.
    events.pending.push_back(Plain(EventType::FocusLost));
    events.later.push_back(Plain(EventType::FocusGained));
    const std::int64_t before = clock.NowMs();
    draw.WaitFrame();
    // Exactly one blocking wait happens, because the focus event taken from later ends the pause.
    EXPECT_EQ(events.waits, 1);
    EXPECT_GE(clock.NowMs() - before, events.awayMs);
    EXPECT_TRUE(draw.Active());
    EXPECT_EQ(draw.FrameCount(), 1);  // counted from the restart, not from before the pause
    EXPECT_LE(draw.Lag(), 0);
    // The pointer stays hidden because the fixture runs in a window.
    EXPECT_FALSE(display.PointerVisible());
}

TEST_F(OrvaleDrawTest, ClosingTheWindowWhileInactiveEndsTheWait) {
    events.pending.push_back(Plain(EventType::FocusLost));
    // Quit is the only later event, so the blocking wait during the pause ends in the abort
    // exception instead of returning to the schedule.
    events.later.push_back(Plain(EventType::Quit));
    EXPECT_THROW(draw.WaitFrame(), EOrvaleDrawAbort);
}

TEST_F(OrvaleDrawTest, SpecialKeysWhileTheGameRuns) {
    struct Case {
        std::string Name;
        std::vector<Event> Events;
        bool FullScreen;
        int Scale;
        bool Reset;
    };
    // Key builders; the key-up between two F4 presses lets the second press count as a new one.
    const auto down = [](Key key) { return KeyEv(EventType::KeyDown, key); };
    const auto up = [](Key key) { return KeyEv(EventType::KeyUp, key); };
    // For each case: the expected full-screen state, the expected scale, and whether F12's reset
    // started the main routine a second time. Scale 2 is the zoomed window, and F5 takes it to 3
    // on a 1920 by 1080 desktop.
    const std::vector<Case> cases = {
        {"F4 goes full screen", {down(Key::F4)}, true, 2, false},
        {"F4 twice comes back", {down(Key::F4), up(Key::F4), down(Key::F4)}, false, 2, false},
        {"Alt+F4 is not the mode key", {down(Key::LAlt), down(Key::F4)}, false, 2, false},
        {"Alt+Enter goes full screen", {down(Key::RAlt), down(Key::Return)}, true, 2, false},
        {"Enter without Alt does nothing", {down(Key::LAlt), up(Key::LAlt), down(Key::Return)}, false, 2, false},
        {"key repeat does not toggle again",
         {down(Key::F4),
          [] {
              Event e;
              e.Type = EventType::KeyDown;
              e.KeyCode = Key::F4;
              e.Repeat = true;
              return e;
          }()},
         true,
         2,
         false},
        {"F5 takes the next zoom", {down(Key::F5)}, false, 3, false},
        {"F12 resets the game", {down(Key::F12)}, false, 2, true},
    };
    // Each case builds its own clock, events, display and drawer so no state carries over between
    // cases; only the message box is shared.
    for (const auto& c : cases) {
        platform::VirtualClock caseClock;
        TestEvents caseEvents(caseClock);
        platform::HeadlessDisplay caseDisplay({1920, 1080});
        TOrvaleDraw caseDraw(caseDisplay, caseClock, caseEvents, box);
        caseDraw.SetScreenZoom(true);
        caseDraw.SetScreenMode(TOrvaleScreenMode::smWindow);
        caseDraw.Initialize();
        caseEvents.pending.assign(c.Events.begin(), c.Events.end());
        int mainCalls = 0;
        // The first start handles the scripted keys while the game is running, which is when
        // special keys act; a reset from F12 leads to a second start that aborts at once.
        caseDraw.OnMain = [&] {
            if (++mainCalls == 1) caseDraw.ProcessMessages();
            throw EOrvaleDrawAbort();
        };
        // Run returns 0 when it ends through the abort exception.
        EXPECT_EQ(caseDraw.Run(), 0) << c.Name;
        EXPECT_EQ(caseDisplay.IsFullScreen(), c.FullScreen) << c.Name;
        EXPECT_EQ(caseDraw.ScreenScale(), c.Scale) << c.Name;
        EXPECT_EQ(mainCalls, c.Reset ? 2 : 1) << c.Name;
    }
}

TEST_F(OrvaleDrawTest, SpecialKeysAreIgnoredOutsideTheGame) {
    events.pending.push_back(KeyEv(EventType::KeyDown, Key::F4));
    events.pending.push_back(KeyEv(EventType::KeyDown, Key::F12));
    // Outside Run, ProcessMessages does not throw for F12 and does not switch to full screen for
    // F4.
    EXPECT_NO_THROW(draw.ProcessMessages());
    EXPECT_FALSE(display.IsFullScreen());
}

TEST_F(OrvaleDrawTest, ZoomResizesTheWindowAndModeChangesKeepThePointerOnTheSamePixel) {
    // The zoomed window is twice the 320 by 240 board.
    EXPECT_EQ(display.WindowClientSize(), (platform::PixelSize{640, 480}));
    draw.SetScreenZoom(false);
    EXPECT_EQ(display.WindowClientSize(), (platform::PixelSize{320, 240}));
    EXPECT_EQ(draw.DestRect(), (OrvaleRect{0, 0, 320, 240}));
    draw.SetScreenZoom(true);
    EXPECT_EQ(draw.DestRect(), (OrvaleRect{0, 0, 640, 480}));

    // The pointer at (100, 51) in the 640 by 480 window maps to board (50, 25) by halving and
    // rounding down.
    display.SetPointer(platform::PixelPoint{100, 51});
    ASSERT_TRUE(draw.MouseBoardPosition());
    EXPECT_EQ(*draw.MouseBoardPosition(), (OrvalePoint{50, 25}));
    int modeChanges = 0;
    draw.OnModeChange = [&] { ++modeChanges; };
    // Full screen on 1920 by 1080 uses scale 4: 1280 by 960, centred, gives a left of 320 and a
    // top of 60.
    draw.SetScreenMode(TOrvaleScreenMode::smFullScreen);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(draw.DestRect(), (OrvaleRect{320, 60, 1600, 1020}));
    // The pointer is moved so board pixel (50, 25) stays under it: 320 + 50 * 4 = 520 and 60 + 25
    // * 4 = 160.
    EXPECT_EQ(display.PointerPosition(), (platform::PixelPoint{520, 160}));
    EXPECT_EQ(display.LastDest(), (platform::PixelRect{320, 60, 1600, 1020}));
}

// Two seconds of the schedule's clock, so a headless run shows it as well.
TEST_F(OrvaleDrawTest, InFullScreenThePointerShowsWhileItMovesAndHidesAfterTwoSecondsAtRest) {
    // Queues one pointer movement, lets the drawer handle it, then waits the given number of
    // frames.
    const auto moveAndWait = [this](int frames) {
        events.pending.push_back(Plain(EventType::MouseMoved));
        draw.ProcessMessages();
        for (int frame = 0; frame < frames; ++frame) draw.WaitFrame();
    };
    moveAndWait(0);
    EXPECT_FALSE(display.PointerVisible()) << "a window keeps it hidden";

    draw.SetScreenMode(TOrvaleScreenMode::smFullScreen);
    EXPECT_FALSE(display.PointerVisible());
    moveAndWait(0);
    EXPECT_TRUE(display.PointerVisible());
    const std::int64_t movedAt = draw.ElapsedTime();
    while (draw.ElapsedTime() < movedAt + kPointerRestMs - 17) draw.WaitFrame();
    EXPECT_TRUE(display.PointerVisible()) << draw.ElapsedTime() - movedAt << " ms at rest";
    // Moving again starts the two seconds anew.
    moveAndWait(60);
    EXPECT_TRUE(display.PointerVisible());
    // 121 frames at 60 per second is about 2017 ms, just past the rest time, so the pointer hides.
    moveAndWait(121);
    EXPECT_FALSE(display.PointerVisible());
    moveAndWait(0);
    EXPECT_TRUE(display.PointerVisible());
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    EXPECT_FALSE(display.PointerVisible()) << "leaving full screen hides it again";
}

TEST(OrvaleDrawZoom, F5CyclesThroughTheZoomsWhoseWindowFitsTheScreen) {
    struct Case {
        platform::PixelSize Desktop;
        int Start;
        std::vector<int> AfterEachF5;
    };
    const auto f5 = KeyEv(EventType::KeyDown, Key::F5);
    // From each start scale, F5 moves to the next scale whose window (320 by 240 times the scale)
    // fits the desktop, wrapping back to 1. On 1366 by 768, scale 4 would need 960 rows, so 3 goes
    // back to 1.
    for (const Case& c : std::vector<Case>{
             {{1920, 1080}, 2, {3, 4, 1, 2}},  // 4 x 240 = 960 fits under 1080
             {{1366, 768}, 2, {3, 1}},
             {{1280, 959}, 3, {1, 2, 3}},  // 960 rows do not fit in 959
             {{800, 600}, 1, {2, 1}},
             {{639, 480}, 1, {1}},    // not even twice the width: F5 stays at 1
             {{3840, 2160}, 4, {1}},  // never beyond 4
         }) {
        const std::string name = std::to_string(c.Desktop.Width) + "x" + std::to_string(c.Desktop.Height);
        platform::VirtualClock clock;
        TestEvents events(clock);
        platform::HeadlessDisplay display(c.Desktop);
        RecordingBox box;
        TOrvaleDraw draw(display, clock, events, box);
        // Set before Initialize, the start scale is the window zoom from the beginning.
        draw.SetScreenScale(c.Start);
        draw.SetScreenMode(TOrvaleScreenMode::smWindow);
        draw.Initialize();
        std::vector<int> seen;
        // All F5 presses are handled inside one run of the main routine, because special keys act
        // only while the game runs.
        draw.OnMain = [&] {
            for (std::size_t i = 0; i < c.AfterEachF5.size(); ++i) {
                events.pending.push_back(f5);
                draw.ProcessMessages();
                seen.push_back(draw.ScreenScale());
                EXPECT_EQ(display.WindowClientSize(),
                          (platform::PixelSize{320 * draw.ScreenScale(), 240 * draw.ScreenScale()}))
                    << name;
            }
            throw EOrvaleDrawAbort();
        };
        EXPECT_EQ(draw.Run(), 0) << name;
        EXPECT_EQ(seen, c.AfterEachF5) << name;
    }
}

TEST(OrvaleDrawZoom, LargestAsksTheScreenAndOtherValuesAreClamped) {
    platform::VirtualClock clock;
    TestEvents events(clock);
    platform::HeadlessDisplay display({1366, 768});
    RecordingBox box;
    TOrvaleDraw draw(display, clock, events, box);
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    // kLargestWindowScale picks the largest scale that fits: on 1366 by 768, scale 3 gives 960 by
    // 720, while 4 would need 1280 by 960.
    draw.SetScreenScale(kLargestWindowScale);
    draw.Initialize();
    EXPECT_EQ(draw.ScreenScale(), 3);
    EXPECT_EQ(display.WindowClientSize(), (platform::PixelSize{960, 720}));
    // Values above 4 are clamped to 4, and values below 1 are clamped to 1.
    draw.SetScreenScale(9);
    EXPECT_EQ(draw.ScreenScale(), 4);
    draw.SetScreenScale(-3);
    EXPECT_EQ(draw.ScreenScale(), 1);
    // Scale 1 reads as not zoomed, and turning zoom on sets scale 2.
    EXPECT_FALSE(draw.ScreenZoom());
    draw.SetScreenZoom(true);
    EXPECT_EQ(draw.ScreenScale(), 2);
}

TEST_F(OrvaleDrawTest, FastForwardRunsSeveralFramesPerShownFrameOnTheClocksPace) {
    // 12 frames at normal speed, then 12 shown frames at four times the
    // speed, then normal again: the game's frames, the presents, the
    // end-of-frame hook and the clock per phase.
    std::vector<std::int64_t> hookFrames;
    // Records the number passed to the end-of-frame hook for each shown frame.
    draw.OnFrameEnd = [&](std::int64_t frame) { hookFrames.push_back(frame); };
    struct Phase {
        int Factor;
        int GameFrames;
        int Presents;
        std::int64_t ClockMs;  // the clock after the phase
    };
    // Shown frame k ends on the first millisecond past k * 16.67 ms,
    // whatever the speed: 12 of them reach 184 ms, 24 reach 384, 36 reach 584.
    const Phase phases[] = {{1, 12, 12, 184}, {4, 48, 12, 384}, {1, 12, 12, 584}};
    for (const Phase& phase : phases) {
        draw.SetFastForward(phase.Factor);
        const int presentsBefore = display.PresentCount();
        const std::size_t hooksBefore = hookFrames.size();
        for (int frame = 0; frame < phase.GameFrames; ++frame) {
            // Present is called for every game frame, but at factor 4 only one in four reaches the
            // display.
            draw.Present();
            draw.WaitFrame();
        }
        EXPECT_EQ(display.PresentCount() - presentsBefore, phase.Presents) << "factor " << phase.Factor;
        EXPECT_EQ(hookFrames.size() - hooksBefore, 12U) << "factor " << phase.Factor;
        EXPECT_EQ(clock.NowMs(), phase.ClockMs) << "factor " << phase.Factor;
    }
    // The hook numbers shown frames without a gap.
    for (std::size_t i = 0; i < hookFrames.size(); ++i) EXPECT_EQ(hookFrames[i], static_cast<std::int64_t>(i));
}

TEST_F(OrvaleDrawTest, FastForwardShowsTheLastFrameOfEachGroupAndEndsAtOnceWhenReleased) {
    draw.SetFastForward(3);
    std::vector<bool> due;
    for (int frame = 0; frame < 4; ++frame) {
        // At factor 3 only the last frame of each group of three is due for presenting, so the
        // first four frames give false, false, true, false.
        due.push_back(draw.PresentDue());
        draw.WaitFrame();
    }
    EXPECT_EQ(due, (std::vector<bool>{false, false, true, false}));
    // Released in the middle of a group: the very next frame is shown.
    draw.SetFastForward(1);
    // Dropping to 1 in the middle of a group makes the next frame due at once.
    EXPECT_TRUE(draw.PresentDue());
    // A factor of 0 is stored as 1.
    draw.SetFastForward(0);
    EXPECT_EQ(draw.FastForward(), 1);
}

TEST(OrvaleDrawRects, FullScreenUsesTheLargestWholeScaleCentred) {
    struct Case {
        int Width, Height;
        OrvaleRect Dest;
    };
    // The scale is the largest whole number at which 320 and 240 times it fit the width and
    // height, centred. On 800 by 600 that is 2, leaving margins of 80 and 60. On 300 by 200 no
    // scale fits, so scale 1 overhangs and left and top go negative.
    for (const Case& c : std::vector<Case>{
             {320, 240, {0, 0, 320, 240}},
             {640, 480, {0, 0, 640, 480}},
             {800, 600, {80, 60, 720, 540}},
             {1366, 768, {203, 24, 1163, 744}},
             {1920, 1080, {320, 60, 1600, 1020}},
             {3840, 2160, {480, 0, 3360, 2160}},
             {639, 479, {159, 119, 479, 359}},
             {300, 200, {-10, -20, 310, 220}},
         }) {
        EXPECT_EQ(FullScreenDestRect(c.Width, c.Height), c.Dest) << c.Width << "x" << c.Height;
    }
    // A window's rectangle is 320 by 240 times the scale, placed at the origin.
    EXPECT_EQ(WindowDestRect(1), (OrvaleRect{0, 0, 320, 240}));
    EXPECT_EQ(WindowDestRect(2), (OrvaleRect{0, 0, 640, 480}));
    EXPECT_EQ(WindowDestRect(4), (OrvaleRect{0, 0, 1280, 960}));
}

TEST(OrvaleDrawRects, FillTakesTheLargestFourByThreeRectangleCentred) {
    struct Case {
        int Width, Height;
        OrvaleRect Dest;
    };
    // For 1000 by 700 the height limits: 700 * 4 / 3 = 933.3, so the width is 933 and the left is
    // (1000 - 933) / 2 = 33. For 700 by 1000 the width limits: the height is 525 and the top is
    // 237.
    for (const Case& c : std::vector<Case>{
             {640, 480, {0, 0, 640, 480}},
             {1000, 700, {33, 0, 966, 700}},      // 933.3 wide: the third is dropped
             {1920, 1080, {240, 0, 1680, 1080}},  // 4.5 times
             {1280, 1024, {0, 32, 1280, 992}},    // taller than 4:3: bars above and below
             {1366, 768, {171, 0, 1195, 768}},    // 3.2 times
             {700, 1000, {0, 237, 700, 762}},     // upright screen
         }) {
        EXPECT_EQ(FillDestRect(c.Width, c.Height), c.Dest) << c.Width << "x" << c.Height;
    }
}

TEST(OrvaleDrawRects, MousePositionsMapBetweenOutputAndBoard) {
    struct Case {
        OrvaleRect Dest;
        OrvalePoint Output;
        OrvalePoint Board;
    };
    const OrvaleRect window1{0, 0, 320, 240};
    const OrvaleRect window2{0, 0, 640, 480};
    const OrvaleRect full4{320, 60, 1600, 1020};
    // A board coordinate is the offset from the rectangle's corner divided by the scale, rounded
    // down. In full4 at scale 4, (323, 63) gives 0 and (324, 64) gives 1, while (319, 59) gives
    // -1, so the division floors rather than truncating toward zero.
    for (const Case& c : std::vector<Case>{
             {window1, {17, 33}, {17, 33}},
             {window2, {101, 51}, {50, 25}},
             {window2, {639, 479}, {319, 239}},
             {full4, {320, 60}, {0, 0}},
             {full4, {323, 63}, {0, 0}},
             {full4, {324, 64}, {1, 1}},
             {full4, {319, 59}, {-1, -1}},  // in the black border
         }) {
        EXPECT_EQ(OutputToBoard(c.Dest, c.Output), c.Board) << c.Output.X << "," << c.Output.Y;
    }
    // BoardToOutput returns the top-left output pixel of a board pixel: 50 * 2 = 100, and 320 + 1
    // * 4 = 324.
    EXPECT_EQ(BoardToOutput(window2, {50, 25}), (OrvalePoint{100, 50}));
    EXPECT_EQ(BoardToOutput(full4, {1, 1}), (OrvalePoint{324, 64}));
}

TEST_F(OrvaleDrawTest, PresentShowsTheBoardUntilTheWindowCloses) {
    // A value written to the board reaches the display unchanged on Present.
    draw.ScreenBoard()->Pixels()[321] = 0xF800;
    const int before = display.PresentCount();
    draw.Present();
    EXPECT_EQ(display.PresentCount(), before + 1);
    EXPECT_EQ(display.LastBoard()[321], 0xF800);
    // After Close the board is gone and Present does nothing, so the present count stays the same.
    draw.Close();
    EXPECT_EQ(draw.ScreenBoard(), nullptr);
    draw.Present();
    EXPECT_EQ(display.PresentCount(), before + 1);
}

TEST_F(OrvaleDrawTest, FullScreenScalingFollowsTheChoiceAndAWindowStaysAWholeZoom) {
    draw.SetScaling(TOrvaleScaling::Fill);
    // In a window, Fill still uses the whole zoom of 640 by 480.
    EXPECT_EQ(display.LastDest(), (platform::PixelRect{0, 0, 640, 480}));
    draw.SetScreenMode(TOrvaleScreenMode::smFullScreen);
    // Full screen with Fill on 1920 by 1080 uses the 4:3 rectangle of 1440 by 1080, centred at
    // 240.
    EXPECT_EQ(display.LastDest(), (platform::PixelRect{240, 0, 1680, 1080}));
    draw.SetScaling(TOrvaleScaling::Whole);
    // Whole scaling gives 1280 by 960 at (320, 60); changing the scaling sends the new destination
    // at once.
    EXPECT_EQ(display.LastDest(), (platform::PixelRect{320, 60, 1600, 1020}));
}

// The counter is on the picture that goes out, never on the screen the game
// draws, so that screenshots taken from the screen show the game alone.
TEST_F(OrvaleDrawTest, TheFrameCounterIsDrawnOverWhatIsShownOnly) {
    // Fills the board with pure blue, stored as 0x001F, so any other value outside the counter
    // area would reveal a stray draw.
    draw.ScreenBoard()->FillRectColor(draw.ScreenBoard()->GetBounds(), 0, 0, 255);
    draw.SetFrameCounterShown(true);
    for (int frame = 0; frame < 40; ++frame) {
        draw.Present();
        draw.WaitFrame();
    }
    draw.Present();
    // The frames of the virtual clock end 16 or 17 ms apart.
    EXPECT_EQ(draw.FrameCounter().Text(), "16.7");
    const OrvaleRect area = draw.FrameCounter().Area();
    EXPECT_EQ(area, (OrvaleRect{1, 1, 18, 8}));  // four characters of 3+1 pixels and a border
    const std::vector<std::uint16_t>& shown = display.LastBoard();
    int white = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint16_t pixel = shown[static_cast<std::size_t>(y * kScreenWidth + x)];
            const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
            if (!inside) {
                ASSERT_EQ(pixel, 0x001F) << x << "," << y;
            } else {
                ASSERT_TRUE(pixel == 0x0000 || pixel == 0xFFFF) << x << "," << y;
                white += pixel == 0xFFFF ? 1 : 0;
            }
        }
    }
    // 1, 6, the point and 7 of the 3x5 digits: 8 + 12 + 1 + 7 pixels.
    EXPECT_EQ(white, 28);
    // The board itself is still blue where the counter appears on the output.
    EXPECT_EQ(draw.ScreenBoard()->Pixels()[2 * kScreenWidth + 2], 0x001F);

    draw.SetFrameCounterShown(false);
    draw.Present();
    // With the counter off, the same pixel goes out blue.
    EXPECT_EQ(display.LastBoard()[2 * kScreenWidth + 2], 0x001F);
}

TEST_F(OrvaleDrawTest, ResetRestartsTheMainRoutineAndClosingEndsTheRunQuietly) {
    int mainCalls = 0;
    draw.OnMain = [&] {
        // The first two starts request a reset. Each queued Quit then takes WaitFrame out of the
        // routine by exception: the reset starts restart OnMain, and the third start ends Run with
        // 0 and no message.
        if (++mainCalls < 3) draw.RequestReset();
        events.pending.push_back(Plain(EventType::Quit));
        draw.WaitFrame();
        // Reached only if WaitFrame returned.
        FAIL() << "the frame wait must not return after the window closed";
    };
    EXPECT_EQ(draw.Run(), 0);
    EXPECT_EQ(mainCalls, 3);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(OrvaleDrawTest, HandlersOfErrorsInsideTheGameLetResetAndCloseThrough) {
    int mainCalls = 0;
    int errorsCaught = 0;
    draw.OnMain = [&] {
        ++mainCalls;
        // The handlers a file load or a save attempt wraps around its work.
        try {
            // Neither the game's Exception nor std::exception catches the reset or the close, so
            // both get through to Run's loop.
            try {
                if (mainCalls == 1) draw.RequestReset();
                events.pending.push_back(Plain(EventType::Quit));
                draw.WaitFrame();
            } catch (const Exception&) {
                ++errorsCaught;
            }
        } catch (const std::exception&) {
            ++errorsCaught;
        }
        FAIL() << "the reset or the close must leave the main routine";
    };
    EXPECT_EQ(draw.Run(), 0);
    EXPECT_EQ(mainCalls, 2) << "the reset reached the loop and started the game again";
    EXPECT_EQ(errorsCaught, 0);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(OrvaleDrawTest, AWaitCutShortByAResetStillEndsItsFrame) {
    std::vector<std::int64_t> endedFrames;
    // Frame 0 ends with F12 queued and frame 2 ends with Quit queued; the size check stops an
    // endless run if the reset goes unnoticed.
    draw.OnFrameEnd = [&](std::int64_t frame) {
        endedFrames.push_back(frame);
        // Events of the next frame arrive as this one ends, as scripted input does.
        if (frame == 0) events.pending.push_back(KeyEv(EventType::KeyDown, Key::F12));
        if (frame == 2 || endedFrames.size() > 5) events.pending.push_back(Plain(EventType::Quit));
    };
    int mainCalls = 0;
    draw.OnMain = [&] {
        ++mainCalls;
        // Repeats until a reset or a close takes it out by exception.
        for (;;) draw.WaitFrame();
    };
    EXPECT_EQ(draw.Run(), 0);
    EXPECT_EQ(mainCalls, 2);
    // The wait cut short by the reset still ended frame 1, so numbering runs 0, 1, 2 across the
    // restart.
    EXPECT_EQ(endedFrames, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(draw.FramesWaited(), 3);
}

TEST_F(OrvaleDrawTest, MainRoutineThatAsksToEndIsNotStartedAgain) {
    int mainCalls = 0;
    draw.OnMain = [&] {
        ++mainCalls;
        // After Terminate, a normal return from the routine ends Run with 0 rather than starting
        // the routine again.
        draw.Terminate();
    };
    EXPECT_EQ(draw.Run(), 0);
    EXPECT_EQ(mainCalls, 1);
}

TEST_F(OrvaleDrawTest, UncaughtErrorsLeaveFullScreenAndShowOneMessage) {
    struct Case {
        std::string Name;
        std::function<void()> Raise;
        std::string Shown;
    };
    // Each kind of error ends Run with 1 and shows one message, captioned with the converted
    // title. A bad_alloc gets the fixed text Out of memory; the other errors get their own
    // message.
    const std::vector<Case> cases = {
        {"game error", [] { throw Exception("Invalid Map"); }, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88|Invalid Map"},
        {"out of memory", [] { throw std::bad_alloc(); }, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88|Out of memory"},
        {"library error", [] { throw std::runtime_error("disk on fire"); },
         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88|disk on fire"},
    };
    for (const auto& c : cases) {
        box.shown.clear();
        // Full screen is set before each case, so the test can see that it was left before the
        // message.
        draw.SetScreenMode(TOrvaleScreenMode::smFullScreen);
        draw.SetCaption("\x83\x65\x83\x58\x83\x67");  // the title in Shift-JIS
        draw.OnMain = c.Raise;
        EXPECT_EQ(draw.Run(), 1) << c.Name;
        EXPECT_EQ(box.shown, std::vector<std::string>{c.Shown}) << c.Name;
        EXPECT_EQ(draw.ScreenMode(), TOrvaleScreenMode::smWindow) << c.Name;
        EXPECT_FALSE(display.IsFullScreen()) << c.Name;
    }
    // The window title carries the same converted caption as the messages.
    EXPECT_EQ(display.Title(), "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
}

TEST_F(OrvaleDrawTest, MovieHookGetsTheRectangleAndTheScheduleRestartsAfterwards) {
    draw.PlayMovie("intro.avi", 10, 20, 160, 120);  // no player installed: nothing happens
    OrvaleRect seen{};
    // The player runs while MoviePlaying is true and takes 3000 ms of the clock.
    draw.MoviePlayer = [&](const std::string& path, const OrvaleRect& rect) {
        EXPECT_EQ(path, "intro.avi");
        EXPECT_TRUE(draw.MoviePlaying());
        seen = rect;
        clock.Advance(3000);
    };
    draw.PlayMovie("intro.avi", 10, 20, 160, 120);
    // Width and height are added to left and top: 10 + 160 = 170 and 20 + 120 = 140.
    EXPECT_EQ(seen, (OrvaleRect{10, 20, 170, 140}));
    EXPECT_FALSE(draw.MoviePlaying());
    EXPECT_TRUE(draw.MovieRect().IsEmpty());
    // Although 3000 ms passed inside the player, the schedule restarts afterwards, so the lag is
    // 0.
    EXPECT_EQ(draw.Lag(), 0);
}

TEST(OrvaleDrawSettings, FrameRateAndLagLimitRejectNonsense) {
    platform::VirtualClock clock;
    platform::HeadlessDisplay display;
    // Uses the library's queued events and a message box that writes to a string stream instead of
    // the test doubles.
    platform::QueuedEvents events;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    TOrvaleDraw draw(display, clock, events, box);
    // Defaults are 20 frames per second, a lag limit of 4 and full screen.
    EXPECT_EQ(draw.FrameRate(), 20);
    EXPECT_EQ(draw.MaxLag(), 4);
    EXPECT_EQ(draw.ScreenMode(), TOrvaleScreenMode::smFullScreen);
    // Zero and negative rates are ignored, keeping 20, and 1000 / 20 gives 50 ms per frame.
    draw.SetFrameRate(0);
    draw.SetFrameRate(-5);
    EXPECT_EQ(draw.FrameRate(), 20);
    EXPECT_DOUBLE_EQ(draw.MsPerFrame(), 50.0);
    // Lag limits below 1 are stored as 1; other values are kept as given.
    for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {-3, 1}, {2, 2}, {20, 20}}) {
        draw.SetMaxLag(given);
        EXPECT_EQ(draw.MaxLag(), stored) << given;
    }
}

}  // namespace
}  // namespace vandrel
