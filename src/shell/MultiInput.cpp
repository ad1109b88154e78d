/*
 * Merges the keyboard, the controller's buttons and stick, and the two mouse buttons into one bit
 * set of logical buttons, then freezes it into per-frame state. Each handled event in OnEvent
 * updates the raw device state and ends in Resample, which rebuilds the combined set and gathers
 * newly set bits into a pending set. Update copies the current set, the pending presses and the
 * per-key presses for the frame, clears the pending sets, and derives the repeat button and the
 * held direction. Losing focus drops all device state, and input is ignored until focus returns.
 */
#include "shell/MultiInput.h"

namespace vandrel {
namespace {

using platform::Key;

// With 4 here the delay is 24, so a held button repeats on its 24th, 28th and 32nd frame and so
// on, counting the press frame as the first.
constexpr int kRepeatInterval = 4;
constexpr int kRepeatDelay = 6 * kRepeatInterval;

// The controller's stick counts as pushed beyond a quarter of its travel
// from the centre: SDL reports -32768 to 32767, centre (min + max) div 2 = 0,
// quarter ((max - min) div 2) * 25 div 100.
constexpr int kAxisCentre = (-32768 + 32767) / 2;
// This evaluates to 8191, and the centre to 0 because -1 / 2 truncates toward zero, so the stick
// gives a direction once it is past 8191 either way.
constexpr int kAxisQuarter = ((32767 - -32768) / 2) * 25 / 100;

// Keeps only the highest set bit, or returns 0 for an empty set. If Down (1) and Right (4) are
// newly pressed on the same frame, it returns Right.
std::uint16_t HighestBit(std::uint16_t set) {
    std::uint16_t bit = 0x8000;
    while (bit != 0 && (set & bit) == 0) {
        bit >>= 1;
    }
    return bit;
}

// Modifiers stay buttons while Alt is held: Shift and Ctrl are read with
// it, and Alt itself is what is held.
bool IsModifier(Key key) { return key >= Key::LCtrl && key <= Key::RGui; }

}  // namespace

// Each list fills the slots of its bit number from slot 0 on, so a list must fit in kKeySlotCount
// entries; bits 6 and 7, the mouse buttons, get no keys.
TMultiInput::TKeyMap TMultiInput::StandardKeyMap() {
    TMultiInput::TKeyMap map{};
    const auto fill = [&map](int bit, std::initializer_list<Key> keys) {
        int slot = 0;
        for (Key key : keys) {
            map[bit][slot++] = key;
        }
    };
    fill(0, {Key::Down, Key::Kp2, Key::J});
    fill(1, {Key::Left, Key::Kp4, Key::H});
    fill(2, {Key::Right, Key::Kp6, Key::L});
    fill(3, {Key::Up, Key::Kp8, Key::K});
    // Both Enter keys, as one virtual key stood for both.
    fill(4, {Key::Space, Key::Return, Key::KpEnter, Key::Z});
    fill(5, {Key::Escape, Key::Kp0, Key::Insert, Key::X, Key::C, Key::V, Key::B, Key::N});
    fill(8, {Key::LShift, Key::RShift});
    fill(9, {Key::LCtrl, Key::RCtrl});
    return map;
}

// Pad buttons left unset keep 0 and stand for no logical button; an entry may hold several bits,
// since CurrentButtons ORs it in whole.
TMultiInput::TPadMap TMultiInput::StandardPadMap() {
    using platform::PadButton;
    TPadMap map{};
    const auto set = [&map](PadButton button, std::uint16_t buttons) {
        map[static_cast<std::size_t>(button)] = buttons;
    };
    set(PadButton::DpadDown, InputButton::Down);
    set(PadButton::DpadLeft, InputButton::Left);
    set(PadButton::DpadRight, InputButton::Right);
    set(PadButton::DpadUp, InputButton::Up);
    set(PadButton::A, InputButton::Decision);
    set(PadButton::X, InputButton::Decision);
    set(PadButton::B, InputButton::Cancel);
    return map;
}

TMultiInput::TMultiInput() : KeyMap(StandardKeyMap()), PadMap(StandardPadMap()) {}

bool TMultiInput::KeyDown(Key key) const {
    const auto index = static_cast<std::size_t>(key);
    return index < keys_.size() && keys_[index];
}

bool TMultiInput::KeyNewPress(Key key) const {
    const auto index = static_cast<std::size_t>(key);
    return index < newKeyPresses_.size() && newKeyPresses_[index];
}

// Rebuilt from the device state on every call, never from the previous sample, so a button is held
// exactly while some source holds it; the first key found down in its slots is enough.
std::uint16_t TMultiInput::CurrentButtons() const {
    std::uint16_t buttons = 0;
    const int padX = pads_.AxisX();
    const int padY = pads_.AxisY();
    if (padX < kAxisCentre - kAxisQuarter) buttons |= InputButton::Left;
    if (padX > kAxisCentre + kAxisQuarter) buttons |= InputButton::Right;
    if (padY < kAxisCentre - kAxisQuarter) buttons |= InputButton::Up;
    if (padY > kAxisCentre + kAxisQuarter) buttons |= InputButton::Down;
    const auto padButtons = pads_.Held();
    for (std::size_t button = 0; button < PadMap.size(); ++button) {
        if (padButtons[button]) buttons |= PadMap[button];
    }

    // Alt+Enter belongs to the display; while Alt is held no key but the
    // modifiers is a button.
    const bool altHeld = KeyDown(Key::LAlt) || KeyDown(Key::RAlt);
    // With Alt down, only keys inside the LCtrl to RGui range count, so Enter in Decision's slots
    // gives no Decision during Alt+Enter.
    for (int bit = 0; bit < kLogicalButtonCount; ++bit) {
        for (Key key : KeyMap[bit]) {
            if (key != Key::None && KeyDown(key) && (!altHeld || IsModifier(key))) {
                buttons |= static_cast<std::uint16_t>(1u << bit);
                break;
            }
        }
    }
    if (mouseLeft_) buttons |= InputButton::MouseLeft;
    if (mouseRight_) buttons |= InputButton::MouseRight;
    return buttons;
}

// Presses are the bits set now but not in the previous sample, ORed in until Update takes them. A
// Decision pressed and released within one frame leaves 16 pending although the sample is back to
// 0.
void TMultiInput::Resample() {
    const std::uint16_t previous = sample_;
    sample_ = CurrentButtons();
    pendingPresses_ |= static_cast<std::uint16_t>(sample_ & ~previous);
}

// The frozen sets are cleared along with the raw state, so no key released while unfocused stays
// down and no old press shows on the next frame.
void TMultiInput::ClearAll() {
    keys_.reset();
    pendingKeyPresses_.reset();
    newKeyPresses_.reset();
    pads_.Clear();
    mouseLeft_ = mouseRight_ = false;
    sample_ = pendingPresses_ = 0;
    held_ = newPress_ = keyRepeat_ = 0;
}

// Focus events come before the active check so that focus can return; unhandled event types return
// without a resample.
void TMultiInput::OnEvent(const platform::Event& event) {
    using platform::EventType;
    if (event.Type == EventType::FocusLost) {
        active_ = false;
        ClearAll();
        return;
    }
    if (event.Type == EventType::FocusGained) {
        active_ = true;
        return;
    }
    if (!active_) {
        return;
    }
    switch (event.Type) {
        case EventType::KeyDown:
        case EventType::KeyUp:
            if (static_cast<std::size_t>(event.KeyCode) < keys_.size()) {
                const auto index = static_cast<std::size_t>(event.KeyCode);
                // The platform repeats the down event of a held key; only the
                // first one is a press.
                if (event.Type == EventType::KeyDown && !keys_[index]) pendingKeyPresses_[index] = true;
                keys_[index] = event.Type == EventType::KeyDown;
            }
            break;
        case EventType::MouseButtonDown:
        case EventType::MouseButtonUp: {
            const bool down = event.Type == EventType::MouseButtonDown;
            if (event.Mouse == platform::MouseButton::Left) mouseLeft_ = down;
            if (event.Mouse == platform::MouseButton::Right) mouseRight_ = down;
            break;
        }
        case EventType::PadButtonDown:
        case EventType::PadButtonUp:
        case EventType::PadAxisMotion:
        case EventType::PadRemoved: pads_.OnEvent(event); break;
        default: return;
    }
    Resample();
}

// Must run once per frame before scenes read the sets. Pending sets are copied and then emptied,
// so each press shows on exactly one frame.
void TMultiInput::Update() {
    held_ = sample_;
    newPress_ = pendingPresses_;
    pendingPresses_ = 0;
    newKeyPresses_ = pendingKeyPresses_;
    pendingKeyPresses_.reset();

    if (newPress_ != 0) {
        repeatButton_ = HighestBit(newPress_);
        repeatCounter_ = 1;
    }
    keyRepeat_ = 0;
    if (repeatCounter_ == 1) {
        // The first frame repeats even when the button is already up again:
        // a tap shorter than a frame must still move a menu cursor.
        keyRepeat_ = repeatButton_;
        ++repeatCounter_;
    } else if (repeatCounter_ > 0 && (held_ & repeatButton_) != 0) {
        // This fires at counter values 24, 28 and so on. Once the button is released, the counter
        // stops rising until a new press restarts it.
        if (repeatCounter_ >= kRepeatDelay && repeatCounter_ % kRepeatInterval == 0) {
            keyRepeat_ = repeatButton_;
        }
        ++repeatCounter_;
    }

    // Opposite buttons on one axis cancel out. When both axes are non-zero, the axis that was
    // alone earlier is dropped: Down alone leaves lastAxisHorizontal_ false, and adding Right then
    // zeroes dy and gives 6.
    int dy = 0;
    int dx = 0;
    if (held_ & InputButton::Down) dy += 1;
    if (held_ & InputButton::Up) dy -= 1;
    if (held_ & InputButton::Left) dx -= 1;
    if (held_ & InputButton::Right) dx += 1;
    if (dx != 0 && dy != 0) {
        if (lastAxisHorizontal_) {
            dx = 0;
        } else {
            dy = 0;
        }
    } else if (dx != 0) {
        lastAxisHorizontal_ = true;
    } else if (dy != 0) {
        lastAxisHorizontal_ = false;
    }
    heldDirection_ = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}

// No event is handled between the two calls, so the second call leaves NewPress and KeyNewPress
// empty.
void TMultiInput::Flush() {
    Update();
    Update();
}

}  // namespace vandrel
