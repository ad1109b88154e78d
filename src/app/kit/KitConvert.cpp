/*
 * Implements the convert command. It reads an image in any format ReadImage accepts and writes it
 * again in the format named by the output's extension. The extension is checked before any file is
 * touched, so a bad output name is reported as misuse (status 2) rather than as a failure.
 */
#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>

#include "app/kit/KitCommands.h"
#include "app/kit/KitErrors.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

std::optional<OrvaleImageFormat> FormatOfExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "out.d/pic" has no extension, while
    // "Pic.PNG" lowers to "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "xyz") return OrvaleImageFormat::Xyz;
    if (extension == "png") return OrvaleImageFormat::Png;
    if (extension == "bmp") return OrvaleImageFormat::Bmp;
    return std::nullopt;
}

}  // namespace

int RunConvert(const Arguments& args, std::ostream&, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: vandrel-kit convert IN OUT   (OUT ends in .xyz, .png or .bmp)\n";
        return 2;
    }
    const std::string& input = args[0];
    const std::string& output = args[1];
    const std::optional<OrvaleImageFormat> format = FormatOfExtension(output);
    if (!format) {
        err << "vandrel-kit: " << output << ": the output name must end in .xyz, .png or .bmp\n";
        return 2;
    }
    // stage names the file blamed on failure: reading and decoding blame the input, and encoding
    // and writing blame the output.
    const std::string* stage = &input;
    try {
        const OrvaleImage image = ReadImage(platform::ReadWholeFile(input));
        stage = &output;
        platform::WriteWholeFile(output, WriteImage(image, *format));
        return 0;
    } catch (...) {
        return ReportFailure(err, *stage);
    }
}

}  // namespace vandrel::kit
