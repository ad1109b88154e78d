#include "platform/Clock.h"

#include <emscripten.h>

namespace vandrel::platform {

// The page has one thread, shared with the browser: the scenes, scripts and
// battles wait in loops of their own, and every wait must hand the thread
// back so that the canvas is shown and keys arrive. A wait that is already
// due still yields once, or a slow machine would never draw.
void SteadyClock::SleepMs(std::int64_t ms) { emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0)); }

}  // namespace vandrel::platform
