/*
 * Exercises the commands that hand control to another scene through the map interpreter: battle,
 * shop, inn, name input, save, main menu, game over and return to title. SceneCallWorld installs a
 * SwitchingScene as the environment's host, so a scene call also changes the system's scene byte
 * and the interpreter stops for the frame. Each command leaves the data its scene needs in the
 * TLcfgSceneCalls record. Battle and inn results come back through a result target that later
 * selects a case branch of the waiting event. The tests drive this by storing a result, setting
 * the scene back to Field and running another frame. InnWorld adds vocabulary and answers the
 * inn's message window.
 */
#include "script/CommandsScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "data/LD_TestSupport.h"
#include "data/LD_Vocabulary.h"
#include "script/MapScriptFixture.h"
#include "shell/SceneHost.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MapScriptWorld;
using testing::Mark;
using testing::MessageOf;
using testing::ScriptText;

constexpr int kBattle = Code(TEventCode::StartBattle);
constexpr int kShop = Code(TEventCode::OpenShop);
constexpr int kInn = Code(TEventCode::Inn);
constexpr int kName = Code(TEventCode::NameInput);
constexpr int kSave = Code(TEventCode::OpenSaveScreen);
constexpr int kMenu = Code(TEventCode::OpenMainMenu);
constexpr int kGameOver = Code(TEventCode::GameOver);
constexpr int kTitle = Code(TEventCode::ReturnToTitle);
constexpr int kVictory = Code(TEventCode::BattleVictoryCase);
constexpr int kEscape = Code(TEventCode::BattleEscapeCase);
constexpr int kDefeat = Code(TEventCode::BattleDefeatCase);
constexpr int kBattleEnd = Code(TEventCode::BattleResultEnd);
constexpr int kStay = Code(TEventCode::InnStayCase);
constexpr int kDecline = Code(TEventCode::InnDeclineCase);
// The line closing the inn's cases; it has no handler.
constexpr int kInnEnd = 20732;

// A scene that switches the scene byte as the field scene does, so the map
// interpreter stops for the frame as it would in the game.
class SwitchingScene : public testing::TransferScene {
public:
    // Records the call through the base class first, then sets the scene byte only when a system
    // is attached, which SceneCallWorld does in its constructor.
    void CallScene(std::uint8_t scene) override {
        FakeScene::CallScene(scene);
        if (System != nullptr) System->Scene = scene;
    }
    TLcfgSystem* System = nullptr;
};

// The map world with troops 1 and 4, the party on ground (terrain 4, its
// backdrop "Meadow"), variable 7 holding 4 and variable 8 holding 9.
class SceneCallWorld : public MapScriptWorld {
public:
    // Only troops 1 and 4 exist, so troop 2, troop 0 and the 9 held in variable 8 all count as
    // unknown in the refusal test.
    SceneCallWorld() {
        TLcfGameDatabase& database = world.database;
        database.Troops().Obtain(1);
        database.Troops().Obtain(4);
        database.Terrains().Obtain(testing::kGroundTerrain).BattleBackground = "Meadow";
        world.system.SetVariable(7, 4);
        world.system.SetVariable(8, 9);
        // Wiring the scene to the system and making it the environment's host lets a scene call
        // stop the interpreter and lets the tests read what was handed over.
        scene.System = &world.system;
        scene.Party = &party;
        environment.Host = &scene;
    }
    // Battle, shop, name and save commands each fill their own optional in this record.
    TLcfgSceneCalls& Calls() { return environment.Calls; }
    // Runs the map interpreter's frames until the script ends or a scene
    // takes over.
    void RunFrame() { mapScripter.RunMap(); }

    // Owned by the world and reached through environment.Host, so it lives as long as the world
    // that points at it.
    SwitchingScene scene;
};

TEST(CommandsScenesTest, StartBattleHandsTheTroopBackdropAndRulesToTheBattle) {
    struct Case {
        const char* name;
        // p0 picks the troop by id (0) or by variable (1), and p1 is that id or variable. p2 = 1
        // takes the backdrop from the text, and p3 is 0 for no escape, 1 for escape ending the
        // event and 2 for an escape branch. p4 gives defeat a branch and p5 is first strike.
        std::vector<int> params;
        std::string text;
        std::string backdropOverride;
        int troop;
        std::string backdrop;
        bool canEscape, continueOnDefeat, firstStrike, endOnEscape;
    };
    const Case cases[] = {
        {"troop by id on the terrain's backdrop", {0, 1, 0, 0, 0, 0}, "", "", 1, "Meadow", false, false, false, false},
        {"troop from a variable", {1, 7, 0, 0, 0, 0}, "", "", 4, "Meadow", false, false, false, false},
        {"a named backdrop wins over everything",
         {0, 1, 1, 0, 0, 0},
         "Cave",
         "Castle",
         1,
         "Cave",
         false,
         false,
         false,
         false},
        {"the map's backdrop wins over the terrain",
         {0, 1, 0, 0, 0, 0},
         "Cave",
         "Castle",
         1,
         "Castle",
         false,
         false,
         false,
         false},
        {"escape ends the event", {0, 1, 0, 1, 0, 0}, "", "", 1, "Meadow", true, false, false, true},
        {"escape has its own branch", {0, 1, 0, 2, 0, 0}, "", "", 1, "Meadow", true, false, false, false},
        {"defeat has its own branch", {0, 1, 0, 0, 1, 0}, "", "", 1, "Meadow", false, true, false, false},
        {"first strike", {0, 4, 0, 0, 0, 1}, "", "", 4, "Meadow", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneCallWorld w;
        // The cases show the backdrop precedence: the command's named backdrop when p2 is 1, else
        // the map's override, else the terrain's "Meadow".
        w.world.system.BattleBackdropOverride = c.backdropOverride;
        w.Run({L(kBattle, 0, c.params, c.text), Mark(9)});
        EXPECT_EQ(w.scene.ScenesCalled, std::vector<int>{SceneNumber::Battle});
        ASSERT_TRUE(w.Calls().Battle.has_value());
        const TLcfgBattleCall& battle = *w.Calls().Battle;
        EXPECT_EQ(battle.TroopId, c.troop);
        EXPECT_EQ(battle.BackdropName, c.backdrop);
        EXPECT_EQ(battle.CanEscape, c.canEscape);
        EXPECT_EQ(battle.ContinueOnDefeat, c.continueOnDefeat);
        EXPECT_EQ(battle.FirstStrike, c.firstStrike);
        EXPECT_EQ(w.mapScripter.EndOnEscape, c.endOnEscape);
        // The result target stays alive while the event waits for the battle.
        EXPECT_TRUE(battle.ResultTarget.Alive());
        // The scene has changed: nothing after the command ran in this frame.
        EXPECT_EQ(w.Trace(), 0);
        EXPECT_FALSE(w.Calls().Shop || w.Calls().Name || w.Calls().Save);
    }
}

TEST(CommandsScenesTest, ABattleAgainstATroopNobodyMadeIsRefused) {
    struct Case {
        const char* name;
        std::vector<int> params;
    };
    const Case cases[] = {
        {"an unknown id", {0, 2, 0, 0, 0, 0}},
        {"troop 0", {0, 0, 0, 0, 0, 0}},
        {"an unknown id from a variable", {1, 8, 0, 0, 0, 0}},
        {"an empty variable", {1, 20, 0, 0, 0, 0}},
        {"a selection other than id or variable", {2, 1, 0, 0, 0, 0}},
        {"a negative selection", {-1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneCallWorld w;
        // MessageOf yields the error raised while running. Every bad selection ends in the same
        // message, with no scene called and no battle recorded.
        EXPECT_EQ(MessageOf([&] { w.Run({L(kBattle, 0, c.params)}); }), "Invalid Monsters Group");
        EXPECT_TRUE(w.scene.ScenesCalled.empty());
        EXPECT_FALSE(w.Calls().Battle.has_value());
    }
}

TEST(CommandsScenesTest, TheBattleResultChoosesTheCaseOfTheWaitingEvent) {
    // The battle line sits inside a conditional body (indent 1), so its
    // result lands in the frame's second branch byte.
    struct Case {
        const char* name;
        int escape;  // p3
        std::uint8_t result;
        // Trace reads the marks that ran, in order, so 19 is mark 1 then mark 9, and 0 means none
        // ran.
        int trace;
    };
    // Results 0 to 3 stand for victory, escape, defeat and abort, as the case names show.
    const Case cases[] = {
        {"victory", 2, 0, 19},
        {"escape in its own branch", 2, 1, 29},
        {"defeat", 2, 2, 39},
        {"abort runs no case", 2, 3, 9},
        {"victory when escape ends the event", 1, 0, 19},
        {"escape ends the event", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneCallWorld w;
        // The conditional's body holds the battle and its case lines at indent 1, with each case's
        // mark one level deeper. The final mark at indent 1 runs after the cases close.
        w.Run({L(Code(TEventCode::ConditionalBranch), 0, {0, 1, 1}),  // switch 1 is off
               L(kBattle, 1, {0, 1, 0, c.escape, 1, 0}), L(kVictory, 1), Mark(1, 2), L(kEscape, 1), Mark(2, 2),
               L(kDefeat, 1), Mark(3, 2), L(kBattleEnd, 1), Mark(9, 1), L(Code(TEventCode::BranchEnd), 0)});
        ASSERT_TRUE(w.Calls().Battle.has_value());
        const TLcfgScriptData* frame = w.mapScripter.TopFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_GE(frame->BranchBytes().size(), 2U);
        // Before the result comes back, the conditional's body is already marked as entered in the
        // frame.
        EXPECT_EQ(frame->BranchBytes()[1], TLcfgScriptData::kBranchEntered);

        // The battle ends and the map takes over again.
        w.Calls().Battle->ResultTarget.Store(c.result);
        EXPECT_EQ(w.Calls().Battle->ResultTarget.Value(), c.result);
        w.world.system.Scene = SceneNumber::Field;
        w.RunFrame();
        EXPECT_EQ(w.Trace(), c.trace);
        // Every case finishes the script, and EndOnEscape is cleared even after escape ended the
        // event.
        EXPECT_FALSE(w.mapScripter.IsRunning());
        EXPECT_FALSE(w.mapScripter.EndOnEscape);
    }
}

TEST(CommandsScenesTest, AResultArrivingAfterTheEventEndedGoesNowhere) {
    SceneCallWorld w;
    w.Run({L(kBattle, 0, {0, 1, 0, 2, 0, 0})});
    // A copy of the handle, taken while the battle still waits.
    const TLcfgBranchResult target = w.Calls().Battle->ResultTarget;
    // Another event takes the interpreter over before the battle ends.
    w.world.system.Scene = SceneNumber::Field;
    // Loading another map script replaces the waiting frame, so the handle no longer has a live
    // target.
    w.LoadMap({L(Code(TEventCode::ConditionalBranch), 0, {0, 1, 1}), Mark(1, 1)});
    target.Store(2);
    EXPECT_FALSE(target.Alive());
    EXPECT_FALSE(target.Value().has_value());
    // The new frame's branch bytes stay empty, so the stored 2 did not leak into its conditional.
    EXPECT_TRUE(w.mapScripter.TopFrame()->BranchBytes().empty());
    w.RunFrame();
    // The new script runs as usual and reaches its mark.
    EXPECT_EQ(w.Trace(), 1);
}

TEST(CommandsScenesTest, EachSceneCallHandsOverWhatItsSceneNeeds) {
    struct Case {
        const char* name;
        ScriptText script;
        int scene;
        // The scene's hide count: shop and name input hide once, while save, menu and game over do
        // not hide at all.
        int hides;
        std::function<void(SceneCallWorld&)> check;
    };
    const Case cases[] = {
        {"shop",
         {L(kShop, 0, {1, 2, 0, 0, 3, 5, 3})},
         SceneNumber::Shop,
         1,
         [](SceneCallWorld& w) {
             ASSERT_TRUE(w.Calls().Shop.has_value());
             const TLcfgShopCall& shop = *w.Calls().Shop;
             EXPECT_EQ(shop.ShopMode, 1);
             EXPECT_EQ(shop.MessageStyle, 2);
             EXPECT_EQ(shop.Goods, (std::vector<std::int32_t>{3, 5, 3}));
             // Until the shop reports a deal, nothing was traded.
             EXPECT_EQ(shop.ResultTarget.Value(), 1);
             EXPECT_TRUE(w.world.system.EventMessage);
         }},
        {"shop without goods",
         {L(kShop, 0, {0, 0})},
         SceneNumber::Shop,
         1,
         [](SceneCallWorld& w) {
             ASSERT_TRUE(w.Calls().Shop.has_value());
             EXPECT_TRUE(w.Calls().Shop->Goods.empty());
         }},
        {"name input",
         {L(kName, 0, {3, 1, 1})},
         SceneNumber::Name,
         1,
         [](SceneCallWorld& w) {
             ASSERT_TRUE(w.Calls().Name.has_value());
             EXPECT_EQ(w.Calls().Name->ActorId, 3);
             EXPECT_EQ(w.Calls().Name->InitialPage, 1);
             // p0 gives the actor, p1 the initial page and p2 whether to start from the current
             // name.
             EXPECT_TRUE(w.Calls().Name->StartFromCurrentName);
         }},
        {"name input from empty",
         {L(kName, 0, {2, 0, 0})},
         SceneNumber::Name,
         1,
         [](SceneCallWorld& w) {
             ASSERT_TRUE(w.Calls().Name.has_value());
             EXPECT_EQ(w.Calls().Name->InitialPage, 0);
             EXPECT_FALSE(w.Calls().Name->StartFromCurrentName);
         }},
        {"save screen",
         {L(kSave, 0)},
         SceneNumber::SaveFile,
         0,
         [](SceneCallWorld& w) {
             ASSERT_TRUE(w.Calls().Save.has_value());
             EXPECT_TRUE(w.Calls().Save->Saving);
             // When a script opens the save screen, it is for saving and is not marked as opened
             // from the menu.
             EXPECT_FALSE(w.Calls().Save->OpenedFromMenu);
         }},
        {"main menu",
         {L(kMenu, 0)},
         SceneNumber::Menu,
         0,
         [](SceneCallWorld& w) { EXPECT_FALSE(w.Calls().Save || w.Calls().Shop || w.Calls().Name); }},
        {"game over",
         {L(kGameOver, 0)},
         SceneNumber::GameOver,
         0,
         [](SceneCallWorld& w) { EXPECT_EQ(w.world.system.CurrentMusic.FileName, "Requiem"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneCallWorld w;
        // Every case sets a game-over tune, so the game-over case can see it become the current
        // music.
        TLcfMusic requiem;
        requiem.FileName = "Requiem";
        w.world.system.SetSystemMusic(TLcfSystemMusicKind::GameOver, requiem);
        ScriptText script = c.script;
        w.Run(script);
        EXPECT_EQ(w.scene.ScenesCalled, std::vector<int>{c.scene});
        EXPECT_EQ(w.scene.Hides, c.hides);
        c.check(w);
    }
}

TEST(CommandsScenesTest, ReturnToTitleStopsTheMusicAndSoundsAndResetsTheGame) {
    SceneCallWorld w;
    // Clearing first leaves only the calls this command makes.
    w.Audio().ClearCalls();
    w.Run({L(kTitle, 0)});
    // Return to title goes through the host's reset instead of a scene call.
    EXPECT_EQ(w.scene.Resets, 1);
    EXPECT_TRUE(w.scene.ScenesCalled.empty());
    EXPECT_TRUE(w.world.system.MusicStopped);
    const std::vector<std::string>& calls = w.Audio().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopMusic"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopSounds"), calls.end());
}

// The inn's script: the inn line, its two cases, then a mark after them.
ScriptText InnScript(int style, int price) {
    // Each case's mark sits one level deeper than its case line, so the trace shows which case ran
    // before the closing line and mark 9.
    return {L(kInn, 0, {style, price}), L(kStay, 0), Mark(1, 1), L(kDecline, 0), Mark(2, 1), L(kInnEnd, 0), Mark(9)};
}

class InnWorld : public SceneCallWorld {
public:
    // Chunk 87 is left unset, which is why style 1 shows no further line.
    InnWorld() {
        TLcfVocabulary& words = world.database.Vocabulary();
        // Style 0 at chunks 80-84, style 1 at 85-89; 95 is the currency.
        words.SetWord(80, "A bed for ");
        words.SetWord(81, " a night.");
        words.SetWord(82, "Breakfast included.");
        words.SetWord(83, "Stay");
        words.SetWord(84, "Leave");
        words.SetWord(85, "Rest for ");
        words.SetWord(86, "?");
        words.SetWord(88, "Yes");
        words.SetWord(89, "No");
        words.SetWord(95, "G");
        scene.OpenShows = true;
        // 50 gold is the default that the cases below adjust.
        world.party->Gold = 50;
    }
    // The player answers and the window finishes closing.
    void Answer(int index) {
        ASSERT_TRUE(scene.ChoiceTarget);
        scene.ChoiceTarget(index);
        scene.Exists = false;
        RunFrame();
    }
};

TEST(CommandsScenesTest, TheInnAsksWithPriceAndChoicesInTheMessageWindow) {
    struct Case {
        const char* name;
        int style;
        int price;
        int gold;
        std::vector<std::string> lines;
        std::vector<std::string> choices;
    };
    // The first line joins the style's first word, the price with the currency word from chunk 95,
    // and the style's second word. Style 0 adds its third word as a second line. 29 gold against a
    // price of 30 switches the stay choice from C[0] to C[3], while exactly 30 keeps C[0].
    const Case cases[] = {
        {"style 0 with its further line",
         0,
         30,
         50,
         {"\\$A bed for \x01"
          "30G a night.",
          "Breakfast included."},
         {"\\C[0]Stay", "\\C[0]Leave"}},
        {"style 1 without one",
         1,
         8,
         50,
         {"\\$Rest for \x01"
          "8G?"},
         {"\\C[0]Yes", "\\C[0]No"}},
        {"too little gold greys the stay",
         0,
         30,
         29,
         {"\\$A bed for \x01"
          "30G a night.",
          "Breakfast included."},
         {"\\C[3]Stay", "\\C[0]Leave"}},
        {"exactly enough gold",
         0,
         30,
         30,
         {"\\$A bed for \x01"
          "30G a night.",
          "Breakfast included."},
         {"\\C[0]Stay", "\\C[0]Leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InnWorld w;
        w.world.party->Gold = c.gold;
        w.Run(InnScript(c.style, c.price));
        EXPECT_EQ(w.scene.Lines, c.lines);
        EXPECT_EQ(w.scene.Choices, c.choices);
        EXPECT_EQ(w.scene.CancelChoice, 2);
        EXPECT_TRUE(w.scene.Inn);
        EXPECT_EQ(w.scene.Price, c.price);
        EXPECT_TRUE(w.world.system.EventMessage);
        // The inn waits on the message window and calls no scene, so nothing after it has run yet.
        EXPECT_TRUE(w.mapScripter.WaitingForMessage);
        EXPECT_TRUE(w.scene.ScenesCalled.empty());
        EXPECT_EQ(w.Trace(), 0);
    }
}

TEST(CommandsScenesTest, TheInnRestsOnlyWhenThePartyStays) {
    struct Case {
        const char* name;
        int price;
        int answer;  // -1: no dialogue
        int rests;
        int gold;
        int trace;
    };
    // Staying at 30 takes 50 gold down to 20 and runs case 1 (trace 19), while leaving keeps 50
    // and runs case 2 (trace 29). A price of 0 or below opens no window, rests at once, runs the
    // stay case and charges nothing, so -40 does not raise gold to 90.
    const Case cases[] = {
        {"stay", 30, 0, 1, 20, 19},
        {"leave", 30, 1, 0, 50, 29},
        {"price 0 rests at once without a word", 0, -1, 1, 50, 19},
        {"a negative price is free, not a gift", -40, -1, 1, 50, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InnWorld w;
        w.Run(InnScript(0, c.price));
        if (c.answer >= 0) {
            EXPECT_EQ(w.scene.InnRests, 0);
            w.Answer(c.answer);
        } else {
            EXPECT_EQ(w.scene.Opens, 0);
        }
        EXPECT_EQ(w.scene.InnRests, c.rests);
        // Whether the party stays or leaves, the scene's inn flag is cleared afterwards.
        EXPECT_FALSE(w.scene.Inn);
        EXPECT_EQ(w.world.party->Gold, c.gold);
        EXPECT_EQ(w.Trace(), c.trace);
    }
}

TEST(CommandsScenesTest, AnInnDialogueTakenAwayWithoutAnAnswerRunsNoCase) {
    InnWorld w;
    w.Run(InnScript(0, 30));
    // The window disappears without a choice ever arriving.
    w.scene.Exists = false;
    w.RunFrame();
    EXPECT_EQ(w.scene.InnRests, 0);
    EXPECT_EQ(w.world.party->Gold, 50);
    // Neither case ran; only the mark after the cases did.
    EXPECT_EQ(w.Trace(), 9);
}

}  // namespace
}  // namespace vandrel
