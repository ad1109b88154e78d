/*
 * Tests the PNG reader and writer against fixture files made by other writers, against hand-built
 * chunk sequences, and through round trips. A small local parser, Chunks, splits a file into chunk
 * types and data. Resplit uses it to rebuild a fixture with its compressed stream cut into IDAT
 * chunks at chosen offsets, and StreamSize gives the range of those offsets. Decoded images are
 * compared with the shared fixture image, either as indices plus palette or, for RGB files, as
 * bytes expanded through that palette. Each rejected file must throw one exact message.
 */
#include "orvale/OrvalePng.h"

#include <cstddef>
#include <gtest/gtest.h>

#include "OrvaleTestImages.h"
#include "platform/Messages.h"

namespace vandrel {
namespace {

using testing::Append;
using testing::IhdrData;
using testing::PngChunk;
using testing::PngSignature;

// Keeps only the type and data; the length and CRC fields are dropped.
struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Splits a PNG file into its chunks (the test's own parser).
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& file) {
    std::vector<Chunk> chunks;
    // Parsing starts after the 8-byte signature.
    std::size_t at = 8;
    // Each chunk needs 12 bytes of framing (4 length, 4 type, 4 CRC), so the loop stops once fewer
    // than 12 bytes remain.
    while (at + 12 <= file.size()) {
        // The length is read big-endian.
        const std::uint32_t length = (file[at] << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
        const auto chunk = file.begin() + static_cast<std::ptrdiff_t>(at);
        chunks.push_back({std::string(chunk + 4, chunk + 8),
                          std::vector<std::uint8_t>(chunk + 8, chunk + 8 + static_cast<std::ptrdiff_t>(length))});
        // Skips the data plus the framing; an empty IEND advances by exactly 12.
        at += 12 + length;
    }
    return chunks;
}

// The fixture's header, palette and compressed stream, rebuilt with the
// stream cut into IDAT chunks at the given offsets.
std::vector<std::uint8_t> Resplit(const std::string& fixture, const std::vector<std::size_t>& cuts) {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> file = PngSignature();
    // IDAT data is joined into one stream, and every other chunk except IEND is copied in order
    // through PngChunk. Any chunk that followed the IDATs therefore ends up before them.
    for (const Chunk& chunk : Chunks(testing::ReadFixture(fixture))) {
        if (chunk.type == "IDAT") {
            Append(stream, chunk.data);
        } else if (chunk.type != "IEND") {
            Append(file, PngChunk(chunk.type, chunk.data));
        }
    }
    std::size_t from = 0;
    // Cuts must rise and stay within the stream. Each cut closes one IDAT, so n cuts give n + 1
    // chunks; a cut at 0 makes the first IDAT empty.
    for (std::size_t cut : cuts) {
        Append(file, PngChunk("IDAT", {stream.begin() + static_cast<std::ptrdiff_t>(from),
                                       stream.begin() + static_cast<std::ptrdiff_t>(cut)}));
        from = cut;
    }
    // The last IDAT runs from the final cut to the end, so a cut equal to the stream size leaves
    // it empty.
    Append(file, PngChunk("IDAT", {stream.begin() + static_cast<std::ptrdiff_t>(from), stream.end()}));
    Append(file, PngChunk("IEND", {}));
    return file;
}

std::size_t StreamSize(const std::string& fixture) {
    std::size_t size = 0;
    for (const Chunk& chunk : Chunks(testing::ReadFixture(fixture))) {
        if (chunk.type == "IDAT") size += chunk.data.size();
    }
    return size;
}

// Compares the pixel indices and the whole palette array with the fixture, so the reader must set
// the entries beyond the file's PLTE exactly as the fixture has them.
void ExpectFixturePalette(const OrvaleImage& image) {
    const OrvaleImage expected = testing::FixtureImage();
    EXPECT_EQ(image.Pixels, expected.Pixels);
    EXPECT_EQ(image.Palette, expected.Palette);  // entries 16-255 black
}

// Expands each fixture index through the fixture palette into Blue, Green, Red byte order, which
// is what the reader must return for a 24-bit image.
std::vector<std::uint8_t> FixtureRgbPixels() {
    std::vector<std::uint8_t> bgr;
    const OrvaleImage source = testing::FixtureImage();
    for (std::uint8_t index : source.Pixels) {
        const OrvalePaletteEntry c = source.Palette[index];
        bgr.insert(bgr.end(), {c.Blue, c.Green, c.Red});
    }
    return bgr;
}

TEST(OrvalePngTest, ReadsFilesOfOtherWriters) {
    // Every filter type, a 16-entry palette, ancillary chunks, a bad CRC and
    // a last IDAT holding only the end of the stream.
    for (const char* name : {"palette_split.png", "palette_plain.png"}) {
        SCOPED_TRACE(name);
        // Both palette fixtures must decode to the same image as each other and as the fixture.
        const OrvaleImage image = ReadPngImage(testing::ReadFixture(name));
        EXPECT_EQ(image.Width, testing::kFixtureWidth);
        EXPECT_EQ(image.Height, testing::kFixtureHeight);
        EXPECT_EQ(image.BitsPerPixel, 8);
        EXPECT_EQ(image.PaletteSize, 16);
        ExpectFixturePalette(image);
    }
    // The RGB fixture must decode to the palette fixture's colours, expanded pixel by pixel.
    const OrvaleImage rgb = ReadPngImage(testing::ReadFixture("rgb.png"));
    EXPECT_EQ(rgb.BitsPerPixel, 24);
    EXPECT_EQ(rgb.Pixels, FixtureRgbPixels());
}

TEST(OrvalePngTest, IdatSplitAtEveryOffsetDecodesTheSame) {
    for (const char* name : {"palette_plain.png", "rgb.png"}) {
        const std::size_t size = StreamSize(name);
        // The cut runs from 0 to size inclusive, so both an empty first IDAT and an empty last
        // IDAT are tried.
        for (std::size_t cut = 0; cut <= size; ++cut) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            const OrvaleImage image = ReadPngImage(Resplit(name, {cut}));
            if (image.BitsPerPixel == 8) {
                ExpectFixturePalette(image);
            } else {
                EXPECT_EQ(image.Pixels, FixtureRgbPixels());
            }
        }
        std::vector<std::size_t> everyByte;
        // Cuts 1..size-1 give size chunks of one byte each; for example, a 50-byte stream becomes
        // 50 IDATs.
        for (std::size_t cut = 1; cut < size; ++cut) everyByte.push_back(cut);
        SCOPED_TRACE(std::string(name) + " one byte per IDAT");
        const OrvaleImage image = ReadPngImage(Resplit(name, everyByte));
        EXPECT_EQ(image.Width, testing::kFixtureWidth);
        if (image.BitsPerPixel == 8) ExpectFixturePalette(image);
    }
}

TEST(OrvalePngTest, RejectsMalformedAndUnsupportedFiles) {
    // The header is a 2x2 image, 8 bits deep, colour type 3 (palette). Each row of rows is a
    // filter byte 0 followed by two indices.
    const auto header = PngChunk("IHDR", IhdrData(2, 2, 8, 3));
    const auto palette = PngChunk("PLTE", {1, 2, 3});
    const auto end = PngChunk("IEND", {});
    const std::vector<std::uint8_t> rows = {0, 1, 1, 0, 1, 1};
    const auto data = PngChunk("IDAT", testing::Compress(rows));
    auto file = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out = PngSignature();
        for (const auto& part : parts) Append(out, part);
        return out;
    };
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    auto compressed = testing::Compress(rows);
    // The stream is split after 4 bytes, so a chunk placed between the halves arrives before the
    // rows are complete.
    const auto firstHalf = PngChunk("IDAT", {compressed.begin(), compressed.begin() + 4});
    const auto secondHalf = PngChunk("IDAT", {compressed.begin() + 4, compressed.end()});
    std::vector<std::uint8_t> hugeLength = file({header});
    // The declared length is far beyond the 3 data bytes that follow, so the reader runs out of
    // file.
    Append(hugeLength, {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T', 1, 2, 3});

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Malformed structure gives InvalidPngImage, legal but unhandled colour types, depths or
    // interlacing give UnsupportedPngImage, size caps give OutOfMemory, and truncation gives
    // StreamReadError.
    const Case cases[] = {
        {"wrong signature", {137, 'P', 'N', 'G', 13, 10, 26, 11}, Messages::InvalidPngImage},
        {"IHDR of 14 bytes",
         file({PngChunk("IHDR",
                        [] {
                            auto d = IhdrData(2, 2, 8, 3);
                            // One extra byte on the 13-byte IHDR payload that PNG defines.
                            d.push_back(0);
                            return d;
                        }()),
               end}),
         Messages::InvalidPngImage},
        {"PLTE of 771 bytes", file({header, PngChunk("PLTE", std::vector<std::uint8_t>(771)), end}),
         Messages::InvalidPngImage},
        {"chunk between IDATs mid-row", file({header, palette, firstHalf, PngChunk("tEXt", {'a'}), secondHalf, end}),
         Messages::InvalidPngImage},
        {"IEND with data", file({header, palette, data, PngChunk("IEND", {0})}), Messages::InvalidPngImage},
        {"IDAT before IHDR", file({data, header, end}), Messages::InvalidPngImage},
        {"chunk before IHDR", file({palette, header, data, end}), Messages::InvalidPngImage},
        {"second IHDR", file({header, palette, header, data, end}), Messages::InvalidPngImage},
        {"IEND only", file({end}), Messages::InvalidPngImage},
        {"greyscale", file({PngChunk("IHDR", IhdrData(2, 2, 8, 0)), end}), Messages::UnsupportedPngImage},
        {"grey with alpha", file({PngChunk("IHDR", IhdrData(2, 2, 8, 4)), end}), Messages::UnsupportedPngImage},
        {"RGBA", file({PngChunk("IHDR", IhdrData(2, 2, 8, 6)), end}), Messages::UnsupportedPngImage},
        {"16-bit RGB", file({PngChunk("IHDR", IhdrData(2, 2, 16, 2)), end}), Messages::UnsupportedPngImage},
        {"4-bit palette", file({PngChunk("IHDR", IhdrData(2, 2, 4, 3)), end}), Messages::UnsupportedPngImage},
        {"Adam7 interlaced", file({PngChunk("IHDR", IhdrData(2, 2, 8, 3, 1)), end}), Messages::UnsupportedPngImage},
        {"width beyond the cap", file({PngChunk("IHDR", IhdrData(0x7FFFFFFF, 1, 8, 3)), end}), Messages::OutOfMemory},
        {"area beyond the cap", file({PngChunk("IHDR", IhdrData(60000, 60000, 8, 2)), end}), Messages::OutOfMemory},
        {"ends before IEND", file({header, palette, data}), Messages::StreamReadError},
        {"CRC cut off", cut(file({header, palette, data, end}), 1), Messages::StreamReadError},
        {"length beyond the file", hugeLength, Messages::StreamReadError},
        {"only the signature", PngSignature(), Messages::StreamReadError},
    };
    // Each case must throw an Exception with exactly its message; a normal return counts as a
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ReadPngImage(c.bytes);
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(OrvalePngTest, AcceptsOddButHarmlessFiles) {
    const auto header = PngChunk("IHDR", IhdrData(2, 2, 8, 3));
    const std::vector<std::uint8_t> rows = {0, 1, 2, 0, 3, 4};
    auto compressed = testing::Compress(rows);
    std::vector<std::uint8_t> file = PngSignature();
    Append(file, header);
    // Six bytes of PLTE make two entries, which gives PaletteSize 2.
    Append(file, PngChunk("PLTE", {9, 9, 9, 1, 1, 1}, true));  // bad CRC
    Append(file, PngChunk("IDAT", {}));                        // empty IDAT
    Append(file, PngChunk("IDAT", compressed));
    Append(file, PngChunk("IDAT", {}));  // empty IDAT after the last row
    // An unknown chunk type between IDAT and IEND must be skipped.
    Append(file, PngChunk("zZzZ", {1, 2, 3}));
    Append(file, PngChunk("IEND", {}));
    const OrvaleImage image = ReadPngImage(file);
    // Every row uses filter 0, so the indices come through unchanged. Indices 3 and 4 lie past the
    // two-entry palette and are still accepted.
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(image.Palette[1], (OrvalePaletteEntry{1, 1, 1, 0}));
    EXPECT_EQ(image.PaletteSize, 2);

    // A zero-width image still has one filter byte per row.
    std::vector<std::uint8_t> zeroWidth = PngSignature();
    Append(zeroWidth, PngChunk("IHDR", IhdrData(0, 3, 8, 3)));
    // Three rows of width 0 need just three filter bytes; filter types 1 and 4 have no pixel bytes
    // to work on.
    Append(zeroWidth, PngChunk("IDAT", testing::Compress({0, 1, 4})));
    Append(zeroWidth, PngChunk("IEND", {}));
    const OrvaleImage empty = ReadPngImage(zeroWidth);
    EXPECT_EQ(empty.Height, 3);
    EXPECT_TRUE(empty.Pixels.empty());

    // Corrupt compressed data yields no error of its own; the rows it cannot
    // fill read on until IEND, which ends the image.
    std::vector<std::uint8_t> corrupt = PngSignature();
    Append(corrupt, header);
    Append(corrupt, PngChunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF}));
    Append(corrupt, PngChunk("IEND", {}));
    // Only the exception type is checked here, not its message.
    EXPECT_THROW((void)ReadPngImage(corrupt), EInvalidGraphic);
}

TEST(OrvalePngTest, WrittenFilesReadBackAndCarryValidChunks) {
    OrvaleImage palette = testing::FixtureImage();
    OrvaleImage rgb = palette;
    rgb.BitsPerPixel = 24;
    rgb.Pixels = FixtureRgbPixels();
    // Large enough for several 64 KiB IDAT chunks even after compression.
    OrvaleImage noisy;
    noisy.Width = 300;
    noisy.Height = 300;
    std::uint32_t seed = 1;
    for (int i = 0; i < 300 * 300; ++i) {
        // A linear congruential step; the top byte of each state becomes one index, so the 90000
        // pixels barely compress.
        seed = seed * 1103515245u + 12345u;
        noisy.Pixels.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    for (int i = 0; i < 256; ++i)
        noisy.Palette[i] = {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i), 0};

    for (const OrvaleImage* source : {&palette, &rgb, &noisy}) {
        const std::vector<std::uint8_t> file = WritePngImage(*source);
        const OrvaleImage back = ReadPngImage(file);
        EXPECT_EQ(back.Width, source->Width);
        EXPECT_EQ(back.BitsPerPixel, source->BitsPerPixel);
        EXPECT_EQ(back.Pixels, source->Pixels);
        if (source->BitsPerPixel == 8) {
            EXPECT_EQ(back.Palette, source->Palette);
        }
        int idats = 0;
        for (const Chunk& chunk : Chunks(file)) {
            EXPECT_EQ(PngChunk(chunk.type, chunk.data).size(), chunk.data.size() + 12);
            if (chunk.type == "IDAT") {
                ++idats;
                // The writer must keep each IDAT payload within 65536 bytes.
                EXPECT_LE(chunk.data.size(), 65536u);
            }
        }
        // Every chunk's CRC is right: the file is a concatenation of chunks
        // rebuilt with computed CRCs.
        std::vector<std::uint8_t> rebuilt = PngSignature();
        for (const Chunk& chunk : Chunks(file)) Append(rebuilt, PngChunk(chunk.type, chunk.data));
        // Equality holds only if every CRC the writer stored matches the computed one and no bytes
        // follow the last parsed chunk.
        EXPECT_EQ(rebuilt, file);
        if (source == &noisy) {
            EXPECT_GT(idats, 1);
        }
    }
    OrvaleImage fourBit = palette;
    fourBit.BitsPerPixel = 4;
    // The writer refuses 4 bits per pixel.
    EXPECT_THROW((void)WritePngImage(fourBit), EInvalidGraphic);
}

}  // namespace
}  // namespace vandrel
