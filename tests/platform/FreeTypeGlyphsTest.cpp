#include "platform/FreeTypeGlyphs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/TestHelpers.h"
#include "platform/TextCodec.h"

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
        {0x81, 0x40, 0x2121},                                         // ideographic space, the first cell
        {0x81, 0x7E, 0x215F}, {0x81, 0x80, 0x2160},                   // trail bytes skip 7F
        {0x81, 0x9E, 0x217E}, {0x81, 0x9F, 0x2221},                   // second row of the pair
        {0x82, 0xA0, 0x2422},                                         // hiragana a
        {0x88, 0x9F, 0x3021},                                         // first level-1 kanji
        {0x9F, 0xFC, 0x5E7E}, {0xE0, 0x40, 0x5F21},                   // leads continue after the half-width kana
        {0xEA, 0xA4, 0x7426}, {0xEF, 0xFC, 0x7E7E}, {0x81, 0x7F, 0},  // not a trail byte
        {0x81, 0x3F, 0},      {0x81, 0xFD, 0},      {0xF0, 0x40, 0},  // user-defined rows have no JIS code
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

// The mask as rows of '#' (ink) and '.'.
std::vector<std::string> Picture(const GlyphMask& mask) {
    std::vector<std::string> rows;
    for (int y = 0; y < kGlyphSize; ++y) {
        std::string row;
        for (int x = 0; x < kGlyphSize; ++x) row += mask.At(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Pictures of the installed fonts, each checked by eye against the character
// it stands for; they pin where the glyph sits in its cell too (the baseline,
// the left column), which the text layout depends on.
TEST(FreeTypeGlyphsTest, DrawsTheFontsPixelsInTheirPlace) {
    const struct {
        const char* name;
        GlyphStyle style;
        std::string character;
        std::vector<std::string> rows;
    } cases[] = {
        {"Latin A, half-width font",
         GlyphStyle::Gothic,
         "A",
         {"............", "..#.........", "..#.........", ".#.#........", ".#.#........", ".#.#........",
          "#####.......", "#...#.......", "#...#.......", "#...#.......", "............", "............"}},
        {"half-width katakana a",
         GlyphStyle::Mincho,
         "\xb1",
         {"............", "............", "#####.......", "....#.......", "..#.#.......", "..##........",
          "..##........", "..#.........", ".#..........", ".#..........", "#...........", "............"}},
        {"hiragana a, gothic",
         GlyphStyle::Gothic,
         "\x82\xa0",
         {"....#.......", "....#.......", "..######....", "....#.......", "....####....", "...#..#.#...",
          "..##..#..#..", ".#.#.#...#..", ".#..##...#..", ".#..#...#...", "..##..##....", "............"}},
        {"hiragana a, mincho",
         GlyphStyle::Mincho,
         "\x82\xa0",
         {"...#........", "....#.##....", ".#####......", "...#..#.....", "...#####....", "...#..#.#...",
          "..##.#...#..", ".#.#.#...#..", ".#..#....#..", ".#.#....#...", "..#...##....", "............"}},
        {"kanji one: a single stroke across the middle",
         GlyphStyle::Gothic,
         "\x88\xea",
         {"............", "............", "............", "............", "............", ".##########.",
          "............", "............", "............", "............", "............", "............"}},
        {"kanji mouth",
         GlyphStyle::Gothic,
         "\x8c\xfb",
         {"............", "............", ".##########.", ".#........#.", ".#........#.", ".#........#.",
          ".#........#.", ".#........#.", ".#........#.", ".#........#.", ".##########.", ".#........#."}},
        {"the last level-2 kanji row, far into the font file",
         GlyphStyle::Gothic,
         "\xea\x9f",
         {".....#......", "..#######...", ".....#......", ".#########..", "..#.....#...", "#####.#####.",
          "..#.....#...", "###########.", "............", "##########..", "...#..#...#.", "###....####."}},
    };
    FreeTypeGlyphs glyphs;
    for (const auto& c : cases) {
        EXPECT_EQ(Picture(glyphs.Glyph(c.style, c.character)), c.rows) << c.name;
    }
}

// In a translated game the bytes above ASCII are letters of its code page,
// drawn from the Unicode bitmap font in the left half-width column; ASCII
// keeps its Japanese half-width glyphs. The pictures are the font's own.
TEST(FreeTypeGlyphsTest, DrawsTheLettersOfTheGamesCodePage) {
    // A copy, not a reference: the test changes the game's code page and puts this one back.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const CodePage saved = GameCodePage();
    const CodePageSource savedSource = GameCodePageSource();
    const struct {
        const char* page;
        std::string character;
        std::vector<std::string> rows;
    } cases[] = {
        {"1251",
         "\xC6",  // Cyrillic capital zhe
         {"............", "............", "............", ".#.#.#......", ".#.#.#......", "..###.......",
          "...#........", "..###.......", ".#.#.#......", ".#.#.#......", "............", "............"}},
        {"1252",
         "\xE9",  // e acute
         {"............", "............", "....#.......", "...#........", "............", "..###.......",
          ".#...#......", ".####.......", ".#..........", "..###.......", "............", "............"}},
        {"1250",
         "\xF5",  // o double acute
         {"............", "............", "..#..#......", ".#..#.......", "............", "..###.......",
          ".#...#......", ".#...#......", ".#...#......", "..###.......", "............", "............"}},
        {"1251",
         "A",
         {"............", "..#.........", "..#.........", ".#.#........", ".#.#........", ".#.#........",
          "#####.......", "#...#.......", "#...#.......", "#...#.......", "............", "............"}},
    };
    FreeTypeGlyphs glyphs;
    for (const auto& c : cases) {
        SetGameCodePage(*CodePage::Named(c.page), CodePageSource::Setting);
        EXPECT_EQ(Picture(glyphs.Glyph(GlyphStyle::Gothic, c.character)), c.rows) << c.page << " " << c.character;
    }
    // Back in Shift-JIS the byte of zhe is a half-width katakana again, not
    // the letter the cache drew before.
    SetGameCodePage(*CodePage::Named(cases[0].page), CodePageSource::Setting);
    const GlyphMask zhe = glyphs.Glyph(GlyphStyle::Gothic, "\xC6");
    SetGameCodePage(CodePage(), CodePageSource::Default);
    EXPECT_NE(Picture(glyphs.Glyph(GlyphStyle::Gothic, "\xC6")), Picture(zhe));
    EXPECT_GT(InkCount(glyphs.Glyph(GlyphStyle::Gothic, "\xC6")), 0);

    // Without the Unicode font the outline font draws the letter instead.
    GlyphFontFiles withoutUnicode = GlyphFontFiles::Installed();
    withoutUnicode.Unicode = "/nonexistent/b12.pcf.gz";
    FreeTypeGlyphs outlineOnly(withoutUnicode);
    SetGameCodePage(*CodePage::Named("1251"), CodePageSource::Setting);
    EXPECT_GT(InkCount(outlineOnly.Glyph(GlyphStyle::Gothic, "\xC6")), 0);
    EXPECT_NE(Picture(outlineOnly.Glyph(GlyphStyle::Gothic, "\xC6")), cases[0].rows);
    SetGameCodePage(saved, savedSource);
}

// Fonts that are not compressed read as well as the installed gzip files.
TEST(FreeTypeGlyphsTest, ReadsUncompressedFonts) {
    testing::TempFolder folder;
    GlyphFontFiles files = GlyphFontFiles::Installed();
    const std::string unpacked = folder / "shnm6x12r.pcf";
    {
        gzFile in = gzopen(files.HalfWidth.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::ofstream out(unpacked, std::ios::binary);
        char block[4096];
        for (int read = 0; (read = gzread(in, block, sizeof block)) > 0;) out.write(block, read);
        gzclose(in);
    }
    const GlyphMask packed = FreeTypeGlyphs().Glyph(GlyphStyle::Gothic, "A");
    files.HalfWidth = unpacked;
    EXPECT_EQ(FreeTypeGlyphs(files).Glyph(GlyphStyle::Gothic, "A").Ink, packed.Ink);
    EXPECT_GT(InkCount(packed), 0);
}

TEST(FreeTypeGlyphsTest, MissingFonts) {
    GlyphFontFiles files = GlyphFontFiles::Installed();
    files.GothicOutline = "/nonexistent/outline.ttf";
    FreeTypeGlyphs withoutOutline(files);
    EXPECT_EQ(InkCount(withoutOutline.Glyph(GlyphStyle::Gothic, "\x87\x40")), 0);
    EXPECT_GT(InkCount(withoutOutline.Glyph(GlyphStyle::Gothic, "\x82\xa0")), 0);

    // A bitmap font that is missing, or no font, or a gzip stream cut short.
    testing::TempFolder folder;
    const std::string garbage = folder.Write("garbage.pcf", "not a font at all");
    const std::string cut = folder.Write("cut.pcf.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10));
    for (const std::string& path : {std::string("/nonexistent/bitmap.pcf.gz"), garbage, cut}) {
        GlyphFontFiles broken = GlyphFontFiles::Installed();
        broken.GothicFull = path;
        try {
            FreeTypeGlyphs glyphs(broken);
            ADD_FAILURE() << "expected EFileError for " << path;
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open font \"" + path + "\"");
        }
    }
}

}  // namespace
}  // namespace vandrel::platform
