#pragma once
// The player's own settings, from the section [Player] of the per-user
// settings file (beside RuntimePackagePath): keys and pad buttons for the
// game's buttons, the screenshot and fast-forward keys, the fast-forward
// speed and mode, the window's zoom, place and mode, the volumes, the font
// of game text and the sound font.
// docs/settings.md describes the format. A value
// that cannot be used is reported and its default kept, so a typing error
// never leaves the game unplayable.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvale/OrvaleDraw.h"
#include "platform/Glyphs.h"
#include "platform/InputDevice.h"
#include "shell/MultiInput.h"
#include "shell/Settings.h"

namespace vandrel::shell {

inline constexpr const char* PlayerIniSection = "Player";

// A game button as the settings name it; Bit is its bit number in
// InputButton. The mouse buttons are not offered: they are the mouse's.
struct PlayerButton {
    const char* Name;
    int Bit;
};
inline constexpr std::array kPlayerButtons{
    PlayerButton{"Down", 0},     PlayerButton{"Left", 1},   PlayerButton{"Right", 2}, PlayerButton{"Up", 3},
    PlayerButton{"Decision", 4}, PlayerButton{"Cancel", 5}, PlayerButton{"Shift", 8}, PlayerButton{"Ctrl", 9},
};

// Keys the player itself takes (the settings screen, full screen, zoom,
// reset, and Alt, which turns the other keys off); a game button on them
// would do both.
[[nodiscard]] bool IsPlayerReservedKey(platform::Key key);

// The keys in a logical button's slots, empty slots left out, and the pad
// buttons that give it, in PadButton order; `bit` is its bit number.
[[nodiscard]] std::vector<platform::Key> ButtonKeys(const TMultiInput::TKeyMap& map, int bit);
[[nodiscard]] std::vector<platform::PadButton> ButtonPads(const TMultiInput::TPadMap& map, int bit);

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
    // A press switches fast-forward on and the next off, instead of holding.
    bool FastForwardToggle = false;
    // 1 to 4, or 0 for the largest that fits the screen.
    int Zoom = 2;
    // Where neither the command line nor the editor's "Window" says.
    bool Fullscreen = true;
    // How the picture fills a screen larger than it: whole steps with black
    // bars, or as large as 4:3 allows.
    TOrvaleScaling Scaling = TOrvaleScaling::Whole;
    // Presents may wait for the screen's vertical blank (where its refresh
    // rate suits the game's); off, they never wait.
    bool VSync = true;
    // The time a frame takes, in the picture's corner.
    bool FrameCounter = false;
    // Where the window was last, its top-left corner on the desktop;
    // nothing to centre it.
    std::optional<int> WindowX;
    std::optional<int> WindowY;
    // The player's own volumes in percent, over the game's.
    int MusicVolume = 100;
    int SoundVolume = 100;
    // A TrueType or OpenType font file for all game text, in place of the
    // bitmap fonts; empty for those. Drawn in the same 12-pixel cells.
    std::string Font;
    int FontSize = platform::kGlyphSize;
    // The sound font for MIDI music where the game folder has none; empty
    // for the system's.
    std::string SoundFont;

    bool operator==(const PlayerSettings&) const = default;
};

inline constexpr int kMinFastForwardSpeed = 2;
inline constexpr int kMaxFastForwardSpeed = 10;
// Below 8 pixels letters drawn without grey shades stop being legible; above
// 12 they no longer fit the text's cells.
inline constexpr int kMinFontSize = 8;
inline constexpr int kMaxFontSize = platform::kGlyphSize;
inline constexpr int kMaxVolume = 100;
inline constexpr int kWindowPlaceLimit = 100000;

struct PlayerSettingsReading {
    PlayerSettings Settings;
    // One line per value that was not used, naming the key and the fault.
    std::vector<std::string> Warnings;
};

// The value of the Scaling key: "integer" or "fill".
[[nodiscard]] std::string_view ScalingName(TOrvaleScaling scaling);

[[nodiscard]] PlayerSettingsReading ReadPlayerSettings(const IniFile& file);

}  // namespace vandrel::shell
