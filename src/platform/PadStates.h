#pragma once
// What each connected controller holds: its buttons and its left stick, by
// the controller's id, so that unplugging one lets go of its own buttons
// and leaves those held on the others held.

#include <bitset>
#include <vector>

#include "platform/InputDevice.h"

namespace vandrel::platform {

class PadStates {
public:
    // Takes the pad button, axis and removal events; ignores the others.
    void OnEvent(const Event& event);
    void Clear() { pads_.clear(); }

    // The buttons held on any controller.
    [[nodiscard]] std::bitset<PadButtonCount> Held() const;
    // The stick of the controller pushed furthest that way; 0 is centred.
    [[nodiscard]] int AxisX() const;
    [[nodiscard]] int AxisY() const;

private:
    struct Pad {
        int Id = 0;
        std::bitset<PadButtonCount> Buttons;
        int X = 0;
        int Y = 0;
    };
    Pad& Find(int id);
    template <typename Axis>
    [[nodiscard]] int Furthest(Axis axis) const;

    std::vector<Pad> pads_;
};

}  // namespace vandrel::platform
