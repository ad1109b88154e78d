/*
 * Checks ParseCommandLine, which turns an argument list into PlayerOptions plus an Error string
 * that is empty on success. Up to four positional arguments are read by position: mode, title,
 * window and troop. Options beginning with "--" may stand anywhere, take values either as the next
 * argument or after "=", and a bare "--" makes everything after it positional. A first argument
 * ending in ".zip" names the game unless --game is given. The error texts are fixed strings naming
 * the option and the offending value.
 */
#include "app/player/CommandLine.h"

#include <gtest/gtest.h>

namespace vandrel::player {
namespace {

using Arguments = std::vector<std::string>;

// The positions are mode, title, window and troop. Matching is case-sensitive, so the lower-case
// row keeps every default. An unknown mode still lets "HideTitle" hide the title. "BattleTest"
// also turns on test play, and an empty second argument leaves the title shown.
TEST(CommandLineTest, PositionalArguments) {
    const struct {
        const char* name;
        Arguments arguments;
        bool battleTest, testPlay, showTitle, windowed;
        std::string troop;
    } cases[] = {
        {"none: full screen with title", {}, false, false, true, false, ""},
        {"test play without title in a window", {"TestPlay", "HideTitle", "Window"}, false, true, false, true, ""},
        {"battle test implies test play", {"BattleTest", "", "Window", "12"}, true, true, true, true, "12"},
        {"lower case is a normal start", {"testplay", "hidetitle", "window"}, false, false, true, false, ""},
        {"unknown first argument", {"Normal", "HideTitle"}, false, false, false, false, ""},
        {"troop argument kept as given", {"BattleTest", "x", "y", "abc"}, true, true, true, false, "abc"},
        {"options between positionals", {"TestPlay", "--headless", "HideTitle"}, false, true, false, false, ""},
        {"after -- everything is positional", {"--", "TestPlay", "--weird"}, false, true, true, false, ""},
    };
    // ASSERT leaves the whole test at the first row that reports an error, because the options of
    // such a row are not meaningful.
    for (const auto& c : cases) {
        const CommandLineResult result = ParseCommandLine(c.arguments);
        ASSERT_EQ(result.Error, "") << c.name;
        const PlayerOptions& o = result.Options;
        EXPECT_EQ(o.BattleTestMode, c.battleTest) << c.name;
        EXPECT_EQ(o.TestPlayMode, c.testPlay) << c.name;
        EXPECT_EQ(o.ShowTitle, c.showTitle) << c.name;
        EXPECT_EQ(o.StartWindowed(), c.windowed) << c.name;
        EXPECT_EQ(o.TroopArgument, c.troop) << c.name;
    }
}

// The extension test ignores case and needs a name before ".zip". Only the first argument counts.
// When --game is given, the archive is taken as the mode instead: it matches no mode, so test play
// stays off.
TEST(CommandLineTest, AnArchiveBeforeThePositionalArgumentsNamesTheGame) {
    const struct {
        const char* name;
        Arguments arguments;
        std::optional<std::string> game;
        bool testPlay;
    } cases[] = {
        {"archive alone", {"Quest.zip"}, "Quest.zip", false},
        {"extension in capitals, then test play", {"/g/QUEST.ZIP", "TestPlay"}, "/g/QUEST.ZIP", true},
        {"--game wins; the archive is then a positional", {"--game", "dir", "Quest.zip"}, "dir", false},
        {"only the first argument", {"TestPlay", "x.zip"}, std::nullopt, true},
        {"a bare extension is no archive", {".zip"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const CommandLineResult result = ParseCommandLine(c.arguments);
        ASSERT_EQ(result.Error, "") << c.name;
        EXPECT_EQ(result.Options.GameFolder, c.game) << c.name;
        EXPECT_EQ(result.Options.TestPlayMode, c.testPlay) << c.name;
    }
}

// One run with every option: space-separated and "=" forms are mixed, and the two --library values
// collect in the order given. The screenshots keep their given order with frame and file split at
// the colon. The seed accepts 4294967295, the largest 32-bit unsigned value.
TEST(CommandLineTest, Options) {
    const CommandLineResult result = ParseCommandLine({"--game",
                                                       "/games/a",
                                                       "--rtp=/rtp",
                                                       "--library",
                                                       "/more",
                                                       "--library=/most",
                                                       "--headless",
                                                       "--frames",
                                                       "120",
                                                       "--input",
                                                       "keys.txt",
                                                       "--seed",
                                                       "4294967295",
                                                       "--screenshot",
                                                       "10:a.png",
                                                       "--screenshot=20:dir/b.png",
                                                       "--dump-state",
                                                       "state.json",
                                                       "--record-audio",
                                                       "run.wav",
                                                       "--zoom",
                                                       "2",
                                                       "--fullscreen",
                                                       "TestPlay",
                                                       "HideTitle",
                                                       "Window"});
    ASSERT_EQ(result.Error, "");
    const PlayerOptions& o = result.Options;
    EXPECT_EQ(o.GameFolder, "/games/a");
    EXPECT_EQ(o.RuntimePackageFolder, "/rtp");
    EXPECT_EQ(o.LibraryFolders, (std::vector<std::string>{"/more", "/most"}));
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 120U);
    EXPECT_EQ(o.InputScript, "keys.txt");
    EXPECT_EQ(o.Seed, 4294967295U);
    EXPECT_EQ(o.Screenshots, (std::vector<ScreenshotRequest>{{10, "a.png"}, {20, "dir/b.png"}}));
    EXPECT_EQ(o.DumpStateFile, "state.json");
    EXPECT_EQ(o.RecordAudioFile, "run.wav");
    EXPECT_EQ(o.Zoom, 2);
    // The positional "Window" comes after --fullscreen and still loses to it.
    EXPECT_FALSE(o.StartWindowed()) << "--fullscreen wins over the Window argument";
    // Each call below parses on its own from defaults; "max" is stored as zoom 0.
    EXPECT_EQ(ParseCommandLine({"--zoom=4"}).Options.Zoom, 4);
    EXPECT_EQ(ParseCommandLine({"--zoom", "max"}).Options.Zoom, 0) << "the largest that fits";
    EXPECT_TRUE(ParseCommandLine({"--window"}).Options.StartWindowed());
    EXPECT_TRUE(ParseCommandLine({"--help"}).Options.ShowHelp);
    EXPECT_TRUE(ParseCommandLine({"--version"}).Options.ShowVersion);
}

// Each row yields the one error shown. "-h" is unknown because only long options exist, and an
// empty value after "=" counts as missing. --window and --fullscreen share one setting, so the
// second reads as a repeat. Zoom takes 1 to 4 or max. ":a.png" fails on its empty frame number.
// --record-audio needs --headless. A fifth positional is reported by its text.
TEST(CommandLineTest, BadArguments) {
    const struct {
        Arguments arguments;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-h"}, "unknown option -h"},
        {{"--game"}, "option --game needs a value"},
        {{"--game="}, "option --game needs a value"},
        {{"--game", "a", "--game", "b"}, "option --game given more than once"},
        {{"--window", "--fullscreen"}, "option --fullscreen given more than once"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--zoom", "5"}, "option --zoom needs 1, 2, 3, 4 or max, not \"5\""},
        {{"--zoom", "0"}, "option --zoom needs 1, 2, 3, 4 or max, not \"0\""},
        {{"--frames", "-1"}, "option --frames needs a non-negative integer, not \"-1\""},
        {{"--frames", "10x"}, "option --frames needs a non-negative integer, not \"10x\""},
        {{"--seed", "4294967296"}, "option --seed needs a non-negative integer, not \"4294967296\""},
        {{"--screenshot", "a.png"}, "option --screenshot needs FRAME:FILE.png, not \"a.png\""},
        {{"--screenshot", ":a.png"}, "option --screenshot needs a non-negative integer, not \"\""},
        {{"--screenshot", "5:a.bmp"}, "option --screenshot needs a file name ending in .png, not \"a.bmp\""},
        {{"--record-audio", "run.wav"}, "option --record-audio needs --headless"},
        {{"--headless", "--record-audio="}, "option --record-audio needs a value"},
        {{"a", "b", "c", "d", "e"}, "too many arguments (at most 4 besides options): \"e\""},
    };
    for (const auto& c : cases) {
        // front() labels each failure; every row has at least one argument.
        EXPECT_EQ(ParseCommandLine(c.arguments).Error, c.error) << c.arguments.front();
    }
}

}  // namespace
}  // namespace vandrel::player
