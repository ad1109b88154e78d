/*
 * Checks ComposePlayerSettings, which takes an existing file's text and the settings and returns
 * the new text, and SavePlayerSettings, which writes that text to disk. A key already in the
 * [Player] section is rewritten in place with its current value, even a default one. A missing key
 * is added only when its value differs from the default, after the section's last line and before
 * its blank lines. Unknown keys, comments and other sections pass through unchanged.
 */
#include "shell/PlayerSettingsWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/Exception.h"
#include "platform/TestHelpers.h"

namespace vandrel::shell {
namespace {

using platform::Key;
using platform::PadButton;

struct Case {
    std::string Name;
    // The file's text before composing; After is the exact text expected back.
    std::string Before;
    // Applied to default settings before composing.
    std::function<void(PlayerSettings&)> Change;
    std::string After;
};

TEST(PlayerSettingsWriterTest, SetsOwnKeysAndKeepsEverythingElse) {
    const auto nothing = [](PlayerSettings&) {};
    const auto louder = [](PlayerSettings& s) { s.MusicVolume = 40; };
    const std::vector<Case> cases = {
        {"an empty file with defaults stays empty", "", nothing, ""},
        {"an empty file gains the section", "", louder, "[Player]\nMusicVolume = 40\n"},
        {"other sections and comments are kept; a new key goes before the blank lines",
         "[VandrelStudio]\nRuntimePackagePath=/rtp\n\n[player]\n; mine\nFont = /f.ttf\nMystery=7\n\n[Later]\nA=1\n",
         louder,
         "[VandrelStudio]\nRuntimePackagePath=/rtp\n\n[player]\n; mine\nFont = /f.ttf\nMystery=7\nMusicVolume = "
         "40\n\n[Later]\nA=1\n"},
        {"a key is set where it stands, its later repeats dropped",
         "[Player]\nmusicvolume=90\nZoom=3\nMusicVolume=10\n", louder, "[Player]\nMusicVolume = 40\nZoom = 2\n"},
        {"a section elsewhere gets its own", "[VandrelStudio]\nRuntimePackagePath=/rtp", louder,
         "[VandrelStudio]\nRuntimePackagePath=/rtp\n\n[Player]\nMusicVolume = 40\n"},
        {"key lists by name, an empty one as none", "",
         [](PlayerSettings& s) {
             // Row 4 is Decision and row 3 is Up; an emptied row is written as none, and Up comes
             // out before Decision.
             s.KeyMap[4].fill(Key::None);  // Decision
             s.KeyMap[4][0] = Key::Return;
             s.KeyMap[4][1] = Key::S;
             s.KeyMap[3].fill(Key::None);  // Up
         },
         "[Player]\nUp = none\nDecision = Return, S\n"},
        {"pad buttons and the player's own keys", "",
         [](PlayerSettings& s) {
             // Removing X leaves only A for Decision, so PadDecision is written as A.
             s.PadMap[static_cast<std::size_t>(PadButton::X)] = 0;
             s.ScreenshotButtons = {PadButton::Back};
             s.FastForwardKeys = {Key::F8, Key::Backspace};
         },
         "[Player]\nPadDecision = A\nPadScreenshot = Back\nFastForward = F8, Backspace\n"},
        {"the window's place, zoom and mode", "[Player]\nWindowX = 5\n",
         [](PlayerSettings& s) {
             // WindowX keeps its place in the file while the other three are appended; a Zoom of 0
             // is written as max.
             s.WindowX = -20;
             s.WindowY = 30;
             s.Zoom = 0;
             s.Fullscreen = false;
         },
         "[Player]\nWindowX = -20\nZoom = max\nFullscreen = 0\nWindowY = 30\n"},
        {"the picture's scaling, vertical sync and frame counter", "[Player]\nVSync = 1\n",
         [](PlayerSettings& s) {
             s.Scaling = TOrvaleScaling::Fill;
             s.VSync = false;
             s.FrameCounter = true;
         },
         "[Player]\nVSync = 0\nScaling = fill\nFrameCounter = 1\n"},
        {"a place no longer known is removed", "[Player]\nWindowX = 5\nZoom=1\n", nothing, "[Player]\nZoom = 2\n"},
        {"Windows line ends are read", "[Player]\r\nZoom=3\r\n; note\r\n", nothing, "[Player]\r\nZoom = 2\n; note\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayerSettings settings;
        c.Change(settings);
        // Rewritten lines end with \n while untouched lines keep their \r\n, and a WindowX in the
        // file with no value in the settings is removed.
        EXPECT_EQ(ComposePlayerSettings(c.Before, settings), c.After);
    }
}

TEST(PlayerSettingsWriterTest, WhatIsWrittenReadsBackTheSame) {
    PlayerSettings settings;
    // Slots 0 to 7 hold the standard Cancel keys, so slot 8 is the ninth.
    settings.KeyMap[5][8] = Key::Backspace;  // cancel gains a ninth key
    settings.PadMap[static_cast<std::size_t>(PadButton::Y)] = InputButton::Decision;
    settings.FastForwardSpeed = 7;
    settings.FastForwardToggle = true;
    settings.Zoom = 3;
    settings.SoundVolume = 0;
    settings.SoundFont = "/fonts/My Font.sf2";
    settings.Scaling = TOrvaleScaling::Fill;
    // Composing into empty text and reading it back must give the same maps and values and no
    // warnings.
    const PlayerSettingsReading read = ReadPlayerSettings(IniFile::Parse(ComposePlayerSettings("", settings)));
    EXPECT_TRUE(read.Warnings.empty());
    EXPECT_EQ(read.Settings.KeyMap, settings.KeyMap);
    EXPECT_EQ(read.Settings.PadMap, settings.PadMap);
    EXPECT_EQ(read.Settings.FastForwardSpeed, 7);
    EXPECT_TRUE(read.Settings.FastForwardToggle);
    EXPECT_EQ(read.Settings.Zoom, 3);
    EXPECT_EQ(read.Settings.SoundVolume, 0);
    EXPECT_EQ(read.Settings.SoundFont, "/fonts/My Font.sf2");
    EXPECT_EQ(read.Settings.Scaling, TOrvaleScaling::Fill);
}

std::string Contents(const std::string& path) {
    std::ostringstream text;
    // Binary mode keeps the line ends exactly as written.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(PlayerSettingsWriterTest, SavesIntoANewFolder) {
    const testing::TempFolder folder;
    const std::string path = folder / "config/vandrel/vandrel.ini";
    PlayerSettings settings;
    settings.Zoom = 4;
    // The config/vandrel folders don't exist yet; only Zoom, the one changed value, is written.
    SavePlayerSettings(path, settings);
    EXPECT_EQ(Contents(path), "[Player]\nZoom = 4\n");
}

TEST(PlayerSettingsWriterTest, AFailedWriteKeepsTheOldFileWhole) {
    const testing::TempFolder folder;
    const std::string path = folder.Write("vandrel.ini", "[Player]\nZoom = 3\n");
    // The temporary file's name is taken by a folder, which fails the write
    // even for root, whom a read-only folder does not stop.
    std::filesystem::create_directories(folder / "vandrel.ini.tmp/inside");
    // Owner read and execute only, so nothing new can be created in the folder either.
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    PlayerSettings settings;
    settings.Zoom = 1;
    // The save must throw EFileError and leave vandrel.ini with its old contents.
    EXPECT_THROW(SavePlayerSettings(path, settings), EFileError);
    // Full owner rights come back before the check, so the folder can be changed again.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(Contents(path), "[Player]\nZoom = 3\n");
}

}  // namespace
}  // namespace vandrel::shell
