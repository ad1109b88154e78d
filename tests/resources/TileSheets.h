#pragma once
// Hand-made sheets for the tile, character and animation tests. Every
// palette index gets its own RGB565 colour, so a board pixel tells which
// index was drawn there, and the pixels of a sheet follow a scrambled
// pattern, so that no two 8 x 8 cells of it look alike.

#include <cstdint>

#include "orvale/OrvaleSheet.h"

namespace vandrel::testing {

// Index i draws as red i mod 32, green i div 32.
inline void SetIndexPalette(TOrvaleSheet& sheet) {
    for (int i = 0; i < 256; ++i) {
        sheet.Palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i & 31) << 3),
                                                      static_cast<std::uint8_t>((i >> 5) << 2), 0, 0};
    }
    sheet.RebuildColorTable();
}

// The palette index a board pixel was drawn from (with SetIndexPalette and
// full opacity); kUntouched for the colour UntouchedBoard fills with.
inline constexpr int kUntouched = 2047;
[[nodiscard]] inline int IndexAt(const TOrvaleBoard& board, int x, int y) {
    const std::uint16_t p = board.ScanLine(y)[x];
    return (p >> 11) | (((p >> 5) & 63) << 5);
}

inline TOrvaleBoard UntouchedBoard(int width, int height) {
    TOrvaleBoard board(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) board.ScanLine(y)[x] = 0xFFFF;
    }
    return board;
}

// 1-255, scrambled over x and y.
[[nodiscard]] inline std::uint8_t PatternIndex(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y + 1) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<std::uint8_t>(1 + h % 255);
}

inline void FillPattern(TOrvaleSheet& sheet) {
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = PatternIndex(x, y);
    }
    SetIndexPalette(sheet);
}

}  // namespace vandrel::testing
