/*
 * Tests the party and vehicle side of the game with a fixture whose only member is actor 1: save
 * chunks and vehicle kinds, terrain damage, the menu and the hero's sprite, vehicle music,
 * starting battles, and the map's queries for events on a tile. Battle starting needs a connected
 * BattleStart, so one test checks both the throw without it and the call with it.
 */
#include "game/GameParty.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/GameTestSupport.h"
#include "state/LGD_Event.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

class GamePartyTest : public ::testing::Test {
protected:
    GamePartyTest() {
        TLcfGameDatabase database;
        database.Actors().Obtain(1);
        database.Save((player.folder.Path() / "game" / TLcfGameDatabase::kFileName).string());
        player.game->Show();
        game().Party().AddMember(1);
        first().MaxHpBonus = 100;
    }
    GameObjects& game() { return *player.game; }
    GameParty& walkers() { return player.game->Walkers(); }
    TLcfgPlayerItem& first() { return *game().Party().Member(0); }

    HeadlessGame player;
};

TEST_F(GamePartyTest, ThePartyAndTheVehiclesAreSavedUnderTheirChunks) {
    const struct {
        TSavedObjectId id;
        const char* name;
    } chunks[] = {{TSavedObjectId::Party, "party"},
                  {TSavedObjectId::Boat, "boat"},
                  {TSavedObjectId::Ship, "ship"},
                  {TSavedObjectId::Airship, "airship"}};
    for (const auto& chunk : chunks) {
        SCOPED_TRACE(chunk.name);
        EXPECT_NE(game().SaveData().Object(chunk.id), nullptr);
    }
    // Vehicle kinds run 1, 2, 3 for boat, ship and airship, and the hero links to the same ship
    // object the party holds.
    EXPECT_EQ(walkers().Vehicle(TLcfgShip::kBoat).Kind, 1);
    EXPECT_EQ(walkers().Vehicle(TLcfgShip::kShip).Kind, 2);
    EXPECT_EQ(walkers().Vehicle(TLcfgShip::kAirship).Kind, 3);
    EXPECT_EQ(walkers().Hero().Vehicle(TLcfgShip::kShip), &walkers().Vehicle(TLcfgShip::kShip));
}

TEST_F(GamePartyTest, TerrainDamageHurtsWithAFlashAndNegativeDamageHeals) {
    struct Case {
        const char* name;
        std::int32_t hpBefore;
        std::int32_t damage;
        std::int32_t hpAfter;
        bool flash;
    };
    // 8 - 3 leaves 5; 2 - 5 would go below 1 and stops there; -3 heals 2 up to 5 and is the only
    // case with no flash.
    for (const Case& c :
         {Case{"hurt", 8, 3, 5, true}, Case{"never below 1", 2, 5, 1, true}, Case{"healed", 2, -3, 5, false}}) {
        SCOPED_TRACE(c.name);
        // Resetting the screen clears the previous case's flash, so the level read below comes
        // from this case alone.
        game().World().Screen().Reset();
        first().Hp = c.hpBefore;
        walkers().TerrainDamage(c.damage);
        EXPECT_EQ(first().Hp, c.hpAfter);
        // Red 31, green 10, blue 10 at strength 20 over 6 frames.
        EXPECT_EQ(game().World().Screen().CurrentFlashLevel(), c.flash ? 20 : 0);
    }
}

TEST_F(GamePartyTest, TheCancelButtonsMenuSwitchesTheSceneAndTheHeroTakesTheFirstMembersSprite) {
    game().SetCurrentScene(SceneNumber::Field);
    walkers().OpenMenu();
    EXPECT_EQ(game().CurrentScene(), SceneNumber::Menu);

    first().SetCharset("Walker", 5, true);
    std::string name;
    std::int32_t index = 0;
    bool translucent = false;
    // The sprite comes from the first member's charset name, index and translucency; with no
    // members left it answers false.
    ASSERT_TRUE(walkers().FirstMemberSprite(name, index, translucent));
    EXPECT_EQ(name, "Walker");
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(translucent);
    game().Party().RemoveMember(1);
    EXPECT_FALSE(walkers().FirstMemberSprite(name, index, translucent));
}

TEST_F(GamePartyTest, BoardingKeepsTheMusicToReturnTo) {
    TLcfMusic town;
    town.FileName = "town";
    town.FadeIn = 1500;
    game().System().PlayMusic(town, false);
    TLcfMusic boat;
    boat.FileName = "sail";
    game().System().SetSystemMusic(TLcfSystemMusicKind::Boat, boat);

    // Boarding keeps the music that was playing, so leaving the vehicle can return to it.
    walkers().PlayVehicleMusic(TLcfgShip::kBoat);
    EXPECT_EQ(game().System().CurrentMusic.FileName, "sail");
    EXPECT_EQ(game().System().MusicBeforeVehicle.FileName, "town");

    walkers().RestoreMusicBeforeVehicle();
    EXPECT_EQ(game().System().CurrentMusic.FileName, "town");
    // The stored fade-in of 1500 is not reused: the returned music starts with FadeIn 0.
    EXPECT_EQ(game().System().CurrentMusic.FadeIn, 0);
}

TEST_F(GamePartyTest, AnEncounterStartsTheBattleThroughTheConnectedBattleStartAndFailsWithoutOne) {
    TLcfgEncounter encounter;
    encounter.TroopId = 1;
    // With no BattleStart connected the call throws before any battle call is recorded.
    EXPECT_THROW((void)walkers().StartBattle(encounter), std::logic_error);
    EXPECT_FALSE(game().Events().Environment().Calls.Battle.has_value()) << "no battle half started";

    class Start final : public BattleStart {
    public:
        explicit Start(GameObjects& game) : game_(game) {}
        void StartBattleScene() override {
            ++Started;
            game_.SetCurrentScene(SceneNumber::Battle);
        }
        int Started = 0;

    private:
        GameObjects& game_;
    } start(game());
    walkers().ConnectBattleStart(start);
    // Once connected, one start calls StartBattleScene exactly once and records troop 1 in the
    // environment's battle call.
    EXPECT_TRUE(walkers().StartBattle(encounter));
    EXPECT_EQ(start.Started, 1);
    ASSERT_TRUE(game().Events().Environment().Calls.Battle.has_value());
    EXPECT_EQ(game().Events().Environment().Calls.Battle->TroopId, 1);
}

// Events 1 and 2 show upper tiles 5 and 7 below the hero on (3, 2), event 3
// tile 9 at the hero's level on (4, 2). The map's tile queries read them through the party,
// which looks only at the events on the tile asked about.
TEST(GamePartyEventsTest, TheMapFindsTheEventsOnATileInListOrderWhereverTheyStandNow) {
    HeadlessGame player;
    const std::filesystem::path folder = player.folder.Path() / "game";
    testing::WriteSmallGame(folder.string(), true);
    TLcfMap map;
    map.ResizeLayers();
    const struct {
        std::int32_t x;
        std::int32_t index;
        std::uint8_t layer;
    } placed[] = {{3, 5, 0}, {3, 7, 0}, {4, 9, 1}};
    for (const auto& event : placed) {
        TLcfEventItem& item = map.Events.Append();
        item.X = event.x;
        item.Y = 2;
        TLcfEventPageItem& page = *item.Pages.Items(0);
        page.CharsetIndex = event.index;
        page.Layer = event.layer;
    }
    map.SaveToFile((folder / "Map0001.lmu").string());
    player.game->Show();
    // The hero stands on (0, 0) of map 1, away from every placed event.
    player.game->Walkers().Hero().SetPosition(1, 0, 0);
    TLcfgMap& state = player.game->World().State();
    state.EnterMap(true);

    EXPECT_EQ(state.EventAt(3, 2), 2) << "the last event in list order";
    EXPECT_EQ(state.EventAt(4, 2), 3);
    EXPECT_EQ(state.EventAt(5, 2), 0);
    // The third argument names an event to leave out; 0 leaves none out, so event 2's tile is
    // given, and asking as event 2 gives event 1's.
    EXPECT_EQ(state.EventTileAt(3, 2, 0), 10007);
    EXPECT_EQ(state.EventTileAt(3, 2, 2), 10005) << "the event asking is left out";
    EXPECT_EQ(state.EventTileAt(4, 2, 0), 0) << "only events below the hero count";

    // Moving event 1 through the live map events changes the answers at once, with no reload: (5,
    // 2) now holds it and (3, 2) only event 2.
    player.game->Events().MapEvents().Event(1).X = 5;
    EXPECT_EQ(state.EventAt(5, 2), 1);
    EXPECT_EQ(state.EventTileAt(5, 2, 0), 10005);
    EXPECT_EQ(state.EventTileAt(3, 2, 0), 10007);
}

}  // namespace
}  // namespace vandrel
