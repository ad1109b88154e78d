/*
 * Turns raw key and controller presses into edits on the screen's own copy of the player settings,
 * and draws them as three windows: page tabs, rows and a help line. OnEvent sends each press
 * either to Navigate, which moves the cursor, steps values or starts an action, or to Capture,
 * which adds one key or button to the current row while capturing_ is set. Rows() gives the
 * current page's row list, whose row 0 is the page tabs, and CurrentRow indexes it with row_.
 * Input and blink-phase changes set dirty_, and Draw recomposes the sheets only then, each time
 * starting from a cached empty window background.
 */
#include "scenes/SettingsScreen.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "orvale/OrvaleDraw.h"
#include "resources/GR_System.h"

namespace vandrel {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;
using platform::PadButton;
using Row = SettingsRow;

// Indexed by SettingsPage; Compose draws them as the tabs, 64 pixels apart, and Value shows the
// current one on the Pages row.
constexpr std::array<const char*, kSettingsPageCount> kPageNames{"Keys", "Sound", "Display", "Speed"};
// The cursor switches blink phase every 16 frames: frames 0 to 15 are phase 0 and frames 16 to 31
// are phase 1.
constexpr int kCursorBlinkFrames = 16;
// Colour arguments to DrawText: the current tab and all row text use kTextColour, and the other
// tabs use kDimColour.
constexpr int kTextColour = 0;
constexpr int kDimColour = 3;
// Pixel offsets inside a window sheet; kCharWidth is the width Fitted assumes for every character.
constexpr int kLabelX = 8;
constexpr int kValueX = 96;
constexpr int kCharWidth = 6;

// One row list per page, in SettingsPage order, each starting with Pages so row 0 is always the
// tabs. The constructor copies the Sound list into soundRows_ so it can grow.
const std::array<std::vector<Row>, kSettingsPageCount> kPageRows{{
    {Row::Pages, Row::Device, Row::Decision, Row::Cancel, Row::Shift, Row::Up, Row::Down, Row::Left, Row::Right,
     Row::Screenshot, Row::FastForward},
    {Row::Pages, Row::MusicVolume, Row::SoundVolume},
    {Row::Pages, Row::Zoom, Row::Fullscreen, Row::Scaling, Row::VSync, Row::FrameCounter},
    {Row::Pages, Row::FastForwardSpeed, Row::FastForwardMode},
}};

// The logical button of a key row; -1 for the player's own actions.
int ButtonBit(Row row) {
    // The number is both a bit of a PadMap entry and an index into KeyMap. Non-key rows also give
    // -1, so IsKeyRow is needed to pick out Screenshot and FastForward.
    switch (row) {
        case Row::Down: return 0;
        case Row::Left: return 1;
        case Row::Right: return 2;
        case Row::Up: return 3;
        case Row::Decision: return 4;
        case Row::Cancel: return 5;
        case Row::Shift: return 8;
        default: return -1;
    }
}

// The seven game-button rows plus the player's two action rows.
bool IsKeyRow(Row row) { return ButtonBit(row) >= 0 || row == Row::Screenshot || row == Row::FastForward; }

template <typename List, typename Value>
bool Contains(const List& list, const Value& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A line cut to the pixels it may take, marked where it was cut.
std::string Fitted(std::string text, int pixels) {
    // Room is counted in characters, at least 2, so resize(room - 2) cannot wrap. For example, 184
    // pixels gives 30 characters, so a 40-character value keeps 28 of them plus "..".
    const auto room = static_cast<std::size_t>(std::max(pixels / kCharWidth, 2));
    if (text.size() <= room) return text;
    text.resize(room - 2);
    return text.append("..");
}

}  // namespace

SettingsScreen::SettingsScreen(shell::PlayerSettings settings, platform::PadLayout padLayout,
                               std::vector<std::string> soundFonts)
    : settings_(std::move(settings)),
      padLayout_(padLayout),
      soundFonts_(std::move(soundFonts)),
      soundRows_(kPageRows[static_cast<std::size_t>(SettingsPage::Sound)]) {
    // With one font there is nothing to choose: the system plays it.
    if (soundFonts_.size() >= 2) soundRows_.push_back(Row::SoundFont);
}

const std::vector<SettingsRow>& SettingsScreen::Rows() const {
    // The Sound page uses the per-screen list because it may hold the SoundFont row.
    return page_ == SettingsPage::Sound ? soundRows_ : kPageRows[static_cast<std::size_t>(page_)];
}

void SettingsScreen::Touch() { dirty_ = true; }

// OnEvent clears the notice on the next press, so it lasts until then.
void SettingsScreen::SetNotice(std::string notice) {
    notice_ = std::move(notice);
    Touch();
}

void SettingsScreen::OnEvent(const Event& event) {
    // The buttons are named as the controller in hand prints them.
    if ((event.Type == EventType::PadAdded || event.Type == EventType::PadButtonDown) && event.Layout != padLayout_) {
        padLayout_ = event.Layout;
        Touch();
    }
    // Only presses act. Once closed_ is set, even presses are ignored until Reopen.
    const bool press = event.Type == EventType::KeyDown || event.Type == EventType::PadButtonDown;
    if (!press || closed_) return;
    // Any press clears the old notice; AddKey or AddButton may set a new one during this same
    // press.
    notice_.clear();
    Touch();
    if (capturing_) {
        Capture(event);
    } else {
        Navigate(event);
    }
}

void SettingsScreen::Navigate(const Event& event) {
    // Navigate only gets KeyDown or PadButtonDown, so an event that is not KeyDown falls to the
    // controller switch below.
    if (event.Type == EventType::KeyDown) {
        switch (event.KeyCode) {
            case Key::Up: MoveRow(-1); return;
            case Key::Down: MoveRow(1); return;
            case Key::Left: Step(-1); return;
            case Key::Right: Step(1); return;
            case Key::Return:
            case Key::KpEnter:
            case Key::Space:
                // Ignoring auto-repeat keeps a held Enter from stepping a value over and over.
                if (!event.Repeat) Decide();
                return;
            case Key::Delete:
            case Key::Backspace: RemoveLast(); return;
            case Key::Home: ResetRow(); return;
            case Key::Escape:
            // Only marks the screen closed; the caller polls Closed() and applies Settings().
            case Key::F1: closed_ = true; return;
            default: return;
        }
    }
    switch (event.Button) {
        case PadButton::DpadUp: MoveRow(-1); return;
        case PadButton::DpadDown: MoveRow(1); return;
        case PadButton::DpadLeft: Step(-1); return;
        case PadButton::DpadRight: Step(1); return;
        case PadButton::A: Decide(); return;
        case PadButton::B: closed_ = true; return;
        case PadButton::X: RemoveLast(); return;
        case PadButton::Y: ResetRow(); return;
        default: return;
    }
}

void SettingsScreen::Capture(const Event& event) {
    // Without this, the auto-repeat of the Enter that started the capture would be taken as the
    // chosen key.
    if (event.Type == EventType::KeyDown && event.Repeat) return;
    // Escape stops the choice, so it cannot be added by pressing it; Home
    // (reset) brings it back to the buttons that have it by default. Every
    // controller button stays a fair choice.
    if (event.Type == EventType::KeyDown && event.KeyCode == Key::Escape) {
        capturing_ = false;
        return;
    }
    // Only presses from the device chosen on the Device row are taken; a press on the other device
    // is ignored and the capture goes on.
    if (!controller_ && event.Type == EventType::KeyDown) {
        AddKey(event.KeyCode);
        capturing_ = false;
    } else if (controller_ && event.Type == EventType::PadButtonDown) {
        AddButton(event.Button);
        capturing_ = false;
    }
}

void SettingsScreen::MoveRow(int step) {
    const int count = static_cast<int>(Rows().size());
    // Wraps both ways: with 11 rows, row 0 stepped by -1 gives (0 - 1 + 11) % 11 = 10, the last
    // row.
    row_ = (row_ + step + count) % count;
}

void SettingsScreen::Step(int step) {
    // Clamps instead of wrapping: music at 0 stepped by -1 with kVolumeStep 5 gives -5, clamped to
    // 0.
    const auto stepped = [step](int value, int min, int max, int by) {
        return std::clamp(value + step * by, min, max);
    };
    switch (CurrentRow()) {
        // row_ is 0 here, and every page has row 0, so the cursor stays valid after the page
        // changes. This branch returns without setting changed_.
        case Row::Pages:
            page_ =
                static_cast<SettingsPage>((static_cast<int>(page_) + step + kSettingsPageCount) % kSettingsPageCount);
            return;
        // Device only picks which bindings the key rows show and edit; it is not a setting, so
        // changed_ stays as it was.
        case Row::Device: controller_ = !controller_; return;
        case Row::MusicVolume:
            settings_.MusicVolume = stepped(settings_.MusicVolume, 0, shell::kMaxVolume, kVolumeStep);
            break;
        case Row::SoundVolume:
            settings_.SoundVolume = stepped(settings_.SoundVolume, 0, shell::kMaxVolume, kVolumeStep);
            break;
        case Row::SoundFont: StepSoundFont(step); break;
        case Row::Zoom: {
            // 1, 2, 3, 4, largest, and round again; 0 stands for largest.
            const int place = settings_.Zoom == kLargestWindowScale ? kMaxWindowScale : settings_.Zoom - 1;
            const int next = (place + step + kMaxWindowScale + 1) % (kMaxWindowScale + 1);
            settings_.Zoom = next == kMaxWindowScale ? kLargestWindowScale : next + 1;
            break;
        }
        case Row::Fullscreen: settings_.Fullscreen = !settings_.Fullscreen; break;
        case Row::Scaling:
            settings_.Scaling =
                settings_.Scaling == TOrvaleScaling::Whole ? TOrvaleScaling::Fill : TOrvaleScaling::Whole;
            break;
        case Row::VSync: settings_.VSync = !settings_.VSync; break;
        case Row::FrameCounter: settings_.FrameCounter = !settings_.FrameCounter; break;
        case Row::FastForwardSpeed:
            settings_.FastForwardSpeed =
                stepped(settings_.FastForwardSpeed, shell::kMinFastForwardSpeed, kMaxScreenSpeed, 1);
            break;
        case Row::FastForwardMode: settings_.FastForwardToggle = !settings_.FastForwardToggle; break;
        // Key rows have nothing to step; their values change through capture, remove and reset.
        default: return;
    }
    changed_ = true;
}

// The system's choice, then each font found, and round again.
void SettingsScreen::StepSoundFont(int step) {
    // Place 0 is the system's choice and fonts follow from place 1. With fonts a and b and b
    // chosen, place is 2; stepping 1 gives 3 % 3 = 0, the system. A saved font that is not in the
    // list counts as place 0.
    const int count = static_cast<int>(soundFonts_.size()) + 1;
    const auto found = std::find(soundFonts_.begin(), soundFonts_.end(), settings_.SoundFont);
    const int place = found == soundFonts_.end() ? 0 : static_cast<int>(found - soundFonts_.begin()) + 1;
    const int next = (place + step + count) % count;
    settings_.SoundFont = next == 0 ? std::string() : soundFonts_[static_cast<std::size_t>(next - 1)];
}

// On key rows, Enter starts capture. On the Pages row it does nothing. On any other row it steps
// the value forward once.
void SettingsScreen::Decide() {
    const Row row = CurrentRow();
    if (IsKeyRow(row)) {
        capturing_ = true;
    } else if (row != Row::Pages) {
        Step(1);
    }
}

void SettingsScreen::RemoveLast() {
    const Row row = CurrentRow();
    if (!IsKeyRow(row)) return;
    const int bit = ButtonBit(row);
    if (controller_) {
        // Only used for the two action rows, where bit is -1.
        auto& list = row == Row::Screenshot ? settings_.ScreenshotButtons : settings_.FastForwardButtons;
        if (bit >= 0) {
            // The last button that ButtonPads lists for this bit loses only that bit; its other
            // game bits in the PadMap entry stay.
            const auto buttons = shell::ButtonPads(settings_.PadMap, bit);
            if (buttons.empty()) return;
            settings_.PadMap[static_cast<std::size_t>(buttons.back())] &= static_cast<std::uint16_t>(~(1u << bit));
        } else {
            if (list.empty()) return;
            list.pop_back();
        }
    } else if (bit >= 0) {
        auto& slots = settings_.KeyMap[static_cast<std::size_t>(bit)];
        // KeyMap slots for a button are fixed, and Key::None marks an empty one. The last filled
        // slot is cleared, and AddKey's search for the first None fills holes first.
        const auto last = std::find_if(slots.rbegin(), slots.rend(), [](Key key) { return key != Key::None; });
        if (last == slots.rend()) return;
        *last = Key::None;
    } else {
        auto& list = row == Row::Screenshot ? settings_.ScreenshotKeys : settings_.FastForwardKeys;
        if (list.empty()) return;
        list.pop_back();
    }
    changed_ = true;
}

void SettingsScreen::ResetRow() {
    const Row row = CurrentRow();
    if (!IsKeyRow(row)) return;
    // A default-built PlayerSettings serves as the source of default bindings.
    const shell::PlayerSettings defaults;
    const int bit = ButtonBit(row);
    if (controller_ && bit >= 0) {
        // Only this button's bit is restored in each entry. For Decision (bit 4) the mask is 0x10,
        // and every other bit keeps the player's choices.
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        for (std::size_t i = 0; i < settings_.PadMap.size(); ++i) {
            settings_.PadMap[i] =
                static_cast<std::uint16_t>((settings_.PadMap[i] & ~mask) | (defaults.PadMap[i] & mask));
        }
    } else if (controller_) {
        (row == Row::Screenshot ? settings_.ScreenshotButtons : settings_.FastForwardButtons) =
            row == Row::Screenshot ? defaults.ScreenshotButtons : defaults.FastForwardButtons;
    } else if (bit >= 0) {
        settings_.KeyMap[static_cast<std::size_t>(bit)] = defaults.KeyMap[static_cast<std::size_t>(bit)];
    } else {
        (row == Row::Screenshot ? settings_.ScreenshotKeys : settings_.FastForwardKeys) =
            row == Row::Screenshot ? defaults.ScreenshotKeys : defaults.FastForwardKeys;
    }
    changed_ = true;
}

// Who of the player's two actions has the key or button, when the row may
// not share it with them: a game button shares with neither, and the two
// actions not with each other. Empty when no one.
template <typename Item>
std::string SettingsScreen::ActionOwner(const std::vector<Item>& screenshot, const std::vector<Item>& fastForward,
                                        Item item) const {
    // Game rows may not take either action's item. Each action row checks only the other action,
    // so an item already in the row's own list reaches AddKey or AddButton, which skip it without
    // a notice.
    const Row row = CurrentRow();
    const bool gameRow = ButtonBit(row) >= 0;
    if ((gameRow || row == Row::FastForward) && Contains(screenshot, item)) return Label(Row::Screenshot);
    if ((gameRow || row == Row::Screenshot) && Contains(fastForward, item)) return Label(Row::FastForward);
    return {};
}

// Game buttons may share keys with each other, so the search through player buttons runs only for
// the action rows.
std::string SettingsScreen::KeyOwner(Key key) const {
    if (std::string owner = ActionOwner(settings_.ScreenshotKeys, settings_.FastForwardKeys, key); !owner.empty()) {
        return owner;
    }
    if (ButtonBit(CurrentRow()) < 0) {
        for (const shell::PlayerButton& button : shell::kPlayerButtons) {
            // Gives the name of the first player button, in kPlayerButtons order, whose keys
            // include this key.
            if (Contains(shell::ButtonKeys(settings_.KeyMap, button.Bit), key)) return button.Name;
        }
    }
    return {};
}

std::string SettingsScreen::ButtonOwner(PadButton button) const {
    if (std::string owner = ActionOwner(settings_.ScreenshotButtons, settings_.FastForwardButtons, button);
        !owner.empty()) {
        return owner;
    }
    // PadMap is indexed by PadButton, and any set bit means some game button uses it.
    if (ButtonBit(CurrentRow()) < 0 && settings_.PadMap[static_cast<std::size_t>(button)] != 0) return "a game button";
    return {};
}

void SettingsScreen::AddKey(Key key) {
    // The key must survive a round trip through its saved name, or it could not be stored.
    const std::string name = platform::KeyName(key);
    if (key == Key::None || name.empty()) return;
    // A comma separates the names in the file, and a few keys share their
    // name with a more common one; neither would read back as this key.
    if (platform::KeyFromName(name) != key || name.find(',') != std::string::npos) {
        notice_ = "This key cannot be written in the settings file.";
        return;
    }
    if (shell::IsPlayerReservedKey(key)) {
        notice_ = name + " belongs to the player; choose another.";
        return;
    }
    if (const std::string owner = KeyOwner(key); !owner.empty()) {
        notice_ = owner + " has " + name + " already.";
        return;
    }
    const Row row = CurrentRow();
    const int bit = ButtonBit(row);
    if (bit < 0) {
        auto& list = row == Row::Screenshot ? settings_.ScreenshotKeys : settings_.FastForwardKeys;
        // A key already in the row's own list is skipped quietly, without a notice or changed_.
        if (Contains(list, key)) return;
        list.push_back(key);
    } else {
        auto& slots = settings_.KeyMap[static_cast<std::size_t>(bit)];
        if (Contains(slots, key)) return;
        // The first empty slot takes the key; when every slot is filled, the player must remove
        // one first.
        const auto free = std::find(slots.begin(), slots.end(), Key::None);
        if (free == slots.end()) {
            notice_ = "No room for more keys; remove one first.";
            return;
        }
        *free = key;
    }
    changed_ = true;
}

void SettingsScreen::AddButton(PadButton button) {
    // Other has no stored form, so the press is dropped and the capture ends.
    if (button == PadButton::Other) return;
    const std::string name(platform::PadButtonLabel(button, padLayout_));
    if (const std::string owner = ButtonOwner(button); !owner.empty()) {
        notice_ = owner + " has " + name + " already.";
        return;
    }
    const Row row = CurrentRow();
    const int bit = ButtonBit(row);
    if (bit < 0) {
        auto& list = row == Row::Screenshot ? settings_.ScreenshotButtons : settings_.FastForwardButtons;
        if (Contains(list, button)) return;
        list.push_back(button);
    } else {
        // OR-ing the bit into the button's PadMap entry lets one controller button serve several
        // game buttons.
        settings_.PadMap[static_cast<std::size_t>(button)] |= static_cast<std::uint16_t>(1u << bit);
    }
    changed_ = true;
}

// FastForward and FastForwardMode show the same label on different pages.
std::string SettingsScreen::Label(SettingsRow row) const {
    switch (row) {
        case Row::Pages: return "Page";
        case Row::Device: return "Device";
        case Row::Decision: return "Decision";
        case Row::Cancel: return "Cancel";
        case Row::Shift: return "Shift";
        case Row::Up: return "Up";
        case Row::Down: return "Down";
        case Row::Left: return "Left";
        case Row::Right: return "Right";
        case Row::Screenshot: return "Screenshot";
        case Row::FastForward: return "Fast-forward";
        case Row::MusicVolume: return "Music";
        case Row::SoundVolume: return "Sounds";
        case Row::SoundFont: return "MIDI font";
        case Row::Zoom: return "Zoom";
        case Row::Fullscreen: return "Full screen";
        case Row::Scaling: return "Scaling";
        case Row::VSync: return "VSync";
        case Row::FrameCounter: return "Frame time";
        case Row::FastForwardSpeed: return "Fast speed";
        case Row::FastForwardMode: return "Fast-forward";
    }
    return {};
}

std::string SettingsScreen::Value(SettingsRow row) const {
    const auto keys = [](const std::vector<Key>& list) {
        std::string text;
        // Names are joined by ", ", and an empty list reads "none".
        for (Key key : list) text.append(text.empty() ? "" : ", ").append(platform::KeyName(key));
        return text.empty() ? std::string("none") : text;
    };
    const auto buttons = [this](const std::vector<PadButton>& list) {
        std::string text;
        for (PadButton button : list)
            text.append(text.empty() ? "" : ", ").append(platform::PadButtonLabel(button, padLayout_));
        return text.empty() ? std::string("none") : text;
    };
    // Game-button rows show the keys or controller buttons of their bit, depending on the Device
    // row.
    const int bit = ButtonBit(row);
    if (bit >= 0)
        return controller_ ? buttons(shell::ButtonPads(settings_.PadMap, bit))
                           : keys(shell::ButtonKeys(settings_.KeyMap, bit));
    switch (row) {
        case Row::Pages: return kPageNames[static_cast<std::size_t>(page_)];
        case Row::Device: return controller_ ? "Controller" : "Keyboard";
        case Row::Screenshot:
            return controller_ ? buttons(settings_.ScreenshotButtons) : keys(settings_.ScreenshotKeys);
        case Row::FastForward:
            return controller_ ? buttons(settings_.FastForwardButtons) : keys(settings_.FastForwardKeys);
        case Row::MusicVolume: return std::to_string(settings_.MusicVolume) + " %";
        case Row::SoundVolume: return std::to_string(settings_.SoundVolume) + " %";
        case Row::SoundFont: {
            if (settings_.SoundFont.empty()) return "System";
            const std::string_view path = settings_.SoundFont;
            // Keeps the file name without folders or its last extension: "fonts/Grand.sf2" gives
            // "Grand". With no slash, npos + 1 is 0 and the whole path is kept; with no dot, the
            // whole name is kept.
            const std::string_view name = path.substr(path.find_last_of('/') + 1);
            return std::string(name.substr(0, name.find_last_of('.')));
        }
        case Row::Zoom:
            return settings_.Zoom == kLargestWindowScale ? "Largest" : std::to_string(settings_.Zoom) + " x";
        case Row::Fullscreen: return settings_.Fullscreen ? "On" : "Off";
        case Row::Scaling: return settings_.Scaling == TOrvaleScaling::Fill ? "Fill 4:3" : "Whole steps";
        case Row::VSync: return settings_.VSync ? "On" : "Off";
        case Row::FrameCounter: return settings_.FrameCounter ? "Shown" : "Hidden";
        case Row::FastForwardSpeed: return std::to_string(settings_.FastForwardSpeed) + " x";
        case Row::FastForwardMode: return settings_.FastForwardToggle ? "Press to switch" : "Hold";
        default: return {};
    }
}

std::string SettingsScreen::HelpLine() const {
    // A notice takes priority over the capture prompt, and the capture prompt over the row's usage
    // hint.
    if (!notice_.empty()) return notice_;
    const Row row = CurrentRow();
    if (capturing_) {
        return std::string(controller_ ? "Press a button for " : "Press a key for ") + Label(row) + " (Esc: stop)";
    }
    if (IsKeyRow(row)) return "Enter: add  Del: remove  Home: reset";
    if (row == Row::Pages) return "Left, Right: page  Esc or F1: close";
    return "Left, Right: change  Esc or F1: close";
}

OrvaleRect SettingsScreen::CursorRect() const {
    // On row 0 the cursor frames the current tab, each tab 64 pixels after the last.
    if (row_ == 0) {
        const int left = kTabsRect.Left + kLabelX + static_cast<int>(page_) * 64;
        return {left - 4, kTabsRect.Top + 8, left + 60, kTabsRect.Top + 8 + kLineHeight};
    }
    // Data rows start 8 pixels into the rows window: row_ 3 gives top 32 + 8 + 2 * 16 = 72.
    const int top = kRowsRect.Top + 8 + (row_ - 1) * kLineHeight;
    return {kRowsRect.Left + 4, top, kRowsRect.Right - 4, top + kLineHeight};
}

void SettingsScreen::Update() {
    ++frame_;
    // Recomposes only when the blink phase differs from the phase last drawn, not on every frame.
    if (composedCursorFrame_ != (frame_ / kCursorBlinkFrames) % 2) Touch();
}

void SettingsScreen::ComposeWindow(TOrvaleSheet& sheet, TOrvaleSheet& empty, const OrvaleRect& rect,
                                   TLcfSystemGraphic& graphic) {
    // The empty window is drawn once: its background is most of the cost
    // of a frame in which a key moved the cursor.
    if (empty.Width() != rect.Width()) {
        for (TOrvaleSheet* target : {&empty, &sheet}) {
            target->SetSize(rect.Width(), rect.Height());
            target->Palette = graphic.Skin.Palette;
            target->RebuildColorTable();
        }
        graphic.DrawWindow(empty, 0, 0, rect.Width(), rect.Height());
    }
    // Each compose starts from a copy of the background, which wipes the last text and cursor.
    sheet.CopyRect(0, 0, empty.GetBounds(), empty);
}

void SettingsScreen::Compose(TLcfSystemGraphic& graphic) {
    // Records the phase that Update compares against.
    composedCursorFrame_ = (frame_ / kCursorBlinkFrames) % 2;
    // Turns a screen rectangle into the coordinates of the window's own sheet.
    const auto toSheet = [](const OrvaleRect& cursor, const OrvaleRect& window) {
        return OrvaleRect{cursor.Left - window.Left, cursor.Top - window.Top, cursor.Right - window.Left,
                          cursor.Bottom - window.Top};
    };
    // While capturing, the cursor stays on frame 1 instead of blinking.
    const int cursorFrame = capturing_ ? 1 : composedCursorFrame_;

    ComposeWindow(tabsSheet_, emptyTabs_, kTabsRect, graphic);
    if (row_ == 0) graphic.DrawCursor(tabsSheet_, toSheet(CursorRect(), kTabsRect), cursorFrame);
    for (int page = 0; page < kSettingsPageCount; ++page) {
        const int colour = page == static_cast<int>(page_) ? kTextColour : kDimColour;
        graphic.DrawText(tabsSheet_, kLabelX + page * 64, 10, colour, kPageNames[static_cast<std::size_t>(page)]);
    }

    ComposeWindow(rowsSheet_, emptyRows_, kRowsRect, graphic);
    if (row_ > 0) graphic.DrawCursor(rowsSheet_, toSheet(CursorRect(), kRowsRect), cursorFrame);
    const auto& rows = Rows();
    // Row 0 is skipped because the tabs window draws it. Row i's text is placed 2 pixels below the
    // top of its cursor rectangle.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const int y = 8 + static_cast<int>(i - 1) * kLineHeight + 2;
        graphic.DrawText(rowsSheet_, kLabelX, y, kTextColour, Label(rows[i]));
        // Values are cut to the width from kValueX to kLabelX short of the right edge: 288 - 96 -
        // 8 = 184 pixels, or 30 characters.
        graphic.DrawText(rowsSheet_, kValueX, y, kTextColour,
                         Fitted(Value(rows[i]), kRowsRect.Width() - kValueX - kLabelX));
    }

    ComposeWindow(helpSheet_, emptyHelp_, kHelpRect, graphic);
    graphic.DrawText(helpSheet_, kLabelX, 10, kTextColour, Fitted(HelpLine(), kHelpRect.Width() - 2 * kLabelX));
    // Cleared only after all three windows are composed, so Draw will reuse them until the next
    // Touch.
    dirty_ = false;
}

void SettingsScreen::Draw(TOrvaleBoard& screen, TLcfSystemGraphic& graphic) {
    // Draw always blits the three sheets; only the composing depends on dirty_.
    if (dirty_) Compose(graphic);
    screen.DrawSheet(kTabsRect.Left, kTabsRect.Top, tabsSheet_, tabsSheet_.GetBounds());
    screen.DrawSheet(kRowsRect.Left, kRowsRect.Top, rowsSheet_, rowsSheet_.GetBounds());
    screen.DrawSheet(kHelpRect.Left, kHelpRect.Top, helpSheet_, helpSheet_.GetBounds());
}

}  // namespace vandrel
