// Drawing text and windows from the system graphic: what every menu and
// message costs per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "orvale/OrvaleSheet.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/TextCodec.h"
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

// Every double-byte character of the JIS rows from `lead` on, in order.
std::vector<std::string> DoubleByteCharacters(std::uint8_t firstLead, std::uint8_t lastLead) {
    std::vector<std::string> characters;
    for (int lead = firstLead; lead <= lastLead; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    return characters;
}

// Opening the fonts, as the player does once at start-up.
void BM_OpenFonts(benchmark::State& state) {
    for (auto _ : state) {
        vandrel::platform::FreeTypeGlyphs glyphs;
        benchmark::DoNotOptimize(&glyphs);
    }
}
BENCHMARK(BM_OpenFonts)->Unit(benchmark::kMillisecond);

// Each iteration draws the next of `characters` for the first time; a fresh
// set of fonts, opened outside the timing, starts the list again.
void FirstRenders(benchmark::State& state, const std::vector<std::string>& characters) {
    auto glyphs = std::make_unique<vandrel::platform::FreeTypeGlyphs>();
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == characters.size()) {
            state.PauseTiming();
            glyphs = std::make_unique<vandrel::platform::FreeTypeGlyphs>();
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(glyphs->Glyph(vandrel::platform::GlyphStyle::Gothic, characters[next++]));
    }
}

// Each iteration draws a character not drawn before: kana and the kanji of
// both levels, spread over the whole font file.
void BM_FirstRenderOfAGlyph(benchmark::State& state) { FirstRenders(state, DoubleByteCharacters(0x82, 0xEA)); }
BENCHMARK(BM_FirstRenderOfAGlyph)->Unit(benchmark::kMicrosecond);

// Characters the bitmap fonts lack (the circled numbers and other special
// signs of row 13) come from the outline font.
void BM_FirstRenderOfAnOutlineGlyph(benchmark::State& state) { FirstRenders(state, DoubleByteCharacters(0x87, 0x87)); }
BENCHMARK(BM_FirstRenderOfAnOutlineGlyph)->Unit(benchmark::kMicrosecond);

// A translated game (code page 1251): each iteration draws a Cyrillic
// letter not drawn before, from the Unicode bitmap font, which the first
// letter of each round opens outside the timing.
void BM_FirstRenderOfATranslatedLetter(benchmark::State& state) {
    const vandrel::platform::CodePage saved = vandrel::platform::GameCodePage();
    vandrel::platform::SetGameCodePage(*vandrel::platform::CodePage::Named("1251"),
                                       vandrel::platform::CodePageSource::Setting);
    std::unique_ptr<vandrel::platform::FreeTypeGlyphs> glyphs;
    int next = 0x100;
    for (auto _ : state) {
        if (next == 0x100) {
            state.PauseTiming();
            glyphs = std::make_unique<vandrel::platform::FreeTypeGlyphs>();
            benchmark::DoNotOptimize(glyphs->Glyph(vandrel::platform::GlyphStyle::Gothic, "\xBF"));
            next = 0xC0;
            state.ResumeTiming();
        }
        const std::string letter(1, static_cast<char>(next++));
        benchmark::DoNotOptimize(glyphs->Glyph(vandrel::platform::GlyphStyle::Gothic, letter));
    }
    vandrel::platform::SetGameCodePage(saved, vandrel::platform::CodePageSource::Default);
}
BENCHMARK(BM_FirstRenderOfATranslatedLetter)->Unit(benchmark::kMicrosecond);

// "Привет, путник! Hello $A" in code page 1251, every glyph cached.
void BM_DrawTranslatedTextLine(benchmark::State& state) {
    const vandrel::platform::CodePage saved = vandrel::platform::GameCodePage();
    vandrel::platform::SetGameCodePage(*vandrel::platform::CodePage::Named("1251"),
                                       vandrel::platform::CodePageSource::Setting);
    const char* line = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEF\xF3\xF2\xED\xE8\xEA! Hello $A";
    vandrel::platform::FreeTypeGlyphs glyphs;
    TLcfSystemGraphic graphic(glyphs);
    TOrvaleSheet sheet;
    sheet.SetSize(320, 32);
    graphic.DrawText(sheet, 8, 8, 0, line);
    for (auto _ : state) {
        benchmark::DoNotOptimize(graphic.DrawText(sheet, 8, 8, 0, line));
    }
    state.SetItemsProcessed(state.iterations());
    vandrel::platform::SetGameCodePage(saved, vandrel::platform::CodePageSource::Default);
}
BENCHMARK(BM_DrawTranslatedTextLine);

void BM_CachedGlyph(benchmark::State& state) {
    vandrel::platform::FreeTypeGlyphs glyphs;
    benchmark::DoNotOptimize(glyphs.Glyph(vandrel::platform::GlyphStyle::Gothic, "\x8a\xbf"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(glyphs.Glyph(vandrel::platform::GlyphStyle::Gothic, "\x8a\xbf"));
    }
}
BENCHMARK(BM_CachedGlyph);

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
