/*
 * Translates between Key and PadButton codes and the text names that input scripts and SDL use,
 * and gives the printed label of a pad's face buttons. KeyFromName tries these in order: the
 * named-key table, a single letter or digit, "Kp" or "F" followed by a number, then SDL's scancode
 * names. KeyName checks the same ranges for the reverse mapping and falls back to SDL's name. The
 * pad table is indexed by PadButton value, so its rows must stay in the enum's order.
 */
#include "platform/InputDevice.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vandrel::platform {
namespace {

// One spelling of a key. Several rows may give the same Key, and KeyName writes the first row it
// finds for a key.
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

// Name is the spelling PadButtonName writes. SdlName is the lower-case spelling from SDL
// controller mappings, accepted only when reading.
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
// PadButtonName indexes this table by enum value, so it needs one row per button before Other, in
// enum order.
static_assert(kNamedPadButtons.size() == PadButtonCount);

// Folds ASCII case byte by byte through unsigned char, since std::tolower is undefined for
// negative char values. Strings of different lengths never match.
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
    // At most two digits may follow the prefix, which keeps the value small. For example, "f12"
    // with prefix "F" passes the size test (3 <= 1 + 2), matches the prefix ignoring case and
    // gives 12, while "F", "F123" and "F1x" give nothing.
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

// The table comes first, so "Esc" matches Escape before any other reading. A lone "F" then becomes
// the letter key, and only "F1" to "F12" reach the function-key path.
std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& named : kNamedKeys) {
        if (EqualIgnoringCase(named.Name, name)) {
            return named.Code;
        }
    }
    if (name.size() == 1) {
        // Letters map by offset from A: "q" gives 4 + 16 = 20, which is Q.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') {
            return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        }
        // Zero is handled on its own because the numbering puts Num0 (39) after Num9, not before
        // Num1.
        if (c == '0') {
            return Key::Num0;
        }
        if (c >= '1' && c <= '9') {
            return static_cast<Key>(static_cast<int>(Key::Num1) + (c - '1'));
        }
    }
    // For example, "kp5" gives 5, so Kp1 + 4 = 93, which is Kp5. Kp0 also sits after Kp9 and is
    // chosen directly.
    if (auto n = NumberAfter(name, "Kp"); n && *n <= 9) {
        return *n == 0 ? Key::Kp0 : static_cast<Key>(static_cast<int>(Key::Kp1) + (*n - 1));
    }
    if (auto n = NumberAfter(name, "F"); n && *n >= 1 && *n <= 12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (*n - 1));
    }
    // SDL's own names, which its documentation and other programs' settings
    // use; its table is static, so this works before SDL is started.
    if (!name.empty() && name.size() < 64) {
        // The name is copied into a std::string for its terminating null, and the 64-character cap
        // keeps that copy short. Only codes from 1 to KeyCodeCount - 1 are kept, so SDL's unknown
        // result and any larger code give nothing.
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

// The table is searched first, so Key::Return comes back as "Return", its first row, rather than
// "Enter".
std::string KeyName(Key key) {
    for (const auto& named : kNamedKeys) {
        if (named.Code == key) return std::string(named.Name);
    }
    const int code = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z)
        return std::string(1, static_cast<char>('A' + (code - static_cast<int>(Key::A))));
    if (key == Key::Num0) return "0";
    if (key >= Key::Num1 && key <= Key::Num9) {
        return std::string(1, static_cast<char>('1' + (code - static_cast<int>(Key::Num1))));
    }
    if (key == Key::Kp0) return "Kp0";
    // Appended rather than added to a literal: GCC 12 at -O3 warns of a false
    // overlap (-Wrestrict) on the operator+.
    if (key >= Key::Kp1 && key <= Key::Kp9) {
        return std::string("Kp").append(std::to_string(code - static_cast<int>(Key::Kp1) + 1));
    }
    if (key >= Key::F1 && key <= Key::F12) {
        return std::string("F").append(std::to_string(code - static_cast<int>(Key::F1) + 1));
    }
    // None (0) and codes at or past KeyCodeCount have no name. Every other code is left to SDL's
    // scancode name.
    if (code <= 0 || code >= KeyCodeCount) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

std::string_view PadButtonName(PadButton button) {
    const auto index = static_cast<std::size_t>(button);
    return index < kNamedPadButtons.size() ? kNamedPadButtons[index].Name : std::string_view{};
}

std::string_view PadButtonLabel(PadButton button, PadLayout layout) {
    // Bottom, right, left, top: the order of PadButton's face buttons.
    static constexpr std::array<std::array<std::string_view, 4>, 3> kFaceLabels{{
        {"A", "B", "X", "Y"},
        {"Cross", "Circle", "Square", "Triangle"},
        {"B", "A", "Y", "X"},
    }};
    // Only A, B, X and Y (values 0 to 3) have per-layout labels: B is "Circle" on a PlayStation
    // pad and "A" on a Nintendo pad. Every other button falls back to its position name.
    const auto face = static_cast<std::size_t>(button);
    if (face < 4) return kFaceLabels[static_cast<std::size_t>(layout)][face];
    return PadButtonName(button);
}

}  // namespace vandrel::platform
