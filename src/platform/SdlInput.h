#pragma once
// Window and input events from SDL: the window's close, focus and expose
// events, the keyboard, the mouse buttons and the game controllers,
// converted into platform events. Every game controller that SDL has a
// layout for drives the game, from the moment it is plugged in; without
// one, the first plain joystick does, until it is unplugged.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/InputDevice.h"

// SDL's own names for its handles, declared here to keep SDL out of the header.
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier)
struct _SDL_Joystick;        // NOLINT(bugprone-reserved-identifier)

namespace vandrel::platform {

// The key of a key event from SDL's scancode (the key's place) and keycode
// (what the layout prints on it). Letter keys are named by their letter, so
// the key that prints Z is Key::Z wherever the layout puts it. A key in a
// letter's place that prints something else on this layout (the comma of a
// French keyboard) is no letter: Key::None. A layout without Latin letters
// keeps the letters of the places. Every other key is named by its place.
[[nodiscard]] Key KeyFromSdl(int scancode, std::int32_t keycode);

// A joystick without a controller layout, read by axis and button number
// (SDL counts from 0): axis 0 is left and right, axis 1 up and down, button 0
// decision (as PadButton::A), button 1 cancel (B), button 2 decision again
// (X). Other axes and buttons give nothing.
[[nodiscard]] std::optional<Event> PlainJoystickAxisEvent(int axis, int value);
[[nodiscard]] std::optional<Event> PlainJoystickButtonEvent(int button, bool down);
// Its hat as the direction buttons: the downs and ups that take the hat from
// position `before` to `after` (SDL's bits: 1 up, 2 right, 4 down, 8 left).
[[nodiscard]] std::vector<Event> PlainJoystickHatEvents(int before, int after);

// How a controller of SDL's controller type names its face buttons: the
// PlayStation and Nintendo makers by their own names, every other maker as
// Xbox pads do.
[[nodiscard]] PadLayout PadLayoutOfType(int sdlControllerType);

class SdlInput final : public EventSource {
public:
    // Opens SDL's events and game-controller subsystems; raises
    // vandrel::Exception with SDL's error text on failure.
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    bool PollEvent(Event& event) override;
    bool WaitEvent(Event& event) override;

private:
    struct ControllerDeleter {
        void operator()(_SDL_GameController* controller) const;
    };
    struct JoystickDeleter {
        void operator()(_SDL_Joystick* joystick) const;
    };

    // Converts one SDL event into pending_; false for events the game has no use for.
    bool Convert(const void* sdlEvent);
    bool ConvertKey(const void* sdlEvent);
    bool TakePending(Event& event);
    void OpenDevices();
    void CloseJoystick();
    // The open controller of that id; nullptr when there is none.
    [[nodiscard]] _SDL_GameController* OpenController(int instanceId) const;
    // Tells of a device opened just now.
    void Added(int instanceId, PadLayout layout);
    // A pad event of an open device, named by its id and its layout.
    bool PushPad(Event event, int instanceId);
    // Closes the device if it is open; whether it was.
    bool CloseDevice(int instanceId);

    std::vector<std::unique_ptr<_SDL_GameController, ControllerDeleter>> controllers_;
    std::unique_ptr<_SDL_Joystick, JoystickDeleter> joystick_;
    int deviceId_ = -1;  // of the plain joystick
    int hat_ = 0;
    std::deque<Event> pending_;
    // What each key's press was taken as, so that its release names the same
    // key even when the layout changed in between.
    std::array<Key, KeyCodeCount> pressedAs_{};
};

}  // namespace vandrel::platform
