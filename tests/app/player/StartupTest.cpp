/*
 * Tests the player's start-up in three parts. It checks whether a game folder is accepted without
 * a runtime package, how command-line words set the run flags and game title, and which exit
 * status and messages RunPlayer gives. The fixture writes a game folder holding only a database
 * file and makes an empty rtp folder beside it. Create puts --game before the given words, parses
 * them, and hands the options to Startup::Create with config and data folders inside the temporary
 * folder.
 */
#include "app/player/Startup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/player/GameMain.h"
#include "platform/Messages.h"
#include "platform/TestHelpers.h"

namespace vandrel::player {
namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_.Write("game/VANDREL.ldb");
        std::filesystem::create_directory(temp_ / "rtp");
    }

    // A parse error fails the test right here, so every case below starts from options that
    // parsed.
    std::variant<std::unique_ptr<Startup>, StartupError> Create(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--game", temp_ / "game"});
        const CommandLineResult parsed = ParseCommandLine(arguments);
        EXPECT_EQ(parsed.Error, "");
        return Startup::Create(parsed.Options, "", temp_.Path().string(), {temp_ / "config", temp_ / "data"});
    }

    testing::TempFolder temp_;
};

// A game starts only with an existing --rtp folder or with FullPackageFlag=1 in its ini. Otherwise
// Create gives a StartupError with the runtime-package message and exit status 1.
TEST_F(StartupTest, RuntimePackageCheck) {
    const struct {
        const char* name;
        std::string gameIni;
        std::vector<std::string> arguments;
        bool starts;
    } cases[] = {
        {"no package folder", "", {}, false},
        {"package folder that does not exist", "", {"--rtp", temp_ / "missing"}, false},
        {"package folder", "", {"--rtp", temp_ / "rtp"}, true},
        {"full package", "[VANDREL]\nFullPackageFlag=1\n", {}, true},
        {"full package flag off", "[VANDREL]\nFullPackageFlag=0\n", {}, false},
    };
    for (const auto& c : cases) {
        // Each case writes the ini anew; the empty text leaves no [VANDREL] section.
        temp_.Write("game/VANDREL.ini", c.gameIni);
        const auto created = Create(c.arguments);
        if (c.starts) {
            EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Startup>>(created)) << c.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<StartupError>(created)) << c.name;
            EXPECT_EQ(std::get<StartupError>(created).Message, Messages::RuntimePackageNotFound) << c.name;
            EXPECT_EQ(std::get<StartupError>(created).ExitStatus, 1) << c.name;
        }
    }
}

TEST_F(StartupTest, FlagsFromTheCommandLine) {
    // The full package flag removes the runtime package check, so only the flags differ between
    // the cases.
    temp_.Write("game/VANDREL.ini", "[VANDREL]\nFullPackageFlag=1\nGameTitle=Quest\n");
    const struct {
        std::vector<std::string> arguments;
        bool battleTest, testPlay, showTitle, showLogos;
    } cases[] = {
        {{}, false, false, true, true},
        {{"TestPlay", "HideTitle", "Window"}, false, true, false, false},
        {{"BattleTest", "", "", "3"}, true, true, true, false},
        {{"testplay"}, false, false, true, true},
    };
    for (const auto& c : cases) {
        auto created = Create(c.arguments);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Startup>>(created));
        const Startup& startup = *std::get<std::unique_ptr<Startup>>(created);
        const std::string name = c.arguments.empty() ? "no arguments" : c.arguments.front();
        EXPECT_EQ(startup.Flags.BattleTestMode, c.battleTest) << name;
        EXPECT_EQ(startup.Flags.TestPlayMode, c.testPlay) << name;
        EXPECT_EQ(startup.Flags.ShowTitle, c.showTitle) << name;
        EXPECT_EQ(startup.Flags.ShowLogos, c.showLogos) << name;
        EXPECT_EQ(startup.GameTitle, "Quest");
    }
}

// The player's own exit statuses and messages, through its entry point.
TEST_F(StartupTest, RunPlayerExitStatus) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string out;  // a part of standard output
        std::string err;  // a part of standard error
    } cases[] = {
        {"help", {"--help"}, 0, "Usage: vandrel [options] [BattleTest|TestPlay]", ""},
        {"version", {"--version"}, 0, "vandrel 0.1.0", ""},
        {"bad option",
         {"--zoom", "5"},
         2,
         "",
         "vandrel: option --zoom needs 1, 2, 3, 4 or max, not \"5\"\nTry \"vandrel --help\"."},
        {"no database", {"--game", temp_ / "rtp"}, 1, "", "No game database VANDREL.ldb in the folder"},
        {"no runtime package",
         {"--game", temp_ / "game", "--rtp", temp_ / "missing"},
         1,
         "",
         "RunTime Package not found. Install KITSETUP.exe\n"},
    };
    // The argument vector begins with the program name, and each pointer points into arguments,
    // which lives until the call has returned.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "vandrel");
        std::vector<char*> argv;
        argv.reserve(arguments.size());
        for (auto& argument : arguments) argv.push_back(argument.data());
        std::ostringstream out;
        std::ostringstream err;
        // Help and version give 0, a bad option gives 2, and a game that cannot start gives 1.
        EXPECT_EQ(RunPlayer(static_cast<int>(argv.size()), argv.data(), out, err), c.status) << c.name;
        // Only a part of each stream is checked, and an empty part matches any output.
        EXPECT_NE(out.str().find(c.out), std::string::npos) << c.name << ": " << out.str();
        EXPECT_NE(err.str().find(c.err), std::string::npos) << c.name << ": " << err.str();
    }
}

}  // namespace
}  // namespace vandrel::player
