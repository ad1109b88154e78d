/*
 * Reads one image file whole, decodes it, and prints its container format, size, bit depth and
 * palette size for the info command. The format name comes from DetectImageFormat on the raw
 * bytes, apart from the decode.
 */
#include <ostream>

#include "app/kit/KitCommands.h"
#include "app/kit/KitErrors.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

const char* NameOf(OrvaleImageFormat format) {
    switch (format) {
        case OrvaleImageFormat::Xyz: return "XYZ";
        case OrvaleImageFormat::Png: return "PNG";
        case OrvaleImageFormat::Bmp: break;
    }
    // Every format other than XYZ and PNG, BMP included, is named "BMP".
    return "BMP";
}

}  // namespace

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: vandrel-kit info FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    try {
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
        const OrvaleImage image = ReadImage(bytes);
        out << "format: " << NameOf(DetectImageFormat(bytes)) << "\n"
            << "size: " << image.Width << "x" << image.Height << "\n"
            << "bits per pixel: " << image.BitsPerPixel << "\n"
            << "palette: " << image.PaletteSize << " colours\n";
        return 0;
    } catch (...) {
        // Any failure, in reading or in decoding, ends with the status ReportFailure returns.
        return ReportFailure(err, path);
    }
}

}  // namespace vandrel::kit
