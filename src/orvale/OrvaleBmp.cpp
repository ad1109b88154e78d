/*
 * Reads and writes BMP files as OrvaleImage values. Reading checks the "BM" signature, takes the
 * pixel offset and the DIB header (the 12-byte core form, or an info header of 40 bytes or more).
 * For 8-bit images it then loads the palette and either copies uncompressed rows or decodes RLE8.
 * Other depths come back with only their size and depth. Writing always produces an uncompressed,
 * bottom-up 8-bit file with a 40-byte info header and a palette counted as 256 entries. The
 * structural checks in this code raise EInvalidGraphic.
 */
#include "orvale/OrvaleBmp.h"

#include <algorithm>
#include <cstring>

#include "platform/SpanReader.h"

namespace vandrel {

using platform::PutBytes;
using platform::PutU16LE;
using platform::PutU32LE;

namespace {

// The file header is 14 bytes; the two DIB header forms are told apart only by their own size
// field.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;

[[noreturn]] void Invalid() { throw EInvalidGraphic(Messages::InvalidBmpImage); }

// Width and height are kept in 64 bits, so a negated 32-bit height and the unsigned 16-bit core
// sizes both fit. Entries are 3 bytes in the core form and 4 in the info form.
struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t headerSize = 0;
};

// Expects the reader at byte 14. A header size other than 12 that is below 40 is invalid. The core
// form has no compression and no colour count, so it keeps RGB and 0 (all 256).
BmpHeader ReadHeader(platform::SpanReader& reader) {
    BmpHeader header;
    header.headerSize = reader.U32LE();
    if (header.headerSize == kCoreHeaderSize) {
        header.width = reader.U16LE();
        header.height = reader.U16LE();
        reader.U16LE();  // planes
        header.bitCount = reader.U16LE();
        header.paletteEntrySize = 3;
        return header;
    }
    if (header.headerSize < kInfoHeaderSize) Invalid();
    // Read as signed 32-bit, so a stored height of 0xFFFFFF80 becomes -128, a top-down image.
    header.width = static_cast<std::int32_t>(reader.U32LE());
    header.height = static_cast<std::int32_t>(reader.U32LE());
    reader.U16LE();  // planes
    header.bitCount = reader.U16LE();
    header.compression = reader.U32LE();
    reader.Skip(12);  // image size, resolution
    header.colorsUsed = reader.U32LE();
    return header;
}

// RLE8 into a bottom-up or top-down image. Runs and deltas that reach past a
// row or the image are clipped; the data may end early.
void DecodeRle8(platform::SpanReader& reader, OrvaleImage& image, bool topDown) {
    const int width = image.Width;
    const int height = image.Height;
    // Pixels outside the image are dropped. y counts rows in file order, so in a bottom-up image
    // of height 4, y = 0 lands in row 3.
    auto put = [&](std::int64_t x, std::int64_t y, std::uint8_t value) {
        if (x < 0 || x >= width || y < 0 || y >= height) return;
        const auto row = static_cast<int>(topDown ? y : height - 1 - y);
        image.Row(row)[x] = value;
    };
    std::int64_t x = 0;
    std::int64_t y = 0;
    // Decoding ends when fewer than two bytes remain or y passes the last row; pixels never
    // written keep the zero the caller filled in.
    while (reader.Remaining() >= 2 && y < height) {
        const std::uint8_t count = reader.U8();
        const std::uint8_t value = reader.U8();
        if (count > 0) {
            // An encoded pair (3, 7) writes three pixels of index 7; x advances by 3 even when
            // some of them are clipped.
            for (int i = 0; i < count; ++i) put(x + i, y, value);
            x += count;
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return;
            case 2: {  // delta
                // A delta without its two bytes ends the decoding.
                if (reader.Remaining() < 2) return;
                x += reader.U8();
                y += reader.U8();
                break;
            }
            default: {  // absolute run, padded to an even length
                // An absolute run of 5 consumes 6 bytes and writes 5 pixels; the read is limited
                // to the bytes left, so short data writes fewer pixels instead of failing.
                const std::size_t padded = value + (value & 1u);
                const auto run = reader.Read(std::min<std::size_t>(padded, reader.Remaining()));
                for (std::size_t i = 0; i < value && i < run.size(); ++i)
                    put(x + static_cast<std::int64_t>(i), y, run[i]);
                x += value;
                break;
            }
        }
    }
}

}  // namespace

OrvaleImage ReadBmpImage(std::span<const std::uint8_t> bytes) {
    platform::SpanReader reader(bytes);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') Invalid();
    // From byte 0 this skips the signature, file size and reserved fields and lands on the pixel
    // offset at byte 10.
    reader.Skip(10);
    const std::uint32_t pixelOffset = reader.U32LE();
    const BmpHeader header = ReadHeader(reader);

    OrvaleImage image;
    // The height is 64-bit, so negating -2147483648 cannot overflow.
    const bool topDown = header.height < 0;
    const std::int64_t height = topDown ? -header.height : header.height;
    if (header.width < 0) Invalid();
    image.BitsPerPixel = header.bitCount;
    if (header.bitCount != 8) {
        // Described only: the sheet loader refuses any depth but 8.
        image.Width = static_cast<int>(std::min<std::int64_t>(header.width, 1 << 30));
        image.Height = static_cast<int>(std::min<std::int64_t>(height, 1 << 30));
        return image;
    }
    // Of the 8-bit images, only uncompressed and RLE8 data are read.
    if (header.compression != kRgb && header.compression != kRle8) throw EInvalidGraphic(Messages::ImageFormatIllegal);
    CheckImageSize(static_cast<std::uint64_t>(header.width), static_cast<std::uint64_t>(height));
    image.Width = static_cast<int>(header.width);
    image.Height = static_cast<int>(height);

    // The palette follows the header; a count of 0 means all 256.
    if (header.colorsUsed > 256) Invalid();
    const std::size_t paletteCount = header.colorsUsed == 0 ? 256 : header.colorsUsed;
    // Seeking by the header's own size skips the extra fields of larger info headers: a 124-byte
    // header puts the palette at 138.
    reader.Seek(kFileHeaderSize + header.headerSize);
    const std::size_t paletteEnd = reader.Position() + paletteCount * header.paletteEntrySize;
    // Some writers announce 256 entries and store fewer before the pixels;
    // only the entries that fit before the pixel data are taken.
    std::size_t available = paletteCount;
    // With a 40-byte header, 4-byte entries and a count of 0, the palette spans 54 to 1078. A
    // pixel offset of 118 then gives (118 - 54) / 4 = 16 entries.
    if (pixelOffset != 0 && pixelOffset < paletteEnd) {
        // Pixels that would start before the palette are invalid.
        if (pixelOffset < reader.Position()) Invalid();
        available = (pixelOffset - reader.Position()) / header.paletteEntrySize;
    }
    if (available * header.paletteEntrySize > reader.Remaining()) Invalid();
    for (std::size_t i = 0; i < available; ++i) {
        const auto entry = reader.Read(header.paletteEntrySize);
        // File entries are ordered blue, green, red, so they are read back to front, with 0 as the
        // fourth value.
        image.Palette[i] = {entry[2], entry[1], entry[0], 0};
    }
    // Only the entries read are counted; the rest of Palette keeps its prior contents.
    image.PaletteSize = static_cast<int>(available);

    // A pixel offset of 0 means the pixels follow the palette directly.
    const std::size_t dataStart = pixelOffset != 0 ? pixelOffset : reader.Position();
    if (dataStart > bytes.size()) Invalid();
    reader.Seek(dataStart);
    // Starting from zeros keeps RLE gaps and skipped deltas at index 0.
    image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height, 0);
    if (header.compression == kRle8) {
        DecodeRle8(reader, image, topDown);
        return image;
    }
    // Rows are padded to a multiple of 4 bytes: width 5 gives a stride of 8.
    const std::size_t stride = (static_cast<std::size_t>(image.Width) + 3) & ~std::size_t{3};
    // The last row need not carry its padding.
    if (image.Height > 0 && stride * (image.Height - 1) + image.Width > reader.Remaining()) Invalid();
    // A zero-width image has no row bytes to copy.
    for (int i = 0; i < image.Height && image.Width > 0; ++i) {
        const std::uint8_t* source = bytes.data() + dataStart + stride * i;
        // A bottom-up file stores the bottom row first, so file row i fills image row Height - 1 -
        // i.
        const int row = topDown ? i : image.Height - 1 - i;
        std::memcpy(image.Row(row), source, static_cast<std::size_t>(image.Width));
    }
    return image;
}

// Only 8-bit images whose pixel buffer holds exactly Width × Height bytes are written.
std::vector<std::uint8_t> WriteBmpImage(const OrvaleImage& image) {
    if (image.BitsPerPixel != 8 || image.Width < 0 || image.Height < 0 ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
        throw EInvalidGraphic(Messages::ImageFormatIllegal);
    }
    const std::size_t stride = (static_cast<std::size_t>(image.Width) + 3) & ~std::size_t{3};
    // The pixels start at 14 + 40 + 1024 = 1078; a 5 × 2 image gives a file of 1078 + 8 · 2 = 1094
    // bytes.
    const std::size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 256 * 4;
    const std::size_t fileSize = pixelOffset + stride * image.Height;
    // The size must fit the 32-bit size field of the file header.
    if (fileSize > 0xFFFFFFFFu) throw EInvalidGraphic(Messages::ImageFormatIllegal);
    std::vector<std::uint8_t> file;
    file.reserve(fileSize);
    PutBytes(file, "BM");
    PutU32LE(file, static_cast<std::uint32_t>(fileSize));
    PutU32LE(file, 0);  // reserved
    PutU32LE(file, static_cast<std::uint32_t>(pixelOffset));
    PutU32LE(file, kInfoHeaderSize);
    PutU32LE(file, static_cast<std::uint32_t>(image.Width));
    // A positive height marks the file as bottom-up, which matches the row order written below.
    PutU32LE(file, static_cast<std::uint32_t>(image.Height));
    PutU16LE(file, 1);  // planes
    PutU16LE(file, 8);  // bits per pixel
    PutU32LE(file, kRgb);
    PutU32LE(file, static_cast<std::uint32_t>(stride * image.Height));
    PutU32LE(file, 2835);  // 72 dpi
    PutU32LE(file, 2835);
    PutU32LE(file, 256);  // colours used
    PutU32LE(file, 0);    // colours important: all
    // Each palette entry is written blue, green, red, 0.
    for (const OrvalePaletteEntry& entry : image.Palette)
        file.insert(file.end(), {entry.Blue, entry.Green, entry.Red, 0});
    // The bottom row is written first, each row padded with zeros up to the stride.
    for (int y = image.Height - 1; y >= 0; --y) {
        file.insert(file.end(), image.Row(y), image.Row(y) + image.Width);
        file.insert(file.end(), stride - static_cast<std::size_t>(image.Width), 0);
    }
    return file;
}

}  // namespace vandrel
