/*
 * Tests a paletted 8-bit sheet: how its 16-bit colour table follows the palette, local and global
 * tone and flash, and brightness; how colour controls are clamped; hue rotation; loading from
 * files and resources; and copying, filling, comparing and mirroring rectangles. Colour table
 * values are checked as RGB565 built by Rgb565. The loading tests compare against the shared
 * fixture and check that errors either throw or, when suppressed, leave the sheet cleared. The
 * copy tests work out the expected pixels on their own, by mapping each destination pixel back to
 * the source.
 */
#include "orvale/OrvaleSheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "OrvaleTestImages.h"
#include "orvale/OrvaleXyz.h"
#include "platform/Messages.h"

namespace vandrel {
namespace {

// Red takes bits 11-15, green bits 5-10 and blue bits 0-4, so Rgb565(31, 63, 31) is 65535, all
// bits set.
constexpr std::uint16_t Rgb565(int r, int g, int b) { return static_cast<std::uint16_t>(r * 2048 + g * 32 + b); }

// The defaults are the neutral settings, as the "neutral" case shows: each tone at 100 and no
// flash.
struct Tone {
    int red = 100, green = 100, blue = 100, saturation = 100;
};
struct Flash {
    int red = 0, green = 0, blue = 0, level = 0;
};

TEST(OrvaleSheetTest, ColorTableFollowsToneSaturationFlashAndBrightness) {
    // Palette colour (200, 100, 50) is (25, 25, 6) in RGB565 channels unless
    // a case names another; the expected values are worked out by hand from
    // the colour rules.
    struct Case {
        const char* name;
        Tone local;
        Tone global;
        Flash localFlash;
        Flash globalFlash;
        int brightness;
        std::uint16_t expected;
        OrvalePaletteEntry colour = {200, 100, 50, 0};
    };
    // Simple cases trace directly: brightness 50 halves (25, 25, 6) to (12, 12, 3) with
    // truncation, and (7, 3, 7) loses its low bits to give (0, 0, 0).
    const Case cases[] = {
        {"neutral", {}, {}, {}, {}, 100, Rgb565(25, 25, 6)},
        {"red up, blue down", {150, 100, 50, 100}, {}, {}, {}, 100, Rgb565(28, 25, 3)},
        {"local and global tones add around 100",
         {150, 100, 100, 100},
         {150, 100, 100, 100},
         {},
         {},
         100,
         Rgb565(31, 25, 6)},
        {"tones cancel", {150, 60, 100, 100}, {50, 140, 100, 100}, {}, {}, 100, Rgb565(25, 25, 6)},
        {"grey", {100, 100, 100, 0}, {}, {}, {}, 100, Rgb565(15, 30, 15)},
        {"half saturation", {100, 100, 100, 50}, {}, {}, {}, 100, Rgb565(20, 27, 10)},
        {"over-saturated 150", {100, 100, 100, 150}, {}, {}, {}, 100, Rgb565(31, 20, 0)},
        {"over-saturated 200", {}, {100, 100, 100, 200}, {}, {}, 100, Rgb565(31, 15, 0)},
        {"half flash", {}, {}, {31, 0, 31, 16}, {}, 100, Rgb565(28, 12, 18)},
        {"full flash", {}, {}, {}, {10, 20, 5, 32}, 100, Rgb565(10, 40, 5)},
        {"local flash, then global flash", {}, {}, {31, 31, 31, 16}, {0, 0, 0, 16}, 100, Rgb565(14, 21, 9)},
        {"brightness 0", {}, {}, {}, {}, 0, Rgb565(0, 0, 0)},
        {"brightness 50", {}, {}, {}, {}, 50, Rgb565(12, 12, 3)},
        {"brightness 150", {}, {}, {}, {}, 150, Rgb565(28, 44, 18)},
        {"brightness 200", {}, {}, {}, {}, 200, Rgb565(31, 63, 31)},
        {"grey, red down, dimmed", {50, 100, 100, 0}, {}, {}, {}, 50, Rgb565(3, 15, 7)},
        {"flash after tone", {0, 0, 0, 100}, {}, {31, 31, 31, 32}, {}, 100, Rgb565(31, 62, 31)},
        {"white over-saturated clamps green",
         {100, 100, 100, 200},
         {},
         {},
         {},
         100,
         Rgb565(31, 63, 31),
         {255, 255, 255, 0}},
        {"black brightened", {}, {}, {}, {}, 150, Rgb565(15, 31, 15), {0, 0, 0, 0}},
        {"black toned up", {200, 150, 100, 100}, {}, {}, {}, 100, Rgb565(31, 31, 0), {0, 0, 0, 0}},
        {"low bits dropped", {}, {}, {}, {}, 100, Rgb565(0, 0, 0), {7, 3, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleSheet sheet;
        sheet.SetPaletteColor(1, c.colour.Red, c.colour.Green, c.colour.Blue);
        // The last argument false defers the rebuild, so all the settings take effect together at
        // RebuildColorTable.
        sheet.LocalColor.SetTone(c.local.red, c.local.green, c.local.blue, c.local.saturation, false);
        sheet.GlobalColor.SetTone(c.global.red, c.global.green, c.global.blue, c.global.saturation, false);
        sheet.LocalColor.SetFlash(c.localFlash.red, c.localFlash.green, c.localFlash.blue, c.localFlash.level, false);
        sheet.GlobalColor.SetFlash(c.globalFlash.red, c.globalFlash.green, c.globalFlash.blue, c.globalFlash.level,
                                   false);
        sheet.TableBrightness = c.brightness;
        sheet.RebuildColorTable();
        EXPECT_EQ(sheet.ColorTable[1], c.expected) << "expected " << c.expected << " got " << sheet.ColorTable[1];
    }
}

TEST(OrvaleSheetTest, ColorControlsClampAndRebuildOnlyWhenAsked) {
    TOrvaleSheet sheet;
    // The results show the ranges: tone 0..200, saturation up to 200, flash colour 0..31 and flash
    // level 0..32.
    sheet.LocalColor.SetColor(-20, 250, 100, 999, -1, 40, 31, 33, false);
    EXPECT_EQ(sheet.LocalColor.Red(), 0);
    EXPECT_EQ(sheet.LocalColor.Green(), 200);
    EXPECT_EQ(sheet.LocalColor.Saturation(), 200);
    EXPECT_EQ(sheet.LocalColor.FlashRed(), 0);
    EXPECT_EQ(sheet.LocalColor.FlashGreen(), 31);
    EXPECT_EQ(sheet.LocalColor.FlashLevel(), 32);

    sheet.LocalColor.ResetColor(false);
    sheet.SetPaletteColor(3, 255, 255, 255);
    sheet.LocalColor.SetTone(50, 100, 100, 100, false);
    // Entry 3 still holds its earlier value because update was false.
    EXPECT_EQ(sheet.ColorTable[3], 0) << "no rebuild without update";
    sheet.LocalColor.SetTone(50, 100, 100, 100, true);
    // With update true but the same values, the table is still not rebuilt.
    EXPECT_EQ(sheet.ColorTable[3], 0) << "no rebuild when nothing changed";
    sheet.LocalColor.SetTone(100, 100, 100, 100, true);
    // The tone changes back to neutral, so the table is rebuilt and white fills all bits.
    EXPECT_EQ(sheet.ColorTable[3], Rgb565(31, 63, 31));

    TOrvaleBoard board(1, 1);
    // Board brightness is clamped to 0..200 and sheet opacity to 0..255.
    board.SetBrightness(-5);
    EXPECT_EQ(board.Brightness(), 0);
    board.SetBrightness(500);
    EXPECT_EQ(board.Brightness(), 200);
    sheet.SetOpacity(300);
    EXPECT_EQ(sheet.Opacity(), 255);
    sheet.SetOpacity(-3);
    EXPECT_EQ(sheet.Opacity(), 0);
}

TEST(OrvaleSheetTest, RotateHue) {
    auto rotated = [](OrvalePaletteEntry colour, int degrees) {
        TOrvaleSheet sheet;
        sheet.Palette[0] = colour;
        sheet.Palette[1] = colour;
        sheet.RotateHue(degrees);
        EXPECT_EQ(sheet.Palette[0], colour) << "index 0 never changes";
        return sheet.Palette[1];
    };
    struct Case {
        OrvalePaletteEntry colour;
        int degrees;
        OrvalePaletteEntry expected;
    };
    // Angles wrap modulo 360: 480 acts as 120 and -480 as -120. Grey and black have no hue, so
    // they stay the same.
    const Case cases[] = {
        {{255, 0, 0, 0}, 120, {0, 255, 0, 0}},  {{255, 0, 0, 0}, -120, {0, 0, 255, 0}},
        {{255, 0, 0, 0}, 480, {0, 255, 0, 0}},  {{255, 0, 0, 0}, -480, {0, 0, 255, 0}},
        {{0, 0, 255, 0}, 60, {255, 0, 255, 0}}, {{255, 255, 0, 0}, 180, {0, 0, 255, 0}},
        {{90, 90, 90, 0}, 77, {90, 90, 90, 0}}, {{0, 0, 0, 0}, 200, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(rotated(c.colour, c.degrees), c.expected);
    }
    // A full turn only rounds.
    for (const OrvalePaletteEntry colour : {OrvalePaletteEntry{200, 120, 40, 0}, OrvalePaletteEntry{13, 250, 77, 0},
                                            OrvalePaletteEntry{90, 10, 200, 0}}) {
        const OrvalePaletteEntry after = rotated(colour, 360);
        EXPECT_LE(std::abs(after.Red - colour.Red), 1);
        EXPECT_LE(std::abs(after.Green - colour.Green), 1);
        EXPECT_LE(std::abs(after.Blue - colour.Blue), 1);
    }
    TOrvaleSheet sheet;
    sheet.SetPaletteColor(5, 255, 255, 255);
    sheet.RotateHue(0);
    EXPECT_EQ(sheet.ColorTable[5], Rgb565(31, 63, 31)) << "0 degrees still rebuilds the table";
}

// Checks every index, one palette entry, and that ColorTable[2] equals the fixture colour with its
// low bits dropped, which shows that loading rebuilds the table.
void ExpectFixtureSheet(const TOrvaleSheet& sheet) {
    ASSERT_EQ(sheet.Width(), testing::kFixtureWidth);
    ASSERT_EQ(sheet.Height(), testing::kFixtureHeight);
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) ASSERT_EQ(sheet.ScanLine(y)[x], testing::FixtureIndex(x, y));
    }
    EXPECT_EQ(sheet.Palette[15], testing::FixtureColour(15));
    const OrvalePaletteEntry c = testing::FixtureColour(2);
    EXPECT_EQ(sheet.ColorTable[2], Rgb565(c.Red >> 3, c.Green >> 2, c.Blue >> 3));
}

TEST(OrvaleSheetTest, LoadFromFileChoosesTheReaderByContent) {
    for (const char* name : {"python.xyz", "palette_split.png", "bottom_up.bmp", "top_down.bmp", "rle8.bmp"}) {
        SCOPED_TRACE(name);
        TOrvaleSheet sheet;
        sheet.AutoSize = true;
        // With AutoSize set, the sheet ends at the fixture's size, as ExpectFixtureSheet asserts.
        sheet.LoadFromFile(testing::FixturePath(name), true);
        ExpectFixtureSheet(sheet);
    }
}

TEST(OrvaleSheetTest, LoadFromFileErrorsAreRaisedOrSwallowed) {
    // A 0x0 image written as an XYZ file in the build directory, to reach the BitmapEmpty error.
    const std::string emptyXyz = std::string(VANDREL_BINARY_DIR) + "/orvale-empty.xyz";
    OrvaleImage empty;
    platform::WriteWholeFile(emptyXyz, WriteXyzImage(empty));
    struct Case {
        const char* name;
        std::string path;
        const char* message;  // nullptr: any file error
    };
    const Case cases[] = {
        {"24-bit BMP", testing::FixturePath("rgb24.bmp"), Messages::ImageFormatIllegal},
        {"RGB PNG", testing::FixturePath("rgb.png"), Messages::ImageFormatIllegal},
        {"0x0 XYZ", emptyXyz, Messages::BitmapEmpty},
        {"text file", testing::FixturePath("make_images.py"), Messages::InvalidBmpImage},
        {"missing file", testing::FixturePath("no-such-file.png"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleSheet sheet;
        // The sheet is filled with index 9 and entry 9 is given a colour, so that the clearing
        // after a failed load can be seen.
        sheet.SetSize(4, 4);
        sheet.FillRect(sheet.GetBounds(), 9);
        sheet.SetPaletteColor(9, 1, 2, 3);
        // With false the error is swallowed; the sheet must end empty and palette entry 9 must be
        // reset to a default OrvalePaletteEntry.
        sheet.LoadFromFile(c.path, false);
        EXPECT_TRUE(sheet.RectIsEmpty(sheet.GetBounds())) << "swallowed errors leave the sheet cleared";
        EXPECT_EQ(sheet.Palette[9], OrvalePaletteEntry{});
        try {
            // The same load with true must throw, and its message is checked unless the case gives
            // nullptr.
            sheet.LoadFromFile(c.path, true);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            if (c.message != nullptr) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
    TOrvaleSheet sheet;
    sheet.SetSize(2, 2);
    sheet.FillRect(sheet.GetBounds(), 4);
    // An empty path with true throws nothing.
    sheet.LoadFromFile("", true);
    EXPECT_TRUE(sheet.RectIsEmpty(sheet.GetBounds())) << "an empty path only clears";
}

TEST(OrvaleSheetTest, LoadFromFileWithOffsetCopiesOnlyWhatTheImageHas) {
    struct Case {
        int sheetWidth, sheetHeight, offsetX, offsetY;
        int copiedWidth, copiedHeight;  // from (offsetX, offsetY) to the top-left corner
    };
    // The fixture is 13x7, so offset (10, 2) on a 5x3 sheet copies width 13-10 = 3 and height
    // min(3, 7-2) = 3, and offset (12, 6) copies a single pixel.
    const Case cases[] = {
        {5, 3, 0, 0, 5, 3},  {5, 3, 10, 2, 3, 3},    // runs past the right edge of the image
        {5, 3, 12, 6, 1, 1}, {20, 10, 0, 0, 13, 7},  // sheet larger than the image
        {5, 3, 13, 0, 0, 0},                         // offsets outside the image copy nothing
        {5, 3, 0, 7, 0, 0},  {5, 3, -1, 0, 0, 0},   {5, 3, 0, -4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offsetX) + "," + std::to_string(c.offsetY));
        TOrvaleSheet sheet;
        sheet.SetSize(c.sheetWidth, c.sheetHeight);
        sheet.LoadFromFile(testing::FixturePath("palette_plain.png"), c.offsetX, c.offsetY, true);
        for (int y = 0; y < c.sheetHeight; ++y) {
            for (int x = 0; x < c.sheetWidth; ++x) {
                const bool copied = x < c.copiedWidth && y < c.copiedHeight;
                // Pixels outside the copied area must read 0.
                ASSERT_EQ(sheet.ScanLine(y)[x], copied ? testing::FixtureIndex(x + c.offsetX, y + c.offsetY) : 0)
                    << x << "," << y;
            }
        }
        // The palette is loaded even when the offset copies no pixels.
        EXPECT_EQ(sheet.Palette[1], testing::FixtureColour(1));
    }
}

TEST(OrvaleSheetTest, LoadsProgramResources) {
    TOrvaleSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromXyzResource("TESTCARD", true);
    ASSERT_EQ(sheet.Width(), 8);
    ASSERT_EQ(sheet.Height(), 4);
    for (int y = 0; y < 4; ++y) {
        // Each index is (x + y) % 4, so the first row reads 0,1,2,3,0,1,2,3.
        for (int x = 0; x < 8; ++x) EXPECT_EQ(sheet.ScanLine(y)[x], (x + y) % 4);
    }
    EXPECT_EQ(sheet.Palette[1], (OrvalePaletteEntry{255, 0, 0, 0}));
    TOrvaleSheet byPath;
    byPath.AutoSize = true;
    byPath.LoadFromBitmapResource("test/TESTCARD.xyz", true);
    EXPECT_EQ(byPath.Width(), 8);
    // A missing resource throws when raising is on, and only clears the sheet when it is off.
    EXPECT_THROW(sheet.LoadFromBitmapResource("NO_SUCH_RESOURCE", true), Exception);
    sheet.LoadFromBitmapResource("NO_SUCH_RESOURCE", false);
    EXPECT_TRUE(sheet.RectIsEmpty(sheet.GetBounds()));
}

// A sheet whose index at (x, y) is 10·y + x + 1 (no zeros).
void Number(TOrvaleSheet& sheet, int width, int height) {
    sheet.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        // The largest index on the 4x3 sheets used here is 10*2 + 3 + 1 = 24, well within a byte.
        for (int x = 0; x < width; ++x) sheet.ScanLine(y)[x] = static_cast<std::uint8_t>(10 * y + x + 1);
    }
}

TEST(OrvaleSheetTest, CopyRectClipsOnBothSides) {
    struct Case {
        int x, y;
        OrvaleRect source;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 3, 2}}, {-1, 0, {0, 0, 3, 3}}, {2, 2, {0, 0, 4, 4}}, {0, 0, {-2, -1, 2, 2}},
        {3, 0, {2, 1, 9, 9}}, {0, 0, {4, 0, 6, 2}},  {5, 5, {0, 0, 2, 2}}, {0, 0, {1, 1, 1, 3}},
    };
    for (bool transparent : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (transparent ? " transparent" : ""));
            TOrvaleSheet source;
            Number(source, 4, 3);
            // Index 0 at (1, 1) must be skipped by transparent copies and copied by opaque ones.
            source.ScanLine(1)[1] = 0;
            source.Transparent = transparent;
            TOrvaleSheet dest;
            dest.SetSize(5, 4);
            // 99 marks pixels the copy must leave untouched.
            dest.FillRect(dest.GetBounds(), 99);
            dest.CopyRect(c.x, c.y, c.source, source);
            // Each destination pixel takes the source pixel it covers, if
            // that pixel is inside both the source rectangle and the sheet.
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const int sx = x - c.x + c.source.Left;
                    const int sy = y - c.y + c.source.Top;
                    // For source {-2,-1,2,2} at (0, 0), destination (2, 1) maps to source (0, 0)
                    // and takes index 1, while destination (0, 0) maps to (-2, -1) and stays 99.
                    const bool inside = sx >= std::max(c.source.Left, 0) && sx < std::min(c.source.Right, 4) &&
                                        sy >= std::max(c.source.Top, 0) && sy < std::min(c.source.Bottom, 3);
                    int expected = 99;
                    if (inside && !(transparent && source.ScanLine(sy)[sx] == 0)) expected = source.ScanLine(sy)[sx];
                    ASSERT_EQ(dest.ScanLine(y)[x], expected) << x << "," << y;
                }
            }
        }
    }
    TOrvaleSheet sheet;
    Number(sheet, 4, 3);
    // Row 0 {1,2,3,4} must become {1,1,2,3}, as if the whole source were read before any pixel was
    // written.
    sheet.CopyRect(1, 0, {0, 0, 3, 3}, sheet);  // overlapping copy onto itself
    EXPECT_EQ(std::vector<std::uint8_t>(sheet.ScanLine(0), sheet.ScanLine(0) + 4),
              (std::vector<std::uint8_t>{1, 1, 2, 3}));
}

TEST(OrvaleSheetTest, RectQueriesFillAndMirror) {
    TOrvaleSheet sheet;
    Number(sheet, 4, 3);
    // Clipping makes only columns 0-1 of rows 1-2 zero.
    sheet.FillRect({-5, 1, 2, 9}, 0);  // clipped
    EXPECT_TRUE(sheet.RectIsEmpty({0, 1, 2, 3}));
    EXPECT_FALSE(sheet.RectIsEmpty({0, 1, 3, 3}));
    // Row 0 holds 1..4 with no zero, and the result shows that solid means no index 0 even when
    // the values differ; {1,0,3,2} contains the zero at (1, 1).
    EXPECT_TRUE(sheet.RectIsSolid({0, 0, 4, 1}));
    EXPECT_FALSE(sheet.RectIsSolid({1, 0, 3, 2}));
    // A rectangle of zero size counts as both empty and solid.
    EXPECT_TRUE(sheet.RectIsEmpty({2, 2, 2, 2}));
    EXPECT_TRUE(sheet.RectIsSolid({2, 2, 2, 2}));

    TOrvaleSheet tiles;
    tiles.SetSize(4, 2);
    tiles.FillRect({0, 0, 2, 2}, 5);
    tiles.FillRect({2, 0, 4, 2}, 5);
    tiles.ScanLine(1)[3] = 6;
    // The pixels are compared by content, so two zero-size rectangles are equal even when one lies
    // off the sheet.
    EXPECT_TRUE(tiles.RectsEqual({0, 0, 2, 1}, {2, 0, 4, 1}));
    EXPECT_FALSE(tiles.RectsEqual({0, 0, 2, 2}, {2, 0, 4, 2}));
    EXPECT_FALSE(tiles.RectsEqual({0, 0, 2, 2}, {0, 0, 1, 2})) << "different sizes";
    EXPECT_TRUE(tiles.RectsEqual({0, 0, 0, 0}, {3, 3, 3, 3}));

    tiles.MirrorHorizontal();
    // Mirroring moves the 6 at column 3 to column 0.
    EXPECT_EQ(tiles.ScanLine(1)[0], 6);
    EXPECT_EQ(tiles.ScanLine(1)[3], 5);

    tiles.SetSize(4, 2);
    EXPECT_EQ(tiles.ScanLine(1)[0], 6) << "an equal size keeps the pixels";
    // A different size clears the pixels, while an equal size keeps them.
    tiles.SetSize(2, 2);
    EXPECT_TRUE(tiles.RectIsEmpty(tiles.GetBounds()));
    tiles.FreePixels();
    // After FreePixels the bounds are all zero.
    EXPECT_EQ(tiles.GetBounds(), (OrvaleRect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vandrel
