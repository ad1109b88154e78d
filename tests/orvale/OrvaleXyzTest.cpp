/*
 * Checks the XYZ image reader and writer. A file from another writer must decode to the fixture
 * picture, and written images must read back unchanged. A truncated stream must keep its decoded
 * rows. Each malformed input or unwritable image must throw an Exception whose what() is the
 * expected Messages text. The header used here is eight bytes: four signature bytes, then width
 * and height as little-endian 16-bit numbers, with the compressed pixels after.
 */
#include "orvale/OrvaleXyz.h"

#include <gtest/gtest.h>

#include "OrvaleTestImages.h"
#include "platform/Messages.h"

namespace vandrel {
namespace {

OrvaleImage NoiseImage(int width, int height) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    std::uint32_t seed = 7;
    for (int i = 0; i < width * height; ++i) {
        // A linear congruential step from seed 7, so the picture is the same on every run; the top
        // byte is kept because the low bits of such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        image.Pixels.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    // All 256 entries differ in red and blue, so a read that shuffles or drops palette entries
    // fails the comparison.
    for (int i = 0; i < 256; ++i)
        image.Palette[i] = {static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(~i), 0};
    return image;
}

TEST(OrvaleXyzTest, ReadsAFileOfAnotherWriter) {
    const OrvaleImage image = ReadXyzImage(testing::ReadFixture("python.xyz"));
    const OrvaleImage expected = testing::FixtureImage();
    EXPECT_EQ(image.Width, expected.Width);
    EXPECT_EQ(image.Height, expected.Height);
    EXPECT_EQ(image.BitsPerPixel, 8);
    EXPECT_EQ(image.Pixels, expected.Pixels);
    EXPECT_EQ(image.Palette, expected.Palette);
}

TEST(OrvaleXyzTest, WrittenFilesReadBack) {
    // NoiseImage(0, 0) has no pixels, so the round trip also covers an empty picture.
    for (const OrvaleImage& source : {testing::FixtureImage(), NoiseImage(320, 240), NoiseImage(0, 0)}) {
        const std::vector<std::uint8_t> file = WriteXyzImage(source);
        ASSERT_GE(file.size(), 8u);
        // Width and height sit at bytes 4 to 7, low byte first.
        EXPECT_EQ(file[4] | (file[5] << 8), source.Width);
        EXPECT_EQ(file[6] | (file[7] << 8), source.Height);
        const OrvaleImage back = ReadXyzImage(file);
        EXPECT_EQ(back.Pixels, source.Pixels);
        EXPECT_EQ(back.Palette, source.Palette);
    }
}

TEST(OrvaleXyzTest, TruncatedStreamKeepsItsRowsAndZeroesTheRest) {
    const OrvaleImage source = NoiseImage(64, 64);
    const std::vector<std::uint8_t> file = WriteXyzImage(source);
    // 10 bytes keep the header and two stream bytes, half the file ends mid-stream, and all but
    // five bytes leaves almost everything.
    for (std::size_t keep : {std::size_t{10}, file.size() / 2, file.size() - 5}) {
        SCOPED_TRACE("bytes kept: " + std::to_string(keep));
        const OrvaleImage image = ReadXyzImage(std::span(file).first(keep));
        ASSERT_EQ(image.Pixels.size(), source.Pixels.size());
        // The decoded part is a prefix of the picture; everything after it
        // is index 0.
        std::size_t same = 0;
        while (same < image.Pixels.size() && image.Pixels[same] == source.Pixels[same]) ++same;
        for (std::size_t i = same; i < image.Pixels.size(); ++i) ASSERT_EQ(image.Pixels[i], 0) << "pixel " << i;
        // Only the half-length cut is sure to give a proper prefix, with some pixels decoded but
        // not all.
        if (keep == file.size() / 2) {
            EXPECT_GT(same, 0u);
            EXPECT_LT(same, image.Pixels.size());
        }
    }
}

TEST(OrvaleXyzTest, ErrorsCarryTheirMessages) {
    std::vector<std::uint8_t> good = WriteXyzImage(testing::FixtureImage());
    std::vector<std::uint8_t> badSignature = good;
    badSignature[3] = '2';
    std::vector<std::uint8_t> badZlibHeader = good;
    // Byte 8 is the first byte after the eight-byte header, where the compressed stream begins.
    badZlibHeader[8] = 0x00;
    // A stream holding more data than width·height announces.
    std::vector<std::uint8_t> tooLong = WriteXyzImage(NoiseImage(20, 20));
    // The high bytes of both sides are already 0 for 20, so the header now claims 2 x 2 = 4 pixels
    // against the 400 the stream holds.
    tooLong[4] = 2;
    tooLong[6] = 2;
    // Both sides are 65535, about 4.29 billion pixels, so the pixel buffer cannot be had and the
    // reader must report OutOfMemory.
    std::vector<std::uint8_t> hugeSides = {'X', 'Y', 'Z', '1', 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C};

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The cut-short header has seven bytes, one fewer than the eight the reader needs.
    const Case cases[] = {
        {"wrong signature", badSignature, Messages::InvalidXyzImage},
        {"header cut short", {'X', 'Y', 'Z', '1', 1, 0, 1}, Messages::StreamReadError},
        {"corrupt zlib header", badZlibHeader, Messages::ZlibError},
        {"more data than pixels", tooLong, Messages::ZlibError},
        {"65535 x 65535", hugeSides, Messages::OutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ReadXyzImage(c.bytes);
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }

    // 65536 does not fit the 16-bit width field, and a 24-bit image is not 8-bit indexed; the
    // writer must refuse both with ImageFormatIllegal.
    OrvaleImage wide = NoiseImage(1, 1);
    wide.Width = 65536;
    wide.Pixels.assign(65536, 1);
    OrvaleImage rgb = testing::FixtureImage();
    rgb.BitsPerPixel = 24;
    for (const OrvaleImage* image : {&wide, &rgb}) {
        try {
            (void)WriteXyzImage(*image);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), Messages::ImageFormatIllegal);
        }
    }
}

}  // namespace
}  // namespace vandrel
