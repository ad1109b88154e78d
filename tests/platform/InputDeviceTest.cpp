/*
 * Checks the conversions between keys, pad buttons and their text names: parsing a name into a Key
 * or PadButton, writing a Key back as a name, and labelling face buttons for a controller layout.
 * Each test walks a table of cases and tags a failed expectation with its input, so the report
 * shows which row broke. Names are accepted in this program's spelling and in SDL's, and a written
 * name must parse back to the same key.
 */
#include "platform/InputDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vandrel::platform {
namespace {

// Both this program's names ("kp0", "enter") and SDL's display names ("Left Shift", "Keypad 2")
// must parse, and letter case does not matter. An empty, unknown, out-of-range or 200-character
// name gives no key rather than throwing. F13 is checked against its numeric Key value.
TEST(InputDeviceTest, KeyNamesOursAndSdls) {
    const struct {
        std::string Name;
        std::optional<Key> Expected;
    } cases[] = {
        {"F12", Key::F12},
        {"kp0", Key::Kp0},
        {"enter", Key::Return},
        {"z", Key::Z},
        {"7", Key::Num7},
        {"PrintScreen", Key::PrintScreen},
        {"Tab", Key::Tab},
        {"Pause", Key::Pause},
        // As SDL writes them.
        {"Left Shift", Key::LShift},
        {"Keypad 2", Key::Kp2},
        {"Keypad Enter", Key::KpEnter},
        {"Right Alt", Key::RAlt},
        {"F13", static_cast<Key>(104)},
        {"", std::nullopt},
        {"F25", std::nullopt},
        {"Jump", std::nullopt},
        {"F0", std::nullopt},
        {std::string(200, 'a'), std::nullopt},
    };
    // The streamed name identifies the failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(KeyFromName(c.Name), c.Expected) << c.Name;
    }
}

// Pad names parse in any case and accept the short "dpup" as well as "DpadLeft". A name from
// another naming scheme, such as "R1", gives no button.
TEST(InputDeviceTest, PadButtonNames) {
    const struct {
        const char* Name;
        std::optional<PadButton> Expected;
    } cases[] = {
        {"A", PadButton::A},
        {"start", PadButton::Start},
        {"RightShoulder", PadButton::RightShoulder},
        {"leftshoulder", PadButton::LeftShoulder},
        {"dpup", PadButton::DpadUp},
        {"DpadLeft", PadButton::DpadLeft},
        {"Guide", PadButton::Guide},
        {"Other", std::nullopt},
        {"R1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadButtonFromName(c.Name), c.Expected) << c.Name;
    }
}

// Each name KeyName writes must be read back by KeyFromName as the same key, so a settings file
// the program writes loads unchanged. Keys that have no word for a name are written as their
// symbol ("-") or as a compound word ("CapsLock").
TEST(InputDeviceTest, KeyNamesAreWrittenAsTheSettingsFileReadsThem) {
    const struct {
        Key Code;
        std::string Name;
    } cases[] = {
        {Key::Return, "Return"},
        {Key::Escape, "Escape"},
        {Key::Q, "Q"},
        {Key::Num0, "0"},
        {Key::Num7, "7"},
        {Key::Kp0, "Kp0"},
        {Key::Kp9, "Kp9"},
        {Key::F12, "F12"},
        {Key::LShift, "LShift"},
        {Key::Kp5, "Kp5"},
        {Key::F1, "F1"},
        {static_cast<Key>(45), "-"},
        {static_cast<Key>(57), "CapsLock"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyName(c.Code), c.Name) << static_cast<int>(c.Code);
        EXPECT_EQ(KeyFromName(c.Name), c.Code) << c.Name;
    }
    // Key::None writes as the empty string, which KeyFromName turns into no key.
    EXPECT_EQ(KeyName(Key::None), "");
}

// Only the four face buttons change with the layout; the D-pad and shoulder buttons keep their
// plain names on every layout.
TEST(InputDeviceTest, FaceButtonsAreLabelledByTheControllersLayout) {
    const struct {
        PadButton Button;
        PadLayout Layout;
        std::string_view Label;
    } cases[] = {
        {PadButton::A, PadLayout::Xbox, "A"},
        {PadButton::Y, PadLayout::Xbox, "Y"},
        {PadButton::A, PadLayout::PlayStation, "Cross"},
        {PadButton::B, PadLayout::PlayStation, "Circle"},
        {PadButton::X, PadLayout::PlayStation, "Square"},
        {PadButton::Y, PadLayout::PlayStation, "Triangle"},
        // The bottom button says B on a Nintendo pad, the right one A.
        {PadButton::A, PadLayout::Nintendo, "B"},
        {PadButton::B, PadLayout::Nintendo, "A"},
        {PadButton::X, PadLayout::Nintendo, "Y"},
        {PadButton::Y, PadLayout::Nintendo, "X"},
        {PadButton::DpadUp, PadLayout::PlayStation, "DpadUp"},
        {PadButton::RightShoulder, PadLayout::Nintendo, "RightShoulder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadButtonLabel(c.Button, c.Layout), c.Label) << PadButtonName(c.Button);
    }
}

}  // namespace
}  // namespace vandrel::platform
