#include <gtest/gtest.h>

#include <sstream>

#include "app/kit/KitCommands.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel::kit {
namespace {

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
    };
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
    EXPECT_EQ(image.Width, 24 + 16) << "two double-byte characters and the margins";
    EXPECT_EQ(image.Height, 2 * 16 + 16);

    ASSERT_EQ(RunRenderText({"--scale", "3", "--mincho", "default", "ab", temp / "big.png"}, out, err), 0);
    const OrvaleImage big = ReadImage(platform::ReadWholeFile(temp / "big.png"));
    EXPECT_EQ(big.Width, 3 * 32);
    EXPECT_EQ(big.Height, 3 * 32);
}

}  // namespace
}  // namespace vandrel::kit
