/*
 * Runs short map scripts in a MapScriptWorld and checks the state they leave. It covers where the
 * party, vehicles and events stand, terrain and event queries, forced move routes, the map's
 * chipset, tiles, encounter rate and panorama, teleport and escape targets, party transfers and
 * boarding. Each command is built with L from a code, an indent and integer parameters. Run takes
 * the id of the event whose script runs, 0 when no event owns it. Table-driven tests build a fresh
 * world per case, so nothing carries over between cases, and SCOPED_TRACE names the failing case.
 */
#include "script/CommandsMap.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/LD_TestSupport.h"
#include "script/MapScriptFixture.h"
#include "state/LGD_Teleport.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MapScriptWorld;
using testing::MessageOf;
using testing::ScriptText;

// Integer codes for the commands these tables use, computed once so each case line stays short.
constexpr int kMemorize = Code(TEventCode::MemorizePosition);
constexpr int kVehiclePosition = Code(TEventCode::SetVehiclePosition);
constexpr int kEventPosition = Code(TEventCode::SetEventPosition);
constexpr int kSwap = Code(TEventCode::SwapEventPositions);
constexpr int kTerrain = Code(TEventCode::GetTerrainId);
constexpr int kEventId = Code(TEventCode::GetEventId);
constexpr int kRoute = Code(TEventCode::SetMoveRoute);

// A character's whole location, so one EXPECT_EQ compares map and tile together; the defaulted ==
// compares all three fields.
struct Place {
    std::int32_t MapId, X, Y;
    bool operator==(const Place&) const = default;
};

// Works for the party, the vehicles and the events alike, since each is checked through its
// TLcfgCharacter part.
Place PlaceOf(const TLcfgCharacter& c) { return {c.MapId, c.X, c.Y}; }

// Found by googletest through argument-dependent lookup, so a failing comparison prints the map
// and tile rather than raw bytes.
void PrintTo(const Place& p, std::ostream* os) { *os << "map " << p.MapId << " (" << p.X << ", " << p.Y << ")"; }

TEST(CommandsMapTest, PositionsOfEventsVehiclesAndTheParty) {
    // Party on map 1 at (5, 5), boat (2, 2), ship (12, 2), airship (14, 2),
    // event 1 (8, 8), event 2 (10, 9); variables 7, 8, 9 hold 3, 11, 6.
    const struct {
        // Shown by SCOPED_TRACE when a check in this case fails.
        const char* name;
        ScriptText script;
        // Id of the event whose script runs; the 10005 cases move or swap this event, so 2 moves
        // event 2 and 1 swaps event 1.
        std::int32_t eventId;
        int ride;  // -1 on foot
        // Expected places after the script; the airship is set up but never checked.
        Place party, boat, ship, event1, event2;
    } cases[] = {
        {"set event position",
         {L(kEventPosition, 0, {1, 0, 4, 6})},
         0,
         -1,
         {1, 5, 5},
         {1, 2, 2},
         {1, 12, 2},
         {1, 4, 6},
         {1, 10, 9}},
        {"set event position from variables",
         {L(kEventPosition, 0, {2, 1, 8, 9})},
         0,
         -1,
         {1, 5, 5},
         {1, 2, 2},
         {1, 12, 2},
         {1, 8, 8},
         {1, 11, 6}},
        {"10005 is the event whose script runs",
         {L(kEventPosition, 0, {10005, 0, 0, 1})},
         2,
         -1,
         {1, 5, 5},
         {1, 2, 2},
         {1, 12, 2},
         {1, 8, 8},
         {1, 0, 1}},
        {"the party moved as an event stays on its map",
         {L(kEventPosition, 0, {10001, 0, 9, 9})},
         0,
         -1,
         {1, 9, 9},
         {1, 2, 2},
         {1, 12, 2},
         {1, 8, 8},
         {1, 10, 9}},
        {"swap two events", {L(kSwap, 0, {1, 2})}, 0, -1, {1, 5, 5}, {1, 2, 2}, {1, 12, 2}, {1, 10, 9}, {1, 8, 8}},
        {"swap the running event with the ship",
         {L(kSwap, 0, {10005, 10003})},
         1,
         -1,
         {1, 5, 5},
         {1, 2, 2},
         {1, 8, 8},
         {1, 12, 2},
         {1, 10, 9}},
        {"set the boat's position",
         {L(kVehiclePosition, 0, {0, 0, 3, 7, 1})},
         0,
         -1,
         {1, 5, 5},
         {3, 7, 1},
         {1, 12, 2},
         {1, 8, 8},
         {1, 10, 9}},
        {"set the ship's position from variables",
         {L(kVehiclePosition, 0, {1, 1, 9, 7, 8})},
         0,
         -1,
         {1, 5, 5},
         {1, 2, 2},
         {6, 3, 11},
         {1, 8, 8},
         {1, 10, 9}},
        {"the boat being ridden takes the party along",
         {L(kVehiclePosition, 0, {0, 0, 1, 13, 4})},
         0,
         0,
         {1, 13, 4},
         {1, 13, 4},
         {1, 12, 2},
         {1, 8, 8},
         {1, 10, 9}},
        {"riding the boat, the ship moves alone",
         {L(kVehiclePosition, 0, {1, 0, 1, 1, 1})},
         0,
         0,
         {1, 5, 5},
         {1, 5, 5},
         {1, 1, 1},
         {1, 8, 8},
         {1, 10, 9}},
        {"vehicle 3 does not exist",
         {L(kVehiclePosition, 0, {3, 0, 1, 1, 1})},
         0,
         -1,
         {1, 5, 5},
         {1, 2, 2},
         {1, 12, 2},
         {1, 8, 8},
         {1, 10, 9}},
    };
    // Event positions read {event, mode, x, y}; mode 1 takes x and y from variables, so {2, 1, 8,
    // 9} puts event 2 at (11, 6). Vehicle positions read {vehicle, mode, map, x, y}, so {1, 1, 9,
    // 7, 8} sends the ship to map 6 at (3, 11). An unknown vehicle such as 3 changes nothing and
    // raises no error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        // The variables are set before every case, even cases that use constants, so a command
        // reading the wrong mode shows up as a wrong place.
        w.world.system.SetVariable(7, 3);
        w.world.system.SetVariable(8, 11);
        w.world.system.SetVariable(9, 6);
        // Boarding happens before the script; the riding cases expect the boat on the party's tile
        // (5, 5), and moving the ridden boat carries the party with it.
        if (c.ride >= 0) w.Ride(c.ride);
        w.Run(c.script, c.eventId);
        // None of these commands waits, so the script must have run to its end.
        EXPECT_FALSE(w.mapScripter.IsRunning());
        EXPECT_EQ(PlaceOf(w.party), c.party);
        EXPECT_EQ(PlaceOf(w.boat), c.boat);
        EXPECT_EQ(PlaceOf(w.ship), c.ship);
        EXPECT_EQ(PlaceOf(w.event1), c.event1);
        EXPECT_EQ(PlaceOf(w.event2), c.event2);
    }
}

// Placing an event on a new tile cancels the step it was in the middle of, so MovementRemaining
// drops from 128 to 0.
TEST(CommandsMapTest, AMovedCharacterStopsItsStep) {
    MapScriptWorld w;
    w.event1.MovementRemaining = 128;
    w.Run({L(kEventPosition, 0, {1, 0, 4, 6})});
    EXPECT_EQ(w.event1.MovementRemaining, 0);
}

// Each script names a character the map lacks: event 99, 10005 when no event runs the script, an
// unknown first or second swap partner, or an unknown route or flash target.
TEST(CommandsMapTest, CharacterReferencesTheMapDoesNotHave) {
    const struct {
        const char* name;
        ScriptText script;
        std::int32_t eventId;
    } cases[] = {
        {"set event position, unknown event", {L(kEventPosition, 0, {99, 0, 1, 1})}, 0},
        {"set event position, 10005 in a common event", {L(kEventPosition, 0, {10005, 0, 1, 1})}, 0},
        {"swap with an unknown second event", {L(kSwap, 0, {1, 3})}, 0},
        {"swap with an unknown first event", {L(kSwap, 0, {0, 1})}, 0},
        {"move route for an unknown event", {L(kRoute, 0, {7, 2, 0, 0, 1})}, 0},
        {"flash an unknown event", {L(Code(TEventCode::FlashCharacter), 0, {12, 31, 31, 31, 31, 5, 0})}, 0},
        {"flash 10005 without an event", {L(Code(TEventCode::FlashCharacter), 0, {10005, 31, 31, 31, 31, 5, 0})}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        // MessageOf runs the script and returns the message of what it throws.
        EXPECT_EQ(MessageOf([&] { w.Run(c.script, c.eventId); }), "Invalid Event Name");
        // Event 1 keeps (8, 8) even when it is the valid partner of a failed swap, so a swap with
        // one unknown side moves neither side.
        EXPECT_EQ(PlaceOf(w.event1), (Place{1, 8, 8}));
        // The failed route command must not start a route on the one event that does exist.
        EXPECT_FALSE(w.event1.ForcedRouteActive);
    }
}

TEST(CommandsMapTest, MemorizePositionWritesThePartysMapAndTile) {
    MapScriptWorld w;
    // Calls the base-class SetPosition directly, so the party gets map 4 at (17, 12).
    w.party.TLcfgCharacter::SetPosition(4, 17, 12);
    // The three parameters are the variables that receive the map id, x and y, in that order.
    w.Run({L(kMemorize, 0, {11, 12, 13})});
    EXPECT_EQ(w.world.system.Variable(11), 4);
    EXPECT_EQ(w.world.system.Variable(12), 17);
    EXPECT_EQ(w.world.system.Variable(13), 12);
    // Writing the variables must request at least one refresh of the world.
    EXPECT_GE(w.world.refreshes, 1);
}

TEST(CommandsMapTest, TerrainAndEventQueries) {
    // Water at (7, 3); ground elsewhere; event 1 at (8, 8), event 2 at (10, 9).
    // Variables 7 and 8 hold 7 and 3.
    const struct {
        const char* name;
        // Kind 1 reads x and y from the variables named in those slots, so {1, 7, 8, 20} queries
        // (7, 3), the water tile.
        std::vector<int> params;  // kind, x, y, variable
        std::int32_t terrain, event;
    } cases[] = {
        {"ground", {0, 0, 0, 20}, 4, 0},
        {"water from constants", {0, 7, 3, 20}, 2, 0},
        {"water from variables", {1, 7, 8, 20}, 2, 0},
        {"off the map", {0, 20, 3, 20}, 0, 0},
        {"below the map", {0, 3, -1, 20}, 0, 0},
        {"event 1", {0, 8, 8, 20}, 4, 1},
        {"event 2", {0, 10, 9, 20}, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        w.world.system.SetVariable(7, 7);
        w.world.system.SetVariable(8, 3);
        // A value no case expects, so a query has to write its result, 0 included, to pass.
        w.world.system.SetVariable(20, 555);
        // Both queries run with the same parameter list, which gives the tile to look at and the
        // variable to fill.
        w.Run({L(kTerrain, 0, c.params)});
        EXPECT_EQ(w.world.system.Variable(20), c.terrain);
        // Reset between the two queries, so the event query's result cannot be left over from the
        // terrain query.
        w.world.system.SetVariable(20, 555);
        w.Run({L(kEventId, 0, c.params)});
        EXPECT_EQ(w.world.system.Variable(20), c.event);
    }
}

// Parameters read {target, frequency, repeat, skip blocked, route bytes...}. A route command whose
// operands run past the end is dropped, as 34 is with only 9 after it. Bytes above 255 keep their
// low byte, so 256 and 257 become 0 and 1.
TEST(CommandsMapTest, SetMoveRoute) {
    // Route bytes: move up (0), move right (1), switch 5 on (32, 5).
    const struct {
        const char* name;
        std::vector<int> params;
        int ride;
        std::vector<std::int32_t> codes;  // of the route the target gets
        bool onParty;                     // else on event 1
    } cases[] = {
        {"an event gets the route", {1, 5, 1, 0, 0, 1, 32, 5}, -1, {0, 1, 32}, false},
        {"the ridden boat gives its route to the party", {10002, 5, 1, 0, 0, 1, 32, 5}, 0, {0, 1, 32}, true},
        {"a command cut off at the end is dropped", {1, 5, 1, 0, 0, 34, 9}, -1, {0}, false},
        {"parameters above 255 keep their low byte", {1, 5, 1, 0, 256, 257}, -1, {0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        // While the boat is ridden, target 10002 puts the route on the party, and the boat itself
        // gets none.
        if (c.ride >= 0) w.Ride(c.ride);
        w.Run({L(kRoute, 0, c.params)});
        // The cast gives both branches of the conditional the same type, since the party's own
        // type derives from TLcfgCharacter.
        const TLcfgCharacter& target = c.onParty ? static_cast<const TLcfgCharacter&>(w.party) : w.event1;
        EXPECT_TRUE(target.ForcedRouteActive);
        std::vector<std::int32_t> codes;
        for (const TLcfMoveRouteItem& item : target.ForcedRoute.Commands()) codes.push_back(item.Code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(target.Frequency, 5);
        EXPECT_TRUE(target.ForcedRoute.Repeat);
        EXPECT_FALSE(target.ForcedRoute.SkipBlocked);
        if (c.onParty) {
            EXPECT_FALSE(w.boat.ForcedRouteActive);
        }
    }
}

// Repeat 0 and skip 1 land on the route's flags, and the switch command 32 keeps its operand 5 as
// its first value.
TEST(CommandsMapTest, SetMoveRouteTakesRepeatSkipAndTheSwitchOperand) {
    MapScriptWorld w;
    w.Run({L(kRoute, 0, {10003, 8, 0, 1, 32, 5})});
    ASSERT_EQ(w.ship.ForcedRoute.Count(), 1);
    EXPECT_EQ(w.ship.ForcedRoute.Command(0).Values[0], 5);
    EXPECT_FALSE(w.ship.ForcedRoute.Repeat);
    EXPECT_TRUE(w.ship.ForcedRoute.SkipBlocked);
    EXPECT_EQ(w.ship.Frequency, 8);
}

// With routes still pending, the script stops at the wait and Mark(1) is not reached. A second
// RunMap keeps it waiting. Only once RoutesPending is false does the script pass the wait and
// leave trace 1.
TEST(CommandsMapTest, WaitForAllMovementHoldsTheScriptUntilRoutesHaveRun) {
    MapScriptWorld w;
    w.mapRoster.RoutesPending = true;
    w.Run({L(Code(TEventCode::WaitForAllMovement), 0), testing::Mark(1)});
    EXPECT_TRUE(w.mapScripter.WaitingForMovement);
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 0);
    w.mapRoster.RoutesPending = false;
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 1);
    EXPECT_FALSE(w.mapScripter.WaitingForMovement);
}

TEST(CommandsMapTest, HaltAllMovementEndsEveryForcedRoute) {
    MapScriptWorld w;
    const TLcfMoveRouteItem up;
    // Every roster character starts a one-command route with frequency 7, which halting must undo.
    for (TLcfgCharacter* c : w.mapHost.Roster) c->StartForcedRoute(std::span(&up, 1), true, false, 7);
    w.Run({L(Code(TEventCode::HaltAllMovement), 0)});
    for (TLcfgCharacter* c : w.mapHost.Roster) {
        SCOPED_TRACE(c->Id);
        EXPECT_FALSE(c->ForcedRouteActive);
        // The frequency each character had before its route, 2 in this fixture, comes back when
        // the route ends.
        EXPECT_EQ(c->Frequency, 2) << "the frequency before the route comes back";
    }
}

TEST(CommandsMapTest, TheMapsLook) {
    const struct {
        const char* name;
        ScriptText script;
        // Each case brings its own check, since each command changes a different part of the map
        // state.
        std::function<void(const MapScriptWorld&)> check;
    } cases[] = {
        {"change chipset",
         {L(Code(TEventCode::ChangeChipSet), 0, {2})},
         [](const MapScriptWorld& w) {
             EXPECT_EQ(w.mapState.ChipsetId(), 2);
             EXPECT_EQ(w.mapState.ChipSet()->Id, 2);
         }},
        {"change encounter rate",
         {L(Code(TEventCode::ChangeEncounterRate), 0, {45})},
         [](const MapScriptWorld& w) { EXPECT_EQ(w.mapState.EncounterSteps(), 45); }},
        {"change tile: ground shows as water",
         {L(Code(TEventCode::ChangeTile), 0, {0, 0, 2})},
         [](const MapScriptWorld& w) {
             // Parameters {layer, from, to}: layer 0 makes tile 0 show as tile 2, and the lower
             // layer then reads as the water tile.
             EXPECT_EQ(w.mapState.LowerSubstitution[0], 2);
             EXPECT_EQ(w.mapState.LowerTileAt(0, 0), testing::kWaterTile);
         }},
        {"change tile on the upper layer",
         {L(Code(TEventCode::ChangeTile), 0, {1, 0, 5})},
         [](const MapScriptWorld& w) {
             // Layer 1 substitutes on the upper layer only and leaves the lower table at its
             // identity value 0.
             EXPECT_EQ(w.mapState.UpperSubstitution[0], 5);
             EXPECT_EQ(w.mapState.LowerSubstitution[0], 0);
         }},
        {"change panorama",
         {L(Code(TEventCode::ChangePanorama), 0, {1, 0, 1, 4, 0, 0}, "sky")},
         [](const MapScriptWorld& w) {
             // Panorama parameters read {horizontal scroll, vertical scroll, horizontal auto,
             // horizontal speed, vertical auto, vertical speed}, with the name in the text.
             EXPECT_EQ(w.mapState.PanoramaName(), "sky");
             EXPECT_TRUE(w.mapState.PanoramaHorizontalScroll());
             EXPECT_FALSE(w.mapState.PanoramaVerticalScroll());
             EXPECT_TRUE(w.mapState.PanoramaHorizontalAutoScroll());
             EXPECT_EQ(w.mapState.PanoramaHorizontalSpeed(), 4);
             EXPECT_FALSE(w.mapState.PanoramaVerticalAutoScroll());
         }},
        {"change panorama, vertical settings",
         {L(Code(TEventCode::ChangePanorama), 0, {0, 1, 0, 0, 1, 7}, "sea")},
         [](const MapScriptWorld& w) {
             EXPECT_EQ(w.mapState.PanoramaName(), "sea");
             EXPECT_FALSE(w.mapState.PanoramaHorizontalScroll());
             EXPECT_TRUE(w.mapState.PanoramaVerticalScroll());
             EXPECT_TRUE(w.mapState.PanoramaVerticalAutoScroll());
             EXPECT_EQ(w.mapState.PanoramaVerticalSpeed(), 7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        w.Run(c.script);
        c.check(w);
    }
}

// The tile changed is (0, 0)'s id, yet the query at (1, 1) sees water, so the substitution applies
// to that tile id wherever it stands.
TEST(CommandsMapTest, ChangedTilesAreWhatTheTerrainQuerySees) {
    MapScriptWorld w;
    w.Run({L(Code(TEventCode::ChangeTile), 0, {0, 0, 2}), L(kTerrain, 0, {0, 1, 1, 20})});
    EXPECT_EQ(w.world.system.Variable(20), testing::kWaterTerrain);
}

TEST(CommandsMapTest, TeleportAndEscapeTargets) {
    const int kTeleport = Code(TEventCode::TeleportDestinations);
    MapScriptWorld w;
    // {0, map, x, y, switch on, switch} adds the target for a map and {1, map} removes it, so map
    // 3 is added then removed and only map 6 stays. The escape command takes {map, x, y, switch
    // on, switch}.
    w.Run({L(kTeleport, 0, {0, 3, 4, 5, 1, 9}), L(kTeleport, 0, {0, 6, 1, 2, 0, 0}), L(kTeleport, 0, {1, 3}),
           L(Code(TEventCode::SetEscapeDestination), 0, {7, 8, 9, 1, 12})});
    const TLcfgTeleport& teleport = *w.world.teleport;
    const TLcfgTeleportItem* kept = teleport.Find(6);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->MapId, 6);
    EXPECT_EQ(kept->X, 1);
    EXPECT_EQ(kept->Y, 2);
    EXPECT_FALSE(kept->SwitchOn);
    EXPECT_EQ(teleport.Find(3), nullptr) << "removed again";
    const TLcfgTeleportItem& escape = teleport.EscapeTarget();
    EXPECT_EQ(escape.MapId, 7);
    EXPECT_EQ(escape.X, 8);
    EXPECT_EQ(escape.Y, 9);
    EXPECT_TRUE(escape.SwitchOn);
    EXPECT_EQ(escape.SwitchId, 12);
}

TEST(CommandsMapTest, AddedTeleportTargetKeepsItsSwitch) {
    MapScriptWorld w;
    // Adding map 3 at (4, 5) must keep switch 9 and its on flag.
    w.Run({L(Code(TEventCode::TeleportDestinations), 0, {0, 3, 4, 5, 1, 9})});
    const TLcfgTeleportItem* target = w.world.teleport->Find(3);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->X, 4);
    EXPECT_EQ(target->Y, 5);
    EXPECT_TRUE(target->SwitchOn);
    EXPECT_EQ(target->SwitchId, 9);
}

// Transfer parameters are {map, x, y}. The memorized variant names the three variables instead, so
// {7, 8, 9} gives map 2 at (11, 6).
TEST(CommandsMapTest, Transfers) {
    using Request = testing::TransferScene::Request;
    const int kTransfer = Code(TEventCode::TransferParty);
    const int kToMemorized = Code(TEventCode::TransferToMemorizedPosition);
    // Variables 7, 8, 9 hold 2, 11, 6.
    const struct {
        const char* name;
        ScriptText script;
        bool parallel;
        Request request;
        int performs;
        // Going to another map clears the frame's event id to 0, while staying on map 1 or only
        // asking keeps event 5.
        std::int32_t eventIdAfter;  // of the frame that ran the command
    } cases[] = {
        {"to another map", {L(kTransfer, 0, {2, 3, 4}), L(Code(TEventCode::Wait), 0, {1})}, false, {2, 3, 4}, 1, 0},
        {"within the map the event stays",
         {L(kTransfer, 0, {1, 3, 4}), L(Code(TEventCode::Wait), 0, {1})},
         false,
         {1, 3, 4},
         1,
         5},
        {"to the memorized position",
         {L(kToMemorized, 0, {7, 8, 9}), L(Code(TEventCode::Wait), 0, {1})},
         false,
         {2, 11, 6},
         1,
         0},
        {"a parallel process only asks",
         {L(kTransfer, 0, {2, 3, 4}), L(Code(TEventCode::Wait), 0, {1})},
         true,
         {2, 3, 4},
         0,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        w.world.system.SetVariable(7, 2);
        w.world.system.SetVariable(8, 11);
        w.world.system.SetVariable(9, 6);
        TLcfEventScriptList script;
        c.script.Fill(script);
        // A parallel process asks for the transfer without performing it, so Performs stays 0.
        TLcfgRegularScripter parallel{w.environment};
        TLcfgBaseScripter& scripter = c.parallel ? static_cast<TLcfgBaseScripter&>(parallel) : w.mapScripter;
        // Loaded as event 5, so eventIdAfter can show whether the transfer cleared it.
        scripter.Load(5, script);
        if (c.parallel) {
            scripter.RunParallel();
        } else {
            scripter.RunMap();
        }
        ASSERT_EQ(w.transferScene.Requests.size(), 1u);
        EXPECT_EQ(w.transferScene.Requests[0], c.request);
        EXPECT_EQ(w.transferScene.Performs, c.performs);
        // The Wait after the transfer keeps the scripter running, so its top frame can still be
        // read.
        ASSERT_TRUE(scripter.IsRunning()) << "held by the wait";
        EXPECT_EQ(scripter.TopFrame()->EventId, c.eventIdAfter);
    }
}

// The callee, pushed as event 6 over the caller loaded as event 4, moves to map 3. Both frames'
// event ids then become 0, not only the frame that ran the command.
TEST(CommandsMapTest, ATransferToAnotherMapClearsTheEventOfEveryFrame) {
    MapScriptWorld w;
    TLcfEventScriptList caller;
    ScriptText{L(Code(TEventCode::Wait), 0, {1})}.Fill(caller);
    TLcfEventScriptList callee;
    ScriptText{L(Code(TEventCode::TransferParty), 0, {3, 1, 1}), L(Code(TEventCode::Wait), 0, {1})}.Fill(callee);
    w.mapScripter.Load(4, caller);
    w.mapScripter.PushFrame(callee, 6, false);
    w.mapScripter.RunMap();
    // Two frames remain because the callee's wait holds it on top of the caller.
    ASSERT_EQ(w.mapScripter.Depth(), 2);
    EXPECT_EQ(w.mapScripter.Stack.FrameAt(0).EventId, 0);
    EXPECT_EQ(w.mapScripter.Stack.FrameAt(1).EventId, 0);
}

TEST(CommandsMapTest, BoardOrLeaveFromAnEvent) {
    MapScriptWorld w;
    // The boat waits on the water next to the party, which faces it.
    w.party.TLcfgCharacter::SetPosition(1, 6, 3);
    w.boat.SetPosition(1, 7, 3);
    w.party.Facing = 1;
    w.party.MoveDirection = 1;
    // Facing the boat's tile, the command starts boarding and sets the vehicle kind to the boat.
    w.Run({L(Code(TEventCode::BoardOrLeaveVehicle), 0)});
    EXPECT_TRUE(w.party.Boarding);
    EXPECT_EQ(w.party.VehicleKind, TLcfgParty::kVehicleBoat);
}

TEST(CommandsMapTest, ARiddenVehicleSentToAMapThatDoesNotExistRaisesTheFileError) {
    MapScriptWorld w;
    // Rides the ship and reads map, x and y from variable 7, so the ridden ship is sent to map 99,
    // which has no file. The error names the map file with the id padded to four digits.
    w.Ride(1);
    w.world.system.SetVariable(7, 99);
    const std::string message = MessageOf([&] { w.Run({L(kVehiclePosition, 0, {1, 1, 7, 7, 7})}); });
    EXPECT_TRUE(message.starts_with("Cannot open file")) << message;
    EXPECT_NE(message.find("Map0099.lmu"), std::string::npos) << message;
}

}  // namespace
}  // namespace vandrel
