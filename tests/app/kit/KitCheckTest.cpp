/*
 * Tests the kit's check command end to end. A fixture builds a small game in a fresh temporary
 * folder, each test breaks one part of it, and Check writes the database, map tree and map file,
 * runs RunCheck and returns the exit status with the combined stdout and stderr text. Status 0
 * means a clean report, 1 means problems were found, and 2 is argument misuse. The --rtp folder is
 * created empty, so every referenced file must be in the game folder. The table-driven test reruns
 * SetUp for each case and resets the records afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/FileSystem.h"
#include "platform/ZipFixture.h"

namespace vandrel::kit {
namespace {

// A small game written with the record classes: one actor, one item, one
// tileset, a map tree with map 1 and a map whose event sells item 1 and
// shows the actor's sheet. Each test breaks it in its own way.
class KitCheckTest : public ::testing::Test {
protected:
    // Steady-clock ticks in the folder name keep separate runs and repeated SetUp calls from
    // sharing a folder.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vandrel-check-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (const char* sub : {"CharSet", "ChipSet", "System", "Music", "rtp"}) {
            std::filesystem::create_directories(folder_ / sub);
        }
        // Placeholder files of one zero byte, so the names the records use exist in the game
        // folder.
        for (const char* file : {"CharSet/Hero.png", "ChipSet/World.png", "System/Window.png", "Music/Town.mid"}) {
            platform::WriteWholeFile((folder_ / file).string(), {0});
        }

        // Record 1 of each table exists so that references to id 1 resolve. This is also why
        // expected ranges such as (1..1) end at 1.
        database_.Actors().Obtain(1).CharSetName = "Hero";
        database_.Items().Obtain(1).Name = "Potion";
        database_.ChipSets().Obtain(1).PictureName = "World";
        database_.Terrains().Obtain(1).Name = "Grass";
        database_.System().SystemGraphic = "Window";

        tree_.Obtain(0).Name = "Game";
        TLcfMapIndexItem& town = tree_.Obtain(1);
        town.MusicSetting = static_cast<std::uint8_t>(TMapMusicSetting::Play);
        town.Music.FileName = "town";  // letter case differs from the file
        // TreeOrder lists both entries, and the party starts on map 1, which Map0001.lmu supplies,
        // so the start-position check passes.
        tree_.TreeOrder = {0, 1};
        tree_.StartPosition.PartyMapId = 1;

        // Event 1 page 1 uses the Hero sheet, and its script is a code-10720 line whose parameter
        // 4 is 1, followed by a line with default fields.
        TLcfEventPageItem& page = map_.Events.Obtain(1).Pages.Obtain(1);
        page.CharsetName = "Hero";
        page.Script.Clear();
        TLcfEventScriptLine& shop = page.Script.AddLine();
        shop.Code = 10720;
        shop.SetParamCount(5);
        shop.SetParam(4, 1);
        page.Script.AddLine();
        // shop_ is taken after the last AddLine in SetUp; cases change this first line through it.
        shop_ = &page.Script.Line(0);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The cases below break the game through these.
public:
    // Writes the game and checks it: the exit status and the report.
    int Check(std::string& report) {
        // All three files are rewritten on every call, so changes made since the last check are
        // what gets checked.
        database_.Save((folder_ / "VANDREL.ldb").string());
        tree_.Save((folder_ / "VANDREL.lmt").string());
        map_.SaveToFile((folder_ / "Map0001.lmu").string());
        std::ostringstream out, err;
        // The report joins stdout and stderr, so a test can find a message without knowing which
        // stream carried it.
        const int status = RunCheck({folder_.string(), "--rtp", (folder_ / "rtp").string()}, out, err);
        report = out.str() + err.str();
        return status;
    }

    std::filesystem::path folder_;
    TLcfGameDatabase database_;
    TLcfMapIndex tree_;
    TLcfMap map_;
    TLcfEventScriptLine* shop_ = nullptr;

    // Ids 1 and 3 exist and 2 does not, so a reference to 2 lies inside the id range yet names no
    // record.
    void StatesAndAttributesWithAGap() {
        for (std::int32_t id : {1, 3}) {
            database_.States().Obtain(id);
            database_.Attributes().Obtain(id);
        }
    }

    // Gives troop 1 a page whose script is this one command.
    void TroopCommand(int code, std::vector<std::int32_t> params) {
        // Each call rebuilds page 1 of troop 1: the given command followed by a default line, the
        // same shape as the map page in SetUp.
        TLcfBattleEventPageItem& page = database_.Troops().Obtain(1).Pages.Obtain(1);
        page.Script.Clear();
        TLcfEventScriptLine& line = page.Script.AddLine();
        line.Code = code;
        line.SetParams(params);
        page.Script.AddLine();
    }
};

// The game as built in SetUp must check with status 0 and an empty report.
TEST_F(KitCheckTest, SoundGameHasNoProblems) {
    std::string report;
    EXPECT_EQ(Check(report), 0);
    EXPECT_EQ(report, "");
}

TEST_F(KitCheckTest, ReportsEveryProblemOnALineOfItsOwn) {
    tree_.Obtain(2).Name = "Cave";  // no Map0002.lmu
    shop_->SetParamCount(6);
    shop_->SetParam(5, 99);
    map_.Events.Obtain(1).Pages.Obtain(2).CharsetName = "Ghost";
    database_.System().TitlePicture = "Title";
    std::string report;
    EXPECT_EQ(Check(report), 1);
    const std::string expected[] = {
        "VANDREL.ldb: title: Title file \"Title\" not found\n",
        "Map0001.lmu: event 1 page 1 line 1: item 99 does not exist (1..1)\n",
        "Map0001.lmu: event 1 page 2 character sheet: CharSet file \"Ghost\" not found\n",
        "Map0002.lmu: ",
    };
    // Each message is looked for anywhere in the report, so the order of the lines is not tested.
    for (const std::string& line : expected)
        EXPECT_NE(report.find(line), std::string::npos) << line << "in:\n" << report;
    // Then the missing files once more, by folder, and where the package goes.
    EXPECT_NE(report.find("2 files the game names are in neither the game folder nor the runtime package:\n"
                          "  CharSet: Ghost\n"
                          "  Title: Title\n"
                          "Install the runtime package"),
              std::string::npos)
        << report;
    // Eight lines: the four fault lines, the summary heading, the CharSet and Title lines, and the
    // install hint. The missing map file is not counted among the missing assets.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 8) << report;
}

TEST_F(KitCheckTest, ChecksAGameInAZipArchive) {
    std::string report;
    // The folder itself must check clean first, so any failure in the archive comes from what was
    // packed.
    ASSERT_EQ(Check(report), 0) << report;
    std::vector<testing::ZipEntry> entries;
    // Music/Town.mid is left out of the archive, so the same game now reports its map music as
    // missing.
    for (const char* file :
         {"VANDREL.ldb", "VANDREL.lmt", "Map0001.lmu", "CharSet/Hero.png", "ChipSet/World.png", "System/Window.png"}) {
        const auto bytes = platform::ReadWholeFile((folder_ / file).string());
        entries.push_back({std::string("Game/") + file, std::string(bytes.begin(), bytes.end())});
    }
    // The archive lives under folder_, so TearDown removes it.
    const std::string archive = (folder_ / "rtp" / "Game.zip").string();
    testing::WriteZip(archive, entries);
    std::ostringstream out, err;
    EXPECT_EQ(RunCheck({archive, "--rtp", (folder_ / "rtp").string()}, out, err), 1) << "the music is missing";
    EXPECT_EQ(out.str(),
              "VANDREL.lmt: map 1 music: Music file \"town\" not found\n"
              "1 file the game names is in neither the game folder nor the runtime package:\n"
              "  Music: town\n"
              "Install the runtime package and name its folder with RuntimePackagePath in the section [VandrelStudio] "
              "of the user settings file, or with --rtp DIR.\n");

    // An entry with an absolute name makes the archive unusable: RunCheck reports it on stderr and
    // returns 1, even without --rtp.
    const std::string hostile = (folder_ / "rtp" / "Hostile.zip").string();
    testing::WriteZip(hostile, {{"/Game/VANDREL.ldb", "x"}});
    std::ostringstream hostileOut, hostileErr;
    EXPECT_EQ(RunCheck({hostile}, hostileOut, hostileErr), 1);
    EXPECT_EQ(hostileErr.str(),
              "vandrel-kit: Cannot open archive \"" + hostile + "\": an absolute name \"/Game/VANDREL.ldb\"\n");
}

// A translated game names its files in its code page; a file unpacked on
// Linux has the UTF-8 name.
TEST_F(KitCheckTest, FileNamesReadInTheGamesCodePage) {
    // The file on disk has the UTF-8 name, while the actor stores code-page bytes; the check must
    // convert them with the code page from VANDREL.ini for the names to match.
    platform::WriteWholeFile((folder_ / "CharSet" / "Герой.png").string(), {0});
    database_.Actors().Obtain(1).CharSetName = "\xC3\xE5\xF0\xEE\xE9";  // "Герой" in code page 1251
    std::ofstream(folder_ / "VANDREL.ini") << "[VANDREL]\nCodepage=1251\n";
    std::string report;
    EXPECT_EQ(Check(report), 0) << report;

    // With code page 1252, the same bytes convert to a different UTF-8 name, so the sheet is
    // reported missing under that converted name.
    std::ofstream(folder_ / "VANDREL.ini") << "[VANDREL]\nCodepage=1252\n";
    EXPECT_EQ(Check(report), 1);
    EXPECT_NE(report.find("CharSet file \"\xC3\x83\xC3\xA5\xC3\xB0\xC3\xAE\xC3\xA9\" not found"), std::string::npos)
        << report;
}

// Each case breaks one reference in a fresh game and expects status 1 and its line in the report.
// An empty line instead expects status 0.
TEST_F(KitCheckTest, ReferencesOfRecordsAndScripts) {
    struct Case {
        const char* name;
        std::function<void(KitCheckTest&)> breakIt;
        const char* line;
    };
    const Case cases[] = {
        {"map tileset", [](KitCheckTest& t) { t.map_.ChipSetId = 4; },
         "Map0001.lmu: map tileset: tileset 4 does not exist"},
        {"page switch condition",
         [](KitCheckTest& t) {
             TLcfEventCondition& condition = t.map_.Events.Obtain(1).Pages.Obtain(1).Condition;
             condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
             condition.SwitchAId = 3;
         },
         "event 1 page 1 condition: switch 3 does not exist"},
        {"common event call",
         [](KitCheckTest& t) {
             TLcfEventScriptLine& call = *t.shop_;
             call.Code = 12330;
             call.SetParamCount(2);
             call.SetParam(1, 2);
         },
         "line 1: common event 2 does not exist"},
        {"route switch",
         [](KitCheckTest& t) {
             // The case expects the route command's first parameter, 7, to be checked as a switch
             // id.
             t.map_.Events.Obtain(1).Pages.Obtain(1).MoveRoute.Add({32, "", {7, 0, 0}});
         },
         "page 1 move route: switch 7 does not exist"},
        {"route of a move command",
         [](KitCheckTest& t) {
             TLcfEventScriptLine& move = *t.shop_;
             move.Code = 11330;
             move.SetParams({10005, 3, 0, 0, 32, 9});  // switch 9 on
         },
         "line 1: switch 9 does not exist"},
        {"encounter troop", [](KitCheckTest& t) { t.tree_.Obtain(1).Encounters.Obtain(1).TroopId = 5; },
         "VANDREL.lmt: map 1 encounter: troop 5 does not exist"},
        {"start map", [](KitCheckTest& t) { t.tree_.StartPosition.PartyMapId = 9; },
         "VANDREL.lmt: party start: map 9 does not exist"},
        {"actor equipment", [](KitCheckTest& t) { t.database_.Actors().Obtain(1).InitialEquipmentIds[2] = 8; },
         "VANDREL.ldb: actor 1 equipment: item 8 does not exist"},
        {"troop script",
         [](KitCheckTest& t) {
             TLcfBattleEventPageItem& page = t.database_.Troops().Obtain(1).Pages.Obtain(1);
             page.Script.Clear();
             TLcfEventScriptLine& line = page.Script.AddLine();
             line.Code = 10210;
             line.SetParamCount(4);
             // Parameter 1, set to 6, is what the check reports as switch 6.
             line.SetParam(1, 6);
             page.Script.AddLine();
         },
         "VANDREL.ldb: troop 1 page 1 line 1: switch 6 does not exist"},
        {"map music", [](KitCheckTest& t) { t.tree_.Obtain(1).Music.FileName = "Dungeon"; },
         "VANDREL.lmt: map 1 music: Music file \"Dungeon\" not found"},
        {"skill animation", [](KitCheckTest& t) { t.database_.Skills().Obtain(1).Animation = 7; },
         "VANDREL.ldb: skill 1 animation: battle animation 7 does not exist"},
        {"weapon animation",
         [](KitCheckTest& t) {
             TLcfItemItem& sword = t.database_.Items().Obtain(1);
             sword.Kind = 1;
             sword.Animation = 7;
         },
         "VANDREL.ldb: item 1 animation: battle animation 7 does not exist"},
        // Saving cuts state and attribute arrays to the number of records, so
        // these cases leave a gap in the ids: states and attributes 1 and 3.
        {"skill states",
         [](KitCheckTest& t) {
             t.StatesAndAttributesWithAGap();
             t.database_.Skills().Obtain(1).States.Set(2, 1);
         },
         "VANDREL.ldb: skill 1 states: state 2 does not exist (1..3)"},
        {"item attributes",
         [](KitCheckTest& t) {
             t.StatesAndAttributesWithAGap();
             t.database_.Items().Obtain(1).Attributes.Set(2, 1);
         },
         "VANDREL.ldb: item 1 attributes: attribute 2 does not exist (1..3)"},
        {"item usable by", [](KitCheckTest& t) { t.database_.Items().Obtain(1).Actors.Set(5, 0); },
         "VANDREL.ldb: item 1 usable by: actor 5 does not exist (1..1)"},
        {"actor state ranks",
         [](KitCheckTest& t) {
             t.StatesAndAttributesWithAGap();
             t.database_.Actors().Obtain(1).StateRanks.Set(2, 0);
         },
         "VANDREL.ldb: actor 1 state ranks: state 2 does not exist"},
        {"actor learnt skill", [](KitCheckTest& t) { t.database_.Actors().Obtain(1).Learning.Obtain(1).SkillId = 3; },
         "VANDREL.ldb: actor 1 learnt skill: skill 3 does not exist"},
        {"monster attribute ranks",
         [](KitCheckTest& t) {
             t.StatesAndAttributesWithAGap();
             t.database_.Monsters().Obtain(1).AttributeRanks.Set(2, 4);
         },
         "VANDREL.ldb: monster 1 attribute ranks: attribute 2 does not exist"},
        {"monster action skill",
         [](KitCheckTest& t) {
             TLcfMonsterActItem& act = t.database_.Monsters().Obtain(1).Actions.Obtain(1);
             act.Kind = static_cast<std::uint8_t>(TMonsterActKind::Skill);
             act.SkillId = 6;
         },
         "VANDREL.ldb: monster 1 action 1 skill: skill 6 does not exist"},
        {"monster action switch",
         [](KitCheckTest& t) {
             TLcfMonsterActItem& act = t.database_.Monsters().Obtain(1).Actions.Obtain(1);
             act.SetsSwitchOn = true;
             act.SwitchOnId = 8;
         },
         "VANDREL.ldb: monster 1 action 1 switch on: switch 8 does not exist"},
        {"troop member", [](KitCheckTest& t) { t.database_.Troops().Obtain(1).Members.Obtain(1).MonsterId = 3; },
         "VANDREL.ldb: troop 1 member: monster 3 does not exist"},
        {"troop terrains", [](KitCheckTest& t) { t.database_.Troops().Obtain(1).Terrains.Set(4, 0); },
         "VANDREL.ldb: troop 1 terrains: terrain 4 does not exist (1..1)"},
        {"troop page condition",
         [](KitCheckTest& t) {
             TLcfBattleEventTrigger& trigger = t.database_.Troops().Obtain(1).Pages.Obtain(1).Trigger;
             trigger.Flags = BattleEventFlag::Variable;
             trigger.VariableId = 5;
         },
         "VANDREL.ldb: troop 1 page 1 condition: variable 5 does not exist"},
        {"battle animation command",
         [](KitCheckTest& t) {
             t.TroopCommand(13260, {5, -1, 0});
         },
         "VANDREL.ldb: troop 1 page 1 line 1: battle animation 5 does not exist"},
        {"monster state command",
         [](KitCheckTest& t) {
             t.TroopCommand(13130, {0, 0, 3});
         },
         "VANDREL.ldb: troop 1 page 1 line 1: state 3 does not exist"},
        {"battle background command",
         [](KitCheckTest& t) {
             // The command has no parameters; the file it names comes from the line's Text, which
             // is set after TroopCommand.
             t.TroopCommand(13210, {});
             t.database_.Troops().Obtain(1).Pages.Obtain(1).Script.Line(0).Text = "Cave";
         },
         "VANDREL.ldb: troop 1 page 1 line 1: Backdrop file \"Cave\" not found"},
        {"tileset terrain", [](KitCheckTest& t) { t.database_.ChipSets().Obtain(1).SetTerrainOfChip(3, 9); },
         "VANDREL.ldb: tileset 1 terrain of chip 3: terrain 9 does not exist"},
        {"common event switch",
         [](KitCheckTest& t) {
             TLcfCommonEventItem& event = t.database_.CommonEvents().Obtain(1);
             event.UseSwitch = true;
             event.SwitchId = 4;
         },
         "VANDREL.ldb: common event 1 switch: switch 4 does not exist"},
        {"test battle equipment",
         [](KitCheckTest& t) { t.database_.System().TestPlayers.Obtain(1).EquipmentIds[0] = 6; },
         "VANDREL.ldb: test battle member 1 equipment: item 6 does not exist"},
        {"starting party",
         [](KitCheckTest& t) {
             t.database_.System().SetStartingMembers({1, 4});
         },
         "VANDREL.ldb: starting party: actor 4 does not exist"},
        {"vehicle graphic", [](KitCheckTest& t) { t.database_.System().AirshipSheet = "Zeppelin"; },
         "VANDREL.ldb: airship: CharSet file \"Zeppelin\" not found"},
        {"system sound", [](KitCheckTest& t) { t.database_.System().SystemSound(0).FileName = "Beep"; },
         "VANDREL.ldb: system sound 1: Sound file \"Beep\" not found"},
        {"battle animation picture", [](KitCheckTest& t) { t.database_.Animations().Obtain(1).SheetName = "Blast"; },
         "VANDREL.ldb: battle animation 1 picture: Battle file \"Blast\" not found"},
        {"damaged map",
         [](KitCheckTest& t) {
             // A negative width with no events must not fail the check; the empty expected line
             // below asks only for status 0.
             t.map_.Width = -1;
             t.map_.Events.Clear();
         },
         ""},
    };
    // The fixture object is shared by every case, so SetUp rebuilds the records in a new folder,
    // and TearDown plus the resets below stop one case's breakage from carrying into the next.
    for (const Case& c : cases) {
        SetUp();
        c.breakIt(*this);
        std::string report;
        const int status = Check(report);
        // An empty expected line marks a case that must pass, whatever the report says.
        if (*c.line == '\0') {
            EXPECT_EQ(status, 0) << c.name << ": " << report;
        } else {
            EXPECT_EQ(status, 1) << c.name;
            EXPECT_NE(report.find(c.line), std::string::npos) << c.name << ": " << report;
        }
        TearDown();
        database_.Reset();
        tree_.Clear();
        tree_.TreeOrder.clear();
        tree_.StartPosition.Reset();
        map_.Reset();
    }
}

// Runs without the fixture. Bad arguments give status 2 with a usage or folder message, while an
// existing empty folder gives status 1 with a report naming the database.
TEST(KitCheck, MisuseAndMissingFiles) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "vandrel-check-empty";
    std::filesystem::create_directories(empty);
    struct Case {
        Arguments args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{}, 2, "usage: vandrel-kit check GAMEDIR"},
        {{"/nonexistent/game"}, 2, "not a folder"},
        {{empty.string(), "--rtp"}, 2, "usage"},
        {{empty.string()}, 1, "VANDREL.ldb: "},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunCheck(c.args, out, err), c.status) << c.message;
        // The message may appear on either stream, so both are searched together.
        EXPECT_NE((out.str() + err.str()).find(c.message), std::string::npos) << out.str() << err.str();
    }
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace vandrel::kit
