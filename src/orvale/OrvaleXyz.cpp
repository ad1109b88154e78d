/*
 * Reads and writes XYZ images. Reading checks the four-byte signature and the little-endian size,
 * inflates the rest of the file into one buffer sized for the palette plus every index, and splits
 * that buffer into the image's palette and pixels. Writing packs the palette and pixels into one
 * buffer, deflates it in a single call and puts the eight-byte header in front.
 */
#include "orvale/OrvaleXyz.h"

#include <algorithm>
#include <cstring>

#include "orvale/OrvaleZlib.h"
#include "platform/SpanReader.h"

namespace vandrel {
namespace {

// Red, green and blue for each of 256 entries, with no fourth byte: 256 × 3 = 768.
constexpr std::size_t kPaletteBytes = 768;
constexpr std::uint8_t kSignature[] = {'X', 'Y', 'Z', '1'};

}  // namespace

OrvaleImage ReadXyzImage(std::span<const std::uint8_t> bytes) {
    platform::SpanReader reader(bytes);
    const auto signature = reader.Read(4);
    if (!std::equal(signature.begin(), signature.end(), kSignature)) throw EInvalidGraphic(Messages::InvalidXyzImage);
    const std::uint16_t width = reader.U16LE();
    const std::uint16_t height = reader.U16LE();
    CheckImageSize(width, height);

    ZlibInflater inflater;
    // The buffer is zero-filled and sized for the whole image up front, so a stream that ends
    // early leaves the missing entries and indices at 0. For example, a 4 × 2 image needs 768 + 8
    // = 776 bytes.
    std::vector<std::uint8_t> payload(kPaletteBytes + std::size_t{width} * height, 0);
    inflater.SetInput(reader.Read(reader.Remaining()));
    std::size_t produced = 0;
    const int result = inflater.Inflate(payload, Z_FINISH, produced);
    // A stream cut short reports Z_BUF_ERROR once its input is used up; the
    // rows it did hold are kept, as for any early end.
    const bool truncated = result == Z_BUF_ERROR && inflater.InputLeft() == 0;
    if (result < 0 && !truncated) throw Exception(Messages::ZlibError);

    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = 8;
    image.PaletteSize = 256;
    for (int i = 0; i < 256; ++i) {
        // Each entry takes three consecutive payload bytes, and its fourth field is set to 0.
        image.Palette[i] = {payload[i * 3], payload[i * 3 + 1], payload[i * 3 + 2], 0};
    }
    image.Pixels.assign(payload.begin() + kPaletteBytes, payload.end());
    return image;
}

std::vector<std::uint8_t> WriteXyzImage(const OrvaleImage& image) {
    // Sides above 65535 would not fit the 16-bit header fields.
    if (image.BitsPerPixel != 8 || image.Width < 0 || image.Height < 0 || image.Width > 65535 || image.Height > 65535 ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
        throw EInvalidGraphic(Messages::ImageFormatIllegal);
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(kPaletteBytes + image.Pixels.size());
    for (const OrvalePaletteEntry& entry : image.Palette) {
        payload.push_back(entry.Red);
        payload.push_back(entry.Green);
        payload.push_back(entry.Blue);
    }
    payload.insert(payload.end(), image.Pixels.begin(), image.Pixels.end());

    ZlibDeflater deflater;
    z_stream& stream = deflater.Stream();
    // deflateBound sizes the output so that one Z_FINISH call can finish the stream; any result
    // other than Z_STREAM_END raises.
    std::vector<std::uint8_t> compressed(deflateBound(&stream, static_cast<uLong>(payload.size())));
    stream.next_in = payload.data();
    stream.avail_in = static_cast<uInt>(payload.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw Exception(Messages::ZlibError);
    compressed.resize(stream.total_out);

    // Header and stream written into one buffer of the final size.
    std::vector<std::uint8_t> file(8 + compressed.size());
    std::memcpy(file.data(), kSignature, 4);
    // Values are stored low byte first; for example, width 300 (0x12C) is written as 0x2C, 0x01.
    file[4] = static_cast<std::uint8_t>(image.Width & 0xFF);
    file[5] = static_cast<std::uint8_t>(image.Width >> 8);
    file[6] = static_cast<std::uint8_t>(image.Height & 0xFF);
    file[7] = static_cast<std::uint8_t>(image.Height >> 8);
    std::memcpy(file.data() + 8, compressed.data(), compressed.size());
    return file;
}

}  // namespace vandrel
