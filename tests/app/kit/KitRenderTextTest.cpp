/*
 * Runs RunRenderText with argument lists and checks its exit status, its stderr and the PNG it
 * writes. The arguments are options, a skin ("default" or a picture path), the text and the output
 * path, and options may come before or after them. The tests check that text given as UTF-8 and as
 * code-page bytes gives byte-identical files. They also check that picture sizes follow glyph
 * widths, line count and scale.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/kit/KitCommands.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel::kit {
namespace {

// Status 2 is for arguments the command refuses and 1 for a skin, text or output it cannot handle;
// colours run from 0 to 19 and the scale from 1 to 8.
TEST(KitRenderText, RefusesBadArgumentsAndInput) {
    testing::TempFolder temp;
    const std::string out = temp / "out.png";
    const std::string notAnImage = temp.Write("skin.bmp", "not an image");
    const struct {
        const char* name;
        Arguments args;
        int status;
        const char* errContains;
    } cases[] = {
        {"too few arguments", {"default", "x"}, 2, "usage: vandrel-kit render-text"},
        {"unknown option", {"--bold", "default", "x", out}, 2, "unknown option --bold"},
        {"colour out of range", {"--colour", "20", "default", "x", out}, 2, "colour from 0 to 19"},
        {"scale without a value", {"default", "x", out, "--scale"}, 2, "factor from 1 to 8"},
        {"missing skin", {temp / "none.png", "x", out}, 1, "none.png"},
        {"unreadable skin", {notAnImage, "x", out}, 1, "skin.bmp"},
        {"text outside Shift-JIS", {"default", "\xf0\x9f\x98\x80", out}, 1, "Shift-JIS cannot encode"},
        {"output folder missing", {"default", "x", temp / "no/such/folder.png"}, 1, "folder.png"},
        {"unknown code page", {"--codepage", "klingon", "default", "x", out}, 2, "unknown code page \"klingon\""},
        {"code page without a name", {"default", "x", out, "--codepage"}, 2, "--codepage needs a code page"},
        {"text outside the code page",
         {"--codepage", "1252", "default", "\xd0\x96", out},
         1,
         "code page 1252 cannot encode"},
    };
    // Each message carries c.name, since this loop has no SCOPED_TRACE.
    for (const auto& c : cases) {
        std::ostringstream stdOut, stdErr;
        EXPECT_EQ(RunRenderText(c.args, stdOut, stdErr), c.status) << c.name;
        EXPECT_NE(stdErr.str().find(c.errContains), std::string::npos) << c.name << ": " << stdErr.str();
    }
}

TEST(KitRenderText, DrawsUtf8AndShiftJisAlike) {
    testing::TempFolder temp;
    std::ostringstream out, err;
    // "あ$A" and a second line, as UTF-8 and as Shift-JIS bytes.
    ASSERT_EQ(RunRenderText({"default", "\xe3\x81\x82$A\\nab", temp / "utf8.png"}, out, err), 0) << err.str();
    ASSERT_EQ(RunRenderText({"default", "\x82\xa0$A\\nab", temp / "sjis.png"}, out, err), 0) << err.str();
    const auto utf8 = platform::ReadWholeFile(temp / "utf8.png");
    EXPECT_EQ(utf8, platform::ReadWholeFile(temp / "sjis.png"));
    const OrvaleImage image = ReadImage(utf8);
    // $A counts as one double-byte glyph, so two 12-pixel glyphs give 24, plus 16 of margin; two
    // 16-pixel lines plus that margin give the height.
    EXPECT_EQ(image.Width, 24 + 16) << "two double-byte characters and the margins";
    EXPECT_EQ(image.Height, 2 * 16 + 16);

    // --scale 3 triples each side of the 32 by 32 picture that "ab" gives.
    ASSERT_EQ(RunRenderText({"--scale", "3", "--mincho", "default", "ab", temp / "big.png"}, out, err), 0);
    const OrvaleImage big = ReadImage(platform::ReadWholeFile(temp / "big.png"));
    EXPECT_EQ(big.Width, 3 * 32);
    EXPECT_EQ(big.Height, 3 * 32);
}

// A translated game's letters are a half-width column each; in Shift-JIS
// the same Cyrillic letters are double-byte and twice as wide.
TEST(KitRenderText, DrawsInTheCodePageGiven) {
    testing::TempFolder temp;
    std::ostringstream out, err;
    const std::string zhes = "\xd0\x96\xd0\x96\xd0\x96\xd0\x96";  // "ЖЖЖЖ" in UTF-8
    ASSERT_EQ(RunRenderText({"--codepage", "1251", "default", zhes, temp / "cyrillic.png"}, out, err), 0) << err.str();
    // These bytes are the code page 1251 form of the text above, so both files must match.
    ASSERT_EQ(RunRenderText({"--codepage", "1251", "default", "\xC6\xC6\xC6\xC6", temp / "bytes.png"}, out, err), 0);
    const auto cyrillic = platform::ReadWholeFile(temp / "cyrillic.png");
    EXPECT_EQ(cyrillic, platform::ReadWholeFile(temp / "bytes.png")) << "UTF-8 and code page bytes alike";
    // In code page 1251 each letter is half-width, 6 pixels: 4 × 6 + 16 = 40.
    EXPECT_EQ(ReadImage(cyrillic).Width, 4 * 6 + 16);

    ASSERT_EQ(RunRenderText({"default", zhes, temp / "japanese.png"}, out, err), 0) << err.str();
    // Without --codepage the same letters are double-byte, 12 pixels each: 4 × 12 + 16 = 64.
    EXPECT_EQ(ReadImage(platform::ReadWholeFile(temp / "japanese.png")).Width, 4 * 12 + 16);
}

}  // namespace
}  // namespace vandrel::kit
