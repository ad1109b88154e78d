// Parses arbitrary text as an input script. Text that is not a script must
// raise the game's error naming a line of the text; anything else (a crash,
// a hang, another exception) is a finding. What parses must hold only the
// frames, keys and buttons a script can name, in frame order; queuing frame
// by frame must hand over exactly those events; and the events written
// back as one press, release or close per line (keys by their documented
// names) must parse to the same list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/HeadlessDisplay.h"
#include "platform/InputDevice.h"
#include "platform/InputScript.h"

namespace {

using namespace vandrel;
using platform::Event;
using platform::EventType;

constexpr std::int64_t kMaxFrame = 999'999'999;

// The keys a script may name after "key:".
const std::map<platform::Key, std::string>& KeyNames() {
    static const std::map<platform::Key, std::string> names = [] {
        std::vector<std::string> all = {"KpEnter", "Return", "Escape", "Space", "Tab",    "Backspace",
                                        "Insert",  "Delete", "Home",   "End",   "PageUp", "PageDown",
                                        "Up",      "Down",   "Left",   "Right", "LShift", "RShift",
                                        "LCtrl",   "RCtrl",  "LAlt",   "RAlt"};
        for (char c = 'A'; c <= 'Z'; ++c) all.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) all.emplace_back(1, c);
        for (int i = 0; i <= 9; ++i) all.push_back("Kp" + std::to_string(i));
        for (int i = 1; i <= 12; ++i) all.push_back("F" + std::to_string(i));
        std::map<platform::Key, std::string> result;
        for (const std::string& name : all) {
            const std::optional<platform::Key> key = platform::KeyFromName(name);
            if (!key) __builtin_trap();
            result.emplace(*key, name);
        }
        return result;
    }();
    return names;
}

bool SameEvent(const Event& a, const Event& b) {
    return a.Type == b.Type && a.KeyCode == b.KeyCode && a.Mouse == b.Mouse && a.Repeat == b.Repeat &&
           a.Button == b.Button && a.Axis == b.Axis && a.AxisValue == b.AxisValue;
}

// One line that gives `event` in `frame`; empty for a key named in a way
// other than the documented names (the key names of the settings file, for
// instance), which has no name to write back.
std::string LineOf(std::int64_t frame, const Event& event) {
    std::string line = std::to_string(frame);
    switch (event.Type) {
        case EventType::Quit: return line + " close\n";
        case EventType::KeyDown: line += " press "; break;
        case EventType::KeyUp: line += " release "; break;
        case EventType::MouseButtonDown: line += " press "; break;
        case EventType::MouseButtonUp: line += " release "; break;
        default: __builtin_trap();
    }
    if (event.Type == EventType::MouseButtonDown || event.Type == EventType::MouseButtonUp) {
        if (event.Mouse == platform::MouseButton::Left) return line + "mouse-left\n";
        if (event.Mouse == platform::MouseButton::Right) return line + "mouse-right\n";
        __builtin_trap();
    }
    const auto name = KeyNames().find(event.KeyCode);
    if (name == KeyNames().end()) return {};
    return line + "key:" + name->second + "\n";
}

void CheckError(const Exception& error, std::string_view text) {
    const std::string_view message = error.what();
    constexpr std::string_view kPrefix = "Input script line ";
    if (!message.starts_with(kPrefix)) __builtin_trap();
    std::size_t lineNumber = 0;
    std::size_t i = kPrefix.size();
    for (; i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i) {
        lineNumber = lineNumber * 10 + static_cast<std::size_t>(message[i] - '0');
        if (lineNumber > text.size() + 1) __builtin_trap();
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (lineNumber < 1 || lineNumber > lines || i >= message.size() || message[i] != ':') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::InputScript script;
    try {
        script = platform::InputScript::Parse(text);
    } catch (const Exception& error) {
        CheckError(error, text);
        return 0;
    }
    const std::vector<platform::ScriptedEvent>& events = script.Events();
    std::string written;
    std::vector<const platform::ScriptedEvent*> rewritten;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const platform::ScriptedEvent& event = events[i];
        if (event.Frame < 0 || event.Frame > kMaxFrame) __builtin_trap();
        if (i > 0 && events[i - 1].Frame > event.Frame) __builtin_trap();
        const std::string line = LineOf(event.Frame, event.Action);
        if (line.empty()) continue;
        written += line;
        rewritten.push_back(&event);
    }
    // Frame by frame, each frame's events come out in order, and only they.
    for (std::size_t i = 0; i < events.size();) {
        const std::int64_t frame = events[i].Frame;
        platform::QueuedEvents queue;
        script.QueueFrame(frame, queue);
        Event out;
        for (; i < events.size() && events[i].Frame == frame; ++i) {
            if (!queue.PollEvent(out) || !SameEvent(out, events[i].Action)) __builtin_trap();
        }
        if (queue.PollEvent(out)) __builtin_trap();
    }
    platform::InputScript again;
    try {
        again = platform::InputScript::Parse(written);
    } catch (const Exception&) {
        __builtin_trap();
    }
    if (again.Events().size() != rewritten.size()) __builtin_trap();
    for (std::size_t i = 0; i < rewritten.size(); ++i) {
        if (again.Events()[i].Frame != rewritten[i]->Frame ||
            !SameEvent(again.Events()[i].Action, rewritten[i]->Action)) {
            __builtin_trap();
        }
    }
    return 0;
}
