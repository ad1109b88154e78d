#pragma once
// The player's own settings, from the section [Player] of the per-user
// settings file (beside RuntimePackagePath): keys and pad buttons for the
// game's buttons, the screenshot and fast-forward keys, the fast-forward
// speed, the window zoom, the font of game text and the sound font.
// docs/settings.md describes the format. A value
// that cannot be used is reported and its default kept, so a typing error
// never leaves the game unplayable.

#include <string>
#include <vector>

#include "platform/Glyphs.h"
#include "platform/InputDevice.h"
#include "shell/MultiInput.h"
#include "shell/Settings.h"

namespace vandrel::shell {

inline constexpr const char* PlayerIniSection = "Player";

struct PlayerSettings {
    TMultiInput::TKeyMap KeyMap = TMultiInput::StandardKeyMap();
    TMultiInput::TPadMap PadMap = TMultiInput::StandardPadMap();
    // Saves the frame into the save folder. Neither key means anything to
    // the games (F10 does, in a test play).
    std::vector<platform::Key> ScreenshotKeys{platform::Key::F11, platform::Key::PrintScreen};
    std::vector<platform::PadButton> ScreenshotButtons;
    // Held, runs the game FastForwardSpeed frames per frame shown. Tab is
    // no game key and sits under the left hand, away from the cursor keys
    // and Z and X; a shoulder button is no game button either.
    std::vector<platform::Key> FastForwardKeys{platform::Key::Tab};
    std::vector<platform::PadButton> FastForwardButtons{platform::PadButton::RightShoulder};
    int FastForwardSpeed = 4;
    // 1 to 4, or 0 for the largest that fits the screen.
    int Zoom = 2;
    // A TrueType or OpenType font file for all game text, in place of the
    // bitmap fonts; empty for those. Drawn in the same 12-pixel cells.
    std::string Font;
    int FontSize = platform::kGlyphSize;
    // The sound font for MIDI music where the game folder has none; empty
    // for the system's.
    std::string SoundFont;
};

inline constexpr int kMinFastForwardSpeed = 2;
inline constexpr int kMaxFastForwardSpeed = 10;
// Below 8 pixels letters drawn without grey shades stop being legible; above
// 12 they no longer fit the text's cells.
inline constexpr int kMinFontSize = 8;
inline constexpr int kMaxFontSize = platform::kGlyphSize;

struct PlayerSettingsReading {
    PlayerSettings Settings;
    // One line per value that was not used, naming the key and the fault.
    std::vector<std::string> Warnings;
};

[[nodiscard]] PlayerSettingsReading ReadPlayerSettings(const IniFile& file);

}  // namespace vandrel::shell
