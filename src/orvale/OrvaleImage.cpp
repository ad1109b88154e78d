#include "orvale/OrvaleImage.h"

#include <algorithm>

#include "orvale/OrvaleBmp.h"
#include "orvale/OrvalePng.h"
#include "orvale/OrvaleXyz.h"

namespace vandrel {

OrvaleImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {137, 'P', 'N', 'G'};
    static constexpr std::uint8_t kXyz[] = {'X', 'Y', 'Z', '1'};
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

void CheckImageSize(std::uint64_t width, std::uint64_t height) {
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        throw Exception(Messages::OutOfMemory);
    }
}

}  // namespace vandrel
