/*
 * Writes an RGB565 picture as a PNG in three steps. Each row is widened to 8-bit RGB behind a zero
 * filter byte, all rows are deflated in one zlib call, and the signature is followed by IHDR, IDAT
 * and IEND chunks built by PutChunk. Nothing varies between calls except the pixels, so equal
 * pixels give equal bytes.
 */
#include "platform/Png.h"

#include <zlib.h>

#include <array>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::platform {
namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Most significant byte first, as PNG requires; for example, 320 goes out as 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length, so it starts at typeAt. Passing 0
    // starts zlib's CRC from its initial value.
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodeRgb565Png(const std::uint16_t* pixels, int width, int height, int pitch) {
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus three bytes per pixel; for example, 320×240 gives 240 × 961
    // = 230640 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter type: none
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned p = row[x];
            const unsigned r = (p >> 11) & 0x1F;
            const unsigned g = (p >> 5) & 0x3F;
            const unsigned b = p & 0x1F;
            // Repeating the top bits into the low ones maps the full range onto 0–255. For
            // example, red 31 gives 248 | 7 = 255, 0 gives 0, and 16 gives 128 | 4 = 132. Green
            // has six bits, so it shifts by 2 and 4 instead.
            raw.push_back(static_cast<std::uint8_t>((r << 3) | (r >> 2)));
            raw.push_back(static_cast<std::uint8_t>((g << 2) | (g >> 4)));
            raw.push_back(static_cast<std::uint8_t>((b << 3) | (b >> 2)));
        }
    }
    // compressBound is the most compress2 can need, so the output always fits; it is then trimmed
    // to the real size.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

void WriteRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height, int pitch) {
    WriteWholeFile(path, EncodeRgb565Png(pixels, width, height, pitch));
}

}  // namespace vandrel::platform
