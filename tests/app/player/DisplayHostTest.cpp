/*
 * Checks DisplayHost, which runs a game's frame function over the headless backends. It applies
 * scripted input, the frame limit, command-line screenshots and a final state dump, and handles
 * the screenshot, fast-forward and zoom keys, remapped keys and the picture settings. Each test
 * sets up options and controls, reports errors through a StreamMessageBox into a string stream,
 * and passes Run a function that loops forever, so the host itself decides where the run ends. Run
 * returns 0 when the run ends as planned and 1 when an error ends it, with that error's text in
 * the stream.
 */
#include "app/player/DisplayHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/HeadlessDisplay.h"
#include "platform/TestHelpers.h"
#include "shell/PlayerSettings.h"

namespace vandrel::player {
namespace {

// Created once and shared by every test in the file.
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
    // Each line gives a frame, an action and a button; "hold" adds a frame count, and "close" ends
    // the run. Traced: frame 0 taps cancel (32/0), frame 3 decision (16/0), frame 5 holds left for
    // frames 5 and 6 (2/2, then 0/2), and the close at frame 8 leaves eight entries. A tap counts
    // as a new press but not as held.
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
    // The two requests are given out of order. Frame 29 is the last of 30 frames (0 to 29), while
    // the dump records a count of 30.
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
            // The lit pixel's index equals the frame number, so no two frames give the same
            // picture.
            host.Draw().ScreenBoard()->Pixels()[frames] = 0xFFFF;
            ++frames;
            host.Draw().WaitFrame();
        }
    });
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(ReadText(folder / "state.json"), "{\n  \"frame\": 30\n}\n");
    EXPECT_TRUE(platform::IsRegularFile(folder / "first.png"));
    // The first and last pictures differ, so each screenshot comes from its own frame rather than
    // one reused image.
    EXPECT_NE(platform::ReadWholeFile(folder / "first.png"), platform::ReadWholeFile(folder / "last.png"));
}

TEST(DisplayHostTest, ScreenshotPastTheEndIsAnError) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.Frames = 5;
    // Frames run 0 to 4, so frame 5 never comes. The run still completes, then returns 1 with the
    // message.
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
    // The script is read when the host is built. An unknown action and button throw Exception, and
    // a missing file throws EFileError, both before any run.
    options.InputScript = folder.Write("input.txt", "1 press jump\n");
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    EXPECT_THROW(DisplayHost(options, Backends(), "Game", box), Exception);
    options.InputScript = folder / "missing.txt";
    EXPECT_THROW(DisplayHost(options, Backends(), "Game", box), EFileError);
}

// Each frame a white dot one pixel further on, so every frame differs.
void RunMovingDot(DisplayHost& host, int& frames) {
    // Never returns; the host ends the run at the frame limit.
    for (;;) {
        host.Draw().ScreenBoard()->Clear();
        host.Draw().ScreenBoard()->Pixels()[frames] = 0xFFFF;
        ++frames;
        host.Draw().WaitFrame();
    }
}

TEST(DisplayHostTest, ScreenshotKeySavesTheFrameAsItEndsIntoTheSaveFolder) {
    testing::TempFolder folder;
    const std::string saves = folder.Path().string() + "/saves/";
    // An existing first file makes the numbering start at 0002, and that file is left as it was.
    folder.Write("saves/screenshot-0001.png", "an older picture");
    PlayerOptions options = Headless();
    options.Frames = 8;
    // The same frames by key (F11 held for two frames counts once; a click
    // is no screenshot key; then the second key) and by the command line.
    options.InputScript = folder.Write("input.txt", "3 hold key:F11 2\n6 tap key:Tab\n5 tap mouse-left\n");
    options.Screenshots = {{3, folder / "three.png"}, {6, folder / "six.png"}};
    PlayerControls controls;
    controls.Settings.ScreenshotKeys = {platform::Key::F11, platform::Key::Tab};
    // With no fast-forward keys set, the Tab in the script acts only as a screenshot key.
    controls.Settings.FastForwardKeys.clear();
    // The folder is asked for whenever a shot is saved, and the path it returns is used as given.
    controls.ScreenshotFolder = [&]() -> const std::string& { return saves; };
    std::ostringstream notices;
    controls.Notices = &notices;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(options, Backends(), "Game", box, controls);
    int frames = 0;
    EXPECT_EQ(host.Run([&] { RunMovingDot(host, frames); }), 0) << err.str();

    EXPECT_EQ(platform::ReadWholeFile(saves + "screenshot-0002.png"), platform::ReadWholeFile(folder / "three.png"));
    EXPECT_EQ(platform::ReadWholeFile(saves + "screenshot-0003.png"), platform::ReadWholeFile(folder / "six.png"));
    EXPECT_FALSE(platform::IsRegularFile(saves + "screenshot-0004.png"));
    EXPECT_EQ(ReadText(saves + "screenshot-0001.png"), "an older picture");
    EXPECT_EQ(notices.str(), "vandrel: screenshot saved: " + saves + "screenshot-0002.png\n" +
                                 "vandrel: screenshot saved: " + saves + "screenshot-0003.png\n");
}

TEST(DisplayHostTest, AScreenshotThatCannotBeSavedIsReportedAndTheGameGoesOn) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.Frames = 4;
    options.InputScript = folder.Write("input.txt", "1 tap key:F11\n");
    PlayerControls controls;
    // The folder does not exist, and the save does not create it. A notice is written and the run
    // goes on through all 4 frames with status 0.
    controls.ScreenshotFolder = [&] { return folder.Path().string() + "/missing/"; };
    std::ostringstream notices;
    controls.Notices = &notices;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(options, Backends(), "Game", box, controls);
    int frames = 0;
    EXPECT_EQ(host.Run([&] { RunMovingDot(host, frames); }), 0);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(notices.str().rfind("vandrel: screenshot not saved: Cannot create file", 0), 0U) << notices.str();
}

TEST(DisplayHostTest, FastForwardRunsTheSpeedsGameFramesPerShownFrame) {
    const struct {
        std::string Name;
        std::uint64_t Frames;
        std::string Script;
        int Speed;
        bool Toggle;
        // Case 1: frames 0 and 1 are normal; frames 2 to 4 each run 3 game frames and show only
        // the third; frames 5 to 7 are normal. That gives 14 game frames for 8 shown. Case 2: the
        // tap at frame 1 turns it on, frames 1 and 2 run 2 game frames each, and the tap at frame
        // 3 turns it off within that frame, giving 8 game frames for 6 shown.
        std::vector<bool> Shown;  // per game frame
    } cases[] = {
        {"while held through frames 2, 3 and 4: 2 frames, 3 x 3 fast ones of which every third is shown, 3 frames",
         8,
         "2 hold key:Tab 3\n",
         3,
         false,
         {true, true, false, false, true, false, false, true, false, false, true, true, true, true}},
        {"in toggle mode from the tap of frame 1 to the tap of frame 3, though no key was held",
         6,
         "1 tap key:Tab\n3 tap key:Tab\n",
         2,
         true,
         {true, false, true, false, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::TempFolder folder;
        PlayerOptions options = Headless();
        options.Frames = c.Frames;
        options.InputScript = folder.Write("input.txt", c.Script);
        PlayerControls controls;
        controls.Settings.FastForwardSpeed = c.Speed;
        controls.Settings.FastForwardToggle = c.Toggle;
        std::ostringstream err;
        platform::StreamMessageBox box(err);
        DisplayHost host(options, Backends(), "Game", box, controls);
        std::vector<bool> shown;
        const int status = host.Run([&] {
            for (;;) {
                host.Input().Update();
                // PresentDue is read once per game frame, so frames that are run but not shown
                // appear as false.
                shown.push_back(host.Draw().PresentDue());
                host.Draw().WaitFrame();
            }
        });
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_EQ(shown, c.Shown);
    }
}

// F5 moves the zoom from 2 to 3. Without it there are no changes to remember; with it, every other
// setting is copied from what the controls held.
TEST(DisplayHostTest, TheWindowsZoomIsRememberedOnlyWhenF5ChangedIt) {
    testing::TempFolder folder;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    for (const bool pressF5 : {false, true}) {
        PlayerOptions options = Headless();
        options.Frames = 3;
        options.InputScript = folder.Write("input.txt", pressF5 ? "1 tap key:F5\n" : "\n");
        PlayerControls controls;
        controls.Settings.Zoom = 2;
        controls.Settings.MusicVolume = 30;
        DisplayHost host(options, Backends(), "Game", box, controls);
        EXPECT_EQ(host.Run([&] { RunEmptyFrameLoop(host.Draw(), host.Input()); }), 0) << err.str();
        const auto changes = host.WindowChanges();
        ASSERT_EQ(changes.has_value(), pressF5);
        if (!pressF5) continue;
        EXPECT_EQ(changes->Zoom, 3);
        EXPECT_EQ(changes->MusicVolume, 30) << "the rest as the settings were";
        // Settings applied since take the window as it stands.
        host.ApplySettings(*changes);
        // Once the changed settings are applied, the window matches them and nothing is pending.
        EXPECT_FALSE(host.WindowChanges().has_value());
    }
}

TEST(DisplayHostTest, RemappedKeysReachTheGame) {
    testing::TempFolder folder;
    PlayerOptions options = Headless();
    options.Frames = 4;
    // "decision" presses Z, which the settings took away.
    options.InputScript = folder.Write("input.txt", "1 tap key:S\n2 tap decision\n3 tap key:Return\n");
    PlayerControls controls;
    controls.Settings = shell::ReadPlayerSettings(shell::IniFile::Parse("[Player]\nDecision = S, Return\n")).Settings;
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(options, Backends(), "Game", box, controls);
    std::vector<int> presses;
    EXPECT_EQ(host.Run([&] {
        for (;;) {
            host.Input().Update();
            presses.push_back(host.Input().NewPress());
            host.Draw().WaitFrame();
        }
    }),
              0);
    // Frames 1 and 3 give Decision through S and Return; frame 2 gives nothing.
    EXPECT_EQ(presses, (std::vector<int>{0, InputButton::Decision, 0, InputButton::Decision}));
}

TEST(DisplayHostTest, ThePicturesSettingsActAtTheStartAndWhenApplied) {
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    PlayerControls controls;
    controls.Settings.Scaling = TOrvaleScaling::Fill;
    controls.Settings.VSync = false;
    controls.Settings.FrameCounter = true;
    DisplayHost host(Headless(), Backends(), "Game", box, controls);
    const auto& output = dynamic_cast<const platform::HeadlessDisplay&>(host.Output());
    EXPECT_EQ(host.Draw().Scaling(), TOrvaleScaling::Fill);
    EXPECT_FALSE(output.VerticalSyncAllowed());
    EXPECT_TRUE(host.Draw().FrameCounterShown());

    // Default settings bring back Whole scaling, allow vertical sync again and hide the counter.
    host.ApplySettings(shell::PlayerSettings{});
    EXPECT_EQ(host.Draw().Scaling(), TOrvaleScaling::Whole);
    EXPECT_TRUE(output.VerticalSyncAllowed());
    EXPECT_FALSE(host.Draw().FrameCounterShown());
}

// A place is asked for only when both coordinates are set; a negative X is passed through
// unchanged.
TEST(DisplayHostTest, TheSettingsPlaceTheWindowOnlyWithBothCoordinates) {
    const struct {
        std::optional<int> X, Y;
        std::optional<platform::PixelPoint> Place;
    } cases[] = {
        {-40, 100, platform::PixelPoint{-40, 100}},
        {-40, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    for (const auto& c : cases) {
        PlayerControls controls;
        controls.Settings.WindowX = c.X;
        controls.Settings.WindowY = c.Y;
        DisplayHost host(Headless(), Backends(), "Game", box, controls);
        EXPECT_EQ(dynamic_cast<const platform::HeadlessDisplay&>(host.Output()).AskedWindowPlace(), c.Place)
            << c.X.value_or(0) << "," << c.Y.value_or(0);
        EXPECT_FALSE(host.WindowChanges().has_value()) << "a window without a desktop has no place to remember";
    }
}

// A zoom on the command line wins whenever it is given. Zoom 0, from either source, means the
// largest scale that fits the desktop.
TEST(DisplayHostTest, TheCommandLinesZoomWinsOverTheSettings) {
    const struct {
        std::optional<int> CommandLine;
        int Settings;
        int Scale;
    } cases[] = {
        {std::nullopt, 2, 2},
        {std::nullopt, 3, 3},
        {std::nullopt, 0, 4},  // the largest that fits the headless 1280x960 desktop
        {1, 3, 1},
        {0, 1, 4},
    };
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    for (const auto& c : cases) {
        PlayerOptions options = Headless();
        options.Zoom = c.CommandLine;
        PlayerControls controls;
        controls.Settings.Zoom = c.Settings;
        DisplayHost host(options, Backends(), "Game", box, controls);
        EXPECT_EQ(host.Draw().ScreenScale(), c.Scale) << c.CommandLine.value_or(-1) << " over " << c.Settings;
    }
}

// An Exception thrown by the game function ends Run with status 1, and its message is written to
// the box with a newline.
TEST(DisplayHostTest, GameErrorEndsTheRunWithItsMessage) {
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    DisplayHost host(Headless(), Backends(), "Game", box);
    EXPECT_EQ(host.Run([] { throw Exception("Invalid Map"); }), 1);
    EXPECT_EQ(err.str(), "Invalid Map\n");
}

}  // namespace
}  // namespace vandrel::player
