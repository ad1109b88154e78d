#include "platform/FreeTypeGlyphs.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"

namespace vandrel::platform {
namespace {

int InkCount(const GlyphMask& mask) {
    int count = 0;
    for (std::uint8_t ink : mask.Ink) count += ink != 0 ? 1 : 0;
    return count;
}

int RightmostInk(const GlyphMask& mask) {
    int right = -1;
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
            if (mask.At(x, y)) right = std::max(right, x);
        }
    }
    return right;
}

TEST(ShiftJisToJisTest, MapsDoubleByteCharactersToTheirRowAndCell) {
    const struct {
        std::uint8_t lead;
        std::uint8_t trail;
        std::uint16_t jis;
    } cases[] = {
        {0x81, 0x40, 0x2121},  // ideographic space, the first cell
        {0x81, 0x7E, 0x215F},
        {0x81, 0x80, 0x2160},  // trail bytes skip 7F
        {0x81, 0x9E, 0x217E},
        {0x81, 0x9F, 0x2221},  // second row of the pair
        {0x82, 0xA0, 0x2422},  // hiragana a
        {0x88, 0x9F, 0x3021},  // first level-1 kanji
        {0x9F, 0xFC, 0x5E7E},
        {0xE0, 0x40, 0x5F21},  // leads continue after the half-width kana
        {0xEA, 0xA4, 0x7426},
        {0xEF, 0xFC, 0x7E7E},
        {0x81, 0x7F, 0},       // not a trail byte
        {0x81, 0x3F, 0},
        {0x81, 0xFD, 0},
        {0xF0, 0x40, 0},       // user-defined rows have no JIS code
        {0xA0, 0x40, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftJisToJis(c.lead, c.trail), c.jis) << std::hex << int(c.lead) << " " << int(c.trail);
    }
}

TEST(FreeTypeGlyphsTest, RendersFromTheInstalledFonts) {
    FreeTypeGlyphs glyphs;
    const struct {
        const char* name;
        std::string character;
        bool ink;
        int maxRight;  // rightmost column that may hold ink
    } cases[] = {
        {"Latin letter", "A", true, 5},
        {"half-width katakana", "\xb1", true, 5},
        {"space", " ", false, -1},
        {"hiragana", "\x82\xa0", true, 11},
        {"kanji", "\x89\x69", true, 11},
        {"circled one, only in the outline font", "\x87\x40", true, 11},
        {"user-defined character: no font has it", "\xf0\x40", false, -1},
        {"three bytes are no character", "abc", false, -1},
    };
    for (const auto& c : cases) {
        const GlyphMask& mask = glyphs.Glyph(GlyphStyle::Gothic, c.character);
        EXPECT_EQ(InkCount(mask) > 0, c.ink) << c.name;
        EXPECT_LE(RightmostInk(mask), c.maxRight) << c.name;
    }
    // The two styles differ (in the kana at least) and share the half-width font.
    const GlyphMask gothic = glyphs.Glyph(GlyphStyle::Gothic, "\x82\xa0");
    EXPECT_NE(gothic.Ink, glyphs.Glyph(GlyphStyle::Mincho, "\x82\xa0").Ink);
    const GlyphMask latin = glyphs.Glyph(GlyphStyle::Gothic, "g");
    EXPECT_EQ(latin.Ink, glyphs.Glyph(GlyphStyle::Mincho, "g").Ink);
    // The cache gives the same picture again.
    EXPECT_EQ(gothic.Ink, glyphs.Glyph(GlyphStyle::Gothic, "\x82\xa0").Ink);
}

TEST(FreeTypeGlyphsTest, MissingFonts) {
    GlyphFontFiles files = GlyphFontFiles::Installed();
    files.GothicOutline = "/nonexistent/outline.ttf";
    FreeTypeGlyphs withoutOutline(files);
    EXPECT_EQ(InkCount(withoutOutline.Glyph(GlyphStyle::Gothic, "\x87\x40")), 0);
    EXPECT_GT(InkCount(withoutOutline.Glyph(GlyphStyle::Gothic, "\x82\xa0")), 0);

    files.GothicFull = "/nonexistent/bitmap.pcf.gz";
    try {
        FreeTypeGlyphs broken(files);
        FAIL() << "expected EFileError";
    } catch (const EFileError& error) {
        EXPECT_STREQ(error.what(), "Cannot open font \"/nonexistent/bitmap.pcf.gz\"");
    }
}

}  // namespace
}  // namespace vandrel::platform
