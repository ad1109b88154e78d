/*
 * Drives TMultiInput the way a frame loop does: platform events go in through OnEvent, then one
 * Update turns what arrived into the held, newly pressed and repeating button sets and a held
 * direction, which the tests read back. SetsPerFrame runs a table of cases, each on a fresh
 * object. Further tests cover keys remapped from player settings, the repeat timing, Flush and the
 * per-key queries. The Event builders below set only the fields their event type needs.
 */
#include "shell/MultiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/PlayerSettings.h"

namespace vandrel {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;
namespace B = InputButton;

// Shared by Press and Release, which differ only in the event type.
Event KeyEv(EventType type, Key key) {
    Event e;
    e.Type = type;
    e.KeyCode = key;
    return e;
}
Event Press(Key key) { return KeyEv(EventType::KeyDown, key); }
Event Release(Key key) { return KeyEv(EventType::KeyUp, key); }
Event Plain(EventType type) {
    Event e;
    e.Type = type;
    return e;
}
Event Mouse(EventType type, platform::MouseButton button) {
    Event e = Plain(type);
    e.Mouse = button;
    return e;
}
Event Pad(EventType type, platform::PadButton button) {
    Event e = Plain(type);
    e.Button = button;
    return e;
}
// Takes the event by value and returns it with the controller number set, so it can wrap any other
// builder, as in OnPad(Axis(...), 2).
Event OnPad(Event e, int pad) {
    e.Pad = pad;
    return e;
}
// AxisValue is the stick's raw reading; the controller case expects -8191 and 8191 to give no
// direction and -8192 or 8192 to give one.
Event Axis(platform::PadAxis axis, int value) {
    Event e = Plain(EventType::PadAxisMotion);
    e.Axis = axis;
    e.AxisValue = value;
    return e;
}

// Events that arrive before one Update, and the four sets after it.
struct Frame {
    // Fed to OnEvent in order before the frame's single Update.
    std::vector<Event> Events;
    // Held, NewPress and KeyRepeat are masks of InputButton bits as read after Update.
    std::uint16_t Held;
    std::uint16_t NewPress;
    std::uint16_t KeyRepeat;
    // The held direction, 0 for none; the cases pair 2 with down, 4 with left, 6 with right and 8
    // with up.
    int Direction;
};

struct Case {
    std::string Name;
    std::vector<Frame> Frames;
};

TEST(MultiInputTest, SetsPerFrame) {
    using platform::MouseButton;
    using platform::PadAxis;
    using platform::PadButton;
    // The cases show that only one button of a frame's new presses repeats (up over down, cancel
    // over decision, Ctrl over the left mouse button). They show that the direction follows the
    // latest pressed arrow while opposite arrows cancel, and that a button held by two keys stays
    // held until both are let go.
    const std::vector<Case> cases = {
        {"tap inside one frame counts once and repeats once",
         {{{Press(Key::Z), Release(Key::Z)}, 0, B::Decision, B::Decision, 0}, {{}, 0, 0, 0, 0}}},
        {"held key: new press only on its first frame",
         {{{Press(Key::Space)}, B::Decision, B::Decision, B::Decision, 0}, {{}, B::Decision, 0, 0, 0}}},
        {"down then left walks left, releasing left walks down again",
         {{{Press(Key::Down)}, B::Down, B::Down, B::Down, 2},
          {{Press(Key::Left)}, B::Down | B::Left, B::Left, B::Left, 4},
          {{Release(Key::Left)}, B::Down, 0, 0, 2}}},
        {"left then down walks down",
         {{{Press(Key::H)}, B::Left, B::Left, B::Left, 4}, {{Press(Key::J)}, B::Down | B::Left, B::Down, B::Down, 2}}},
        {"up and down together cancel",
         {{{Press(Key::Up), Press(Key::Down)}, B::Up | B::Down, B::Up | B::Down, B::Up, 0}}},
        {"decision and cancel together: cancel repeats",
         {{{Press(Key::Return), Press(Key::Escape)}, B::Decision | B::Cancel, B::Decision | B::Cancel, B::Cancel, 0}}},
        {"second key of a held button is no new press",
         {{{Press(Key::Down)}, B::Down, B::Down, B::Down, 2},
          {{Press(Key::Kp2)}, B::Down, 0, 0, 2},
          {{Release(Key::Down)}, B::Down, 0, 0, 2},
          {{Release(Key::Kp2)}, 0, 0, 0, 0}}},
        {"every key of the map",
         {{{Press(Key::K), Press(Key::L), Press(Key::Kp4), Press(Key::Kp6), Press(Key::Kp8), Press(Key::KpEnter),
            Press(Key::N)},
           B::Up | B::Right | B::Left | B::Decision | B::Cancel,
           B::Up | B::Right | B::Left | B::Decision | B::Cancel,
           B::Cancel,
           8}}},
        {"Alt suppresses every mapped key but not Shift or Ctrl",
         {{{Press(Key::LAlt), Press(Key::Return), Press(Key::RShift)}, B::Shift, B::Shift, B::Shift, 0},
          {{Release(Key::LAlt)}, B::Decision | B::Shift, B::Decision, B::Decision, 0}}},
        {"inactive window: all sets empty and presses ignored",
         {{{Press(Key::Down)}, B::Down, B::Down, B::Down, 2},
          {{Plain(EventType::FocusLost), Press(Key::Z)}, 0, 0, 0, 0},
          {{Plain(EventType::FocusGained), Press(Key::X)}, B::Cancel, B::Cancel, B::Cancel, 0}}},
        {"press just before losing focus is dropped", {{{Press(Key::Z), Plain(EventType::FocusLost)}, 0, 0, 0, 0}}},
        {"mouse buttons, Shift and Ctrl",
         {{{Mouse(EventType::MouseButtonDown, MouseButton::Left), Press(Key::LCtrl)},
           B::MouseLeft | B::Ctrl,
           B::MouseLeft | B::Ctrl,
           B::Ctrl,
           0},
          {{Mouse(EventType::MouseButtonUp, MouseButton::Left), Mouse(EventType::MouseButtonDown, MouseButton::Right),
            Mouse(EventType::MouseButtonDown, MouseButton::Middle)},
           B::MouseRight | B::Ctrl,
           B::MouseRight,
           B::MouseRight,
           0}}},
        {"controller stick beyond a quarter of its travel, buttons 1 and 3 decide, 2 cancels",
         {{{Axis(PadAxis::LeftX, -8191), Axis(PadAxis::LeftY, 8191)}, 0, 0, 0, 0},
          {{Axis(PadAxis::LeftX, -8192)}, B::Left, B::Left, B::Left, 4},
          {{Axis(PadAxis::LeftX, 0), Axis(PadAxis::LeftY, 8192), Pad(EventType::PadButtonDown, PadButton::X)},
           B::Down | B::Decision,
           B::Down | B::Decision,
           B::Decision,
           2},
          {{Pad(EventType::PadButtonDown, PadButton::B), Pad(EventType::PadButtonDown, PadButton::DpadRight)},
           B::Down | B::Right | B::Decision | B::Cancel,
           B::Right | B::Cancel,
           B::Cancel,
           6},
          {{Plain(EventType::PadRemoved)}, 0, 0, 0, 0}}},
        {"unplugging one of two controllers lets go of its buttons only",
         {{{OnPad(Pad(EventType::PadButtonDown, PadButton::A), 1),
            OnPad(Pad(EventType::PadButtonDown, PadButton::B), 2), OnPad(Axis(PadAxis::LeftY, 20000), 2)},
           B::Down | B::Decision | B::Cancel,
           B::Down | B::Decision | B::Cancel,
           B::Cancel,
           2},
          {{OnPad(Plain(EventType::PadRemoved), 2)}, B::Decision, 0, 0, 0},
          // The same button let go of on a third controller is no release.
          {{OnPad(Pad(EventType::PadButtonUp, PadButton::A), 3)}, B::Decision, 0, 0, 0},
          {{OnPad(Plain(EventType::PadRemoved), 1)}, 0, 0, 0, 0}}},
    };
    // A new TMultiInput per case keeps held buttons and repeat counts from carrying over between
    // cases.
    for (const auto& c : cases) {
        TMultiInput input;
        int frameNumber = 0;
        for (const auto& frame : c.Frames) {
            ++frameNumber;
            // All of a frame's events go in before its one Update, so a press and release inside
            // one frame still shows as a new press.
            for (const auto& event : frame.Events) {
                input.OnEvent(event);
            }
            input.Update();
            // The trace lasts until the end of this loop pass, so it labels each failure of the
            // four checks with the case and frame.
            SCOPED_TRACE(c.Name + ", frame " + std::to_string(frameNumber));
            EXPECT_EQ(input.Held(), frame.Held);
            EXPECT_EQ(input.NewPress(), frame.NewPress);
            EXPECT_EQ(input.KeyRepeat(), frame.KeyRepeat);
            EXPECT_EQ(input.HeldDirection(), frame.Direction);
        }
    }
}

// Reads a [Player] section that replaces Decision and Shift, adds Backspace to Cancel and remaps
// two pad buttons, then copies both maps into the input before any event.
TEST(MultiInputTest, RemappedKeysAndPadButtonsReachTheButtons) {
    using platform::PadButton;
    const auto reading = shell::ReadPlayerSettings(shell::IniFile::Parse(
        "[Player]\nDecision = S\nCancel = + Backspace\nShift = Q\nPadDecision = Y\nPadCancel = + Start\n"));
    // ASSERT stops the test here if any line was refused, since every frame below relies on all of
    // them taking effect.
    ASSERT_TRUE(reading.Warnings.empty());
    TMultiInput input;
    // Frame 0 shows that Z, left Shift and pad A, which were standard bindings, give nothing once
    // these maps are in place.
    input.KeyMap = reading.Settings.KeyMap;
    input.PadMap = reading.Settings.PadMap;
    // Per frame: the events before Update, then Held and NewPress.
    const std::vector<Frame> frames = {
        {{Press(Key::Z), Press(Key::LShift), Pad(EventType::PadButtonDown, PadButton::A)}, 0, 0, 0, 0},
        {{Press(Key::S)}, B::Decision, B::Decision, B::Decision, 0},
        {{Release(Key::S), Press(Key::Backspace), Press(Key::Q)},
         B::Cancel | B::Shift,
         B::Cancel | B::Shift,
         B::Shift,
         0},
        {{Release(Key::Backspace), Release(Key::Q), Pad(EventType::PadButtonDown, PadButton::Start)},
         B::Cancel,
         B::Cancel,
         B::Cancel,
         0},
        {{Pad(EventType::PadButtonUp, PadButton::Start), Pad(EventType::PadButtonDown, PadButton::Y)},
         B::Decision,
         B::Decision,
         B::Decision,
         0},
        // Escape keeps cancelling: the list added to the standard keys.
        {{Pad(EventType::PadButtonUp, PadButton::Y), Press(Key::Escape)}, B::Cancel, B::Cancel, B::Cancel, 0},
    };
    // In frame 3 Backspace is released before Start is pressed, so Cancel loses its only source
    // and regains it within the frame, which counts as a new press although Cancel was held the
    // frame before. Z and left Shift from frame 0 are never released, yet no frame shows them.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const Event& event : frames[i].Events) input.OnEvent(event);
        input.Update();
        EXPECT_EQ(input.Held(), frames[i].Held);
        EXPECT_EQ(input.NewPress(), frames[i].NewPress);
        EXPECT_EQ(input.KeyRepeat(), frames[i].KeyRepeat);
    }
}

// One press of Right, then one Update per frame: KeyRepeat holds Right on frame 1, again after 23
// more frames on frame 24, then every fourth frame.
TEST(MultiInputTest, HeldButtonRepeatsOnFirstFrameThenEveryFourthFromTheTwentyFourth) {
    TMultiInput input;
    input.OnEvent(Press(Key::Right));
    std::vector<int> repeatFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        input.Update();
        if (input.KeyRepeat() == B::Right) {
            repeatFrames.push_back(frame);
        }
    }
    EXPECT_EQ(repeatFrames, (std::vector<int>{1, 24, 28, 32, 36, 40}));

    // Once Right is released, no repeat arrives on any later frame.
    input.OnEvent(Release(Key::Right));
    for (int frame = 0; frame < 10; ++frame) {
        input.Update();
        EXPECT_EQ(input.KeyRepeat(), 0);
    }
}

// Down, held for 30 frames, is already repeating. Pressing Z makes Decision the repeating button
// and restarts the count, so Decision next repeats on the 24th frame counted from the Z press
// while Down, still held, repeats on none of them.
TEST(MultiInputTest, NewPressOfAnotherButtonRestartsTheRepeat) {
    TMultiInput input;
    input.OnEvent(Press(Key::Down));
    for (int frame = 0; frame < 30; ++frame) {
        input.Update();
    }
    input.OnEvent(Press(Key::Z));
    input.Update();
    EXPECT_EQ(input.KeyRepeat(), B::Decision);
    // Counting starts at 2 because the Update right after the Z press was the first frame.
    for (int frame = 2; frame <= 24; ++frame) {
        input.Update();
        EXPECT_EQ(input.KeyRepeat(), frame == 24 ? B::Decision : 0) << "frame " << frame;
    }
}

// Flush between the events and Update discards the tap, so the frame shows neither a new press nor
// a repeat.
TEST(MultiInputTest, FlushDropsPressesMadeDuringAnEffect) {
    TMultiInput input;
    input.OnEvent(Press(Key::Z));
    input.OnEvent(Release(Key::Z));
    input.Flush();
    input.Update();
    EXPECT_EQ(input.NewPress(), 0);
    EXPECT_EQ(input.KeyRepeat(), 0);
}

// KeyDown answers from OnEvent alone, with no Update in between, and FocusLost clears the held
// key.
TEST(MultiInputTest, KeyStateFollowsEventsAndClearsWhenInactive) {
    TMultiInput input;
    EXPECT_FALSE(input.KeyDown(Key::F12));
    input.OnEvent(Press(Key::F12));
    EXPECT_TRUE(input.KeyDown(Key::F12));
    input.OnEvent(Plain(EventType::FocusLost));
    EXPECT_FALSE(input.KeyDown(Key::F12));
}

// KeyNewPress, read after each Update, is true for one frame per platform press, and a tap within
// one frame gives it too.
TEST(MultiInputTest, KeyNewPressCountsOncePerPressHeldOrTapped) {
    TMultiInput input;
    // Per frame: the events before Update, and whether F9 is a new press.
    struct Step {
        std::vector<Event> Events;
        bool NewPress;
    };
    const std::vector<Step> steps = {
        {{Press(Key::F9)}, true},
        // Held: the platform repeats the down event, which is no new press.
        {{Press(Key::F9)}, false},
        {{}, false},
        {{Release(Key::F9)}, false},
        // Down and up between two frames still counts once.
        {{Press(Key::F9), Release(Key::F9)}, true},
        {{}, false},
        {{Press(Key::F9)}, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const Event& event : steps[i].Events) input.OnEvent(event);
        input.Update();
        EXPECT_EQ(input.KeyNewPress(Key::F9), steps[i].NewPress);
        EXPECT_FALSE(input.KeyNewPress(Key::F10));
    }
    // Losing the focus forgets a pending press.
    input.OnEvent(Release(Key::F9));
    // F9 was still held after the last step, so this release and press make a fresh press, which
    // the focus loss then discards.
    input.OnEvent(Press(Key::F9));
    input.OnEvent(Plain(EventType::FocusLost));
    input.Update();
    EXPECT_FALSE(input.KeyNewPress(Key::F9));
}

}  // namespace
}  // namespace vandrel
