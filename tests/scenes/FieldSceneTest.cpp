#include "scenes/LS_Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_TestSupport.h"
#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "platform/AudioFixtures.h"
#include "platform/Messages.h"
#include "scenes/LS_Title.h"
#include "script/EventCode.h"
#include "shell/LS_Base.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Ship.h"
#include "support/FrameLoop.h"
#include "support/SceneSlots.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// Palette index c shows red c mod 32 and green c div 32 (RGB565 units).
constexpr std::uint16_t IndexColor(int c) { return static_cast<std::uint16_t>(((c % 32) << 11) | ((c / 32) << 5)); }

constexpr int kGround = 10;     // every lower chip and the upper chips from 48 on
constexpr int kUpperChip = 20;  // upper tiles 1-47
constexpr int kHeroColor = 7;   // the whole hero sheet
constexpr std::int32_t kStarTile = 10001;

// A 20 x 15 map of one plain ground tile (lower tile 0) on map 1 and a
// 30 x 20 one on map 2, a hero with a sheet of one colour, the boat on map 1
// and the airship on map 2. The start position is given per test.
class FieldGame {
public:
    explicit FieldGame(std::int32_t startMap = 1, shell::RunFlags flags = {.Seed = 7}) : player(std::move(flags)) {
        const std::string folder = (player.folder.Path() / "game").string();
        TLcfGameDatabase database;
        TLcfChipSetItem& chips = database.ChipSets().Obtain(1);
        chips.PictureName = "Chips";
        chips.LowerFlags.fill(15);
        chips.UpperFlags.fill(15);
        chips.UpperFlags[1] = 15 | ChipFlag::Star;
        database.Actors().Obtain(1).CharSetName = "Hero";
        database.System().SetStartingMembers({1});
        database.System().BoatSheet = "Hero";
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);

        TLcfMapIndex tree;
        tree.Obtain(1).ParentId = 0;
        tree.Obtain(2).ParentId = 0;
        tree.StartPosition.PartyMapId = startMap;
        tree.StartPosition.PartyX = 3;
        tree.StartPosition.PartyY = 4;
        tree.StartPosition.BoatMapId = 1;
        tree.StartPosition.BoatX = 10;
        tree.StartPosition.BoatY = 10;
        tree.StartPosition.AirshipMapId = 2;
        tree.StartPosition.AirshipX = 1;
        tree.StartPosition.AirshipY = 1;
        tree.Save(folder + "/" + TLcfMapIndex::kFileName);

        WriteMap(folder + "/Map0001.lmu", 20, 15);
        WriteMap(folder + "/Map0002.lmu", 30, 20);
        // Upper tile 0 is see-through, as the empty upper tile of a tileset is.
        WriteImage("ChipSet/Chips.bmp", 480, 256, [](int x, int y) {
            if (x >= 288 && x < 304 && y >= 128 && y < 144) return 0;
            return x >= 288 && x < 384 && y >= 128 ? kUpperChip : kGround;
        });
        WriteImage("CharSet/Hero.bmp", 288, 256, [](int, int) { return kHeroColor; });

        player.game->Show();
        // As after a game reset: the screen starts black.
        player.Screen().SetBrightness(0);
        field = &testing::InstallScene<TLcfFieldScene>(Game(), SceneNumber::Field);
        testing::InstallScene<TLcfTitleScene>(Game(), SceneNumber::Title);
        testing::InstallIdleScenes(Game());
    }

    GameObjects& Game() { return *player.game; }
    TLcfgParty& Hero() { return player.game->Walkers().Hero(); }
    TOrvaleBoard& Screen() { return player.Screen(); }
    std::uint16_t Pixel(int x, int y) { return Screen().ScanLine(y)[x]; }

    void Key(platform::Key key, bool down) { testing::SendKey(player.input, key, down); }
    // One pass of the frame loop for the field scene.
    void Frame() { testing::RunFrame(Game(), {.Scene = field, .CountFrame = false, .Present = false}); }

    // Rewrites map `mapId` (20 x 15 unless told) with the events `fill` puts on it;
    // takes effect when the map is entered next.
    void WriteMapWithEvents(void (*fill)(TLcfMap&), int mapId = 1, int width = 20, int height = 15) {
        TLcfMap map;
        map.Width = width;
        map.Height = height;
        map.ResizeLayers();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                map.Lower.SetTile(x, y, 5000);
                map.Upper.SetTile(x, y, 10000);
            }
        }
        fill(map);
        map.SaveToFile((player.folder.Path() / "game" / (mapId == 1 ? "Map0001.lmu" : "Map0002.lmu")).string());
    }
    // Changes the game's database and loads it again; a new game then sees it.
    void ChangeDatabase(void (*change)(TLcfGameDatabase&)) {
        const std::string folder = (player.folder.Path() / "game").string();
        TLcfGameDatabase database;
        database.Load(folder);
        change(database);
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);
        Game().Database().Load(folder);
    }
    // Presses and releases `key` over two frames.
    void Tap(platform::Key key) {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }

    HeadlessGame player;
    TLcfFieldScene* field = nullptr;

private:
    static void WriteMap(const std::string& path, int width, int height) {
        TLcfMap map;
        map.Width = width;
        map.Height = height;
        map.ResizeLayers();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                map.Lower.SetTile(x, y, 5000);
                map.Upper.SetTile(x, y, 10000);
            }
        }
        map.SaveToFile(path);
    }
    void WriteImage(const std::string& relative, int width, int height, int (*index)(int, int)) {
        player.WriteImage(relative, testing::IndexColourImage(width, height, index));
    }
};

TEST(FieldSceneTest, ANewGameEntersTheStartMapWithTheHeroAndTheVehiclesOfThatMap) {
    FieldGame game;
    game.Game().NewGame();
    EXPECT_EQ(game.Hero().MapId, 1);
    EXPECT_EQ(game.Hero().X, 3);
    EXPECT_EQ(game.Hero().Y, 4);
    EXPECT_EQ(game.Game().Map().Width, 20);
    EXPECT_EQ(game.Hero().SpriteName, "Hero");
    // The zoom transition centres on the hero: the middle of its tile
    // across, the tile's bottom edge down (the map fits the screen).
    EXPECT_EQ(game.Game().PartyScreenPosition(), (OrvalePoint{3 * 16 + 8, 4 * 16 + 16}));
    // The roster: no events yet, the party, then only the boat (the airship
    // is on map 2).
    TLcfgMap& map = game.Game().World().State();
    ASSERT_EQ(map.CharacterCount(), 2);
    EXPECT_EQ(map.CharacterAt(0), &game.Hero());
    EXPECT_EQ(map.CharacterAt(1), &game.Game().Walkers().Vehicle(TLcfgShip::kBoat));
    EXPECT_EQ(map.CharacterAt(2), nullptr);
    EXPECT_EQ(map.CharacterAt(-1), nullptr);
    // Entered on a black screen: no transition ran, the screen stays black
    // until the scene fades in.
    EXPECT_EQ(game.Screen().Brightness(), 0);
    EXPECT_FALSE(game.field->TransferRequested);
}

TEST(FieldSceneTest, ANewGameWithoutAStartMapIsRefused) {
    FieldGame game(0);
    try {
        game.Game().NewGame();
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), Messages::CreateStartPartyPosition);
    }
}

TEST(FieldSceneTest, TheFirstFrameFadesInAndLeavingTheSceneFadesOut) {
    FieldGame game;
    game.Game().NewGame();
    game.Game().SetCurrentScene(SceneNumber::Field);
    const std::int64_t before = game.player.draw.FramesWaited();
    game.Frame();
    EXPECT_TRUE(game.field->Started);
    EXPECT_EQ(game.Screen().Brightness(), 100);
    // Ten steps of 10 percent.
    EXPECT_EQ(game.player.draw.FramesWaited() - before, 11);

    game.Frame();
    EXPECT_EQ(game.Screen().Brightness(), 100);

    game.Game().SetCurrentScene(SceneNumber::Menu);
    game.field->Update();
    EXPECT_FALSE(game.field->Started);
    EXPECT_EQ(game.Screen().Brightness(), 0);
}

TEST(FieldSceneTest, F9OpensTheDebugSceneOnlyInATestPlay) {
    struct Case {
        const char* name;
        bool testPlay;
        int scene;
    };
    for (const Case& c : {Case{"normal run", false, SceneNumber::Field}, Case{"test play", true, SceneNumber::Debug}}) {
        SCOPED_TRACE(c.name);
        FieldGame game(1, {.TestPlayMode = c.testPlay, .Seed = 7});
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        game.Frame();
        game.Key(platform::Key::F9, true);
        game.player.input.Update();
        game.field->Update();
        EXPECT_EQ(game.Game().CurrentScene(), c.scene);
    }
}

TEST(FieldSceneTest, TheArrowKeysWalkTheHeroAndTheCameraFollows) {
    FieldGame game(2);
    game.Game().NewGame();
    game.Game().SetCurrentScene(SceneNumber::Field);
    game.Frame();
    // Map 2 is 30 x 20: from (3, 4) the display starts at the left edge.
    EXPECT_EQ(game.Game().World().State().DisplayX, 0);
    game.Key(platform::Key::Right, true);
    // Twelve steps at speed 4 (8 frames a tile): a held key starts the
    // next step on the frame after the last one arrived.
    for (int frame = 0; frame < 12 * 8; ++frame) game.Frame();
    game.Key(platform::Key::Right, false);
    for (int frame = 0; frame < 20; ++frame) game.Frame();
    EXPECT_EQ(game.Hero().X, 15);
    EXPECT_EQ(game.Hero().Y, 4);
    EXPECT_EQ(game.Hero().Facing, 1);
    // The hero stands in column 9 of the screen once the map has room; map 2
    // is 30 wide, so the display stops at 10 tiles.
    EXPECT_EQ(game.Game().World().State().DisplayX, 6 * 256);
}

TEST(FieldSceneTest, ATransferKeepsPicturesAndFlashOnTheSameMapAndClearsThemOnAnother) {
    struct Case {
        const char* name;
        std::int32_t map;
        bool kept;
    };
    for (const Case& c : {Case{"same map", 1, true}, Case{"other map", 2, false}}) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.Game().NewGame();
        GameMap& world = game.Game().World();
        world.Pictures().Picture(1)->FileName = "sign";
        world.Screen().StartFlash(31, 31, 31, 31, 60);
        game.field->RequestTransfer(c.map, 5, 6);
        game.field->PerformTransfer();
        EXPECT_FALSE(game.field->TransferRequested);
        EXPECT_EQ(game.Hero().MapId, c.map);
        EXPECT_EQ(game.Hero().X, 5);
        EXPECT_EQ(game.Hero().Y, 6);
        EXPECT_EQ(!world.Pictures().Picture(1)->FileName.empty(), c.kept);
        EXPECT_EQ(world.Screen().CurrentFlashLevel() > 0, c.kept);
    }
}

TEST(FieldSceneTest, ATransferWaitsWhileThePartyStepsOffABoat) {
    FieldGame game;
    game.Game().NewGame();
    game.Hero().Disembarking = true;
    game.field->RequestTransfer(2, 5, 6);
    game.field->PerformTransfer();
    EXPECT_TRUE(game.field->TransferRequested);
    EXPECT_EQ(game.Hero().MapId, 1);
    game.Hero().Disembarking = false;
    game.field->PerformTransfer();
    EXPECT_FALSE(game.field->TransferRequested);
    EXPECT_EQ(game.Hero().MapId, 2);
}

TEST(FieldSceneTest, ATransferOnAVisibleScreenErasesAndShowsButABlackScreenStaysBlack) {
    struct Case {
        const char* name;
        int brightness;
        std::uint8_t erase;
        // Frames: a fade (type 0) erases in 41 frames; type 20 erases nothing.
        bool someFrames;
        int brightnessAfter;
    };
    for (const Case& c : {Case{"black screen", 0, 0, false, 0}, Case{"visible, fade", 100, 0, true, 100},
                          Case{"visible, no erase", 100, 20, true, 100}}) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        game.Screen().SetBrightness(c.brightness);
        game.Game().System().SetTransition(TLcfTransitionKind::TeleportErase, c.erase);
        game.Game().System().SetTransition(TLcfTransitionKind::TeleportShow, 0);
        const std::int64_t before = game.player.draw.FramesWaited();
        game.field->RequestTransfer(2, 5, 6);
        game.field->PerformTransfer();
        EXPECT_EQ(game.Hero().MapId, 2);
        EXPECT_EQ(game.player.draw.FramesWaited() > before, c.someFrames);
        EXPECT_EQ(game.Screen().Brightness(), c.brightnessAfter);
    }
}

TEST(FieldSceneTest, TheHeroIsDrawnBetweenTheTilePassesAndUnderAStarTile) {
    FieldGame game;
    game.Game().NewGame();
    game.Game().SetCurrentScene(SceneNumber::Field);
    game.Frame();
    // The hero at (3, 4) on a map that fits the screen: its 24 x 32 frame
    // stands on the tile's bottom edge, centred on the tile.
    EXPECT_EQ(game.Pixel(56, 75), IndexColor(kHeroColor));
    EXPECT_EQ(game.Pixel(56, 40), IndexColor(kGround));
    EXPECT_EQ(game.Pixel(200, 200), IndexColor(kGround));

    // A star tile over the hero's tile covers it; one elsewhere does not.
    game.Game().Map().Upper.SetTile(3, 4, kStarTile);
    game.Frame();
    EXPECT_EQ(game.Pixel(56, 75), IndexColor(kUpperChip));
    EXPECT_EQ(game.Pixel(56, 60), IndexColor(kHeroColor));
}

TEST(FieldSceneTest, TheAloftAirshipIsDrawnOverStarTiles) {
    FieldGame game(2);
    game.Game().NewGame();
    game.Game().SetCurrentScene(SceneNumber::Field);
    TLcfgShip& airship = game.Game().Walkers().Vehicle(TLcfgShip::kAirship);
    game.Game().Database().System().AirshipSheet = "Hero";
    airship.RefreshSprite();
    game.Game().Map().Upper.SetTile(1, 1, kStarTile);
    game.Frame();
    // On the ground the airship is at the hero's level: under the star tile.
    EXPECT_EQ(game.Pixel(24, 31), IndexColor(kUpperChip));
    airship.Aloft = true;
    game.Frame();
    // Aloft with no ascent left it is raised 16 pixels and drawn last.
    EXPECT_EQ(game.Pixel(24, 15), IndexColor(kHeroColor));
}

TEST(FieldSceneTest, TheTimerShowsAtTheTopLeftOrAtTheBottomWhereverTheMessageWindowStands) {
    struct Case {
        const char* name;
        int messagePosition;
        bool avoidHero;
        int heroY;    // tile row; its ScreenY is 16 rows further down
        bool window;  // a message window is open
        int digitsY;  // where the digits are drawn
        int freeY;    // where the map shows instead
    };
    const Case cases[] = {
        {"no window", 0, false, 4, false, 4, 220},
        {"window below", 2, false, 4, true, 4, 220},
        {"window at the top", 0, false, 4, true, 220, 4},
        // Hero's ScreenY 160 > 151: the window keeps clear of him at the top.
        {"set below, moved to the top by the hero", 2, true, 9, true, 220, 4},
        // Hero's ScreenY 80 <= 112: the window goes to the bottom.
        {"set at the top, moved below by the hero", 0, true, 4, true, 4, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        game.Hero().SetPosition(1, 3, c.heroY);
        TLcfgSystem& system = game.Game().System();
        system.MessagePosition = c.messagePosition;
        system.MessageAvoidHero = c.avoidHero;
        TLcfgPartyInfo& party = game.Game().Party();
        party.SetTimer(90);
        party.StartTimer(true, false);
        if (c.window) game.field->MessageWindow().Open();
        for (int i = 0; i < 10; ++i) game.Frame();
        // The plain map shows only the ground chip there; the digits do not.
        const auto onlyGround = [&](int top) {
            for (int y = top; y < top + 16; ++y) {
                for (int x = 4; x < 44; ++x) {
                    if (game.Pixel(x, y) != IndexColor(kGround)) return false;
                }
            }
            return true;
        };
        const auto hasGround = [&](int top) {
            for (int y = top; y < top + 16; ++y) {
                for (int x = 4; x < 44; ++x) {
                    if (game.Pixel(x, y) == IndexColor(kGround)) return true;
                }
            }
            return false;
        };
        // The digits stand on the map, not under the window.
        EXPECT_FALSE(onlyGround(c.digitsY));
        EXPECT_TRUE(hasGround(c.digitsY));
        if (!c.window) {
            EXPECT_TRUE(onlyGround(c.freeY));
        }
    }
}

TEST(FieldSceneTest, TheGameIsOverOnlyWhenEveryMemberIsDead) {
    struct Case {
        const char* name;
        bool emptyParty;
        bool dead;
        int scene;
    };
    for (const Case& c :
         {Case{"alive", false, false, SceneNumber::Field}, Case{"dead", false, true, SceneNumber::GameOver},
          Case{"no members", true, false, SceneNumber::Field}}) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        if (c.emptyParty) game.Game().Party().RemoveMember(1);
        if (!c.emptyParty) game.Game().Party().Member(0)->Hp = c.dead ? 0 : 5;
        game.field->CheckGameOver();
        EXPECT_EQ(game.Game().CurrentScene(), c.scene);
    }
}

TEST(FieldSceneTest, ARandomBattleHandsOverToTheBattleSceneWithItsMusic) {
    struct Case {
        const char* name;
        std::string backdropOverride;
        std::string backdrop;
    };
    for (const Case& c :
         {Case{"the terrain's backdrop", "", "Meadow"}, Case{"the map's backdrop wins", "Castle", "Castle"}}) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        game.Frame();
        TLcfMusic town;
        town.FileName = "town";
        game.Game().System().PlayMusic(town, false);
        game.Game().System().BattleBackdropOverride = c.backdropOverride;
        TLcfgEncounter encounter;
        encounter.TroopId = 3;
        encounter.TerrainBackground = "Meadow";
        encounter.FirstStrike = true;
        EXPECT_TRUE(game.Game().Walkers().StartBattle(encounter));
        EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Battle);
        const std::optional<TLcfgBattleCall>& battle = game.Game().Events().Environment().Calls.Battle;
        ASSERT_TRUE(battle.has_value());
        EXPECT_EQ(battle->TroopId, 3);
        EXPECT_EQ(battle->BackdropName, c.backdrop);
        EXPECT_TRUE(battle->CanEscape);
        EXPECT_FALSE(battle->ContinueOnDefeat);
        EXPECT_TRUE(battle->FirstStrike);
        // Nobody waits for the outcome of a random battle.
        EXPECT_FALSE(battle->ResultTarget.Alive());
        EXPECT_EQ(game.Game().System().MusicBeforeBattle.FileName, "town");
        EXPECT_FALSE(game.Game().BattleStartsOnBlack);
        EXPECT_EQ(game.Screen().Brightness(), 0);
    }
}

}  // namespace
}  // namespace vandrel

namespace vandrel {
namespace {

// A script line with `params` and `text`.
void AddLine(TLcfEventScriptList& script, TEventCode code, int indent, std::initializer_list<int> params,
             const std::string& text = {}) {
    TLcfEventScriptLine& line = script.AddLine();
    line.Code = CodeNumber(code);
    line.Indent = indent;
    line.Text = text;
    line.SetParamCount(static_cast<int>(params.size()));
    int i = 0;
    for (const int value : params) line.SetParam(i++, value);
}

// Variable `id` := `value`.
void SetVariable(TLcfEventScriptList& script, int indent, int id, int value) {
    AddLine(script, TEventCode::ControlVariables, indent, {0, id, 0, 0, 0, value});
}

// An event at (3, 5), just below the hero's start at (3, 4), at the hero's
// level; talking to it with the decision key runs its first page.
TLcfEventPageItem& TalkingEvent(TLcfMap& map) {
    TLcfEventItem& event = map.Events.Obtain(1);
    event.X = 3;
    event.Y = 5;
    TLcfEventPageItem& page = *event.Pages.Items(0);
    page.Layer = 1;
    page.Trigger = static_cast<std::uint8_t>(TEventTrigger::ActionKey);
    page.Script.Clear();
    return page;
}

FieldGame& StartOnMapOne(FieldGame& game) {
    game.Game().NewGame();
    game.Game().SetCurrentScene(SceneNumber::Field);
    game.Hero().Facing = 2;
    game.Hero().MoveDirection = 2;
    game.Frame();
    return game;
}

TEST(FieldSceneTest, ATalkingEventOpensTheMessageWindowAndHoldsThePartyUntilDismissed) {
    FieldGame game;
    game.WriteMapWithEvents([](TLcfMap& map) {
        TLcfEventScriptList& script = TalkingEvent(map).Script;
        AddLine(script, TEventCode::ShowMessage, 0, {}, "Good day.");
        AddLine(script, TEventCode::MessageLine, 0, {}, "Fine weather.");
        SetVariable(script, 0, 1, 7);
        script.AddLine();
    });
    StartOnMapOne(game);
    ASSERT_EQ(game.Game().Events().EventCount(), 1);
    EXPECT_FALSE(game.field->MessageWindowExists());

    game.Tap(platform::Key::Return);
    ASSERT_TRUE(game.field->MessageWindowExists());
    EXPECT_EQ(game.field->MessageWindow().Lines(), (std::vector<std::string>{"Good day.", "Fine weather."}));
    EXPECT_TRUE(game.Game().Walkers().ForegroundEventRunning());
    EXPECT_EQ(game.Game().System().Variable(1), 0);

    // Walking up would be free, but the party waits for the message.
    game.Key(platform::Key::Up, true);
    for (int i = 0; i < 30; ++i) game.Frame();
    game.Key(platform::Key::Up, false);
    EXPECT_EQ(game.Hero().Y, 4);

    // The first press finishes the typing at the latest, a later one dismisses.
    for (int i = 0; i < 6 && game.field->MessageWindowExists(); ++i) {
        game.Tap(platform::Key::Return);
        for (int f = 0; f < 10; ++f) game.Frame();
    }
    EXPECT_FALSE(game.field->MessageWindowExists());
    EXPECT_EQ(game.Game().System().Variable(1), 7);
    EXPECT_FALSE(game.Game().Walkers().ForegroundEventRunning());

    game.Key(platform::Key::Up, true);
    for (int i = 0; i < 30; ++i) game.Frame();
    game.Key(platform::Key::Up, false);
    EXPECT_LT(game.Hero().Y, 4);
}

TEST(FieldSceneTest, TheChosenAnswerDecidesWhatTheEventDoesNext) {
    const struct {
        const char* name;
        int downs;  // cursor moves before the decision
        std::int32_t variable;
    } cases[] = {{"first answer", 0, 11}, {"second answer", 1, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.WriteMapWithEvents([](TLcfMap& map) {
            TLcfEventScriptList& script = TalkingEvent(map).Script;
            AddLine(script, TEventCode::ShowMessage, 0, {}, "Tea?");
            AddLine(script, TEventCode::ShowChoices, 0, {0});
            AddLine(script, TEventCode::ChoiceCase, 0, {0}, "Yes");
            SetVariable(script, 1, 1, 11);
            AddLine(script, TEventCode::ChoiceCase, 0, {1}, "No");
            SetVariable(script, 1, 1, 22);
            AddLine(script, static_cast<TEventCode>(20141), 0, {});
            script.AddLine();
        });
        StartOnMapOne(game);
        game.Tap(platform::Key::Return);
        ASSERT_TRUE(game.field->MessageWindowExists());
        EXPECT_EQ(game.field->MessageWindow().Lines(), (std::vector<std::string>{"Tea?", "  Yes", "  No"}));
        // Typing ends before the cursor takes keys.
        for (int f = 0; f < 60 && !game.field->MessageWindow().AllTyped(); ++f) game.Frame();
        ASSERT_TRUE(game.field->MessageWindow().AllTyped());
        game.Frame();
        for (int i = 0; i < c.downs; ++i) game.Tap(platform::Key::Down);
        game.Tap(platform::Key::Return);
        for (int f = 0; f < 20; ++f) game.Frame();
        EXPECT_EQ(game.field->MessageWindow().ChoiceResult(), c.downs);
        EXPECT_EQ(game.Game().System().Variable(1), c.variable);
    }
}

TEST(FieldSceneTest, AParallelCommonEventRunsOncePerFrame) {
    FieldGame game;
    game.ChangeDatabase([](TLcfGameDatabase& database) {
        TLcfCommonEventItem& common = database.CommonEvents().Append();
        common.Trigger = static_cast<std::uint8_t>(TEventTrigger::Parallel);
        common.Script.Clear();
        AddLine(common.Script, TEventCode::ControlVariables, 0, {0, 2, 0, 1, 0, 1});
        common.Script.AddLine();
    });
    StartOnMapOne(game);
    const std::int32_t before = game.Game().System().Variable(2);
    EXPECT_GE(before, 1) << "the transfer onto the map gives it a first frame";
    for (int i = 0; i < 5; ++i) game.Frame();
    EXPECT_EQ(game.Game().System().Variable(2), before + 5);
}

// Two maps that send the party to each other as soon as it arrives, by an
// event with `trigger`. Each also counts the party's arrivals in variable 1
// (map 1) or 2 (map 2): a parallel event, new with every entry of the map,
// counts once and then waits longer than any test runs.
void AddTransferBack(TLcfMap& map, TEventTrigger trigger, int counter, int toMap) {
    TLcfEventItem& count = map.Events.Obtain(1);
    TLcfEventPageItem& countPage = *count.Pages.Items(0);
    countPage.Trigger = static_cast<std::uint8_t>(TEventTrigger::Parallel);
    countPage.Script.Clear();
    AddLine(countPage.Script, TEventCode::ControlVariables, 0, {0, counter, 0, 1, 0, 1});
    AddLine(countPage.Script, TEventCode::Wait, 0, {1000});
    countPage.Script.AddLine();
    TLcfEventItem& leave = map.Events.Obtain(2);
    leave.X = 1;
    TLcfEventPageItem& leavePage = *leave.Pages.Items(0);
    leavePage.Trigger = static_cast<std::uint8_t>(trigger);
    leavePage.Script.Clear();
    AddLine(leavePage.Script, TEventCode::TransferParty, 0, {toMap, 3, 4});
    leavePage.Script.AddLine();
}

TEST(FieldSceneTest, ATransferThatLeadsToAnotherWaitsAFrameBetweenThem) {
    const struct {
        const char* name;
        void (*mapOne)(TLcfMap&);
        void (*mapTwo)(TLcfMap&);
    } cases[] = {
        {"autostart on arrival", [](TLcfMap& map) { AddTransferBack(map, TEventTrigger::Autostart, 1, 2); },
         [](TLcfMap& map) { AddTransferBack(map, TEventTrigger::Autostart, 2, 1); }},
        {"parallel process on arrival", [](TLcfMap& map) { AddTransferBack(map, TEventTrigger::Parallel, 1, 2); },
         [](TLcfMap& map) { AddTransferBack(map, TEventTrigger::Parallel, 2, 1); }},
        {"autostart there, parallel back", [](TLcfMap& map) { AddTransferBack(map, TEventTrigger::Parallel, 1, 2); },
         [](TLcfMap& map) { AddTransferBack(map, TEventTrigger::Autostart, 2, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.WriteMapWithEvents(c.mapOne, 1);
        game.WriteMapWithEvents(c.mapTwo, 2);
        // On a black screen no transition runs: only the rule keeps a frame short.
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        game.field->Started = true;
        const TLcfgSystem& system = game.Game().System();
        const int before = system.Variable(1) + system.Variable(2);
        int arrivals = before;
        for (int frame = 0; frame < 12; ++frame) {
            game.Frame();
            const int now = system.Variable(1) + system.Variable(2);
            EXPECT_LE(now - arrivals, 1) << "frame " << frame;
            arrivals = now;
        }
        // Yet the party keeps travelling: over 12 frames it went at least 4 times.
        EXPECT_GE(arrivals - before, 4);
        EXPECT_EQ(game.Screen().Brightness(), 0);
    }
}

TEST(FieldSceneTest, LinesQueuedOutsideEventsShowInTheMessageWindow) {
    FieldGame game;
    StartOnMapOne(game);
    game.Game().Context().QueueMessage("Level up!");
    game.Game().Context().QueueMessage("");
    game.Game().Context().QueueMessage("Next page.");
    game.Frame();
    ASSERT_TRUE(game.field->MessageWindowExists());
    EXPECT_EQ(game.field->MessageWindow().Lines(), std::vector<std::string>{"Level up!"});
    EXPECT_EQ(game.field->MessagePool().Count(), 1);
}

TEST(FieldSceneTest, TheInnRestHealsThePartyAndPlaysTheMusicOfBefore) {
    FieldGame game;
    StartOnMapOne(game);
    TLcfgSystem& system = game.Game().System();
    TLcfMusic town;
    town.FileName = "Town";
    system.PlayMusic(town, true);
    TLcfgPlayerItem& member = *game.Game().Party().Member(0);
    member.MaxHpBonus = 50;
    member.Hp = 1;
    game.field->InnRest();
    EXPECT_EQ(member.Hp, member.GetMaxHp());
    EXPECT_GT(member.Hp, 1);
    EXPECT_EQ(system.CurrentMusic.FileName, "Town");
    EXPECT_EQ(system.CurrentMusic.FadeIn, 0);
    EXPECT_EQ(game.Screen().Brightness(), 100);
}

// The inn's tune plays while the party sleeps: the sleep lasts as long as
// the tune plays and has not started over, at most 600 frames. The frames
// are counted against an inn without a tune, which sleeps through the fades
// only.
TEST(FieldSceneTest, TheInnSleepsUntilItsTuneHasPlayedOnceAndAtMost600Frames) {
    struct Case {
        const char* name;
        std::string tune;
        int sleptFrames;
    };
    // 8000 samples a second are 133 1/3 a frame: 4010 samples end within the
    // 31st frame, 12 seconds after 720 frames.
    const Case cases[] = {
        {"a tune that starts over in its 31st frame", "Short", 31},
        {"a tune longer than 600 frames", "Long", 600},
        {"a missing tune, which does not play", "Missing", 0},
    };
    const auto framesOfInn = [](const std::string& tune) {
        FieldGame game;
        game.player.folder.Write("game/Music/Short.wav",
                                 testing::WaveFile(8000, 1, 8, 4010, [](std::size_t, int) { return 0.25; }));
        game.player.folder.Write("game/Music/Long.wav",
                                 testing::WaveFile(8000, 1, 8, 96000, [](std::size_t, int) { return 0.25; }));
        // Every frame wait is a frame of sound, as in the player.
        game.player.draw.OnFrameEnd = [&game](std::int64_t) { game.Game().Audio().FrameElapsed(); };
        StartOnMapOne(game);
        TLcfMusic inn;
        inn.FileName = tune;
        game.Game().System().SetSystemMusic(TLcfSystemMusicKind::Inn, inn);
        const std::int64_t before = game.player.draw.FramesWaited();
        game.field->InnRest();
        return game.player.draw.FramesWaited() - before;
    };
    const std::int64_t fadesOnly = framesOfInn("(OFF)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framesOfInn(c.tune) - fadesOnly, c.sleptFrames);
    }
}

TEST(FieldSceneTest, AStartBattleCommandRunsTheBattleStartAndTheOutcomeChoosesTheCase) {
    FieldGame game;
    game.ChangeDatabase([](TLcfGameDatabase& database) {
        database.Troops().Obtain(2);
        // Lower tile 5000 is chip 18.
        database.ChipSets().Obtain(1).SetTerrainOfChip(18, 3);
        database.Terrains().Obtain(3).BattleBackground = "Meadow";
    });
    game.WriteMapWithEvents([](TLcfMap& map) {
        TLcfEventScriptList& script = TalkingEvent(map).Script;
        // Troop 2, the terrain's backdrop, escape and defeat in own branches.
        AddLine(script, TEventCode::StartBattle, 0, {0, 2, 0, 2, 1, 0});
        AddLine(script, TEventCode::BattleVictoryCase, 0, {});
        SetVariable(script, 1, 1, 1);
        AddLine(script, TEventCode::BattleEscapeCase, 0, {});
        SetVariable(script, 1, 1, 2);
        AddLine(script, TEventCode::BattleDefeatCase, 0, {});
        SetVariable(script, 1, 1, 3);
        AddLine(script, TEventCode::BattleResultEnd, 0, {});
        script.AddLine();
    });
    StartOnMapOne(game);
    TLcfgSystem& system = game.Game().System();
    TLcfMusic town;
    town.FileName = "Town";
    system.PlayMusic(town, true);
    TLcfMusic fight;
    fight.FileName = "Fight";
    fight.FadeIn = 500;
    system.SetSystemMusic(TLcfSystemMusicKind::Battle, fight);
    ASSERT_EQ(game.Screen().Brightness(), 100);

    // One frame: the hero talks to the event and the battle starts in it.
    game.Key(platform::Key::Return, true);
    game.Frame();
    game.Key(platform::Key::Return, false);
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Battle);
    const std::optional<TLcfgBattleCall>& battle = game.Game().Events().Environment().Calls.Battle;
    ASSERT_TRUE(battle.has_value());
    EXPECT_EQ(battle->TroopId, 2);
    EXPECT_EQ(battle->BackdropName, "Meadow");
    EXPECT_TRUE(battle->CanEscape);
    EXPECT_TRUE(battle->ContinueOnDefeat);
    EXPECT_FALSE(battle->FirstStrike);
    EXPECT_TRUE(battle->ResultTarget.Alive());
    EXPECT_EQ(system.MusicBeforeBattle.FileName, "Town");
    EXPECT_EQ(system.CurrentMusic.FileName, "Fight");
    EXPECT_EQ(system.CurrentMusic.FadeIn, 0);
    // Erased with the battle-start transition.
    EXPECT_FALSE(game.Game().BattleStartsOnBlack);
    EXPECT_EQ(game.Screen().Brightness(), 0);
    EXPECT_EQ(system.Variable(1), 0);

    // The party escaped; back on the map the event takes the escape case.
    battle->ResultTarget.Store(1);
    game.Game().SetCurrentScene(SceneNumber::Field);
    game.Frame();
    EXPECT_EQ(system.Variable(1), 2);
    EXPECT_FALSE(game.Game().Walkers().ForegroundEventRunning());
}

TEST(FieldSceneTest, ATransferToAMemorizedMapTheGameLacksRaisesAClearError) {
    struct Case {
        const char* name;
        int mapId;
        const char* error;  // a part of the message
    };
    for (const Case& c : {Case{"a map without its file", 9, "Map0009.lmu"}, Case{"map 0", 0, "Invalid Map"},
                          Case{"a negative id", -3, "Map-0003.lmu"}}) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        static int mapId;
        mapId = c.mapId;
        game.WriteMapWithEvents([](TLcfMap& map) {
            TLcfEventScriptList& script = TalkingEvent(map).Script;
            SetVariable(script, 0, 7, mapId);
            SetVariable(script, 0, 8, 2);
            SetVariable(script, 0, 9, 2);
            AddLine(script, TEventCode::TransferToMemorizedPosition, 0, {7, 8, 9});
            script.AddLine();
        });
        StartOnMapOne(game);
        game.Key(platform::Key::Return, true);
        const std::string message = testing::MessageOf([&] { game.Frame(); });
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
}

TEST(FieldSceneTest, SceneCallsFromAnEventLeaveTheMapTheirOwnWay) {
    struct Case {
        const char* name;
        TEventCode code;
        std::initializer_list<int> params;
        int scene;
        const char* music;
        // The fade-out to black: 34 steps of 3 % for game over, 10 of 10 %
        // as the map leaves for any other scene; and the frame's own wait.
        std::int64_t handOverFrames;
    };
    const Case cases[] = {
        {"game over with its music and a fade-out", TEventCode::GameOver, {}, SceneNumber::GameOver, "Requiem", 35},
        {"main menu", TEventCode::OpenMainMenu, {}, SceneNumber::Menu, "Town", 11},
        {"shop", TEventCode::OpenShop, {0, 0, 0, 0, 1}, SceneNumber::Shop, "Town", 11},
        {"name input", TEventCode::NameInput, {1, 0, 0}, SceneNumber::Name, "Town", 11},
        {"save screen", TEventCode::OpenSaveScreen, {}, SceneNumber::SaveFile, "Town", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        static const Case* current;
        current = &c;
        game.WriteMapWithEvents([](TLcfMap& map) {
            TLcfEventScriptList& script = TalkingEvent(map).Script;
            // A message first: the scene call waits until its window has gone.
            AddLine(script, TEventCode::ShowMessage, 0, {}, "Wait.");
            AddLine(script, current->code, 0, current->params);
            SetVariable(script, 0, 1, 5);
            script.AddLine();
        });
        StartOnMapOne(game);
        TLcfgSystem& system = game.Game().System();
        TLcfMusic town;
        town.FileName = "Town";
        system.PlayMusic(town, true);
        TLcfMusic requiem;
        requiem.FileName = "Requiem";
        system.SetSystemMusic(TLcfSystemMusicKind::GameOver, requiem);

        game.Tap(platform::Key::Return);
        ASSERT_TRUE(game.field->MessageWindowExists());
        // The first press finishes the typing at the latest, a later one
        // dismisses; frames stop once the map has handed over.
        const auto onMap = [&] { return game.Game().CurrentScene() == SceneNumber::Field; };
        // Frames waited in the frame that hands over: its own and the fade's.
        std::int64_t handOverFrames = 0;
        const auto frame = [&] {
            const std::int64_t before = game.player.draw.FramesWaited();
            game.Frame();
            handOverFrames = game.player.draw.FramesWaited() - before;
        };
        for (int press = 0; press < 6 && onMap(); ++press) {
            game.Key(platform::Key::Return, true);
            frame();
            game.Key(platform::Key::Return, false);
            for (int f = 0; f < 10 && onMap(); ++f) frame();
        }
        EXPECT_EQ(handOverFrames, c.handOverFrames);
        EXPECT_EQ(game.Game().CurrentScene(), c.scene);
        EXPECT_EQ(game.Screen().Brightness(), 0);
        EXPECT_EQ(system.CurrentMusic.FileName, c.music);
        EXPECT_FALSE(game.field->MessageWindowExists());
        // The script waits in its frame: nothing after the call has run.
        EXPECT_EQ(system.Variable(1), 0);
    }
}

TEST(FieldSceneTest, ReturnToTitleStopsTheMusicAndResetsTheGame) {
    FieldGame game;
    game.WriteMapWithEvents([](TLcfMap& map) {
        TLcfEventScriptList& script = TalkingEvent(map).Script;
        AddLine(script, TEventCode::ReturnToTitle, 0, {});
        script.AddLine();
    });
    StartOnMapOne(game);
    TLcfMusic town;
    town.FileName = "Town";
    game.Game().System().PlayMusic(town, true);
    game.Key(platform::Key::Return, true);
    EXPECT_THROW(game.Frame(), EOrvaleDrawReset);
    EXPECT_TRUE(game.Game().System().MusicStopped);
}

// An event with a page at `layer` (0 below the hero, 1 at his level, 2
// above) standing on (x, y).
void PlaceEvent(TLcfMap& map, std::int32_t id, std::int32_t x, std::int32_t y, std::uint8_t layer) {
    TLcfEventItem& event = map.Events.Obtain(id);
    event.X = x;
    event.Y = y;
    event.Pages.Items(0)->Layer = layer;
}

std::vector<std::int32_t> Ids(const std::vector<TLcfgCharacter*>& characters, const TLcfgCharacter& hero,
                              const TLcfgCharacter& airship) {
    std::vector<std::int32_t> ids;
    ids.reserve(characters.size());
    for (const TLcfgCharacter* character : characters) {
        ids.push_back(character == &hero ? 10001 : character == &airship ? 10004 : character->Id);
    }
    return ids;
}

// Map 2 (30 x 20) with the hero at (3, 4) and the grounded airship at (1, 1):
// a screen that does not scroll, so ScreenY is 16 × (row + 1).
TEST(FieldSceneTest, CharactersAreDrawnByLayerAndAtTheHerosLevelRowByRow) {
    FieldGame game(2);
    game.WriteMapWithEvents(
        [](TLcfMap& map) {
            PlaceEvent(map, 1, 5, 4, 1);  // ScreenY 80 like the hero, right of him
            PlaceEvent(map, 2, 1, 4, 1);  // ScreenY 80, left of him
            PlaceEvent(map, 3, 2, 3, 1);  // ScreenY 64
            PlaceEvent(map, 4, 7, 9, 0);  // below the hero, lower on the screen
            PlaceEvent(map, 5, 7, 2, 0);
            PlaceEvent(map, 6, 8, 8, 2);  // above the hero
            PlaceEvent(map, 7, 0, 3, 2);
        },
        2, 30, 20);
    game.Game().NewGame();
    game.Game().SetCurrentScene(SceneNumber::Field);
    const TLcfgCharacter& airship = game.Game().Walkers().Vehicle(TLcfgShip::kAirship);
    const TLcfFieldScene::CharacterPasses passes = game.field->CharactersToDraw();
    EXPECT_EQ(Ids(passes.Below, game.Hero(), airship), (std::vector<std::int32_t>{5, 4}));
    // Row by row; in a row by ScreenX, but the hero after everyone with his ScreenY.
    EXPECT_EQ(Ids(passes.Level, game.Hero(), airship), (std::vector<std::int32_t>{10004, 3, 2, 1, 10001}));
    EXPECT_EQ(Ids(passes.Above, game.Hero(), airship), (std::vector<std::int32_t>{7, 6}));
    EXPECT_EQ(passes.AloftAirship, nullptr);
}

TEST(FieldSceneTest, AtTheHerosLevelOnlyCharactersInTheScreensRowsAreDrawn) {
    struct Case {
        const char* name;
        std::int32_t displayY;  // 1/16 pixel
        int screenY;            // of the events on map row 0
        bool drawnAtLevel;
    };
    // Row -1's slot holds the ScreenY in (-16 - offset, -offset].
    const Case cases[] = {
        {"ScreenY 0, offset 0: row -1's slot", 256, 0, true},
        {"ScreenY -4, offset 4: row -1's slot", 320, -4, true},
        {"ScreenY -16, offset 0: no row", 512, -16, false},
        {"ScreenY -20, offset 4: on screen, but in no row", 576, -20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldGame game(2);
        game.WriteMapWithEvents(
            [](TLcfMap& map) {
                PlaceEvent(map, 1, 10, 0, 1);
                PlaceEvent(map, 2, 11, 0, 0);
            },
            2, 30, 20);
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        game.Game().World().State().SetDisplayY(c.displayY);
        TLcfgCharacter& level = *game.Game().World().State().CharacterAt(0);
        TLcfgCharacter& below = *game.Game().World().State().CharacterAt(1);
        ASSERT_EQ(level.ScreenY(), c.screenY);
        ASSERT_TRUE(level.IsOnScreen());
        const TLcfFieldScene::CharacterPasses passes = game.field->CharactersToDraw();
        EXPECT_EQ(std::count(passes.Level.begin(), passes.Level.end(), &level), c.drawnAtLevel ? 1 : 0);
        // Below the hero there are no row slots.
        EXPECT_EQ(std::count(passes.Below.begin(), passes.Below.end(), &below), 1);
    }
}

// The rows of the map behind a fully open, framed message window are not
// drawn at all, since the window covers them.
TEST(FieldSceneTest, MapRowsBehindTheOpenMessageWindowAreSkipped) {
    struct Case {
        const char* name;
        int position;
        bool transparent;
        int frames;                   // after opening
        std::vector<int> hiddenTops;  // row tops in screen pixels
        std::vector<int> drawnTops;
    };
    const Case cases[] = {
        {"at the top: tops up to 64", 0, false, 12, {-16, 0, 56, 64}, {65, 72, 80, 224}},
        {"in the middle: tops 80 to 144", 1, false, 12, {80, 88, 136, 144}, {-16, 72, 79, 145, 152, 224}},
        {"at the bottom: tops from 160", 2, false, 12, {160, 168, 224, 240}, {-16, 144, 152, 159}},
        {"no window hides nothing", 0, false, 0, {}, {-16, 0, 64, 80, 160}},
        {"an opening window hides nothing", 2, false, 2, {}, {0, 160, 224}},
        {"a transparent window hides nothing", 2, true, 12, {}, {0, 160, 224}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldGame game;
        game.Game().NewGame();
        game.Game().SetCurrentScene(SceneNumber::Field);
        TLcfgSystem& system = game.Game().System();
        system.MessagePosition = c.position;
        system.MessageAvoidHero = false;
        system.MessageTransparent = c.transparent;
        if (c.frames > 0) game.field->MessageWindow().Open();
        for (int i = 0; i < c.frames; ++i) game.Frame();
        for (int top : c.hiddenTops) EXPECT_TRUE(game.field->RowHiddenByMessage(top)) << "top " << top;
        for (int top : c.drawnTops) EXPECT_FALSE(game.field->RowHiddenByMessage(top)) << "top " << top;
    }
}

}  // namespace
}  // namespace vandrel
