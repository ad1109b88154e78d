/*
 * Rewrites the [Player] section of the per-user settings file from a PlayerSettings value while
 * keeping every other line of the file as written. OwnedValues turns the settings into named key
 * lines, each marked with whether it equals the default. Composer walks the old text line by line
 * and replaces the first occurrence of each owned key in [Player] in place. At the end of that
 * section it adds any owned key that is still missing and not default, and it appends a new
 * [Player] section when the file has none. SavePlayerSettings reads the current file, composes
 * over it and writes the result back.
 */
#include "shell/PlayerSettingsWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::shell {
namespace {

using platform::Key;
using platform::PadButton;

// One [Player] key the writer controls, already formatted as the text that follows "key =".
struct OwnedValue {
    std::string Name;
    // Nothing removes the line (a window place that is no longer known).
    std::optional<std::string> Value;
    // True when the value matches a default-constructed PlayerSettings. Such a key is never added
    // to a file that lacks it, but it is still rewritten where it already appears.
    bool IsDefault = false;
};

// Returns an empty view for an all-blank line, so callers can test emptiness instead of npos.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Writes "none" for an empty list, so a button with no keys still gets a line that states this.
template <typename Item, typename NameOf>
std::string JoinNames(const std::vector<Item>& items, NameOf nameOf) {
    if (items.empty()) return "none";
    std::string text;
    for (const Item& item : items) {
        if (!text.empty()) text.append(", ");
        text.append(nameOf(item));
    }
    return text;
}

std::string KeyList(const std::vector<Key>& keys) {
    return JoinNames(keys, [](Key key) { return platform::KeyName(key); });
}

std::string ButtonList(const std::vector<PadButton>& buttons) {
    return JoinNames(buttons, [](PadButton button) { return std::string(platform::PadButtonName(button)); });
}

std::string Flag(bool value) { return value ? "1" : "0"; }

std::optional<std::string> Place(std::optional<int> value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

// The font keys are not listed here, so Composer passes their lines through unchanged. Each button
// gets a key-list line named after it and a pad line named "Pad" plus its name. For example,
// Decision's pads are written under "PadDecision".
std::vector<OwnedValue> OwnedValues(const PlayerSettings& s) {
    const PlayerSettings d;
    std::vector<OwnedValue> values;
    const auto add = [&values](std::string name, std::optional<std::string> value, bool isDefault) {
        values.push_back({std::move(name), std::move(value), isDefault});
    };
    for (const PlayerButton& button : kPlayerButtons) {
        const auto keys = ButtonKeys(s.KeyMap, button.Bit);
        add(button.Name, KeyList(keys), keys == ButtonKeys(d.KeyMap, button.Bit));
    }
    for (const PlayerButton& button : kPlayerButtons) {
        const auto pads = ButtonPads(s.PadMap, button.Bit);
        add(std::string("Pad") + button.Name, ButtonList(pads), pads == ButtonPads(d.PadMap, button.Bit));
    }
    add("Screenshot", KeyList(s.ScreenshotKeys), s.ScreenshotKeys == d.ScreenshotKeys);
    add("PadScreenshot", ButtonList(s.ScreenshotButtons), s.ScreenshotButtons == d.ScreenshotButtons);
    add("FastForward", KeyList(s.FastForwardKeys), s.FastForwardKeys == d.FastForwardKeys);
    add("PadFastForward", ButtonList(s.FastForwardButtons), s.FastForwardButtons == d.FastForwardButtons);
    add("FastForwardSpeed", std::to_string(s.FastForwardSpeed), s.FastForwardSpeed == d.FastForwardSpeed);
    add("FastForwardToggle", Flag(s.FastForwardToggle), s.FastForwardToggle == d.FastForwardToggle);
    // A zoom of 0 is written as "max", not "0".
    add("Zoom", s.Zoom == 0 ? std::string("max") : std::to_string(s.Zoom), s.Zoom == d.Zoom);
    add("Fullscreen", Flag(s.Fullscreen), s.Fullscreen == d.Fullscreen);
    add("Scaling", std::string(ScalingName(s.Scaling)), s.Scaling == d.Scaling);
    add("VSync", Flag(s.VSync), s.VSync == d.VSync);
    add("FrameCounter", Flag(s.FrameCounter), s.FrameCounter == d.FrameCounter);
    // A window place counts as default only when it is unknown. An unknown place has no Value, so
    // an existing WindowX line is removed and none is added.
    add("WindowX", Place(s.WindowX), !s.WindowX);
    add("WindowY", Place(s.WindowY), !s.WindowY);
    add("MusicVolume", std::to_string(s.MusicVolume), s.MusicVolume == d.MusicVolume);
    add("SoundVolume", std::to_string(s.SoundVolume), s.SoundVolume == d.SoundVolume);
    add("SoundFont", s.SoundFont, s.SoundFont == d.SoundFont);
    return values;
}

// Requires Value to be set; every caller checks it first.
std::string Line(const OwnedValue& owned) { return owned.Name + " = " + *owned.Value + "\n"; }

// The name of a section line ("[Player]"), or nothing for another line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trimmed(line);
    // Needs at least "[" and one more character. The text between "[" and the first "]" is
    // trimmed, so "[ Player ]" names Player.
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trimmed(line.substr(1, close - 1));
}

std::optional<std::string_view> KeyOf(std::string_view line) {
    line = Trimmed(line);
    // Comment lines starting with ";" or "#" and lines without "=" have no key, so TakePlayerLine
    // keeps them as they are.
    if (line.empty() || line.front() == ';' || line.front() == '#') return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trimmed(line.substr(0, equals));
}

// Keeps each line's own ending, including any "\r", so unchanged lines are joined back byte for
// byte. If the last character is not a newline, the line break is taken as the end of the text.
// For example, "a\nb" becomes "a\n" and "b\n", so the output always ends with a newline.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size() - 1);
        lines.emplace_back(text.substr(0, end + 1));
        text.remove_prefix(end + 1);
    }
    if (!lines.empty() && lines.back().back() != '\n') lines.back().push_back('\n');
    return lines;
}

// One Composer serves one Compose call. written_ marks each owned key as handled, so a second call
// on the same object would leave those keys out.
class Composer {
public:
    explicit Composer(const PlayerSettings& settings) : owned_(OwnedValues(settings)), written_(owned_.size()) {}

    std::string Compose(std::string_view oldText) {
        for (const std::string& line : SplitLines(oldText)) {
            if (const auto section = SectionName(line)) {
                // Pending keys are inserted before the next header is emitted. This keeps
                // lastContent_ pointing inside the [Player] section.
                if (inPlayer_) AddMissingKeys();
                // The section name is matched case-insensitively, so "[player]" counts as the
                // section. If the file has more than one [Player] section, each is handled in turn
                // and written_ keeps any key from being written twice.
                inPlayer_ = EqualIgnoringCase(*section, PlayerIniSection);
                seenPlayer_ = seenPlayer_ || inPlayer_;
                Emit(line);
            } else if (inPlayer_) {
                TakePlayerLine(line);
            } else {
                Emit(line);
            }
        }
        if (inPlayer_) AddMissingKeys();
        if (!seenPlayer_) AppendSection();
        return Joined();
    }

private:
    // lastContent_ holds the index just past the last non-blank line. It is the insert point that
    // keeps the blank lines separating sections after any added keys.
    void Emit(std::string line) {
        const bool blank = Trimmed(line).empty();
        lines_.push_back(std::move(line));
        if (!blank) lastContent_ = lines_.size();
    }

    void TakePlayerLine(const std::string& line) {
        const auto key = KeyOf(line);
        const auto owned = key ? Find(*key) : std::nullopt;
        if (!owned) {
            Emit(line);
            return;
        }
        // The reader takes the first of repeated keys; later ones are dead
        // text that would only mislead the next person to edit the file.
        if (written_[*owned]) return;
        written_[*owned] = true;
        // A key whose Value is nullopt is dropped by marking it written without emitting a line.
        if (owned_[*owned].Value) Emit(Line(owned_[*owned]));
    }

    std::optional<std::size_t> Find(std::string_view key) const {
        for (std::size_t i = 0; i < owned_.size(); ++i) {
            if (EqualIgnoringCase(owned_[i].Name, key)) return i;
        }
        return std::nullopt;
    }

    // New keys go after the section's last line, before the blank lines
    // that part it from the next.
    void AddMissingKeys() {
        std::vector<std::string> added = Missing();
        // Example: with lines "[Player]\n", "Zoom = 3\n", "\n", lastContent_ is 2. New keys go in
        // at index 2, ahead of the blank line.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent_), added.begin(), added.end());
        lastContent_ += added.size();
    }

    std::vector<std::string> Missing() {
        std::vector<std::string> added;
        for (std::size_t i = 0; i < owned_.size(); ++i) {
            // Skipped keys are left unmarked, so a default key stays skipped when AppendSection
            // checks them again.
            if (written_[i] || owned_[i].IsDefault || !owned_[i].Value) continue;
            written_[i] = true;
            added.push_back(Line(owned_[i]));
        }
        return added;
    }

    void AppendSection() {
        std::vector<std::string> added = Missing();
        // An absent section is created only when some value differs from the default, so a file
        // with all defaults is returned unchanged.
        if (added.empty()) return;
        // Adds a blank line to separate the new section from the last one, unless the file is
        // empty or already ends in a blank line.
        if (!lines_.empty() && !Trimmed(lines_.back()).empty()) lines_.emplace_back("\n");
        lines_.push_back(std::string("[") + PlayerIniSection + "]\n");
        lines_.insert(lines_.end(), added.begin(), added.end());
    }

    [[nodiscard]] std::string Joined() const {
        std::string text;
        for (const std::string& line : lines_) text.append(line);
        return text;
    }

    std::vector<OwnedValue> owned_;
    std::vector<bool> written_;
    std::vector<std::string> lines_;
    std::size_t lastContent_ = 0;
    bool inPlayer_ = false;
    bool seenPlayer_ = false;
};

// Only "/" is treated as a separator. A path without one resolves to the current folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string ComposePlayerSettings(std::string_view oldText, const PlayerSettings& settings) {
    return Composer(settings).Compose(oldText);
}

void SavePlayerSettings(const std::string& path, const PlayerSettings& settings) {
    std::string oldText;
    if (platform::IsRegularFile(path)) {
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
        oldText.assign(bytes.begin(), bytes.end());
    }
    (void)platform::CreateDirectories(FolderOf(path));
    const std::string text = ComposePlayerSettings(oldText, settings);
    platform::WriteWholeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace vandrel::shell
