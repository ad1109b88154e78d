/*
 * Checks how the build and dump commands pick the game's code page when turning UTF-8 JSON text
 * into stored bytes and back: an explicit --codepage option, a Codepage= line in VANDREL.ini, or a
 * guess from the data. The game code page and its source are process-wide, so the fixture records
 * them before each test and puts them back in its destructor. DatabaseJson produces a source
 * document from a blank database with one vocabulary word replaced. Run clears the captured
 * streams before each command, so every check reads only the last command's messages.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "data/DataBaseObj.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "platform/TextCodec.h"

namespace vandrel::kit {
namespace {

using Json = nlohmann::json;

// "Привет" as code page 1251 stores it.
const std::string kHello1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

class KitCodePageTest : public ::testing::Test {
protected:
    // Puts the global code page back, because build and dump may set it from an option, a setting
    // or a guess.
    ~KitCodePageTest() override { platform::SetGameCodePage(saved_, savedSource_); }

    // The database's JSON with word 1 set to `text` (UTF-8).
    std::string DatabaseJson(const std::string& text) {
        // Saves an empty database and dumps it, so the returned source.json path holds a complete
        // document that build accepts, differing only in the one word.
        TLcfGameDatabase database;
        const std::string path = folder_.Write("plain/VANDREL.ldb", "");
        database.Save(path);
        std::ostringstream json, err;
        EXPECT_EQ(RunDump({path}, json, err), 0) << err.str();
        Json dumped = Json::parse(json.str());
        // The dump names vocabulary word 1 monsterAppears; the tests read it back as Word(1) after
        // building.
        dumped["vocabulary"]["monsterAppears"] = text;
        return folder_.Write("source.json", dumped.dump());
    }

    int Run(int (*command)(const Arguments&, std::ostream&, std::ostream&), const Arguments& args) {
        // Both streams are emptied first, so the find() checks after a call cannot match text from
        // an earlier command.
        out_.str("");
        err_.str("");
        return command(args, out_, err_);
    }

    testing::TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;

private:
    // Member initializers run before the test body, so these hold the code page in force before
    // any command in the test changed it.
    platform::CodePage saved_ = platform::GameCodePage();
    platform::CodePageSource savedSource_ = platform::GameCodePageSource();
};

TEST_F(KitCodePageTest, BuildAndDumpWriteAndReadTheGamesCodePage) {
    const std::string source = DatabaseJson("Привет");
    const std::string built = folder_.Write("game/VANDREL.ldb", "");
    // The page is named explicitly here, so the stored word must be exactly the 1251 bytes.
    ASSERT_EQ(Run(RunBuild, {source, built, "--codepage", "1251"}), 0) << err_.str();
    TLcfGameDatabase database;
    database.LoadFile(built);
    EXPECT_EQ(database.Vocabulary().Word(1), kHello1251);

    // The option, the game's setting and the guess from its database all
    // read the word back.
    const struct {
        const char* name;
        Arguments extra;
        const char* ini;  // nullptr: none
    } cases[] = {
        {"option", {"--codepage=1251"}, nullptr},
        {"setting", {}, "[VANDREL]\nCodepage=1251\n"},
        {"guess", {}, nullptr},
        {"option over the setting", {"--codepage", "cp1251"}, "[VANDREL]\nCodepage=1252\n"},
    };
    // Each case deletes the previous case's VANDREL.ini first, so the "setting" case's file cannot
    // decide the "guess" case. The last case shows that the option wins over a conflicting setting
    // and that "cp1251" is accepted as a spelling of 1251.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder_.Path() / "game" / "VANDREL.ini");
        if (c.ini) folder_.Write("game/VANDREL.ini", c.ini);
        Arguments args = {built};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(Run(RunDump, args), 0) << err_.str();
        EXPECT_EQ(Json::parse(out_.str())["vocabulary"]["monsterAppears"], "Привет");
    }
}

TEST_F(KitCodePageTest, TextTheCodePageCannotHoldAndUnknownCodePagesAreRefused) {
    const std::string source = DatabaseJson("Привет");
    const std::string out = (folder_.Path() / "out.ldb").string();
    // Cyrillic has no form in code page 1252, so build returns 1 and writes no output file instead
    // of writing lossy bytes.
    EXPECT_EQ(Run(RunBuild, {source, out, "--codepage", "1252"}), 1);
    EXPECT_NE(err_.str().find("code page 1252 cannot hold"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(out));

    // A code page name the kit does not know, or --codepage with no value after it, is a usage
    // error with status 2 rather than a failure of the data.
    EXPECT_EQ(Run(RunBuild, {source, out, "--codepage", "klingon"}), 2);
    EXPECT_NE(err_.str().find("unknown code page \"klingon\""), std::string::npos) << err_.str();
    EXPECT_EQ(Run(RunDump, {source, "--codepage"}), 2);

    // A setting that names no code page warns, and the guess goes on.
    folder_.Write("VANDREL.ini", "[VANDREL]\nCodepage=klingon\n");
    // The bad setting is reported by quoting its line, but the build still succeeds by falling
    // back to the default guess.
    EXPECT_EQ(Run(RunBuild, {source, out}), 0) << err_.str();
    EXPECT_NE(err_.str().find("Codepage=klingon"), std::string::npos) << err_.str();
    TLcfGameDatabase database;
    database.LoadFile(out);
    // The expected bytes are how the default code page stores the same word. The message explains
    // why the build succeeds at all.
    EXPECT_EQ(database.Vocabulary().Word(1), "\x84\x50\x84\x82\x84\x79\x84\x72\x84\x75\x84\x84")
        << "Japanese by default, whose fonts have Cyrillic too";
}

}  // namespace
}  // namespace vandrel::kit
