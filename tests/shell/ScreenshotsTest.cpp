/*
 * Tests screenshot naming and saving. ScreenshotFileName pads a number to four digits, and
 * ScreenshotNumber reads a number back from a name or gives none. SaveScreenshot writes the bytes
 * under the number after the highest one already in the folder and returns the full path. Links
 * count as taken names, and failures come out as EFileError.
 */
#include "shell/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel::shell {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotsTest, NamesAndTheirNumbers) {
    EXPECT_EQ(ScreenshotFileName(1), "screenshot-0001.png");
    EXPECT_EQ(ScreenshotFileName(12345), "screenshot-12345.png");
    // The prefix and extension match regardless of case and padding is optional. At most nine
    // digits are read, so 1000000000 gives no number, and neither do a sign, a letter, an empty
    // number or text before or after the name.
    const struct {
        const char* Name;
        std::optional<std::uint32_t> Number;
    } cases[] = {
        {"screenshot-0007.png", 7},
        {"Screenshot-0012.PNG", 12},
        {"screenshot-12345.png", 12345},
        {"screenshot-1.png", 1},
        {"screenshot-999999999.png", 999999999},
        {"screenshot-1000000000.png", {}},
        {"screenshot-.png", {}},
        {"screenshot-00a1.png", {}},
        {"screenshot-0001.png.bak", {}},
        {"my-screenshot-0001.png", {}},
        {"screenshot-+001.png", {}},
        {"Save01.lsd", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenshotNumber(c.Name), c.Number) << c.Name;
}

TEST(ScreenshotsTest, TheNextNumberFollowsTheHighestSoAGapIsNeverFilled) {
    testing::TempFolder folder;
    // 2 was deleted by the player; a new picture must not take its name.
    for (const char* name : {"screenshot-0001.png", "screenshot-0003.png", "Screenshot-0010.PNG",
                             "screenshot-0099.png.bak", "screenshot-x.png", "Save01.lsd"}) {
        folder.Write(name, "old");
    }
    const std::string prefix = folder.Path().string() + "/";
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    // The highest number read is 10, from the upper-case name; the .bak and non-numeric files give
    // none. So the first save takes 11, the next takes 12, and the gap at 2 stays empty.
    EXPECT_EQ(SaveScreenshot(prefix, png), prefix + "screenshot-0011.png");
    EXPECT_EQ(SaveScreenshot(prefix, png), prefix + "screenshot-0012.png");
    EXPECT_EQ(platform::ReadWholeFile(prefix + "screenshot-0011.png"), png);
    EXPECT_EQ(platform::ReadWholeFile(prefix + "screenshot-0001.png"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST(ScreenshotsTest, ALinkWithAScreenshotNameCountsAsTakenAndIsNotWrittenThrough) {
    testing::TempFolder folder;
    testing::TempFolder outside;
    folder.Write("screenshot-0004.png", "old");
    fs::create_symlink(outside.Path() / "stolen.png", folder.Path() / "screenshot-0005.png");
    const std::string prefix = folder.Path().string() + "/";
    // The link at 5 counts as taken, so 6 is used, and nothing is written at the link's target
    // outside.
    EXPECT_EQ(SaveScreenshot(prefix, {1, 2, 3}), prefix + "screenshot-0006.png");
    EXPECT_FALSE(fs::exists(outside.Path() / "stolen.png"));
}

TEST(ScreenshotsTest, FailuresAreFileErrors) {
    testing::TempFolder folder;
    EXPECT_THROW(SaveScreenshot(folder / "missing/", {1}), EFileError);
    // With 999999999 taken, the next number would need ten digits, so no name is free.
    folder.Write("screenshot-999999999.png");
    try {
        SaveScreenshot(folder.Path().string() + "/", {1});
        ADD_FAILURE() << "no name was left";
    } catch (const EFileError& error) {
        EXPECT_NE(std::string(error.what()).find("no free screenshot name"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace vandrel::shell
