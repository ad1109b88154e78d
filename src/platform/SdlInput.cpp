#include "platform/SdlInput.h"

#include <SDL.h>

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
static_assert(static_cast<int>(Key::Insert) == SDL_SCANCODE_INSERT);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::KpEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::Kp0) == SDL_SCANCODE_KP_0);
static_assert(static_cast<int>(Key::RAlt) == SDL_SCANCODE_RALT);
static_assert(KeyCodeCount == SDL_NUM_SCANCODES);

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

void SdlInput::ControllerDeleter::operator()(_SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

SdlInput::SdlInput() {
    StartSdlSubsystems(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    OpenFirstController();
}

SdlInput::~SdlInput() {
    controller_.reset();
    StopSdlSubsystems(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SdlInput::OpenFirstController() {
    for (int index = 0; index < SDL_NumJoysticks() && !controller_; ++index) {
        if (SDL_IsGameController(index)) {
            controller_.reset(SDL_GameControllerOpen(index));
            if (controller_) {
                controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_.get()));
            }
        }
    }
}

bool SdlInput::PollEvent(Event& event) {
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent) != 0) {
        if (Convert(&sdlEvent, event)) {
            return true;
        }
    }
    return false;
}

bool SdlInput::WaitEvent(Event& event) {
    SDL_Event sdlEvent;
    while (SDL_WaitEvent(&sdlEvent) != 0) {
        if (Convert(&sdlEvent, event)) {
            return true;
        }
    }
    return false;
}

bool SdlInput::Convert(const void* raw, Event& event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    event = Event{};
    switch (e.type) {
    case SDL_QUIT:
        event.Type = EventType::Quit;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: event.Type = EventType::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: event.Type = EventType::FocusLost; return true;
        case SDL_WINDOWEVENT_EXPOSED: event.Type = EventType::Exposed; return true;
        default: return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.keysym.scancode <= SDL_SCANCODE_UNKNOWN || e.key.keysym.scancode >= SDL_NUM_SCANCODES) {
            return false;
        }
        event.Type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        event.KeyCode = static_cast<Key>(e.key.keysym.scancode);
        event.Repeat = e.key.repeat != 0;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.Type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: event.Mouse = MouseButton::Left; return true;
        case SDL_BUTTON_MIDDLE: event.Mouse = MouseButton::Middle; return true;
        case SDL_BUTTON_RIGHT: event.Mouse = MouseButton::Right; return true;
        default: return false;
        }
    case SDL_CONTROLLERDEVICEADDED:
        if (!controller_) {
            OpenFirstController();
        }
        return false;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (controller_ && e.cdevice.which == controllerId_) {
            controller_.reset();
            controllerId_ = -1;
            OpenFirstController();
            event.Type = EventType::PadRemoved;
            return true;
        }
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which != controllerId_) {
            return false;
        }
        event.Type = e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::PadButtonDown : EventType::PadButtonUp;
        event.Button = ConvertPadButton(e.cbutton.button);
        return event.Button != PadButton::Other;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which != controllerId_) {
            return false;
        }
        event.Type = EventType::PadAxisMotion;
        event.Axis = ConvertPadAxis(e.caxis.axis);
        event.AxisValue = e.caxis.value;
        return event.Axis != PadAxis::Other;
    default:
        return false;
    }
}

}  // namespace vandrel::platform
