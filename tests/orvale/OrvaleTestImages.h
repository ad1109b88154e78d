/*
 * Builds the reference picture that the fixture image files hold, and assembles PNG byte streams
 * by hand so tests can feed a decoder files with chosen chunks. A hand-made PNG is PngSignature,
 * then PngChunk results (IhdrData for the header, Compress for the image data) joined with Append.
 * PngChunk and IhdrData write their integers big-endian through PutBE.
 */
#pragma once
// The picture that every file in tests/fixtures/images holds (see
// make_images.py there), and small builders for hand-made image files.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"

namespace vandrel::testing {

inline constexpr int kFixtureWidth = 13;
inline constexpr int kFixtureHeight = 7;
inline constexpr int kFixtureColours = 16;

// The x*y term makes the index depend on both coordinates together, so swapped or shifted rows
// change many pixels; for x = 2, y = 3 it gives (14 + 39 + 6) % 16 = 11.
inline std::uint8_t FixtureIndex(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) % 16); }

inline OrvalePaletteEntry FixtureColour(int i) {
    // The three channels step at different rates, so swapped channels show; for i = 15 this gives
    // 240, 135, 43 (555 % 256) and a fourth byte of 0.
    return {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 8),
            static_cast<std::uint8_t>(i * 37 % 256), 0};
}

// The fixture picture as an 8-bit image with a 256-entry palette whose
// entries past the 16th are black.
inline OrvaleImage FixtureImage() {
    OrvaleImage image;
    image.Width = kFixtureWidth;
    image.Height = kFixtureHeight;
    image.PaletteSize = kFixtureColours;
    for (int i = 0; i < kFixtureColours; ++i) image.Palette[i] = FixtureColour(i);
    for (int y = 0; y < kFixtureHeight; ++y) {
        for (int x = 0; x < kFixtureWidth; ++x) image.Pixels.push_back(FixtureIndex(x, y));
    }
    return image;
}

inline std::string FixturePath(const std::string& name) {
    // VANDREL_SOURCE_DIR must be defined at build time, so fixtures are found from the source tree
    // whatever the working folder is.
    return std::string(VANDREL_SOURCE_DIR) + "/tests/fixtures/images/" + name;
}

inline std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    return platform::ReadWholeFile(FixturePath(name));
}

inline void PutBE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG chunk with a correct CRC unless badCrc.
inline std::vector<std::uint8_t> PngChunk(const std::string& type, const std::vector<std::uint8_t>& data,
                                          bool badCrc = false) {
    std::vector<std::uint8_t> out;
    PutBE(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length field, hence the start at offset 4
    // and the span of 4 + data.size() bytes.
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(4 + data.size())));
    // Inverting every bit gives a CRC that can never equal the correct one.
    if (badCrc) crc ^= 0xFFFFFFFFu;
    PutBE(out, crc);
    return out;
}

inline std::vector<std::uint8_t> PngSignature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

inline std::vector<std::uint8_t> IhdrData(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                                          std::uint8_t colourType, std::uint8_t interlace = 0) {
    std::vector<std::uint8_t> data;
    PutBE(data, width);
    PutBE(data, height);
    // After the two sides come bit depth, colour type, compression method 0, filter method 0 and
    // the interlace flag, 13 bytes in all.
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return data;
}

inline std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& raw) {
    // compressBound is the most compress2 can need; compress2 writes the real length back into
    // size, and the resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

inline void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

}  // namespace vandrel::testing
