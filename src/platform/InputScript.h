#pragma once
// Scripted input for headless runs: what a player presses and releases,
// frame by frame. The text format is described in docs/input-script.md; in
// short, one action per line:
//
//   FRAME press NAME | FRAME release NAME | FRAME tap NAME
//   FRAME hold NAME COUNT | FRAME close
//
// NAME is a logical button (down, left, right, up, decision, cancel,
// mouse-left, mouse-right, shift, ctrl) or a key as "key:NAME".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HeadlessDisplay.h"
#include "platform/InputDevice.h"

namespace vandrel::platform {

struct ScriptedEvent {
    std::int64_t Frame = 0;
    Event Action;
};

class InputScript {
public:
    InputScript() = default;

    // Raises vandrel::Exception naming the line and the fault for text that
    // is not a valid script.
    [[nodiscard]] static InputScript Parse(std::string_view text);
    // Parse of a file's contents; raises EFileError when it cannot be read.
    [[nodiscard]] static InputScript Load(const std::string& path);

    // Every event in frame order; events of one frame keep the script's order
    // (so "press" then "release" in one frame is a tap).
    [[nodiscard]] const std::vector<ScriptedEvent>& Events() const { return events_; }
    // Queues the events of `frame` so that the frame loop takes them in the
    // wait that starts that frame.
    void QueueFrame(std::int64_t frame, QueuedEvents& queue) const;

private:
    std::vector<ScriptedEvent> events_;
};

}  // namespace vandrel::platform
