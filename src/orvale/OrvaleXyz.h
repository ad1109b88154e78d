#pragma once
// XYZ: the library's own 256-colour image format. "XYZ1", width and height
// as 16-bit little-endian values, then one zlib stream holding the 768-byte
// RGB palette and the indices, top row first.

#include <cstdint>
#include <span>
#include <vector>

#include "orvale/OrvaleImage.h"

namespace vandrel {

// Decodes a whole XYZ file. Raises "Invalid XYZ Image" for a wrong
// signature, the stream read error for a file shorter than its header,
// "Zlib Error" for corrupt compressed data. A stream that ends early still
// yields the rows it holds; the rest are index 0.
[[nodiscard]] OrvaleImage ReadXyzImage(std::span<const std::uint8_t> bytes);

// Encodes an 8-bit image. Raises "An image format is illegal" for other
// depths or a side above 65535, "Zlib Error" if compression fails.
[[nodiscard]] std::vector<std::uint8_t> WriteXyzImage(const OrvaleImage& image);

}  // namespace vandrel
