// The cost of showing a frame: a present into a real (or SDL dummy) window at
// zoom 2, and one whole headless frame of the empty frame loop.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "orvale/OrvaleDraw.h"
#include "platform/Clock.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "platform/SdlDisplay.h"
#include "shell/MultiInput.h"

namespace vandrel {
namespace {

void FillPattern(TOrvaleBoard& board) {
    for (int i = 0; i < board.Width() * board.Height(); ++i) {
        board.Pixels()[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    }
}

void BM_PresentZoom2(benchmark::State& state) {
    // Without an X server, SDL's dummy driver still runs the whole upload and
    // scaling path in software.
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    platform::SdlDisplay display("bench");
    platform::SteadyClock clock;
    platform::QueuedEvents events;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    TOrvaleDraw draw(display, clock, events, box);
    draw.SetScreenZoom(true);
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    draw.Initialize();
    FillPattern(*draw.ScreenBoard());
    for (auto _ : state) {
        draw.Present();
    }
    state.SetLabel(std::getenv("DISPLAY") == nullptr ? "SDL dummy driver" : "X server");
}
BENCHMARK(BM_PresentZoom2)->Unit(benchmark::kMicrosecond);

void BM_HeadlessEmptyFrame(benchmark::State& state) {
    platform::HeadlessDisplay display;
    platform::VirtualClock clock;
    platform::QueuedEvents events;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    TOrvaleDraw draw(display, clock, events, box);
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.SetScreenZoom(true);
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    TMultiInput input;
    draw.AddEventListener(input);
    draw.Initialize();
    for (auto _ : state) {
        input.Update();
        if (draw.Lag() < draw.MaxLag() / 2) {
            draw.Present();
        }
        draw.WaitFrame();
    }
}
BENCHMARK(BM_HeadlessEmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
