// One frame of the settings screen over the game, as the overlay makes it:
// the game's picture put back, the three windows drawn over it. The goal
// is under 300 µs a frame, both when nothing changed and when a key press
// made the screen lay its windows out again.

#include <benchmark/benchmark.h>

#include "orvale/OrvaleSheet.h"
#include "platform/FreeTypeGlyphs.h"
#include "resources/GR_System.h"
#include "scenes/SettingsScreen.h"

namespace {

using vandrel::SettingsScreen;
using vandrel::TOrvaleBoard;
using vandrel::platform::Event;
using vandrel::platform::EventType;
using vandrel::platform::Key;

Event Press(Key key) {
    Event event;
    event.Type = EventType::KeyDown;
    event.KeyCode = key;
    return event;
}

struct Frame {
    vandrel::platform::FreeTypeGlyphs glyphs;
    vandrel::TLcfSystemGraphic graphic{glyphs};
    TOrvaleBoard backdrop{320, 240};
    TOrvaleBoard screen{320, 240};
    SettingsScreen settings{vandrel::shell::PlayerSettings{}};

    Frame() {
        graphic.LoadSkinFile("");
        backdrop.FillRectColor(backdrop.GetBounds(), 40, 90, 40);
    }
    void Run() {
        settings.Update();
        screen.CopyBoard(0, 0, backdrop.GetBounds(), backdrop);
        settings.Draw(screen, graphic);
    }
};

void BM_SettingsFrameSteady(benchmark::State& state) {
    Frame frame;
    frame.Run();
    for (auto _ : state) {
        frame.Run();
        benchmark::DoNotOptimize(frame.screen.Pixels());
    }
}
BENCHMARK(BM_SettingsFrameSteady)->Unit(benchmark::kMicrosecond);

// A row moved every frame: the keys page, its longest, composed again.
void BM_SettingsFrameAfterAKey(benchmark::State& state) {
    Frame frame;
    frame.Run();
    for (auto _ : state) {
        frame.settings.OnEvent(Press(Key::Down));
        frame.Run();
        benchmark::DoNotOptimize(frame.screen.Pixels());
    }
}
BENCHMARK(BM_SettingsFrameAfterAKey)->Unit(benchmark::kMicrosecond);

}  // namespace
