#pragma once
// A system graphic for tests where every region has indices of its own, so
// a picture or a pixel shows which part of the skin was drawn where.
//
//   background (x, y)      16 + x + 32 * (y div 8)
//   frame tile t (4 x 4)   144 + t, every third pixel of a diagonal 0 (see-through)
//   cursor tile t          160 + t (frame 0), 176 + t (frame 1), same holes
//   icon t                 192 + t
//   timer digit d          208 + d; colon 218
//   text colour c          220 + c; its first texture row 240 + (c mod 10)
//   pixel (16, 32)         250 (shadow); pixel (0, 32) 251 (screen background)
//   airship shadow         252, 253

#include "orvale/OrvaleSheet.h"

namespace vandrel::testing {

inline void FillTestSkin(TOrvaleSheet& skin) {
    skin.SetSize(160, 80);
    skin.Clear();
    auto set = [&](int x, int y, int index) { skin.ScanLine(y)[x] = static_cast<std::uint8_t>(index); };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) set(x, y, 16 + x + 32 * (y / 8));
    }
    for (int region = 0; region < 3; ++region) {
        const int left = 32 + 32 * region;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int tile = (y / 8) * 4 + x / 8;
                const bool hole = (x + y) % 3 == 0;
                set(left + x, y, hole ? 0 : 144 + 16 * region + tile);
            }
        }
    }
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) set(128 + x, y, 192 + (y / 8) * 4 + x / 8);
    }
    for (int y = 32; y < 48; ++y) {
        for (int d = 0; d < 10; ++d) {
            for (int x = 1; x < 7; ++x) {
                if (y > 33 && y < 46) set(32 + 8 * d + x, y, 208 + d);
            }
        }
        for (int x = 2; x < 6; ++x) {
            if (y == 37 || y == 38 || y == 42 || y == 43) set(112 + x, y, 218);
        }
        for (int x = 0; x < 32; ++x) {
            const int dx = x % 16 - 8;
            const int dy = y - 40;
            if (dx * dx + dy * dy * 4 < 40) set(128 + x, y, 252 + x / 16);
        }
    }
    set(16, 32, 250);
    set(0, 32, 251);
    for (int c = 0; c < 20; ++c) {
        const int left = 16 * (c % 10);
        const int top = 48 + 16 * (c / 10);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) set(left + x, top + y, y == 4 ? 240 + c % 10 : 220 + c);
        }
    }
    for (int i = 1; i < 256; ++i) {
        skin.Palette[static_cast<std::size_t>(i)] = {
            static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91), static_cast<std::uint8_t>(i * 53), 0};
    }
    skin.Palette[250] = {40, 40, 40, 0};
    skin.Palette[0] = {0, 0, 0, 0};
    skin.RebuildColorTable();
}

// A blank sheet with the skin's palette, as a window's sheets are.
inline void PrepareSheet(TOrvaleSheet& sheet, const TOrvaleSheet& skin, int width, int height) {
    sheet.SetSize(width, height);
    sheet.Clear();
    sheet.Palette = skin.Palette;
    sheet.RebuildColorTable();
}

}  // namespace vandrel::testing
