/*
 * Exercises TLcfgBattleScripter, the event interpreter that runs troop pages during a battle.
 * BattleWorld wires one scripter to a ScriptWorld, a BattleScene that records scene calls and
 * transfers, and a FakeBattle that records the battle host callbacks. Each test can then load a
 * script, step frames with RunBattle and inspect what was asked for. The tests cover the seven
 * page conditions, the once-per-turn page schedule driven by StartNextPage, NewTurn and Reset,
 * frame-by-frame waits, map-only commands that must be stepped over, and the battle commands
 * themselves. Trace gives the Mark lines that ran as decimal digits in run order, so 134 means
 * marks 1, 3 and then 4.
 */
#include "script/LGD_BattleScripter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "data/LD_TestSupport.h"
#include "platform/HeadlessAudio.h"
#include "script/MapScriptFixture.h"
#include "script/ScriptFixture.h"
#include "shell/SceneHost.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::Mark;
using testing::ScriptText;
using testing::ScriptWorld;
using Lines = std::vector<testing::ScriptLine>;

// Concatenates the groups in order, so a case made of several helper results can be passed as one
// Lines value.
Lines Join(std::initializer_list<Lines> groups) {
    Lines joined;
    for (const Lines& group : groups) joined.insert(joined.end(), group.begin(), group.end());
    return joined;
}

// The battle's side of the interpreter, recording what it was asked.
class FakeBattle : public TLcfgBattleHost {
public:
    // AbortBattle throws this so that RunBattle unwinds, and the tests catch it with EXPECT_THROW.
    struct Ended {};

    void ChangeBackdrop(const std::string& name) override { Backdrops.push_back(name); }
    // As the scene does: the end sequence finishes by unwinding.
    void AbortBattle() override {
        // Counted before the throw, so the test can still see the call after unwinding.
        ++Aborts;
        throw Ended{};
    }
    void SceneSwitched(std::uint8_t scene) override { Switches.push_back(scene); }
    void MonsterShown(int position) override { Shown.push_back(position); }
    void MonsterDefeated(int position) override { Defeated.push_back(position); }
    void AnimationStarted(std::int32_t animationId, std::int32_t target) override {
        Animations.push_back({animationId, target});
    }

    std::vector<std::string> Backdrops;
    int Aborts = 0;
    std::vector<int> Switches;
    std::vector<int> Shown;
    std::vector<int> Defeated;
    std::vector<std::pair<int, int>> Animations;
};

// The scene shows messages and carries out scene calls by writing the scene
// byte, as the scenes do; it counts the map's requests it should never get.
class BattleScene : public testing::FakeScene {
public:
    // Keeps a reference to the world's system state, so a BattleScene must not outlive the
    // ScriptWorld that owns that state.
    explicit BattleScene(TLcfgSystem& system) : system_(system) {}
    void CallScene(std::uint8_t scene) override {
        Called.push_back(scene);
        // Writing Scene as well as recording the call lets tests check either the scene byte or
        // the list of calls.
        system_.Scene = scene;
    }
    // Transfer requests are only counted: the map interpreter test expects 1, and the battle tests
    // expect 0.
    void RequestTransfer(int, int, int, int) override { ++Transfers; }

    std::vector<int> Called;
    int Transfers = 0;

private:
    TLcfgSystem& system_;
};

// A battle against a troop of monsters of 100 and 10 HP, the third member
// hidden), with actor 1 alone in the party, fought on scene 2.
class BattleWorld {
public:
    BattleWorld() {
        TLcfGameDatabase& database = w.world.database;
        // Actors 1 and 2 both exist in the database, but only actor 1 is put in the party below.
        // Actor 2 serves the conditions that name an actor outside the party.
        w.world.ActorRecord(1);
        w.world.ActorRecord(2);
        // The second argument is the monster's SP. MonsterSpStatesAndAppearance gets 20 - 15 = 5
        // and 10 - 4 = 6 from these two monsters.
        const int big = w.world.NewMonster(100, 20).Id;
        const int small = w.world.NewMonster(10, 10).Id;
        // Troop positions 0, 1 and 2 hold the 100 HP monster and then two of 10 HP.
        troopId = w.world.NewTroop({big, small, small});
        // Hiding the third member before the troop is set up leaves position 2 not Present until
        // ShowHiddenMonster runs.
        database.Troops().Find(troopId)->Members.Items(2)->Hidden = true;
        TLcfStatusItem& knockout = w.world.NewState(100, 1);
        knockout.AutoRecoveryChance = 0;
        w.world.NewState(50, 1);  // 2: sleep, cannot act
        w.world.Start();
        // Set after Start, so the party is actor 1 alone whatever Start put there.
        w.world.party->Members = {1};
        w.world.troop->SetUp(troopId);
        // The battle scene number is what lets the battle-only commands act; tests that switch to
        // Field see those commands do nothing.
        w.world.system.Scene = SceneNumber::Battle;
        // Messages and scene calls from the interpreter go to the BattleScene.
        w.environment.Host = &scene;
    }

    // Looked up again on each call, so changes made through Page are always seen.
    TLcfMonGroupItem& Troop() { return *w.world.database.Troops().Find(troopId); }
    TLcfgMonsterItem& Monster(int position) { return w.world.troop->GetByPosition(position); }

    // Troop page `id` (created as needed) with `text` as its script.
    TLcfBattleEventPageItem& Page(int id, const ScriptText& text, std::uint8_t flags = BattleEventFlag::SwitchA) {
        // Obtain returns the page with this id and creates it if needed, so calling Page twice
        // with one id rewrites the same page.
        TLcfBattleEventPageItem& page = Troop().Pages.Obtain(id);
        // Only the flags are set, and the trigger's other fields keep their defaults. The tests
        // make SwitchA's default hold by turning switch 1 on.
        page.Trigger.Flags = flags;
        text.Fill(page.Script);
        return page;
    }

    // The interpreter running `text` as a page of its own.
    void Load(const ScriptText& text) {
        // The script goes straight into the interpreter, bypassing the page conditions and the
        // per-turn done flags.
        TLcfEventScriptList script;
        text.Fill(script);
        scripter.Load(0, script);
    }

    // Runs frames until the interpreter is idle (at most `frames`).
    void RunToEnd(int frames = 100) {
        // The frame cap keeps a script that never ends from hanging the test.
        for (int i = 0; i < frames && scripter.IsRunning(); ++i) scripter.RunBattle();
    }

    std::int32_t Trace() const { return w.Trace(); }

    // Declaration order matters here. scene takes a reference to w's system state, and scripter
    // takes references to w's environment and to battle. Members are built in declaration order,
    // so both must stay after w and battle.
    ScriptWorld w;
    BattleScene scene{w.world.system};
    FakeBattle battle;
    TLcfgBattleScripter scripter{w.environment, battle};
    int troopId = 0;
};

TEST(BattleScripterTest, PageConditions) {
    using Setup = std::function<void(BattleWorld&, TLcfBattleEventTrigger&)>;
    // Each case sets only the listed flags and fills in the trigger and the world in setup. The
    // scripter is then asked directly, with no page involved.
    const struct {
        const char* name;
        std::uint8_t flags;
        Setup setup;
        bool holds;
    } cases[] = {
        {"no condition flag never holds", 0,
         [](BattleWorld& b, TLcfBattleEventTrigger&) { b.w.world.system.SetSwitch(1, true); }, false},
        {"switch A on", BattleEventFlag::SwitchA,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.SwitchA = 4;
             b.w.world.system.SetSwitch(4, true);
         },
         true},
        {"switch A off", BattleEventFlag::SwitchA, [](BattleWorld&, TLcfBattleEventTrigger& t) { t.SwitchA = 4; },
         false},
        {"switch B on", BattleEventFlag::SwitchB,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.SwitchB = 5;
             b.w.world.system.SetSwitch(5, true);
         },
         true},
        {"switch B off while A, not asked for, is on", BattleEventFlag::SwitchB,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             // Switch A is set and on, but only the SwitchB flag is given, so switch A's state is
             // ignored.
             t.SwitchA = 4;
             t.SwitchB = 5;
             b.w.world.system.SetSwitch(4, true);
         },
         false},
        {"variable equal to the threshold", BattleEventFlag::Variable,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.VariableId = 3;
             t.VariableThreshold = 7;
             b.w.world.system.SetVariable(3, 7);
         },
         true},
        {"variable below the threshold", BattleEventFlag::Variable,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.VariableId = 3;
             t.VariableThreshold = 7;
             b.w.world.system.SetVariable(3, 6);
         },
         false},
        {"turn 2 without interval on turn 2", BattleEventFlag::Turn,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             // TurnA keeps its default, an interval of 0, so only turn 2 itself matches.
             t.TurnB = 2;
             b.w.world.party->Turn = 2;
         },
         true},
        {"turn 2 without interval on turn 5", BattleEventFlag::Turn,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.TurnB = 2;
             b.w.world.party->Turn = 5;
         },
         false},
        {"party exhaustion 34 within 34..34", BattleEventFlag::Exhaustion,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.ExhaustionLow = 34;
             t.ExhaustionHigh = 34;
             // Half the HP, all the SP: 100 - trunc((0.5 x 2 + 1) x 100 / 3).
             TLcfgPlayerItem& actor = b.w.world.Actor(1);
             // These assertions guard the arithmetic: 20 of 40 HP is half, full SP is 1, and 100 -
             // trunc(200 / 3) = 100 - 66 = 34.
             ASSERT_EQ(actor.GetMaxHp(), 40);
             ASSERT_GT(actor.GetMaxSp(), 0);
             actor.Hp = 20;
             actor.Sp = actor.GetMaxSp();
         },
         true},
        {"party exhaustion 34 outside 35..100", BattleEventFlag::Exhaustion,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             // SP is not set here, so reaching the same 34 relies on the actor starting at full
             // SP; 34 falls just below the low bound of 35.
             t.ExhaustionLow = 35;
             b.w.world.Actor(1).Hp = 20;
         },
         false},
        {"monster at 30 of 100 HP within 0..30", BattleEventFlag::MonsterHp,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             // The range is a percentage of maximum HP, and 30 of 100 HP is 30 percent.
             t.MonsterIndex = 0;
             t.MonsterHpHigh = 30;
             b.Monster(0).Hp = 30;
         },
         true},
        {"monster at 31 of 100 HP outside 0..30", BattleEventFlag::MonsterHp,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.MonsterHpHigh = 30;
             // 31 of 100 HP is 31 percent, one above the top of the range.
             b.Monster(0).Hp = 31;
         },
         false},
        {"second monster at 5 of 10 HP within 50..50", BattleEventFlag::MonsterHp,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.MonsterIndex = 1;
             t.MonsterHpLow = 50;
             t.MonsterHpHigh = 50;
             // 5 of 10 HP is 50 percent, which shows the range is in percent, not in HP.
             b.Monster(1).Hp = 5;
         },
         true},
        {"actor at 10 of 40 HP within 25..25", BattleEventFlag::ActorHp,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             t.ActorId = 1;
             t.ActorHpLow = 25;
             t.ActorHpHigh = 25;
             // 10 of 40 HP is 25 percent.
             b.w.world.Actor(1).Hp = 10;
         },
         true},
        {"an actor outside the party counts too", BattleEventFlag::ActorHp,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             // Actor 2 is in the database but not in the party, and is still checked; 0 HP is 0
             // percent.
             t.ActorId = 2;
             t.ActorHpHigh = 0;
             b.w.world.Actor(2).Hp = 0;
         },
         true},
        {"every set condition must hold", BattleEventFlag::SwitchA | BattleEventFlag::Turn,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             b.w.world.system.SetSwitch(1, true);
             // Switch 1 meets SwitchA's default, but turn 3 fails on turn 2, and one failing
             // condition makes the whole trigger fail.
             t.TurnB = 3;
             b.w.world.party->Turn = 2;
         },
         false},
        {"all seven at once", 0x7F,
         [](BattleWorld& b, TLcfBattleEventTrigger& t) {
             // Only switch 1 and the turn are set, so the defaults of the other five conditions
             // must already hold for the trigger to pass.
             b.w.world.system.SetSwitch(1, true);
             t.TurnB = 1;
             b.w.world.party->Turn = 1;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        TLcfBattleEventTrigger trigger;
        trigger.Flags = c.flags;
        c.setup(b, trigger);
        EXPECT_EQ(b.scripter.ConditionHolds(trigger), c.holds);
    }
}

// TurnA is the interval and TurnB the first turn, and the trigger holds on TurnB + k x TurnA for k
// = 0, 1, 2 and so on. Interval 3 from turn 2 gives 2, 5, 8 and 11 within 0..12, and interval 0
// gives the first turn alone.
TEST(BattleScripterTest, TurnConditionWithInterval) {
    const struct {
        std::int32_t interval;
        std::int32_t first;
        std::vector<int> turns;
    } cases[] = {
        {3, 2, {2, 5, 8, 11}}, {0, 2, {2}},     {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {4, 0, {0, 4, 8, 12}}, {5, 7, {7, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.interval) + ", first turn " + std::to_string(c.first));
        BattleWorld b;
        TLcfBattleEventTrigger trigger;
        trigger.Flags = BattleEventFlag::Turn;
        trigger.TurnA = c.interval;
        trigger.TurnB = c.first;
        std::vector<int> turns;
        // Turns 0..12 are scanned on one world, changing only the party's turn counter.
        for (int turn = 0; turn <= 12; ++turn) {
            b.w.world.party->Turn = turn;
            if (b.scripter.ConditionHolds(trigger)) turns.push_back(turn);
        }
        EXPECT_EQ(turns, c.turns);
    }
}

TEST(BattleScripterTest, ConditionsNamingWhatIsNotThereNeverHold) {
    using Setup = std::function<void(TLcfBattleEventTrigger&)>;
    // Each of these would hold if the missing thing read as zero.
    const struct {
        const char* name;
        std::uint8_t flags;
        Setup setup;
    } cases[] = {
        {"a flag beyond the seven conditions", 0x80, [](TLcfBattleEventTrigger&) {}},
        {"a flag beyond the seven beside a condition that holds", 0x81, [](TLcfBattleEventTrigger&) {}},
        {"variable 0", BattleEventFlag::Variable, [](TLcfBattleEventTrigger& t) { t.VariableId = 0; }},
        {"a negative variable id", BattleEventFlag::Variable, [](TLcfBattleEventTrigger& t) { t.VariableId = -4; }},
        {"a variable id past every variable", BattleEventFlag::Variable,
         [](TLcfBattleEventTrigger& t) { t.VariableId = 2000000000; }},
        {"a troop position past the troop", BattleEventFlag::MonsterHp,
         [](TLcfBattleEventTrigger& t) { t.MonsterIndex = 3; }},
        {"a negative troop position", BattleEventFlag::MonsterHp,
         [](TLcfBattleEventTrigger& t) { t.MonsterIndex = -1; }},
        {"an actor the database does not have", BattleEventFlag::ActorHp,
         [](TLcfBattleEventTrigger& t) { t.ActorId = 9; }},
        {"actor 0", BattleEventFlag::ActorHp, [](TLcfBattleEventTrigger& t) { t.ActorId = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        // Switch 1 on satisfies SwitchA's default, so in the 0x81 case only the unknown flag can
        // make the trigger fail.
        b.w.world.system.SetSwitch(1, true);
        // The trigger is a reference into the troop page, so the changes setup makes are the ones
        // StartNextPage sees.
        TLcfBattleEventTrigger& trigger = b.Page(1, {Mark(1)}, c.flags).Trigger;
        c.setup(trigger);
        EXPECT_FALSE(b.scripter.ConditionHolds(trigger));
        // The page is refused when scheduled too, not only when asked about directly.
        EXPECT_FALSE(b.scripter.StartNextPage(b.Troop()));
    }
}

TEST(BattleScripterTest, SwitchesBeyondTheDatabaseListAreOffNotMissing) {
    // The system state keeps switches up to its ceiling whether or not the
    // database names them; a page on switch 0 or past the ceiling is refused.
    BattleWorld b;
    TLcfBattleEventTrigger trigger;
    trigger.Flags = BattleEventFlag::SwitchA;
    trigger.SwitchA = 0;
    EXPECT_FALSE(b.scripter.ConditionHolds(trigger));
    trigger.SwitchA = b.w.world.system.SwitchIdCeiling() + 1;
    EXPECT_FALSE(b.scripter.ConditionHolds(trigger));
    // Switch 300 lies within the ceiling, so once it is on it satisfies the condition like any
    // other switch.
    trigger.SwitchA = 300;
    b.w.world.system.SetSwitch(300, true);
    EXPECT_TRUE(b.scripter.ConditionHolds(trigger));
}

TEST(BattleScripterTest, PagesRunOncePerTurnInPageOrder) {
    BattleWorld b;
    b.w.world.system.SetSwitch(1, true);
    b.Page(1, {Mark(1)});
    b.Page(2, {Mark(2)}, 0);  // no condition: never runs
    b.Page(3, {Mark(3)});
    b.Page(4, {Mark(4)}, BattleEventFlag::SwitchB);
    // Items(3) is the fourth page, page 4. Switch 2 is still off, so page 4 waits.
    b.Troop().Pages.Items(3)->Trigger.SwitchB = 2;

    std::vector<bool> started;
    // Over three attempts, pages 1 and 3 run and the third attempt finds nothing left this turn.
    for (int i = 0; i < 3; ++i) {
        started.push_back(b.scripter.StartNextPage(b.Troop()));
        b.RunToEnd();
    }
    EXPECT_EQ(started, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(b.Trace(), 13);
    EXPECT_TRUE(b.scripter.PageDone(1));
    // Page 2 has no condition flags, so it never ran and is not marked done.
    EXPECT_FALSE(b.scripter.PageDone(2));
    EXPECT_TRUE(b.scripter.PageDone(3));

    // Page 4's switch comes on during the turn: it runs, the others wait.
    b.w.world.system.SetSwitch(2, true);
    EXPECT_TRUE(b.scripter.StartNextPage(b.Troop()));
    b.RunToEnd();
    // Pages 1 and 3 are already done this turn and are not run again.
    EXPECT_FALSE(b.scripter.StartNextPage(b.Troop()));
    EXPECT_EQ(b.Trace(), 134);

    b.scripter.NewTurn();
    EXPECT_FALSE(b.scripter.PageDone(1));
    // After NewTurn, four attempts run pages 1, 3 and 4 again, since switch 2 is still on, and the
    // fourth attempt finds none; the trace gains 134.
    for (int i = 0; i < 4; ++i) {
        b.scripter.StartNextPage(b.Troop());
        b.RunToEnd();
    }
    EXPECT_EQ(b.Trace(), 134134);

    b.scripter.NewTurn();
    b.scripter.StartNextPage(b.Troop());
    // Reset stops the page just started and clears every done flag.
    b.scripter.Reset();
    EXPECT_FALSE(b.scripter.IsRunning());
    EXPECT_FALSE(b.scripter.PageDone(1)) << "a reset clears the flags";
}

TEST(BattleScripterTest, NoPageStartsWhileOneRuns) {
    BattleWorld b;
    b.w.world.system.SetSwitch(1, true);
    b.Page(1, {L(Code(TEventCode::Wait), 0, {1}), Mark(1)});
    b.Page(2, {Mark(2)});
    ASSERT_TRUE(b.scripter.StartNextPage(b.Troop()));
    b.scripter.RunBattle();
    // While page 1 is still in its wait, no other page may start, and the interpreter stays at
    // depth 1.
    EXPECT_FALSE(b.scripter.StartNextPage(b.Troop()));
    EXPECT_EQ(b.scripter.Depth(), 1);
    b.RunToEnd();
    // Once page 1 ends, page 2 may start within the same turn.
    EXPECT_TRUE(b.scripter.StartNextPage(b.Troop()));
    b.RunToEnd();
    EXPECT_EQ(b.Trace(), 12);
}

TEST(BattleScripterTest, PagesPastTheHundredthHaveFlagsOfTheirOwn) {
    BattleWorld b;
    b.w.world.system.SetSwitch(1, true);
    b.Troop().Pages.Clear();
    b.Page(100, {Mark(1)});
    b.Page(101, {Mark(2)});
    b.Page(5000, {Mark(3)});
    // Five attempts run each of ids 100, 101 and 5000 exactly once, in id order, so each of these
    // ids keeps its own done flag.
    for (int i = 0; i < 5; ++i) {
        b.scripter.StartNextPage(b.Troop());
        b.RunToEnd();
    }
    EXPECT_EQ(b.Trace(), 123);
}

TEST(BattleScripterTest, RunsFrameByFrameWithWaitsAndMessages) {
    BattleWorld b;
    b.Load({Mark(1), L(Code(TEventCode::Wait), 0, {1}), Mark(2), L(Code(TEventCode::ShowMessage), 0, {}, "Hello"),
            Mark(3)});
    b.scene.OpenShows = true;
    b.scripter.RunBattle();
    EXPECT_EQ(b.Trace(), 1);
    // The wait of 6 frames counts its first in the frame that set it.
    for (int i = 0; i < 5; ++i) b.scripter.RunBattle();
    EXPECT_EQ(b.Trace(), 1);
    // The seventh frame ends the wait, runs Mark(2) and shows the message, and the next frame must
    // stay put while the message exists.
    b.scripter.RunBattle();
    EXPECT_EQ(b.Trace(), 12);
    EXPECT_EQ(b.scene.Lines, std::vector<std::string>{"Hello"});
    b.scripter.RunBattle();
    EXPECT_EQ(b.Trace(), 12) << "waits while the message is shown";
    // Clearing Exists closes the message, so the next frame runs Mark(3) and ends the script.
    b.scene.Exists = false;
    b.scripter.RunBattle();
    EXPECT_EQ(b.Trace(), 123);
    EXPECT_FALSE(b.scripter.IsRunning());
}

TEST(BattleScripterTest, TheEndOfAPageFlushesTheInput) {
    BattleWorld b;
    b.Load({Mark(1)});
    b.w.Press(platform::Key::Return);
    b.w.input.Update();
    ASSERT_NE(b.w.input.NewPress(), 0);
    // The page's only line ends the page, and the end of a page is expected to clear NewPress.
    b.scripter.RunBattle();
    EXPECT_FALSE(b.scripter.IsRunning());
    EXPECT_EQ(b.w.input.NewPress(), 0);
}

TEST(BattleScripterTest, MapOnlyCommandsAreSteppedOver) {
    const struct {
        const char* name;
        Lines lines;
    } cases[] = {
        {"transfer", L(Code(TEventCode::TransferParty), 0, {2, 5, 5, 0})},
        {"transfer to the memorized position", L(Code(TEventCode::TransferToMemorizedPosition), 0, {1, 2, 3})},
        {"board a vehicle", L(Code(TEventCode::BoardOrLeaveVehicle), 0)},
        {"vehicle position", L(Code(TEventCode::SetVehiclePosition), 0, {0, 0, 1, 2, 3})},
        {"map battle animation", L(Code(TEventCode::ShowBattleAnimation), 0, {1, 10005, 1})},
        {"flash a character", L(Code(TEventCode::FlashCharacter), 0, {10005, 31, 31, 31, 31, 10, 1})},
        {"wait for all movement", L(Code(TEventCode::WaitForAllMovement), 0)},
        {"name input", L(Code(TEventCode::NameInput), 0, {1, 0, 0})},
        {"save screen", L(Code(TEventCode::OpenSaveScreen), 0)},
        {"main menu", L(Code(TEventCode::OpenMainMenu), 0)},
        {"a battle and its result cases",
         Join({L(Code(TEventCode::StartBattle), 0, {0, 1, 0, 1, 1}), L(Code(TEventCode::BattleVictoryCase), 0),
               Mark(7, 1), L(Code(TEventCode::BattleEscapeCase), 0), Mark(8, 1),
               L(Code(TEventCode::BattleDefeatCase), 0), Mark(9, 1), L(Code(TEventCode::BattleResultEnd), 0)})},
        {"a shop and its result cases",
         Join({L(Code(TEventCode::OpenShop), 0, {0, 0, 1, 0, 1}), L(Code(TEventCode::ShopTradedCase), 0), Mark(7, 1),
               L(Code(TEventCode::ShopNoTradeCase), 0), Mark(8, 1), L(Code(TEventCode::BranchEnd), 0)})},
        {"an inn and its result cases",
         Join({L(Code(TEventCode::Inn), 0, {0, 10, 1}), L(Code(TEventCode::InnStayCase), 0), Mark(7, 1),
               L(Code(TEventCode::InnDeclineCase), 0), Mark(8, 1), L(Code(TEventCode::BranchEnd), 0)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        // A map whose party runs a forced route: a wait for movement that
        // ran would never end.
        b.w.roster.RoutesPending = true;
        // The case's lines sit between two marks, so a Trace of 12 shows everything between them
        // was passed over. Marks 7, 8 and 9 inside the result cases never reach the trace, so each
        // case body is skipped along with its command.
        b.Load({Mark(1), c.lines, Mark(2)});

        // A single frame must reach the end, so no command may wait. With routes pending, a wait
        // for movement would never finish.
        b.scripter.RunBattle();
        EXPECT_FALSE(b.scripter.IsRunning());
        EXPECT_EQ(b.Trace(), 12);
        EXPECT_EQ(b.scene.Transfers, 0);
        EXPECT_TRUE(b.scene.Called.empty());
        EXPECT_EQ(b.w.world.system.Scene, SceneNumber::Battle);
        EXPECT_FALSE(b.w.environment.Calls.Battle.has_value());
        EXPECT_FALSE(b.w.environment.Calls.Shop.has_value());
        EXPECT_FALSE(b.w.environment.Calls.Name.has_value());
        EXPECT_FALSE(b.w.environment.Calls.Save.has_value());
        EXPECT_FALSE(b.scene.Inn);
        EXPECT_FALSE(b.scripter.WaitingForMovement);
    }
}

TEST(BattleScripterTest, CommandsWhoseEffectOutlastsTheBattleRunInIt) {
    // Water at (7, 3), event 1 at (8, 8), event 2 at (10, 9), the party on
    // map 1 at (5, 5).
    using testing::MapScriptWorld;
    const struct {
        const char* name;
        Lines lines;
        std::function<void(const MapScriptWorld&)> check;
    } cases[] = {
        {"memorize the position", L(Code(TEventCode::MemorizePosition), 0, {11, 12, 13}),
         [](const MapScriptWorld& w) {
             EXPECT_EQ(w.world.system.Variable(11), 1);
             EXPECT_EQ(w.world.system.Variable(12), 5);
             EXPECT_EQ(w.world.system.Variable(13), 5);
         }},
        {"terrain id", L(Code(TEventCode::GetTerrainId), 0, {0, 7, 3, 20}),
         [](const MapScriptWorld& w) { EXPECT_EQ(w.world.system.Variable(20), testing::kWaterTerrain); }},
        {"event id", L(Code(TEventCode::GetEventId), 0, {0, 10, 9, 20}),
         [](const MapScriptWorld& w) { EXPECT_EQ(w.world.system.Variable(20), 2); }},
        {"event position", L(Code(TEventCode::SetEventPosition), 0, {1, 0, 4, 6}),
         [](const MapScriptWorld& w) { EXPECT_EQ(std::pair(w.event1.X, w.event1.Y), std::pair(4, 6)); }},
        {"swap events", L(Code(TEventCode::SwapEventPositions), 0, {1, 2}),
         [](const MapScriptWorld& w) { EXPECT_EQ(std::pair(w.event1.X, w.event1.Y), std::pair(10, 9)); }},
        {"hero visibility", L(Code(TEventCode::HeroVisibility), 0, {0}),
         [](const MapScriptWorld& w) { EXPECT_TRUE(w.party.Hidden); }},
        {"camera lock", L(Code(TEventCode::PanScreen), 0, {0, 0, 0, 0, 0}),
         [](const MapScriptWorld& w) { EXPECT_FALSE(w.party.CameraFollows); }},
        {"move route queued for the map", L(Code(TEventCode::SetMoveRoute), 0, {1, 8, 0, 0, 1}),
         [](const MapScriptWorld& w) { EXPECT_TRUE(w.event1.ForcedRouteActive); }},
        {"a route halted",
         Join({L(Code(TEventCode::SetMoveRoute), 0, {2, 8, 1, 0, 1}), L(Code(TEventCode::HaltAllMovement), 0)}),
         [](const MapScriptWorld& w) { EXPECT_FALSE(w.event2.ForcedRouteActive); }},
        {"change chipset", L(Code(TEventCode::ChangeChipSet), 0, {2}),
         [](const MapScriptWorld& w) { EXPECT_EQ(w.mapState.ChipsetId(), 2); }},
        {"change panorama", L(Code(TEventCode::ChangePanorama), 0, {0, 0, 0, 0, 0, 0}, "sky"),
         [](const MapScriptWorld& w) { EXPECT_EQ(w.mapState.PanoramaName(), "sky"); }},
        {"encounter rate", L(Code(TEventCode::ChangeEncounterRate), 0, {45}),
         [](const MapScriptWorld& w) { EXPECT_EQ(w.mapState.EncounterSteps(), 45); }},
        {"change a tile", L(Code(TEventCode::ChangeTile), 0, {0, 0, 2}),
         [](const MapScriptWorld& w) { EXPECT_EQ(w.mapState.LowerTileAt(0, 0), testing::kWaterTile); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        // A MapScriptWorld placed in the battle scene, so the map state these commands change
        // exists while the battle interpreter runs them.
        w.world.system.Scene = SceneNumber::Battle;
        FakeBattle battle;
        // The scripter uses the map world's environment, so its effects land in the map state
        // checked afterwards.
        TLcfgBattleScripter scripter{w.environment, battle};
        TLcfEventScriptList script;
        ScriptText{Mark(1), c.lines, Mark(2)}.Fill(script);
        scripter.Load(0, script);
        scripter.RunBattle();
        EXPECT_FALSE(scripter.IsRunning());
        EXPECT_EQ(w.Trace(), 12);
        c.check(w);
        // None of these commands may ask for a transfer.
        EXPECT_TRUE(w.transferScene.Requests.empty());
    }
}

TEST(BattleScripterTest, ControlVariablesNamesBattleMonstersByTroopPositionAsTheBattleCommandsDo) {
    // The troop: 100 HP and two of 10 HP; position 0 is the first, as in
    // change monster HP.
    const int kVariables = Code(TEventCode::ControlVariables);
    // Position 3 is past the three-member troop, so the variable gets 0 and the HP line has no
    // target.
    const struct {
        int position;
        std::int32_t maxHp;
    } cases[] = {{0, 100}, {1, 10}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        BattleWorld b;
        // The variable line reads troop position c.position into variable 5, expected to be that
        // monster's maximum HP. The HP line then takes 7 from the same position, which shows both
        // commands count from 0: at position 1, 10 - 7 = 3.
        b.Load({L(kVariables, 0, {0, 5, 0, 0, 8, c.position, 2}),
                L(Code(TEventCode::ChangeMonsterHp), 0, {c.position, 1, 0, 7, 0})});
        b.RunToEnd();
        EXPECT_EQ(b.w.world.system.Variable(5), c.maxHp);
        if (c.maxHp > 0) {
            EXPECT_EQ(b.Monster(c.position).Hp, c.maxHp - 7);
        }
    }
}

TEST(BattleScripterTest, TheMapInterpreterStillRunsMapCommands) {
    // The other side of the rule: on the map a transfer is asked for.
    BattleWorld b;
    // On the field scene, the map interpreter carries out the transfer that the battle interpreter
    // steps over.
    b.w.world.system.Scene = SceneNumber::Field;
    b.w.LoadMap({L(Code(TEventCode::TransferParty), 0, {2, 5, 5, 0}), Mark(1)});
    b.w.mapScripter.RunMap();
    EXPECT_EQ(b.scene.Transfers, 1);
    // IsMapOnlyCommand is static, so it can be asked without a scripter.
    EXPECT_FALSE(TLcfgBattleScripter::IsMapOnlyCommand(Code(TEventCode::ShowMessage)));
    EXPECT_FALSE(TLcfgBattleScripter::IsMapOnlyCommand(Code(TEventCode::ChangeMonsterHp)));
    EXPECT_TRUE(TLcfgBattleScripter::IsMapOnlyCommand(Code(TEventCode::TransferParty)));
}

TEST(BattleScripterTest, GameOverEndsTheBattleAndStopsThePage) {
    const struct {
        const char* name;
        bool fromCommonEvent;
    } cases[] = {{"from the page", false}, {"from a common event the page calls", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        // Mark(9) follows the game over and must never run.
        ScriptText gameOver{Mark(1), L(Code(TEventCode::GameOver), 0), Mark(9)};
        if (c.fromCommonEvent) {
            const int common = b.w.AddCommonEvent(gameOver);
            // The page calls the common event and then has Mark(8), which must not run either once
            // the common event ends the game.
            b.Load({L(Code(TEventCode::CallEvent), 0, {0, common}), Mark(8)});
        } else {
            b.Load(gameOver);
        }
        b.scripter.RunBattle();
        // Game over goes both to the scene, as a CallScene, and to the battle host, as
        // SceneSwitched.
        EXPECT_EQ(b.scene.Called, std::vector<int>{SceneNumber::GameOver});
        EXPECT_EQ(b.battle.Switches, std::vector<int>{SceneNumber::GameOver});
        EXPECT_FALSE(b.scripter.IsRunning());
        EXPECT_EQ(b.Trace(), 1);
        b.RunToEnd();
        EXPECT_EQ(b.Trace(), 1) << "nothing after the game over runs";
    }
}

TEST(BattleScripterTest, EndBattleAbortsThroughTheScene) {
    BattleWorld b;
    b.Load({Mark(1), L(Code(TEventCode::EndBattle), 0), Mark(9)});
    // The Ended thrown by FakeBattle leaves RunBattle, so Mark(9) never runs.
    EXPECT_THROW(b.scripter.RunBattle(), FakeBattle::Ended);
    EXPECT_EQ(b.battle.Aborts, 1);
    EXPECT_EQ(b.Trace(), 1);
}

TEST(BattleScripterTest, ChangeMonsterHp) {
    constexpr int kHp = Code(TEventCode::ChangeMonsterHp);
    // As the cases show, the parameters are troop position, operation (1 damage, 0 recovery),
    // operand kind (0 constant, 1 variable), amount, and whether the damage may kill. All cases
    // act on the 10 HP monster at position 1.
    const struct {
        const char* name;
        std::vector<int> params;
        std::int32_t hp;
        bool defeated;
    } cases[] = {
        {"50 damage on 10 HP without killing leaves 1", {1, 1, 0, 50, 0}, 1, false},
        {"50 damage on 10 HP that may kill defeats it", {1, 1, 0, 50, 1}, 0, true},
        {"damage by variable 4 (3)", {1, 1, 1, 4, 0}, 7, false},
        {"recovery up to the maximum", {1, 0, 0, 50}, 10, false},
        {"a position the troop does not have", {7, 1, 0, 50, 1}, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        // The system sound at index 10 is named "fall" and its file is written, so a defeat has a
        // sound to play.
        b.w.world.database.System().SystemSound(10).FileName = "fall";
        const std::string fall = b.w.world.game.Write("Sound/fall.wav");
        b.w.world.cantrel.CantrelCreate();
        // The audio backend is headless here, so its recorded calls can be searched for the sound.
        auto& audio = static_cast<platform::HeadlessAudio&>(b.w.world.cantrel.Backend());
        audio.ClearCalls();
        b.w.world.system.SetVariable(4, 3);
        // For recovery, the monster starts at 4 HP, so 4 + 50 is capped at the maximum of 10.
        if (c.params[1] == 0) b.Monster(1).Hp = 4;
        b.Load({L(kHp, 0, c.params)});
        b.RunToEnd();
        EXPECT_EQ(b.Monster(1).Hp, c.hp);
        // A positive FadeTimer marks a defeat.
        EXPECT_EQ(b.Monster(1).FadeTimer > 0, c.defeated);
        EXPECT_EQ(b.battle.Defeated, c.defeated ? std::vector<int>{1} : std::vector<int>{});
        bool sound = false;
        // A defeat must play the "fall" file, and the search matches calls that start with
        // PlaySound followed by its path.
        for (const std::string& call : audio.Calls()) sound = sound || call.find("PlaySound " + fall) == 0;
        EXPECT_EQ(sound, c.defeated);
        EXPECT_EQ(b.Monster(0).Hp, 100) << "the other monsters are untouched";
    }
}

TEST(BattleScripterTest, AMonsterAlreadyDownIsNotDefeatedAgain) {
    BattleWorld b;
    // The loss of 100 exceeds the monster's 10 HP, putting it down before the script runs.
    b.Monster(1).LoseHp(100, true);
    b.Load({L(Code(TEventCode::ChangeMonsterHp), 0, {1, 1, 0, 5, 1})});
    b.RunToEnd();
    // Further damage that may kill reports no second defeat and starts no fade.
    EXPECT_TRUE(b.battle.Defeated.empty());
    EXPECT_EQ(b.Monster(1).FadeTimer, 0);
}

TEST(BattleScripterTest, MonsterSpStatesAndAppearance) {
    BattleWorld b;
    // Variable 2, set to 15, is the SP amount taken from monster 0.
    b.w.world.system.SetVariable(2, 15);
    b.Load({L(Code(TEventCode::ChangeMonsterSp), 0, {0, 1, 1, 2}),
            L(Code(TEventCode::ChangeMonsterSp), 0, {1, 1, 0, 4}),
            L(Code(TEventCode::ChangeMonsterState), 0, {0, 0, 2}),
            L(Code(TEventCode::ChangeMonsterState), 0, {1, 0, 2}),
            L(Code(TEventCode::ChangeMonsterState), 0, {1, 1, 2}), L(Code(TEventCode::ShowHiddenMonster), 0, {2}),
            L(Code(TEventCode::ShowHiddenMonster), 0, {2}), L(Code(TEventCode::ShowHiddenMonster), 0, {9})});
    ASSERT_FALSE(b.Monster(2).Present);
    b.RunToEnd();
    // 20 - 15 = 5 and 10 - 4 = 6.
    EXPECT_EQ(b.Monster(0).Sp, 5);
    EXPECT_EQ(b.Monster(1).Sp, 6);
    EXPECT_TRUE(b.Monster(0).HasState(2));
    // Monster 1 gains state 2 and then loses it again, in script order.
    EXPECT_FALSE(b.Monster(1).HasState(2));
    EXPECT_TRUE(b.Monster(2).Present);
    EXPECT_EQ(b.battle.Shown, std::vector<int>{2}) << "once, and only for a member of the troop";
}

TEST(BattleScripterTest, BackdropAndAnimations) {
    BattleWorld b;
    // A new animation with exactly 7 frames, so the wait it causes can be counted.
    TLcfAnimationItem& animation = b.w.world.database.Animations().Append();
    animation.Frames.Clear();
    for (int i = 0; i < 7; ++i) animation.Frames.Append();
    const int id = animation.Id;
    b.Load({L(Code(TEventCode::ChangeBattleBackground), 0, {}, "Cave"),
            L(Code(TEventCode::ShowBattleAnimationInBattle), 0, {animation.Id, 5, 1}),
            L(Code(TEventCode::ShowBattleAnimationInBattle), 0, {animation.Id, 1, 0}),
            L(Code(TEventCode::ShowBattleAnimationInBattle), 0, {animation.Id, -1, 1}), Mark(1)});
    b.scripter.RunBattle();
    EXPECT_EQ(b.battle.Backdrops, std::vector<std::string>{"Cave"});
    // Target 5 is no troop position, so that line calls nothing, while -1 reaches the host as it
    // is.
    EXPECT_EQ(b.battle.Animations, (std::vector<std::pair<int, int>>{{id, 1}, {id, -1}}))
        << "troop position 5 names nobody";
    // Target -1 sets the troop's animation target to all monsters.
    EXPECT_EQ(b.w.world.troop->AnimationTarget, TLcfgMonster::kAllMonsters);
    // Two battle frames to each of the 7 frames, less the one that passed
    // in the frame of the command.
    EXPECT_EQ(b.scripter.WaitFrames, 13);
    // Mark(1) has not run yet, because the animation wait holds it back.
    EXPECT_EQ(b.Trace(), 0);
    b.RunToEnd();
    EXPECT_EQ(b.Trace(), 1);
}

TEST(BattleScripterTest, BattleCommandsDoNothingOnTheMap) {
    BattleWorld b;
    // On the field these battle commands have no effect and EndBattle does not abort; Trace 1
    // shows the script still runs past them.
    b.w.world.system.Scene = SceneNumber::Field;
    b.w.LoadMap({L(Code(TEventCode::ChangeMonsterHp), 0, {0, 1, 0, 50, 1}),
                 L(Code(TEventCode::ShowHiddenMonster), 0, {2}),
                 L(Code(TEventCode::ChangeBattleBackground), 0, {}, "Cave"), L(Code(TEventCode::EndBattle), 0),
                 Mark(1)});
    b.w.mapScripter.RunMap();
    EXPECT_EQ(b.Trace(), 1);
    EXPECT_EQ(b.Monster(0).Hp, 100);
    EXPECT_FALSE(b.Monster(2).Present);
    EXPECT_TRUE(b.battle.Backdrops.empty());
    EXPECT_EQ(b.battle.Aborts, 0);
}

TEST(BattleScripterTest, BattleConditionalBranch) {
    constexpr int kIf = Code(TEventCode::BattleConditionalBranch);
    constexpr int kElse = Code(TEventCode::BattleElse);
    constexpr int kEnd = Code(TEventCode::BranchEnd);
    // The parameters begin with the kind: 0 is a switch (id, then 0 on or 1 off), and 1 is a
    // variable (id, operand kind, operand, and a comparison numbered as in Compare). Kind 2 asks
    // whether an actor can act and kind 3 whether the monster at a troop position can act; kind 4
    // is unknown and fails.
    const struct {
        const char* name;
        std::vector<int> params;
        bool holds;
    } cases[] = {
        {"switch 3 on", {0, 3, 0}, true},
        {"switch 3 off", {0, 3, 1}, false},
        {"variable 5 (8) = 8", {1, 5, 0, 8, 0}, true},
        {"variable 5 (8) >= variable 6 (9)", {1, 5, 1, 6, 1}, false},
        {"variable 5 (8) <= 8", {1, 5, 0, 8, 2}, true},
        {"variable 5 (8) > 7", {1, 5, 0, 7, 3}, true},
        {"variable 5 (8) < 8", {1, 5, 0, 8, 4}, false},
        {"variable 5 (8) != 9", {1, 5, 0, 9, 5}, true},
        {"an unknown comparison", {1, 5, 0, 8, 6}, false},
        {"actor 1 can act", {2, 1}, true},
        {"actor 2 is asleep", {2, 2}, false},
        {"an actor the database lacks", {2, 9}, false},
        {"monster 0 can act", {3, 0}, true},
        {"monster 1 is down", {3, 1}, false},
        {"a monster the troop lacks", {3, 4}, false},
        {"an unknown kind", {4, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        // Switch 3 on, variables 5 = 8 and 6 = 9, actor 2 asleep and monster 1 down together give
        // each case its answer.
        b.w.world.system.SetSwitch(3, true);
        b.w.world.system.SetVariable(5, 8);
        b.w.world.system.SetVariable(6, 9);
        b.w.world.Actor(2).AddState(2);
        b.Monster(1).LoseHp(100, true);
        // The indented marks 1 and 2 are the then and else bodies, and Mark(3) follows the branch.
        // So 13 means the condition held and 23 means it did not.
        b.Load({L(kIf, 0, c.params), Mark(1, 1), L(kElse, 0), Mark(2, 1), L(kEnd, 0), Mark(3)});
        b.RunToEnd();
        EXPECT_EQ(b.Trace(), c.holds ? 13 : 23);
    }
}

}  // namespace
}  // namespace vandrel
