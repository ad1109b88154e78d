// Drawing text and windows from the system graphic: what every menu and
// message costs per frame.

#include <benchmark/benchmark.h>

#include "orvale/OrvaleSheet.h"
#include "platform/FreeTypeGlyphs.h"
#include "resources/GR_System.h"

namespace {

using vandrel::TLcfSystemGraphic;
using vandrel::TOrvaleSheet;

// "こんにちは、世界。Hello, world! $A$E" — kana, kanji, Latin and glyphs.
constexpr const char* kLine =
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x42Hello, world! $A$E";

void BM_DrawTextLine(benchmark::State& state) {
    vandrel::platform::FreeTypeGlyphs glyphs;
    TLcfSystemGraphic graphic(glyphs);
    TOrvaleSheet sheet;
    sheet.SetSize(320, 32);
    graphic.DrawText(sheet, 8, 8, 0, kLine);  // fills the glyph cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(graphic.DrawText(sheet, 8, 8, 0, kLine));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTextLine);

void BM_FirstRenderOfAGlyph(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        vandrel::platform::FreeTypeGlyphs glyphs;
        state.ResumeTiming();
        benchmark::DoNotOptimize(glyphs.Glyph(vandrel::platform::GlyphStyle::Gothic, "\x8a\xbf"));
    }
}
BENCHMARK(BM_FirstRenderOfAGlyph);

void BM_DrawWindow(benchmark::State& state) {
    vandrel::platform::FreeTypeGlyphs glyphs;
    TLcfSystemGraphic graphic(glyphs);
    graphic.BackgroundMode = static_cast<int>(state.range(0));
    TOrvaleSheet sheet;
    sheet.SetSize(320, 240);
    for (auto _ : state) {
        graphic.DrawWindow(sheet, 0, 0, 320, 240);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawWindow)->Arg(0)->Arg(1);

}  // namespace
