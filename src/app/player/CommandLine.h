#pragma once
// The player's command line: the four positional arguments that the game
// editor passes ([BattleTest|TestPlay] [HideTitle] [Window] [troop id]) and
// the options that start with "--".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::player {

struct ScreenshotRequest {
    std::uint64_t Frame = 0;
    std::string File;
    bool operator==(const ScreenshotRequest&) const = default;
};

struct PlayerOptions {
    // Positional arguments; comparisons are exact and case-sensitive, so
    // "testplay" is a normal start.
    bool BattleTestMode = false;
    bool TestPlayMode = false;
    bool ShowTitle = true;
    // Third argument "Window"; anything else, or none, means full screen.
    bool WindowArgument = false;
    // Fourth argument as given; the battle test converts it (and rejects it
    // when it is not a decimal integer).
    std::string TroopArgument;

    std::optional<std::string> GameFolder;
    std::optional<std::string> RuntimePackageFolder;
    // More folders for the game library, shown when no game is chosen.
    std::vector<std::string> LibraryFolders;
    std::optional<bool> Windowed;  // --window / --fullscreen over the third argument
    std::optional<int> Zoom;       // 1 to 4, or 0 for the largest that fits
    bool Headless = false;
    std::optional<std::uint64_t> Frames;
    std::optional<std::string> InputScript;
    std::optional<std::uint32_t> Seed;
    std::vector<ScreenshotRequest> Screenshots;
    std::optional<std::string> DumpStateFile;
    // Headless only: 44.1 kHz stereo 16-bit, one frame of sound per frame.
    std::optional<std::string> RecordAudioFile;
    bool ShowHelp = false;
    bool ShowVersion = false;

    // The screen mode after the third argument and the display options.
    [[nodiscard]] bool StartWindowed() const { return Windowed.value_or(WindowArgument); }
};

struct CommandLineResult {
    PlayerOptions Options;
    std::string Error;  // empty on success
};

// Parses the arguments after the program name. Options take their value as
// the next argument or after "="; "--" ends the options.
[[nodiscard]] CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// Whether a name ends in ".zip" in any letter case: "vandrel Game.zip"
// plays the archive, as a file manager starts it, and the library lists it.
[[nodiscard]] bool NamesZipArchive(std::string_view name);

// Usage text for --help.
[[nodiscard]] std::string UsageText(const std::string& programName);

}  // namespace vandrel::player
