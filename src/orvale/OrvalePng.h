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

}  // namespace vandrel
