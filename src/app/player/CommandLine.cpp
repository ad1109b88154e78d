/*
 * Turns the player's argument list into PlayerOptions. Parse walks the arguments once. An argument
 * that does not start with "-", is a bare "-", or comes after "--" is positional: it fills the
 * next slot in ApplyPositional, unless it is the first one and names a zip archive, in which case
 * it becomes the game folder. Options are looked up by name in two static tables: flags take no
 * value, while value options take "=value" or the following argument. Handlers reject bad input by
 * throwing UsageError, which ParseCommandLine catches, so usage mistakes come back as a message
 * rather than an exception.
 */
#include "app/player/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>

namespace vandrel::player {
namespace {

// Thrown only inside this file for mistakes in the arguments; its message becomes the error text
// of CommandLineResult.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// from_chars rejects a minus sign for unsigned types, and it reports out-of-range values, so "-1",
// "4294967296" for a 32-bit seed, and "12x" (through the end test) are all refused.
template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("option " + option + " needs a non-negative integer, not \"" + text + "\"");
    }
    return value;
}

// Splits at the first colon, so the file name may contain colons: "120:a:b.png" gives frame 120
// and file "a:b.png".
ScreenshotRequest ParseScreenshot(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        throw UsageError("option --screenshot needs FRAME:FILE.png, not \"" + text + "\"");
    }
    ScreenshotRequest request;
    request.Frame = ParseNumber<std::uint64_t>("--screenshot", text.substr(0, colon));
    request.File = text.substr(colon + 1);
    const std::string suffix = ".png";
    // Case-sensitive, and at least one character must come before ".png", so "120:.png" and
    // "120:shot.PNG" are refused.
    if (request.File.size() <= suffix.size() ||
        request.File.compare(request.File.size() - suffix.size(), suffix.size(), suffix) != 0) {
        throw UsageError("option --screenshot needs a file name ending in .png, not \"" + request.File + "\"");
    }
    return request;
}

// Any option writing the same field counts, so "--window --fullscreen" fails with "--fullscreen
// given more than once", since both set Windowed.
template <typename Value>
void SetOnce(std::optional<Value>& field, const std::string& option, Value value) {
    if (field) throw UsageError("option " + option + " given more than once");
    field = std::move(value);
}

void RequireNonEmpty(const std::string& option, const std::string& value) {
    if (value.empty()) throw UsageError("option " + option + " needs a value");
}

using ValueHandler = std::function<void(PlayerOptions&, const std::string& option, const std::string& value)>;
using FlagHandler = std::function<void(PlayerOptions&, const std::string& option)>;

// Built once, on the first call; each handler receives the option name it was given so that
// messages can quote it.
const std::map<std::string, ValueHandler>& ValueOptions() {
    static const std::map<std::string, ValueHandler> handlers = {
        {"--game",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             RequireNonEmpty(n, v);
             SetOnce(o.GameFolder, n, v);
         }},
        {"--rtp",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             RequireNonEmpty(n, v);
             SetOnce(o.RuntimePackageFolder, n, v);
         }},
        {"--library",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             RequireNonEmpty(n, v);
             // Repeatable; folders are kept in the order given.
             o.LibraryFolders.push_back(v);
         }},
        {"--zoom",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             if (v == "max") {
                 // "max" is stored as zoom 0, and digits 1 to 4 as their own value.
                 SetOnce(o.Zoom, n, 0);
                 return;
             }
             // Exactly one character is allowed, so "01", "5" and "" are refused.
             if (v.size() != 1 || v[0] < '1' || v[0] > '4') {
                 throw UsageError("option --zoom needs 1, 2, 3, 4 or max, not \"" + v + "\"");
             }
             SetOnce(o.Zoom, n, v[0] - '0');
         }},
        {"--frames", [](PlayerOptions& o, const std::string& n,
                        const std::string& v) { SetOnce(o.Frames, n, ParseNumber<std::uint64_t>(n, v)); }},
        {"--input",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             RequireNonEmpty(n, v);
             SetOnce(o.InputScript, n, v);
         }},
        {"--seed", [](PlayerOptions& o, const std::string& n,
                      const std::string& v) { SetOnce(o.Seed, n, ParseNumber<std::uint32_t>(n, v)); }},
        {"--screenshot", [](PlayerOptions& o, const std::string&,
                            const std::string& v) { o.Screenshots.push_back(ParseScreenshot(v)); }},
        {"--dump-state",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             RequireNonEmpty(n, v);
             SetOnce(o.DumpStateFile, n, v);
         }},
        {"--record-audio",
         [](PlayerOptions& o, const std::string& n, const std::string& v) {
             RequireNonEmpty(n, v);
             SetOnce(o.RecordAudioFile, n, v);
         }},
    };
    return handlers;
}

const std::map<std::string, FlagHandler>& FlagOptions() {
    static const std::map<std::string, FlagHandler> handlers = {
        {"--window", [](PlayerOptions& o, const std::string& n) { SetOnce(o.Windowed, n, true); }},
        {"--fullscreen", [](PlayerOptions& o, const std::string& n) { SetOnce(o.Windowed, n, false); }},
        {"--headless", [](PlayerOptions& o, const std::string&) { o.Headless = true; }},
        {"--help", [](PlayerOptions& o, const std::string&) { o.ShowHelp = true; }},
        {"--version", [](PlayerOptions& o, const std::string&) { o.ShowVersion = true; }},
    };
    return handlers;
}

// Matching is case-sensitive. "BattleTest" turns on test play as well. Any word other than
// "HideTitle" keeps the title, only "Window" itself selects a window, and the troop text is stored
// unparsed.
void ApplyPositional(PlayerOptions& options, std::size_t position, const std::string& value) {
    switch (position) {
        case 0:
            options.BattleTestMode = value == "BattleTest";
            options.TestPlayMode = options.BattleTestMode || value == "TestPlay";
            break;
        case 1: options.ShowTitle = value != "HideTitle"; break;
        case 2: options.WindowArgument = value == "Window"; break;
        case 3: options.TroopArgument = value; break;
        default: throw UsageError("too many arguments (at most 4 besides options): \"" + value + "\"");
    }
}

PlayerOptions Parse(const std::vector<std::string>& arguments) {
    PlayerOptions options;
    std::size_t positional = 0;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A bare "-" is shorter than 2 characters, so it counts as positional, as does everything
        // after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            // Only the first positional argument can be the archive, and only while --game is
            // unset: "Game.ZIP TestPlay" sets the folder and lets TestPlay take slot 0, while a
            // later --game then fails in SetOnce.
            if (positional == 0 && !options.GameFolder && NamesZipArchive(argument)) {
                options.GameFolder = argument;
                continue;
            }
            ApplyPositional(options, positional++, argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The name is everything before the first "=", so "--seed=7" gives value "7" and "--zoom="
        // gives an empty value.
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            // A flag written as "--help=1" is refused rather than having its value ignored.
            if (equals != std::string::npos) throw UsageError("option " + name + " takes no value");
            flag->second(options, name);
        } else if (const auto valued = ValueOptions().find(name); valued != ValueOptions().end()) {
            std::string value;
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                throw UsageError("option " + name + " needs a value");
            }
            valued->second(options, name, value);
        } else {
            throw UsageError("unknown option " + name);
        }
    }
    // The real output's sound runs on the device's clock, not the frames',
    // so only a headless run records what the frames played.
    if (options.RecordAudioFile && !options.Headless) throw UsageError("option --record-audio needs --headless");
    return options;
}

}  // namespace

// Only the name's characters are lowered before being compared with the lower-case suffix, so
// "GAME.ZIP" matches, while ".zip" alone, with nothing before it, does not.
bool NamesZipArchive(std::string_view name) {
    constexpr std::string_view kSuffix = ".zip";
    if (name.size() <= kSuffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - kSuffix.size());
    return std::equal(tail.begin(), tail.end(), kSuffix.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// On success the error text is empty; after a UsageError the options are default-constructed and
// only the message is meaningful.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    try {
        return {Parse(arguments), {}};
    } catch (const UsageError& error) {
        return {{}, error.what()};
    }
}

// Fixed text: the options listed here mirror ValueOptions and FlagOptions, so a change to those
// tables needs a matching change here.
std::string UsageText(const std::string& programName) {
    return "Usage: " + programName +
           " [options] [GAME.zip] [BattleTest|TestPlay] [HideTitle] [Window] [troop id]\n"
           "\n"
           "Plays the game in the game folder or zip archive, or, without one, lets you\n"
           "choose a game of the library. The positional arguments are those the\n"
           "game editor passes: a test play or battle test, no title screen, a window\n"
           "instead of full screen, and the troop of a battle test.\n"
           "\n"
           "Options:\n"
           "  --game DIR|GAME.zip        the game folder or a zip archive holding it\n"
           "                             (default: the program's folder\n"
           "                             when it holds VANDREL.ldb, else the current folder)\n"
           "  --rtp DIR                  the runtime package folder, over the config file\n"
           "  --library DIR              a folder of games for the library shown when\n"
           "                             no game is found (repeatable)\n"
           "  --window, --fullscreen     display mode, over the Window argument\n"
           "  --zoom 1|2|3|4|max         window zoom (max: the largest that fits)\n"
           "  --headless                 no window, no audio device, virtual clock\n"
           "  --frames N                 stop after N frames\n"
           "  --input FILE               scripted input\n"
           "  --seed N                   seed of the random generator\n"
           "  --screenshot FRAME:FILE.png  save the screen at a frame (repeatable)\n"
           "  --dump-state FILE          write a JSON summary of the game state at exit\n"
           "  --record-audio FILE.wav    write the sound of a headless run to a wave file\n"
           "  --help                     show this text\n"
           "  --version                  show the version\n";
}

}  // namespace vandrel::player
