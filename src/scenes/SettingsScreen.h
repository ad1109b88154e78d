#pragma once
// The settings screen: the player's own choices (keys and controller
// buttons, volumes, window, fast-forward) on four pages, in the game's window
// skin and font, over whatever the game shows. It works on a copy of the
// settings and reads raw events, not the game's buttons, so that no choice
// made on it can lock the player out of it. Whoever runs it applies and
// saves what it changed; see app/player/SettingsOverlay.h.

#include <cstdint>
#include <string>
#include <vector>

#include "orvale/OrvaleSheet.h"
#include "platform/InputDevice.h"
#include "shell/PlayerSettings.h"

namespace vandrel {

class TLcfSystemGraphic;

enum class SettingsPage : std::uint8_t { Keys, Sound, Display, Speed };
inline constexpr int kSettingsPageCount = 4;

// What a row of a page holds. Row 0 of every page is the page tabs.
enum class SettingsRow : std::uint8_t {
    Pages,
    Device,  // keyboard or controller, for the rows below it
    Decision,
    Cancel,
    Shift,
    Up,
    Down,
    Left,
    Right,
    Screenshot,
    FastForward,
    MusicVolume,
    SoundVolume,
    SoundFont,
    Zoom,
    Fullscreen,
    Scaling,
    VSync,
    FrameCounter,
    FastForwardSpeed,
    FastForwardMode,
};

class SettingsScreen {
public:
    // Where the windows stand on the 320x240 screen.
    static constexpr OrvaleRect kTabsRect{16, 0, 304, 32};
    static constexpr OrvaleRect kRowsRect{16, 32, 304, 208};
    static constexpr OrvaleRect kHelpRect{16, 208, 304, 240};
    static constexpr int kLineHeight = 16;
    static constexpr int kVolumeStep = 5;
    static constexpr int kMaxScreenSpeed = 8;

    // `padLayout` names the controller's buttons until an event of another
    // controller (plugged in, or a press) names them as that one does.
    // `soundFonts` are the paths of the sound fonts found; with two or more
    // the Sound page offers them, and the system's choice.
    explicit SettingsScreen(shell::PlayerSettings settings, platform::PadLayout padLayout = platform::PadLayout::Xbox,
                            std::vector<std::string> soundFonts = {});

    // Every event while the screen is open.
    void OnEvent(const platform::Event& event);
    // Advances the cursor's blinking; once a frame.
    void Update();
    // Draws the windows onto `screen` (the backdrop is the caller's).
    void Draw(TOrvaleBoard& screen, TLcfSystemGraphic& graphic);

    [[nodiscard]] bool Closed() const { return closed_; }
    [[nodiscard]] const shell::PlayerSettings& Settings() const { return settings_; }
    // Whether anything differs from the settings the screen was opened with.
    [[nodiscard]] bool Changed() const { return changed_; }

    [[nodiscard]] SettingsPage Page() const { return page_; }
    [[nodiscard]] const std::vector<SettingsRow>& Rows() const;
    [[nodiscard]] int RowIndex() const { return row_; }
    [[nodiscard]] bool Capturing() const { return capturing_; }
    [[nodiscard]] bool ControllerRows() const { return controller_; }
    // The line the help window shows: a notice, or how to use the row.
    [[nodiscard]] std::string HelpLine() const;
    // The label and the value a row shows.
    [[nodiscard]] std::string Label(SettingsRow row) const;
    [[nodiscard]] std::string Value(SettingsRow row) const;
    // The highlighted row on the screen, in screen pixels.
    [[nodiscard]] OrvaleRect CursorRect() const;

    // A line in the help window until the next key, e.g. a failed save.
    void SetNotice(std::string notice);
    // Opens a closed screen again, to show why it could not close.
    void Reopen() { closed_ = false; }

private:
    void Navigate(const platform::Event& event);
    void Capture(const platform::Event& event);
    void MoveRow(int step);
    void Step(int step);
    void Decide();
    void RemoveLast();
    void ResetRow();
    void AddKey(platform::Key key);
    void AddButton(platform::PadButton button);
    template <typename Item>
    [[nodiscard]] std::string ActionOwner(const std::vector<Item>& screenshot, const std::vector<Item>& fastForward,
                                          Item item) const;
    [[nodiscard]] std::string KeyOwner(platform::Key key) const;
    [[nodiscard]] std::string ButtonOwner(platform::PadButton button) const;
    [[nodiscard]] SettingsRow CurrentRow() const { return Rows()[static_cast<std::size_t>(row_)]; }
    void Touch();
    void StepSoundFont(int step);

    void Compose(TLcfSystemGraphic& graphic);
    void ComposeWindow(TOrvaleSheet& sheet, TOrvaleSheet& empty, const OrvaleRect& rect, TLcfSystemGraphic& graphic);

    shell::PlayerSettings settings_;
    platform::PadLayout padLayout_;
    std::vector<std::string> soundFonts_;
    std::vector<SettingsRow> soundRows_;
    SettingsPage page_ = SettingsPage::Keys;
    int row_ = 0;
    bool controller_ = false;
    bool capturing_ = false;
    bool closed_ = false;
    bool changed_ = false;
    std::string notice_;
    int frame_ = 0;
    int composedCursorFrame_ = -1;
    bool dirty_ = true;
    TOrvaleSheet tabsSheet_;
    TOrvaleSheet rowsSheet_;
    TOrvaleSheet helpSheet_;
    TOrvaleSheet emptyTabs_;
    TOrvaleSheet emptyRows_;
    TOrvaleSheet emptyHelp_;
};

}  // namespace vandrel
