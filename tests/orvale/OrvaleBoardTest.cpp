/*
 * Tests TOrvaleBoard, a 16-bit pixel surface, drawing 8-bit TOrvaleSheet images through their
 * colour tables: plain, quartered, stretched, zoomed, rotated and waved draws, plus fills, board
 * copies and presenting. Number gives every sheet pixel an index taken from its position, and a
 * table maps index c to 1000 + c, so each board pixel tells which sheet pixel it came from.
 * ExpectBoard walks every board pixel and compares it with an oracle that names the sheet pixel
 * expected there, or none. Boards start filled with kBackground, which lies outside 1000 to 1255,
 * so untouched pixels stand out. Further cases fix the blend, transparency and brightness
 * arithmetic and throw hostile numbers at every draw.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "orvale/OrvaleBlend.h"
#include "orvale/OrvaleSheet.h"

namespace vandrel {
namespace {

constexpr std::uint16_t kBackground = 0xBEEF;
constexpr std::uint16_t Entry(int index) { return static_cast<std::uint16_t>(1000 + index); }

// A sheet whose index at (x, y) is 10·y + x + 1, with a colour table that
// maps index c to 1000 + c so that every board pixel names its source.
void Number(TOrvaleSheet& sheet, int width, int height) {
    // For the sizes used here, at most 4 × 8, the indices run from 1 to 74, so none is 0 and
    // transparency never hides a numbered pixel.
    sheet.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) sheet.ScanLine(y)[x] = static_cast<std::uint8_t>(10 * y + x + 1);
    }
    // All 256 entries are set, so any index an oracle names has a colour.
    for (int c = 0; c < 256; ++c) sheet.ColorTable[c] = Entry(c);
}

void Fill(TOrvaleBoard& board, std::uint16_t value) {
    // Writes Width × Height values from Pixels() onward, relying on the rows lying back to back.
    std::fill(board.Pixels(), board.Pixels() + board.Width() * board.Height(), value);
}

// The board a draw should produce, from a rule that says for each board
// pixel which sheet pixel (if any) lands on it.
using SourceOf = std::function<bool(int x, int y, int& sx, int& sy)>;

void ExpectBoard(const TOrvaleBoard& board, const TOrvaleSheet& sheet, const SourceOf& sourceOf) {
    for (int y = 0; y < board.Height(); ++y) {
        for (int x = 0; x < board.Width(); ++x) {
            int sx = 0;
            int sy = 0;
            std::uint16_t expected = kBackground;
            if (sourceOf(x, y, sx, sy)) {
                // This guards the test itself: an oracle that names a pixel outside the sheet is
                // an error in the case, not in the board.
                ASSERT_TRUE(sx >= 0 && sy >= 0 && sx < sheet.Width() && sy < sheet.Height()) << "bad oracle";
                expected = Entry(sheet.ScanLine(sy)[sx]);
            }
            // ASSERT stops ExpectBoard at the first mismatch, so a bad case reports one pixel
            // instead of the whole board.
            ASSERT_EQ(board.ScanLine(y)[x], expected) << "at " << x << "," << y;
        }
    }
}

TEST(OrvaleBoardTest, DrawSheetClipsAgainstSheetAndBoard) {
    struct Case {
        int x, y;
        OrvaleRect source;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 4, 3}},   {-2, -1, {0, 0, 4, 3}},  {4, 3, {0, 0, 4, 3}}, {0, 0, {-2, -1, 3, 2}},
        {2, 1, {1, 1, 10, 10}}, {0, 0, {4, 0, 8, 3}},    {6, 0, {0, 0, 4, 3}}, {-4, 0, {0, 0, 4, 3}},
        {1, 1, {2, 2, 1, 1}},   {-1, 2, {-3, -3, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        TOrvaleSheet sheet;
        Number(sheet, 4, 3);
        TOrvaleBoard board(6, 5);
        Fill(board, kBackground);
        board.DrawSheet(c.x, c.y, sheet, c.source);
        // The oracle puts the source rectangle's Left, Top at (c.x, c.y) and keeps only the part
        // of it inside the 4 × 3 sheet; parts before the sheet stay empty instead of shifting the
        // image. For {0, 0, {-2, -1, 3, 2}}, sheet pixel (0, 0) lands on board (2, 1) and board
        // (0, 0) keeps the background.
        ExpectBoard(board, sheet, [&](int x, int y, int& sx, int& sy) {
            sx = x - c.x + c.source.Left;
            sy = y - c.y + c.source.Top;
            return sx >= std::max(c.source.Left, 0) && sx < std::min(c.source.Right, 4) &&
                   sy >= std::max(c.source.Top, 0) && sy < std::min(c.source.Bottom, 3);
        });
    }
}

TEST(OrvaleBoardTest, QuartersDrawEachFromItsOwnSourceClippedLikeDrawSheet) {
    struct Case {
        const char* name;
        int x, y;
        std::array<OrvalePoint, 4> sources;
    };
    // A 4 x 3 sheet, a 6 x 5 board, quarters of 2 x 2.
    const Case cases[] = {
        {"inside", 1, 0, {{{2, 1}, {0, 0}, {1, 1}, {2, 0}}}},
        {"touching the far edges", 2, 1, {{{0, 0}, {2, 1}, {0, 1}, {1, 0}}}},
        {"left and top off the board", -1, -1, {{{0, 0}, {2, 0}, {0, 1}, {2, 1}}}},
        {"right and bottom off the board", 3, 2, {{{0, 0}, {2, 0}, {0, 1}, {2, 1}}}},
        {"a source past the sheet's right", 0, 0, {{{0, 0}, {3, 0}, {0, 1}, {2, 1}}}},
        {"a source above the sheet", 0, 0, {{{0, -1}, {2, 0}, {0, 1}, {2, 1}}}},
        {"wholly off the board", 7, 0, {{{0, 0}, {2, 0}, {0, 1}, {2, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleSheet sheet;
        Number(sheet, 4, 3);
        TOrvaleBoard board(6, 5);
        Fill(board, kBackground);
        // The last argument is the quarter size; sources are the top-left, top-right, bottom-left
        // and bottom-right 2 × 2 blocks.
        board.DrawSheetQuarters(c.x, c.y, sheet, c.sources, 2);
        ExpectBoard(board, sheet, [&](int x, int y, int& sx, int& sy) {
            const int column = x - c.x;
            const int row = y - c.y;
            if (column < 0 || column >= 4 || row < 0 || row >= 4) return false;
            // 2·(row div 2) + column div 2 picks the quarter: in "inside", board (1, 0) is column
            // 0, row 0, so quarter 0 at (2, 1) supplies sheet pixel (2, 1).
            const OrvalePoint& source = c.sources[static_cast<std::size_t>(2 * (row / 2) + column / 2)];
            sx = source.X + column % 2;
            sy = source.Y + row % 2;
            // Each quarter is clipped to the sheet on its own: in "a source past the sheet's
            // right", quarter 1 starts at column 3, its second column would be column 4, and that
            // column stays background.
            return sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        });
    }
}

TEST(OrvaleBoardTest, LongRowsKeepEveryPixelOfTheirGroupsOfEight) {
    // Rows longer than the kernels' groups of eight, started at every
    // alignment, with index 0 alone, in whole groups and at the ends.
    constexpr int kWidth = 41;
    TOrvaleSheet sheet;
    sheet.SetSize(kWidth, 1);
    for (int x = 0; x < kWidth; ++x) {
        // Index-0 holes stand alone at 3, fill the whole group 16 to 23, take the last column 40,
        // and fall at 5, 27 and 38 through x % 11 == 5.
        const bool hole = x == 3 || (x >= 16 && x < 24) || x == 40 || x % 11 == 5;
        sheet.ScanLine(0)[x] = hole ? 0 : static_cast<std::uint8_t>(x + 1);
    }
    for (int c = 0; c < 256; ++c) sheet.ColorTable[c] = Entry(c);
    // Blended rows too, whose colours follow the rule the single pixels of
    // TransparencyAndOpacity check.
    for (const int opacity : {255, 128}) {
        sheet.SetOpacity(opacity);
        // At opacity 128 each drawn pixel is its entry blended over the background by the same
        // BlendPixel and WeightsOfOpacity the board is expected to use.
        const auto colour = [opacity](std::uint8_t index) {
            return opacity == 255 ? Entry(index) : BlendPixel(WeightsOfOpacity(opacity), Entry(index), kBackground);
        };
        for (const bool transparent : {false, true}) {
            sheet.Transparent = transparent;
            // Starts 0 to 8 shift the source against the board by every offset within a group of
            // eight, plus one more.
            for (int start = 0; start < 9; ++start) {
                SCOPED_TRACE((transparent ? "transparent from " : "opaque from ") + std::to_string(start) +
                             ", opacity " + std::to_string(opacity));
                TOrvaleBoard board(kWidth + 2, 1);
                Fill(board, kBackground);
                // The source begins at `start`, so board column 1 receives sheet column `start`,
                // and the last 41 − start sheet columns are drawn.
                board.DrawSheet(1, 0, sheet, {start, 0, kWidth, 1});
                for (int x = 0; x < board.Width(); ++x) {
                    const int sx = x - 1 + start;
                    // Board column 0 and columns past the sheet's end keep the background, as do
                    // index-0 pixels when transparent; opaque draws paint index 0 with Entry(0).
                    const bool drawn = x >= 1 && sx < kWidth && !(transparent && sheet.ScanLine(0)[sx] == 0);
                    const std::uint16_t expected = drawn ? colour(sheet.ScanLine(0)[sx]) : kBackground;
                    ASSERT_EQ(board.ScanLine(0)[x], expected) << "at " << x;
                }
            }
        }
    }
}

TEST(OrvaleBoardTest, TransparencyAndOpacity) {
    struct Case {
        const char* name;
        bool transparent;
        int opacity;
        std::uint16_t colour;  // the sheet's colour for its index
        std::uint8_t index;
        std::uint16_t old;
        std::uint16_t expected;
    };
    // Colours are 5-6-5. At 128, white over black gives red 31·128/256 and green 63·128/256, which
    // truncate to 15 and 31, i.e. 0x7BEF, and black over white lands on the same value. At 254
    // white over black is only 0xF7DE. When transparent, index 0 keeps the old pixel even while
    // blending, and other indices blend as if opaque.
    const Case cases[] = {
        {"opaque", false, 255, 0x1234, 1, 0xFFFF, 0x1234},
        {"opaque index 0", false, 255, 0x1234, 0, 0xFFFF, 0x1234},
        {"transparent index 0", true, 255, 0x1234, 0, 0xABCD, 0xABCD},
        {"transparent index 1", true, 255, 0x1234, 1, 0xABCD, 0x1234},
        {"transparent index 0 blended", true, 128, 0x1234, 0, 0xABCD, 0xABCD},
        {"white over black at 128", false, 128, 0xFFFF, 1, 0x0000, 0x7BEF},
        {"black over white at 128", false, 128, 0x0000, 1, 0xFFFF, 0x7BEF},
        {"white over black at 0 adds 1/256", false, 0, 0xFFFF, 1, 0x0000, 0x0000},
        {"black over white at 0", false, 0, 0x0000, 1, 0xFFFF, 0xFFFF},
        {"red over cyan at 64", false, 64, 0xF800, 1, 0x07FF, 0x3DF7},
        {"red over cyan at 64, transparent", true, 64, 0xF800, 2, 0x07FF, 0x3DF7},
        {"white over black at 254", false, 254, 0xFFFF, 1, 0x0000, 0xF7DE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleSheet sheet;
        sheet.SetSize(1, 1);
        sheet.ScanLine(0)[0] = c.index;
        sheet.ColorTable[c.index] = c.colour;
        sheet.Transparent = c.transparent;
        sheet.SetOpacity(c.opacity);
        // Every draw call takes the same path through the pixel rules.
        const std::function<void(TOrvaleBoard&)> draws[] = {
            [&](TOrvaleBoard& b) {
                b.DrawSheet(0, 0, sheet, {0, 0, 1, 1});
            },
            [&](TOrvaleBoard& b) { b.DrawSheetQuarters(0, 0, sheet, {}, 1); },
            [&](TOrvaleBoard& b) {
                b.DrawSheetStretched({0, 0, 2, 2}, sheet, {0, 0, 1, 1});
            },
            [&](TOrvaleBoard& b) {
                b.DrawSheetRotated(1.0, 1.0, 2.0, 0, 0.5, 0.5, {0, 0, 1, 1}, sheet);
            },
            [&](TOrvaleBoard& b) {
                b.DrawSheetWaved(1, 1, 2.0, 0, 1, 0.0, 0.5, 0.5, {0, 0, 1, 1}, sheet);
            },
        };
        // Each draw puts the single sheet pixel on board (0, 0). They are a plain draw, a 1-pixel
        // quarter whose four sources are all (0, 0), and a 2 × 2 stretch of the 1 × 1 sheet, plus
        // rotated and waved draws centred on (1, 1) at zoom 2 with half extents 0.5. Each draw
        // gets a fresh board.
        for (const auto& draw : draws) {
            TOrvaleBoard board(2, 2);
            Fill(board, c.old);
            draw(board);
            EXPECT_EQ(board.ScanLine(0)[0], c.expected) << std::hex << board.ScanLine(0)[0];
        }
    }
}

TEST(OrvaleBoardTest, BoardBrightnessRebuildsTheSheetTable) {
    TOrvaleSheet sheet;
    sheet.SetSize(1, 1);
    sheet.ScanLine(0)[0] = 1;
    sheet.SetPaletteColor(1, 200, 100, 50);  // (25, 25, 6)
    sheet.RebuildColorTable();
    struct Case {
        int brightness;
        std::uint16_t expected;
    };
    // Brightness 100 leaves the table's colour as it is, 0 gives black and 200 white; at 150 the
    // components move partway to full, here to (28, 44, 18).
    const Case cases[] = {{0, 0x0000}, {200, 0xFFFF}, {150, 28 * 2048 + 44 * 32 + 18}, {100, 25 * 2048 + 25 * 32 + 6}};
    for (const Case& c : cases) {
        // Drawing alternately on boards of different brightness rebuilds the
        // table each time.
        TOrvaleBoard board(1, 1);
        board.SetBrightness(c.brightness);
        // The draw must rebuild the sheet's table for this board's brightness; every case changes
        // the brightness, so a stale table would show the previous case's colour.
        board.DrawSheet(0, 0, sheet, sheet.GetBounds());
        EXPECT_EQ(board.ScanLine(0)[0], c.expected) << "brightness " << c.brightness;
        // The rebuilt table records the brightness it was made for.
        EXPECT_EQ(sheet.TableBrightness, c.brightness);
    }
}

TEST(OrvaleBoardTest, StretchedSamplesFromTheUnclippedRectangles) {
    struct Case {
        OrvaleRect dest;
        OrvaleRect source;
    };
    const Case cases[] = {
        {{0, 0, 8, 6}, {0, 0, 4, 3}},                                          // double size
        {{-3, -2, 5, 4}, {0, 0, 4, 3}},                                        // dest off the top-left
        {{4, 3, 12, 9}, {0, 0, 4, 3}},                                         // dest off the bottom-right
        {{0, 0, 2, 2}, {0, 0, 4, 3}},                                          // shrink
        {{1, 0, 9, 6}, {-2, -1, 2, 2}},                                        // source partly before the sheet
        {{0, 0, 9, 7}, {2, 1, 7, 5}},                                          // source partly past the sheet
        {{0, 0, 3, 3}, {5, 5, 9, 9}},                                          // source entirely outside
        {{0, 0, 7, 5}, {0, 0, 4, 3}},                                          // odd ratio
        {{-100, -100, 400, 400}, {0, 0, 4, 3}}, {{2, 2, 2, 9}, {0, 0, 4, 3}},  // no width
        {{5, 5, 1, 1}, {0, 0, 4, 3}},                                          // negative extents
        {{1, 1, 5, 4}, {0, 0, 4, 3}},                                          // equal sizes: a plain draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dest.Left) + "," + std::to_string(c.dest.Top) + " source " +
                     std::to_string(c.source.Left));
        TOrvaleSheet sheet;
        Number(sheet, 4, 3);
        TOrvaleBoard board(8, 6);
        Fill(board, kBackground);
        board.DrawSheetStretched(c.dest, sheet, c.source);
        const int dw = c.dest.Width();
        const int dh = c.dest.Height();
        ExpectBoard(board, sheet, [&](int x, int y, int& sx, int& sy) {
            // Zero or negative destination extents draw nothing.
            if (dw <= 0 || dh <= 0 || x < c.dest.Left || x >= c.dest.Right || y < c.dest.Top || y >= c.dest.Bottom) {
                return false;
            }
            // Sampling uses the unclipped rectangles and truncating division. For dest {-3, -2, 5,
            // 4} (8 × 6) and the 4 × 3 source, board (0, 0) is dest offset (3, 2) and maps to
            // sheet (3·4/8, 2·3/6) = (1, 1).
            sx = c.source.Left + (x - c.dest.Left) * c.source.Width() / dw;
            sy = c.source.Top + (y - c.dest.Top) * c.source.Height() / dh;
            // Source pixels outside the sheet leave the background, so a source partly before the
            // sheet does not shift the picture.
            return sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        });
    }
}

TEST(OrvaleBoardTest, ZoomedRoundsHalvesToEven) {
    TOrvaleSheet sheet;
    Number(sheet, 4, 2);
    struct Case {
        double cx, cy, zoom;
        int left, top, right, bottom;
    };
    // The half extents are passed height first. At zoom 1 the 4 × 2 sheet spans cx ± 2 and cy ± 1,
    // and edges round half to even: 4.5 − 2 = 2.5 gives left 2, and 5.5 − 2 = 3.5 gives 4.
    const Case cases[] = {
        {4.5, 3.0, 1.0, 2, 2, 6, 4},  // nearest(2.5) = 2
        {5.5, 3.0, 1.0, 4, 2, 8, 4},  // nearest(3.5) = 4
        {4.0, 3.0, 2.0, 0, 1, 8, 5},
        {4.0, 3.0, 0.5, 3, 2, 5, 4},  // nearest(2.5) = 2, nearest(3.5) = 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx);
        TOrvaleBoard zoomed(10, 6);
        TOrvaleBoard reference(10, 6);
        Fill(zoomed, kBackground);
        Fill(reference, kBackground);
        // The zoomed draw must match a stretched draw into the rounded rectangle on all 60 board
        // pixels.
        zoomed.DrawSheetZoomed(c.cx, c.cy, c.zoom, 1.0, 2.0, sheet.GetBounds(), sheet);
        reference.DrawSheetStretched({c.left, c.top, c.right, c.bottom}, sheet, sheet.GetBounds());
        EXPECT_TRUE(std::equal(zoomed.Pixels(), zoomed.Pixels() + 60, reference.Pixels()));
    }
}

TEST(OrvaleBoardTest, RotatedMapsBackIntoTheSourceOnly) {
    TOrvaleSheet sheet;
    Number(sheet, 4, 2);
    struct Case {
        const char* name;
        double cx, cy;
        std::uint8_t angle;
        OrvaleRect source;
        SourceOf oracle;
    };
    // Angles count 256 steps per turn, so 64 is a quarter turn.
    const Case cases[] = {
        {"angle 0 is a plain draw",
         4.0,
         3.0,
         0,
         {0, 0, 4, 2},
         [](int x, int y, int& sx, int& sy) {
             // Centre (4, 3) minus half width 2 and half height 1 puts the sheet's top-left at
             // board (2, 2).
             sx = x - 2;
             sy = y - 2;
             return sx >= 0 && sx < 4 && sy >= 0 && sy < 2;
         }},
        {"angle 0 clipped at the top-left",
         1.0,
         0.0,
         0,
         {0, 0, 4, 2},
         [](int x, int y, int& sx, int& sy) {
             // The top-left falls at (−1, −1), so board (0, 0) shows sheet (1, 1) and the row and
             // column off the board are not drawn.
             sx = x + 1;
             sy = y + 1;
             return sx < 4 && sy < 2;
         }},
        {"a quarter turn",
         10.5,
         10.5,
         64,
         {0, 0, 4, 2},
         [](int x, int y, int& sx, int& sy) {
             // Board row y picks sheet column y − 9 and board column x picks sheet row 11 − x, so
             // the 4 × 2 sheet stands as a 2 × 4 block in columns 10 and 11, rows 9 to 12.
             sx = y - 9;
             sy = 11 - x;
             return sx >= 0 && sx < 4 && sy >= 0 && sy < 2;
         }},
        {"source rectangle past the sheet",
         4.0,
         3.0,
         0,
         {2, 0, 7, 2},
         [](int x, int y, int& sx, int& sy) {
             sx = x;  // u = (x - 4) + 2.5 + 2
             sy = y - 2;
             // Only columns 2 and 3 of the 5-wide source exist in the sheet; the rectangle's
             // columns 4 to 6 draw nothing.
             return sx >= 2 && sx < 4 && sy >= 0 && sy < 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleBoard board(16, 16);
        Fill(board, kBackground);
        // The half height comes first, then the half width, both taken from the source rectangle.
        board.DrawSheetRotated(c.cx, c.cy, 1.0, c.angle, c.source.Height() / 2.0, c.source.Width() / 2.0, c.source,
                               sheet);
        ExpectBoard(board, sheet, c.oracle);
    }
}

TEST(OrvaleBoardTest, WavedShiftsRowsAndStaysInside) {
    TOrvaleSheet sheet;
    Number(sheet, 4, 4);
    struct Case {
        const char* name;
        double cx;
        int phase, period;
        double amplitude;
        OrvaleRect source;
        int shift;  // every row moves by this many pixels
    };
    // Phases also count 256 per turn: 64 is the sine's peak, −192 is the same angle and 192 the
    // trough. With period 1000 over four rows the per-row phase step truncates to 0, so every row
    // moves by trunc(amplitude · sine).
    const Case cases[] = {
        {"still", 4.0, 0, 1, 0.0, {0, 0, 4, 4}, 0},
        {"phase 64 with a long period", 4.0, 64, 1000, 2.0, {0, 0, 4, 4}, 2},
        {"negative phase", 4.0, -192, 1000, 2.0, {0, 0, 4, 4}, 2},
        {"phase 192", 4.0, 192, 1000, 3.0, {0, 0, 4, 4}, -3},
        {"off the left edge", 1.0, 0, 1, 0.0, {0, 0, 4, 4}, 0},
        {"off the right edge", 8.0, 64, 1000, 1.0, {0, 0, 4, 4}, 1},
        {"source partly past the sheet", 4.0, 0, 1, 0.0, {2, 1, 6, 5}, 0},
        {"source partly before the sheet", 4.0, 0, 1, 0.0, {-1, -2, 3, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleBoard board(9, 6);
        Fill(board, kBackground);
        // Centre y 3 with half height 2: rows 1 to 4, one source row each.
        board.DrawSheetWaved(c.cx, 3.0, 1.0, c.phase, c.period, c.amplitude, 2.0, 2.0, c.source, sheet);
        // Half width 2 puts the unshifted left edge at cx − 2. So cx 1.0 starts at −1, and cx 8.0
        // with shift 1 starts at 7; the 9-wide board cuts both.
        const int left = static_cast<int>(c.cx) - 2 + c.shift;
        ExpectBoard(board, sheet, [&](int x, int y, int& sx, int& sy) {
            const int i = x - left;
            const int j = y - 1;
            sx = c.source.Left + i;
            sy = c.source.Top + j;
            return i >= 0 && i < 4 && j >= 0 && j < 4 && sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        });
    }
}

TEST(OrvaleBoardTest, WavedRowsFollowTheSineAndTheVerticalClip) {
    // A 4 x 8 sheet, half extents 2 and 4, amplitude 2, period 8. Unclipped,
    // row j is shifted by trunc(2 sin(2π (8j·256 div 8) div 8 / 256)).
    TOrvaleSheet sheet;
    Number(sheet, 4, 8);
    struct Case {
        const char* name;
        double cy;
        int firstRow;                 // board row of the first drawn row
        std::vector<int> sourceRows;  // sheet row drawn on each board row
        std::vector<int> shifts;
    };
    // In the whole picture, 8 rows step the phase by 32 each. Row 1 is at an eighth of a turn,
    // 2·sin(π/4) ≈ 1.41, which gives shift 1.
    const Case cases[] = {
        {"whole picture", 5.0, 1, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 1, 0, -1, -2, -1}},
        // Three rows cut at the top: 5 rows remain, sampling source rows from
        // 3 on; the phase steps by (5j·256 div 8) div 8 = 20j from row 0.
        {"clipped at the top", 1.0, 0, {3, 4, 5, 6, 7}, {0, 0, 1, 1, 1}},
        // Two rows cut at the bottom: 6 rows of 6, phase step 24j.
        {"clipped at the bottom", 8.0, 4, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleBoard board(12, 10);
        Fill(board, kBackground);
        // Half height 4 and half width 2 around cx 6 put the unshifted sheet column 0 at board
        // column 4; only cy changes between cases.
        board.DrawSheetWaved(6.0, c.cy, 1.0, 0, 8, 2.0, 4.0, 2.0, sheet.GetBounds(), sheet);
        ExpectBoard(board, sheet, [&](int x, int y, int& sx, int& sy) {
            const int j = y - c.firstRow;
            if (j < 0 || j >= static_cast<int>(c.sourceRows.size())) return false;
            // Each board row's shift moves its sheet pixels right by that amount, so board x shows
            // sheet column x − 4 − shift.
            sx = x - 4 - c.shifts[static_cast<std::size_t>(j)];
            sy = c.sourceRows[static_cast<std::size_t>(j)];
            return sx >= 0 && sx < 4;
        });
    }
}

TEST(OrvaleBoardTest, WavedColumnsPastAZoomedSourceRepeatItsLastColumn) {
    // Zoom 2 with half extents of 1: a 4-pixel span, one source column per
    // board column, but 8 columns drawn, the last 4 from source column 3.
    TOrvaleSheet sheet;
    Number(sheet, 4, 4);
    for (const int opacity : {255, 128}) {
        SCOPED_TRACE("opacity " + std::to_string(opacity));
        sheet.SetOpacity(opacity);
        TOrvaleBoard board(12, 8);
        Fill(board, kBackground);
        board.DrawSheetWaved(4.0, 3.0, 2.0, 0, 1, 0.0, 1.0, 1.0, sheet.GetBounds(), sheet);
        for (int y = 0; y < board.Height(); ++y) {
            for (int x = 0; x < board.Width(); ++x) {
                std::uint16_t expected = kBackground;
                if (x >= 2 && x < 10 && y >= 1 && y < 5) {
                    // Board columns 2 to 5 take sheet columns 0 to 3, columns 6 to 9 repeat column
                    // 3, and board row y takes sheet row y − 1.
                    expected = Entry(sheet.ScanLine(y - 1)[std::min(3, x - 2)]);
                    if (opacity != 255) expected = BlendPixel(WeightsOfOpacity(opacity), expected, kBackground);
                }
                ASSERT_EQ(board.ScanLine(y)[x], expected) << "at " << x << "," << y;
            }
        }
    }
}

TEST(OrvaleBoardTest, HostileArgumentsNeverReachOutsideSheetOrBoard) {
    // Run under the address sanitizer these would report any stray access;
    // here they must simply return with the board intact outside the draw.
    TOrvaleSheet sheet;
    Number(sheet, 4, 3);
    sheet.Transparent = true;
    sheet.SetOpacity(100);
    TOrvaleBoard board(8, 6);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = 1e300;
    // The sources are the sheet, one reaching far past it, an inverted one, and one whose width,
    // 2·2147483647, does not fit in an int.
    const OrvaleRect sources[] = {{0, 0, 4, 3}, {-5, -5, 50, 50}, {3, 2, -7, -9}, {-2147483647, 0, 2147483647, 3}};
    for (const OrvaleRect& source : sources) {
        // Zooms include tiny, huge, negative, zero and NaN values, and centres include NaN and
        // ±1e300, so scaled coordinates can fall far outside int's range or be no number at all.
        for (const double zoom : {1.0, 0.001, 1e-300, 3.0, 1e9, big, -1.0, 0.0, nan}) {
            for (const double c : {0.0, -1e6, 1e6, 3.5, nan, big, -big}) {
                for (const std::uint8_t angle : {0, 17, 64, 200}) {
                    board.DrawSheetRotated(c, c, zoom, angle, 1.5, 2.0, source, sheet);
                }
                board.DrawSheetZoomed(c, c, zoom, 1.5, 2.0, source, sheet);
                // Phase and period reach int's limits, and periods of 0 and −3 are passed as well.
                for (const int phase : {0, -1000000, 2147483647, -2147483647 - 1}) {
                    for (const int period : {1, 0, -3, 7, 2147483647}) {
                        board.DrawSheetWaved(c, c, zoom, phase, period, 5.0, 1.5, 2.0, source, sheet);
                        board.DrawSheetWaved(c, c, zoom, phase, period, big, 1.5, 2.0, source, sheet);
                    }
                }
            }
        }
        // One destination's extents overflow int when subtracted; the other starts at the board's
        // last pixel and reaches int's maximum.
        board.DrawSheetStretched({-2147483647, -2147483647, 2147483647, 2147483647}, sheet, source);
        board.DrawSheetStretched({7, 5, 2147483647, 2147483647}, sheet, source);
        board.DrawSheet(2147483647, 0, sheet, source);
        board.DrawSheet(-2147483647, -2147483647, sheet, source);
    }
    // A default sheet and a default board are drawn from and onto with rectangles larger than
    // either; with no checks after them, the test passes if every call returns.
    TOrvaleSheet empty;
    board.DrawSheet(0, 0, empty, {0, 0, 10, 10});
    board.DrawSheetStretched({0, 0, 5, 5}, empty, {0, 0, 10, 10});
    board.DrawSheetRotated(3, 3, 1.0, 30, 5, 5, {0, 0, 10, 10}, empty);
    board.DrawSheetWaved(3, 3, 1.0, 0, 1, 2.0, 5, 5, {0, 0, 10, 10}, empty);
    TOrvaleBoard none;
    none.DrawSheet(0, 0, sheet, sheet.GetBounds());
    none.DrawSheetStretched({0, 0, 9, 9}, sheet, sheet.GetBounds());
    none.DrawSheetRotated(0, 0, 1.0, 3, 2, 2, sheet.GetBounds(), sheet);
    none.DrawSheetWaved(0, 0, 1.0, 3, 2, 2, 2, 2, sheet.GetBounds(), sheet);
}

TEST(OrvaleBoardTest, WavedWithNoDrawnHeightDrawsNothing) {
    TOrvaleSheet sheet;
    Number(sheet, 4, 3);
    TOrvaleBoard board(8, 6);
    Fill(board, kBackground);
    board.DrawSheetWaved(4, 3, 0.3, 0, 1, 2.0, 3.0, 2.0, sheet.GetBounds(), sheet);  // 0.3·3 rows < 1
    // All 8 × 6 pixels must keep the background.
    EXPECT_TRUE(std::all_of(board.Pixels(), board.Pixels() + 48, [](std::uint16_t p) { return p == kBackground; }));
}

TEST(OrvaleBoardTest, FillRectColorScalesByBrightness) {
    struct Case {
        int brightness;
        std::uint16_t expected;
    };
    // (100, 200, 50): 50 halves each component, 150 moves it halfway to 255.
    const Case cases[] = {
        {100, static_cast<std::uint16_t>((100 >> 3) << 11 | (200 >> 2) << 5 | (50 >> 3))},
        {50, static_cast<std::uint16_t>(6 << 11 | 25 << 5 | 3)},
        {150, static_cast<std::uint16_t>(22 << 11 | 56 << 5 | 19)},
        {0, 0},
        {200, 0xFFFF},
    };
    for (const Case& c : cases) {
        TOrvaleBoard board(4, 3);
        Fill(board, kBackground);
        board.SetBrightness(c.brightness);
        // The rectangle {-1, 1, 2, 10} clips to columns 0 and 1 and rows 1 and 2 of the 4 × 3
        // board; at 100 the colour is the plain 5-6-5 packing (12, 50, 6).
        board.FillRectColor({-1, 1, 2, 10}, 100, 200, 50);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool inside = x < 2 && y >= 1;
                EXPECT_EQ(board.ScanLine(y)[x], inside ? c.expected : kBackground) << c.brightness;
            }
        }
    }
}

TEST(OrvaleBoardTest, CopyBoardPresentAndSize) {
    TOrvaleBoard source(4, 3);
    // Pixel i of the 4 × 3 source holds i + 1, so every copied value names its source position.
    for (int i = 0; i < 12; ++i) source.Pixels()[i] = static_cast<std::uint16_t>(i + 1);
    struct Case {
        int x, y;
        OrvaleRect rect;
    };
    const Case cases[] = {{1, 1, {0, 0, 4, 3}}, {-1, 0, {0, 0, 4, 3}}, {0, 0, {-2, -1, 3, 3}}, {3, 2, {1, 1, 9, 9}}};
    for (const Case& c : cases) {
        TOrvaleBoard dest(5, 4);
        Fill(dest, kBackground);
        // CopyBoard clips like DrawSheet: the rectangle's origin lands at (x, y) and only the part
        // inside the 4 × 3 source is copied.
        dest.CopyBoard(c.x, c.y, c.rect, source);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int sx = x - c.x + c.rect.Left;
                const int sy = y - c.y + c.rect.Top;
                const bool inside = sx >= std::max(c.rect.Left, 0) && sx < std::min(c.rect.Right, 4) &&
                                    sy >= std::max(c.rect.Top, 0) && sy < std::min(c.rect.Bottom, 3);
                EXPECT_EQ(dest.ScanLine(y)[x], inside ? source.ScanLine(sy)[sx] : kBackground) << x << "," << y;
            }
        }
    }
    TOrvaleBoard self(4, 3);
    for (int i = 0; i < 12; ++i) self.Pixels()[i] = static_cast<std::uint16_t>(i + 1);
    // Row 0 copies onto row 1 and row 1 onto row 2. Row 2 starting with 5, row 1's old first
    // value, shows the overlapping rows are copied as from the original.
    self.CopyBoard(0, 1, {0, 0, 4, 2}, self);  // overlapping, downwards
    EXPECT_EQ(self.ScanLine(2)[0], 5);
    EXPECT_EQ(self.ScanLine(1)[0], 1);

    TOrvaleBoard doubled(8, 6);
    // PresentTo scales the 4 × 3 board into the 8 × 6 one, each source pixel covering 2 × 2: board
    // (7, 5) comes from (3, 2), and (3, 2) from (1, 1).
    source.PresentTo(doubled, doubled.GetBounds());
    EXPECT_EQ(doubled.ScanLine(5)[7], source.ScanLine(2)[3]);
    EXPECT_EQ(doubled.ScanLine(2)[3], source.ScanLine(1)[1]);

    // Four pixels of two bytes give 8, while the test expects a one-row board to report 0.
    EXPECT_EQ(source.RowStride(), 8);
    TOrvaleBoard line(5, 1);
    EXPECT_EQ(line.RowStride(), 0);
    // Resizing to the current size still clears the pixels.
    source.SetSize(4, 3);
    EXPECT_EQ(source.ScanLine(2)[3], 0) << "SetSize always ends cleared";
}

}  // namespace
}  // namespace vandrel
