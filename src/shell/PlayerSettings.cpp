/*
 * Reads the player's section of an ini file into player settings plus a list of warnings. A Reader
 * looks up values, treating blank as absent, and parses key lists, 0/1 flags and bounded numbers;
 * any rejected value keeps the default and adds a warning of the form "[section] key: fault". The
 * logical buttons' keys and pad buttons are read first, then the screenshot and fast-forward
 * actions. Those actions give up anything a game button uses, and fast-forward also gives up
 * whatever the screenshot has; the plain settings follow.
 */
#include "shell/PlayerSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "orvale/OrvaleDraw.h"

namespace vandrel::shell {
namespace {

using platform::Key;
using platform::PadButton;

// Strips only spaces and tabs from both ends: "  A \t" becomes "A", and a value of nothing but
// blanks becomes empty.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Case-insensitive match of exactly four letters, so "NoNe" counts and "none " only after
// trimming.
bool IsNone(std::string_view text) {
    return text.size() == 4 && (text[0] == 'n' || text[0] == 'N') && (text[1] == 'o' || text[1] == 'O') &&
           (text[2] == 'n' || text[2] == 'N') && (text[3] == 'e' || text[3] == 'E');
}

// A value as a list: "A, B" replaces the defaults, "+ A, B" adds to them,
// "none" empties the list.
struct NameList {
    bool Adds = false;
    bool None = false;
    std::vector<std::string> Names;
};

// The plus is taken before the none test, so "+ none" sets both flags; none is special only as the
// whole value and is an ordinary name inside a list. "A,, B" gives A and B, empty items being
// dropped. With no comma, npos is clamped to the size, so the last item takes the rest.
NameList SplitList(std::string_view value) {
    NameList list;
    value = Trimmed(value);
    if (!value.empty() && value.front() == '+') {
        list.Adds = true;
        value = Trimmed(value.substr(1));
    }
    if (IsNone(value)) {
        list.None = true;
        return list;
    }
    while (!value.empty()) {
        const auto comma = std::min(value.find(','), value.size());
        if (const auto name = Trimmed(value.substr(0, comma)); !name.empty()) list.Names.emplace_back(name);
        value.remove_prefix(std::min(comma + 1, value.size()));
    }
    return list;
}

class Reader {
public:
    explicit Reader(const IniFile& file) : file_(file) {}

    std::vector<std::string> Warnings;

    [[nodiscard]] std::optional<std::string> Value(const std::string& key) const {
        auto value = file_.Find(PlayerIniSection, key);
        if (value && Trimmed(*value).empty()) return std::nullopt;  // an empty value keeps the default
        return value;
    }

    void Warn(const std::string& key, const std::string& fault) {
        // Appended piece by piece: GCC 12 at -O3 reports a false overlap
        // (-Wrestrict) for the chain of operator+ that starts with a literal.
        std::string warning = "[";
        warning.append(PlayerIniSection).append("] ").append(key).append(": ").append(fault);
        Warnings.push_back(std::move(warning));
    }

    // The keys of a list; nothing when the list is to be left alone (absent,
    // or no usable key in it).
    std::optional<NameList> Keys(const std::string& key, std::vector<Key>& keys) {
        // The out-vector is cleared even when nothing usable follows, so callers read it only when
        // a list comes back. Unknown and reserved names warn, and a repeated name is kept once.
        const auto value = Value(key);
        if (!value) return std::nullopt;
        NameList list = SplitList(*value);
        keys.clear();
        for (const std::string& name : list.Names) {
            const auto found = platform::KeyFromName(name);
            if (!found) {
                Warn(key, "unknown key \"" + name + "\"");
            } else if (IsPlayerReservedKey(*found)) {
                Warn(key, "\"" + name + "\" belongs to the player (F1, F4, F5, F12 and Alt)");
            } else if (std::find(keys.begin(), keys.end(), *found) == keys.end()) {
                keys.push_back(*found);
            }
        }
        return Usable(key, list, keys.size());
    }

    // Works like Keys but for pad buttons, with no reserved set.
    std::optional<NameList> Buttons(const std::string& key, std::vector<PadButton>& buttons) {
        const auto value = Value(key);
        if (!value) return std::nullopt;
        NameList list = SplitList(*value);
        buttons.clear();
        for (const std::string& name : list.Names) {
            const auto found = platform::PadButtonFromName(name);
            if (!found) {
                Warn(key, "unknown pad button \"" + name + "\"");
            } else if (std::find(buttons.begin(), buttons.end(), *found) == buttons.end()) {
                buttons.push_back(*found);
            }
        }
        return Usable(key, list, buttons.size());
    }

    std::optional<bool> Flag(const std::string& key) {
        const auto value = Value(key);
        if (!value) return std::nullopt;
        const std::string_view text = Trimmed(*value);
        // Only the exact texts 0 and 1 pass; "yes", "true" or "01" are warned about.
        if (text == "0" || text == "1") return text == "1";
        Warn(key, std::string("needs 0 or 1, not \"").append(text).append("\""));
        return std::nullopt;
    }

    std::optional<int> Number(const std::string& key, int min, int max) {
        const auto value = Value(key);
        if (!value) return std::nullopt;
        const std::string_view text = Trimmed(*value);
        int number = 0;
        // from_chars must consume the whole trimmed text, so "12px", a leading plus sign or an
        // out-of-range value all fail; "5" with min 1 and max 8 gives 5.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || number < min || number > max) {
            Warn(key, "needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                          std::string(text) + "\"");
            return std::nullopt;
        }
        return number;
    }

private:
    // An explicit none passes with zero names, so the caller empties the list. Any other list with
    // nothing usable, such as "+" alone or only unknown names, keeps the default.
    std::optional<NameList> Usable(const std::string& key, NameList list, std::size_t usable) {
        if (!list.None && usable == 0) {
            Warn(key, "no usable name; the default stays");
            return std::nullopt;
        }
        return list;
    }

    const IniFile& file_;
};

// Without a plus, the button's sixteen slots are emptied first. Keys already present are skipped,
// and each new key takes the first empty slot: "+ Q" on Decision with the standard layout puts Q
// in slot 4, after Space, Return, KpEnter and Z. Once every slot is full, the rest are dropped
// with one warning.
void ReadButtonKeys(Reader& reader, const PlayerButton& button, TMultiInput::TKeyMap& map) {
    std::vector<Key> keys;
    const auto list = reader.Keys(button.Name, keys);
    if (!list) return;
    auto& slots = map[static_cast<std::size_t>(button.Bit)];
    if (!list->Adds) slots.fill(Key::None);
    for (Key key : keys) {
        if (std::find(slots.begin(), slots.end(), key) != slots.end()) continue;
        const auto free = std::find(slots.begin(), slots.end(), Key::None);
        if (free == slots.end()) {
            reader.Warn(button.Name, "more than " + std::to_string(kKeySlotCount) + " keys; the rest are left out");
            break;
        }
        *free = key;
    }
}

// The entry is named Pad plus the button name. Replacing clears only this button's bit from every
// pad button and leaves their other bits: "PadDecision = Y" with the standard layout takes 16 off
// A and X and gives it to Y.
void ReadButtonPad(Reader& reader, const PlayerButton& button, TMultiInput::TPadMap& map) {
    const std::string key = std::string("Pad") + button.Name;
    std::vector<PadButton> buttons;
    const auto list = reader.Buttons(key, buttons);
    if (!list) return;
    const auto bit = static_cast<std::uint16_t>(1u << button.Bit);
    if (!list->Adds) {
        for (auto& bits : map) bits = static_cast<std::uint16_t>(bits & ~bit);
    }
    for (PadButton pad : buttons) map[static_cast<std::size_t>(pad)] |= bit;
}

// The keys of the player's own actions; those a game button also uses are
// left to the game button.
void ReadActionKeys(Reader& reader, const std::string& name, std::vector<Key>& keys, const TMultiInput::TKeyMap& map) {
    // The clash check runs even when the entry is absent, so keys the action already had are
    // dropped too, with one warning each, if a game button holds them.
    std::vector<Key> read;
    if (const auto list = reader.Keys(name, read)) {
        if (!list->Adds) keys.clear();
        for (Key key : read) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    }
    std::erase_if(keys, [&](Key key) {
        for (const auto& slots : map) {
            if (std::find(slots.begin(), slots.end(), key) != slots.end()) {
                reader.Warn(name, "a game button has this key already; it stays the game's");
                return true;
            }
        }
        return false;
    });
}

void ReadActionButtons(Reader& reader, const std::string& name, std::vector<PadButton>& buttons,
                       const TMultiInput::TPadMap& map) {
    std::vector<PadButton> read;
    if (const auto list = reader.Buttons(name, read)) {
        if (!list->Adds) buttons.clear();
        for (PadButton button : read) {
            if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) buttons.push_back(button);
        }
    }
    std::erase_if(buttons, [&](PadButton button) {
        // Any pad button that stands for at least one logical button counts as taken.
        if (map[static_cast<std::size_t>(button)] == 0) return false;
        reader.Warn(name, "a game button has this pad button already; it stays the game's");
        return true;
    });
}

// Only max, Max and MAX name the largest scale. A number must be one digit from 1 up, so two-digit
// values are never accepted.
std::optional<int> ReadZoom(Reader& reader) {
    const auto value = reader.Value("Zoom");
    if (!value) return std::nullopt;
    const std::string_view text = Trimmed(*value);
    if (text == "max" || text == "Max" || text == "MAX") return kLargestWindowScale;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kMaxWindowScale) return text[0] - '0';
    reader.Warn("Zoom",
                "needs 1 to " + std::to_string(kMaxWindowScale) + " or \"max\", not \"" + std::string(text) + "\"");
    return std::nullopt;
}

// Compared in lower case against ScalingName, so "Integer" or "FILL" pass; only Whole and Fill are
// tried.
std::optional<TOrvaleScaling> ReadScaling(Reader& reader) {
    const auto value = reader.Value("Scaling");
    if (!value) return std::nullopt;
    const std::string_view text = Trimmed(*value);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const TOrvaleScaling scaling : {TOrvaleScaling::Whole, TOrvaleScaling::Fill}) {
        if (lower == ScalingName(scaling)) return scaling;
    }
    reader.Warn("Scaling", std::string("needs \"integer\" or \"fill\", not \"").append(text).append("\""));
    return std::nullopt;
}

}  // namespace

// Any value other than Fill is named integer; ReadScaling matches entries against these names.
std::string_view ScalingName(TOrvaleScaling scaling) { return scaling == TOrvaleScaling::Fill ? "fill" : "integer"; }

bool IsPlayerReservedKey(Key key) {
    return key == Key::F1 || key == Key::F4 || key == Key::F5 || key == Key::F12 || key == Key::LAlt ||
           key == Key::RAlt;
}

// The non-empty slots of one logical button, in slot order.
std::vector<Key> ButtonKeys(const TMultiInput::TKeyMap& map, int bit) {
    std::vector<Key> keys;
    for (Key key : map[static_cast<std::size_t>(bit)]) {
        if (key != Key::None) keys.push_back(key);
    }
    return keys;
}

// The pad buttons whose set includes the bit, in pad button index order; with the standard layout,
// bit 4 gives A and X.
std::vector<PadButton> ButtonPads(const TMultiInput::TPadMap& map, int bit) {
    std::vector<PadButton> buttons;
    for (int i = 0; i < platform::PadButtonCount; ++i) {
        if ((map[static_cast<std::size_t>(i)] >> bit & 1) != 0) buttons.push_back(static_cast<PadButton>(i));
    }
    return buttons;
}

PlayerSettingsReading ReadPlayerSettings(const IniFile& file) {
    Reader reader(file);
    PlayerSettings settings;
    // Game buttons go first so the action readers below can see which keys and pad buttons they
    // hold.
    for (const PlayerButton& button : kPlayerButtons) {
        ReadButtonKeys(reader, button, settings.KeyMap);
        ReadButtonPad(reader, button, settings.PadMap);
    }
    ReadActionKeys(reader, "Screenshot", settings.ScreenshotKeys, settings.KeyMap);
    ReadActionButtons(reader, "PadScreenshot", settings.ScreenshotButtons, settings.PadMap);
    ReadActionKeys(reader, "FastForward", settings.FastForwardKeys, settings.KeyMap);
    ReadActionButtons(reader, "PadFastForward", settings.FastForwardButtons, settings.PadMap);
    const auto taken = [](const auto& list, const auto& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    // The screenshot was read first and keeps any key or pad button that both actions name.
    std::erase_if(settings.FastForwardKeys, [&](Key key) {
        if (!taken(settings.ScreenshotKeys, key)) return false;
        reader.Warn("FastForward", "the screenshot has this key already");
        return true;
    });
    std::erase_if(settings.FastForwardButtons, [&](PadButton button) {
        if (!taken(settings.ScreenshotButtons, button)) return false;
        reader.Warn("PadFastForward", "the screenshot has this pad button already");
        return true;
    });
    if (const auto speed = reader.Number("FastForwardSpeed", kMinFastForwardSpeed, kMaxFastForwardSpeed)) {
        settings.FastForwardSpeed = *speed;
    }
    if (const auto toggle = reader.Flag("FastForwardToggle")) settings.FastForwardToggle = *toggle;
    if (const auto zoom = ReadZoom(reader)) settings.Zoom = *zoom;
    if (const auto fullscreen = reader.Flag("Fullscreen")) settings.Fullscreen = *fullscreen;
    if (const auto scaling = ReadScaling(reader)) settings.Scaling = *scaling;
    if (const auto vsync = reader.Flag("VSync")) settings.VSync = *vsync;
    if (const auto counter = reader.Flag("FrameCounter")) settings.FrameCounter = *counter;
    // Far enough for any desktop of several screens, near enough that
    // arithmetic on it cannot overflow.
    settings.WindowX = reader.Number("WindowX", -kWindowPlaceLimit, kWindowPlaceLimit);
    // Both coordinates take Number's result as it is, so a missing or rejected value leaves them
    // empty rather than keeping an earlier value.
    settings.WindowY = reader.Number("WindowY", -kWindowPlaceLimit, kWindowPlaceLimit);
    if (const auto volume = reader.Number("MusicVolume", 0, kMaxVolume)) settings.MusicVolume = *volume;
    if (const auto volume = reader.Number("SoundVolume", 0, kMaxVolume)) settings.SoundVolume = *volume;
    // The font name is only trimmed; nothing here checks that the font exists.
    if (const auto font = reader.Value("Font")) settings.Font = std::string(Trimmed(*font));
    if (const auto size = reader.Number("FontSize", kMinFontSize, kMaxFontSize)) settings.FontSize = *size;
    if (const auto font = reader.Value("SoundFont")) settings.SoundFont = std::string(Trimmed(*font));
    return {std::move(settings), std::move(reader.Warnings)};
}

}  // namespace vandrel::shell
