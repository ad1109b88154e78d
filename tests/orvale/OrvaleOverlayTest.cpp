/*
 * Checks that DrawSheetOver, which draws a lower sheet and then a keyed upper sheet in one call,
 * leaves exactly the same board as two DrawSheet calls in that order. Both boards start from the
 * same fill, so pixels that neither path writes also compare equal. The cases cover clipping at
 * each board edge, plus cases whose names say the sheets are drawn apart: an upper sheet without
 * holes, a blended upper sheet, and a lower rectangle that reaches past its sheet.
 */
#include "orvale/OrvaleOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vandrel {
namespace {

// Upper indices have see-through holes of every width, so that the runs of
// eight take all their paths; the two tables tell the sheets apart.
void Upper(TOrvaleSheet& sheet) {
    sheet.SetSize(40, 12);
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
            // For example, at y = 0 the first rule makes x = 0..7 holes and the second adds x =
            // 14, 21, 28 and 35, so the holes come in varied widths.
            const bool hole = (x / 8 + y) % 3 == 0 || (x * 5 + y) % 7 == 0;
            // Pixels that are not holes get 1..200, never 0, so only the holes carry index 0.
            sheet.ScanLine(y)[x] = hole ? 0 : static_cast<std::uint8_t>(1 + (x + 3 * y) % 200);
        }
    }
    for (int c = 0; c < 256; ++c) sheet.ColorTable[c] = static_cast<std::uint16_t>(1000 + c);
    sheet.Transparent = true;
}

void Lower(TOrvaleSheet& sheet) {
    // The lower sheet is 30x20; the last case puts a 40x12 rectangle at (10, 10), which ends at
    // (50, 22), past both its right and bottom edges.
    sheet.SetSize(30, 20);
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = static_cast<std::uint8_t>((x * 7 + y) % 256);
    }
    for (int c = 0; c < 256; ++c) sheet.ColorTable[c] = static_cast<std::uint16_t>(5000 + c);
}

// Copies Width*Height values from the board's pixel buffer, so that two boards can be compared
// with one EXPECT_EQ.
std::vector<std::uint16_t> Pixels(const TOrvaleBoard& board) {
    return {board.Pixels(), board.Pixels() + static_cast<std::size_t>(board.Width()) * board.Height()};
}

TEST(OrvaleOverlayTest, OnePassGivesThePixelsOfTheLowerBlitAndThenTheKeyedUpperOne) {
    struct Case {
        const char* name;
        int x;
        int y;
        OrvaleRect over;
        OrvalePoint under;
        bool overTransparent;
        int overOpacity;
    };
    const Case cases[] = {
        {"inside the board", 3, 2, {1, 1, 38, 11}, {2, 5}, true, 255},
        {"cut at the left and top", -5, -3, {0, 0, 37, 12}, {0, 0}, true, 255},
        {"cut at the right and bottom", 20, 10, {2, 0, 40, 12}, {1, 2}, true, 255},
        {"an upper sheet without holes draws apart", 3, 2, {0, 0, 20, 8}, {4, 4}, false, 255},
        {"a blended upper sheet draws apart", 3, 2, {0, 0, 20, 8}, {4, 4}, true, 128},
        {"a lower rectangle past its sheet draws apart", 3, 2, {0, 0, 40, 12}, {10, 10}, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleSheet over;
        TOrvaleSheet under;
        Upper(over);
        Lower(under);
        over.Transparent = c.overTransparent;
        over.SetOpacity(c.overOpacity);
        TOrvaleBoard expected(32, 16);
        TOrvaleBoard actual(32, 16);
        std::fill(expected.Pixels(), expected.Pixels() + 32 * 16, std::uint16_t{0xBEEF});
        std::fill(actual.Pixels(), actual.Pixels() + 32 * 16, std::uint16_t{0xBEEF});
        // The lower rectangle starts at c.under and takes the upper rectangle's size, so both
        // blits cover the same board area; in the first case {1,1,38,11} is 37x10, giving
        // {2,5,39,15}.
        expected.DrawSheet(c.x, c.y, under,
                           {c.under.X, c.under.Y, c.under.X + c.over.Width(), c.under.Y + c.over.Height()});
        expected.DrawSheet(c.x, c.y, over, c.over);
        DrawSheetOver(actual, c.x, c.y, over, c.over, under, c.under);
        EXPECT_EQ(Pixels(actual), Pixels(expected));
    }
}

}  // namespace
}  // namespace vandrel
