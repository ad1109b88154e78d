#pragma once
// Windows BMP files: 8-bit palette images, uncompressed or RLE8, rows
// bottom-up or top-down, palettes of up to 256 entries. Files of other bit
// depths are described (size and depth) without their pixels, so that the
// sheet loader can refuse them.

#include <cstdint>
#include <span>
#include <vector>

#include "orvale/OrvaleImage.h"

namespace vandrel {

// Raises "Invalid BMP Image" for a file that is not a BMP or whose palette,
// pixel offset or rows do not fit in it, "An image format is illegal" for an
// 8-bit file with a compression other than none or RLE8, and the stream read
// error for a file cut short.
[[nodiscard]] OrvaleImage ReadBmpImage(std::span<const std::uint8_t> bytes);

// Writes an 8-bit image as an uncompressed bottom-up BMP with a 256-entry
// palette. Raises "An image format is illegal" for other depths.
[[nodiscard]] std::vector<std::uint8_t> WriteBmpImage(const OrvaleImage& image);

}  // namespace vandrel
