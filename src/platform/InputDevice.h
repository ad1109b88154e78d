#pragma once
// The input vocabulary shared by every input source: key codes, the events
// that a window or an input script delivers, and the interfaces through which
// the frame loop pulls them and hands them on. No library type appears here;
// the SDL source converts its events into these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel::platform {

// Keys, numbered as USB HID usages (the numbering SDL scancodes use). A
// letter stands for the key that prints that letter on the keyboard's layout,
// wherever it sits; every other key is the key at that place, whatever it
// prints. Any value below KeyCodeCount may occur; only the keys the program
// names are listed.
enum class Key : std::uint16_t {
    None = 0,
    A = 4,
    B = 5,
    C = 6,
    D = 7,
    E = 8,
    F = 9,
    G = 10,
    H = 11,
    I = 12,
    J = 13,
    K = 14,
    L = 15,
    M = 16,
    N = 17,
    O = 18,
    P = 19,
    Q = 20,
    R = 21,
    S = 22,
    T = 23,
    U = 24,
    V = 25,
    W = 26,
    X = 27,
    Y = 28,
    Z = 29,
    Num1 = 30,
    Num2 = 31,
    Num3 = 32,
    Num4 = 33,
    Num5 = 34,
    Num6 = 35,
    Num7 = 36,
    Num8 = 37,
    Num9 = 38,
    Num0 = 39,
    Return = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    F1 = 58,
    F2 = 59,
    F3 = 60,
    F4 = 61,
    F5 = 62,
    F6 = 63,
    F7 = 64,
    F8 = 65,
    F9 = 66,
    F10 = 67,
    F11 = 68,
    F12 = 69,
    PrintScreen = 70,
    ScrollLock = 71,
    Pause = 72,
    Insert = 73,
    Home = 74,
    PageUp = 75,
    Delete = 76,
    End = 77,
    PageDown = 78,
    Right = 79,
    Left = 80,
    Down = 81,
    Up = 82,
    KpEnter = 88,
    Kp1 = 89,
    Kp2 = 90,
    Kp3 = 91,
    Kp4 = 92,
    Kp5 = 93,
    Kp6 = 94,
    Kp7 = 95,
    Kp8 = 96,
    Kp9 = 97,
    Kp0 = 98,
    LCtrl = 224,
    LShift = 225,
    LAlt = 226,
    LGui = 227,
    RCtrl = 228,
    RShift = 229,
    RAlt = 230,
    RGui = 231,
};
inline constexpr int KeyCodeCount = 512;

// The key's name as input scripts write it ("F12", "Left", "Kp0"), matched
// without regard to case, or as SDL names it ("Left Shift", "Keypad 2",
// "PrintScreen"); nothing for an unknown name.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);
// The name KeyFromName reads back to the same key: ours where we have one,
// else SDL's; "" for a key without a name.
[[nodiscard]] std::string KeyName(Key key);

enum class MouseButton : std::uint8_t { Left, Middle, Right };

// Buttons of the first joystick, by position on a standard pad (A is the
// bottom face button, B the right one, X the left one); a joystick without a
// known layout gives its first three buttons as A, B and X.
enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    Other
};
inline constexpr int PadButtonCount = static_cast<int>(PadButton::Other);

// A pad button by its name ("A", "Start", "LeftShoulder", "DpadUp"), or as
// SDL's controller mappings write it ("leftshoulder", "dpup"), without regard
// to case; nothing for an unknown name.
[[nodiscard]] std::optional<PadButton> PadButtonFromName(std::string_view name);
// The name PadButtonFromName reads back ("A", "DpadUp").
[[nodiscard]] std::string_view PadButtonName(PadButton button);

// How the maker of a controller labels its face buttons; the position names
// of PadButton are those of the first.
enum class PadLayout : std::uint8_t { Xbox, PlayStation, Nintendo };
// A face button as its controller prints it (Cross on a PlayStation pad for
// the bottom button); other buttons by their position name.
[[nodiscard]] std::string_view PadButtonLabel(PadButton button, PadLayout layout);
enum class PadAxis : std::uint8_t { LeftX, LeftY, Other };

enum class EventType : std::uint8_t {
    Quit,         // the user closed the window
    FocusGained,  // the window became the active one
    FocusLost,    // another window became active, or the window was minimised
    Exposed,      // the window's contents must be shown again
    KeyDown,
    KeyUp,
    MouseButtonDown,
    MouseButtonUp,
    MouseMoved,  // the pointer moved over the output
    PadButtonDown,
    PadButtonUp,
    PadAxisMotion,  // AxisValue from -32768 (left, up) to 32767 (right, down)
    PadAdded,       // a game controller was plugged in (or was there at the start)
    PadRemoved,     // the game controller was unplugged: all its buttons are up
};

struct Event {
    EventType Type = EventType::Quit;
    Key KeyCode = Key::None;
    bool Repeat = false;  // a key-down produced by auto-repeat, not by a new press
    MouseButton Mouse = MouseButton::Left;
    PadButton Button = PadButton::Other;
    PadAxis Axis = PadAxis::Other;
    int AxisValue = 0;
    // Which controller a pad event comes from, for as long as it is plugged
    // in; scripted input is all one controller.
    int Pad = 0;
    // How the controller of a pad event names its buttons.
    PadLayout Layout = PadLayout::Xbox;
};

// Where the frame loop pulls window and input events from. Called on the
// game thread only.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Takes the next pending event without waiting; false when there is none.
    virtual bool PollEvent(Event& event) = 0;
    // Blocks until an event arrives. False when no event can ever arrive
    // (a scripted source that has nothing queued), so callers must not loop
    // on it expecting one.
    virtual bool WaitEvent(Event& event) = 0;
};

// Receives every event that the frame loop takes from its source, in order.
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void OnEvent(const Event& event) = 0;
};

}  // namespace vandrel::platform
