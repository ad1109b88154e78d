#pragma once
// The input object: the keyboard, the first game controller and the mouse
// buttons as ten logical buttons, frozen once per frame into the sets that
// every scene reads. Presses are taken from events as they arrive, so a key
// pressed and released between two frames still counts once; events and
// Update both run on the game thread, so nothing is shared with another
// thread.

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/InputDevice.h"
#include "platform/PadStates.h"

namespace vandrel {

// Bit values of the logical buttons in Held, NewPress and KeyRepeat.
namespace InputButton {
inline constexpr std::uint16_t Down = 1;
inline constexpr std::uint16_t Left = 2;
inline constexpr std::uint16_t Right = 4;
inline constexpr std::uint16_t Up = 8;
inline constexpr std::uint16_t Decision = 16;
inline constexpr std::uint16_t Cancel = 32;
inline constexpr std::uint16_t MouseLeft = 64;
inline constexpr std::uint16_t MouseRight = 128;
inline constexpr std::uint16_t Shift = 256;
inline constexpr std::uint16_t Ctrl = 512;
}  // namespace InputButton

inline constexpr int kLogicalButtonCount = 10;
// Eight slots hold the standard layout (cancel fills them all); the rest
// leave room for keys a player adds.
inline constexpr int kKeySlotCount = 16;

class TMultiInput final : public platform::EventListener {
public:
    // Key codes per logical button (index = bit number); Key::None is an
    // empty slot. Filled with the standard layout at creation: the cursor
    // keys, keypad and H J K L for the directions, Space, Enter and Z to
    // decide, Esc, keypad 0, Insert and X C V B N to cancel, either Shift
    // and either Ctrl.
    using TKeyMap = std::array<std::array<platform::Key, kKeySlotCount>, kLogicalButtonCount>;
    // The logical buttons (a set of bits) that each pad button stands for.
    // The standard layout: the direction pad for the directions, A and X to
    // decide, B to cancel. The left stick always gives the directions.
    using TPadMap = std::array<std::uint16_t, platform::PadButtonCount>;

    [[nodiscard]] static TKeyMap StandardKeyMap();
    [[nodiscard]] static TPadMap StandardPadMap();

    TMultiInput();

    // Takes one window or input event; the display object hands every event on.
    void OnEvent(const platform::Event& event) override;

    // Once per frame: freezes what arrived since the last call into the sets.
    void Update();
    // Two updates, so that presses made during a blocking effect do not
    // count afterwards.
    void Flush();

    [[nodiscard]] std::uint16_t Held() const { return held_; }
    [[nodiscard]] std::uint16_t NewPress() const { return newPress_; }
    // At most one button: the last one pressed, on its first frame and then
    // every 4 frames from the 24th while it is held.
    [[nodiscard]] std::uint16_t KeyRepeat() const { return keyRepeat_; }
    // 0 none, 2 down, 4 left, 6 right, 8 up; of two axes the one pressed last wins.
    [[nodiscard]] int HeldDirection() const { return heldDirection_; }

    // Whether a key is down right now, for the few checks that bypass the
    // logical buttons (F9, F10, F12).
    [[nodiscard]] bool KeyDown(platform::Key key) const;
    // Whether a key went down between the last two updates, frozen by
    // Update like NewPress: a key held on across frames counts once, a key
    // pressed and released within a frame still counts.
    [[nodiscard]] bool KeyNewPress(platform::Key key) const;

    TKeyMap KeyMap;
    TPadMap PadMap;

private:
    [[nodiscard]] std::uint16_t CurrentButtons() const;
    void Resample();
    void ClearAll();

    bool active_ = true;
    std::bitset<platform::KeyCodeCount> keys_;
    std::bitset<platform::KeyCodeCount> pendingKeyPresses_;
    std::bitset<platform::KeyCodeCount> newKeyPresses_;
    platform::PadStates pads_;
    bool mouseLeft_ = false;
    bool mouseRight_ = false;

    std::uint16_t sample_ = 0;
    std::uint16_t pendingPresses_ = 0;
    std::uint16_t held_ = 0;
    std::uint16_t newPress_ = 0;
    std::uint16_t keyRepeat_ = 0;
    std::uint16_t repeatButton_ = 0;
    int repeatCounter_ = 0;
    int heldDirection_ = 0;
    bool lastAxisHorizontal_ = false;
};

}  // namespace vandrel
