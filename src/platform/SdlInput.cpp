/*
 * Turns SDL's keyboard, mouse, window and device events into the player's Events, queued in
 * pending_. PollEvent and WaitEvent hand out queued events first and convert more SDL events only
 * when the queue is empty, since one SDL event may give none, one or several. Game controllers are
 * tracked in controllers_ by SDL instance id. One plain joystick is opened only while no
 * controller is open. pressedAs_ remembers the key each scancode went down as, so that its release
 * reports the same key.
 */
#include "platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/Exception.h"
#include "platform/SdlLifetime.h"

namespace vandrel::platform {
namespace {

// Our key codes are SDL's scancodes; pin the ones the game maps.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A);
static_assert(static_cast<int>(Key::Z) == SDL_SCANCODE_Z);
static_assert(static_cast<int>(Key::Return) == SDL_SCANCODE_RETURN);
static_assert(static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::PrintScreen) == SDL_SCANCODE_PRINTSCREEN);
static_assert(static_cast<int>(Key::Pause) == SDL_SCANCODE_PAUSE);
static_assert(static_cast<int>(Key::Insert) == SDL_SCANCODE_INSERT);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::KpEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::Kp0) == SDL_SCANCODE_KP_0);
static_assert(static_cast<int>(Key::RAlt) == SDL_SCANCODE_RALT);
// Every scancode that passes the range checks is then also a valid Key code, which the final cast
// in KeyFromSdl and the index into pressedAs_ rely on.
static_assert(KeyCodeCount == SDL_NUM_SCANCODES);

// Relies on Key::A to Key::Z running in order as SDL's letter scancodes do, pinned by the asserts
// above; an offset of 0 to 25 gives A to Z.
Key Letter(int offset) { return static_cast<Key>(static_cast<int>(Key::A) + offset); }

// Pad and Layout are left unset here; PushPad fills them.
Event PadButtonEvent(PadButton button, bool down) {
    Event event;
    event.Type = down ? EventType::PadButtonDown : EventType::PadButtonUp;
    event.Button = button;
    return event;
}

PadButton ConvertPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        default: return PadButton::Other;
    }
}

PadAxis ConvertPadAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        default: return PadAxis::Other;
    }
}

}  // namespace

// Any type not listed, including an unknown one, gets the Xbox layout.
PadLayout PadLayoutOfType(int sdlControllerType) {
    switch (sdlControllerType) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5: return PadLayout::PlayStation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadLayout::Nintendo;
        default: return PadLayout::Xbox;
    }
}

// Letters go by the layout's keycode, not by place. For example, the key in the Q place on a
// layout that types 'a' gives Key::A. Other keys go by scancode.
Key KeyFromSdl(int scancode, std::int32_t keycode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return Key::None;
    }
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        return Letter(keycode - SDLK_a);
    }
    if (keycode >= 'A' && keycode <= 'Z') {
        return Letter(keycode - 'A');
    }
    // A key in a letter place that types some other printable character stands for no letter the
    // game knows, so it gives nothing rather than the letter of its place.
    const bool letterPlace = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
    if (letterPlace && keycode >= 0x20 && keycode < 0x7F) {
        return Key::None;
    }
    return static_cast<Key>(scancode);
}

std::optional<Event> PlainJoystickAxisEvent(int axis, int value) {
    // Only the first two axes count, read as the left stick; the value is passed on unchanged.
    if (axis != 0 && axis != 1) {
        return std::nullopt;
    }
    Event event;
    event.Type = EventType::PadAxisMotion;
    event.Axis = axis == 0 ? PadAxis::LeftX : PadAxis::LeftY;
    event.AxisValue = value;
    return event;
}

// Only the first three buttons count, as A, B and X; higher button numbers are dropped.
std::optional<Event> PlainJoystickButtonEvent(int button, bool down) {
    switch (button) {
        case 0: return PadButtonEvent(PadButton::A, down);
        case 1: return PadButtonEvent(PadButton::B, down);
        case 2: return PadButtonEvent(PadButton::X, down);
        default: return std::nullopt;
    }
}

std::vector<Event> PlainJoystickHatEvents(int before, int after) {
    constexpr std::pair<int, PadButton> kDirections[] = {{SDL_HAT_UP, PadButton::DpadUp},
                                                         {SDL_HAT_RIGHT, PadButton::DpadRight},
                                                         {SDL_HAT_DOWN, PadButton::DpadDown},
                                                         {SDL_HAT_LEFT, PadButton::DpadLeft}};
    std::vector<Event> events;
    // Releases first, so that rolling from one direction to the opposite is
    // never seen as both held at once.
    for (bool down : {false, true}) {
        for (const auto& [bit, button] : kDirections) {
            // An event is made only for a bit whose state changed to `down`. For example, going
            // from up to down yields the DpadUp release, then the DpadDown press; a diagonal sets
            // two bits and so presses two buttons.
            if (((before & bit) != 0) != down && ((after & bit) != 0) == down) {
                events.push_back(PadButtonEvent(button, down));
            }
        }
    }
    return events;
}

void SdlInput::ControllerDeleter::operator()(_SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

void SdlInput::JoystickDeleter::operator()(_SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }

SdlInput::SdlInput() {
    // Buttons go by their place on the pad, as the settings name them: a
    // Nintendo pad's bottom button, labelled B, is SDL's A.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // Devices already plugged in are opened here, so their PadAdded events are the first ones
    // queued.
    StartSdlSubsystems(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    OpenDevices();
}

SdlInput::~SdlInput() {
    // Devices are closed before the subsystems they belong to are stopped.
    controllers_.clear();
    CloseJoystick();
    StopSdlSubsystems(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Only looks among the controllers already opened and opens nothing; nullptr means none has that
// instance id.
_SDL_GameController* SdlInput::OpenController(int instanceId) const {
    const auto found = std::find_if(controllers_.begin(), controllers_.end(), [instanceId](const auto& controller) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get())) == instanceId;
    });
    return found == controllers_.end() ? nullptr : found->get();
}

void SdlInput::OpenDevices() {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // Skipping controllers already open lets this run again on every device-added event
        // without opening one twice or repeating its PadAdded.
        if (!SDL_IsGameController(index) || OpenController(SDL_JoystickGetDeviceInstanceID(index)) != nullptr) continue;
        if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
            controllers_.emplace_back(controller);
            Added(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)),
                  PadLayoutOfType(SDL_GameControllerGetType(controller)));
        }
    }
    // A joystick that SDL has no controller layout for is read by its raw
    // axes and buttons, and only while no controller is there: its button
    // numbers would mean other things beside one.
    if (!controllers_.empty()) CloseJoystick();
    // The loop stops once one joystick is open, so at most one plain joystick is read at a time.
    for (int index = 0; index < count && controllers_.empty() && !joystick_; ++index) {
        if (!SDL_IsGameController(index)) {
            joystick_.reset(SDL_JoystickOpen(index));
            if (joystick_) {
                deviceId_ = SDL_JoystickInstanceID(joystick_.get());
                Added(deviceId_, PadLayout::Xbox);
            }
        }
    }
}

void SdlInput::CloseJoystick() {
    joystick_.reset();
    deviceId_ = -1;
    // Resetting hat_ makes the next joystick's first hat event count from the centre.
    hat_ = 0;
}

// Returns whether anything was closed. A controller's removal arrives as both a joystick and a
// controller event, so only the first finds it and only one PadRemoved is queued.
bool SdlInput::CloseDevice(int instanceId) {
    if (joystick_ && instanceId == deviceId_) {
        CloseJoystick();
        return true;
    }
    const auto before = controllers_.size();
    std::erase_if(controllers_, [instanceId](const auto& controller) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get())) == instanceId;
    });
    return controllers_.size() != before;
}

void SdlInput::Added(int instanceId, PadLayout layout) {
    Event event;
    event.Type = EventType::PadAdded;
    event.Pad = instanceId;
    event.Layout = layout;
    pending_.push_back(event);
}

// Events from an instance id that is neither an open controller nor the plain joystick are
// dropped. A controller's event carries its current layout, while the plain joystick's keeps the
// layout it came with.
bool SdlInput::PushPad(Event event, int instanceId) {
    if (SDL_GameController* controller = OpenController(instanceId)) {
        event.Layout = PadLayoutOfType(SDL_GameControllerGetType(controller));
    } else if (!joystick_ || instanceId != deviceId_) {
        return false;
    }
    event.Pad = instanceId;
    pending_.push_back(event);
    return true;
}

// Events come out in the order they were queued.
bool SdlInput::TakePending(Event& event) {
    if (pending_.empty()) {
        return false;
    }
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool SdlInput::PollEvent(Event& event) {
    SDL_Event sdlEvent;
    // Loops because an SDL event may queue nothing; false means SDL has no more events and nothing
    // was left queued.
    while (!TakePending(event)) {
        if (SDL_PollEvent(&sdlEvent) == 0) {
            return false;
        }
        Convert(&sdlEvent);
    }
    return true;
}

bool SdlInput::WaitEvent(Event& event) {
    SDL_Event sdlEvent;
    while (!TakePending(event)) {
        // SDL_WaitEvent returns 0 only on an error, so this blocks until some converted event is
        // queued.
        if (SDL_WaitEvent(&sdlEvent) == 0) {
            return false;
        }
        Convert(&sdlEvent);
    }
    return true;
}

bool SdlInput::ConvertKey(const void* sdlEvent) {
    const SDL_KeyboardEvent& key = *static_cast<const SDL_KeyboardEvent*>(sdlEvent);
    const int scancode = key.keysym.scancode;
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return false;
    }
    // Tracing one key: going down as Key::A stores A. After a layout switch, its release still
    // reads A from here and then stores None. A repeat while held reuses the stored key.
    Key& pressedAs = pressedAs_[static_cast<std::size_t>(scancode)];
    Key code = pressedAs;
    if (code == Key::None) {
        code = KeyFromSdl(scancode, key.keysym.sym);
    }
    // A release with no press recorded, such as after focus was lost, falls back to the current
    // layout.
    pressedAs = key.type == SDL_KEYDOWN ? code : Key::None;
    if (code == Key::None) {
        return false;
    }
    Event event;
    event.Type = key.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    event.KeyCode = code;
    event.Repeat = key.repeat != 0;
    pending_.push_back(event);
    return true;
}

// Queues any events made and returns whether it queued one.
bool SdlInput::Convert(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    Event event;
    const auto push = [this](const Event& converted) {
        pending_.push_back(converted);
        return true;
    };
    switch (e.type) {
        case SDL_QUIT: event.Type = EventType::Quit; return push(event);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: event.Type = EventType::FocusGained; return push(event);
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Keys held now are let go of for the game; a layout switched
                    // while away applies to their next press.
                    pressedAs_.fill(Key::None);
                    event.Type = EventType::FocusLost;
                    return push(event);
                case SDL_WINDOWEVENT_EXPOSED: event.Type = EventType::Exposed; return push(event);
                default: return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: return ConvertKey(&e.key);
        // A warp of the pointer by the display reports a move too; it shows
        // the pointer as briefly as any other.
        case SDL_MOUSEMOTION: event.Type = EventType::MouseMoved; return push(event);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.Type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: event.Mouse = MouseButton::Left; return push(event);
                case SDL_BUTTON_MIDDLE: event.Mouse = MouseButton::Middle; return push(event);
                case SDL_BUTTON_RIGHT: event.Mouse = MouseButton::Right; return push(event);
                default: return false;
            }
        case SDL_JOYDEVICEADDED:
        // OpenDevices queues any PadAdded itself, so nothing more is pushed here.
        case SDL_CONTROLLERDEVICEADDED: OpenDevices(); return false;
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMOVED: {
            // The two removal kinds keep the instance id in different members of the union.
            const int which = e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which;
            if (!CloseDevice(which)) {
                return false;
            }
            event.Type = EventType::PadRemoved;
            event.Pad = which;
            push(event);
            // A plain joystick that takes over is told of after the removal.
            OpenDevices();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            event.Type = e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::PadButtonDown : EventType::PadButtonUp;
            event.Button = ConvertPadButton(e.cbutton.button);
            // The && skips PushPad for buttons with no PadButton, so nothing is queued for them.
            return event.Button != PadButton::Other && PushPad(event, e.cbutton.which);
        case SDL_CONTROLLERAXISMOTION:
            event.Type = EventType::PadAxisMotion;
            event.Axis = ConvertPadAxis(e.caxis.axis);
            event.AxisValue = e.caxis.value;
            // Only the left stick's two axes are passed on.
            return event.Axis != PadAxis::Other && PushPad(event, e.caxis.which);
        // A controller's device sends these too; they count only for a plain joystick.
        case SDL_JOYAXISMOTION:
            if (!joystick_ || e.jaxis.which != deviceId_) {
                return false;
            }
            if (auto converted = PlainJoystickAxisEvent(e.jaxis.axis, e.jaxis.value)) {
                return PushPad(*converted, deviceId_);
            }
            return false;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (!joystick_ || e.jbutton.which != deviceId_) {
                return false;
            }
            if (auto converted = PlainJoystickButtonEvent(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN)) {
                return PushPad(*converted, deviceId_);
            }
            return false;
        case SDL_JOYHATMOTION: {
            // Only the first hat is read as the d-pad.
            if (!joystick_ || e.jhat.which != deviceId_ || e.jhat.hat != 0) {
                return false;
            }
            const auto converted = PlainJoystickHatEvents(hat_, e.jhat.value);
            // The hat's state is stored even when no button changed, so the next event is compared
            // with the latest state.
            hat_ = e.jhat.value;
            for (const Event& direction : converted) PushPad(direction, deviceId_);
            return !converted.empty();
        }
        default: return false;
    }
}

}  // namespace vandrel::platform
