#pragma once
// Window and input events from SDL: the window's close, focus and expose
// events, the keyboard by scancode, the mouse buttons and the first game
// controller, converted into platform events. The first controller that is
// plugged in is opened and used until it is unplugged.

#include <memory>

#include "platform/InputDevice.h"

struct _SDL_GameController;

namespace vandrel::platform {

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
    struct ControllerDeleter { void operator()(_SDL_GameController* controller) const; };

    // Converts one SDL event; false for events the game has no use for.
    bool Convert(const void* sdlEvent, Event& event);
    void OpenFirstController();

    std::unique_ptr<_SDL_GameController, ControllerDeleter> controller_;
    int controllerId_ = -1;
};

}  // namespace vandrel::platform
