/*
 * Tests the settings overlay inside a headless display host. Taps from an input script change the
 * music volume, and each change reaches the settings target at once. Closing writes the settings
 * into the existing ini file and keeps its other sections. When the write fails, the overlay stays
 * open and the old file stays whole, so the test records the frame in which Run returned. A second
 * test drives the player's settings target against a headless audio backend to show when a sound
 * font change reaches the audio.
 */
#include "app/player/SettingsOverlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"
#include "resources/FakeGlyphs.h"
#include "resources/GR_System.h"
#include "shell/Cantrel.h"

namespace vandrel::player {
namespace {

// Keeps the last applied settings as the current ones, so the overlay's next change builds on
// them, and records the music volume of each change.
class RecordingTarget final : public SettingsTarget {
public:
    [[nodiscard]] const shell::PlayerSettings& CurrentSettings() const override { return current_; }
    void ApplySettings(const shell::PlayerSettings& settings) override {
        current_ = settings;
        Applied.push_back(settings.MusicVolume);
    }
    std::vector<int> Applied;  // the music volume of each change

private:
    shell::PlayerSettings current_;
};

// Reads the whole file and turns its bytes into a string unchanged.
std::string ReadText(const std::string& path) {
    const auto bytes = platform::ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The music volume is turned down a step on the sound page; Escape closes
// in frame 4 and again in frame 6.
TEST(SettingsOverlayTest, ChoicesActAtOnceAndAreSavedWhenItCloses) {
    const struct {
        std::string Name;
        bool WriteFails;
        std::int64_t ClosedAfterFrames;
        std::string File;
    } cases[] = {
        {"saved at the first close", false, 4, "[Other]\nA=1\n\n[Player]\nMusicVolume = 95\n"},
        // The temporary file's name is taken by a folder, which stops even root.
        {"a failed save keeps the screen open to say so, and the old file whole", true, 6, "[Other]\nA=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::TempFolder folder;
        const std::string settingsFile = folder.Write("vandrel.ini", "[Other]\nA=1\n");
        // Only the temporary file's name is blocked, so the vandrel.ini written above is what must
        // remain.
        if (c.WriteFails) std::filesystem::create_directories(folder / "vandrel.ini.tmp/inside");
        PlayerOptions options;
        options.Headless = true;
        options.Frames = 10;
        // Ten frames let the host stop by itself after the script. The Escape in frame 6 matters
        // only when the first close could not save.
        options.InputScript = folder.Write("input.txt",
                                           "1 tap key:Right\n2 tap key:Down\n3 tap key:Left\n4 tap key:Escape\n"
                                           "6 tap key:Escape\n");
        std::ostringstream err;
        platform::StreamMessageBox box(err);
        const auto backends = platform::Backends::Create(platform::kHeadlessBackends);
        DisplayHost host(options, *backends, "Game", box);
        testing::FakeGlyphs glyphs;
        TLcfSystemGraphic graphic(glyphs);
        graphic.LoadSkinFile("");
        RecordingTarget target;
        SettingsOverlay overlay(host.Draw(), host.Input(), graphic, target, settingsFile);
        std::int64_t closedAfter = -1;
        // The error stream is shown on failure, so a message from the message box explains a
        // non-zero status. After Run returns, the frame count is taken, and an empty frame loop
        // then uses up the remaining frames.
        EXPECT_EQ(host.Run([&] {
            overlay.Run();
            closedAfter = host.Draw().FramesWaited();
            RunEmptyFrameLoop(host.Draw(), host.Input());
        }),
                  0)
            << err.str();
        // Both cases apply exactly one change: a failed save neither applies the volume again nor
        // takes it back.
        EXPECT_EQ(target.Applied, std::vector<int>{95});
        EXPECT_EQ(closedAfter, c.ClosedAfterFrames);
        // On success the player section is added after the existing one. On failure the file reads
        // exactly as first written.
        EXPECT_EQ(ReadText(settingsFile), c.File);
    }
}

// A font chosen on the screen goes to the running game's audio at once,
// unless the game brings its own, which stays.
TEST(SettingsOverlayTest, TheChosenSoundFontReachesTheAudioUnlessTheGameHasItsOwn) {
    testing::TempFolder folder;
    const std::string plainGame = folder / "plain/";
    const std::string ownFont = folder.Write("own/Orchestra.sf2", "font");
    const std::string gameWithFont = folder / "own/";
    std::ostringstream err;
    platform::StreamMessageBox box(err);
    const auto backends = platform::Backends::Create(platform::kHeadlessBackends);
    PlayerOptions options;
    options.Headless = true;
    // A plain game hears the font from the setting, while a game folder holding an .sf2 file hears
    // its own font.
    for (const auto& [game, heard] :
         {std::pair{plainGame, std::string("/fonts/Concert.sf2")}, std::pair{gameWithFont, ownFont}}) {
        DisplayHost host(options, *backends, "Game", box);
        auto backend = std::make_unique<platform::HeadlessAudio>();
        platform::HeadlessAudio& calls = *backend;
        shell::Cantrel audio(std::move(backend));
        PlayerSettingsTarget target(host);
        // The target is given the audio together with the game folder it searches for a font of
        // its own.
        target.SetAudio(&audio, game);
        shell::PlayerSettings settings = target.CurrentSettings();
        settings.MusicVolume = 50;
        target.ApplySettings(settings);
        // Applying a change that leaves the font as it was makes no audio call.
        EXPECT_EQ(calls.Calls(), std::vector<std::string>{}) << "the font did not change";
        settings.SoundFont = "/fonts/Concert.sf2";
        target.ApplySettings(settings);
        // The font change makes exactly one call, naming the font that wins.
        EXPECT_EQ(calls.Calls(), std::vector<std::string>{"SetSoundFont " + heard});
    }
}

}  // namespace
}  // namespace vandrel::player
