#include "platform/InputDevice.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vandrel::platform {
namespace {

struct NamedKey {
    std::string_view Name;
    Key Code;
};

constexpr std::array kNamedKeys{
    NamedKey{"Return", Key::Return},
    NamedKey{"Enter", Key::Return},
    NamedKey{"Escape", Key::Escape},
    NamedKey{"Esc", Key::Escape},
    NamedKey{"Backspace", Key::Backspace},
    NamedKey{"Tab", Key::Tab},
    NamedKey{"Space", Key::Space},
    NamedKey{"Insert", Key::Insert},
    NamedKey{"Home", Key::Home},
    NamedKey{"PageUp", Key::PageUp},
    NamedKey{"Delete", Key::Delete},
    NamedKey{"End", Key::End},
    NamedKey{"PageDown", Key::PageDown},
    NamedKey{"Right", Key::Right},
    NamedKey{"Left", Key::Left},
    NamedKey{"Down", Key::Down},
    NamedKey{"Up", Key::Up},
    NamedKey{"KpEnter", Key::KpEnter},
    NamedKey{"LCtrl", Key::LCtrl},
    NamedKey{"LShift", Key::LShift},
    NamedKey{"LAlt", Key::LAlt},
    NamedKey{"RCtrl", Key::RCtrl},
    NamedKey{"RShift", Key::RShift},
    NamedKey{"RAlt", Key::RAlt},
    NamedKey{"PrintScreen", Key::PrintScreen},
    NamedKey{"ScrollLock", Key::ScrollLock},
    NamedKey{"Pause", Key::Pause},
};

struct NamedPadButton {
    std::string_view Name;
    std::string_view SdlName;
    PadButton Button;
};

constexpr std::array kNamedPadButtons{
    NamedPadButton{"A", "a", PadButton::A},
    NamedPadButton{"B", "b", PadButton::B},
    NamedPadButton{"X", "x", PadButton::X},
    NamedPadButton{"Y", "y", PadButton::Y},
    NamedPadButton{"DpadUp", "dpup", PadButton::DpadUp},
    NamedPadButton{"DpadDown", "dpdown", PadButton::DpadDown},
    NamedPadButton{"DpadLeft", "dpleft", PadButton::DpadLeft},
    NamedPadButton{"DpadRight", "dpright", PadButton::DpadRight},
    NamedPadButton{"Back", "back", PadButton::Back},
    NamedPadButton{"Guide", "guide", PadButton::Guide},
    NamedPadButton{"Start", "start", PadButton::Start},
    NamedPadButton{"LeftStick", "leftstick", PadButton::LeftStick},
    NamedPadButton{"RightStick", "rightstick", PadButton::RightStick},
    NamedPadButton{"LeftShoulder", "leftshoulder", PadButton::LeftShoulder},
    NamedPadButton{"RightShoulder", "rightshoulder", PadButton::RightShoulder},
};
static_assert(kNamedPadButtons.size() == PadButtonCount);

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The number that follows `prefix` in `name`, if it is all that follows.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 ||
        !EqualIgnoringCase(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& named : kNamedKeys) {
        if (EqualIgnoringCase(named.Name, name)) {
            return named.Code;
        }
    }
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') {
            return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        }
        if (c == '0') {
            return Key::Num0;
        }
        if (c >= '1' && c <= '9') {
            return static_cast<Key>(static_cast<int>(Key::Num1) + (c - '1'));
        }
        return std::nullopt;
    }
    if (auto n = NumberAfter(name, "Kp"); n && *n <= 9) {
        return *n == 0 ? Key::Kp0 : static_cast<Key>(static_cast<int>(Key::Kp1) + (*n - 1));
    }
    if (auto n = NumberAfter(name, "F"); n && *n >= 1 && *n <= 12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (*n - 1));
    }
    // SDL's own names, which its documentation and other programs' settings
    // use; its table is static, so this works before SDL is started.
    if (!name.empty() && name.size() < 64) {
        const int scancode = SDL_GetScancodeFromName(std::string(name).c_str());
        if (scancode > SDL_SCANCODE_UNKNOWN && scancode < KeyCodeCount) {
            return static_cast<Key>(scancode);
        }
    }
    return std::nullopt;
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
    for (const auto& named : kNamedPadButtons) {
        if (EqualIgnoringCase(named.Name, name) || EqualIgnoringCase(named.SdlName, name)) {
            return named.Button;
        }
    }
    return std::nullopt;
}

}  // namespace vandrel::platform
