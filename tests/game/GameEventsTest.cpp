/*
 * Drives the event side of a running game against a fixture map with one event at (2, 0) and one
 * parallel common event, whose scripts each add their own amount to variable 1. A test starts or
 * selects something, runs the map interpreter or the common events, then reads variable 1: 1, 10
 * or 100 tells which script ran, and its multiples tell how often. The database and map are
 * written before Show and EnterMap are called. Later tests save and reload the interpreter and
 * walk the characters standing on one tile.
 */
#include "game/GameEvents.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "data/LD_TestSupport.h"
#include "game/GameTestSupport.h"
#include "script/EventCode.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Map.h"
#include "state/LGD_Ship.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// A script of one line: variable 1 += `amount`.
void AddToVariable(TLcfEventScriptList& script, int amount) {
    script.Clear();
    TLcfEventScriptLine& line = script.AddLine();
    line.Code = CodeNumber(TEventCode::ControlVariables);
    line.SetParamCount(6);
    for (const auto& [index, value] : {std::pair{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, amount}}) {
        line.SetParam(index, value);
    }
}

// Appends a line left at its defaults after the last command; every script in this file is closed
// with one.
void EndScript(TLcfEventScriptList& script) { script.AddLine(); }

// A map with one event at (2, 0): page 1 adds 1 to variable 1 on the
// action key, page 2 (switch 1 on) adds 10. A parallel common event adds
// 100 while switch 2 is on.
class GameEventsTest : public ::testing::Test {
protected:
    GameEventsTest() {
        const std::filesystem::path folder = player.folder.Path() / "game";
        testing::WriteSmallGame(folder.string(), true);
        TLcfGameDatabase database;
        database.Actors().Obtain(1);
        TLcfCommonEventItem& common = database.CommonEvents().Append();
        // Parallel and gated on switch 2, which starts off, so the common event does nothing until
        // a test sets that switch.
        common.Trigger = static_cast<std::uint8_t>(TEventTrigger::Parallel);
        common.UseSwitch = true;
        common.SwitchId = 2;
        AddToVariable(common.Script, 100);
        EndScript(common.Script);
        database.Save((folder / TLcfGameDatabase::kFileName).string());

        TLcfMap map;
        map.ResizeLayers();
        TLcfEventItem& event = map.Events.Obtain(1);
        event.X = 2;
        // Page 1 is the page the new event already has; it has no condition, so it is the one
        // chosen while switch 1 is off.
        TLcfEventPageItem& first = *event.Pages.Items(0);
        first.Layer = 1;
        AddToVariable(first.Script, 1);
        EndScript(first.Script);
        TLcfEventPageItem& second = event.Pages.Obtain(2);
        second.Layer = 1;
        // Page 2 needs switch 1; once that is on it is chosen over page 1, as the page-selection
        // test checks.
        second.Condition.Flags = static_cast<std::uint8_t>(TEventConditionFlag::SwitchA);
        second.Condition.SwitchAId = 1;
        AddToVariable(second.Script, 10);
        EndScript(second.Script);
        map.SaveToFile((folder / "Map0001.lmu").string());

        game().Show();
        game().Walkers().Hero().SetPosition(1, 1, 0);
        game().World().State().EnterMap(true);
    }
    GameObjects& game() { return *player.game; }
    GameEvents& events() { return game().Events(); }
    std::int32_t variable() { return game().System().Variable(1); }

    HeadlessGame player;
};

TEST_F(GameEventsTest, TheMapInterpreterAndTheCommonEventsAreSavedUnderTheirChunks) {
    EXPECT_NE(game().SaveData().Object(TSavedObjectId::MapInterpreter), nullptr);
    EXPECT_NE(game().SaveData().Object(TSavedObjectId::CommonEvents), nullptr);
    EXPECT_EQ(events().CommonEvents().Count(), game().Database().CommonEvents().Count());
}

TEST_F(GameEventsTest, AnEventStartedOnTheMapRunsInTheMapInterpreter) {
    ASSERT_EQ(events().EventCount(), 1);
    GameParty& party = game().Walkers();
    EXPECT_TRUE(party.EventWithPageAt(2, 0, true));
    EXPECT_FALSE(party.EventWithPageAt(3, 0, false));
    EXPECT_FALSE(party.MapEventPending());

    // An action-key start marks the event started and pending; its script runs only when the map
    // interpreter is driven below.
    EXPECT_TRUE(party.StartEvents(2, 0, static_cast<int>(TEventTrigger::ActionKey), true, true));
    EXPECT_TRUE(party.MapEventPending());
    const TLcfgScriptRoster::TEventView view = events().EventAt(0);
    EXPECT_EQ(view.Id, 1);
    EXPECT_TRUE(view.Started);
    EXPECT_TRUE(view.StartedByAction);
    ASSERT_NE(view.Script, nullptr);

    events().Interpreter().RunMap();
    EXPECT_EQ(variable(), 1);
    EXPECT_FALSE(party.MapEventPending());
    EXPECT_FALSE(party.ForegroundEventRunning());
}

// Setting switch 1 through the party selects pages again at once, without entering the map anew,
// so the same start now runs page 2 and adds 10 instead of 1.
TEST_F(GameEventsTest, ASwitchSetByTheMapSelectsTheEventsPagesAgain) {
    game().Walkers().SetSwitch(1, true);
    ASSERT_NE(events().MapEvents().Find(1), nullptr);
    EXPECT_EQ(events().MapEvents().Find(1)->PageId(), 2);
    game().Walkers().StartEvents(2, 0, static_cast<int>(TEventTrigger::ActionKey), true, true);
    events().Interpreter().RunMap();
    EXPECT_EQ(variable(), 10);
}

// Fixed ids name the party (10001), the boat (10002) and the airship (10004); smaller ids are map
// event ids, and an id with no event gives null.
TEST_F(GameEventsTest, RosterNamesThePartyVehiclesAndEventsById) {
    const struct {
        const char* name;
        std::int32_t id;
        TLcfgCharacter* expected;
    } cases[] = {
        {"party", 10001, &game().Walkers().Hero()},
        {"boat", 10002, &game().Walkers().Vehicle(TLcfgShip::kBoat)},
        {"airship", 10004, &game().Walkers().Vehicle(TLcfgShip::kAirship)},
        {"event 1", 1, events().MapEvents().Find(1)},
        {"an event the map does not have", 7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(events().Character(c.id), c.expected);
    }
    // EventActive answers true for id 7, which has no event, while an erased event answers false;
    // the party is on foot, so PartyVehicle gives -1.
    EXPECT_TRUE(events().EventActive(7)) << "unknown ids are ignored";
    events().EraseEvent(1);
    EXPECT_FALSE(events().EventActive(1));
    EXPECT_EQ(events().PartyVehicle(), -1);
}

// Each RunParallel call runs the gated script once: nothing while switch 2 is off, then 100 and
// 200 over two calls.
TEST_F(GameEventsTest, AParallelCommonEventRunsOncePerFrameWhileItsSwitchIsOn) {
    events().CommonEvents().RunParallel();
    EXPECT_EQ(variable(), 0);
    game().System().SetSwitch(2, true);
    events().CommonEvents().RunParallel();
    EXPECT_EQ(variable(), 100);
    events().CommonEvents().RunParallel();
    EXPECT_EQ(variable(), 200);
}

}  // namespace
}  // namespace vandrel

namespace vandrel {
namespace {

// The interpreter is loaded with event 1's current page, saved to bytes, reset and loaded back;
// the hero's MapSaveCounter is set to the map's SaveCounter or one more, and only on a match is
// the loaded script still running.
TEST_F(GameEventsTest, ASavedMapInterpreterIsKeptOnlyForTheMapFileItWasSavedWith) {
    const struct {
        const char* name;
        std::int32_t counterShift;
        bool running;
    } cases[] = {{"the same map file", 0, true}, {"the map was saved again since", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfgScripter& interpreter = events().Interpreter();
        ASSERT_NE(events().MapEvents().Find(1), nullptr);
        interpreter.Load(1, events().MapEvents().Find(1)->CurrentPage()->Script);
        const testing::Bytes saved = interpreter.SaveToBytes();
        interpreter.Reset();
        game().Walkers().Hero().MapSaveCounter = game().Map().SaveCounter + c.counterShift;
        testing::LoadFromBytes(interpreter, saved);
        EXPECT_EQ(interpreter.IsRunning(), c.running);
    }
}

TEST_F(GameEventsTest, TheCharactersOnATileAreVisitedInRosterOrderUntilAVisitStops) {
    TLcfgMap& map = game().World().State();
    TLcfgCharacter& event = *events().MapEvents().Find(1);
    TLcfgCharacter& hero = game().Walkers().Hero();
    TLcfgCharacter& boat = game().Walkers().Vehicle(TLcfgShip::kBoat);
    hero.SetPosition(1, 2, 0);
    boat.SetPosition(1, 2, 0);
    using Seen = std::vector<TLcfgCharacter*>;
    struct Case {
        const char* name;
        std::size_t stopAfter;
        bool heroStepsAwayDuringTheFirstVisit;
        Seen expected;
    };
    const Case cases[] = {
        {"events, then the party, then the vehicles", 9, false, {&event, &hero, &boat}},
        {"a visit that answers false ends the walk", 2, false, {&event, &hero}},
        {"a character is looked at where it stands when its turn comes", 9, true, {&event, &boat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third case moves the hero away, so each case puts it back on x 2 first.
        hero.X = 2;
        Seen seen;
        map.VisitCharactersAt(2, 0, [&](TLcfgCharacter& character) {
            seen.push_back(&character);
            // The hero is moved during the event's visit, before its own turn; the walk then finds
            // it off the tile and goes straight on to the boat.
            if (c.heroStepsAwayDuringTheFirstVisit) hero.X = 3;
            // With stopAfter 2 the second visit answers false, so the boat is never reached; 9 is
            // more than can ever be seen here.
            return seen.size() < c.stopAfter;
        });
        EXPECT_EQ(seen, c.expected);
    }
    Seen elsewhere;
    map.VisitCharactersAt(2, 1, [&](TLcfgCharacter& character) {
        elsewhere.push_back(&character);
        return true;
    });
    EXPECT_TRUE(elsewhere.empty());
}

}  // namespace
}  // namespace vandrel
