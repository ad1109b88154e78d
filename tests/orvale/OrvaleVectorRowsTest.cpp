#include "orvale/OrvaleVectorRows.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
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
// A second table, for the lower block of a pair.
constexpr std::uint16_t LowerEntry(int index) { return static_cast<std::uint16_t>(0x0841 + 173 * index); }

// Row 0 runs up from 0 (255 at x = 51), row 1 down from 255 (0 at x = 85),
// row 2 jumps across all four quarters of the table.
std::uint8_t IndexAt(int x, int y) {
    switch (y) {
        case 0: return static_cast<std::uint8_t>(x * 5 % 256);
        case 1: return static_cast<std::uint8_t>(255 - x * 3);
        default: return static_cast<std::uint8_t>((x * 37 + 128) % 256);
    }
}

// The lower block of a pair: other indices than the upper one at the same
// place, 0 and 255 among them.
std::uint8_t LowerIndexAt(int x, int y) { return static_cast<std::uint8_t>(255 - IndexAt(x, y)); }

// What was on the board before a draw: varied, so that a blend taking the
// wrong old pixel shows.
std::uint16_t OldAt(int x, int y) {
    if ((x + y) % 7 == 0) return kBackground;
    return static_cast<std::uint16_t>(x * 601 + y * 7919);
}

struct Case {
    const char* name;
    int sourceX, sourceY, w, h;
};

// Widths below, at and past the vector's 32 pixels, odd widths, and blocks
// clipped at every edge of the source.
constexpr Case kCases[] = {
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

std::vector<std::uint8_t> Indices(std::uint8_t (*indexAt)(int, int)) {
    std::vector<std::uint8_t> source(static_cast<std::size_t>(kSourceWidth) * kSourceHeight);
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) source[static_cast<std::size_t>(y) * kSourceWidth + x] = indexAt(x, y);
    }
    return source;
}

std::array<std::uint16_t, 256> Table(std::uint16_t (*entry)(int)) {
    std::array<std::uint16_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = entry(c);
    return table;
}

// Runs `draw` on each case's block of a board of old pixels and checks every
// board pixel: inside the block `expected` (given the source pixel and the
// old one), outside it the old pixel untouched.
using Draw = std::function<void(const PaletteRowBlock& block, const Case& c)>;
using Expected = std::function<std::uint16_t(int sourceX, int sourceY, std::uint16_t old)>;

void ExpectEveryPixel(const std::vector<std::uint8_t>& source, const Draw& draw, const Expected& expected) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> dest(static_cast<std::size_t>(kDestWidth) * kDestHeight);
        for (int y = 0; y < kDestHeight; ++y) {
            for (int x = 0; x < kDestWidth; ++x) dest[static_cast<std::size_t>(y) * kDestWidth + x] = OldAt(x, y);
        }
        const PaletteRowBlock block{source.data() + static_cast<std::size_t>(c.sourceY) * kSourceWidth + c.sourceX,
                                    kSourceWidth,
                                    dest.data() + static_cast<std::size_t>(kDestY) * kDestWidth + kDestX,
                                    kDestWidth,
                                    c.w,
                                    c.h};
        draw(block, c);
        for (int y = 0; y < kDestHeight; ++y) {
            for (int x = 0; x < kDestWidth; ++x) {
                const int column = x - kDestX;
                const int row = y - kDestY;
                const bool inside = column >= 0 && column < c.w && row >= 0 && row < c.h;
                const std::uint16_t want =
                    inside ? expected(c.sourceX + column, c.sourceY + row, OldAt(x, y)) : OldAt(x, y);
                ASSERT_EQ(dest[static_cast<std::size_t>(y) * kDestWidth + x], want) << "at " << x << "," << y;
            }
        }
    }
}

TEST(OrvaleVectorRowsTest, EveryPixelOfTheBlockTakesItsColourAndNothingElseChanges) {
    const std::vector<std::uint8_t> source = Indices(IndexAt);
    const std::array<std::uint16_t, 256> table = Table(Entry);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "opaque");
        ExpectEveryPixel(
            source, [&](const PaletteRowBlock& block, const Case&) { DrawPaletteRows(block, table.data(), keyed); },
            [&](int x, int y, std::uint16_t old) {
                const std::uint8_t index = IndexAt(x, y);
                return keyed && index == 0 ? old : Entry(index);
            });
    }
}

// The expected pixels come from the portable blend rule, whose colours the
// board's tests check against worked examples.
TEST(OrvaleVectorRowsTest, BlendedRowsFollowThePortableRule) {
    const std::vector<std::uint8_t> source = Indices(IndexAt);
    const std::array<std::uint16_t, 256> table = Table(Entry);
    for (const int opacity : {0, 1, 128, 254}) {
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE("opacity " + std::to_string(opacity) + (keyed ? ", keyed" : ""));
            const BlendWeights weights = WeightsOfOpacity(opacity);
            ExpectEveryPixel(
                source,
                [&](const PaletteRowBlock& block, const Case&) {
                    BlendPaletteRows(block, table.data(), keyed, weights);
                },
                [&](int x, int y, std::uint16_t old) {
                    const std::uint8_t index = IndexAt(x, y);
                    return keyed && index == 0 ? old : BlendPixel(weights, Entry(index), old);
                });
        }
    }
}

TEST(OrvaleVectorRowsTest, AnUpperIndexZeroShowsTheLowerBlocksColour) {
    const std::vector<std::uint8_t> upper = Indices(IndexAt);
    const std::vector<std::uint8_t> lower = Indices(LowerIndexAt);
    const std::array<std::uint16_t, 256> upperTable = Table(Entry);
    const std::array<std::uint16_t, 256> lowerTable = Table(LowerEntry);
    ExpectEveryPixel(
        upper,
        [&](const PaletteRowBlock& block, const Case& c) {
            DrawPaletteRowsOver(block, upperTable.data(),
                                lower.data() + static_cast<std::size_t>(c.sourceY) * kSourceWidth + c.sourceX,
                                kSourceWidth, lowerTable.data());
        },
        [&](int x, int y, std::uint16_t) {
            const std::uint8_t index = IndexAt(x, y);
            return index != 0 ? Entry(index) : LowerEntry(LowerIndexAt(x, y));
        });
}

}  // namespace
}  // namespace vandrel
