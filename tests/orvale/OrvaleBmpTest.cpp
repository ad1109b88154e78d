/*
 * Checks ReadBmpImage and WriteBmpImage against fixture files, hand-built byte arrays and files
 * generated by BmpSpec. BmpSpec's defaults describe a valid 2 × 2 8-bit image with a two-entry
 * palette, and any field can be set wrong. The tests require that decoded Pixels list the top row
 * first whatever the file's row order, that RLE8 runs and deltas are clipped to the image, and
 * that short palettes and a missing last padding are tolerated. They also fix which Messages
 * constant each malformed file raises, and require a written image to read back unchanged.
 */
#include "orvale/OrvaleBmp.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaleTestImages.h"
#include "platform/Messages.h"

namespace vandrel {
namespace {

// Appends v in little-endian order over `bytes` bytes, with every byte past the fourth zero:
// PutLE(out, 0, 12) adds twelve zeros and PutLE(out, 0x0102, 2) adds 0x02, 0x01.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(i < 4 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
}

// A BMP with a 40-byte info header; every field can be set wrong.
struct BmpSpec {
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 2;
    std::uint32_t headerSize = 40;
    std::int64_t pixelOffset = -1;  // -1: right after the palette
    int paletteEntries = 2;
    // Two bottom-up rows of two indices, each padded to four bytes; the first stored row, [1, 0],
    // is the bottom one.
    std::vector<std::uint8_t> body = {1, 0, 0, 0, 0, 1, 0, 0};

    [[nodiscard]] std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out = {'B', 'M'};
        // With the defaults the pixels start at 14 + 40 + 2·4 = 62, right after the palette; a
        // pixelOffset that has been set is written as given, even into the header or past the end.
        const std::uint32_t offset =
            pixelOffset >= 0 ? static_cast<std::uint32_t>(pixelOffset) : 14 + headerSize + paletteEntries * 4;
        PutLE(out, 0, 4);  // file size, not examined
        PutLE(out, 0, 4);
        PutLE(out, offset, 4);
        // From here come the 40 info-header bytes: size, width, height, one plane, bits,
        // compression, twelve zero bytes, colours used and a zero count of important colours.
        PutLE(out, headerSize, 4);
        PutLE(out, static_cast<std::uint32_t>(width), 4);
        PutLE(out, static_cast<std::uint32_t>(height), 4);
        PutLE(out, 1, 2);
        PutLE(out, bits, 2);
        PutLE(out, compression, 4);
        PutLE(out, 0, 12);
        PutLE(out, coloursUsed, 4);
        PutLE(out, 0, 4);
        // A declared header longer than 40 bytes gets zero filler, but only up to 124 bytes, so a
        // huge headerSize runs past the file's end; a size below 40 still gets all 40 bytes.
        for (std::uint32_t i = 40; i < std::min<std::uint32_t>(headerSize, 124); ++i) out.push_back(0);
        // Entries are written blue, green, red, reserved with blue 10·i, so entry 1 comes back
        // from the reader as OrvalePaletteEntry{30, 20, 10, 0}, the file's bytes reversed.
        for (int i = 0; i < paletteEntries; ++i) out.insert(out.end(), {static_cast<std::uint8_t>(i * 10), 20, 30, 0});
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

TEST(OrvaleBmpTest, ReadsFilesOfOtherWriters) {
    const OrvaleImage expected = testing::FixtureImage();
    // The three fixtures store the same 16-colour image bottom-up, top-down and RLE8-compressed,
    // and each must decode to the reference image.
    for (const char* name : {"bottom_up.bmp", "top_down.bmp", "rle8.bmp"}) {
        SCOPED_TRACE(name);
        const OrvaleImage image = ReadBmpImage(testing::ReadFixture(name));
        EXPECT_EQ(image.Width, expected.Width);
        EXPECT_EQ(image.Height, expected.Height);
        EXPECT_EQ(image.BitsPerPixel, 8);
        EXPECT_EQ(image.PaletteSize, 16);
        EXPECT_EQ(image.Pixels, expected.Pixels);
        EXPECT_EQ(image.Palette, expected.Palette);
    }
    // A 24-bit file yields its header fields but, as the test expects, no pixel indices.
    const OrvaleImage rgb = ReadBmpImage(testing::ReadFixture("rgb24.bmp"));
    EXPECT_EQ(rgb.BitsPerPixel, 24);
    EXPECT_EQ(rgb.Width, expected.Width);
    EXPECT_TRUE(rgb.Pixels.empty());
}

TEST(OrvaleBmpTest, Rle8RunsAreClippedToTheImage) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.compression = 1;
    spec.body = {
        255, 7,                        // a run far past the bottom row's end
        0,   0,                        // end of line
        0,   5, 1,   2,   3, 4, 5, 0,  // absolute run of 5 (padded) past the top row's end
        0,   2, 200, 200,              // delta far outside the image
        9,   9,                        // run that lands nowhere
    };                                 // no end-of-bitmap marker: the data simply ends
    const OrvaleImage image = ReadBmpImage(spec.Bytes());
    // Bottom-up, the first line fills the bottom row with 7, 7, 7 and drops the rest of the
    // 255-pixel run. After end of line the absolute run fills the top row with 1, 2, 3 and drops 4
    // and 5. The delta and the last run change nothing, and Pixels list the top row first.
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{1, 2, 3, 7, 7, 7}));

    spec.height = -2;  // top-down RLE: the first line is the top row
    // This is a run of two 4s on the top row, end of line, a run of three 5s, then end of bitmap;
    // the top row's third pixel is never written and reads 0.
    spec.body = {2, 4, 0, 0, 3, 5, 0, 1};
    EXPECT_EQ(ReadBmpImage(spec.Bytes()).Pixels, (std::vector<std::uint8_t>{4, 4, 0, 5, 5, 5}));
}

TEST(OrvaleBmpTest, ShortPalettesAndOffsets) {
    BmpSpec spec;
    spec.coloursUsed = 0;  // 0 announces 256, but only 2 precede the pixels
    // The pixels start at byte 62, so only 8 bytes, two 4-byte entries, lie between header and
    // pixels, and the palette is cut to those two.
    spec.pixelOffset = 14 + 40 + 8;
    const OrvaleImage image = ReadBmpImage(spec.Bytes());
    EXPECT_EQ(image.PaletteSize, 2);
    EXPECT_EQ(image.Palette[1], (OrvalePaletteEntry{30, 20, 10, 0}));
    // Entries past PaletteSize stay default-constructed.
    EXPECT_EQ(image.Palette[2], (OrvalePaletteEntry{}));
    // The pixels are still found at the offset: top row 0, 1, then bottom row 1, 0.
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{0, 1, 1, 0}));

    // A zero-width image has rows without bytes.
    spec = BmpSpec{};
    spec.width = 0;
    spec.height = 7;
    spec.body.clear();
    const OrvaleImage empty = ReadBmpImage(spec.Bytes());
    EXPECT_EQ(empty.Height, 7);
    EXPECT_TRUE(empty.Pixels.empty());

    // The last row may lack its padding.
    spec = BmpSpec{};
    // Six bytes hold the bottom row's four bytes but only the top row's two pixel bytes.
    spec.body.resize(6);
    EXPECT_EQ(ReadBmpImage(spec.Bytes()).Pixels, (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST(OrvaleBmpTest, ReadsTheTwelveByteCoreHeader) {
    const std::vector<std::uint8_t> file = {
        'B', 'M', 0,  0, 0, 0, 0, 0, 0, 0,  // signature, file size, reserved
        32,  0,   0,  0,                    // pixel offset: 14 + 12 + 2 entries of 3 bytes
        12,  0,   0,  0,                    // core header size
        3,   0,   1,  0,                    // width 3, height 1 (16-bit fields)
        1,   0,   8,  0,                    // planes, bits per pixel
        0,   0,   0,                        // entry 0: blue, green, red
        30,  20,  10,                       // entry 1
        1,   0,   1,  0,                    // the row, padded to 4 bytes
    };
    const OrvaleImage image = ReadBmpImage(file);
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(image.PaletteSize, 2);
    // The core header's three-byte entries also come back in reverse byte order.
    EXPECT_EQ(image.Palette[1], (OrvalePaletteEntry{10, 20, 30, 0}));
}

TEST(OrvaleBmpTest, ErrorsCarryTheirMessages) {
    // Builds a default BmpSpec, lets `change` spoil it and returns the file's bytes.
    auto with = [](auto change) {
        BmpSpec spec;
        change(spec);
        return spec.Bytes();
    };
    std::vector<std::uint8_t> notBmp = with([](BmpSpec&) {});
    // Only the signature differs from a valid file.
    notBmp[0] = 'X';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"no BM signature", notBmp, Messages::InvalidBmpImage},
        {"empty file", {}, Messages::InvalidBmpImage},
        {"300 colours", with([](BmpSpec& s) { s.coloursUsed = 300; }), Messages::InvalidBmpImage},
        {"palette past the end", with([](BmpSpec& s) {
             // The 200 announced entries need 800 bytes, but the file holds two entries and no
             // pixels.
             s.coloursUsed = 200;
             s.paletteEntries = 2;
             s.pixelOffset = 0;
             s.body.clear();
         }),
         Messages::InvalidBmpImage},
        {"pixel offset past the end", with([](BmpSpec& s) { s.pixelOffset = 100000; }), Messages::InvalidBmpImage},
        {"pixel offset inside the header", with([](BmpSpec& s) { s.pixelOffset = 20; }), Messages::InvalidBmpImage},
        {"rows past the end", with([](BmpSpec& s) { s.height = 3; }), Messages::InvalidBmpImage},
        {"header of 20 bytes", with([](BmpSpec& s) { s.headerSize = 20; }), Messages::InvalidBmpImage},
        {"negative width", with([](BmpSpec& s) { s.width = -2; }), Messages::InvalidBmpImage},
        {"bit fields at 8 bits", with([](BmpSpec& s) { s.compression = 3; }), Messages::ImageFormatIllegal},
        {"huge height", with([](BmpSpec& s) { s.height = -2147483647 - 1; }), Messages::OutOfMemory},
        {"header cut short", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, Messages::StreamReadError},
        {"header size past the end", with([](BmpSpec& s) {
             // Bytes() caps the filler at 124 bytes, so reading the declared header fails on the
             // data itself rather than on a format check.
             s.headerSize = 0xFFFFFFF0;
             s.pixelOffset = 0;
         }),
         Messages::StreamReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that returns normally fails; a case that throws must carry exactly its message,
        // compared as C strings through what().
        try {
            (void)ReadBmpImage(c.bytes);
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(OrvaleBmpTest, WrittenFilesReadBack) {
    const OrvaleImage source = testing::FixtureImage();
    // Pixels and palette must survive a write followed by a read.
    const OrvaleImage back = ReadBmpImage(WriteBmpImage(source));
    EXPECT_EQ(back.Pixels, source.Pixels);
    EXPECT_EQ(back.Palette, source.Palette);
    OrvaleImage rgb = source;
    rgb.BitsPerPixel = 24;
    // Only indexed images can be written: a 24-bit one is refused with EInvalidGraphic.
    EXPECT_THROW((void)WriteBmpImage(rgb), EInvalidGraphic);
}

}  // namespace
}  // namespace vandrel
