/*
 * Checks the JSON that player::StateJson writes for a running headless game. Each test builds a
 * HeadlessGame, shows it and changes part of its state through the game's own objects. It then
 * parses the dump through Dump and compares single fields. The fields covered are music, gold,
 * party and items, the hero's position and vehicle, switches and variables, message window lines,
 * the screen's overlays and the code page. Tests that loop over cases build a fresh game per case,
 * and the code page test saves and restores the platform's game code page around its cases.
 */
#include "app/player/StateDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/player/SceneSet.h"
#include "game/GameMap.h"
#include "game/GameTestSupport.h"
#include "platform/AudioFixtures.h"
#include "platform/TextCodec.h"
#include "scenes/LS_Field.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// Passes 5 as the frame, which the music test reads back under "frame". It parses the returned
// text, so a dump that is not valid JSON throws in parse rather than failing a single field
// comparison.
nlohmann::json Dump(GameObjects& game) { return nlohmann::json::parse(player::StateJson(game, 5)); }

TEST(StateDumpTest, TellsTheCurrentMusicAndWhetherItPlays) {
    // A name that resolves to no file still shows in the dump but with playing false; only the
    // cases that write a file expect playback.
    const struct {
        const char* name;
        std::string musicName;  // as the game data holds it, Shift-JIS
        const char* file;       // written into Music/, nullptr for none
        std::string shownName;  // UTF-8
        bool playing;
    } cases[] = {
        {"plain name", "Town", "Town.wav", "Town", true},
        {"Shift-JIS name", "\x83\x5e\x83\x45\x83\x93", "\xe3\x82\xbf\xe3\x82\xa6\xe3\x83\xb3.wav",
         "\xe3\x82\xbf\xe3\x82\xa6\xe3\x83\xb3", true},
        {"quote and backslash", "a\"b\\c", nullptr, "a\"b\\c", false},
        {"control character", "a\tb", nullptr, "a\tb", false},
        {"invalid Shift-JIS", "Bad\x80", nullptr, "Bad?", false},
        {"file missing", "Gone", nullptr, "Gone", false},
        {"no music", "(OFF)", nullptr, "", false},
    };
    for (const auto& c : cases) {
        // All cases share one test body, so failures are labelled with the case name.
        SCOPED_TRACE(c.name);
        // A new game per case, so music started by an earlier case cannot still be playing here.
        HeadlessGame player;
        // The file name is written in UTF-8 while the music name stays in Shift-JIS, so the
        // Shift-JIS case plays only if the name is converted before the file is looked up.
        if (c.file) player.folder.Write(std::string("game/Music/") + c.file, testing::ToneWave());
        player.game->Show();
        TLcfMusic music;
        music.FileName = c.musicName;
        // The dump is taken right after PlayMusic with no frame run, so "playing" reflects the
        // state PlayMusic itself leaves.
        player.game->System().PlayMusic(music, false);
        const nlohmann::json state = Dump(*player.game);
        EXPECT_EQ(state["frame"], 5);
        // Compared after conversion to UTF-8. Invalid Shift-JIS bytes become "?", quotes,
        // backslashes and tabs come back unchanged, which needs them escaped for parse to succeed,
        // and the "(OFF)" name shows as an empty string.
        EXPECT_EQ(state["music"]["name"], c.shownName);
        EXPECT_EQ(state["music"]["playing"], c.playing);
    }
}

// Stopping keeps the last name, unlike the "(OFF)" case above, which shows an empty name.
TEST(StateDumpTest, StoppedMusicKeepsItsNameButNoLongerPlays) {
    HeadlessGame player;
    player.folder.Write("game/Music/Town.wav", testing::ToneWave());
    player.game->Show();
    TLcfMusic music;
    music.FileName = "Town";
    player.game->System().PlayMusic(music, false);
    player.game->System().StopMusic();
    const nlohmann::json state = Dump(*player.game);
    EXPECT_EQ(state["music"]["name"], "Town");
    EXPECT_EQ(state["music"]["playing"], false);
}

// The database records are named and levelled before ResetGameState, so members built from them
// carry those values. The party is then emptied and rebuilt as 2 then 1, checking that the dump
// keeps party order rather than id order.
TEST(StateDumpTest, ShowsThePartyWithGoldMembersAndItems) {
    HeadlessGame player;
    player.game->Show();
    TLcfGameDatabase& database = player.game->Database();
    TLcfPlayerItem& maren = database.Actors().Obtain(1);
    maren.Name = "\x83\x7d\x83\x8c\x83\x93";  // Shift-JIS katakana "maren"
    maren.InitialLevel = 3;
    database.Actors().Obtain(2).Name = "Tobin";
    database.Items().Obtain(5).Name = "Potion";
    database.Items().Obtain(9).Name = "Rope";
    player.game->ResetGameState();
    TLcfgPartyInfo& party = player.game->Party();
    while (party.MemberCount() > 0) party.RemoveMember(party.MemberId(0));
    party.AddMember(2);
    party.AddMember(1);
    party.AddGold(120);
    // The larger item id is added first, so the expected list tests the inventory's order rather
    // than the order of adding.
    party.AddItem(9, 1);
    party.AddItem(5, 3);
    // Whether Member takes an index or an id, 1 names actor 1 here, which sits at party[1] in the
    // dump.
    party.Member(1)->Hp = 7;

    const nlohmann::json state = Dump(*player.game);
    EXPECT_EQ(state["gold"], 120);
    ASSERT_EQ(state["party"].size(), 2u);
    EXPECT_EQ(state["party"][0]["id"], 2);
    EXPECT_EQ(state["party"][0]["name"], "Tobin");
    EXPECT_EQ(state["party"][1]["id"], 1);
    // The Shift-JIS name set on the record comes back in UTF-8.
    EXPECT_EQ(state["party"][1]["name"], "\xe3\x83\x9e\xe3\x83\xac\xe3\x83\xb3");
    EXPECT_EQ(state["party"][1]["level"], 3);
    EXPECT_EQ(state["party"][1]["hp"], 7);
    // SP is never set by the test, so it is compared with what the member holds rather than with a
    // fixed number.
    EXPECT_EQ(state["party"][1]["sp"], party.Member(1)->Sp);
    // Items in the inventory's own order, which keeps them sorted by id.
    EXPECT_EQ(state["items"], nlohmann::json::parse(R"([{"id": 5, "count": 3}, {"id": 9, "count": 1}])"));
}

// An empty party and inventory still give empty arrays, not null or missing keys, and a fresh game
// has 0 gold.
TEST(StateDumpTest, AnEmptyPartyIsShownEmpty) {
    HeadlessGame player;
    player.game->Show();
    TLcfgPartyInfo& party = player.game->Party();
    while (party.MemberCount() > 0) party.RemoveMember(party.MemberId(0));
    const nlohmann::json state = Dump(*player.game);
    EXPECT_EQ(state["gold"], 0);
    EXPECT_EQ(state["party"], nlohmann::json::array());
    EXPECT_EQ(state["items"], nlohmann::json::array());
}

// The hero's fields are written directly, without moving the hero, and the dump reads them back as
// they are; kVehicleShip is expected as 2.
TEST(StateDumpTest, ShowsWhereThePartyStandsAndWhatItRides) {
    HeadlessGame player;
    player.game->Show();
    TLcfgParty& hero = player.game->Walkers().Hero();
    hero.MapId = 2;
    hero.X = 17;
    hero.Y = 4;
    hero.Facing = 3;
    hero.VehicleKind = TLcfgParty::kVehicleShip;
    const nlohmann::json state = Dump(*player.game);
    EXPECT_EQ(state["mapId"], 2);
    EXPECT_EQ(state["partyX"], 17);
    EXPECT_EQ(state["partyY"], 4);
    EXPECT_EQ(state["partyFacing"], 3);
    EXPECT_EQ(state["vehicle"], 2);
}

// Only switches that are on appear, as an array sorted by id, and only variables other than 0, as
// an object keyed by the id in text. Ids 0, negatives and 10000 are not kept, while 1 and 9999
// are.
TEST(StateDumpTest, ListsTheSwitchesThatAreOnAndTheVariablesThatAreNotZero) {
    const struct {
        const char* name;
        std::vector<std::pair<int, bool>> switches;           // set in this order
        std::vector<std::pair<int, std::int32_t>> variables;  // set in this order
        const char* shown;                                    // {"switches": ..., "variables": ...}
    } cases[] = {
        {"a new game", {}, {}, R"({"switches": [], "variables": {}})"},
        {"set out of order, listed by id",
         {{7, true}, {2, true}, {40, true}},
         {{9, 3}, {1, -5}},
         R"({"switches": [2, 7, 40], "variables": {"1": -5, "9": 3}})"},
        {"turned off or back to 0 again",
         {{3, true}, {3, false}, {4, true}},
         {{6, 12}, {6, 0}, {8, 1}},
         R"({"switches": [4], "variables": {"8": 1}})"},
        {"extremes",
         {{1, true}, {9999, true}},
         {{1, 2147483647}, {9999, -2147483647 - 1}},
         R"({"switches": [1, 9999], "variables": {"1": 2147483647, "9999": -2147483648}})"},
        {"ids outside the range are not kept",
         {{0, true}, {-3, true}, {10000, true}},
         {{0, 4}, {10000, 4}},
         R"({"switches": [], "variables": {}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame player;
        player.game->Show();
        TLcfgSystem& system = player.game->System();
        // Applied in listed order, so a later entry for the same id overrides an earlier one, as
        // the turned-off case relies on.
        for (const auto& [id, on] : c.switches) system.SetSwitch(id, on);
        for (const auto& [id, value] : c.variables) system.SetVariable(id, value);
        const nlohmann::json state = Dump(*player.game);
        // Both sides go through parse, so values are compared as JSON and spacing in the expected
        // text does not matter.
        const nlohmann::json expected = nlohmann::json::parse(c.shown);
        EXPECT_EQ(state["switches"], expected["switches"]);
        EXPECT_EQ(state["variables"], expected["variables"]);
    }
}

// Before InstallScenes there is no field scene, yet "message" is still an empty array. After
// install it stays empty until the window opens, and a choice is listed with two leading spaces.
TEST(StateDumpTest, TellsTheLinesOfTheMessageWindowWhileItIsShown) {
    HeadlessGame player;
    player.game->Show();
    EXPECT_EQ(Dump(*player.game)["message"], nlohmann::json::array()) << "before the scenes exist";
    player::InstallScenes(*player.game);
    auto& field = dynamic_cast<TLcfFieldScene&>(player.game->Scene(SceneNumber::Field));
    EXPECT_EQ(Dump(*player.game)["message"], nlohmann::json::array());

    field.OpenMessageWindow();
    field.AddMessageWindowLine("Tea?");
    field.AddMessageWindowChoice("Yes");
    ASSERT_TRUE(field.MessageWindowExists());
    EXPECT_EQ(Dump(*player.game)["message"], nlohmann::json::array({"Tea?", "  Yes"}));

    // Hiding the window is enough to empty the dumped lines again.
    field.HideMessageWindow();
    EXPECT_EQ(Dump(*player.game)["message"], nlohmann::json::array());
}

// What event commands lay over the map: the tint as it stands now (not its
// target), the weather, the flash's strength, the shake's offset and the
// pictures that have a file, with their current place and transparency
// rounded.
TEST(StateDumpTest, TellsTheTintTheWeatherAndThePicturesShown) {
    HeadlessGame player;
    player.game->Show();
    nlohmann::json state = Dump(*player.game);
    EXPECT_EQ(state["screen"], nlohmann::json::parse(
                                   R"({"tint": [100, 100, 100, 100], "weather": 0, "weatherStrength": 0, "flash": 0,
                                       "shake": 0, "pictures": []})"));

    TLcfgScreen& screen = player.game->World().Screen();
    // The final 0 makes this tint current at once, which is what the dump shows later as 40, 60,
    // 120, 0.
    screen.StartTint(40, 60, 120, 0, 0);
    screen.StartTint(0, 0, 0, 100, 10);  // a new target; the current tint has not moved yet
    screen.SetWeather(2, 1);
    // The flash shows as 20, the fourth argument, since no frame has run since.
    screen.StartFlash(31, 31, 31, 20, 12);
    screen.ShakeX = -7;
    TLcfgPicture& pictures = player.game->World().Pictures();
    TLcfgPictureItem& sun = *pictures.Picture(20);
    sun.FileName = "Sun";
    // Rounded in the dump: 12.4 to 12, -30.6 to -31 and 49.5 up to 50.
    sun.X = 12.4;
    sun.Y = -30.6;
    sun.Transparency = 49.5;
    pictures.Picture(3)->X = 99.0;  // no file: not shown
    state = Dump(*player.game);
    EXPECT_EQ(state["screen"]["tint"], nlohmann::json::array({40, 60, 120, 0}));
    EXPECT_EQ(state["screen"]["weather"], 2);
    EXPECT_EQ(state["screen"]["weatherStrength"], 1);
    EXPECT_EQ(state["screen"]["flash"], 20);
    EXPECT_EQ(state["screen"]["shake"], -7);
    EXPECT_EQ(state["screen"]["pictures"],
              nlohmann::json::parse(R"([{"id": 20, "name": "Sun", "x": 12, "y": -31, "transparency": 50}])"));
}

// The code page the game's text is read in, and the text read in it.
TEST(StateDumpTest, TellsTheCodePageAndReadsTheTextInIt) {
    // A copy, not a reference: the test changes the game's code page and puts this one back.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const platform::CodePage saved = platform::GameCodePage();
    // The source is saved alongside the page so that SetGameCodePage at the end restores both.
    const platform::CodePageSource savedSource = platform::GameCodePageSource();
    const struct {
        const char* setting;  // the Codepage line of VANDREL.ini
        const char* codePage;
        std::string line;  // as the game holds it
        const char* shown;
    } cases[] = {
        {"", R"({"name": "932", "from": "detected"})", "\x82\xA0", "あ"},
        {"Codepage=1251\n", R"({"name": "1251", "from": "setting"})", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"Codepage=cp1252\n", R"({"name": "1252", "from": "setting"})", "Caf\xE9", "Café"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        HeadlessGame player;
        // The case's setting is the last line of the ini. An empty setting leads to 932 from
        // detection, and "cp1252" is shown as "1252".
        player.folder.Write("game/VANDREL.ini", std::string("[VANDREL]\nFullPackageFlag=1\n") + c.setting);
        player.game->Show();
        player::InstallScenes(*player.game);
        auto& field = dynamic_cast<TLcfFieldScene&>(player.game->Scene(SceneNumber::Field));
        field.OpenMessageWindow();
        // The line is held in bytes of the case's code page; the dump shows it in UTF-8, which
        // matches only if the page taken from the ini is the one used to read it.
        field.AddMessageWindowLine(c.line);
        const nlohmann::json state = Dump(*player.game);
        EXPECT_EQ(state["codePage"], nlohmann::json::parse(c.codePage));
        EXPECT_EQ(state["message"], nlohmann::json::array({c.shown}));
    }
    // Puts back the page and source read before the loop, so later tests in the process see them
    // as they were.
    platform::SetGameCodePage(saved, savedSource);
}

}  // namespace
}  // namespace vandrel
