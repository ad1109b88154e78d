/*
 * Turns the player settings into bitsets of keys and pad buttons and watches each event the
 * display passes on. It keeps three pieces of state from those events: the screenshot and F1
 * requests, which the Take methods read and clear once each; which fast-forward keys and pad
 * buttons are held; and the toggle. The constructor goes through Apply, so a new settings object
 * takes the same path as the first one. FastForwardChanged is called only when a single event
 * moves FastForwardHeld.
 */
#include "app/player/PlayerKeys.h"

#include <utility>

namespace vandrel::player {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;

bool IsAlt(Key key) { return key == Key::LAlt || key == Key::RAlt; }

// A value at or past N counts as absent, so a key code or button outside the set's range is never
// looked up in the bitset.
template <std::size_t N, typename Value>
bool Has(const std::bitset<N>& set, Value value) {
    const auto index = static_cast<std::size_t>(value);
    return index < N && set[index];
}

}  // namespace

PlayerKeys::PlayerKeys(const shell::PlayerSettings& settings) { Apply(settings); }

void PlayerKeys::Apply(const shell::PlayerSettings& settings) {
    // Held keys, pad state and the toggle all start over, so fast-forward is off after a reapply
    // whatever was down before.
    screenshotKeys_.reset();
    screenshotButtons_.reset();
    fastForwardKeySet_.reset();
    fastForwardButtonSet_.reset();
    fastForwardKeys_.reset();
    pads_.Clear();
    toggle_ = settings.FastForwardToggle;
    toggledOn_ = false;
    for (Key key : settings.ScreenshotKeys) screenshotKeys_.set(static_cast<std::size_t>(key));
    for (auto button : settings.ScreenshotButtons) screenshotButtons_.set(static_cast<std::size_t>(button));
    for (Key key : settings.FastForwardKeys) fastForwardKeySet_.set(static_cast<std::size_t>(key));
    for (auto button : settings.FastForwardButtons) fastForwardButtonSet_.set(static_cast<std::size_t>(button));
}

bool PlayerKeys::IsScreenshot(const Event& event) const {
    switch (event.Type) {
        case EventType::KeyDown:
        case EventType::KeyUp: return Has(screenshotKeys_, event.KeyCode);
        case EventType::PadButtonDown:
        case EventType::PadButtonUp: return Has(screenshotButtons_, event.Button);
        default: return false;
    }
}

bool PlayerKeys::IsFastForward(const Event& event) const {
    switch (event.Type) {
        case EventType::KeyDown:
        case EventType::KeyUp: return Has(fastForwardKeySet_, event.KeyCode);
        case EventType::PadButtonDown:
        case EventType::PadButtonUp: return Has(fastForwardButtonSet_, event.Button);
        default: return false;
    }
}

bool PlayerKeys::IsOwnEvent(const Event& event) const { return IsScreenshot(event) || IsFastForward(event); }

bool PlayerKeys::TakeScreenshotRequest() { return std::exchange(screenshotRequested_, false); }

bool PlayerKeys::TakeSettingsRequest() { return std::exchange(settingsRequested_, false); }

void PlayerKeys::OnEvent(const Event& event) {
    // Read before the event changes anything, so the callback below fires only on a real change.
    // For example, a second fast-forward key pressed while the first is held leaves the value true
    // and calls nothing.
    const bool wasHeld = FastForwardHeld();
    switch (event.Type) {
        case EventType::FocusLost:
            // Keys let go of while the window is away never send their release.
            fastForwardKeys_.reset();
            // toggledOn_ is not cleared here, so in toggle mode fast-forward stays on across a
            // focus loss.
            altHeld_ = false;
            pads_.Clear();
            break;
        case EventType::PadRemoved: pads_.OnEvent(event); break;
        case EventType::PadAdded: controllerLayout_ = event.Layout; break;
        case EventType::KeyDown:
        case EventType::KeyUp: {
            const bool down = event.Type == EventType::KeyDown;
            if (IsAlt(event.KeyCode)) altHeld_ = down;
            // Alt with a key is the desktop's or the display's business.
            const bool press = down && !event.Repeat && !altHeld_;
            if (press && Has(screenshotKeys_, event.KeyCode)) screenshotRequested_ = true;
            if (press && event.KeyCode == Key::F1) settingsRequested_ = true;
            if (Has(fastForwardKeySet_, event.KeyCode)) {
                // The toggle flips only when no other fast-forward key or button is already down,
                // so pressing B while A is held does not flip it back. It flips in both modes, but
                // FastForwardHeld reads it only in toggle mode.
                if (down && !event.Repeat && !fastForwardKeys_.any() && !FastForwardButtonHeld()) {
                    toggledOn_ = !toggledOn_;
                }
                // Records both the press and the release of this key; the held state in hold mode
                // comes from this set.
                fastForwardKeys_.set(static_cast<std::size_t>(event.KeyCode), down);
            }
            break;
        }
        case EventType::PadButtonDown:
        case EventType::PadButtonUp: {
            const bool down = event.Type == EventType::PadButtonDown;
            // Only a press marks its controller as the one in use, not a release.
            if (down) controllerLayout_ = event.Layout;
            if (down && Has(screenshotButtons_, event.Button)) screenshotRequested_ = true;
            if (Has(fastForwardButtonSet_, event.Button)) {
                if (down && !fastForwardKeys_.any() && !FastForwardButtonHeld()) toggledOn_ = !toggledOn_;
            }
            // The pad state changes after the toggle check, so FastForwardButtonHeld above still
            // shows the buttons as they were before this press.
            pads_.OnEvent(event);
            break;
        }
        default: break;
    }
    // The callback is optional; with none set, the change is not reported to anyone.
    if (FastForwardHeld() != wasHeld && FastForwardChanged) FastForwardChanged(FastForwardHeld());
}

}  // namespace vandrel::player
