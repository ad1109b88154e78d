/*
 * Checks EncodeRgb565Png byte by byte. It checks the signature and the IHDR chunk's fields and
 * CRC. It then checks that the IDAT data inflates to filter-0 rows of 8-bit RGB, widened from
 * RGB565 and read at the given pitch.
 */
#include "orvale/OrvalePng.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace vandrel {
namespace {

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

TEST(ScreenshotPngTest, ScreenshotDecodesToTheWidenedPixels) {
    // 2x2 inside a pitch of 3: red, green / blue, white; the third column is
    // padding that must not appear.
    const std::vector<std::uint16_t> pixels{0xF800, 0x07E0, 0x1234, 0x001F, 0xFFFF, 0x1234};
    const auto png = EncodeRgb565Png(pixels.data(), 2, 2, 3);

    // Signature, the 25-byte IHDR chunk, and at least the 12 bytes of chunk framing each for IDAT
    // and IEND.
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(BigEndian32(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 2u);
    EXPECT_EQ(BigEndian32(png, 20), 2u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 2);  // RGB
    // The CRC at 29 covers the 17 bytes of type and data that start at 12.
    EXPECT_EQ(BigEndian32(png, 29), crc32(0, png.data() + 12, 17));

    // 8 signature bytes plus the 25 of IHDR put the IDAT chunk at 33.
    const std::size_t idat = 33;
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const std::uint32_t length = BigEndian32(png, idat);
    std::vector<std::uint8_t> raw(2 * (1 + 6));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, png.data() + idat + 8, length), Z_OK);
    // Each row is a filter byte 0 then three bytes a pixel: 0xF800 widens to 255,0,0 and 0xFFFF to
    // 255,255,255, and the padding value 0x1234 never appears.
    EXPECT_EQ(raw, (std::vector<std::uint8_t>{0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

}  // namespace
}  // namespace vandrel
