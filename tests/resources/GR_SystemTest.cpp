/*
 * Checks the system graphic's drawing of windows, cursors, text, the timer and small screen
 * elements against the test skin, whose palette indices tell which skin region landed on each
 * sheet pixel. The fixture gives each test a fake glyph source, a graphic filled with that skin,
 * and one sheet that Sheet resets before each drawing. Most tests draw and then either compare the
 * whole sheet with a golden picture or read single indices with At and match them against the
 * skin's index formulas. The last two tests use FreeType glyphs instead of the fake and compare
 * golden pictures only.
 */
#include "resources/GR_System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/FreeTypeGlyphs.h"
#include "resources/FakeGlyphs.h"
#include "resources/GoldenImage.h"
#include "resources/TestSkin.h"

namespace vandrel {
namespace {

using testing::FakeGlyphs;
using testing::MatchesGolden;

class SystemGraphicTest : public ::testing::Test {
protected:
    // graphic_ is built from glyphs_, which works because members are constructed in declaration
    // order and glyphs_ is declared first; declaring it after graphic_ would pass an unconstructed
    // object.
    SystemGraphicTest() : graphic_(glyphs_) { testing::FillTestSkin(graphic_.Skin); }

    // Resizes, clears and re-palettes the one shared sheet, so each call throws away whatever was
    // drawn before; tests call it at the start of every case.
    TOrvaleSheet& Sheet(int width, int height) {
        testing::PrepareSheet(sheet_, graphic_.Skin, width, height);
        return sheet_;
    }
    // Reads a palette index, not a colour, so the expected values below come straight from the
    // test skin's index formulas.
    [[nodiscard]] int At(int x, int y) const { return sheet_.ScanLine(y)[x]; }

    FakeGlyphs glyphs_;
    TLcfSystemGraphic graphic_;
    TOrvaleSheet sheet_;
};

TEST_F(SystemGraphicTest, SheetDrawingMatchesItsPictures) {
    const struct {
        const char* golden;
        int width;
        int height;
        std::function<void(TLcfSystemGraphic&, TOrvaleSheet&)> draw;
    } cases[] = {
        {"window_stretch_48x32", 48, 32,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             // Mode 0 stretches the skin's 32 x 32 background over the window and mode 1 tiles it,
             // as the column test below checks.
             g.BackgroundMode = 0;
             g.DrawWindow(s, 0, 0, 48, 32);
         }},
        {"window_tile_48x32", 48, 32,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.BackgroundMode = 1;
             g.DrawWindow(s, 0, 0, 48, 32);
         }},
        // 16 wide: only the corners along the top; 17 wide: one edge tile.
        {"window_16_and_17_wide", 40, 24,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.DrawWindow(s, 0, 0, 16, 24);
             g.DrawWindow(s, 20, 0, 17, 24);
         }},
        // Small windows: no frame at 7, frame corners only at 8; and one
        // reaching past every side of the sheet.
        {"window_small_and_clipped", 40, 24,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.DrawWindow(s, 0, 0, 7, 7);
             g.DrawWindow(s, 8, 0, 8, 8);
             g.DrawWindow(s, 20, -6, 30, 40);
         }},
        {"cursor_frames", 88, 32,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.DrawCursor(s, {0, 0, 40, 24}, 0);
             g.DrawCursor(s, {44, 0, 88, 32}, 1);
             g.DrawCursor(s, {0, 24, 7, 32}, 0);  // too low: nothing
         }},
        {"text_dollar_glyphs", 96, 16,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) { g.DrawText(s, 0, 0, 0, "$A$$x$a$1$"); }},
        {"text_narrow_space", 64, 16,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.DrawText(s, 0, 0, 1,
                        "a\x01"
                        "b c");
         }},
        // 48 wide: the limit for a double-byte character is x = 30; "。"
        // may sit there, "い" may not.
        {"text_right_edge", 48, 32,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.DrawText(s, 6, 0, 0, "\x82\xa0\x82\xa0\x81\x42");
             g.DrawText(s, 6, 16, 0, "\x82\xa0\x82\xa0\x82\xa2");
         }},
        // The shadow may fall past the bottom and the text past the left edge.
        {"text_clipped", 40, 16,
         [](TLcfSystemGraphic& g, TOrvaleSheet& s) {
             g.DrawText(s, -3, 4, 2, "ab");
             g.DrawText(s, 20, 3, 12, "\x82\xa0");
         }},
    };
    // Every case gets a fresh sheet of its own size from Sheet, so nothing from an earlier case
    // shows in a later golden picture; a failing picture reports its golden name.
    for (const auto& c : cases) {
        TOrvaleSheet& sheet = Sheet(c.width, c.height);
        c.draw(graphic_, sheet);
        EXPECT_TRUE(MatchesGolden(sheet, c.golden));
    }
}

TEST_F(SystemGraphicTest, BackgroundColumnsFollowTheMode) {
    // Row 12 of a 32-high window takes skin row 12 (band 1, +32).
    const struct {
        int mode;
        int firstColumn;
        std::vector<int> skinColumns;
    } cases[] = {
        {0, 8, {5, 6, 6, 7, 8, 8}},   // 32·j div 48
        {1, 32, {0, 1, 2, 3, 4, 5}},  // j mod 32
    };
    for (const auto& c : cases) {
        Sheet(48, 32);
        graphic_.BackgroundMode = c.mode;
        graphic_.DrawWindow(sheet_, 0, 0, 48, 32);
        for (std::size_t k = 0; k < c.skinColumns.size(); ++k) {
            // Mode 0 maps window column j to skin column 32·j div 48, so column 8 gives 5 and the
            // index 16 + 5 + 32 = 53; mode 1 maps column 32 to skin column 0, index 48.
            EXPECT_EQ(At(c.firstColumn + static_cast<int>(k), 12), 16 + c.skinColumns[k] + 32)
                << "mode " << c.mode << " column " << c.firstColumn + static_cast<int>(k);
        }
    }
}

TEST_F(SystemGraphicTest, TallWindowsRepeatTheirBackgroundRowsInBothModes) {
    // Taller than the skin's 32 rows, so that rows repeat, and reaching past
    // the sheet's top and left so that the repeats start mid-window.
    constexpr int kLeft = -3, kTop = -5, kWidth = 64, kHeight = 100;
    // The same window is drawn once per mode, each time on a freshly reset sheet.
    for (const int mode : {0, 1}) {
        Sheet(60, 90);
        graphic_.BackgroundMode = mode;
        graphic_.DrawWindow(sheet_, kLeft, kTop, kWidth, kHeight);
        // The loops skip the 8-pixel frame on every side and stop at the sheet's right and bottom
        // edges; with the window at (-3, -5), the first checked pixel, window (8, 8), lands on
        // sheet (5, 3).
        for (int i = 8; i < kHeight - 8 && kTop + i < 90; ++i) {
            for (int j = 8; j < kWidth - 8 && kLeft + j < 60; ++j) {
                const int skinX = mode == 0 ? 32 * j / kWidth : j % 32;
                // Rows are counted from the window's top edge, frame included: in mode 0 the full
                // height of 100 maps onto 32 skin rows, so window row 50 takes skin row 16, band
                // 2; in mode 1 it takes 50 mod 32 = 18, also band 2.
                const int skinY = mode == 0 ? 32 * i / kHeight : i % 32;
                // ASSERT_EQ ends the test at the first wrong pixel instead of reporting every one
                // of the thousands checked.
                ASSERT_EQ(At(kLeft + j, kTop + i), 16 + skinX + 32 * (skinY / 8))
                    << "mode " << mode << " window pixel " << j << "," << i;
            }
        }
    }
}

// The right corner starts 8 pixels before the window's right edge, so a 16-wide window has no room
// between its corners, while a 17-wide one leaves window column 8 for one edge tile.
TEST_F(SystemGraphicTest, A17PixelWideFrameGetsOneEdgeTile) {
    Sheet(40, 24);
    graphic_.DrawWindow(sheet_, 0, 0, 16, 24);
    EXPECT_EQ(At(8, 1), 144 + 3) << "16 wide: the right corner";
    graphic_.DrawWindow(sheet_, 20, 0, 17, 24);
    EXPECT_EQ(At(28, 1), 144 + 2) << "17 wide: the odd edge tile, then the corner from x + 9";
    EXPECT_EQ(At(29, 1), 144 + 3);
}

// Single-byte characters advance 6 pixels, double-byte ones and $ special glyphs 12, and byte 01
// only 3, so "a\x01b" ends at 6 + 3 + 6 = 15. Special glyphs, control bytes and a lead byte left
// at the end advance the pen but make no font requests.
TEST_F(SystemGraphicTest, TextWalksShiftJisDollarPairsAndStrayBytes) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> fontCharacters;
        int width;
    } cases[] = {
        {"a special glyph is one double-byte character", "$A", {}, 12},
        {"$$ draws one $ in 6 pixels", "$$", {"$"}, 6},
        {"$ before a non-letter and at the end", "$1$", {"$", "1", "$"}, 18},
        {"byte 01 is a 3-pixel space",
         "a\x01"
         "b",
         {"a", "b"},
         15},
        {"a kana pair", "\x82\xa0", {"\x82\xa0"}, 12},
        {"a lead byte at the end is a stray byte", "a\x82", {"a"}, 12},
        {"a lead byte takes any next byte", "\x82\x20x", {"\x82\x20", "x"}, 18},
        {"a lead byte takes a following 01 too",
         "\x81\x01"
         "a",
         {"\x81\x01", "a"},
         18},
        {"a lead byte takes a following $", "\x81$A", {"\x81$", "A"}, 18},
        {"control and undefined bytes are spaces", std::string("\x02\x80\xa0\xfd", 4), {}, 24},
        {"half-width katakana", "\xb1", {"\xb1"}, 6},
    };
    for (const auto& c : cases) {
        Sheet(160, 16);
        // The fake records every character it is asked for; clearing it per case keeps each
        // expectation to that case's text.
        glyphs_.requests.clear();
        // Drawing from x = 0 makes the returned end equal to the text's width, which must also
        // agree with TextWidth measured without drawing.
        const int end = graphic_.DrawText(sheet_, 0, 0, 0, c.text);
        EXPECT_EQ(glyphs_.requests, c.fontCharacters) << c.name;
        EXPECT_EQ(end, c.width) << c.name;
        EXPECT_EQ(TLcfSystemGraphic::TextWidth(c.text), c.width) << c.name;
    }
}

TEST_F(SystemGraphicTest, TextColourShadowAndClamping) {
    // The fake glyph's top-left pixel is ink: at (x, y + 2) in the colour's
    // first texture row, its shadow at (x + 1, y + 3) where no ink covers it.
    Sheet(32, 16);
    graphic_.DrawText(sheet_, 4, 0, 13, "a");
    // Colour 13's first texture row holds 240 + 13 mod 10 = 243, while its other rows hold 220 +
    // 13 = 233, as the check at (8, 3) shows.
    EXPECT_EQ(At(4, 2), 240 + 3);
    EXPECT_EQ(At(5, 3), 250) << "the shadow of the top-left pixel";
    EXPECT_EQ(At(8, 3), 220 + 13) << "ink overwrites the shadow of the pixel above-left";
    EXPECT_EQ(At(6, 12), 250) << "shadow below the bottom row";

    const struct {
        int colour;
        int drawnAs;
    } clamps[] = {{-3, 0}, {25, 19}, {1000, 19}};
    // The skin has 20 text colours, 0 to 19, so -3 draws as 0 and 25 or 1000 as 19; row y + 5 lies
    // outside the first texture row, hence 220 plus the clamped colour.
    for (const auto& c : clamps) {
        Sheet(32, 16);
        graphic_.DrawText(sheet_, 4, 0, c.colour, "a");
        EXPECT_EQ(At(4, 5), 220 + c.drawnAs) << c.colour;
    }

    // Skin pixel (16, 32) supplies the shadow's index, and 0 there turns shadows off; gtest builds
    // a new fixture for each test, so the change stays within this test.
    graphic_.Skin.ScanLine(32)[16] = 0;
    Sheet(32, 16);
    graphic_.DrawText(sheet_, 4, 0, 0, "a");
    EXPECT_EQ(At(6, 12), 0) << "shadow index 0 means no shadow";
    EXPECT_TRUE(MatchesGolden(sheet_, "text_no_shadow"));
}

// At 60 frames a second, 5430 frames are 90.5 seconds, shown as 01:30, with the colon at 5430 but
// not at 5400 or 5429. Cases without a golden picture must match another frame count pixel for
// pixel: negatives draw as 0, and 400000 as 359999, the last frame of 99:59.
TEST_F(SystemGraphicTest, TimerShowsMinutesSecondsAndABlinkingColon) {
    const struct {
        int frames;
        const char* golden;  // nullptr: same picture as `sameAs` frames
        int sameAs;
    } cases[] = {
        {5430, "timer_5430", 0},                                                // 01:30, colon shown (5430 mod 60 = 30)
        {5400, "timer_5400", 0},                                                // 01:30, colon hidden
        {5429, nullptr, 5400},   {-20, nullptr, 0}, {400000, nullptr, 359999},  // clamped to 99:59
    };
    // Each call draws on a new 40 x 16 board, so compared pictures share no leftovers.
    auto draw = [&](int frames) {
        TOrvaleBoard board(40, 16);
        graphic_.DrawTimer(board, 0, 0, frames);
        return board;
    };
    for (const auto& c : cases) {
        const TOrvaleBoard board = draw(c.frames);
        if (c.golden != nullptr) {
            EXPECT_TRUE(MatchesGolden(board, c.golden));
        } else {
            const TOrvaleBoard expected = draw(c.sameAs);
            EXPECT_TRUE(std::equal(board.Pixels(), board.Pixels() + 40 * 16, expected.Pixels())) << c.frames;
        }
    }
    // The minutes' digits: "01" of 5430 frames.
    const TOrvaleBoard board = draw(5430);
    // In "01:30", x 4 and 12 fall on the minutes' digits 0 and 1 and x 28 on the seconds' first
    // digit 3, each drawn with index 208 + digit.
    EXPECT_EQ(board.ScanLine(8)[4], graphic_.Skin.ColorTable[208]);
    EXPECT_EQ(board.ScanLine(8)[12], graphic_.Skin.ColorTable[209]);
    EXPECT_EQ(board.ScanLine(8)[28], graphic_.Skin.ColorTable[211]);
}

TEST_F(SystemGraphicTest, ScreenElementsAndSettings) {
    TOrvaleBoard board(24, 24);
    // Icons are numbered row by row, four to a row, so column 2 of row 1 draws index 192 + 4 + 2;
    // column 4 lies outside the grid, draws nothing and leaves the board's 0.
    graphic_.DrawIcon(board, 0, 0, 2, 1);
    graphic_.DrawIcon(board, 8, 0, 4, 0);  // outside the 4 x 4 icons: nothing
    EXPECT_EQ(board.ScanLine(1)[1], graphic_.Skin.ColorTable[192 + 4 + 2]);
    EXPECT_EQ(board.ScanLine(1)[9], 0);
    // After the airship shadow is drawn, the skin's opacity must still read 255.
    graphic_.DrawAirshipShadow(board, 0, 8, 1020);
    EXPECT_EQ(graphic_.Skin.Opacity(), 255);

    EXPECT_EQ(graphic_.FontName(), "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    // Options 0 and 3 give different font names, and option 3 also makes text request the Mincho
    // style, as the style check below shows.
    graphic_.SetFont(0);
    EXPECT_EQ(graphic_.FontName(), "Fenwiko");
    graphic_.SetFont(3);
    EXPECT_EQ(graphic_.FontName(), "Fenwik");
    EXPECT_EQ(graphic_.FontOption(), 3);
    glyphs_.styles.clear();
    Sheet(16, 16);
    graphic_.DrawText(sheet_, 0, 0, 0, "a");
    EXPECT_EQ(glyphs_.styles.back(), platform::GlyphStyle::Mincho);

    // Index 251 is the one the test skin puts at (0, 32), and BackgroundColor must return that
    // palette entry with all four fields as set.
    graphic_.Skin.Palette[251] = {1, 2, 3, 0};
    EXPECT_EQ(graphic_.BackgroundColor(), (OrvalePaletteEntry{1, 2, 3, 0}));
}

}  // namespace
}  // namespace vandrel

namespace vandrel {
namespace {

// Our own skin and the installed fonts: the look of a game without a
// system graphic of its own.
TEST(SystemGraphicFontsTest, JapaneseAndLatinTextInTheRealFonts) {
    // Uses FreeType glyphs in place of the fake, so this picture depends on the fonts installed on
    // the machine.
    platform::FreeTypeGlyphs glyphs;
    TLcfSystemGraphic graphic(glyphs);
    TOrvaleSheet sheet;
    testing::PrepareSheet(sheet, graphic.Skin, 320, 80);
    graphic.DrawWindow(sheet, 0, 0, 320, 80);
    graphic.DrawCursor(sheet, {4, 6, 316, 22}, 0);
    // "こんにちは、世界。Hello, world! $A$E$H"
    graphic.DrawText(sheet, 8, 8, 0,
                     "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x42"
                     "Hello, world! $A$E$H");
    // "ｶﾀｶﾅ 12:34 ①②" in the system colour
    graphic.DrawText(sheet, 8, 24, 1, "\xb6\xc0\xb6\xc5 12:34 \x87\x40\x87\x41");
    graphic.SetFont(1);
    // "明朝体の文字 Mincho" in the disabled colour
    graphic.DrawText(sheet, 8, 40, 3, "\x96\xbe\x92\xa9\x91\xcc\x82\xcc\x95\xb6\x8e\x9a Mincho");
    graphic.SetFont(0);
    graphic.DrawText(sheet, 8, 56, 2, "HP 999/999  $F$G$J$K$L$M");
    EXPECT_TRUE(testing::MatchesGolden(sheet, "text_real_fonts"));
}

// A font of the player's choice in place of the bitmap fonts: the same
// cells, colours and shadow; a half-width letter squeezed into its column;
// what the font lacks (kana here) still from the bitmap fonts.
TEST(SystemGraphicFontsTest, TheFontOfThePlayersChoiceKeepsTheCellsAndColours) {
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(dejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    platform::GlyphFontFiles files = platform::GlyphFontFiles::Installed();
    files.Chosen = dejaVu;
    platform::FreeTypeGlyphs full(files);
    ASSERT_TRUE(full.ChosenFontOpen());
    // A second glyph source, built after the size is set to 9, draws the last line in the chosen
    // font at that size.
    files.ChosenSize = 9;
    platform::FreeTypeGlyphs small(files);
    TLcfSystemGraphic graphic(full);
    TLcfSystemGraphic smallGraphic(small);
    TOrvaleSheet sheet;
    testing::PrepareSheet(sheet, graphic.Skin, 200, 64);
    graphic.DrawWindow(sheet, 0, 0, 200, 64);
    graphic.DrawText(sheet, 8, 8, 0, "Hello, world! \x82\xb1\x82\xf1");  // "こん" from the bitmap font
    graphic.DrawText(sheet, 8, 24, 1, "HP 999/999 Wg");
    smallGraphic.DrawText(sheet, 8, 40, 2, "Size 9: quick fox");
    EXPECT_TRUE(testing::MatchesGolden(sheet, "text_chosen_font"));

    // A path to no file leaves ChosenFontOpen false instead of making construction fail.
    files.Chosen = "/nonexistent/font.ttf";
    EXPECT_FALSE(platform::FreeTypeGlyphs(files).ChosenFontOpen());
}

}  // namespace
}  // namespace vandrel
