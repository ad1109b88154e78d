#pragma once
// Small value types shared by the graphics library: rectangles, palette
// entries and the decoded image that the file readers produce and the
// writers consume.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

// A rectangle with exclusive right and bottom edges.
struct OrvaleRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // Extents are computed in 64 bits and kept within ±2^30, so that absurd
    // rectangles neither overflow here nor in the arithmetic of the blits.
    [[nodiscard]] constexpr int Width() const { return Extent(Left, Right); }
    [[nodiscard]] constexpr int Height() const { return Extent(Top, Bottom); }
    [[nodiscard]] constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const OrvaleRect&) const = default;

private:
    static constexpr int Extent(int from, int to) {
        const std::int64_t extent = std::int64_t{to} - from;
        constexpr std::int64_t limit = std::int64_t{1} << 30;
        return static_cast<int>(extent > limit ? limit : (extent < -limit ? -limit : extent));
    }
};

// A pixel position.
struct OrvalePoint {
    int X = 0;
    int Y = 0;
    bool operator==(const OrvalePoint&) const = default;
};

// The part of a plain copy that lies inside both the source and the
// destination: w × h pixels from (sourceX, sourceY) to (destX, destY).
struct OrvaleCopyArea {
    int sourceX = 0;
    int sourceY = 0;
    int destX = 0;
    int destY = 0;
    int w = 0;
    int h = 0;
};

// Clips a copy of sourceRect to (destX, destY): first against the source's
// size, then against the destination's, moving the other side along. False
// when nothing remains. Works in 64 bits, so any int arguments are safe.
[[nodiscard]] bool ClipCopy(int destX, int destY, const OrvaleRect& sourceRect, int sourceWidth, int sourceHeight,
                            int destWidth, int destHeight, OrvaleCopyArea& area);

// One palette entry; Flags is kept only so that palettes round-trip.
struct OrvalePaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Flags = 0;
    bool operator==(const OrvalePaletteEntry&) const = default;
};

using OrvalePalette = std::array<OrvalePaletteEntry, 256>;

// A decoded image. 8 bits per pixel holds palette indices; 24 bits per pixel
// holds blue, green, red per pixel. Other depths are only described (the BMP
// reader reports them so that the sheet loader can refuse them); their
// Pixels stay empty. Rows are top row first with no gap between rows.
struct OrvaleImage {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 8;
    // The number of palette entries the file itself carried (for reports).
    int PaletteSize = 0;
    OrvalePalette Palette{};
    std::vector<std::uint8_t> Pixels;

    [[nodiscard]] int RowBytes() const { return Width * ((BitsPerPixel + 7) / 8); }
    [[nodiscard]] std::uint8_t* Row(int y) { return Pixels.data() + static_cast<std::size_t>(y) * RowBytes(); }
    [[nodiscard]] const std::uint8_t* Row(int y) const {
        return Pixels.data() + static_cast<std::size_t>(y) * RowBytes();
    }
};

// An image file that is malformed or of a kind the library does not read.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Largest width or height the readers accept, and the largest pixel count:
// far above any game graphic, small enough that a hostile header cannot make
// the reader allocate more than a few hundred megabytes.
inline constexpr std::uint32_t kMaxImageSide = 65535;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 26;

enum class OrvaleImageFormat { Xyz, Png, Bmp };

// The reader that a file's first bytes select: 137 "PNG" is PNG, "XYZ1" is
// XYZ, anything else is read as BMP.
[[nodiscard]] OrvaleImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);
// Decodes an image file's whole contents with the reader DetectImageFormat
// selects. Raises the reader's errors.
[[nodiscard]] OrvaleImage ReadImage(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> WriteImage(const OrvaleImage& image, OrvaleImageFormat format);

// Raises "Out of memory" when a size taken from a file is beyond the caps
// above; the readers call it before they allocate.
void CheckImageSize(std::uint64_t width, std::uint64_t height);

}  // namespace vandrel
