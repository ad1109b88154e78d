/*
 * Tests SettingsScreen by building key and pad events, handing them one by one to OnEvent, and
 * then reading what the screen exposes: the edited PlayerSettings, the help line, a row's shown
 * value, the page, row and cursor rectangle, and whether it closed or changed anything. Each case
 * starts from a fresh screen over default settings, so every press list is read from the screen's
 * first position, the page row of the keys page. A screen can also be given a pad layout and a
 * list of sound font paths. The last test draws each page and compares it with a golden image.
 */
#include "scenes/SettingsScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orvale/OrvaleDraw.h"
#include "platform/FreeTypeGlyphs.h"
#include "resources/GR_System.h"
#include "resources/GoldenImage.h"

namespace vandrel {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;
using platform::PadButton;

// A key press sets only its type and key code; the other Event fields keep their defaults.
Event Press(Key key) {
    Event event;
    event.Type = EventType::KeyDown;
    event.KeyCode = key;
    return event;
}

// The pad layout is left at its default; tests that need a layout set it on the returned event.
Event Press(PadButton button) {
    Event event;
    event.Type = EventType::PadButtonDown;
    event.Button = button;
    return event;
}

void PressAll(SettingsScreen& screen, const std::vector<Event>& events) {
    // Events go in order with nothing drawn between them, so each press sees the state the
    // previous one left.
    for (const Event& event : events) screen.OnEvent(event);
}

std::vector<Key> DecisionKeys(const shell::PlayerSettings& settings) {
    std::vector<Key> keys;
    // Unused places of KeyMap entry 4 hold Key::None. Dropping them leaves the bound keys in their
    // stored order, which the cases compare exactly.
    for (Key key : settings.KeyMap[4]) {
        if (key != Key::None) keys.push_back(key);
    }
    return keys;
}

// Two Downs from the first position reach the Decision row. The ChoosingKeys cases start there,
// and the keys golden page shows it highlighted.
const std::vector<Event> kToDecisionRow{Press(Key::Down), Press(Key::Down)};

TEST(SettingsScreenTest, ChoosingKeys) {
    // Return starts a wait for a key, and the next key is appended to the row's list. A key the
    // player or fast-forward already owns is refused, with a help line naming it. Escape ends the
    // wait without adding anything. Four Deletes empty the four standard keys, the last first.
    const struct {
        std::string Name;
        std::vector<Event> Presses;  // after the cursor came to the decision row
        std::vector<Key> Decision;
        std::string Help;
    } cases[] = {
        {"a key pressed is added",
         {Press(Key::Return), Press(Key::S)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z, Key::S},
         "Enter: add  Del: remove  Home: reset"},
        {"removing takes the last first",
         {Press(Key::Delete), Press(Key::Delete), Press(Key::Delete), Press(Key::Delete), Press(Key::Space),
          Press(Key::S)},
         {Key::S},
         "Enter: add  Del: remove  Home: reset"},
        {"a reset brings the standard keys back",
         {Press(Key::Delete), Press(Key::Home)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z},
         "Enter: add  Del: remove  Home: reset"},
        {"the settings screen's own key cannot be taken",
         {Press(Key::Return), Press(Key::F1)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z},
         "F1 belongs to the player; choose another."},
        {"nor the reset key",
         {Press(Key::Return), Press(Key::F12)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z},
         "F12 belongs to the player; choose another."},
        {"the fast-forward key stays fast-forward's",
         {Press(Key::Return), Press(Key::Tab)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z},
         "Fast-forward has Tab already."},
        {"escape stops choosing",
         {Press(Key::Return), Press(Key::Escape)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z},
         "Enter: add  Del: remove  Home: reset"},
        {"while choosing the screen waits for the key",
         {Press(Key::Return)},
         {Key::Space, Key::Return, Key::KpEnter, Key::Z},
         "Press a key for Decision (Esc: stop)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SettingsScreen screen{shell::PlayerSettings{}};
        PressAll(screen, kToDecisionRow);
        PressAll(screen, c.Presses);
        EXPECT_EQ(DecisionKeys(screen.Settings()), c.Decision);
        EXPECT_EQ(screen.HelpLine(), c.Help);
        // No case sends a close key, so the screen stays open throughout.
        EXPECT_FALSE(screen.Closed());
    }
}

TEST(SettingsScreenTest, ControllerButtonsAreNamedByTheLayoutAndAddedByPressingThem) {
    // The layout given here decides the button names that Value shows.
    SettingsScreen screen(shell::PlayerSettings{}, platform::PadLayout::PlayStation);
    // Down, Right, Down switches to the controller rows before reaching Decision, as
    // ControllerRows confirms.
    PressAll(screen, {Press(Key::Down), Press(Key::Right), Press(Key::Down)});
    ASSERT_TRUE(screen.ControllerRows());
    EXPECT_EQ(screen.Value(SettingsRow::Decision), "Cross, Square");
    // Presses of the PlayStation pad say so themselves.
    const auto pad = [](PadButton button) {
        Event event = Press(button);
        event.Layout = platform::PadLayout::PlayStation;
        return event;
    };
    // The pad's A starts a wait, and Y is then appended third. PadMap records Y as a Decision
    // button.
    PressAll(screen, {pad(PadButton::A), pad(PadButton::Y)});
    EXPECT_EQ(screen.Value(SettingsRow::Decision), "Cross, Square, Triangle");
    EXPECT_EQ(screen.Settings().PadMap[static_cast<std::size_t>(PadButton::Y)], InputButton::Decision);
    // The fast-forward shoulder button is not the game's to take.
    PressAll(screen, {pad(PadButton::A), pad(PadButton::RightShoulder)});
    EXPECT_EQ(screen.HelpLine(), "Fast-forward has RightShoulder already.");
    PressAll(screen, {pad(PadButton::X), pad(PadButton::X)});
    EXPECT_EQ(screen.Value(SettingsRow::Decision), "Cross");
    // Changed is true after these edits, unlike the close test, where nothing is edited before
    // closing.
    EXPECT_TRUE(screen.Changed());
}

TEST(SettingsScreenTest, TheControllerInHandNamesTheButtons) {
    SettingsScreen screen{shell::PlayerSettings{}};
    PressAll(screen, {Press(Key::Down), Press(Key::Right), Press(Key::Down)});
    EXPECT_EQ(screen.Value(SettingsRow::Decision), "A, X");
    Event plugged;
    plugged.Type = EventType::PadAdded;
    plugged.Layout = platform::PadLayout::Nintendo;
    // A pad joining with another layout renames the buttons at once, although no binding changed.
    screen.OnEvent(plugged);
    EXPECT_EQ(screen.Value(SettingsRow::Decision), "B, Y");
    // A DpadUp press that carries a third layout switches the names again, so the layout of the
    // latest pad event decides them.
    Event press = Press(PadButton::DpadUp);
    press.Layout = platform::PadLayout::PlayStation;
    screen.OnEvent(press);
    EXPECT_EQ(screen.Value(SettingsRow::Decision), "Cross, Square");
}

TEST(SettingsScreenTest, ValuesStepWithinTheirRange) {
    const struct {
        std::string Name;
        std::vector<Event> Presses;  // from the page row of the keys page
        // Check is a lambda, so each case tests only the fields it touches.
        std::function<void(const shell::PlayerSettings&)> Check;
    } cases[] = {
        {"music down three steps",
         {Press(Key::Right), Press(Key::Down), Press(Key::Left), Press(Key::Left), Press(Key::Left)},
         [](const shell::PlayerSettings& s) {
             EXPECT_EQ(s.MusicVolume, 85);
             EXPECT_EQ(s.SoundVolume, 100);
         }},
        {"sound stops at full",
         {Press(Key::Right), Press(Key::Up), Press(Key::Right), Press(Key::Right)},
         [](const shell::PlayerSettings& s) { EXPECT_EQ(s.SoundVolume, 100); }},
        {"zoom goes round by the largest",
         {Press(PadButton::DpadLeft), Press(PadButton::DpadLeft), Press(Key::Down), Press(Key::Right),
          Press(Key::Right), Press(Key::Right)},
         [](const shell::PlayerSettings& s) { EXPECT_EQ(s.Zoom, kLargestWindowScale); }},
        {"zoom after the largest is 1",
         {Press(Key::Left), Press(Key::Left), Press(Key::Down), Press(Key::Right), Press(Key::Right), Press(Key::Right),
          Press(Key::Return)},
         [](const shell::PlayerSettings& s) { EXPECT_EQ(s.Zoom, 1); }},
        {"full screen",
         {Press(Key::Left), Press(Key::Left), Press(Key::Down), Press(Key::Down), Press(Key::Return)},
         [](const shell::PlayerSettings& s) { EXPECT_FALSE(s.Fullscreen); }},
        {"scaling fills and goes back to whole steps",
         {Press(Key::Right), Press(Key::Right), Press(Key::Up), Press(Key::Up), Press(Key::Up), Press(Key::Right)},
         [](const shell::PlayerSettings& s) { EXPECT_EQ(s.Scaling, TOrvaleScaling::Fill); }},
        {"scaling twice",
         {Press(Key::Right), Press(Key::Right), Press(Key::Up), Press(Key::Up), Press(Key::Up), Press(Key::Right),
          Press(Key::Left)},
         [](const shell::PlayerSettings& s) { EXPECT_EQ(s.Scaling, TOrvaleScaling::Whole); }},
        {"vertical sync off and frame counter on",
         {Press(Key::Right), Press(Key::Right), Press(Key::Up), Press(Key::Return), Press(Key::Up), Press(Key::Return)},
         [](const shell::PlayerSettings& s) {
             EXPECT_TRUE(s.FrameCounter);
             EXPECT_FALSE(s.VSync);
             EXPECT_TRUE(s.Fullscreen);
         }},
        {"speed stops at 8",
         {Press(Key::Left), Press(Key::Down), Press(Key::Right), Press(Key::Right), Press(Key::Right),
          Press(Key::Right), Press(Key::Right)},
         [](const shell::PlayerSettings& s) { EXPECT_EQ(s.FastForwardSpeed, 8); }},
        {"toggle instead of hold",
         {Press(Key::Left), Press(Key::Up), Press(Key::Right)},
         [](const shell::PlayerSettings& s) { EXPECT_TRUE(s.FastForwardToggle); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh screen per case makes every press list start from the defaults.
        SettingsScreen screen{shell::PlayerSettings{}};
        PressAll(screen, c.Presses);
        c.Check(screen.Settings());
    }
}

TEST(SettingsScreenTest, TheSoundFontIsOfferedWhenThereIsAChoice) {
    // Right reaches the sound page, and Up from its page row lands on the font row when one
    // exists.
    const std::vector<Event> toFontRow{Press(Key::Right), Press(Key::Up)};
    SettingsScreen single{shell::PlayerSettings{}, platform::PadLayout::Xbox, {"/sf2/Only.sf2"}};
    PressAll(single, toFontRow);
    // A single path offers no choice, so no SoundFont row is added and the sound page ends at
    // SoundVolume.
    EXPECT_EQ(single.Rows().back(), SettingsRow::SoundVolume) << "one font is no choice";

    SettingsScreen screen{shell::PlayerSettings{}, platform::PadLayout::Xbox, {"/sf2/TimGM6mb.sf2", "/my/Concert.sf2"}};
    PressAll(screen, toFontRow);
    ASSERT_EQ(screen.Rows()[static_cast<std::size_t>(screen.RowIndex())], SettingsRow::SoundFont);
    // Right and Return both step forward through the system choice, then each path in order, then
    // back to the system choice; Left steps back.
    const std::vector<std::pair<Event, std::string>> steps{
        {Press(Key::Right), "/sf2/TimGM6mb.sf2"},
        {Press(Key::Return), "/my/Concert.sf2"},
        {Press(Key::Right), ""},  // round to the system's own choice
        {Press(Key::Left), "/my/Concert.sf2"},
    };
    EXPECT_EQ(screen.Value(SettingsRow::SoundFont), "System");
    for (const auto& [press, font] : steps) {
        screen.OnEvent(press);
        EXPECT_EQ(screen.Settings().SoundFont, font);
    }
    // Value shows the chosen path's file name without its folder or extension.
    EXPECT_EQ(screen.Value(SettingsRow::SoundFont), "Concert");
    EXPECT_TRUE(screen.Changed());
}

TEST(SettingsScreenTest, EscapeF1AndTheControllersBCloseIt) {
    // Each close event goes to a fresh screen, so closing is checked with nothing changed.
    for (const Event& close : {Press(Key::Escape), Press(Key::F1), Press(PadButton::B)}) {
        SettingsScreen screen{shell::PlayerSettings{}};
        screen.OnEvent(close);
        EXPECT_TRUE(screen.Closed());
        EXPECT_FALSE(screen.Changed());
    }
}

// Each page as a player sees it over a game: our own skin, the installed
// fonts, the highlighted row where the cursor is.
TEST(SettingsScreenTest, Pages) {
    platform::FreeTypeGlyphs glyphs;
    TLcfSystemGraphic graphic(glyphs);
    graphic.LoadSkinFile("");
    const struct {
        const char* Golden;
        std::vector<Event> Presses;
        SettingsPage Page;
        OrvaleRect Cursor;
    } cases[] = {
        {"settings_keys", kToDecisionRow, SettingsPage::Keys, {20, 56, 300, 72}},
        {"settings_sound",
         {Press(Key::Right), Press(Key::Down), Press(Key::Left), Press(Key::Up), Press(Key::Up), Press(Key::Left)},
         SettingsPage::Sound,
         {20, 72, 300, 88}},
        {"settings_display",
         {Press(Key::Right), Press(Key::Right), Press(Key::Down), Press(Key::Down), Press(Key::Down),
          Press(Key::Return)},
         SettingsPage::Display,
         {20, 72, 300, 88}},
        {"settings_speed", {Press(Key::Left), Press(Key::Up)}, SettingsPage::Speed, {20, 56, 300, 72}},
    };
    // Page and cursor are checked before drawing, so a wrong position fails with a plainer message
    // than the image compare. Cursor rows are 16 pixels high: the keys and speed cases highlight y
    // 56 to 72, and the sound and display cases highlight the next row, 72 to 88.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Golden);
        SettingsScreen screen{shell::PlayerSettings{},
                              platform::PadLayout::Xbox,
                              {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/home/ana/fonts/Concert.sf2"}};
        PressAll(screen, c.Presses);
        EXPECT_EQ(screen.Page(), c.Page);
        EXPECT_EQ(screen.CursorRect(), c.Cursor);
        TOrvaleBoard board(320, 240);
        board.FillRectColor(board.GetBounds(), 40, 90, 40);  // a stand-in for the game below
        screen.Draw(board, graphic);
        // The whole board is compared with the golden image named in the case.
        EXPECT_TRUE(testing::MatchesGolden(board, c.Golden));
    }
}

}  // namespace
}  // namespace vandrel
