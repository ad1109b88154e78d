/*
 * Tests the convert and info image commands against the shared fixture pictures. RunCommand runs a
 * command with string streams and hands back its status along with the stdout and stderr text. The
 * round trip converts every fixture input to every output extension. Each result must decode to
 * the same pixel indices and palette as FixtureImage, and the written bytes must be detected as
 * the format the extension names, in any letter case. Failure cases fix the status convention: 2
 * for usage problems such as missing arguments or an unknown extension, and 1 for inputs that
 * cannot be read or written in the asked format.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "app/kit/KitCommands.h"
#include "orvale/OrvaleImage.h"
#include "orvale/OrvaleTestImages.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

// Every call with the same name gives the same path under the build folder, so each loop pass
// overwrites the last output.
std::string Scratch(const std::string& name) { return std::string(VANDREL_BINARY_DIR) + "/kit-convert-" + name; }

// Collects both streams into plain strings, so callers can search the error text after the command
// returns.
int RunCommand(int (*command)(const Arguments&, std::ostream&, std::ostream&), const Arguments& args, std::string& out,
               std::string& err) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = command(args, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

TEST(KitConvertTest, EveryFormatToEveryOtherKeepsIndicesAndPalette) {
    const OrvaleImage expected = testing::FixtureImage();
    // All five inputs hold the same picture in different encodings, including bottom-up, top-down
    // and RLE8 BMP and a PNG with a split palette. That lets one expected image serve every pair.
    for (const char* input : {"python.xyz", "palette_split.png", "bottom_up.bmp", "top_down.bmp", "rle8.bmp"}) {
        // "PNG" checks that the output format is chosen from the extension without regard to case.
        for (const char* extension : {"xyz", "png", "bmp", "PNG"}) {
            SCOPED_TRACE(std::string(input) + " to " + extension);
            const std::string output = Scratch(std::string("out.") + extension);
            std::string out, err;
            ASSERT_EQ(RunCommand(RunConvert, {testing::FixturePath(input), output}, out, err), 0) << err;
            const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(output);
            const OrvaleImage image = ReadImage(bytes);
            EXPECT_EQ(image.Pixels, expected.Pixels);
            EXPECT_EQ(image.Palette, expected.Palette);
            // The extension is lower-cased only to choose the expected format below. For example,
            // "PNG" becomes "png" and expects OrvaleImageFormat::Png.
            std::string lower = extension;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const OrvaleImageFormat format = DetectImageFormat(bytes);
            EXPECT_EQ(format, lower == "xyz"   ? OrvaleImageFormat::Xyz
                              : lower == "png" ? OrvaleImageFormat::Png
                                               : OrvaleImageFormat::Bmp);
        }
    }
}

TEST(KitConvertTest, ProblemsAreReportedWithStatus) {
    struct Case {
        const char* name;
        Arguments args;
        int status;
        const char* message;
    };
    // Statuses follow the kit convention: 2 for no arguments or an output extension outside .xyz,
    // .png and .bmp, and 1 for a missing file or unreadable content. The text-file case shows that
    // input no other format claims is tried as BMP.
    const Case cases[] = {
        {"no arguments", {}, 2, "usage"},
        {"unknown output type", {testing::FixturePath("python.xyz"), Scratch("out.gif")}, 2, ".xyz, .png or .bmp"},
        {"missing input", {testing::FixturePath("missing.png"), Scratch("out.png")}, 1, "missing.png"},
        {"24-bit BMP to XYZ", {testing::FixturePath("rgb24.bmp"), Scratch("out.xyz")}, 1, "An image format is illegal"},
        {"text file", {testing::FixturePath("make_images.py"), Scratch("out.png")}, 1, "Invalid BMP Image"},
    };
    // Each case only needs its message fragment somewhere in stderr, so extra context around the
    // fragment does not break the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out, err;
        EXPECT_EQ(RunCommand(RunConvert, c.args, out, err), c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    std::string out, err;
    // A 24-bit image converts when the target is PNG, unlike the 24-bit BMP to XYZ case above.
    EXPECT_EQ(RunCommand(RunConvert, {testing::FixturePath("rgb.png"), Scratch("rgb.png")}, out, err), 0) << err;
}

TEST(KitInfoTest, DescribesEachFormat) {
    struct Case {
        const char* file;
        const char* expected;
    };
    // The images with 24 bits per pixel report 0 palette colours. The XYZ file reports 256 colours
    // while the PNG and BMP fixtures report 16, even though all of them share the same 13x7 size.
    const Case cases[] = {
        {"python.xyz", "format: XYZ\nsize: 13x7\nbits per pixel: 8\npalette: 256 colours\n"},
        {"palette_split.png", "format: PNG\nsize: 13x7\nbits per pixel: 8\npalette: 16 colours\n"},
        {"rgb.png", "format: PNG\nsize: 13x7\nbits per pixel: 24\npalette: 0 colours\n"},
        {"rle8.bmp", "format: BMP\nsize: 13x7\nbits per pixel: 8\npalette: 16 colours\n"},
        {"rgb24.bmp", "format: BMP\nsize: 13x7\nbits per pixel: 24\npalette: 0 colours\n"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunCommand(RunInfo, {testing::FixturePath(c.file)}, out, err), 0) << err;
        EXPECT_EQ(out, c.expected);
    }
    std::string out, err;
    // Content that no reader accepts gives status 1 with the BMP reader's message, and no
    // arguments gives usage status 2.
    EXPECT_EQ(RunCommand(RunInfo, {testing::FixturePath("make_images.py")}, out, err), 1);
    EXPECT_NE(err.find("Invalid BMP Image"), std::string::npos);
    EXPECT_EQ(RunCommand(RunInfo, {}, out, err), 2);
}

}  // namespace
}  // namespace vandrel::kit
