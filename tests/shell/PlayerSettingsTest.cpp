/*
 * Checks ReadPlayerSettings on text parsed by IniFile::Parse. Each case in the table gives the
 * [Player] lines, a check of the settings read and the exact warnings expected. Row and Pad turn
 * the key and pad maps back into plain lists that a check can compare with a vector. The cases
 * cover defaults, replacing and adding to key lists, unknown and refused names, clashes between
 * game buttons and the screenshot and fast-forward bindings, and the allowed range of each number.
 */
#include "shell/PlayerSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vandrel::shell {
namespace {

using platform::Key;
using platform::PadButton;

// The keys in a button's slots, empty slots left out.
std::vector<Key> Row(const PlayerSettings& settings, std::uint16_t button) {
    // Finds the button's slot row by its bit position. The button must be exactly one InputButton
    // bit; any other value never matches, and the loop has no other way to end.
    int bit = 0;
    while ((1u << bit) != button) ++bit;
    std::vector<Key> keys;
    // A row has fixed slots with Key::None in the unused ones, so only filled slots come back, in
    // slot order.
    for (Key key : settings.KeyMap[static_cast<std::size_t>(bit)]) {
        if (key != Key::None) keys.push_back(key);
    }
    return keys;
}

// The pad buttons that give a logical button.
std::vector<PadButton> Pad(const PlayerSettings& settings, std::uint16_t button) {
    // PadMap is indexed by pad button and holds a mask of logical buttons, so one pad button can
    // give several; the result comes in pad button order.
    std::vector<PadButton> pads;
    for (int i = 0; i < platform::PadButtonCount; ++i) {
        if ((settings.PadMap[static_cast<std::size_t>(i)] & button) != 0) pads.push_back(static_cast<PadButton>(i));
    }
    return pads;
}

// The default lists in slot order: the eight Cancel keys fill the row's first eight slots, so an
// added key lands past them.
const std::vector<Key> kStandardDecision{Key::Space, Key::Return, Key::KpEnter, Key::Z};
const std::vector<Key> kStandardCancel{Key::Escape, Key::Kp0, Key::Insert, Key::X, Key::C, Key::V, Key::B, Key::N};

struct Case {
    std::string Name;
    std::string Lines;  // of the [Player] section
    // Runs on the settings read, with gtest expectations of its own.
    std::function<void(const PlayerSettings&)> Check;
    // Compared as a whole, so the order and wording of every warning matter.
    std::vector<std::string> Warnings;
};

TEST(PlayerSettingsTest, GoodAndBadValues) {
    namespace B = InputButton;
    // Each factory returns a check that captures its argument by value, so the table can keep it
    // after the factory returns.
    const auto decisionIs = [](const std::vector<Key>& keys) {
        return [keys](const PlayerSettings& s) { EXPECT_EQ(Row(s, B::Decision), keys); };
    };
    // The defaults the other cases fall back to, both for an empty section and for empty values.
    const auto defaults = [](const PlayerSettings& s) {
        EXPECT_EQ(Row(s, B::Decision), kStandardDecision);
        EXPECT_EQ(Row(s, B::Cancel), kStandardCancel);
        EXPECT_EQ(Row(s, B::Down), (std::vector<Key>{Key::Down, Key::Kp2, Key::J}));
        EXPECT_EQ(Row(s, B::Shift), (std::vector<Key>{Key::LShift, Key::RShift}));
        EXPECT_EQ(Pad(s, B::Decision), (std::vector<PadButton>{PadButton::A, PadButton::X}));
        EXPECT_EQ(Pad(s, B::Cancel), (std::vector<PadButton>{PadButton::B}));
        EXPECT_EQ(s.ScreenshotKeys, (std::vector<Key>{Key::F11, Key::PrintScreen}));
        EXPECT_TRUE(s.ScreenshotButtons.empty());
        EXPECT_EQ(s.FastForwardKeys, (std::vector<Key>{Key::Tab}));
        EXPECT_EQ(s.FastForwardButtons, (std::vector<PadButton>{PadButton::RightShoulder}));
        EXPECT_EQ(s.FastForwardSpeed, 4);
        EXPECT_EQ(s.Zoom, 2);
        EXPECT_EQ(s.SoundFont, "");
    };
    const auto speedIs = [](int speed) {
        return [speed](const PlayerSettings& s) { EXPECT_EQ(s.FastForwardSpeed, speed); };
    };
    const auto zoomIs = [](int zoom) { return [zoom](const PlayerSettings& s) { EXPECT_EQ(s.Zoom, zoom); }; };
    // "A" followed by ", B" through ", Q" gives seventeen letters, one more than a row's sixteen
    // slots.
    std::string seventeenKeys = "A";
    for (char c = 'B'; c <= 'Q'; ++c) seventeenKeys += std::string(", ") + c;

    const std::vector<Case> cases = {
        {"nothing set", "", defaults, {}},
        {"empty values keep the defaults", "Decision =\nZoom=\nFastForward=  \n", defaults, {}},
        {"a list replaces", "Decision = Return, S", decisionIs({Key::Return, Key::S}), {}},
        {"SDL's names", "Decision = Left Shift, Keypad 5", decisionIs({Key::LShift, Key::Kp5}), {}},
        {"a list after + adds, past the eight standard slots",
         "Cancel = + Backspace, X",
         [](const PlayerSettings& s) {
             // X is already a standard Cancel key, so adding it leaves a single X and only
             // Backspace joins the row.
             auto expected = kStandardCancel;
             expected.push_back(Key::Backspace);
             EXPECT_EQ(Row(s, B::Cancel), expected);
         },
         {}},
        {"none empties", "Up = none", [](const PlayerSettings& s) { EXPECT_TRUE(Row(s, B::Up).empty()); }, {}},
        {"an unknown key is left out",
         "Decision = Q, Entr",
         decisionIs({Key::Q}),
         {"[Player] Decision: unknown key \"Entr\""}},
        {"no usable key keeps the default",
         "Decision = Entr",
         decisionIs(kStandardDecision),
         {"[Player] Decision: unknown key \"Entr\"", "[Player] Decision: no usable name; the default stays"}},
        {"the player's keys are refused",
         "Decision = F5, Q, RAlt, F1",
         decisionIs({Key::Q}),
         {"[Player] Decision: \"F5\" belongs to the player (F1, F4, F5, F12 and Alt)",
          "[Player] Decision: \"RAlt\" belongs to the player (F1, F4, F5, F12 and Alt)",
          "[Player] Decision: \"F1\" belongs to the player (F1, F4, F5, F12 and Alt)"}},
        {"more keys than slots",
         "Left = " + seventeenKeys,
         [](const PlayerSettings& s) { EXPECT_EQ(Row(s, B::Left).size(), 16U); },
         {"[Player] Left: more than 16 keys; the rest are left out"}},
        {"pad buttons replace",
         "PadDecision = Y",
         [](const PlayerSettings& s) {
             // Replacing PadDecision leaves the pad mapping of Cancel as it was.
             EXPECT_EQ(Pad(s, B::Decision), (std::vector<PadButton>{PadButton::Y}));
             EXPECT_EQ(Pad(s, B::Cancel), (std::vector<PadButton>{PadButton::B}));
         },
         {}},
        {"pad buttons add",
         "PadCancel = + start",
         [](const PlayerSettings& s) {
             // The added Start comes after the default B; the lowercase "start" shows that pad
             // names match regardless of case.
             EXPECT_EQ(Pad(s, B::Cancel), (std::vector<PadButton>{PadButton::B, PadButton::Start}));
         },
         {}},
        {"an unknown pad button",
         "PadDecision = R1",
         [](const PlayerSettings& s) {
             EXPECT_EQ(Pad(s, B::Decision), (std::vector<PadButton>{PadButton::A, PadButton::X}));
         },
         {"[Player] PadDecision: unknown pad button \"R1\"",
          "[Player] PadDecision: no usable name; the default stays"}},
        {"own keys",
         "Screenshot = F6\nFastForward = F8, Backspace\nPadScreenshot = Back",
         [](const PlayerSettings& s) {
             EXPECT_EQ(s.ScreenshotKeys, (std::vector<Key>{Key::F6}));
             EXPECT_EQ(s.FastForwardKeys, (std::vector<Key>{Key::F8, Key::Backspace}));
             EXPECT_EQ(s.ScreenshotButtons, (std::vector<PadButton>{PadButton::Back}));
         },
         {}},
        {"a game key is not taken for fast-forward",
         "Decision = + Tab",
         [](const PlayerSettings& s) {
             // Tab is the default fast-forward key; once Decision takes it, fast-forward is left
             // with no key rather than a replacement.
             EXPECT_TRUE(s.FastForwardKeys.empty());
             EXPECT_EQ(Row(s, B::Decision).back(), Key::Tab);
         },
         {"[Player] FastForward: a game button has this key already; it stays the game's"}},
        {"a game pad button is not taken either",
         "PadFastForward = A, LeftShoulder",
         [](const PlayerSettings& s) {
             // A is a default Decision pad button, so of the two only LeftShoulder stays for
             // fast-forward.
             EXPECT_EQ(s.FastForwardButtons, (std::vector<PadButton>{PadButton::LeftShoulder}));
         },
         {"[Player] PadFastForward: a game button has this pad button already; it stays the game's"}},
        {"the screenshot wins a shared key",
         "Screenshot = Tab",
         [](const PlayerSettings& s) {
             // Tab is the default fast-forward key, so giving it to the screenshot leaves
             // fast-forward empty.
             EXPECT_EQ(s.ScreenshotKeys, (std::vector<Key>{Key::Tab}));
             EXPECT_TRUE(s.FastForwardKeys.empty());
         },
         {"[Player] FastForward: the screenshot has this key already"}},
        {"speed", "FastForwardSpeed = 10", speedIs(10), {}},
        {"speed too low",
         "FastForwardSpeed = 1",
         speedIs(4),
         {"[Player] FastForwardSpeed: needs a whole number from 2 to 10, not \"1\""}},
        {"speed not a number",
         "FastForwardSpeed = 3x",
         speedIs(4),
         {"[Player] FastForwardSpeed: needs a whole number from 2 to 10, not \"3x\""}},
        {"zoom", "Zoom = 3", zoomIs(3), {}},
        {"zoom to fit", "Zoom = max", zoomIs(0), {}},
        {"zoom out of range", "Zoom = 5", zoomIs(2), {"[Player] Zoom: needs 1 to 4 or \"max\", not \"5\""}},
        {"zoom 0 is no zoom", "Zoom = 0", zoomIs(2), {"[Player] Zoom: needs 1 to 4 or \"max\", not \"0\""}},
        {"zoom not whole", "Zoom = 2.5", zoomIs(2), {"[Player] Zoom: needs 1 to 4 or \"max\", not \"2.5\""}},
        {"window, volumes and fast-forward mode",
         "Fullscreen = 0\nWindowX = -40\nWindowY = 100\nMusicVolume = 0\nSoundVolume = 55\nFastForwardToggle = 1",
         [](const PlayerSettings& s) {
             // A negative window position is accepted; WindowX and WindowY are optional values.
             EXPECT_FALSE(s.Fullscreen);
             EXPECT_EQ(s.WindowX, -40);
             EXPECT_EQ(s.WindowY, 100);
             EXPECT_EQ(s.MusicVolume, 0);
             EXPECT_EQ(s.SoundVolume, 55);
             EXPECT_TRUE(s.FastForwardToggle);
         },
         {}},
        {"their defaults",
         "",
         [](const PlayerSettings& s) {
             // With no lines, the window position has no value and both volumes sit at their top
             // value of 100.
             EXPECT_TRUE(s.Fullscreen);
             EXPECT_FALSE(s.WindowX.has_value());
             EXPECT_EQ(s.MusicVolume, 100);
             EXPECT_EQ(s.SoundVolume, 100);
             EXPECT_FALSE(s.FastForwardToggle);
         },
         {}},
        {"values out of range",
         "Fullscreen = yes\nMusicVolume = 101\nWindowY = 1e9",
         [](const PlayerSettings& s) {
             // Each bad value keeps its default and a refused WindowY leaves no value. The
             // warnings come in Fullscreen, WindowY, MusicVolume order, not in the order of the
             // lines.
             EXPECT_TRUE(s.Fullscreen);
             EXPECT_EQ(s.MusicVolume, 100);
             EXPECT_FALSE(s.WindowY.has_value());
         },
         {"[Player] Fullscreen: needs 0 or 1, not \"yes\"",
          "[Player] WindowY: needs a whole number from -100000 to 100000, not \"1e9\"",
          "[Player] MusicVolume: needs a whole number from 0 to 100, not \"101\""}},
        {"picture: fill, no vertical sync, the frame counter",
         "Scaling = Fill\nVSync = 0\nFrameCounter = 1",
         [](const PlayerSettings& s) {
             EXPECT_EQ(s.Scaling, TOrvaleScaling::Fill);
             EXPECT_FALSE(s.VSync);
             EXPECT_TRUE(s.FrameCounter);
         },
         {}},
        {"picture defaults",
         "Scaling = integer",
         [](const PlayerSettings& s) {
             // "integer" reads as TOrvaleScaling::Whole, which is also the default.
             EXPECT_EQ(s.Scaling, TOrvaleScaling::Whole);
             EXPECT_TRUE(s.VSync);
             EXPECT_FALSE(s.FrameCounter);
         },
         {}},
        {"picture values that cannot be used",
         "Scaling = stretch\nVSync = on\nFrameCounter = 2",
         [](const PlayerSettings& s) {
             // Each unusable value keeps its default and adds its own warning.
             EXPECT_EQ(s.Scaling, TOrvaleScaling::Whole);
             EXPECT_TRUE(s.VSync);
             EXPECT_FALSE(s.FrameCounter);
         },
         {"[Player] Scaling: needs \"integer\" or \"fill\", not \"stretch\"",
          "[Player] VSync: needs 0 or 1, not \"on\"", "[Player] FrameCounter: needs 0 or 1, not \"2\""}},
        {"a font and its size",
         "Font = /usr/share/fonts/My Font.ttf \nFontSize = 8",
         [](const PlayerSettings& s) {
             // The trailing space of the value is dropped, while the space inside the path stays.
             EXPECT_EQ(s.Font, "/usr/share/fonts/My Font.ttf");
             EXPECT_EQ(s.FontSize, 8);
         },
         {}},
        {"a font size beyond the cell",
         "FontSize = 13",
         [](const PlayerSettings& s) {
             // Font is checked too, to show that a refused size leaves the font at its default.
             EXPECT_EQ(s.Font, "");
             EXPECT_EQ(s.FontSize, 12);
         },
         {"[Player] FontSize: needs a whole number from 8 to 12, not \"13\""}},
        {"sound font, spaces around it dropped",
         "SoundFont =  /fonts/My Font.sf2 ",
         [](const PlayerSettings& s) { EXPECT_EQ(s.SoundFont, "/fonts/My Font.sf2"); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A [VandrelStudio] section ahead of [Player] shows that other sections don't disturb the
        // reading; the final newline ends the case's last line.
        const PlayerSettingsReading reading =
            ReadPlayerSettings(IniFile::Parse("[VandrelStudio]\nRuntimePackagePath=/rtp\n[Player]\n" + c.Lines + "\n"));
        c.Check(reading.Settings);
        EXPECT_EQ(reading.Warnings, c.Warnings);
    }
}

// "[player]" and "ZOOM" match regardless of case, and FastForwardSpeed under [Other] is ignored,
// so the speed stays 4 with no warning.
TEST(PlayerSettingsTest, SectionAndKeyNamesIgnoreCaseAndOtherSectionsAreNotRead) {
    const auto reading = ReadPlayerSettings(IniFile::Parse("[player]\nZOOM=1\n[Other]\nFastForwardSpeed=9\n"));
    EXPECT_EQ(reading.Settings.Zoom, 1);
    EXPECT_EQ(reading.Settings.FastForwardSpeed, 4);
    EXPECT_TRUE(reading.Warnings.empty());
}

}  // namespace
}  // namespace vandrel::shell
