#pragma once
// The one place that chooses between the desktop (SDL) and the headless
// implementations of the platform services. The choice is made once, by
// name, and never as a silent fallback: a desktop that cannot open fails
// with its own error instead of turning headless.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/InputDevice.h"
#include "platform/MessageBox.h"

namespace vandrel::platform {

inline constexpr std::string_view kSdlBackends = "sdl";
inline constexpr std::string_view kHeadlessBackends = "headless";

class Backends {
public:
    virtual ~Backends() = default;

    // The implementations named `name` ("sdl" or "headless"); nullptr for
    // any other name.
    [[nodiscard]] static std::unique_ptr<Backends> Create(std::string_view name);

    [[nodiscard]] virtual std::string_view Name() const = 0;
    // Errors for the user; `err` must outlive the box.
    [[nodiscard]] virtual std::unique_ptr<MessageBox> CreateMessageBox(std::ostream& err) const = 0;
    [[nodiscard]] virtual std::unique_ptr<Clock> CreateClock() const = 0;
    // Opens the window (titled `titleUtf8`) or the in-memory output. Raises
    // vandrel::Exception when the window cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<Display> CreateDisplay(const std::string& titleUtf8) const = 0;
    // Keyboard, controller and window events; nullptr where there are none.
    [[nodiscard]] virtual std::unique_ptr<EventSource> CreateDeviceEvents() const = 0;
    // The audio output, not yet opened.
    [[nodiscard]] virtual std::unique_ptr<Audio> CreateAudio() const = 0;
};

}  // namespace vandrel::platform
