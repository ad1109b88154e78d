/*
 * Checks the character-sheet cache, which loads sheets by name from the CharSet folder of a
 * temporary game. Loaded sheets sit in a list whose indices the draw calls use, and a
 * mark-and-purge pass frees them. Tests write tiny marker files, then either read the marker back
 * or overwrite the loaded sheet with an index pattern, a single colour or a cleared row before
 * drawing one 24 x 32 frame onto a board. GreyMode, Transparent and TransparencyLevel change how
 * the next DrawCharacter draws, and Clear resets them together with the list.
 */
#include "resources/GR_CharSet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "resources/TileSheets.h"
#include "shell/GameFolder.h"

namespace vandrel {
namespace {

using testing::IndexAt;
using testing::kUntouched;
using testing::PatternIndex;

// A 2 x 2 sheet file whose first pixel is `marker`.
void WriteSheetFile(const testing::TempFolder& game, const std::string& name, std::uint8_t marker) {
    // Only the first pixel matters: tests read it back to tell which file a cached entry holds,
    // although the loaded sheet gets the fixed sheet width and height.
    OrvaleImage image;
    image.Width = 2;
    image.Height = 2;
    image.Pixels = {marker, 0, 0, 0};
    platform::WriteWholeFile(game.Write("CharSet/" + name + ".bmp"), WriteImage(image, OrvaleImageFormat::Bmp));
}

// "S00" to "S99".
std::string SheetName(int n) { return {'S', static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

class CharSetTest : public ::testing::Test {
protected:
    CharSetTest()
        : files_(game_.Path().string(), std::nullopt, shell::UserFolders{user_ / "config", user_ / "data"}),
          graphic_(files_) {}

    // A cached sheet with the scrambled pattern, at index 0.
    TOrvaleSheet& PatternSheet() {
        // The file only has to exist, because its pixels are replaced by the pattern. The sheet is
        // at index 0 only when the cache was empty before.
        WriteSheetFile(game_, "Pattern", 1);
        const int index = graphic_.AcquireCharSet("Pattern");
        TOrvaleSheet& sheet = graphic_.Sheet(index);
        testing::FillPattern(sheet);
        return sheet;
    }

    // A cached sheet of one index everywhere, with that index's colour.
    TOrvaleSheet& PlainSheet(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        // Index 5 covers the whole sheet and gets the requested colour, and the colour table is
        // rebuilt after the palette change, before anything is drawn.
        WriteSheetFile(game_, "Plain", 1);
        TOrvaleSheet& sheet = graphic_.Sheet(graphic_.AcquireCharSet("Plain"));
        sheet.FillRect(sheet.GetBounds(), 5);
        sheet.Palette[5] = {red, green, blue, 0};
        sheet.RebuildColorTable();
        return sheet;
    }

    testing::TempFolder game_;
    testing::TempFolder user_;
    shell::GameFiles files_;
    TLcfCharSetGraphic graphic_;
};

TEST_F(CharSetTest, NamesMatchWhateverTheirLetterCase) {
    WriteSheetFile(game_, "Hero", 11);
    WriteSheetFile(game_, "Town", 12);
    // Katakana "a" and "di": their second bytes are the letters "A" and "a".
    WriteSheetFile(game_, "\xe3\x82\xa2", 13);
    WriteSheetFile(game_, "\xe3\x83\x82", 14);

    // Names compare without regard to letter case, so HERO and hErO return the entry made for Hero
    // and add none.
    EXPECT_EQ(graphic_.AcquireCharSet("Hero"), 0);
    EXPECT_EQ(graphic_.AcquireCharSet("HERO"), 0);
    EXPECT_EQ(graphic_.AcquireCharSet("town"), 1);
    EXPECT_EQ(graphic_.AcquireCharSet("hErO"), 0);
    EXPECT_EQ(graphic_.Count(), 2);
    EXPECT_EQ(graphic_.Sheet(1).ScanLine(0)[0], 12);
    EXPECT_EQ(graphic_.Sheet(0).Width(), TLcfCharSetGraphic::kSheetWidth);
    EXPECT_EQ(graphic_.Sheet(0).Height(), TLcfCharSetGraphic::kSheetHeight);

    // Entry 3 holds marker 14, so the second name opened its own file instead of matching entry 2.
    EXPECT_EQ(graphic_.AcquireCharSet("\x83\x41"), 2);
    EXPECT_EQ(graphic_.AcquireCharSet("\x83\x61"), 3) << "a double-byte character is not a letter";
    EXPECT_EQ(graphic_.Sheet(3).ScanLine(0)[0], 14);
    EXPECT_EQ(graphic_.IndexOf("TOWN"), 1);
    EXPECT_EQ(graphic_.IndexOf("Nobody"), -1);

    // A missing name and a relative path both fail with the message built from "CharSet/" and the
    // name as given.
    for (const char* name : {"Nobody", "..\\..\\Hero"}) {
        SCOPED_TRACE(name);
        try {
            (void)graphic_.AcquireCharSet(name);
            ADD_FAILURE() << "acquired";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open file \"CharSet/" + std::string(name) + "\": No such file");
        }
        EXPECT_EQ(graphic_.Count(), 4) << "nothing is cached for a name that does not load";
    }
}

TEST_F(CharSetTest, PurgeFreesUnusedSheetsFromTheFrontOnlyWhileTwentyAreCached) {
    const struct {
        const char* name;
        int cached;
        std::set<int> unused;
        std::vector<int> kept;
    } cases[] = {
        {"25 with the first 3 unused", 25, {0, 1, 2}, {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                       14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"19 cached, none used",
         19,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"21 cached, none used: stops at 19",
         21,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"the last one is never freed", 21, {20}, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                   11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"used sheets in between stay",
         22,
         {0, 2, 5},
         {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
    };
    // Files S00 to S24 carry markers 1 to 25, so a kept entry's first pixel still shows which file
    // it came from after the entries shift.
    for (int n = 0; n < 25; ++n) WriteSheetFile(game_, SheetName(n), static_cast<std::uint8_t>(n + 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphic_.Clear();
        // Fresh acquisitions get consecutive indices in order of their first request.
        for (int n = 0; n < c.cached; ++n) ASSERT_EQ(graphic_.AcquireCharSet(SheetName(n)), n);
        // After MarkAllUnused, acquiring a name again marks it used, so only the names in `unused`
        // stay unmarked.
        graphic_.MarkAllUnused();
        for (int n = 0; n < c.cached; ++n) {
            if (!c.unused.contains(n)) (void)graphic_.AcquireCharSet(SheetName(n));
        }
        // PurgeUnused walks from the front and removes unused entries while 20 or more are cached;
        // it never removes the last entry. With 21 unused it frees S00 and S01 and stops at 19.
        // With 22 and S00, S02, S05 unused it frees those three. With 21 and only the last unused,
        // all 21 stay. Later entries move down into the gaps.
        graphic_.PurgeUnused();
        ASSERT_EQ(graphic_.Count(), static_cast<int>(c.kept.size()));
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const int index = static_cast<int>(i);
            EXPECT_EQ(graphic_.Name(index), SheetName(c.kept[i]));
            EXPECT_EQ(graphic_.Sheet(index).ScanLine(0)[0], c.kept[i] + 1) << "the sheet moves with its name";
            // IndexOf follows the shifted positions.
            EXPECT_EQ(graphic_.IndexOf(SheetName(c.kept[i])), index);
        }
    }
}

TEST_F(CharSetTest, FramesComeFromTheirCharacterColumnAndRow) {
    // Sheet 0 now holds the pattern, so each board pixel names its picture source.
    PatternSheet();
    const struct {
        const char* name;
        int character;
        int frame;
        int direction;
        int left;
        int top;
    } cases[] = {
        {"character 0 frame 0 up", 0, 0, 0, 0, 0},           {"frame 3 is drawn as frame 1", 5, 3, 2, 96, 192},
        {"character 3 frame 2 left", 3, 2, 3, 264, 96},      {"character 7 frame 1 right", 7, 1, 1, 240, 160},
        {"a direction past 3 uses row 0", 4, 2, 7, 48, 128}, {"a negative direction uses row 0", 1, 0, -1, 72, 0},
    };
    // Character c's block starts at (72 * (c % 4), 128 * (c / 4)). Frame f adds 24 * f across and
    // direction d adds 32 * d down. Character 5, frame 3 (drawn as frame 1), direction 2 gives (72
    // + 24, 128 + 64) = (96, 192). A direction outside 0 to 3 uses row 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleBoard board = testing::UntouchedBoard(40, 48);
        // Bottom centre at (20, 40): the sprite covers (8, 8) to (32, 40).
        graphic_.DrawCharacter(board, 20, 40, 0, c.frame, c.direction, c.character, 0);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 24; ++x) {
                ASSERT_EQ(IndexAt(board, 8 + x, 8 + y), PatternIndex(c.left + x, c.top + y)) << x << ", " << y;
            }
        }
        // One pixel left of, right of and below the sprite stay untouched.
        EXPECT_EQ(IndexAt(board, 7, 8), kUntouched);
        EXPECT_EQ(IndexAt(board, 32, 39), kUntouched);
        EXPECT_EQ(IndexAt(board, 8, 40), kUntouched);
    }

    const struct {
        const char* name;
        int style;
        int frame;
        int character;
        int sheet;
    } nothing[] = {
        {"style 4", 4, 0, 0, 0},
        {"style -1", -1, 0, 0, 0},
        {"frame 4", 0, 4, 0, 0},
        {"frame -1", 0, -1, 0, 0},
        {"character 8", 0, 0, 8, 0},
        {"character -1", 0, 0, -1, 0},
        {"a sheet not cached", 0, 0, 0, 1},
        {"sheet -1", 0, 0, 0, -1},
    };
    // A style or frame outside 0 to 3, a character outside 0 to 7, or a sheet index not in the
    // cache draws nothing.
    for (const auto& c : nothing) {
        SCOPED_TRACE(c.name);
        TOrvaleBoard board = testing::UntouchedBoard(40, 48);
        graphic_.DrawCharacter(board, 20, 40, c.style, c.frame, 2, c.character, c.sheet);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 40; ++x) ASSERT_EQ(IndexAt(board, x, y), kUntouched) << x << ", " << y;
        }
    }
}

TEST_F(CharSetTest, StylesDrawTheBushRowsAtHalfOpacity) {
    // White over black: full opacity o shows green 63 (o + 1) div 256, or 63
    // when opaque.
    TOrvaleSheet& sheet = PlainSheet(255, 255, 255);
    const struct {
        const char* name;
        int style;
        int level;
        int fullRows;
        int fullGreen;
        int halfGreen;
        int lastOpacity;
    } cases[] = {
        {"style 0, level 0", 0, 0, 32, 63, 0, 255},          {"style 1: 11 rows at half", 1, 0, 21, 63, 31, 127},
        {"style 2: 16 rows at half", 2, 0, 16, 63, 31, 127}, {"style 3: all at half", 3, 0, 0, 0, 31, 127},
        {"level 7 is opacity 45", 0, 7, 32, 11, 0, 45},      {"level 7 halves to 22", 3, 7, 0, 0, 5, 22},
        {"level 7 in the bush", 1, 7, 21, 11, 5, 22},
    };
    // Level 7 gives opacity 45, and the bush rows at the sprite's bottom use half the opacity, 127
    // or 22. Style 1 keeps the top 21 rows at full opacity, style 2 the top 16 and style 3 none.
    // Green is read from bits 5 to 10 of each 16-bit board pixel. lastOpacity is the sheet's
    // opacity after the draw, which is the value the last rows were drawn with.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphic_.TransparencyLevel = c.level;
        TOrvaleBoard board(24, 32);
        graphic_.DrawCharacter(board, 12, 32, c.style, 0, 0, 0, 0);
        for (int y = 0; y < 32; ++y) {
            const int green = (board.ScanLine(y)[3] >> 5) & 63;
            EXPECT_EQ(green, y < c.fullRows ? c.fullGreen : c.halfGreen) << "row " << y;
        }
        EXPECT_EQ(sheet.Opacity(), c.lastOpacity);
    }
}

TEST_F(CharSetTest, GreyModeAndTransparencyReachTheSheet) {
    TOrvaleSheet& sheet = PlainSheet(255, 0, 0);
    sheet.FillRect({0, 0, 24, 1}, 0);  // the top row of frame 0, direction 0
    const std::uint16_t red = 31 << 11;
    // Saturation 0 of pure red: grey (3 * 31) div 10 = 9, green twice that.
    const std::uint16_t grey = (9 << 11) | (18 << 5) | 9;
    const struct {
        const char* name;
        bool greyMode;
        bool transparent;
        std::uint16_t body;
        bool topRowDrawn;
    } cases[] = {
        {"plain", false, false, red, true},
        {"grey", true, false, grey, true},
        {"grey and transparent", true, true, grey, false},
        {"back to colour", false, true, red, false},
    };
    // Grey mode draws the sheet at saturation 0, and Transparent skips index-0 pixels, so the
    // cleared top row stays as it was. A top-row pixel still equal to 0xFFFF counts as not drawn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphic_.GreyMode = c.greyMode;
        graphic_.Transparent = c.transparent;
        TOrvaleBoard board = testing::UntouchedBoard(24, 32);
        graphic_.DrawCharacter(board, 12, 32, 0, 0, 0, 0, 0);
        EXPECT_EQ(board.ScanLine(10)[10], c.body);
        EXPECT_EQ(board.ScanLine(0)[10] != 0xFFFF, c.topRowDrawn);
    }

    // A non-zero level is set first to show that Clear resets it along with the flags and the
    // cache.
    graphic_.TransparencyLevel = 3;
    graphic_.Clear();
    EXPECT_EQ(graphic_.Count(), 0);
    EXPECT_FALSE(graphic_.GreyMode);
    EXPECT_FALSE(graphic_.Transparent);
    EXPECT_EQ(graphic_.TransparencyLevel, 0);
}

}  // namespace
}  // namespace vandrel
