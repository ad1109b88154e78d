/*
 * Drives the battle scene of a headless game through whole frames, checking its set-up, its
 * command windows, the turn rules, how a battle ends, and pictures of the screen. BattleGame
 * writes a small database and two pictures into the game folder, installs the battle scene and
 * idle scenes, resets the game state and makes Battle the current scene. Each test then stores a
 * battle call, sends keys and runs frames. Pilot is called at the end of every drawn frame,
 * including frames the scene waits through inside one pass of Frame, so tests can press keys or
 * sample windows in the middle of a wait. The battle writes its result into byte 0 of the shared
 * result buffer, which starts as 0xEE so a test can tell whether any result was stored.
 */
#include "battle/LS_Battle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleActionsFixture.h"
#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "platform/InputDevice.h"
#include "resources/GoldenImage.h"
#include "script/EventCode.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "support/FrameLoop.h"
#include "support/SceneSlots.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// Palette indices of the fixture's pictures; the backdrop's lower half uses kBackdropColour + 1 so
// the two halves can be told apart on screen.
constexpr int kBackdropColour = 40;
constexpr int kSlimeColour = 70;

// A party of Ann (and Bo) against troops of slimes: troop 1 one slime,
// troop 2 two slimes and a hidden one, troop 3 a slime that drops nothing
// at 0 %. Curves are 0, so each actor stat is its bonus.
class BattleGame {
public:
    // The default members {1, 2} give a party of Ann and Bo; seed feeds the run flags, so every
    // random draw of a battle repeats for the same seed.
    explicit BattleGame(const std::vector<std::uint16_t>& members = {1, 2}, std::uint64_t seed = 7)
        : player(SeededFlags(seed)) {
        const std::string folder = (player.folder.Path() / "game").string();
        TLcfGameDatabase database;
        // The battle words are filled first, and the table below then sets the ids the tests read
        // back, such as "Fight" at 101 and " appears!" at 1.
        testing::FillBattleWords(database.Vocabulary());
        TLcfVocabulary& words = database.Vocabulary();
        const std::pair<int, const char*> table[] = {
            {1, " appears!"},   {2, "First strike!"}, {3, "Got away!"}, {4, "No escape!"}, {5, "Victory!"},
            {6, "Defeated..."}, {7, "EXP gained"},    {8, "Found"},     {9, "!"},          {10, " found!"},
            {95, "G"},          {101, "Fight"},       {102, "Auto"},    {103, "Escape"},   {104, "Attack"},
            {105, "Defend"},    {106, "Item"},        {129, "HP"},      {130, "SP"},
        };
        for (const auto& [id, text] : table) words.SetWord(id, text);
        // Both states restrict their holder to CannotAct; Down outranks Sleep in priority, and
        // only Sleep can wear off by itself, at 50 %.
        TLcfStatusItem& down = database.States().Obtain(1);
        down.Name = "Down";
        down.Priority = 100;
        down.Restriction = static_cast<std::uint8_t>(TStatusRestriction::CannotAct);
        TLcfStatusItem& sleep = database.States().Obtain(2);
        sleep.Name = "Sleep";
        sleep.Priority = 50;
        sleep.Restriction = static_cast<std::uint8_t>(TStatusRestriction::CannotAct);
        sleep.AutoRecoveryChance = 50;
        for (std::int32_t id : {1, 2, 3, 4}) {
            TLcfPlayerItem& actor = database.Actors().Obtain(id);
            // Names follow the id: 1 gives "Ann", 3 "Cnn", 4 "Dnn"; actor 2 is renamed "Bo" just
            // below.
            actor.Name = std::string(1, static_cast<char>('A' + id - 1)) + "nn";
            actor.UnarmedAnimation = 0;
            actor.CanCritical = false;
            actor.SkillCommandName = "Magic";
            actor.UseOwnSkillCommand = true;
            // Every curve value is 0 at every level, so each stat of a member is exactly the bonus
            // that SetStats gives it.
            for (std::int32_t p = 0; p < TLcfPlayerItem::ParameterCount; ++p) {
                for (std::int32_t level = 1; level <= TLcfPlayerItem::CurveLevels; ++level)
                    actor.SetParameter(p, level, 0);
            }
        }
        database.Actors().Obtain(2).Name = "Bo";
        TLcfItemItem& herb = database.Items().Obtain(1);
        herb.Name = "Herb";
        herb.Kind = static_cast<std::uint8_t>(TItemKind::Medicine);
        // The slime is weak and slow on purpose: 5 HP, attack 1, agility 10, and it always drops
        // one Herb (item 1) along with 7 EXP and 5 G.
        TLcfMonsterItem& slime = database.Monsters().Obtain(1);
        slime.Name = "Slime";
        slime.PictureName = "Slime";
        slime.MaxHp = 5;
        slime.Attack = 1;
        slime.Defense = 0;
        slime.Agility = 10;
        slime.Exp = 7;
        slime.Gold = 5;
        slime.DropItem = 1;
        slime.DropChance = 100;
        slime.CriticalOdds = 0;
        slime.Actions.Obtain(1);
        // Stingy matches the slime but its drop chance is 0 %, which is what
        // ADropChanceOfZeroNeverDrops relies on.
        TLcfMonsterItem& stingy = database.Monsters().Obtain(2);
        stingy.Name = "Stingy";
        stingy.MaxHp = 5;
        stingy.Attack = 1;
        stingy.Agility = 10;
        stingy.DropItem = 1;
        stingy.DropChance = 0;
        stingy.Actions.Obtain(1);
        // Builds troop `id` from (monster id, hidden) pairs; members stand 60 pixels apart from x
        // 100, so the first three stand at 100, 160 and 220, all at y 90.
        auto troop = [&](std::int32_t id, std::vector<std::pair<std::int32_t, bool>> monsters) {
            TLcfMonGroupItem& group = database.Troops().Obtain(id);
            for (std::size_t i = 0; i < monsters.size(); ++i) {
                TLcfMonGroupMonsterItem& member = group.Members.Obtain(static_cast<std::int32_t>(i + 1));
                member.MonsterId = monsters[i].first;
                member.X = 100 + 60 * static_cast<int>(i);
                member.Y = 90;
                member.Hidden = monsters[i].second;
            }
        };
        troop(1, {{1, false}});
        troop(2, {{1, false}, {1, false}, {1, true}});
        troop(3, {{2, false}});
        database.System().SetStartingMembers(members);
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);
        // The 320 x 160 backdrop fills the screen above the 80-pixel-high windows; rows 0..79 get
        // one index and rows 80..159 the next.
        WriteImage("Backdrop/Field.bmp", 320, 160,
                   [](int, int y) { return y < 80 ? kBackdropColour : kBackdropColour + 1; });
        // The slime picture is 24 x 16 with index 0 on its top row and left column and
        // kSlimeColour elsewhere.
        WriteImage("Monster/Slime.bmp", 24, 16, [](int x, int y) { return x == 0 || y == 0 ? 0 : kSlimeColour; });

        GameObjects& game = Game();
        game.Show();
        // The scene pointer is kept so that Frame can name the battle scene as the one whose loop
        // is run.
        battle = &testing::InstallScene<TLcfBattleScene>(game, SceneNumber::Battle);
        testing::InstallIdleScenes(game);
        game.ResetGameState();
        // Runs after ResetGameState, which builds the party from the starting members; each member
        // gets 30 HP, attack 20, defense 10, spirit 10 and agility 10.
        for (int i = 0; i < Party().MemberCount(); ++i) SetStats(*Party().Member(i), 30, 20, 10, 10, 10);
        // Both the current and the pre-battle music are "town", so the victory test can check that
        // the field's music comes back.
        game.System().CurrentMusic.FileName = "town";
        game.System().MusicBeforeBattle.FileName = "town";
        game.SetCurrentScene(SceneNumber::Battle);
        // frames counts every drawn frame from construction onward, and the pilot gets that count,
        // not the number of Frame calls.
        player.draw.OnFrameEnd = [this](std::int64_t) {
            ++frames;
            if (Pilot) Pilot(frames);
        };
    }

    // Only the seed is set; every other run flag keeps its default value.
    static shell::RunFlags SeededFlags(std::uint64_t seed) {
        shell::RunFlags flags;
        flags.Seed = seed;
        return flags;
    }
    GameObjects& Game() { return *player.game; }
    TLcfgPartyInfo& Party() { return Game().Party(); }
    TLcfgMonster& Troop() { return Game().Troop(); }

    static void SetStats(TLcfgPlayerItem& actor, int maxHp, int attack, int defense, int spirit, int agility) {
        actor.MaxHpBonus = maxHp;
        actor.AttackBonus = attack;
        actor.DefenseBonus = defense;
        actor.SpiritBonus = spirit;
        actor.AgilityBonus = agility;
        // HP and SP are set only after the bonuses, so a member starts full at the new maximum,
        // for example 30 HP for a max HP bonus of 30.
        actor.Hp = actor.GetMaxHp();
        actor.Sp = actor.GetMaxSp();
    }

    // The battle an event starts.
    void Call(std::int32_t troopId, bool canEscape = true, bool continueOnDefeat = false, bool firstStrike = false) {
        TLcfgBattleCall call;
        call.TroopId = troopId;
        call.BackdropName = "Field";
        call.CanEscape = canEscape;
        call.ContinueOnDefeat = continueOnDefeat;
        call.FirstStrike = firstStrike;
        // The battle's result goes into byte 0 of the shared buffer held in `result`.
        call.ResultTarget = TLcfgBranchResult(result, 0);
        Game().Events().Environment().Calls.Battle = call;
    }

    void Key(platform::Key key, bool down) { testing::SendKey(player.input, key, down); }
    // Down and up are sent at once, so the scene reads a single press on the next frame it polls.
    void Tap(platform::Key key) {
        Key(key, true);
        Key(key, false);
    }
    // One pass of the frame loop for the battle scene.
    void Frame() { testing::RunFrame(Game(), {.Scene = battle, .CountFrame = false, .Present = false}); }
    // Frames until the battle is over or `limit` frames of the loop passed.
    void RunToEnd(int limit = 3000) {
        // The limit guards against a battle that never ends; the loop also stops as soon as the
        // scene is no longer Battle.
        for (int i = 0; i < limit && Game().CurrentScene() == SceneNumber::Battle; ++i) Frame();
    }
    // Taps decision on every other frame, however deep the battle waits.
    void DecisionPilot() {
        // Taps only on even frame counts, so each press falls on its own frame, however many
        // frames the scene waits through inside one Frame.
        Pilot = [this](std::int64_t frame) {
            if (frame % 2 == 0) Tap(platform::Key::Return);
        };
    }
    // The first frame: set-up and announcements, hurried by a held decision.
    void StartBattle() {
        // The key is held down across the whole first pass, so every wait during set-up and
        // announcements runs at its shortest; it is released before the second pass so later taps
        // read as fresh presses.
        Key(platform::Key::Return, true);
        Frame();
        Key(platform::Key::Return, false);
        Frame();
    }

    void WriteImage(const std::string& relative, int width, int height, int (*index)(int, int)) {
        player.WriteImage(relative, testing::IndexColourImage(width, height, index));
    }

    HeadlessGame player;
    TLcfBattleScene* battle = nullptr;
    // 0xEE is not one of the result values the tests expect, so a byte still holding it means that
    // no result was written.
    std::shared_ptr<TLcfgBranchBytes> result = std::make_shared<TLcfgBranchBytes>(1, 0xEE);
    std::function<void(std::int64_t)> Pilot;
    std::int64_t frames = 0;
};

// Troop 1's page 1, run while switch 1 is on, with `codes` as its lines
// (a text for the message line).
void TroopPage(GameObjects& game, const std::vector<std::pair<TEventCode, std::string>>& codes) {
    // Only page 1 of troop 1 is changed, so only battles called with troop 1 run this script.
    TLcfBattleEventPageItem& page = game.Database().Troops().Obtain(1).Pages.Obtain(1);
    page.Trigger.Flags = BattleEventFlag::SwitchA;
    page.Trigger.SwitchA = 1;
    page.Script.Clear();
    for (const auto& [code, text] : codes) {
        TLcfEventScriptLine& line = page.Script.AddLine();
        // Each pair becomes one script line: the code's number, with the text as its argument (a
        // message for ShowMessage, a file name for PlayMovie).
        line.Code = CodeNumber(code);
        line.Text = text;
    }
    page.Script.AddLine();
    // The page's trigger is switch A = 1, so turning switch 1 on is what lets the page run.
    game.System().SetSwitch(1, true);
}

// Bundles a window's position and size so gtest can compare it in one expectation and print it
// when it fails.
struct WindowBox {
    int X, Y, Width, Height;
    bool operator==(const WindowBox&) const = default;
};
std::ostream& operator<<(std::ostream& out, const WindowBox& b) {
    return out << "(" << b.X << ", " << b.Y << ", " << b.Width << "x" << b.Height << ")";
}
WindowBox Box(const TLcfWindow& window) { return {window.X(), window.Y(), window.Width(), window.Height()}; }

TEST(BattleSceneTest, SetUpTakesTheEventsHandOverAndOpensThePartyCommands) {
    BattleGame game;
    // Troop 2 has three members, one of them hidden, so the counts below tell members apart from
    // visible monsters.
    game.Call(2, /*canEscape=*/false, /*continueOnDefeat=*/true, /*firstStrike=*/false);
    game.StartBattle();
    TLcfBattleScene& battle = *game.battle;

    // The battle consumes the call the event stored, so a second battle needs a new Call.
    EXPECT_FALSE(game.Game().Events().Environment().Calls.Battle.has_value()) << "the hand-over is taken once";
    EXPECT_TRUE(battle.Started());
    EXPECT_EQ(battle.HandOver().TroopId, 2);
    EXPECT_EQ(battle.HandOver().BackdropName, "Field");
    EXPECT_FALSE(battle.HandOver().CanEscape);
    EXPECT_TRUE(battle.HandOver().ContinueOnDefeat);
    EXPECT_EQ(battle.Backdrop().Width(), 320);
    EXPECT_EQ(battle.Backdrop().Height(), 160);
    ASSERT_EQ(game.Troop().Count(), 3);
    // Index 2 is the hidden slime; it is in the troop but not present.
    EXPECT_FALSE(game.Troop().Items(2)->Present);
    EXPECT_EQ(game.Party().Turn, 0);
    EXPECT_EQ(battle.Phase(), TLcfBattleScene::kPartyCommand);

    // The two windows share the bottom band: top 160 with height 80 reaches 240, and widths 76 +
    // 244 add up to the 320-pixel screen width.
    EXPECT_EQ(Box(battle.Windows().PartyCommandWindow), (WindowBox{0, 160, 76, 80}));
    EXPECT_EQ(Box(battle.Windows().StatusWindow), (WindowBox{76, 160, 244, 80}));
    EXPECT_TRUE(battle.Windows().PartyCommandWindow.InputEnabled);
    EXPECT_FALSE(battle.Windows().StatusWindow.Active) << "no member's row is marked yet";
    EXPECT_FALSE(battle.Windows().MessageWindow.IsShown());
    const auto& commands = battle.Windows().PartyCommandWindow.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].Text, "Fight");
    EXPECT_EQ(commands[1].Text, "Auto");
    EXPECT_EQ(commands[2].Text, "Escape");
    // Colour 3 is what this expectation checks for an escape that is not allowed.
    EXPECT_EQ(commands[2].Colour, 3) << "greyed: this battle cannot be escaped";
    // Two rows for the two members, both visible at once.
    EXPECT_EQ(battle.Windows().StatusWindow.ItemCount, 2);
    EXPECT_EQ(battle.Windows().StatusWindow.VisibleLines, 2);
}

TEST(BattleSceneTest, AnnouncementsNameTheVisibleMonstersFourToAPage) {
    BattleGame game;
    game.Call(2);
    std::vector<std::string> lines(4);
    // Keeps the last non-empty text seen on each of the four message lines across all waited
    // frames; one Frame runs the whole announcement, because the scene waits inside it.
    game.Pilot = [&](std::int64_t) {
        for (int line = 0; line < 4; ++line) {
            const std::string& text = game.battle->Windows().MessageWindow.Line(line);
            if (!text.empty()) lines[static_cast<std::size_t>(line)] = text;
        }
    };
    game.Frame();
    EXPECT_EQ(lines, (std::vector<std::string>{"Slime appears!", "Slime appears!", "", ""}))
        << "the hidden slime is not named";
}

// The cases fit 150 minus 100 × monster agility ÷ party agility, rounded half to even and kept
// within 0..100: 10 against 20 gives 150 − 200 = −50, kept at 0; 30 against 20 gives 150 − 66.7 ≈
// 83.
TEST(BattleSceneTest, EscapeChanceFollowsTheAverageAgilities) {
    const struct {
        const char* name;
        int partyAgility;
        int monsterAgility;
        int chance;
    } cases[] = {
        {"equal", 10, 10, 50},
        {"monsters twice as fast", 10, 20, 0},
        {"party twice as fast", 20, 10, 100},
        {"two thirds, rounded", 30, 20, 83},
        {"half a point rounds to even", 40, 41, 48},  // 150 - 102 (102.5 to even)
        {"agility 0 counts as 1", 0, 0, 50},
    };
    for (const auto& c : cases) {
        // A fresh game for each case, so one case's escape attempts and agilities cannot affect
        // the next.
        BattleGame game;
        for (int i = 0; i < game.Party().MemberCount(); ++i) {
            BattleGame::SetStats(*game.Party().Member(i), 30, 20, 10, 10, c.partyAgility);
        }
        TLcfGameDatabase& database = game.Game().Database();
        // Changed in the database after set-up but before Call, so the battle's troop is built
        // with this agility.
        database.Monsters().Obtain(1).Agility = c.monsterAgility;
        game.Call(1);
        game.StartBattle();
        EXPECT_EQ(game.battle->Commands().EscapeChance(), c.chance) << c.name;
    }
}

TEST(BattleSceneTest, FightSlidesTheCommandWindowsInAndCancelSlidesThemOut) {
    BattleGame game;
    game.Call(1);
    game.StartBattle();
    TLcfBattleScene& battle = *game.battle;
    std::vector<int> statusSteps;
    // Records the status window's x once per drawn frame; the single Frame below runs the whole
    // slide.
    game.Pilot = [&](std::int64_t) { statusSteps.push_back(battle.Windows().StatusWindow.X()); };

    game.Tap(platform::Key::Return);
    game.Frame();
    // Keeps the first nine samples: the slide in steps of 8 from 64 down to 0; any later samples
    // are cut off.
    statusSteps.resize(9);
    EXPECT_EQ(statusSteps, (std::vector<int>{64, 56, 48, 40, 32, 24, 16, 8, 0}));
    EXPECT_EQ(battle.Phase(), TLcfBattleScene::kActorCommand);
    EXPECT_EQ(battle.Commands().ActorIndex(), 0);
    EXPECT_EQ(battle.Windows().PartyCommandWindow.X(), -76);
    EXPECT_EQ(battle.Windows().StatusWindow.X(), 0);
    // On Fight the party's commands slide off to the left (−76) and the actor's commands come in
    // from the right; the two windows end up touching.
    EXPECT_EQ(battle.Windows().ActorCommandWindow.X(), 244) << "the status window's right edge meets it";
    EXPECT_EQ(battle.Windows().StatusWindow.X() + battle.Windows().StatusWindow.Width(),
              battle.Windows().ActorCommandWindow.X());
    ASSERT_EQ(battle.Windows().ActorCommandWindow.Commands().size(), 4u);
    EXPECT_EQ(battle.Windows().ActorCommandWindow.Commands()[1].Text, "Magic");
    EXPECT_EQ(battle.Windows().StatusWindow.CursorIndex, 0);
    EXPECT_TRUE(battle.Windows().StatusWindow.Active);

    // Defend (third entry) for Ann moves on to Bo.
    game.Tap(platform::Key::Down);
    game.Frame();
    game.Tap(platform::Key::Down);
    game.Frame();
    game.Tap(platform::Key::Return);
    game.Frame();
    EXPECT_EQ(battle.Commands().ActorIndex(), 1);
    EXPECT_EQ(game.Party().Member(0)->Action.Kind, TLcfgUnitActItem::kBasic);
    EXPECT_EQ(game.Party().Member(0)->Action.BasicType, TLcfgUnitActItem::kDefend);
    EXPECT_EQ(battle.Windows().StatusWindow.CursorIndex, 1);

    // Cancel twice: back to Ann, then out to the party's commands.
    game.Tap(platform::Key::Escape);
    game.Frame();
    EXPECT_EQ(battle.Commands().ActorIndex(), 0);
    statusSteps.clear();
    game.Tap(platform::Key::Escape);
    game.Frame();
    statusSteps.resize(9);
    // Sliding back out moves the status window right in steps of 8 from 12 up to 76, its place
    // next to the party's commands.
    EXPECT_EQ(statusSteps, (std::vector<int>{12, 20, 28, 36, 44, 52, 60, 68, 76}));
    EXPECT_EQ(battle.Phase(), TLcfBattleScene::kPartyCommand);
    EXPECT_EQ(battle.Windows().PartyCommandWindow.X(), 0);
    EXPECT_EQ(battle.Windows().StatusWindow.X(), 76);
    EXPECT_EQ(battle.Windows().ActorCommandWindow.X(), 320);
}

TEST(BattleSceneTest, AttackChoosesAMonsterFromTheVisibleLivingOnes) {
    BattleGame game;
    game.Call(2);
    game.StartBattle();
    TLcfBattleScene& battle = *game.battle;
    // With slime 0 fallen and slime 2 hidden, only slime 1 can be chosen.
    game.Troop().Items(0)->Hp = 0;
    std::vector<int> listed;
    WindowBox box{};
    int step = 0;
    // Fight, Attack, then in the monster window: note it, move down, choose.
    game.Pilot = [&](std::int64_t) {
        if (!battle.Windows().MonsterWindow.IsShown()) return;
        if (step == 0) {
            listed = battle.Windows().MonsterWindow.Positions();
            box = Box(battle.Windows().MonsterWindow);
            game.Tap(platform::Key::Down);
        } else if (step == 2) {
            game.Tap(platform::Key::Return);
        }
        ++step;
    };
    // The first tap chooses Fight and the second chooses Attack; the monster window opens while
    // that second Frame is running.
    game.Tap(platform::Key::Return);
    game.Frame();
    game.Tap(platform::Key::Return);
    game.Frame();
    EXPECT_EQ(listed, (std::vector<int>{1})) << "the fallen and the hidden slime are not listed";
    EXPECT_EQ(box, (WindowBox{0, 160, 136, 80}));
    const TLcfgUnitActItem& action = game.Party().Member(0)->Action;
    EXPECT_EQ(action.TargetKind, TLcfgUnitActItem::kOneMonster);
    // The index is the troop position of the listed slime, not its place in the list.
    EXPECT_EQ(action.TargetIndex, 1) << "with one monster listed the cursor cannot move";
    EXPECT_EQ(battle.Commands().ActorIndex(), 1);
    EXPECT_FALSE(battle.Windows().MonsterWindow.IsShown());
}

TEST(BattleSceneTest, AutoSortsTheTurnByTurnKeysPartyFirstOnTies) {
    BattleGame game;
    // Bo gets agility 200, so his turn key falls in a range well above the keys of everyone else.
    BattleGame::SetStats(*game.Party().Member(1), 30, 20, 10, 10, 200);
    game.Call(2);
    game.StartBattle();
    TLcfBattleScene& battle = *game.battle;
    // The cursor moves from Fight to Auto.
    game.Tap(platform::Key::Down);
    game.Frame();
    std::vector<TLcfgUnitItem*> order;
    // Takes the order on the first frame of turn execution, before any battler's action can change
    // it.
    game.Pilot = [&](std::int64_t) {
        if (order.empty() && battle.Phase() == TLcfBattleScene::kTurnExecution) order = battle.TurnOrder();
    };
    game.Tap(platform::Key::Return);
    game.Frame();
    ASSERT_EQ(battle.Phase(), TLcfBattleScene::kTurnExecution);
    // Used when turn execution was not reached inside a pilot call.
    if (order.empty()) order = battle.TurnOrder();
    EXPECT_EQ(game.Party().Turn, 1);
    ASSERT_EQ(order.size(), 4u) << "two members and the two visible slimes";
    // The order is sorted by descending TurnKey.
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_GE(order[i - 1]->TurnKey, order[i]->TurnKey) << i;
    // Agility 200 draws its key from 200..252, the others from 10..14.
    EXPECT_EQ(order[0], game.Party().Member(1));
    EXPECT_GE(order[0]->TurnKey, 200);
    EXPECT_LT(order[0]->TurnKey, 253);
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_GE(order[i]->TurnKey, 10);
        EXPECT_LT(order[i]->TurnKey, 15);
    }
}

TEST(BattleSceneTest, StatesPassTheirTurnsHurtingSpeakingAndWearingOff) {
    BattleGame game({1});
    TLcfGameDatabase& database = game.Game().Database();
    // The slime only defends and outlasts the turns.
    database.Monsters().Obtain(1).MaxHp = 500;
    database.Monsters().Obtain(1).Actions.Obtain(1).BasicAction = TLcfgUnitActItem::kDefend;
    // Poison lasts long enough (99 turns) to stay through the whole test and hurts by a percentage
    // of max HP plus a flat 2.
    TLcfStatusItem& poison = database.States().Obtain(3);
    poison.Name = "Poison";
    poison.Priority = 20;
    poison.HoldTurns = 99;
    poison.HpDamagePercent = 10;
    poison.HpDamage = 2;
    poison.TurnMessage = " is poisoned.";
    TLcfStatusItem& daze = database.States().Obtain(4);
    daze.Name = "Daze";
    // Shown above poison, yet close enough in priority not to cure it.
    daze.Priority = 25;
    // Daze may last one turn and then wears off for certain (chance 100).
    daze.HoldTurns = 1;
    daze.AutoRecoveryChance = 100;
    daze.RecoveryMessage = " comes to.";
    daze.TurnMessage = " is dazed.";
    TLcfgPlayerItem& ann = *game.Party().Member(0);
    ann.AddState(3);
    ann.AddState(4);
    std::vector<std::string> lines;
    // Keeps each new line of the battle's own message window that starts with "Ann " other than
    // her attack, skipping repeats of the line just kept.
    game.Pilot = [&](std::int64_t) {
        const std::string line = game.battle->Windows().MessageWindow.Line(0);
        const bool stateLine = line.starts_with("Ann ") && line != "Ann attacks!";
        if (stateLine && (lines.empty() || lines.back() != line)) lines.push_back(line);
    };
    game.Call(1);
    game.StartBattle();
    const auto playTurn = [&] {
        game.Tap(platform::Key::Down);  // Auto
        game.Frame();
        game.Tap(platform::Key::Return);
        game.Frame();
        // One turn: Auto, decision, then frames until the party's commands come back, at most 200
        // frames.
        for (int i = 0; i < 200 && game.battle->Phase() != TLcfBattleScene::kPartyCommand; ++i) game.Frame();
    };

    // Turn 1: daze has been held 1 turn, not more: it stays and speaks, as the
    // state shown; poison takes 30 x 10 / 100 + 2 = 5 HP.
    playTurn();
    // 30 − 5 from poison.
    EXPECT_EQ(ann.Hp, 25);
    EXPECT_EQ(ann.GetStateTurns(4), 2);
    EXPECT_EQ(ann.GetStateTurns(3), 2);
    EXPECT_EQ(lines, std::vector<std::string>{"Ann is dazed."});

    // Turn 2: daze wears off (2 turns held > 1, chance 100) with its recovery
    // line; poison hurts again but does not speak, as it was not the state shown.
    lines.clear();
    playTurn();
    EXPECT_FALSE(ann.HasState(4));
    // 25 − 5; daze's removal does not stop poison.
    EXPECT_EQ(ann.Hp, 20);
    EXPECT_EQ(lines, std::vector<std::string>{"Ann comes to."});

    // Turn 3: poison is the state shown now and speaks.
    lines.clear();
    playTurn();
    // 20 − 5 once more.
    EXPECT_EQ(ann.Hp, 15);
    EXPECT_EQ(lines, std::vector<std::string>{"Ann is poisoned."});
}

// Bo, the slowest, is to give Ann a herb; what changed since he chose may
// leave him nothing to do.
TEST(BattleSceneTest, ABattlerWhoseActionNoLongerHoldsSkipsItsTurn) {
    const struct {
        const char* name;
        // Changes the game after the actions are set but before any of them runs; nullptr leaves
        // the battle as it is.
        std::function<void(BattleGame&)> change;
        int annHp;
    } cases[] = {
        {"nothing changed: the herb heals 10", nullptr, 15},
        {"Bo has left the party", [](BattleGame& g) { g.Party().RemoveMember(2); }, 5},
        {"the party has no herb left", [](BattleGame& g) { g.Party().RemoveItem(1, 1); }, 5},
        {"the target's place is beyond the party", [](BattleGame& g) { g.Party().Member(1)->Action.TargetIndex = 2; },
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleGame game;
        TLcfGameDatabase& database = game.Game().Database();
        database.Items().Obtain(1).HpRecovery = 10;
        database.Monsters().Obtain(1).MaxHp = 500;
        // The slime only defends, so Ann's HP changes only through the herb.
        database.Monsters().Obtain(1).Actions.Obtain(1).BasicAction = TLcfgUnitActItem::kDefend;
        game.Party().AddItem(1, 1);
        TLcfgPlayerItem& ann = *game.Party().Member(0);
        TLcfgPlayerItem& bo = *game.Party().Member(1);
        // Bo gets agility 1, so he acts after Ann, and after the slime at 10.
        BattleGame::SetStats(bo, 30, 20, 10, 10, 1);
        ann.Hp = 5;
        bool changed = false;
        // On the first frame of turn execution, replaces the actions Auto chose: Ann defends and
        // Bo uses the herb on party place 0 (Ann); then the case's change is applied.
        game.Pilot = [&](std::int64_t) {
            if (changed || game.battle->Phase() != TLcfBattleScene::kTurnExecution) return;
            changed = true;
            // Ann defends so that only Bo's herb can heal her.
            ann.Action.Kind = TLcfgUnitActItem::kBasic;
            ann.Action.BasicType = TLcfgUnitActItem::kDefend;
            bo.Action.Kind = TLcfgUnitActItem::kItem;
            bo.Action.ItemId = 1;
            bo.Action.TargetKind = TLcfgUnitActItem::kOneActor;
            // Place 0 is Ann.
            bo.Action.TargetIndex = 0;
            if (c.change) c.change(game);
        };
        game.Call(1);
        game.StartBattle();
        game.Tap(platform::Key::Down);  // Auto
        game.Frame();
        game.Tap(platform::Key::Return);
        game.Frame();
        for (int i = 0; i < 300 && game.battle->Phase() != TLcfBattleScene::kPartyCommand; ++i) game.Frame();
        // Without this the expected HP would mean nothing, as no action was replaced.
        ASSERT_TRUE(changed);
        EXPECT_EQ(ann.Hp, c.annHp);
    }
}

TEST(BattleSceneTest, AMonstersActionTurnsItsSwitchesOnAndOffAndOneThatCannotActTurnsNone) {
    for (const bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "the slime sleeps and chooses nothing" : "the slime defends");
        BattleGame game({1});
        TLcfGameDatabase& database = game.Game().Database();
        TLcfMonsterItem& slime = database.Monsters().Obtain(1);
        slime.MaxHp = 500;
        TLcfMonsterActItem& act = slime.Actions.Obtain(1);
        act.BasicAction = TLcfgUnitActItem::kDefend;
        act.SetsSwitchOn = true;
        // A slime that acts turns switch 3 on and switch 4 off; switch 4 starts on so the off part
        // can be seen.
        act.SwitchOnId = 3;
        act.SetsSwitchOff = true;
        act.SwitchOffId = 4;
        // Sleep never wears off here, so a sleeping slime stays unable to act for the whole turn.
        database.States().Obtain(2).AutoRecoveryChance = 0;
        TLcfgSystem& system = game.Game().System();
        system.SetSwitch(4, true);
        game.Call(1);
        game.StartBattle();
        // Added after StartBattle, once the troop exists.
        if (asleep) game.Troop().Items(0)->AddState(2);
        game.Tap(platform::Key::Down);  // Auto
        game.Frame();
        game.Tap(platform::Key::Return);
        game.Frame();
        for (int i = 0; i < 200 && game.battle->Phase() != TLcfBattleScene::kPartyCommand; ++i) game.Frame();
        ASSERT_EQ(game.battle->Phase(), TLcfBattleScene::kPartyCommand);
        // The defending slime flips both switches; the sleeping one chooses no action and leaves
        // both as they were.
        EXPECT_EQ(system.Switch(3), !asleep);
        EXPECT_EQ(system.Switch(4), asleep);
    }
}

TEST(BattleSceneTest, NobodyAbleToTakeCommandsStartsTheTurnAtOnce) {
    BattleGame game;
    // State 2 is Sleep, whose CannotAct leaves nobody who can take commands.
    for (int i = 0; i < 2; ++i) game.Party().Member(i)->AddState(2);  // asleep
    game.Call(1);
    // Decision is held through the single pass, so the set-up waits run short; the pass ends with
    // the turn already running.
    game.Key(platform::Key::Return, true);
    game.Frame();
    EXPECT_EQ(game.battle->Phase(), TLcfBattleScene::kTurnExecution);
    EXPECT_EQ(game.Party().Turn, 1);
    EXPECT_FALSE(game.battle->Windows().PartyCommandWindow.IsShown());
    EXPECT_FALSE(game.battle->Windows().StatusWindow.IsShown());
    // No action is chosen for a member who cannot act.
    EXPECT_EQ(game.Party().Member(0)->Action.Kind, TLcfgUnitActItem::kNone);
}

TEST(BattleSceneTest, EscapeFailsByChanceGrowsByTenAndAlwaysSucceedsOnFirstStrike) {
    {
        BattleGame game;
        // Party agility 10 against 40 gives 150 − 400, kept at 0.
        game.Game().Database().Monsters().Obtain(1).Agility = 40;  // chance 0
        game.Call(1);
        game.StartBattle();
        EXPECT_EQ(game.battle->Commands().EscapeChance(), 0);
        game.Tap(platform::Key::Up);  // the cursor wraps to Escape
        game.Frame();
        game.Tap(platform::Key::Return);
        game.Frame();
        // A failed attempt raises the chance by 10 for the next one.
        EXPECT_EQ(game.battle->Commands().EscapeChance(), 10);
        EXPECT_EQ(game.battle->Phase(), TLcfBattleScene::kTurnExecution) << "the monsters act";
        EXPECT_EQ(game.Party().Member(0)->Action.Kind, TLcfgUnitActItem::kNone);
        EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Battle);
    }
    for (const bool firstStrike : {false, true}) {
        BattleGame game;
        // With no first strike, agility 1 gives 150 − 10, kept at 100, so the escape succeeds by
        // its chance; with a first strike the chance is 0 and it succeeds anyway.
        game.Game().Database().Monsters().Obtain(1).Agility = firstStrike ? 40 : 1;  // chance 0 or 100
        game.Call(1, true, false, firstStrike);
        game.StartBattle();
        game.Tap(platform::Key::Up);
        game.Frame();
        game.Tap(platform::Key::Return);
        game.Frame();
        EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field) << firstStrike;
        // An escape writes kEscape into the result byte and counts both an escape and a battle.
        EXPECT_EQ(game.result->at(0), TLcfBattleScene::kEscape) << firstStrike;
        EXPECT_EQ(game.Party().Escapes, 1);
        EXPECT_EQ(game.Party().Battles, 1);
    }
}

TEST(BattleSceneTest, OnAFirstStrikeTheMonstersWaitOutTheFirstTurn) {
    BattleGame game;
    // 500 HP keeps the slime alive through the first turn.
    game.Game().Database().Monsters().Obtain(1).MaxHp = 500;
    game.Call(1, true, false, /*firstStrike=*/true);
    bool shown = false;
    std::vector<int> monsterKinds;
    // Notes whether "First strike!" was ever shown, and the slime's action kind on the first frame
    // of turn execution.
    game.Pilot = [&](std::int64_t) {
        TLcfBattleScene& battle = *game.battle;
        shown = shown || battle.Windows().MessageWindow.Line(0) == "First strike!";
        if (monsterKinds.empty() && battle.Phase() == TLcfBattleScene::kTurnExecution && game.Troop().Count() > 0) {
            monsterKinds.push_back(game.Troop().Items(0)->Action.Kind);
        }
    };
    // No Call here: the call stored before StartBattle already carries the first strike.
    game.StartBattle();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(game.battle->HandOver().FirstStrike);
    game.Tap(platform::Key::Down);  // Auto
    game.Frame();
    game.Tap(platform::Key::Return);
    game.Frame();
    for (int i = 0; i < 20 && game.battle->Phase() != TLcfBattleScene::kPartyCommand; ++i) game.Frame();
    // The slime's action kind stays kNone for the first turn.
    EXPECT_EQ(monsterKinds, (std::vector<int>{TLcfgUnitActItem::kNone}));
    EXPECT_EQ(game.battle->Phase(), TLcfBattleScene::kPartyCommand);
    EXPECT_FALSE(game.battle->HandOver().FirstStrike) << "cleared when the first turn's list is done";
    // The turn counter is 1 after that one turn.
    EXPECT_EQ(game.Party().Turn, 1);
}

TEST(BattleSceneTest, PausesShortenWithDecisionOrShiftAndHoldWhileCancelIsDown) {
    const struct {
        const char* name;
        platform::Key key;
        int heldFrames;
        // frames is how many drawn frames Wait(20, 40) takes in each case.
        int frames;
    } cases[] = {
        {"nothing held: the longest pause", platform::Key::None, 0, 40},
        {"decision held: minimum + 1", platform::Key::Return, 1000, 21},
        {"Shift held: minimum + 1", platform::Key::LShift, 1000, 21},
        {"cancel held: on until released", platform::Key::Escape, 100, 101},
    };
    for (const auto& c : cases) {
        BattleGame game;
        game.Call(1);
        game.StartBattle();
        // Pressed before the wait starts and kept down until heldFrames drawn frames have passed;
        // 1000 is longer than any of these waits, so the key stays down throughout.
        if (c.key != platform::Key::None) game.Key(c.key, true);
        const std::int64_t start = game.frames;
        game.Pilot = [&](std::int64_t frame) {
            if (frame - start == c.heldFrames && c.key != platform::Key::None) game.Key(c.key, false);
        };
        // Wait returns true here in each case.
        EXPECT_TRUE(game.battle->Wait(20, 40)) << c.name;
        // Holding cancel keeps the wait going until the key is released at 100 frames, one frame
        // past the release.
        EXPECT_EQ(game.frames - start, c.frames) << c.name;
    }
}

TEST(BattleSceneTest, VictoryHandsOutExperienceGoldAndDropsAndReturnsToTheFieldsMusic) {
    BattleGame game;
    game.Call(2);
    // Decision on every other frame chooses Fight and Attack for each member until both visible
    // slimes fall.
    game.DecisionPilot();
    game.RunToEnd();
    ASSERT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_EQ(game.result->at(0), TLcfBattleScene::kVictory);
    EXPECT_EQ(game.Party().Gold, 10) << "5 from each visible slime, none from the hidden one";
    EXPECT_EQ(game.Party().ItemCount(1), 2) << "100 % drops always";
    // 7 EXP from each of the two visible slimes; each member gets the whole 14, not a share of it.
    EXPECT_EQ(game.Party().Member(0)->Exp, 14);
    EXPECT_EQ(game.Party().Member(1)->Exp, 14);
    EXPECT_EQ(game.Party().Victories, 1);
    EXPECT_EQ(game.Party().Battles, 1);
    EXPECT_EQ(game.Game().System().CurrentMusic.FileName, "town");
    EXPECT_EQ(game.Game().System().CurrentMusic.FadeIn, 0);
    // The troop is emptied when the battle ends.
    EXPECT_EQ(game.Troop().Count(), 0) << "the troop goes with the battle";
    EXPECT_FALSE(game.battle->Started());
}

TEST(BattleSceneTest, ADropChanceOfZeroNeverDrops) {
    // Six seeds give six different runs of random draws; a 0 % drop never drops in any of them.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        BattleGame game({1, 2}, seed);
        game.Call(3);
        game.DecisionPilot();
        game.RunToEnd();
        ASSERT_EQ(game.Game().CurrentScene(), SceneNumber::Field) << seed;
        EXPECT_EQ(game.Party().ItemCount(1), 0) << seed;
    }
}

TEST(BattleSceneTest, DefeatGoesToGameOverOrBackToTheFieldWhenTheEventContinues) {
    for (const bool continues : {false, true}) {
        BattleGame game({1});
        // One HP against a slime with attack 200 makes defeat certain.
        BattleGame::SetStats(*game.Party().Member(0), 1, 1, 0, 1, 1);
        game.Game().Database().Monsters().Obtain(1).Attack = 200;
        game.Call(1, true, continues);
        game.DecisionPilot();
        game.RunToEnd();
        EXPECT_EQ(game.result->at(0), TLcfBattleScene::kDefeat) << continues;
        EXPECT_EQ(game.Game().CurrentScene(), continues ? SceneNumber::Field : SceneNumber::GameOver);
        // Defeats and Battles are counted only when the event continues after the defeat.
        EXPECT_EQ(game.Party().Defeats, continues ? 1 : 0);
        EXPECT_EQ(game.Party().Battles, continues ? 1 : 0);
    }
}

TEST(BattleSceneTest, TheResultIsNotStoredOnceTheWaitingFrameHasEnded) {
    BattleGame game;
    game.Call(1);
    // The weak pointer sees whether anything else still keeps the result buffer alive.
    std::weak_ptr<TLcfgBranchBytes> bytes = game.result;
    // The game now holds the only owning pointer, the one stored in the battle call.
    game.result.reset();  // the frame that started the battle is gone
    game.DecisionPilot();
    game.RunToEnd();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    // After the battle the buffer is gone, so neither the scene nor the finished call kept hold of
    // it.
    EXPECT_TRUE(bytes.expired());
}

TEST(BattleSceneTest, TheRunningTimerAbortsTheBattle) {
    BattleGame game;
    // A running timer of 1 aborts the battle: Battles counts it, while Victories, Escapes and
    // Defeats stay 0.
    game.Party().SetTimer(1);
    game.Party().StartTimer(true, true);
    game.Call(1);
    for (int i = 0; i < 200 && game.Game().CurrentScene() == SceneNumber::Battle; ++i) game.Frame();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_EQ(game.result->at(0), TLcfBattleScene::kAbort);
    EXPECT_EQ(game.Party().Battles, 1);
    EXPECT_EQ(game.Party().Victories + game.Party().Escapes + game.Party().Defeats, 0);
}

TEST(BattleSceneTest, AResetDuringTheEndingsTransitionLeavesTheNextBattleItsTroopPages) {
    BattleGame game;
    game.Party().SetTimer(1);
    game.Party().StartTimer(true, true);
    game.Call(1);
    // F12 once the result is stored: the battle is fading out to the field.
    game.Pilot = [&](std::int64_t) {
        // The reset is asked for once the abort has been stored, while the scene is on its way
        // back to the field.
        if (game.result->at(0) == TLcfBattleScene::kAbort) game.player.draw.RequestReset();
    };
    // The reset leaves RunToEnd as an exception thrown out of the frame loop.
    EXPECT_THROW(game.RunToEnd(200), EOrvaleDrawReset);
    game.Pilot = nullptr;
    game.Game().ResetGameState();
    // Clears the scene's own state after the game state is reset, before a second battle is
    // started on the same scene.
    game.battle->Reset();

    game.Game().SetCurrentScene(SceneNumber::Battle);
    TroopPage(game.Game(), {{TEventCode::EndBattle, ""}});
    // Puts the initial byte back so this battle's own result can be seen.
    game.result->at(0) = 0xEE;
    game.Call(1);
    // A battle that skips its troop pages waits for them inside a frame.
    int framesLeft = 600;
    // Throws after 600 drawn frames, stopping the test when a troop page never runs; RunToEnd
    // limits the passes of the loop but not the frames waited inside one pass.
    game.Pilot = [&](std::int64_t) {
        if (--framesLeft == 0) throw std::runtime_error("the battle waits for its troop page for ever");
    };
    EXPECT_NO_THROW(game.RunToEnd(300));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field) << "the troop page never ran";
    // kAbort here comes from the page's EndBattle, since the timer was reset with the game state.
    EXPECT_EQ(game.result->at(0), TLcfBattleScene::kAbort);
}

TEST(BattleSceneTest, ATroopPageSpeaksInTheEventMessageWindowAndEndsTheBattle) {
    BattleGame game;
    TroopPage(game.Game(), {{TEventCode::ShowMessage, "Help!"}, {TEventCode::EndBattle, ""}});
    game.Call(1);
    std::vector<std::string> said;
    // Keeps the first lines the event message window shows and taps decision on every other frame
    // to move the message and the battle on.
    game.Pilot = [&](std::int64_t frame) {
        TLcfMessageWindow& window = game.battle->EventMessageWindow();
        if (window.IsShown() && window.LineCount() > 0 && said.empty()) said = window.Lines();
        if (frame % 2 == 0) game.Tap(platform::Key::Return);
    };
    game.RunToEnd();
    EXPECT_EQ(said, (std::vector<std::string>{"Help!"}));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_EQ(game.result->at(0), TLcfBattleScene::kAbort);
    EXPECT_EQ(game.Party().Battles, 1);
    // The script that ran the troop page has finished by the time the scene leaves the battle.
    EXPECT_FALSE(game.battle->Scripter().IsRunning());
}

TEST(BattleSceneTest, ATroopPagePlaysAMovieOverTheBattle) {
    BattleGame game;
    const std::string movie = game.player.folder.Write("game/Movie/Clip.avi");
    // The page names the movie "clip", while the expected path is the file written as
    // Movie/Clip.avi.
    TroopPage(game.Game(), {{TEventCode::PlayMovie, "clip"}, {TEventCode::EndBattle, ""}});
    std::vector<std::string> played;
    // Records each path the draw layer is asked to play, without playing anything.
    game.player.draw.MoviePlayer = [&](const std::string& path, const OrvaleRect&) { played.push_back(path); };
    game.Call(1);
    game.DecisionPilot();
    game.RunToEnd();
    EXPECT_EQ(played, (std::vector<std::string>{movie}));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
}

TEST(BattleSceneTest, ATroopPageThatEndsTheGameLeavesTheBattleAtOnce) {
    BattleGame game;
    TroopPage(game.Game(), {{TEventCode::GameOver, ""}, {TEventCode::ShowMessage, "never"}});
    game.Call(1);
    game.DecisionPilot();
    game.RunToEnd();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::GameOver);
    // The result byte still holds its initial value.
    EXPECT_EQ(game.result->at(0), 0xEE) << "no result for a battle the game left";
    // A battle left this way is not counted, and the troop and the scene's started state are
    // cleared all the same.
    EXPECT_EQ(game.Party().Battles, 0);
    EXPECT_EQ(game.Troop().Count(), 0);
    EXPECT_FALSE(game.battle->Started());
}

TEST(BattleSceneTest, StatusRowsShowEachMemberWithHpColours) {
    BattleGame game({1, 2, 3, 4});
    TLcfgPartyInfo& party = game.Party();
    // 7 is at most a quarter of 30 (7.5), so Bo's HP colour is 4.
    party.Member(1)->Hp = 7;  // a quarter of 30 or less: critical
    party.Member(2)->Hp = 0;
    // Cnn has 0 HP and Down, which gives HP colour 5.
    party.Member(2)->AddState(1);
    party.Member(3)->Sp = 0;
    EXPECT_EQ(party.Member(0)->GetHpColor(), 0);
    EXPECT_EQ(party.Member(1)->GetHpColor(), 4);
    EXPECT_EQ(party.Member(2)->GetHpColor(), 5);
    EXPECT_NE(party.Member(3)->GetSpColor(), 5) << "SP is never shown knocked out";
    game.Call(1);
    game.StartBattle();
    TLcfBattleStatusWindow& status = game.battle->Windows().StatusWindow;
    EXPECT_EQ(status.ItemCount, 4);
    // Rows are 16 pixels high and start 8 pixels from the top of the content sheet.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(status.ItemRect(row).Top, 8 + 16 * row) << row;

    // The rows as the table lays them out, drawn by hand with the text routine.
    TLcfSystemGraphic& text = game.Game().System().SystemGraphic;
    // Draws on a cleared sheet the same size as the window's content, with the same text routine
    // and the positions given in the failure message.
    TOrvaleSheet expected;
    expected.SetSize(status.ContentSheet.Width(), status.ContentSheet.Height());
    expected.Clear();
    const struct {
        const char* name;
        const char* state;
        int stateColour;
        const char* hp;
        int hpColour;
        const char* sp;
    } rows[] = {
        {"Ann", "", 0, " 30", 0, "  0"},
        {"Bo", "", 0, "  7", 4, "  0"},
        {"Cnn", "Down", party.Member(2)->GetStateColor(), "  0", 5, "  0"},
        {"Dnn", "", 0, " 30", 0, "  0"},
    };
    for (int row = 0; row < 4; ++row) {
        const auto& r = rows[row];
        const int y = 8 + 16 * row;
        text.DrawText(expected, 8, y, 0, r.name);
        text.DrawText(expected, 90, y, r.stateColour, r.state);
        text.DrawText(expected, 146, y, 1, "HP");
        text.DrawText(expected, 206, y, 1, "SP");
        text.DrawText(expected, 158, y, r.hpColour, r.hp);
        text.DrawText(expected, 176, y, 0, "/ 30");
        text.DrawText(expected, 218, y, party.Member(row)->GetSpColor(), r.sp);
    }
    int differences = 0;
    // Compares just the four rows (y 8..71) across the 244-pixel width of the status window.
    for (int y = 8; y < 72; ++y) {
        for (int x = 0; x < 244; ++x) differences += status.ContentSheet.ScanLine(y)[x] != expected.ScanLine(y)[x];
    }
    EXPECT_EQ(differences, 0)
        << "names at 8, states at 90, labels at 146 and 206, HP at 158, maximum at 176, SP at 218";
    EXPECT_TRUE(testing::MatchesGolden(*game.player.draw.ScreenBoard(), "battle_command_phase"));
}

TEST(BattleSceneTest, PicturesOfAMessageAndOfAMonsterAboutToAct) {
    BattleGame game({1});
    game.Game().Database().Monsters().Obtain(1).MaxHp = 500;
    game.Call(1);
    bool messageTaken = false;
    bool flashTaken = false;
    game.Pilot = [&](std::int64_t) {
        TLcfBattleScene& battle = *game.battle;
        if (!messageTaken && battle.Windows().MessageWindow.Line(0) == "Slime appears!") {
            battle.Draw();
            EXPECT_TRUE(testing::MatchesGolden(*game.player.draw.ScreenBoard(), "battle_message"));
            messageTaken = true;
        }
        if (!flashTaken && game.Troop().Count() > 0 && game.Troop().Items(0)->FlashFrames == 9) {
            battle.Draw();
            EXPECT_TRUE(testing::MatchesGolden(*game.player.draw.ScreenBoard(), "battle_monster_flash"));
            flashTaken = true;
        }
    };
    // The first pass runs the set-up and the announcement, with no key held.
    game.Frame();
    game.Tap(platform::Key::Down);  // Auto
    game.Frame();
    game.Tap(platform::Key::Return);
    // At most 100 frames for the slime to begin its flash.
    for (int i = 0; i < 100 && !flashTaken; ++i) game.Frame();
    EXPECT_TRUE(messageTaken);
    EXPECT_TRUE(flashTaken);
}

// RGB565 of palette index c of the fixture's pictures: red c mod 32, green c div 32.
constexpr std::uint16_t FixturePixel(int c) { return static_cast<std::uint16_t>((c % 32) << 11 | (c / 32) << 5); }

TEST(BattleSceneTest, AnAnimationMidPlayDrawsItsFrameOnTheMonstersFeet) {
    constexpr int kBlastColour = 120;
    BattleGame game({1});
    TLcfAnimationItem& animation = game.Game().Database().Animations().Obtain(1);
    animation.SheetName = "Blast";
    animation.Frames.Clear();
    // Frame 1 centred, frame 2 (shown at counters 2 and 3) 20 pixels right.
    for (int f = 1; f <= 3; ++f) animation.Frames.Obtain(f).Cells.Obtain(1).X = f == 2 ? 20 : 0;
    // Only the first 96 columns of the sheet have the blast colour, so the cell drawn is a 96 x 96
    // square of it.
    game.WriteImage("Battle/Blast.bmp", 480, 96, [](int x, int) { return x < 96 ? kBlastColour : 0; });
    game.Call(1);
    game.StartBattle();
    // Starts animation 1 on troop member 0, the slime.
    game.battle->PlayAnimation(1, 0);
    for (int i = 0; i < 3; ++i) game.Frame();
    const TLcfgMonster& troop = game.Troop();
    ASSERT_TRUE(troop.Animating);
    ASSERT_EQ(troop.AnimationCounter, 3) << "frame 2 of 3";
    game.battle->Draw();

    // The slime (24 x 16) stands at (100, 90); anchored at the bottom the
    // frame's centre is (100, 98), the cell 20 to the right: (120, 98).
    const TOrvaleBoard& screen = *game.player.draw.ScreenBoard();
    const std::uint16_t blast = FixturePixel(kBlastColour);
    const struct {
        int x, y;
        bool inside;
    } points[] = {
        {72, 50, true},  {167, 50, true},  {72, 145, true},  {167, 145, true},  {100, 90, true},
        {71, 98, false}, {168, 98, false}, {120, 49, false}, {120, 146, false},
    };
    // The square spans x 120 − 48 = 72 to 120 + 47 = 167 and y 98 − 48 = 50 to 98 + 47 = 145; each
    // listed point lies just inside or just outside that span.
    for (const auto& p : points) {
        EXPECT_EQ(screen.ScanLine(p.y)[p.x] == blast, p.inside) << "(" << p.x << ", " << p.y << ")";
    }
    // Row 98 is in the lower half of the backdrop, so it has the second backdrop colour.
    EXPECT_EQ(screen.ScanLine(98)[71], FixturePixel(kBackdropColour + 1)) << "the backdrop beside the cell";
    EXPECT_TRUE(testing::MatchesGolden(screen, "battle_animation"));
}

TEST(BattleSceneTest, PictureOfTheVictoryMessage) {
    BattleGame game;
    game.Call(2);
    bool taken = false;
    // On the first frame that the event message window shows the fully typed "Victory!" page,
    // checks its lines, its box and the battle's own message window, then takes a picture; taps
    // decision on every other frame throughout.
    game.Pilot = [&](std::int64_t frame) {
        TLcfMessageWindow& window = game.battle->EventMessageWindow();
        if (!taken && window.IsShown() && window.AllTyped() && window.LineCount() > 0 &&
            window.Lines()[0].starts_with("Victory!")) {
            // The first page: four lines of the pool, the wait codes kept.
            EXPECT_EQ(window.Lines(), (std::vector<std::string>{"Victory!\\|", "14\001EXP gained\\.",
                                                                "Found\00110G!\\.", "Herb found!\\."}));
            // The window spans the full 320-pixel width of the bottom band that the command and
            // status windows use.
            EXPECT_EQ(Box(window), (WindowBox{0, 160, 320, 80})) << "at the bottom in any scene but the map";
            EXPECT_FALSE(game.battle->Windows().MessageWindow.IsShown()) << "the battle's own lines give way";
            game.battle->Draw();
            EXPECT_TRUE(testing::MatchesGolden(*game.player.draw.ScreenBoard(), "battle_victory"));
            taken = true;
        }
        if (frame % 2 == 0) game.Tap(platform::Key::Return);
    };
    game.RunToEnd();
    EXPECT_TRUE(taken);
    // The result is stored only after every victory page has been tapped through.
    EXPECT_EQ(game.result->at(0), TLcfBattleScene::kVictory);
}

}  // namespace
}  // namespace vandrel
