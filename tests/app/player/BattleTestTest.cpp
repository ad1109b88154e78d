/*
 * Checks how the player starts a battle test. It parses the troop argument, then SetUpBattleTest
 * prepares the party, items, audio and battle call from the database's test players, and a wrong
 * troop is reported. BattleTestGame saves a small database, shows a headless game and writes stub
 * music and sound files so the system can find them. Each test then calls SetUpBattleTest
 * directly, or runs the installed scenes through the draw loop, and inspects the game objects and
 * the recorded audio calls.
 */
#include "app/player/BattleTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/player/GameMain.h"
#include "app/player/SceneSet.h"
#include "data/DataBaseObj.h"
#include "data/LD_TestSupport.h"
#include "game/GameTestSupport.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "shell/SceneHost.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// The table pins the rule: an optional single sign, then decimal digits only, inside the signed
// 32-bit range. Leading zeros are accepted ("007" is 7). Surrounding spaces, hexadecimal,
// fractions, a lone or doubled sign, and anything past 2147483647 give nullopt.
TEST(BattleTestTest, TheTroopArgumentIsADecimalInteger) {
    const struct {
        const char* argument;
        std::optional<std::int32_t> troop;
    } cases[] = {
        {"1", 1},
        {"12", 12},
        {"007", 7},
        {"+7", 7},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // The argument is printed in quotes with each failure, so a failing empty-string row is still
    // visible in the output.
    for (const auto& c : cases) {
        EXPECT_EQ(player::ParseTroopArgument(c.argument), c.troop) << '"' << c.argument << '"';
    }
}

// Items of the test database, by id.
enum TestItem : std::int32_t {
    kSword = 1,    // weapon for everybody
    kClub = 2,     // weapon actor 2 cannot hold
    kPotion = 3,   // medicine for battle and map
    kSalve = 4,    // medicine for the map only
    kBell = 5,     // switch item usable in battle
    kWhistle = 6,  // switch item for the map only
    kScroll = 7,   // special item with an ordinary skill
    kBook = 8,     // skill book
    kHelmet = 9,
    // Equals the highest id because the ids run from 1 to 9 without gaps; the item loop of the
    // main test counts on that.
    kItemCount = 9,
};

// A game with three actors, nine items and a test party of actor 2 (level
// 3, the club and the helmet) and actor 1 (level 5, the sword).
class BattleTestGame {
public:
    // Both modes are on and the logos are off. The fixed seed keeps runs repeatable, and the troop
    // argument is stored unparsed, so each test sees how SetUpBattleTest itself treats the text.
    explicit BattleTestGame(const std::string& troopArgument)
        : player({.BattleTestMode = true,
                  .TestPlayMode = true,
                  .ShowLogos = false,
                  .BattleTestTroop = troopArgument,
                  .Seed = 7}) {
        TLcfGameDatabase database;
        for (int id = 1; id <= 3; ++id) database.Actors().Obtain(id);
        // Actor 2 starts at level 10 holding the sword, so the test can tell that the test player
        // entry's level 3 and equipment list replace these initial values.
        database.Actors().Obtain(2).InitialLevel = 10;
        database.Actors().Obtain(2).SetInitialEquipment(0, kSword);
        // Listed in id order: entry i becomes item i + 1, matching the TestItem values.
        const std::vector<std::pair<TItemKind, const char*>> items = {
            {TItemKind::Weapon, "Sword"},   {TItemKind::Weapon, "Club"},     {TItemKind::Medicine, "Potion"},
            {TItemKind::Medicine, "Salve"}, {TItemKind::SwitchItem, "Bell"}, {TItemKind::SwitchItem, "Whistle"},
            {TItemKind::Special, "Scroll"}, {TItemKind::SkillBook, "Book"},  {TItemKind::Helmet, "Helmet"},
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
            TLcfItemItem& item = database.Items().Obtain(static_cast<std::int32_t>(i + 1));
            item.Kind = static_cast<std::uint8_t>(items[i].first);
            item.Name = items[i].second;
        }
        // Together with the enum's note, this keeps actor 2 from holding the club; the main test
        // expects her weapon slot to end up empty.
        database.Items().Obtain(kClub).Actors.Set(2, 0);
        database.Items().Obtain(kSalve).MapOnly = true;
        database.Items().Obtain(kBell).UsableInBattle = true;
        database.Items().Obtain(kWhistle).UsableInBattle = false;
        database.Items().Obtain(kScroll).SkillId = 1;
        database.Skills().Obtain(1).Kind = static_cast<std::uint8_t>(TSkillKind::Ordinary);
        // Only troops 1 and 4 exist: "4" names one, while "99", "0" and "-1" parse but name none.
        database.Troops().Obtain(1);
        database.Troops().Obtain(4);

        TLcfSystem& system = database.System();
        system.TestBattleBackground = "Cave";
        // The 1500 fade-in lets the main test check that setup plays this music with fade-in 0
        // instead.
        system.SystemMusic(1).FileName = "Fight";
        system.SystemMusic(1).FadeIn = 1500;
        system.SystemSound(4).FileName = "Clang";
        // The test players become the party in this order: actor 2, then actor 1, each with five
        // equipment slots.
        TLcfTestPlayerItem& first = system.TestPlayers.Obtain(1);
        first.ActorId = 2;
        first.Level = 3;
        first.EquipmentIds = {kClub, 0, 0, kHelmet, 0};
        TLcfTestPlayerItem& second = system.TestPlayers.Obtain(2);
        second.ActorId = 1;
        second.Level = 5;
        second.EquipmentIds = {kSword, 0, 0, 0, 0};
        // Saved into the game folder before Show, so the shown game reads this database.
        database.Save((player.folder.Path() / "game" / TLcfGameDatabase::kFileName).string());

        // The stub files only need to exist with a header tag; the lookups give the paths that the
        // recorded audio calls are later matched against.
        player.game->Show();
        std::filesystem::create_directories(player.folder.Path() / "game/Music");
        std::filesystem::create_directories(player.folder.Path() / "game/Sound");
        std::ofstream(player.folder.Path() / "game/Music/Fight.mid") << "MThd";
        std::ofstream(player.folder.Path() / "game/Sound/Clang.wav") << "RIFF";
        music = Game().System().FindMusicFile("Fight");
        sound = Game().System().FindSoundFile("Clang");
    }

    GameObjects& Game() { return *player.game; }

    HeadlessGame player;
    std::string music;
    std::string sound;
};

// The game is first put in a state that setup must undo: another member, items on hand, and actor
// 2 knocked out by state 1.
TEST(BattleTestTest, PreparesTheTestPartyItemsAndTheBattle) {
    BattleTestGame test("4");
    GameObjects& game = test.Game();
    // What a game has before: a member, items and a hurt, knocked-out actor.
    TLcfgPartyInfo& party = game.Party();
    party.Members = {3};
    party.AddItem(kPotion, 5);
    party.AddItem(kSalve, 5);
    TLcfgPlayerItem& bria = game.Actors().GetById(2);
    // The assertion confirms the precondition that state 1 drops her HP to 0, so the later full-HP
    // check means something.
    bria.AddState(1);
    ASSERT_EQ(bria.Hp, 0);
    // Clears the calls made while showing the game, so only the calls made by setup are searched
    // below.
    test.player.audio->ClearCalls();

    player::SetUpBattleTest(game);

    EXPECT_EQ(game.CurrentScene(), SceneNumber::Battle);
    const auto& call = game.Events().Environment().Calls.Battle;
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->TroopId, 4);
    EXPECT_EQ(call->BackdropName, "Cave");
    EXPECT_TRUE(call->CanEscape);
    EXPECT_FALSE(call->ContinueOnDefeat);
    EXPECT_FALSE(call->FirstStrike);
    // No event waits on the outcome, so the battle call carries no live target for its result.
    EXPECT_FALSE(call->ResultTarget.Alive()) << "nobody waits for a test battle's result";

    EXPECT_EQ(party.Members, (std::vector<std::int32_t>{2, 1}));
    const TLcfgPlayerItem& aldo = game.Actors().GetById(1);
    EXPECT_EQ(bria.Level, 3) << "down from its initial level 10";
    EXPECT_EQ(aldo.Level, 5);
    // The test player list refuses the club for actor 2 and still replaces her initial sword,
    // which leaves weapon slot 0 empty.
    EXPECT_EQ(bria.GetEquipment(0), 0) << "the club is not for her, and her initial sword is gone";
    EXPECT_EQ(bria.GetEquipment(3), kHelmet);
    EXPECT_EQ(aldo.GetEquipment(0), kSword);
    EXPECT_EQ(bria.Hp, bria.GetMaxHp());
    EXPECT_EQ(bria.Sp, bria.GetMaxSp());
    EXPECT_FALSE(bria.HasState(1));

    // Only Potion, Bell and Scroll are usable in battle, so each is set to 99. The map-only Salve
    // keeps its 5, and every other item, weapons included, is 0.
    for (std::int32_t item = 1; item <= kItemCount; ++item) {
        const bool usableInBattle = item == kPotion || item == kBell || item == kScroll;
        EXPECT_EQ(party.ItemCount(item), usableInBattle ? 99 : item == kSalve ? 5 : 0) << "item " << item;
    }

    const std::vector<std::string> calls = test.player.audio->Calls();
    // A call matches when it starts with the wanted text (rfind at position 0). The index of the
    // first match is returned, or -1 if none.
    const auto at = [&](const std::string& wanted) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind(wanted, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    };
    const int playMusic = at("PlayMusic " + test.music);
    ASSERT_GE(playMusic, 0) << ::testing::PrintToString(calls);
    // The fade-in call must come right after the music starts.
    EXPECT_EQ(at("FadeInMusic 0"), playMusic + 1) << "the battle music starts without its fade-in";
    // The sound has to come after the music has started.
    EXPECT_GT(at("PlaySound " + test.sound), playMusic);
    EXPECT_EQ(game.System().CurrentMusic.FileName, "Fight");
}

// Each argument either fails to parse ("abc", "", "4x") or parses to an id with no troop ("99",
// "-1", "0").
TEST(BattleTestTest, ATroopArgumentThatNamesNoTroopChangesNothing) {
    for (const char* argument : {"abc", "", "4x", "99", "-1", "0"}) {
        SCOPED_TRACE(argument);
        BattleTestGame test(argument);
        GameObjects& game = test.Game();
        const std::vector<std::int32_t> members = game.Party().Members;
        // MessageOf returns the message of the error thrown by setup. The checks after it show
        // that nothing was changed before the failure: no scene change, no battle call, the same
        // members and no potions.
        EXPECT_EQ(testing::MessageOf([&] { player::SetUpBattleTest(game); }), Messages::InvalidMonstersGroup);
        EXPECT_NE(game.CurrentScene(), SceneNumber::Battle);
        EXPECT_FALSE(game.Events().Environment().Calls.Battle.has_value());
        EXPECT_EQ(game.Party().Members, members);
        EXPECT_EQ(game.Party().ItemCount(kPotion), 0);
    }
}

// The same failure through the real frame loop: the installed scenes run inside draw's main, Run
// returns 1, and the message reaches the messages stream.
TEST(BattleTestTest, AWrongTroopEndsTheRunThroughTheErrorHandler) {
    BattleTestGame test("abc");
    player::InstallScenes(test.Game());
    test.player.draw.OnMain = [&] { player::OrvaleDrawMain(test.Game()); };
    EXPECT_EQ(test.player.draw.Run(), 1);
    EXPECT_NE(test.player.messages.str().find(Messages::InvalidMonstersGroup), std::string::npos)
        << test.player.messages.str();
}

}  // namespace
}  // namespace vandrel
