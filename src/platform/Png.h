#pragma once
// A minimal PNG writer for screenshots of the output: 8-bit RGB, no
// interlace, deflated by zlib at its default level. The same pixels always
// give the same bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vandrel::platform {

// The PNG file of an RGB565 picture (rows of `pitch` pixels), each channel
// widened to 8 bits by repeating its top bits.
[[nodiscard]] std::vector<std::uint8_t> EncodeRgb565Png(const std::uint16_t* pixels, int width, int height,
                                                        int pitch);

// Encodes and writes; raises EFileError when the file cannot be written.
void WriteRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height, int pitch);

}  // namespace vandrel::platform
