#pragma once
// The display settings the player starts with, for a display on a headless
// output in a test, benchmark or fuzz target, and keys sent to its input.

#include "orvale/OrvaleDraw.h"
#include "platform/InputDevice.h"
#include "shell/MultiInput.h"

namespace vandrel::testing {

// Sixty frames a second, up to 20 frames of lag, a window, and `input`
// hearing the display's events.
inline void SetUpHeadlessDraw(TOrvaleDraw& draw, TMultiInput& input) {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    draw.AddEventListener(input);
    draw.Initialize();
}

// A key going down or up, as a device reports it.
inline void SendKey(TMultiInput& input, platform::Key key, bool down) {
    platform::Event event;
    event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    event.KeyCode = key;
    input.OnEvent(event);
}

}  // namespace vandrel::testing
