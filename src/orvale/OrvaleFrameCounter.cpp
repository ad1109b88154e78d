/*
 * Keeps a window of recent frame timestamps, turns their average spacing into one-decimal text and
 * draws that text in a built-in 3x5 font on a black box at the board's top-left. The draw object
 * calls NoteFrame on each shown frame and DrawOnto on its copy of the screen. Area, Text and
 * AverageMs are recomputed on every call, so the box width follows the current text.
 */
#include "orvale/OrvaleFrameCounter.h"

#include <algorithm>
#include <cstdio>

namespace vandrel {
namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kMargin = 1;

// Rows of a 3x5 glyph, top first, the left pixel in the highest of 3 bits.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;
constexpr std::array<Glyph, 10> kDigits{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};
constexpr Glyph kPoint{0, 0, 0, 0, 2};

const Glyph& GlyphOf(char c) { return c >= '0' && c <= '9' ? kDigits[static_cast<std::size_t>(c - '0')] : kPoint; }

}  // namespace

void TOrvaleFrameCounter::NoteFrame(std::int64_t nowMs) {
    // Kept in order, oldest first, so the span is last minus first.
    if (noted_ == static_cast<int>(times_.size())) {
        // Once the buffer is full, the rotation moves the oldest entry to the back, where the new
        // time overwrites it.
        std::rotate(times_.begin(), times_.begin() + 1, times_.end());
        times_.back() = nowMs;
    } else {
        times_[static_cast<std::size_t>(noted_++)] = nowMs;
    }
}

double TOrvaleFrameCounter::AverageMs() const {
    // Fewer than two times give no interval, so the result is 0.0.
    if (noted_ < 2) return 0.0;
    // Times 1000, 1050 and 1105 give 105/2 = 52.5.
    return static_cast<double>(times_[static_cast<std::size_t>(noted_ - 1)] - times_[0]) / (noted_ - 1);
}

std::string TOrvaleFrameCounter::Text() const {
    std::array<char, 16> text{};
    // Capping at 999.9 keeps the text to at most five characters, well within the buffer.
    std::snprintf(text.data(), text.size(), "%.1f", std::min(AverageMs(), 999.9));
    return text.data();
}

OrvaleRect TOrvaleFrameCounter::Area() const {
    // Each glyph is 3 pixels wide plus a 1-pixel gap, plus 1 for the left border. The four
    // characters of "52.5" give 17, so the box runs from (1,1) to (18,8).
    const int width = static_cast<int>(Text().size()) * (kGlyphWidth + 1) + 1;
    return {kMargin, kMargin, kMargin + width, kMargin + kGlyphHeight + 2};
}

void TOrvaleFrameCounter::DrawOnto(TOrvaleBoard& board) const {
    const OrvaleRect area = Area();
    board.FillRectColor(area, 0, 0, 0);
    // Glyphs start one pixel inside the black box on the left and top.
    int left = area.Left + 1;
    for (const char c : Text()) {
        const Glyph& glyph = GlyphOf(c);
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                // Column 0 reads the highest of the three bits, so glyphs are drawn left to right.
                if ((glyph[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1) == 0) continue;
                const int x = left + column;
                const int y = area.Top + 1 + row;
                // Each set bit becomes one white pixel, drawn as a 1x1 fill.
                board.FillRectColor({x, y, x + 1, y + 1}, 255, 255, 255);
            }
        }
        left += kGlyphWidth + 1;
    }
}

}  // namespace vandrel
