/*
 * Starts SDL subsystems, throwing on failure, and stops them, quitting SDL entirely once none
 * remain.
 */
#include "platform/SdlLifetime.h"

#include <SDL.h>

#include "platform/Exception.h"

namespace vandrel::platform {

void StartSdlSubsystems(std::uint32_t sdlInitFlags) {
    if (SDL_InitSubSystem(sdlInitFlags) < 0) {
        throw Exception(SDL_GetError());
    }
}

void StopSdlSubsystems(std::uint32_t sdlInitFlags) {
    SDL_QuitSubSystem(sdlInitFlags);
    // Checked after the quit, so the flags just released no longer count as in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

}  // namespace vandrel::platform
