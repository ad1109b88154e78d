/*
 * Checks the live map events made from the map file's events: which page each takes from its
 * conditions and when a refresh picks again, how triggers start an event by button, by touch or by
 * itself, how each move type walks, and how events save and load. The fixture shapes a map and its
 * pages, Build makes the live list events_ that Live(id) reads, and EventFrame advances a frame.
 * Random draws are checked by copying random_ into a shadow just before the call, so the shadow
 * yields the numbers the code will draw. Directions read 0 up, 1 right, 2 down, 3 left.
 */
#include "state/LGD_Event.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "platform/Exception.h"
#include "state/EventFixture.h"

namespace vandrel {
namespace {

using testing::FakeInterpreter;
using testing::FakeOf;
using testing::GiveCommands;
using testing::kWall;
using testing::RouteCharacter;

// Fake(id) dereferences FakeOf's result without a check, so it needs Build first and an id that
// has a live event.
class EventTest : public testing::EventFixture {
protected:
    // A fresh map event 1 at (5, 5) with one page that has commands.
    TLcfEventPageItem& OnePage(std::int32_t x = 5, std::int32_t y = 5) {
        // Clearing first lets a case loop call OnePage per case without events from the last case
        // surviving.
        map_.Events.Clear();
        MapEvent(1, x, y);
        TLcfEventPageItem& page = Page(1, 1);
        // Page 1 gets no conditions here, so it always applies; tests add higher pages with
        // conditions to compete with it.
        GiveCommands(page.Script);
        return page;
    }

    // Walls go on the neighbouring tiles, with y growing downward, so up is y - 1.
    void WallsAround(int x, int y, bool up, bool right, bool down, bool left) {
        if (up) SetLower(x, y - 1, kWall);
        if (right) SetLower(x + 1, y, kWall);
        if (down) SetLower(x, y + 1, kWall);
        if (left) SetLower(x - 1, y, kWall);
    }

    FakeInterpreter& Fake(std::int32_t id) { return *FakeOf(Live(id).Interpreter()); }
};

// ------------------------------------------------------------ page choice

TEST_F(EventTest, ThePageWhoseConditionsHoldIsChosen) {
    using Flag = TEventConditionFlag;
    // Each case gives page 2 one condition and sets the state; page 1 has none, so the event shows
    // page 2 exactly when its conditions hold and page 1 otherwise.
    struct Case {
        const char* name;
        std::function<void(TLcfEventCondition&)> condition;
        std::function<void()> state;
        std::int32_t page;
    };
    // ORs the enum values into the Flags byte, so a case may combine conditions.
    auto flags = [](std::initializer_list<Flag> list) {
        std::uint8_t bits = 0;
        for (Flag f : list) bits |= static_cast<std::uint8_t>(f);
        return bits;
    };
    auto switchA = [&](TLcfEventCondition& c) {
        c.Flags = flags({Flag::SwitchA});
        c.SwitchAId = 3;
    };
    auto switchB = [&](TLcfEventCondition& c) {
        c.Flags = flags({Flag::SwitchB});
        c.SwitchBId = 4;
    };
    // Variable conditions pass at or above the threshold: 5 passes at 5 and fails at 4, and a
    // variable never set reads 0, which passes -1.
    auto variable = [&](std::int32_t threshold) {
        return [=](TLcfEventCondition& c) {
            c.Flags = flags({Flag::Variable});
            c.VariableId = 2;
            c.VariableValue = threshold;
        };
    };
    auto item = [&](TLcfEventCondition& c) {
        c.Flags = flags({Flag::Item});
        c.ItemId = 1;
    };
    auto actor = [&](TLcfEventCondition& c) {
        c.Flags = flags({Flag::Actor});
        c.ActorId = 1;
    };
    // The timer counts frames at 60 a second and is compared in whole seconds: 600 and 659 both
    // read 10 and pass a 10-second condition, while 660 reads 11 and fails.
    auto timer = [&](TLcfEventCondition& c) {
        c.Flags = flags({Flag::Timer});
        c.TimerSeconds = 10;
    };
    auto nothing = [] {};
    const Case cases[] = {
        {"switch A on", switchA, [&] { system_.SetSwitch(3, true); }, 2},
        {"switch A off", switchA, [&] { system_.SetSwitch(4, true); }, 1},
        {"switch B on", switchB, [&] { system_.SetSwitch(4, true); }, 2},
        {"switch B off", switchB, [&] { system_.SetSwitch(3, true); }, 1},
        {"variable at its threshold", variable(5), [&] { system_.SetVariable(2, 5); }, 2},
        {"variable below its threshold", variable(5), [&] { system_.SetVariable(2, 4); }, 1},
        {"variable 0 above a negative threshold", variable(-1), nothing, 2},
        {"item held", item, [&] { party_->AddItem(1, 1); }, 2},
        {"item not held", item, nothing, 1},
        {"actor in the party", actor, [&] { party_->AddMember(1); }, 2},
        {"actor not in the party", actor, nothing, 1},
        {"timer at 10 seconds", timer, [&] { party_->Timer = 600; }, 2},
        {"timer at 10 seconds and 59 frames", timer, [&] { party_->Timer = 659; }, 2},
        {"timer at 11 seconds", timer, [&] { party_->Timer = 660; }, 1},
        {"two conditions, one fails",
         [&](TLcfEventCondition& c) {
             // Every flagged condition must hold: switch 3 is on but variable 2 stays 0, below its
             // threshold of 1.
             c.Flags = flags({Flag::SwitchA, Flag::Variable});
             c.SwitchAId = 3;
             c.VariableId = 2;
             c.VariableValue = 1;
         },
         [&] { system_.SetSwitch(3, true); }, 1},
        {"an id without its flag is not a condition", [](TLcfEventCondition& c) { c.SwitchAId = 3; }, nothing, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share the fixture's system and party, so each case clears them first.
        system_.Switches.clear();
        system_.Variables.clear();
        party_->Reset();
        party_->Members.clear();
        OnePage();
        // Written after OnePage and before Build, since Build reads the pages to choose one.
        c.condition(Page(1, 2).Condition);
        c.state();
        Build();
        EXPECT_EQ(Live(1).PageId(), c.page);
    }
}

// Pages are tried from the highest down: with switch 1 off page 3 fails and the unconditioned page
// 2 wins over page 1; with it on page 3 wins, and RefreshAll picks again on the built list without
// a new Build.
TEST_F(EventTest, TheHighestApplyingPageWins) {
    OnePage();
    Page(1, 2);
    TLcfEventPageItem& third = Page(1, 3);
    third.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
    third.Condition.SwitchAId = 1;
    Build();
    EXPECT_EQ(Live(1).PageId(), 2);
    system_.SetSwitch(1, true);
    events_.RefreshAll();
    EXPECT_EQ(Live(1).PageId(), 3);
}

// A refresh looks again only at the events whose pages can have changed;
// each case changes what page 2 of event 1 asks for in a way a refresh must
// still notice. Event 2 stands by with a page on another switch.
TEST_F(EventTest, ARefreshNoticesEveryChangeSinceTheLastOne) {
    using Flag = TEventConditionFlag;
    struct Case {
        const char* name;
        Flag flag;
        std::function<void()> change;
        std::int32_t page;
    };
    const Case cases[] = {
        {"its switch written", Flag::SwitchA, [&] { system_.SetSwitch(3, true); }, 2},
        {"another switch written", Flag::SwitchA, [&] { system_.SetSwitch(4, true); }, 1},
        {"its variable written", Flag::Variable, [&] { system_.SetVariable(3, 5); }, 2},
        {"its switch written among many others", Flag::SwitchA,
         [&] {
             // Many other writes before the one that matters must not hide switch 3 from the
             // refresh.
             for (int id = 10; id < 200; ++id) system_.SetVariable(id, id);
             system_.SetSwitch(3, true);
         },
         2},
        {"an item gained", Flag::Item, [&] { party_->AddItem(1, 1); }, 2},
        {"a member joined", Flag::Actor, [&] { party_->AddMember(1); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_.Switches.clear();
        system_.Variables.clear();
        party_->Reset();
        party_->Members.clear();
        OnePage();
        TLcfEventCondition& condition = Page(1, 2).Condition;
        condition.Flags = static_cast<std::uint8_t>(c.flag);
        // Every id is set whatever the flag; only the flagged one counts, as the case with an id
        // but no flag showed.
        condition.SwitchAId = 3;
        condition.VariableId = 3;
        condition.VariableValue = 5;
        condition.ItemId = 1;
        condition.ActorId = 1;
        // Event 2's page 2 watches switch 4, so writing switch 4 changes what some event watches
        // and must still leave event 1 on page 1.
        MapEvent(2, 6, 6);
        Page(2, 2).Condition.Flags = static_cast<std::uint8_t>(Flag::SwitchA);
        Page(2, 2).Condition.SwitchAId = 4;
        Build();
        // A first refresh settles the start, so the change after it is the only thing the next
        // refresh has to notice.
        events_.RefreshAll();
        ASSERT_EQ(Live(1).PageId(), 1);
        c.change();
        events_.RefreshAll();
        EXPECT_EQ(Live(1).PageId(), c.page);
    }
}

TEST_F(EventTest, AChangeWithoutARefreshOfItsOwnIsNoticedByTheNext) {
    TLcfEventPageItem& page = OnePage();
    page.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
    page.Condition.SwitchAId = 1;
    TLcfEventPageItem& second = Page(1, 2);
    second.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::Variable);
    second.Condition.VariableId = 2;
    second.Condition.VariableValue = 1;
    system_.SetSwitch(1, true);
    Build();
    events_.RefreshAll();
    ASSERT_EQ(Live(1).PageId(), 1);

    // Written where nothing refreshes (a move route, a battle), then a
    // refresh for something else entirely.
    system_.SetVariable(2, 1);
    // Nothing watches switch 9, yet the refresh it brings must also see the earlier write to
    // variable 2.
    system_.SetSwitch(9, true);
    events_.RefreshAll();
    EXPECT_EQ(Live(1).PageId(), 2);

    // Values replaced wholesale: the switch is gone with a smaller count.
    system_.SetVariable(2, 0);
    events_.RefreshAll();
    ASSERT_EQ(Live(1).PageId(), 1);
    // With no switches counted, switch 1 reads off, so page 1 fails as well as page 2 with
    // variable 2 back at 0, and the event is left with no page.
    system_.SetSwitchCount(0);
    events_.RefreshAll();
    EXPECT_EQ(Live(1).PageId(), 0);
}

TEST_F(EventTest, WithoutAnApplyingPageTheEventIsWalkThroughAndCannotStart) {
    TLcfEventPageItem& page = OnePage();
    page.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
    page.Condition.SwitchAId = 1;
    system_.SetSwitch(1, true);
    Build();
    // A start sets Halted as well as Started, and losing the page must undo both.
    TLcfgEventItem& event = Live(1);
    ASSERT_TRUE(event.Start());
    ASSERT_TRUE(event.Halted);

    system_.SetSwitch(1, false);
    events_.RefreshAll();
    EXPECT_EQ(event.PageId(), 0);
    EXPECT_EQ(event.Trigger(), TLcfgEventItem::kNoTrigger);
    EXPECT_TRUE(event.WalkThrough);
    EXPECT_TRUE(event.View().WalkThrough);
    EXPECT_FALSE(event.Started);
    EXPECT_FALSE(event.Halted);
    EXPECT_FALSE(event.Start());
    // With no page the event does not count as one with a page at (5, 5).
    EXPECT_FALSE(events_.EventWithPageAt(5, 5, false));
}

TEST_F(EventTest, ANewPageGivesItsLookAndMovement) {
    TLcfEventPageItem& page = OnePage(4, 6);
    page.CharsetName = "Folk";
    page.CharsetIndex = 3;
    page.Direction = 1;
    page.Translucent = 1;
    page.MoveFrequency = 5;
    page.Layer = 1;
    page.ForbidOverlap = 1;
    page.AnimationType = 2;
    page.MoveSpeed = 4;
    Build();
    const TLcfgEventItem& event = Live(1);
    EXPECT_EQ(event.X, 4);
    EXPECT_EQ(event.Y, 6);
    EXPECT_EQ(event.SpriteName, "Folk");
    EXPECT_EQ(event.SpriteIndex, 3);
    EXPECT_EQ(event.MoveDirection, 1);
    EXPECT_EQ(event.Facing, 1);
    // Translucent 1 on the page becomes Translucency 3 on the event, not a copied 1.
    EXPECT_EQ(event.Translucency, 3);
    EXPECT_EQ(event.Frequency, 5);
    EXPECT_EQ(event.Layer, 1);
    EXPECT_TRUE(event.OverlapForbidden);
    EXPECT_EQ(event.AnimationType, 2);
    // Animation type 2 locks facing; the button-start cases show the same type leaving facing
    // unchanged when the event starts.
    EXPECT_TRUE(event.FacingLocked);
    EXPECT_EQ(event.Speed, 4);
    // Frequency 5 stands 16 frames between moves.
    EXPECT_EQ(event.StopLimit, 16);
    EXPECT_FALSE(event.WalkThrough);
    // This page starts on animation frame 1; the types in the next test take the page's Pattern
    // instead.
    EXPECT_EQ(event.AnimationFrame, 1);
}

TEST_F(EventTest, SpinningAndFixedGraphicShowThePagePattern) {
    // Both types show Pattern 2 rather than frame 1.
    for (std::uint8_t type : {4, 5}) {
        SCOPED_TRACE(type);
        TLcfEventPageItem& page = OnePage();
        page.AnimationType = type;
        page.Pattern = 2;
        Build();
        EXPECT_EQ(Live(1).AnimationFrame, 2);
    }
}

TEST_F(EventTest, AnEventThatWalksKeepsItsDirectionWhenItsPageChanges) {
    OnePage();
    TLcfEventPageItem& second = Page(1, 2);
    second.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
    second.Condition.SwitchAId = 1;
    second.Direction = 3;
    Build();
    TLcfgEventItem& event = Live(1);
    // A nonzero MovementRemaining marks the event as mid-step, so page 2's direction 3 is not
    // applied and both directions stay 2.
    event.MovementRemaining = 128;
    system_.SetSwitch(1, true);
    events_.RefreshAll();
    EXPECT_EQ(event.PageId(), 2);
    EXPECT_EQ(event.MoveDirection, 2);
    EXPECT_EQ(event.Facing, 2);

    // Standing, a page with another direction turns it.
    event.MovementRemaining = 0;
    system_.SetSwitch(1, false);
    events_.RefreshAll();
    EXPECT_EQ(event.PageId(), 1);
    EXPECT_EQ(event.MoveDirection, 2);
    // Back on page 2 while standing, the page's direction 3 now turns both the move direction and
    // the facing.
    system_.SetSwitch(1, true);
    events_.RefreshAll();
    EXPECT_EQ(event.MoveDirection, 3);
    EXPECT_EQ(event.Facing, 3);
}

TEST_F(EventTest, TheRoutePositionSurvivesAPageWithTheSameRouteCodes) {
    // Move type 6 follows the page's MoveRoute, filled here from the given commands.
    auto route = [](TLcfEventPageItem& page, const std::vector<TLcfMoveRouteItem>& commands) {
        page.MoveType = 6;
        page.MoveRoute.Clear();
        for (const TLcfMoveRouteItem& command : commands) page.MoveRoute.Add(command);
    };
    auto onSwitch = [](TLcfEventPageItem& page, std::int32_t id) {
        page.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
        page.Condition.SwitchAId = id;
    };
    // Page 2 differs from page 1 only in the first command's parameter; page 3 has the same
    // commands in the other order.
    route(OnePage(), {testing::Command(32, 5), testing::Command(1)});
    // The same codes with another switch id.
    TLcfEventPageItem& same = Page(1, 2);
    route(same, {testing::Command(32, 9), testing::Command(1)});
    onSwitch(same, 1);
    TLcfEventPageItem& other = Page(1, 3);
    route(other, {testing::Command(1), testing::Command(32, 9)});
    onSwitch(other, 2);
    Build();
    TLcfgEventItem& event = Live(1);
    event.RoutePosition = 1;
    system_.SetSwitch(1, true);
    events_.RefreshAll();
    EXPECT_EQ(event.PageId(), 2);
    // Same codes in the same order, so position 1 carries over even though a parameter differs.
    EXPECT_EQ(event.RoutePosition, 1);
    system_.SetSwitch(2, true);
    events_.RefreshAll();
    EXPECT_EQ(event.PageId(), 3);
    // Page 3's codes come in another order, so its route starts over at 0.
    EXPECT_EQ(event.RoutePosition, 0);
}

TEST_F(EventTest, TheStopLimitOfANewPageDependsOnItsMoveType) {
    struct Case {
        const char* name;
        std::uint8_t moveType;
        std::int32_t frequency;
    };
    const Case cases[] = {
        {"stays, frequency 3", 0, 3},  {"up and down, frequency 4", 2, 4}, {"custom route, frequency 3", 6, 3},
        {"random, frequency 3", 1, 3}, {"random, frequency 8", 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfEventPageItem& page = OnePage();
        page.MoveType = c.moveType;
        page.MoveFrequency = c.frequency;
        // The shadow draws the number Build will, so the random case can be predicted: frequency 3
        // stands 64 frames, and draws 0 to 3 give (3 + draw) * 64 / 5, that is 38, 51, 64 or 76.
        TRandom shadow = random_;
        Build();
        const std::int32_t freq = TLcfgCharacter::StopLimitOf(c.frequency);
        std::int32_t expected = freq;
        if (c.moveType == 6) expected = freq / 2;
        if (c.moveType == 1) expected = (3 + shadow.Next(4)) * freq / 5;
        EXPECT_EQ(Live(1).StopLimit, expected);
    }
}

// ---------------------------------------------------------------- triggers

TEST_F(EventTest, StartingByButtonOrTouchOfTheHero) {
    struct Case {
        const char* name;
        std::uint8_t trigger;
        std::uint8_t layer;
        std::uint8_t animationType;
        bool commands;
        int askedTrigger;
        bool heroLevel;
        bool started;
        std::uint8_t facing;
    };
    // The event looks down; the hero stands to its left.
    const Case cases[] = {
        {"action button at the hero's level", 0, 1, 0, true, 0, true, true, 3},
        {"action button, asked for another level", 0, 1, 0, true, 0, false, false, 2},
        {"action button, asked for another trigger", 0, 1, 0, true, 1, true, false, 2},
        {"action button with an empty script", 0, 1, 0, false, 0, true, false, 2},
        {"action button with the facing fixed", 0, 1, 2, true, 0, true, true, 2},
        {"action button while spinning", 0, 1, 5, true, 0, true, true, 2},
        {"touched by the hero below its level", 1, 0, 0, true, 1, false, true, 3},
        {"touching the hero above its level", 2, 2, 0, true, 2, false, true, 3},
    };
    // The hero at (3, 5) stands to the left of the event at (5, 5), so turning toward it means
    // facing 3.
    host_.HeroAtX = 3;
    host_.HeroAtY = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfEventPageItem& page = OnePage();
        page.Trigger = c.trigger;
        page.Layer = c.layer;
        page.AnimationType = c.animationType;
        if (!c.commands) page.Script.Reset();
        Build();
        TLcfgEventItem& event = Live(1);
        // heroLevel true asks for events at the hero's level (layer 1), false for those below or
        // above; a start turns the event toward the hero unless its animation type fixes facing,
        // as types 2 and 5 do, and MoveDirection stays 2 throughout.
        EXPECT_EQ(events_.StartAt(5, 5, c.askedTrigger, true, c.heroLevel), c.started);
        EXPECT_EQ(event.Started, c.started);
        EXPECT_EQ(event.Halted, c.started);
        EXPECT_EQ(event.StartedByAction, c.started);
        EXPECT_EQ(events_.AnyStarted(), c.started);
        EXPECT_EQ(event.Facing, c.facing);
        EXPECT_EQ(event.MoveDirection, 2);
    }
}

TEST_F(EventTest, AStartedEventStartsOnceAndFollowsItsMovementWhenItsScriptEnds) {
    OnePage().Layer = 1;
    host_.HeroAtX = 5;
    host_.HeroAtY = 4;
    Build();
    TLcfgEventItem& event = Live(1);
    // The hero stands above at (5, 4), so the start turns the event to face up (0).
    ASSERT_TRUE(events_.StartAt(5, 5, 0, true, true));
    EXPECT_EQ(event.Facing, 0);
    EXPECT_FALSE(events_.StartAt(5, 5, 0, true, true));
    event.Started = false;  // taken by the map interpreter
    // ScriptEnded releases the halt and turns the event back to facing 2.
    event.ScriptEnded();
    EXPECT_FALSE(event.Halted);
    EXPECT_EQ(event.Facing, 2);
}

TEST_F(EventTest, AnEventTouchingTheHerosTileStartsWhenNothingHoldsIt) {
    struct Case {
        const char* name;
        std::uint8_t layer;
        bool interpreterRuns;
        bool partyRouteForced;
        bool started;
    };
    const Case cases[] = {
        {"below the hero", 0, false, false, true},
        {"above the hero", 2, false, false, true},
        {"at the hero's level", 1, false, false, false},
        {"while the map interpreter runs", 0, true, false, false},
        {"while the party walks a forced route", 0, false, true, false},
    };
    host_.HeroAtX = 5;
    host_.HeroAtY = 5;
    // A touch event on the hero's own tile starts in EventFrame only when it is not at the hero's
    // level, the map interpreter is idle and no forced party route runs; such a start never counts
    // as by action.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfEventPageItem& page = OnePage();
        page.Trigger = 2;
        page.Layer = c.layer;
        host_.Running = c.interpreterRuns;
        partyRouteForced_ = c.partyRouteForced;
        Build();
        EventFrame();
        EXPECT_EQ(Live(1).Started, c.started);
        EXPECT_FALSE(Live(1).StartedByAction);
    }
}

TEST_F(EventTest, AnEventStartsWhenItsStepRunsIntoTheHero) {
    RouteCharacter hero{0, world_};
    hero.SetPosition(1, 5, 6);
    host_.HeroAtX = 5;
    host_.HeroAtY = 6;
    struct Case {
        const char* name;
        std::uint8_t trigger;
        int direction;
        bool started;
    };
    const Case cases[] = {
        {"touching the hero, toward it", 2, 2, true},
        {"touching the hero, away from it", 2, 0, false},
        {"action button, toward it", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfEventPageItem& page = OnePage();
        page.Trigger = c.trigger;
        page.Layer = 1;
        // The wall above blocks the away step too, so no case moves and only the trigger decides
        // whether running into the hero starts the event.
        SetLower(5, 4, kWall);
        Build({&hero});
        TLcfgEventItem& event = Live(1);
        event.StopCount = 30;
        event.Step(c.direction);
        EXPECT_FALSE(event.IsMoving());
        EXPECT_EQ(event.Started, c.started);
        // A start resets the stop count; a failed step alone leaves it at 30.
        EXPECT_EQ(event.StopCount, c.started ? 0 : 30);
    }
}

TEST_F(EventTest, AnAutostartEventStartsByItself) {
    OnePage().Trigger = 3;
    Build();
    // Set beforehand to show that an autostart clears StartedByAction when it starts.
    Live(1).StartedByAction = true;
    EventFrame();
    EXPECT_TRUE(Live(1).Started);
    EXPECT_TRUE(Live(1).Halted);
    EXPECT_FALSE(Live(1).StartedByAction);
}

TEST_F(EventTest, AParallelEventRunsItsOwnInterpreterOncePerFrame) {
    TLcfEventPageItem& page = OnePage();
    page.Trigger = 4;
    TLcfEventPageItem& second = Page(1, 2);
    second.Trigger = 4;
    second.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
    second.Condition.SwitchAId = 1;
    Build();
    TLcfgEventItem& event = Live(1);
    FakeInterpreter& fake = Fake(1);
    EventFrame();
    // The first frame loads the page's script, tagged with event id 1 and its 2 lines, then steps
    // it once.
    EXPECT_EQ(fake.Loads, 1);
    EXPECT_EQ(fake.EventId, 1);
    EXPECT_EQ(fake.Lines, 2);
    EXPECT_EQ(fake.Frames, 1);
    // Another character testing its tile updates it again in the same frame.
    event.Update();
    // Frames stays 1: a second Update in the same frame does not step the process again.
    EXPECT_EQ(fake.Frames, 1);
    EventFrame();
    EXPECT_EQ(fake.Frames, 2);
    EXPECT_EQ(fake.Loads, 1);

    // A new page restarts the process from its first command.
    system_.SetSwitch(1, true);
    events_.RefreshAll();
    // The refresh stops the old process before the next frame loads page 2's.
    EXPECT_FALSE(fake.Running);
    EventFrame();
    EXPECT_EQ(fake.Loads, 2);
    EXPECT_EQ(fake.Frames, 1);
}

TEST_F(EventTest, AParallelProcessMayChangeItsOwnPage) {
    OnePage().Trigger = 4;
    TLcfEventPageItem& second = Page(1, 2);
    second.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
    second.Condition.SwitchAId = 1;
    Build();
    FakeInterpreter& fake = Fake(1);
    // The frame turns the switch and refreshes from inside the process's own run; the page changes
    // at once and the running process is stopped.
    fake.OnFrame = [&] {
        system_.SetSwitch(1, true);
        context_.Refresh();
    };
    EventFrame();
    EXPECT_EQ(Live(1).PageId(), 2);
    EXPECT_FALSE(fake.Running);
    fake.OnFrame = nullptr;
    EventFrame();
    // Page 2 starts no new process, so Loads stays at the first one.
    EXPECT_EQ(fake.Loads, 1);
}

TEST_F(EventTest, InactiveEventsNeitherRunNorStart) {
    OnePage().Trigger = 3;
    MapEvent(2, 6, 6);
    GiveCommands(Page(2, 1).Script);
    Page(2, 1).Trigger = 4;
    Build();
    events_.Erase(1);
    events_.Erase(2);
    // Erasing id 77, which the map lacks, raises nothing.
    events_.Erase(77);
    EventFrame();
    EXPECT_FALSE(Live(1).Started);
    EXPECT_EQ(Fake(2).Frames, 0);
    // Erased events neither start when asked at their tile nor count as having a page there.
    EXPECT_FALSE(events_.StartAt(5, 5, 3, false, false));
    EXPECT_FALSE(events_.EventWithPageAt(6, 6, false));
}

// -------------------------------------------------------------- move types

TEST_F(EventTest, ARandomWalkerBoxedInTriesWithoutTurningUntilItHasStoodLongEnough) {
    TLcfEventPageItem& page = OnePage();
    page.MoveType = 1;
    page.MoveFrequency = 3;  // stands 64 frames
    WallsAround(5, 5, true, true, true, true);
    Build();
    TLcfgEventItem& event = Live(1);
    const std::int32_t freq = 64;

    // Past the stop limit but short of FREQ + 60: every failed try takes
    // back its turn; standing draws a new count.
    int turningTries = 0;
    for (int attempt = 0; attempt < 200 && turningTries < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        event.StopCount = event.StopLimit + 10;
        const std::int32_t stopCount = event.StopCount;
        const std::int32_t stopLimit = event.StopLimit;
        TRandom shadow = random_;
        // The first draw picks the action: 8 or 9 stand, while 0 to 7 try a step and 0 to 4 turn
        // before trying; with walls on every side each step fails.
        const int r = shadow.Next(10);
        event.UpdateIdle();
        EXPECT_FALSE(event.IsMoving());
        EXPECT_EQ(event.MoveDirection, 2);
        EXPECT_EQ(event.Facing, 2);
        if (r >= 8) {
            // Standing takes a second draw below the stop limit, right after the first.
            EXPECT_EQ(event.StopCount, shadow.Next(stopLimit));
        } else {
            EXPECT_EQ(event.StopCount, stopCount);
            if (r <= 4) ++turningTries;
        }
    }
    EXPECT_EQ(turningTries, 5);

    // At FREQ + 60 a failed try keeps its turn and the count starts again.
    const std::array<std::uint8_t, 10> turned = {1, 1, 3, 3, 0, 2, 2, 2, 2, 2};
    bool sawTurn = false;
    for (int attempt = 0; attempt < 200 && !sawTurn; ++attempt) {
        SCOPED_TRACE(attempt);
        event.MoveDirection = 2;
        event.Facing = 2;
        event.StopCount = freq + 60;
        TRandom shadow = random_;
        const int r = shadow.Next(10);
        event.UpdateIdle();
        if (r >= 8) continue;
        EXPECT_EQ(event.MoveDirection, turned[static_cast<std::size_t>(r)]);
        EXPECT_EQ(event.Facing, turned[static_cast<std::size_t>(r)]);
        // At this count even a failed try resets the count to 0.
        EXPECT_EQ(event.StopCount, 0);
        sawTurn = r <= 4;
    }
    EXPECT_TRUE(sawTurn);
}

TEST_F(EventTest, ARandomWalkerAtFrequencyEightStandsWithoutDrawingFromAnEmptyRange) {
    TLcfEventPageItem& page = OnePage();
    page.MoveType = 1;
    page.MoveFrequency = 8;
    WallsAround(5, 5, true, true, true, true);
    Build();
    TLcfgEventItem& event = Live(1);
    ASSERT_EQ(event.StopLimit, 0);
    int stands = 0;
    for (int attempt = 0; attempt < 300 && stands < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Any count is past a limit of 0, so each update acts.
        event.StopCount = 7;
        TRandom shadow = random_;
        const int r = shadow.Next(10);
        event.UpdateIdle();
        if (r < 8) continue;
        ++stands;
        // Standing sets the count to 0 instead of drawing below an empty range.
        EXPECT_EQ(event.StopCount, 0);
        // Only the one draw of the move was taken.
        EXPECT_EQ(random_.Next(1 << 30), shadow.Next(1 << 30));
    }
    EXPECT_EQ(stands, 3);
}

TEST_F(EventTest, ARandomStepDrawsTheNextStopLimit) {
    TLcfEventPageItem& page = OnePage();
    page.MoveType = 1;
    page.MoveFrequency = 3;
    Build();
    TLcfgEventItem& event = Live(1);
    bool stepped = false;
    for (int attempt = 0; attempt < 100 && !stepped; ++attempt) {
        event.StopCount = event.StopLimit;
        TRandom shadow = random_;
        const int r = shadow.Next(10);
        event.UpdateIdle();
        if (r >= 8) continue;
        stepped = true;
        EXPECT_TRUE(event.IsMoving());
        // The new limit's draw follows the action draw; at frequency 3 it gives 38, 51, 64 or 76
        // frames.
        EXPECT_EQ(event.StopLimit, (3 + shadow.Next(4)) * 64 / 5);
    }
    EXPECT_TRUE(stepped);
}

TEST_F(EventTest, BackAndForthWalkersTurnAroundOnlyAfterStandingLongEnough) {
    struct Case {
        const char* name;
        std::uint8_t moveType;
        std::uint8_t pageDirection;
        bool wallAhead;
        std::int32_t stopCount;
        bool moving;
        std::uint8_t direction;
    };
    // Frequency 3: FREQ 64, so FREQ + 20 is 84.
    const Case cases[] = {
        {"up and down, free", 2, 2, false, 64, true, 2},
        {"up and down from a side direction goes down", 2, 1, false, 64, true, 2},
        {"up and down, blocked, short of FREQ + 20", 2, 2, true, 83, false, 2},
        {"up and down, blocked at FREQ + 20 turns around", 2, 2, true, 84, true, 0},
        {"left and right from up goes right", 3, 0, false, 64, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(20, 15, 0);
        TLcfEventPageItem& page = OnePage();
        page.MoveType = c.moveType;
        page.Direction = c.pageDirection;
        // The wall sits on the tile below, the way a walker facing down goes.
        if (c.wallAhead) SetLower(5, 6, kWall);
        Build();
        TLcfgEventItem& event = Live(1);
        event.StopCount = c.stopCount;
        event.UpdateIdle();
        EXPECT_EQ(event.IsMoving(), c.moving);
        EXPECT_EQ(event.MoveDirection, c.direction);
        if (c.moving) {
            // A step puts the stop limit back to the frequency's 64.
            EXPECT_EQ(event.StopLimit, 64);
        }
    }
}

TEST_F(EventTest, HeroSeekersFaceTheHeroMostOfTheTime) {
    struct Case {
        const char* name;
        std::uint8_t moveType;
        std::int32_t heroX;
        std::uint8_t direction;
        std::int32_t x;
    };
    const Case cases[] = {
        {"toward the hero", 4, 10, 1, 6},
        {"away from the hero", 5, 10, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfEventPageItem& page = OnePage();
        page.MoveType = c.moveType;
        host_.HeroAtX = c.heroX;
        host_.HeroAtY = 5;
        bool checked = false;
        for (int attempt = 0; attempt < 100 && !checked; ++attempt) {
            Build();
            TLcfgEventItem& event = Live(1);
            event.StopCount = event.StopLimit;
            TRandom shadow = random_;
            const int r = shadow.Next(10);
            event.UpdateIdle();
            // Draws 0 and 1 take the event off the seeking path, so only 2 to 9 are checked; each
            // attempt builds again from (5, 5).
            if (r < 2) continue;
            checked = true;
            EXPECT_EQ(event.MoveDirection, c.direction);
            EXPECT_EQ(event.X, c.x);
        }
        EXPECT_TRUE(checked);
    }
}

TEST_F(EventTest, AHeroSeekerOffTheScreenWandersWithoutTheSeekingDraw) {
    // A map 60 wide lets the event stand at x 50, off the screen.
    Shape(60, 15, 0);
    TLcfEventPageItem& page = OnePage(50, 5);
    page.MoveType = 4;
    Build();
    TLcfgEventItem& event = Live(1);
    ASSERT_FALSE(event.IsOnScreen());
    event.StopCount = event.StopLimit;
    TRandom shadow = random_;
    const std::array<std::uint8_t, 4> directions = {0, 1, 3, 2};
    // Off the screen the first draw picks the direction itself, 0 to 3 giving up, right, left,
    // down, with no draw of 10 before it.
    const std::uint8_t expected = directions[static_cast<std::size_t>(shadow.Next(4))];
    event.UpdateIdle();
    EXPECT_EQ(event.MoveDirection, expected);
}

TEST_F(EventTest, ACustomRouteWalksFromTheEventsOwnPosition) {
    TLcfEventPageItem& page = OnePage();
    page.MoveType = 6;
    page.MoveRoute.Clear();
    page.MoveRoute.Add(testing::Command(1));
    page.MoveRoute.Add(testing::Command(2));
    Build();
    TLcfgEventItem& event = Live(1);
    // Frequency 3: a new page with a route stands 64 div 2 frames.
    ASSERT_EQ(event.StopLimit, 32);
    // One short of the 32-frame limit, the route does not advance.
    event.StopCount = 31;
    event.UpdateIdle();
    EXPECT_FALSE(event.IsMoving());
    // Starting at position 1 runs the second command, which moves the event from (5, 5) to (5, 6)
    // and leaves the position at 2.
    event.RoutePosition = 1;
    event.StopCount = 32;
    event.UpdateIdle();
    EXPECT_EQ(event.Y, 6);
    EXPECT_EQ(event.X, 5);
    EXPECT_EQ(event.RoutePosition, 2);
}

TEST_F(EventTest, NothingMovesAnEventThatIsHaltedOrHeldByTheInterpreter) {
    struct Case {
        const char* name;
        bool halted;
        bool interpreterRuns;
        bool keepEvents;
        bool moving;
    };
    class KeepHost : public testing::RecordingCharacterHost {
    public:
        // Lets a case say whether events keep moving while the interpreter runs.
        bool MessageKeepEvents() const override { return Keep; }
        bool Keep = false;
    };
    KeepHost host;
    // The fixture's world reports to this host from here on.
    world_.Host = &host;
    const Case cases[] = {
        {"free", false, false, false, true},
        {"halted", true, false, false, false},
        {"interpreter runs", false, true, false, false},
        {"interpreter runs, events kept moving", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfEventPageItem& page = OnePage();
        page.MoveType = 2;
        Build();
        TLcfgEventItem& event = Live(1);
        event.Halted = c.halted;
        host.Running = c.interpreterRuns;
        host.Keep = c.keepEvents;
        // The count is set to the limit so a free event moves on this update.
        event.StopCount = event.StopLimit;
        event.UpdateIdle();
        EXPECT_EQ(event.IsMoving(), c.moving);
    }
}

// ------------------------------------------------------------------ saving

TEST_F(EventTest, TheEventsOwnChunksFollowTheCharacters) {
    OnePage().Trigger = 4;
    Build();
    TLcfgEventItem& event = Live(1);
    event.Started = true;
    event.RoutePosition = 7;
    event.StartedByAction = true;
    FakeInterpreter& fake = Fake(1);
    fake.Running = true;
    fake.EventId = 3;
    fake.Frames = 2;
    // Only the tail is compared: the event's own chunks 101 to 103 and 108 come after what its
    // character part writes.
    const std::vector<std::uint8_t> bytes = event.SaveToBytes();
    const std::vector<std::uint8_t> tail = {
        0x65, 0x01, 0x01,  // 101 started
        0x66, 0x01, 0x07,  // 102 route position 7
        0x67, 0x01, 0x01,  // 103 started by action
        0x6C, 0x0A,        // 108 interpreter, 10 bytes:
        0x01, 0x01, 0x01,  //   running
        0x02, 0x01, 0x03,  //   event id 3
        0x03, 0x01, 0x02,  //   2 frames
        0x00,              //   end of the interpreter
        0x00,              // end of the event
    };
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
}

TEST_F(EventTest, ASavedEventIsReadOverTheDefaultsNotOverItsPage) {
    TLcfEventPageItem& page = OnePage();
    page.CharsetName = "Folk";
    page.MoveFrequency = 5;
    page.Trigger = 4;
    const std::vector<std::uint8_t> record = {
        0x0C, 0x01, 0x09,              // 12 x = 9
        0x65, 0x01, 0x01,              // 101 started
        0x66, 0x01, 0x04,              // 102 route position 4
        0x67, 0x01, 0x01,              // 103 started by action
        0x6C, 0x07, 0x01, 0x01, 0x01,  // 108 interpreter: running,
        0x03, 0x01, 0x05, 0x00,        //   5 frames
        0x00,                          // end of the event
    };
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"a list of one event",
         [&] {
             std::vector<std::uint8_t> list = {0x01, 0x01};  // one event, id 1
             list.insert(list.end(), record.begin(), record.end());
             ByteStream stream(list);
             events_.LoadFromStream(stream);
         }},
        {"over a fresh event",
         [&] {
             ByteStream stream(record);
             Live(1).LoadFromStream(stream);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        c.load();
        TLcfgEventItem& event = Live(1);
        EXPECT_EQ(event.X, 9);
        // Fields missing from the record come out at the defaults, Y 0, frequency 2 and an empty
        // sprite, not the page's 5 and "Folk"; the page itself is still chosen as 1.
        EXPECT_EQ(event.Y, 0);
        EXPECT_TRUE(event.Started);
        EXPECT_EQ(event.RoutePosition, 4);
        EXPECT_TRUE(event.StartedByAction);
        EXPECT_EQ(event.Frequency, 2);
        EXPECT_EQ(event.SpriteName, "");
        EXPECT_EQ(event.PageId(), 1);
        EXPECT_TRUE(Fake(1).Running);
        EXPECT_EQ(Fake(1).Frames, 5);
        // The restored process goes on without being loaded again.
        EventFrame();
        EXPECT_EQ(Fake(1).Loads, 0);
        // Frames goes from the saved 5 to 6.
        EXPECT_EQ(Fake(1).Frames, 6);
    }
}

// A save may list any number of events: only those of the map file are
// built, each with its interpreter; the others would have no page to run.
TEST_F(EventTest, SavedEventsTheMapDoesNotHaveArePassedOverUnbuilt) {
    OnePage();
    // Counts interpreters made; only event 1 of the map should cost one.
    int made = 0;
    TLcfgEventWorld world{world_, map_, context_,
                          [&made] {
                              ++made;
                              return testing::FakeFactory()();
                          },
                          [] { return false; }};
    TLcfgEvent events(world);
    // 120 events, each started.
    std::vector<std::uint8_t> listed = {0x78};
    // Each record is the id, chunk 101 set to 1, and the end byte, 5 bytes per event.
    for (std::uint8_t id = 1; id <= 120; ++id) listed.insert(listed.end(), {id, 0x65, 0x01, 0x01, 0x00});
    ByteStream stream(listed);
    events.LoadFromStream(stream);
    EXPECT_EQ(stream.Remaining(), 0u);
    // The other 119 records are read over without building an event or an interpreter.
    EXPECT_EQ(made, 1);
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Items(0)->Id, 1);
    EXPECT_TRUE(events.Items(0)->Started);
}

TEST_F(EventTest, SavedEventsReturnOnlyWhileTheMapFileIsTheOneSaved) {
    struct Case {
        const char* name;
        std::int32_t savedCounter;
        std::int32_t x;
    };
    const Case cases[] = {
        {"same map file", 4, 7},
        {"map saved by the editor since", 3, 2},
    };
    OnePage(2, 2);
    map_.SaveCounter = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Live(1).X = 7;
        const std::vector<std::uint8_t> bytes = state_.SaveToBytes();
        // A second Build gives fresh events at the map's (2, 2) to load into.
        Build();
        // At 4 the host's counter matches map_.SaveCounter and X 7 comes back; at 3 it does not,
        // and the map's X 2 stays.
        eventHost_.SavedCounter = c.savedCounter;
        ByteStream stream(bytes);
        state_.LoadFromStream(stream);
        EXPECT_EQ(Live(1).X, c.x);
    }
}

TEST_F(EventTest, EventsFindTheirRecordsAfterTheMapFileRemadeThem) {
    map_.Events.Clear();
    MapEvent(2, 1, 1);
    MapEvent(5, 3, 3);
    Page(5, 2).CharsetName = "Five";
    Build();
    ASSERT_EQ(Live(5).PageId(), 2);
    ASSERT_EQ(Live(5).MapEvent()->X, 3);

    // The file loads again: other records, event 2 gone, event 5 first.
    map_.Events.Clear();
    MapEvent(5, 8, 8);
    MapEvent(7, 0, 0);
    Page(5, 2).CharsetName = "Again";
    // No Build follows the reload: the live event finds its record by id, not by its place in the
    // list, so it sees the new position and page.
    EXPECT_EQ(Live(5).MapEvent()->X, 8);
    EXPECT_EQ(Live(5).CurrentPage()->CharsetName, "Again");
    // Event 2 is gone from the file, so it has no record and no page.
    EXPECT_EQ(Live(2).MapEvent(), nullptr);
    EXPECT_EQ(Live(2).PageId(), 0);
}

TEST_F(EventTest, LookupsOutsideTheListRaise) {
    OnePage();
    Build();
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"position -1", [&] { (void)events_.EventAt(-1); }},
        {"position 1 of one", [&] { (void)events_.EventAt(1); }},
        {"id 2", [&] { (void)events_.Event(2); }},
        {"a new element made outside the map", [&] { (void)events_.Obtain(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "Invalid Event Name");
        }
    }
    // The failed Obtain leaves no element behind: the list still holds one event.
    EXPECT_EQ(events_.Count(), 1);
}

}  // namespace
}  // namespace vandrel
