#pragma once
// The body shared by the image reader fuzz targets. Every input must end in
// an image or one of the library's exceptions; an 8-bit image must also load
// into a sheet, draw onto a board and survive a write-then-read round trip.
#include <cstddef>
#include <cstdint>
#include <span>

#include "orvale/OrvaleImage.h"
#include "orvale/OrvaleSheet.h"
#include "platform/Exception.h"

namespace vandrel::fuzz {

template <class TRead, class TWrite>
int FuzzImageReader(std::span<const std::uint8_t> bytes, TRead read, TWrite write) {
    const std::size_t size = bytes.size();
    OrvaleImage image;
    try {
        image = read(bytes);
    } catch (const Exception&) {
        return 0;
    }
    if (image.BitsPerPixel != 8 || image.Width == 0 || image.Height == 0) return 0;
    TOrvaleSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromImage(image, 0, 0);
    sheet.Transparent = (size & 1) != 0;
    sheet.SetOpacity(static_cast<int>(size % 256));
    TOrvaleBoard board(64, 48);
    board.DrawSheet(-3, -2, sheet, {-1, -1, image.Width + 1, image.Height + 1});
    board.DrawSheetStretched({-5, 7, 70, 30}, sheet, sheet.GetBounds());
    board.DrawSheetRotated(32.0, 24.0, 0.75, static_cast<std::uint8_t>(size), image.Height / 2.0, image.Width / 2.0,
                           sheet.GetBounds(), sheet);
    board.DrawSheetWaved(30.0, 20.0, 1.5, -static_cast<int>(size), 3, 4.0, image.Height / 2.0, image.Width / 2.0,
                         sheet.GetBounds(), sheet);
    // The round trip only for modest sizes, to keep the fuzzer fast.
    if (image.Pixels.size() <= (std::size_t{1} << 20) && image.Width <= 65535 && image.Height <= 65535) {
        const OrvaleImage back = read(write(image));
        if (back.Pixels != image.Pixels || back.Palette != image.Palette) __builtin_trap();
    }
    return 0;
}

}  // namespace vandrel::fuzz
