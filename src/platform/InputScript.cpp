/*
 * Turns script text into a list of events tagged with frame numbers, then feeds one frame's events
 * at a time into a QueuedEvents. Parse splits the text into lines and drops everything after '#'.
 * LineParser reads the words and throws an Exception that names the line. Each action becomes one
 * or two key or mouse events, and close becomes a default Event, whose type is Quit. The list is
 * sorted once by frame, which the binary search in QueueFrame relies on.
 */
#include "platform/InputScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"

namespace vandrel::platform {
namespace {

// Upper bound for frames, hold counts and frame + count, so sums stay far inside int64. It matches
// the range stated in InputScriptBadFrame.
constexpr std::int64_t kMaxFrame = 999'999'999;

struct NamedButton {
    std::string_view Name;
    Event Down;  // the event that presses it; the release is its counterpart
};

Event KeyEvent(Key key) {
    Event event;
    event.Type = EventType::KeyDown;
    event.KeyCode = key;
    return event;
}

Event MouseEvent(MouseButton button) {
    Event event;
    event.Type = EventType::MouseButtonDown;
    event.Mouse = button;
    return event;
}

// Each logical button is pressed through one key (or mouse button) that
// means nothing else to the player.
const std::array<NamedButton, 10> kButtons{{
    {"down", KeyEvent(Key::Down)},
    {"left", KeyEvent(Key::Left)},
    {"right", KeyEvent(Key::Right)},
    {"up", KeyEvent(Key::Up)},
    {"decision", KeyEvent(Key::Z)},
    {"cancel", KeyEvent(Key::X)},
    {"mouse-left", MouseEvent(MouseButton::Left)},
    {"mouse-right", MouseEvent(MouseButton::Right)},
    {"shift", KeyEvent(Key::LShift)},
    {"ctrl", KeyEvent(Key::LCtrl)},
}};

// Only key and mouse presses reach here, so anything that is not a KeyDown is treated as a mouse
// press. The other fields are kept, so the release names the same key or button.
Event Released(Event down) {
    down.Type = down.Type == EventType::KeyDown ? EventType::KeyUp : EventType::MouseButtonUp;
    return down;
}

class LineParser {
public:
    LineParser(std::string_view line, int lineNumber) : rest_(line), lineNumber_(lineNumber) {}

    // Splits words on space, tab and carriage return, so CRLF scripts read like LF ones. At the
    // end of the line it returns nothing and leaves rest_ empty.
    std::optional<std::string_view> NextWord() {
        const auto start = rest_.find_first_not_of(" \t\r");
        if (start == std::string_view::npos) {
            rest_ = {};
            return std::nullopt;
        }
        rest_.remove_prefix(start);
        const auto end = std::min(rest_.find_first_of(" \t\r"), rest_.size());
        const auto word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }

    // A missing word, text with trailing characters such as "12x", or a number out of int64 range
    // all leave -1, which fails any min of 0 or more. "-3" parses, but it is below min.
    std::int64_t Number(std::optional<std::string_view> word, std::int64_t min, const char* fault) const {
        std::int64_t value = -1;
        if (word) {
            const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value);
            if (error != std::errc() || end != word->data() + word->size()) {
                value = -1;
            }
        }
        if (value < min || value > kMaxFrame) {
            Fail(fault, word.value_or(""));
        }
        return value;
    }

    [[noreturn]] void Fail(const char* fault, std::string_view word = {}) const {
        std::string message = std::string(Messages::InputScriptLine) + " " + std::to_string(lineNumber_) + ": " + fault;
        if (!word.empty()) {
            message += " \"" + std::string(word) + "\"";
        }
        throw Exception(message);
    }

    void ExpectEnd() {
        if (auto extra = NextWord()) {
            Fail(Messages::InputScriptExtraText, *extra);
        }
    }

private:
    std::string_view rest_;
    int lineNumber_;
};

Event PressEvent(LineParser& parser) {
    const auto name = parser.NextWord();
    if (!name) {
        parser.Fail(Messages::InputScriptMissingName);
    }
    for (const auto& button : kButtons) {
        if (button.Name == *name) {
            return button.Down;
        }
    }
    constexpr std::string_view kKeyPrefix = "key:";
    if (name->starts_with(kKeyPrefix)) {
        if (auto key = KeyFromName(name->substr(kKeyPrefix.size()))) {
            return KeyEvent(*key);
        }
    }
    parser.Fail(Messages::InputScriptUnknownName, *name);
}

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        // A last line without a newline runs to the end of the text. Blank and comment-only lines
        // are still counted, so line numbers match the file.
        const auto lineEnd = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        ++lineNumber;
        line = line.substr(0, std::min(line.find('#'), line.size()));

        LineParser parser(line, lineNumber);
        const auto frameWord = parser.NextWord();
        if (!frameWord) {
            continue;
        }
        const std::int64_t frame = parser.Number(frameWord, 0, Messages::InputScriptBadFrame);
        const auto action = parser.NextWord();
        if (!action) {
            parser.Fail(Messages::InputScriptMissingAction);
        }
        if (*action == "close") {
            parser.ExpectEnd();
            script.events_.push_back({frame, Event{}});
        } else if (*action == "press" || *action == "release" || *action == "tap") {
            const Event down = PressEvent(parser);
            parser.ExpectEnd();
            // A tap pushes the press and then the release in the same frame. A press or a release
            // pushes one event each.
            if (*action != "release") {
                script.events_.push_back({frame, down});
            }
            if (*action != "press") {
                script.events_.push_back({frame, Released(down)});
            }
        } else if (*action == "hold") {
            const Event down = PressEvent(parser);
            const std::int64_t count = parser.Number(parser.NextWord(), 1, Messages::InputScriptBadCount);
            parser.ExpectEnd();
            // "100 hold right 30" gives a press at frame 100 and a release at 130. The sum is
            // checked so the release frame also stays within kMaxFrame.
            if (frame + count > kMaxFrame) {
                parser.Fail(Messages::InputScriptBadCount);
            }
            script.events_.push_back({frame, down});
            script.events_.push_back({frame + count, Released(down)});
        } else {
            parser.Fail(Messages::InputScriptUnknownAction, *action);
        }
    }
    // Must be stable, because a release written before a press in the same frame has to stay
    // first.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.Frame < b.Frame; });
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    // The bytes are taken as chars with no decoding of any kind.
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void InputScript::QueueFrame(std::int64_t frame, QueuedEvents& queue) const {
    // lower_bound finds the first event of the frame, then each event with that frame is pushed in
    // list order. A frame with no events pushes nothing.
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptedEvent& event, std::int64_t f) { return event.Frame < f; });
    for (; it != events_.end() && it->Frame == frame; ++it) {
        queue.Push(it->Action);
    }
}

}  // namespace vandrel::platform
