/*
 * Dispatches image files to the PNG, XYZ or BMP codec by their leading bytes, and gives the codecs
 * and blitters two shared helpers. ClipCopy trims a rectangle copy to both surfaces, one axis at a
 * time, through ClipAxis. CheckImageSize is the size gate that the readers pass before they
 * allocate.
 */
#include "orvale/OrvaleImage.h"

#include <algorithm>

#include "orvale/OrvaleBmp.h"
#include "orvale/OrvalePng.h"
#include "orvale/OrvaleXyz.h"

namespace vandrel {

OrvaleImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {137, 'P', 'N', 'G'};
    static constexpr std::uint8_t kXyz[] = {'X', 'Y', 'Z', '1'};
    // Input of fewer than four bytes, or with any other start, falls through to BMP, so the BMP
    // reader gets every file not recognised here.
    if (bytes.size() >= 4 && std::equal(kPng, kPng + 4, bytes.begin())) return OrvaleImageFormat::Png;
    if (bytes.size() >= 4 && std::equal(kXyz, kXyz + 4, bytes.begin())) return OrvaleImageFormat::Xyz;
    return OrvaleImageFormat::Bmp;
}

OrvaleImage ReadImage(std::span<const std::uint8_t> bytes) {
    switch (DetectImageFormat(bytes)) {
        case OrvaleImageFormat::Png: return ReadPngImage(bytes);
        case OrvaleImageFormat::Xyz: return ReadXyzImage(bytes);
        case OrvaleImageFormat::Bmp: break;
    }
    return ReadBmpImage(bytes);
}

std::vector<std::uint8_t> WriteImage(const OrvaleImage& image, OrvaleImageFormat format) {
    switch (format) {
        case OrvaleImageFormat::Png: return WritePngImage(image);
        case OrvaleImageFormat::Xyz: return WriteXyzImage(image);
        case OrvaleImageFormat::Bmp: break;
    }
    return WriteBmpImage(image);
}

namespace {

// One axis of ClipCopy.
bool ClipAxis(std::int64_t source, std::int64_t dest, std::int64_t size, std::int64_t sourceLimit,
              std::int64_t destLimit, int& sourceOut, int& destOut, int& sizeOut) {
    // Each step that trims a negative start moves the other side forward by the same amount.
    // Example: source -3, dest 2, size 10, limits 100 and 20. Source becomes 0, dest 5 and size 7;
    // min(7, 100) and then min(7, 20 - 5) keep 7, so 7 pixels go from 0 to 5.
    if (source < 0) {
        size += source;
        dest -= source;
        source = 0;
    }
    size = std::min(size, sourceLimit - source);
    if (dest < 0) {
        size += dest;
        source -= dest;
        dest = 0;
    }
    size = std::min(size, destLimit - dest);
    if (size <= 0) return false;
    sourceOut = static_cast<int>(source);
    destOut = static_cast<int>(dest);
    sizeOut = static_cast<int>(size);
    return true;
}

}  // namespace

bool ClipCopy(int destX, int destY, const OrvaleRect& sourceRect, int sourceWidth, int sourceHeight, int destWidth,
              int destHeight, OrvaleCopyArea& area) {
    const std::int64_t width = std::int64_t{sourceRect.Right} - sourceRect.Left;
    const std::int64_t height = std::int64_t{sourceRect.Bottom} - sourceRect.Top;
    return ClipAxis(sourceRect.Left, destX, width, sourceWidth, destWidth, area.sourceX, area.destX, area.w) &&
           ClipAxis(sourceRect.Top, destY, height, sourceHeight, destHeight, area.sourceY, area.destY, area.h);
}

void CheckImageSize(std::uint64_t width, std::uint64_t height) {
    // The product is computed only once both sides are at most kMaxImageSide, so it cannot
    // overflow 64 bits; the short-circuit order matters.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        throw Exception(Messages::OutOfMemory);
    }
}

}  // namespace vandrel
