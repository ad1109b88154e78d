#include "platform/InputDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vandrel::platform {
namespace {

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
    for (const auto& c : cases) {
        EXPECT_EQ(KeyFromName(c.Name), c.Expected) << c.Name;
    }
}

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

}  // namespace
}  // namespace vandrel::platform
