#include "app/player/DisplayHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel::player {
namespace {

const platform::Backends& Backends() {
    static const auto backends = platform::Backends::Create(platform::kHeadlessBackends);
    return *backends;
}

PlayerOptions Headless() {
    PlayerOptions options;
    options.Headless = true;
    return options;
}

std::string ReadText(const std::string& path) {
    const auto bytes = platform::ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(DisplayHostTest, ScriptedInputReachesTheFrameItIsScriptedFor) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.InputScript = folder.Write("input.txt", "0 tap cancel\n3 tap decision\n5 hold left 2\n8 close\n");
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(options, Backends(), "Game", box);

    std::vector<std::string> seen;
    const int status = host.Run([&] {
        for (;;) {
            host.Input().Update();
            seen.push_back(std::to_string(host.Input().NewPress()) + "/" + std::to_string(host.Input().Held()));
            host.Draw().WaitFrame();
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(seen, (std::vector<std::string>{"32/0", "0/0", "0/0", "16/0", "0/0", "2/2", "0/2", "0/0"}));
}

TEST(DisplayHostTest, FrameLimitScreenshotsAndStateDump) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.Frames = 30;
    options.Screenshots = {{29, folder / "last.png"}, {0, folder / "first.png"}};
    options.DumpStateFile = folder / "state.json";
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(options, Backends(), "Game", box);

    int frames = 0;
    const int status = host.Run([&] {
        for (;;) {
            // A white dot that moves one pixel per frame, so each frame differs.
            host.Draw().ScreenBoard()->Clear();
            host.Draw().ScreenBoard()->Pixels()[frames] = 0xFFFF;
            ++frames;
            host.Draw().WaitFrame();
        }
    });
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(ReadText(folder / "state.json"), "{\n  \"frame\": 30\n}\n");
    EXPECT_TRUE(platform::IsRegularFile(folder / "first.png"));
    EXPECT_NE(platform::ReadWholeFile(folder / "first.png"), platform::ReadWholeFile(folder / "last.png"));
}

TEST(DisplayHostTest, ScreenshotPastTheEndIsAnError) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.Frames = 5;
    options.Screenshots = {{5, folder / "late.png"}};
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(options, Backends(), "Game", box);
    EXPECT_EQ(host.Run([&] { RunEmptyFrameLoop(host.Draw(), host.Input()); }), 1);
    EXPECT_EQ(err.str(), "Screenshot not taken: the run ended after 5 frames\n");
}

TEST(DisplayHostTest, BadInputScriptIsReportedBeforeTheRun) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.InputScript = folder.Write("input.txt", "1 press jump\n");
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    EXPECT_THROW(DisplayHost(options, Backends(), "Game", box), Exception);
    options.InputScript = folder / "missing.txt";
    EXPECT_THROW(DisplayHost(options, Backends(), "Game", box), EFileError);
}

TEST(DisplayHostTest, GameErrorEndsTheRunWithItsMessage) {
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(Headless(), Backends(), "Game", box);
    EXPECT_EQ(host.Run([] { throw Exception("Invalid Map"); }), 1);
    EXPECT_EQ(err.str(), "Invalid Map\n");
}

}  // namespace
}  // namespace vandrel::player
