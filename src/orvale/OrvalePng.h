#pragma once
// A small PNG reader and writer: 8-bit palette images and 8-bit-per-channel
// RGB images, not interlaced. CRCs are written but not verified.

#include <cstdint>
#include <span>
#include <vector>

#include "orvale/OrvaleImage.h"

namespace vandrel {

// Decodes a whole PNG file into an 8-bit image (colour type 3) or a 24-bit
// one (colour type 2, blue, green, red per pixel). Raises "Invalid PNG
// Image", "Unsupported PNG Image", "Zlib Error" or the stream read error.
[[nodiscard]] OrvaleImage ReadPngImage(std::span<const std::uint8_t> bytes);

// Encodes an 8-bit image with its 256-entry palette, or a 24-bit image.
// Raises "An image format is illegal" for other depths.
[[nodiscard]] std::vector<std::uint8_t> WritePngImage(const OrvaleImage& image);

// The PNG file of an RGB565 picture (rows of `pitch` pixels) as a 24-bit
// image, each channel widened to 8 bits by repeating its top bits, so a
// screenshot shows full white as 255. The same pixels give the same bytes.
[[nodiscard]] std::vector<std::uint8_t> EncodeRgb565Png(const std::uint16_t* pixels, int width, int height, int pitch);

}  // namespace vandrel
