/*
 * Keeps one record per controller id, filled from pad events by OnEvent and read back by Held,
 * AxisX and AxisY. A record is created by the first button or axis event from an id and is dropped
 * on that id's removal event. Clear drops every record.
 */
#include "platform/PadStates.h"

#include <algorithm>
#include <cstdlib>

namespace vandrel::platform {

// Finds the record for a controller by a linear search. An id not yet seen gets a new record with
// no buttons held and a centred stick, so a button or axis event works even without an earlier
// added event.
PadStates::Pad& PadStates::Find(int id) {
    const auto found = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.Id == id; });
    if (found != pads_.end()) return *found;
    return pads_.emplace_back(Pad{id, {}, 0, 0});
}

void PadStates::OnEvent(const Event& event) {
    switch (event.Type) {
        case EventType::PadButtonDown:
        case EventType::PadButtonUp:
            // PadButton::Other has no bit of its own, so it is not stored.
            if (event.Button != PadButton::Other) {
                Find(event.Pad).Buttons.set(static_cast<std::size_t>(event.Button),
                                            event.Type == EventType::PadButtonDown);
            }
            return;
        case EventType::PadAxisMotion:
            // Only the left stick is kept; any other axis leaves the record untouched.
            if (event.Axis == PadAxis::LeftX) Find(event.Pad).X = event.AxisValue;
            if (event.Axis == PadAxis::LeftY) Find(event.Pad).Y = event.AxisValue;
            return;
        case EventType::PadRemoved:
            // Dropping the whole record lets go of that controller's buttons and recentres its
            // stick, without touching the other controllers.
            std::erase_if(pads_, [&event](const Pad& pad) { return pad.Id == event.Pad; });
            return;
        default: return;
    }
}

std::bitset<PadButtonCount> PadStates::Held() const {
    std::bitset<PadButtonCount> held;
    for (const Pad& pad : pads_) held |= pad.Buttons;
    return held;
}

template <typename Axis>
int PadStates::Furthest(Axis axis) const {
    int furthest = 0;
    for (const Pad& pad : pads_) {
        // The test is strictly greater, so a tie keeps the earlier controller's value. For
        // example, X values of −20000 and 15000 give −20000; with no controllers the result is 0.
        if (std::abs(axis(pad)) > std::abs(furthest)) furthest = axis(pad);
    }
    return furthest;
}

int PadStates::AxisX() const {
    return Furthest([](const Pad& pad) { return pad.X; });
}

int PadStates::AxisY() const {
    return Furthest([](const Pad& pad) { return pad.Y; });
}

}  // namespace vandrel::platform
