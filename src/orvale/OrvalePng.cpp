/*
 * Reads and writes PNG files. PngDecoder walks the chunks in order: IHDR must come first and sizes
 * the pixel, staging and previous-row buffers, and PLTE fills the palette. Each IDAT feeds the
 * inflater, whose output is gathered a batch of rows at a time, unfiltered against the row above
 * and stored blue-green-red. WritePngImage emits IHDR, a full PLTE for palette images, IDAT chunks
 * of unfiltered deflated rows and IEND. EncodeRgb565Png widens a 16-bit picture to 24 bits and
 * hands it to WritePngImage.
 */
#include "orvale/OrvalePng.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "orvale/OrvaleZlib.h"
#include "platform/SpanReader.h"

namespace vandrel {

using platform::PutU32BE;
namespace {

constexpr std::uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kOutputBufferSize = 65536;
constexpr std::size_t kStagingBytes = 65536;

// Packs the four characters big-endian, the same way U32BE reads a chunk's type field, so the
// constants below compare directly with what Decode reads.
constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

constexpr std::uint32_t kIhdr = ChunkType("IHDR");
constexpr std::uint32_t kPlte = ChunkType("PLTE");
constexpr std::uint32_t kIdat = ChunkType("IDAT");
constexpr std::uint32_t kIend = ChunkType("IEND");

[[noreturn]] void Invalid() { throw EInvalidGraphic(Messages::InvalidPngImage); }
[[noreturn]] void Unsupported() { throw EInvalidGraphic(Messages::UnsupportedPngImage); }

// Picks whichever neighbour is closest to left + above - upperLeft, preferring left and then above
// on ties. Example: left 10, above 20, upperLeft 15 give estimate 15 and distances 5, 5 and 0, so
// 15 is returned.
inline std::uint8_t Paeth(int left, int above, int upperLeft) {
    const int estimate = left + above - upperLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toUpperLeft = std::abs(estimate - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft) return static_cast<std::uint8_t>(left);
    if (toAbove <= toUpperLeft) return static_cast<std::uint8_t>(above);
    return static_cast<std::uint8_t>(upperLeft);
}

// Undoes the row filter in place. `row` and `previous` are the data bytes
// without the filter byte.
void Unfilter(int filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t length, std::size_t pixelBytes) {
    // The first pixel's bytes have no left neighbour, so filters 3 and 4 treat left as 0 there and
    // filter 1 leaves them alone. Every sum wraps modulo 256 through the uint8 cast. Example for
    // filter 3 with pixelBytes 3: row[3] gains (row[0] + previous[3]) / 2, where row[0] is already
    // reconstructed.
    switch (filter) {
        case 1:
            for (std::size_t i = pixelBytes; i < length; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - pixelBytes]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < pixelBytes && i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + previous[i] / 2);
            }
            for (std::size_t i = pixelBytes; i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + (row[i - pixelBytes] + previous[i]) / 2);
            }
            break;
        case 4:
            for (std::size_t i = 0; i < pixelBytes && i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + Paeth(0, previous[i], 0));
            }
            for (std::size_t i = pixelBytes; i < length; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] +
                                                   Paeth(row[i - pixelBytes], previous[i], previous[i - pixelBytes]));
            }
            break;
        default:
            // 0, and unknown filter types, leave the bytes as they are.
            break;
    }
}

class PngDecoder {
public:
    explicit PngDecoder(std::span<const std::uint8_t> bytes) : reader_(bytes) {}

    OrvaleImage Decode() {
        const auto signature = reader_.Read(8);
        if (!std::equal(signature.begin(), signature.end(), kSignature)) Invalid();
        bool ended = false;
        while (!ended) {
            const std::uint32_t length = reader_.U32BE();
            const std::uint32_t type = reader_.U32BE();
            // A length beyond the rest of the file fails here, before any
            // of its data is used.
            if (length > reader_.Remaining()) reader_.Read(length);
            // ReadHeader sizes every buffer that PLTE and IDAT handling use, so no other chunk may
            // be processed before it.
            if (!haveHeader_ && type != kIhdr) Invalid();
            switch (type) {
                case kIhdr: ReadHeader(length); break;
                case kPlte: ReadPalette(length); break;
                case kIdat: ReadData(length); break;
                case kIend:
                    if (length != 0) Invalid();
                    ended = true;
                    break;
                default: reader_.Skip(length); break;
            }
            // This skip also covers the CRC of the last IDAT that ReadData pulled in by itself,
            // because ReadData skips only the CRCs of the chunks before that one.
            reader_.Skip(4);  // CRC, not verified
        }
        // Rows the stream never delivered before IEND stay zero, as ReadHeader filled Pixels with
        // zeros.
        return std::move(image_);
    }

private:
    void ReadHeader(std::uint32_t length) {
        // A second IHDR is invalid. A shorter one is accepted: record starts zeroed, so missing
        // fields read as 0.
        if (length > 13 || haveHeader_) Invalid();
        std::uint8_t record[13] = {};
        const auto data = reader_.Read(length);
        std::copy(data.begin(), data.end(), record);
        const std::uint32_t width = (std::uint32_t{record[0]} << 24) | (std::uint32_t{record[1]} << 16) |
                                    (std::uint32_t{record[2]} << 8) | record[3];
        const std::uint32_t height = (std::uint32_t{record[4]} << 24) | (std::uint32_t{record[5]} << 16) |
                                     (std::uint32_t{record[6]} << 8) | record[7];
        const int bitDepth = record[8];
        const int colourType = record[9];
        const int interlace = record[12];
        // Both accepted kinds have whole bytes per pixel, which pixelBytes_ and StoreRow rely on.
        if (colourType == 2 && bitDepth == 8) {
            image_.BitsPerPixel = 24;
        } else if (colourType == 3 && bitDepth == 8) {
            image_.BitsPerPixel = 8;
        } else {
            Unsupported();
        }
        if (interlace != 0) Unsupported();
        CheckImageSize(width, height);
        image_.Width = static_cast<int>(width);
        image_.Height = static_cast<int>(height);
        pixelBytes_ = static_cast<std::size_t>(image_.BitsPerPixel / 8);
        dataBytes_ = static_cast<std::size_t>(width) * pixelBytes_;
        image_.Pixels.assign(dataBytes_ * height, 0);
        // Each stream row carries one leading filter byte. Example: width 10 in RGB gives
        // dataBytes_ 30 and rowSize_ 31.
        rowSize_ = dataBytes_ + 1;
        const std::size_t stagingRows = std::max<std::size_t>(1, kStagingBytes / rowSize_);
        // Staging holds as many whole rows as fit in kStagingBytes, but at least one and no more
        // than the image has. Example: rowSize_ 31 fits 2114 rows, so a 100-row image gets 3100
        // bytes.
        staging_.assign(std::min<std::size_t>(stagingRows, std::max<std::uint32_t>(height, 1)) * rowSize_, 0);
        // Zeros stand for the row above the first one; byte 0 is the filter slot and is never used
        // as data.
        previous_.assign(rowSize_, 0);
        haveHeader_ = true;
    }

    void ReadPalette(std::uint32_t length) {
        // 768 is 256 entries of three bytes each, the size of palette_. Bytes past length keep
        // their earlier values, and all 256 image entries are rebuilt from palette_. PaletteSize
        // counts only the whole entries that the chunk carried.
        if (length > 768) Invalid();
        const auto data = reader_.Read(length);
        std::copy(data.begin(), data.end(), palette_.begin());
        for (int i = 0; i < 256; ++i)
            image_.Palette[i] = {palette_[i * 3], palette_[i * 3 + 1], palette_[i * 3 + 2], 0};
        image_.PaletteSize = static_cast<int>(length / 3);
    }

    // Rows are inflated a batch at a time into a staging buffer (zlib's fast
    // path needs room for a whole match, which a single-row buffer rarely
    // has), then reconstructed one by one. The stream's rows may be split
    // across IDAT chunks anywhere; a row still missing bytes when a chunk's
    // data is used up must go on in the very next chunk, which must be IDAT.
    void ReadData(std::uint32_t length) {
        // The inflater works on this chunk's data until InputLeft reaches 0. Returning when that
        // input is spent and no partial row is pending lets Decode's loop read the next chunk
        // normally.
        inflater_.SetInput(reader_.Read(length));
        while (nextRow_ < image_.Height) {
            if (inflater_.InputLeft() == 0 && filled_ == 0) return;
            Fill();
            // This reads the next chunk header directly, as Decode would, and keeps inflating
            // until at least one full row is staged.
            while (filled_ < rowSize_) {
                reader_.Skip(4);  // CRC of the chunk just used up
                const std::uint32_t nextLength = reader_.U32BE();
                const std::uint32_t nextType = reader_.U32BE();
                if (nextType != kIdat) Invalid();
                inflater_.SetInput(reader_.Read(nextLength));
                Fill();
            }
            FinishRows();
        }
        // Anything after the last row (usually the stream's end) is ignored.
    }

    // Inflates as much as fits into the staging buffer, never past the
    // image's last row.
    void Fill() {
        const std::size_t rowsLeft = static_cast<std::size_t>(image_.Height - nextRow_);
        // The limit stops inflation at the image's last row even when staging has room for more.
        // Example: 5 rows left of 31 bytes cap it at 155 bytes.
        const std::size_t limit = std::min(staging_.size(), rowsLeft * rowSize_);
        std::size_t produced = 0;
        inflater_.Inflate(std::span(staging_).subspan(filled_, limit - filled_), Z_NO_FLUSH, produced);
        filled_ += produced;
    }

    // Reconstructs every complete row in the staging buffer and keeps the
    // incomplete rest at its start.
    void FinishRows() {
        // Unfilter works in place, so each finished row serves as the reconstructed row above the
        // next one. previous_ carries the last row across batches, filter slot included, which is
        // why both pointers are offset by one.
        const std::size_t complete = filled_ / rowSize_;
        const std::uint8_t* above = previous_.data();
        for (std::size_t r = 0; r < complete; ++r) {
            std::uint8_t* row = staging_.data() + r * rowSize_;
            Unfilter(row[0], row + 1, above + 1, dataBytes_, pixelBytes_);
            StoreRow(row + 1);
            above = row;
        }
        if (complete == 0) return;
        std::memcpy(previous_.data(), above, rowSize_);
        const std::size_t used = complete * rowSize_;
        // The leftover partial row moves to the front, so the next Fill appends to it.
        std::memmove(staging_.data(), staging_.data() + used, filled_ - used);
        filled_ -= used;
    }

    void StoreRow(const std::uint8_t* data) {
        // Rows of a zero-width image hold only their filter byte.
        if (dataBytes_ > 0) {
            std::uint8_t* target = image_.Row(nextRow_);
            // PNG stores red, green, blue, while the image keeps blue, green, red, so the first
            // and third bytes of each pixel trade places.
            if (image_.BitsPerPixel == 24) {
                for (std::size_t i = 0; i + 2 < dataBytes_; i += 3) {
                    target[i] = data[i + 2];
                    target[i + 1] = data[i + 1];
                    target[i + 2] = data[i];
                }
            } else {
                std::memcpy(target, data, dataBytes_);
            }
        }
        ++nextRow_;
    }

    platform::SpanReader reader_;
    ZlibInflater inflater_;
    OrvaleImage image_;
    std::array<std::uint8_t, 768> palette_{};
    std::vector<std::uint8_t> staging_;
    std::vector<std::uint8_t> previous_;
    std::size_t rowSize_ = 1;
    std::size_t filled_ = 0;
    std::size_t pixelBytes_ = 1;
    std::size_t dataBytes_ = 0;
    int nextRow_ = 0;
    bool haveHeader_ = false;
};

// The CRC covers the type and the data but not the length, so it starts at typeStart.
void PutChunk(std::vector<std::uint8_t>& file, const char (&type)[5], std::span<const std::uint8_t> data) {
    PutU32BE(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, file.data() + typeStart, static_cast<uInt>(4 + data.size()));
    PutU32BE(file, static_cast<std::uint32_t>(crc));
}

}  // namespace

OrvaleImage ReadPngImage(std::span<const std::uint8_t> bytes) { return PngDecoder(bytes).Decode(); }

std::vector<std::uint8_t> WritePngImage(const OrvaleImage& image) {
    // Pixels must hold exactly RowBytes × Height bytes, so the row copies below need no further
    // checks. Example: 10 × 4 at 24 bits needs 120 bytes.
    if ((image.BitsPerPixel != 8 && image.BitsPerPixel != 24) || image.Width < 0 || image.Height < 0 ||
        image.Pixels.size() != static_cast<std::size_t>(image.RowBytes()) * static_cast<std::size_t>(image.Height)) {
        throw EInvalidGraphic(Messages::ImageFormatIllegal);
    }
    ZlibDeflater deflater;
    std::vector<std::uint8_t> file(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    PutU32BE(header, static_cast<std::uint32_t>(image.Width));
    PutU32BE(header, static_cast<std::uint32_t>(image.Height));
    header.push_back(8);
    header.push_back(image.BitsPerPixel == 8 ? 3 : 2);
    // IHDR totals 13 bytes: width, height, depth 8, colour type 3 (palette) or 2 (RGB), then the
    // compression, filter and interlace fields, all 0.
    header.insert(header.end(), {0, 0, 0});
    PutChunk(file, "IHDR", header);
    if (image.BitsPerPixel == 8) {
        std::vector<std::uint8_t> palette;
        // All 256 entries are written regardless of PaletteSize, and Flags are dropped.
        for (const OrvalePaletteEntry& entry : image.Palette)
            palette.insert(palette.end(), {entry.Red, entry.Green, entry.Blue});
        PutChunk(file, "PLTE", palette);
    }

    z_stream& stream = deflater.Stream();
    std::vector<std::uint8_t> output(kOutputBufferSize);
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    // Only a completely full buffer becomes an IDAT here, so every IDAT before the last holds
    // exactly kOutputBufferSize bytes.
    auto flushFull = [&] {
        if (stream.avail_out == 0) {
            PutChunk(file, "IDAT", output);
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
        }
    };
    const auto rowBytes = static_cast<std::size_t>(image.RowBytes());
    std::vector<std::uint8_t> record(rowBytes + 1, 0);
    for (int y = 0; y < image.Height; ++y) {
        std::memcpy(record.data() + 1, image.Row(y), rowBytes);
        if (image.BitsPerPixel == 24) {
            // Turns blue-green-red back into red-green-blue. Indexing starts at 1 because
            // record[0] is the filter byte, left at 0 for every row.
            for (std::size_t i = 1; i + 2 < record.size(); i += 3) std::swap(record[i], record[i + 2]);
        }
        stream.next_in = record.data();
        stream.avail_in = static_cast<uInt>(record.size());
        // deflate can stop with input left when the output fills; flushFull empties the buffer so
        // the row's remaining input goes on.
        while (stream.avail_in > 0) {
            if (deflate(&stream, Z_NO_FLUSH) < 0) throw Exception(Messages::ZlibError);
            flushFull();
        }
    }
    for (;;) {
        const int result = deflate(&stream, Z_FINISH);
        // Z_BUF_ERROR with a full buffer only means deflate needs room, which flushFull then
        // provides; the loop repeats until Z_STREAM_END.
        if (result < 0 && !(result == Z_BUF_ERROR && stream.avail_out == 0)) throw Exception(Messages::ZlibError);
        if (result == Z_STREAM_END) break;
        flushFull();
    }
    const std::size_t rest = output.size() - stream.avail_out;
    // Whatever remains after the final deflate forms the last, shorter IDAT.
    if (rest > 0) PutChunk(file, "IDAT", std::span(output).first(rest));
    PutChunk(file, "IEND", {});
    return file;
}

std::vector<std::uint8_t> EncodeRgb565Png(const std::uint16_t* pixels, int width, int height, int pitch) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = 24;
    image.Pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned p = row[x];
            // Each channel is widened by repeating its top bits in the low bits. Examples: red 31
            // gives 248 | 7 = 255, green 63 gives 252 | 3 = 255, and red 16 gives 128 | 4 = 132.
            const unsigned r = (p >> 11) & 0x1F;
            const unsigned g = (p >> 5) & 0x3F;
            const unsigned b = p & 0x1F;
            // Blue, green, red: the byte order of 24-bit images in memory.
            image.Pixels.push_back(static_cast<std::uint8_t>((b << 3) | (b >> 2)));
            image.Pixels.push_back(static_cast<std::uint8_t>((g << 2) | (g >> 4)));
            image.Pixels.push_back(static_cast<std::uint8_t>((r << 3) | (r >> 2)));
        }
    }
    return WritePngImage(image);
}

}  // namespace vandrel
