/*
 * Tests how a game's text code page is chosen. ChooseCodePage takes a recognised Codepage setting
 * as given, and otherwise detects the page from sample texts; when a setting was given but not
 * recognised, it also writes a warning. SampleTexts gathers the non-empty names and words of a
 * database. Two further tests open a HeadlessGame and check the process-wide page and its source
 * that Show leaves behind. The fixture restores that global afterwards, so the tests do not depend
 * on each other's order.
 */
#include "game/GameCodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/GameTestSupport.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// Puts the running game's code page back for the tests that follow.
class GameCodePageTest : public ::testing::Test {
protected:
    // Restores the page and source captured when the fixture was built, undoing what Show or the
    // test set.
    ~GameCodePageTest() override { platform::SetGameCodePage(saved_, savedSource_); }

private:
    // Initialised before the test body runs, so this holds the page that was in force before the
    // test.
    platform::CodePage saved_ = platform::GameCodePage();
    platform::CodePageSource savedSource_ = platform::GameCodePageSource();
};

// "Зелье", "Золото", "Привет, путник!" in code page 1251.
const std::vector<std::string_view> kRussian = {"\xC7\xE5\xEB\xFC\xE5", "\xC7\xEE\xEB\xEE\xF2\xEE",
                                                "\xCF\xF0\xE8\xE2\xE5\xF2, \xEF\xF3\xF2\xED\xE8\xEA!"};

TEST_F(GameCodePageTest, TheSettingWinsAndAnUnknownOneWarns) {
    struct Case {
        const char* name;
        std::optional<std::string> setting;
        std::vector<std::string_view> texts;
        const char* page;
        platform::CodePageSource source;
        bool warns;
    };
    // Detection picks 1251 for the Russian texts and 932 for plain ASCII text. An empty setting
    // counts as unrecognised, so it also warns.
    const Case cases[] = {
        {"setting over the texts", "1252", kRussian, "1252", platform::CodePageSource::Setting, false},
        {"no setting", std::nullopt, kRussian, "1251", platform::CodePageSource::Detected, false},
        {"an unknown setting", "russian", kRussian, "1251", platform::CodePageSource::Detected, true},
        {"an empty setting", "", {"Potion"}, "932", platform::CodePageSource::Detected, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CodePageChoice choice = ChooseCodePage(c.setting, c.texts);
        EXPECT_EQ(choice.Page.Name(), c.page);
        EXPECT_EQ(choice.Source, c.source);
        EXPECT_EQ(!choice.Warning.empty(), c.warns) << choice.Warning;
        if (c.warns) {
            // A warning must quote the setting exactly as written, as "Codepage=" followed by the
            // value and a space, and must name the page chosen in its place.
            EXPECT_NE(choice.Warning.find("Codepage=" + *c.setting + " "), std::string::npos) << choice.Warning;
            EXPECT_NE(choice.Warning.find(std::string("code page ") + c.page), std::string::npos) << choice.Warning;
        }
    }
}

// Vocabulary word 92 and one field each of an actor, an item and a monster must all appear among
// the samples; empty texts must not.
TEST_F(GameCodePageTest, SamplesTheDatabasesNamesAndWords) {
    TLcfGameDatabase database;
    database.Vocabulary().SetWord(92, "Gold");
    database.Actors().Items(0)->Name = "Alex";
    database.Items().Items(0)->Description = "Heals";
    database.Monsters().Items(0)->Name = "Slime";
    const std::vector<std::string_view> texts = SampleTexts(database);
    for (const std::string_view expected : {"Gold", "Alex", "Heals", "Slime"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    EXPECT_EQ(std::find(texts.begin(), texts.end(), ""), texts.end()) << "empty texts say nothing";
}

// A game opened with its setting reads its text, its file names and its
// window caption in that code page.
TEST_F(GameCodePageTest, AGameReadsItsTextInItsCodePage) {
    HeadlessGame player;
    const std::filesystem::path game = player.folder.Path() / "game";
    // The ini sets Codepage=1251 in the game folder, so Show must report the page as coming from
    // the setting and not from detection.
    std::ofstream(game / "VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\nGameTitle=Small\nCodepage=1251\n";
    std::filesystem::create_directories(game / "CharSet");
    std::ofstream(game / "CharSet" / "Герой.png") << "not read";
    player.draw.SetCaption("\xC8\xE3\xF0\xE0");  // "Игра"
    player.game->Show();

    EXPECT_EQ(platform::GameCodePage().Name(), "1251");
    EXPECT_EQ(platform::GameCodePageSource(), platform::CodePageSource::Setting);
    EXPECT_EQ(player.display.Title(), "Игра");
    // The name is passed as code-page bytes, and the expected result is the file created above
    // under its UTF-8 name. The lookup therefore has to convert the name through the game's code
    // page before matching it against the folder.
    EXPECT_EQ(player.files->FindGameFile("\xC3\xE5\xF0\xEE\xE9", "CharSet", shell::ImageExtensions),
              (game / "CharSet" / "Герой.png").string());
}

TEST_F(GameCodePageTest, AGameWithoutTheSettingIsReadInTheCodePageOfItsDatabase) {
    HeadlessGame player;
    TLcfGameDatabase database;
    database.Vocabulary().SetWord(92, std::string(kRussian[1]));
    database.Actors().Items(0)->Name = std::string(kRussian[0]);
    // With no ini, only the saved database's Russian texts can lead to 1251, so the source must be
    // Detected.
    database.Save((player.folder.Path() / "game" / TLcfGameDatabase::kFileName).string());
    player.game->Show();
    EXPECT_EQ(platform::GameCodePage().Name(), "1251");
    EXPECT_EQ(platform::GameCodePageSource(), platform::CodePageSource::Detected);
}

}  // namespace
}  // namespace vandrel
