#include "orvale/OrvaleVectorRows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vandrel {
namespace {

constexpr int kSourceWidth = 100;
constexpr int kSourceHeight = 3;
constexpr int kDestWidth = 110;
constexpr int kDestHeight = 5;
constexpr int kDestX = 3;
constexpr int kDestY = 1;
constexpr std::uint16_t kBackground = 0xBEEF;

// Distinct for every index, with the top bit set on many, so that a colour
// taken from the wrong quarter of the table or the wrong half of a word
// shows.
constexpr std::uint16_t Entry(int index) { return static_cast<std::uint16_t>(0xFFFF - 251 * index); }

// Row 0 runs up from 0 (255 at x = 51), row 1 down from 255 (0 at x = 85),
// row 2 jumps across all four quarters of the table.
std::uint8_t IndexAt(int x, int y) {
    switch (y) {
        case 0: return static_cast<std::uint8_t>(x * 5 % 256);
        case 1: return static_cast<std::uint8_t>(255 - x * 3);
        default: return static_cast<std::uint8_t>((x * 37 + 128) % 256);
    }
}

TEST(OrvaleVectorRowsTest, EveryPixelOfTheBlockTakesItsColourAndNothingElseChanges) {
    struct Case {
        const char* name;
        int sourceX, sourceY, w, h;
    };
    const Case cases[] = {
        {"one pixel", 0, 0, 1, 3},
        {"seven, fewer than a group", 0, 0, 7, 3},
        {"one short of a group", 0, 0, 31, 3},
        {"one group", 0, 0, 32, 3},
        {"a group and one", 0, 0, 33, 3},
        {"odd width from a clipped left edge, starting at 255", 51, 0, 45, 3},
        {"ending at the right edge of the sheet", 37, 0, 63, 3},
        {"two groups and a tail, top row clipped", 3, 1, 95, 2},
        {"bottom row clipped", 0, 0, 100, 2},
        {"only the middle row", 60, 1, 40, 1},
    };
    std::vector<std::uint8_t> source(static_cast<std::size_t>(kSourceWidth) * kSourceHeight);
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) source[static_cast<std::size_t>(y) * kSourceWidth + x] = IndexAt(x, y);
    }
    std::array<std::uint16_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = Entry(c);

    for (const Case& c : cases) {
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keyed ? ", keyed" : ", opaque"));
            std::vector<std::uint16_t> dest(static_cast<std::size_t>(kDestWidth) * kDestHeight, kBackground);
            const PaletteRowBlock block{source.data() + static_cast<std::size_t>(c.sourceY) * kSourceWidth + c.sourceX,
                                        kSourceWidth,
                                        dest.data() + static_cast<std::size_t>(kDestY) * kDestWidth + kDestX,
                                        kDestWidth,
                                        c.w,
                                        c.h};
            DrawPaletteRows(block, table.data(), keyed);
            for (int y = 0; y < kDestHeight; ++y) {
                for (int x = 0; x < kDestWidth; ++x) {
                    const int column = x - kDestX;
                    const int row = y - kDestY;
                    std::uint16_t expected = kBackground;
                    if (column >= 0 && column < c.w && row >= 0 && row < c.h) {
                        const std::uint8_t index = IndexAt(c.sourceX + column, c.sourceY + row);
                        if (!keyed || index != 0) expected = Entry(index);
                    }
                    ASSERT_EQ(dest[static_cast<std::size_t>(y) * kDestWidth + x], expected) << "at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vandrel
