#pragma once
// Shared start and stop of SDL's subsystems for the SDL-based platform
// parts (display, input, audio). SDL counts each subsystem's users itself;
// what it does not do is release its process-wide state (the D-Bus
// connection among it) until SDL_Quit, so the last user to leave calls it.

#include <cstdint>

namespace vandrel::platform {

// SDL_InitSubSystem; raises vandrel::Exception with SDL's text on failure.
void StartSdlSubsystems(std::uint32_t sdlInitFlags);
// SDL_QuitSubSystem, then SDL_Quit once no subsystem is in use any more.
void StopSdlSubsystems(std::uint32_t sdlInitFlags);

}  // namespace vandrel::platform
