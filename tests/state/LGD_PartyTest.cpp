/*
 * Drives the party character frame by frame through a scripted host to check encounters, event
 * triggering, walking, panning, vehicles, map transfers, save chunks and sprite lookup.
 * FakePartyHost stands in for input and game services. Tests set its button, direction and event
 * fields, and it logs each event check, step, damage, battle and host call for comparison.
 * PartyTest places the party on map 1 at (5, 5) and parks the three vehicles on map 0. Frames runs
 * whole update frames through the CharacterFixture's Frame.
 */
#include "state/LGD_Party.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "shell/MultiInput.h"
#include "state/CharacterFixture.h"
#include "state/LGD_Ship.h"

namespace vandrel {
namespace {

using testing::kGround;
using testing::kHurt;
using testing::kWall;
using testing::kWater;

class FakePartyHost : public TLcfgPartyHost {
public:
    // Input and test-play state come straight from the public fields below, so a test changes
    // input by assigning them between frames.
    std::uint16_t Held() const override { return HeldButtons; }
    std::uint16_t NewPress() const override { return Pressed; }
    int HeldDirection() const override { return Direction; }
    bool TestPlayMode() const override { return TestPlay; }
    // Logs every request first. It reports a started event only when a listed event matches the
    // position, trigger and hero-level flag exactly. byAction plays no part in the match.
    bool StartEvents(std::int32_t x, std::int32_t y, int trigger, bool byAction, bool heroLevel) override {
        Checked.emplace_back(x, y, trigger, byAction, heroLevel);
        for (const auto& [ex, ey, et, el] : Events) {
            if (ex == x && ey == y && et == trigger && el == heroLevel) return true;
        }
        return false;
    }
    // An event counts when it is at the position and either sits at hero level or hero level is
    // not required. The trigger is ignored here.
    bool EventWithPageAt(std::int32_t x, std::int32_t y, bool heroLevelOnly) const override {
        for (const auto& [ex, ey, et, el] : Events) {
            if (ex == x && ey == y && (el || !heroLevelOnly)) return true;
        }
        return false;
    }
    void StepTaken() override { ++Steps; }
    void TerrainDamage(std::int32_t d) override { Damage.push_back(d); }
    // Records the troop and always reports that the battle started.
    bool StartBattle(const TLcfgEncounter& encounter) override {
        Battles.push_back(encounter.TroopId);
        return true;
    }
    void OpenMenu() override { Calls.push_back("menu"); }
    void PlayVehicleMusic(std::int32_t kind) override { Calls.push_back("vehicle music " + std::to_string(kind)); }
    void RestoreMusicBeforeVehicle() override { Calls.push_back("music before vehicle"); }
    void PlayMapMusic(const TLcfMusic& music) override { Calls.push_back("play " + music.FileName); }
    void StoreMusicBeforeVehicle(const TLcfMusic& music) override { Calls.push_back("store " + music.FileName); }
    void SetTeleportAllowed(bool allowed) override { Calls.push_back(allowed ? "teleport on" : "teleport off"); }
    void SetEscapeAllowed(bool allowed) override { Calls.push_back(allowed ? "escape on" : "escape off"); }
    void SetSaveAllowed(bool allowed) override { Calls.push_back(allowed ? "save on" : "save off"); }
    void SetBattleBackdropOverride(const std::string& name) override { Calls.push_back("backdrop " + name); }
    // Fixed at 17; the save test expects this value in the written map save counter.
    std::int32_t MapSaveCounter() const override { return 17; }

    std::uint16_t HeldButtons = 0;
    std::uint16_t Pressed = 0;
    int Direction = 0;
    bool TestPlay = false;
    // x, y, trigger, at the hero's level.
    std::vector<std::tuple<int, int, int, bool>> Events;
    // The arguments of each StartEvents call, in call order.
    std::vector<std::tuple<int, int, int, bool, bool>> Checked;
    int Steps = 0;
    std::vector<std::int32_t> Damage;
    std::vector<std::int32_t> Battles;
    std::vector<std::string> Calls;
};

class PartyTest : public testing::CharacterFixture {
protected:
    PartyTest() {
        // The host is set before any frame runs, because input, events and music all go through
        // it. The vehicles are passed in the order boat, ship, airship.
        party_.SetHost(&partyHost_);
        party_.SetVehicles(&boat_, &ship_, &airship_);
        // Placed without a transfer: map 1 is already in place.
        party_.TLcfgCharacter::SetPosition(1, 5, 5);
        // Map 0 keeps the vehicles off map 1, where the party stands, until a test moves one
        // there.
        boat_.SetPosition(0, 0, 0);
        ship_.SetPosition(0, 0, 0);
        airship_.SetPosition(0, 0, 0);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame({&party_});
    }

    FakePartyHost partyHost_;
    // These are built on the fixture base's world_ and tree_. Base classes are constructed before
    // members, so both already exist.
    TLcfgParty party_{world_, tree_};
    TLcfgShip boat_{TLcfgShip::kBoat, world_, tree_};
    TLcfgShip ship_{TLcfgShip::kShip, world_, tree_};
    TLcfgShip airship_{TLcfgShip::kAirship, world_, tree_};
};

TEST_F(PartyTest, EncounterChanceFollowsTheStepsSinceTheLastBattle) {
    // With 30 encounter steps, the chance depends on the steps walked compared with 30. It is 1/60
    // under 6 steps, 1/45 under 15, 1/36 under 30, 1/25 under 60, and 1/20 from 60 on.
    state_.SetEncounterSteps(30);
    struct Case {
        std::int32_t steps;
        double expected;
    };
    // Plain ground adds 100 per step.
    const Case cases[] = {
        {1, 1.0 / 60},  {5, 1.0 / 60},  {6, 1.0 / 45},  {14, 1.0 / 45}, {15, 1.0 / 36},
        {29, 1.0 / 36}, {30, 1.0 / 25}, {59, 1.0 / 25}, {60, 1.0 / 20}, {500, 1.0 / 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Plain ground adds 100 per step, so 6 steps is a counter of 600.
        party_.EncounterCounter = 100 * c.steps;
        EXPECT_NEAR(party_.EncounterProbability(100), c.expected, 1e-12);
    }
    party_.EncounterCounter = 100;
    // A terrain rate of 50 halves the chance: one step gives 1/60 * 50 / 100.
    EXPECT_NEAR(party_.EncounterProbability(50), 0.5 / 60, 1e-12);
}

TEST_F(PartyTest, TheEncounterCounterGrowsOnlyWhenBattlesCanHappen) {
    struct Case {
        const char* name;
        std::int32_t steps;
        bool testPlay, ctrl, aloft;
        std::int32_t counter;
    };
    // So many steps that a battle practically never comes within one step.
    const Case cases[] = {
        {"plain ground", 1000000, false, false, false, 100},
        {"no random battles", 0, false, false, false, 0},
        {"Ctrl in a test play", 1000000, true, true, false, 0},
        {"Ctrl in a normal run", 1000000, false, true, false, 100},
        {"test play without Ctrl", 1000000, true, false, false, 100},
        {"aloft", 1000000, false, false, true, 0},
    };
    // In these cases, Ctrl stops encounters only during a test play, and being aloft stops them as
    // well. Otherwise one plain step adds 100, and with 1000000 encounter steps no battle becomes
    // pending.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_.SetEncounterSteps(c.steps);
        partyHost_.TestPlay = c.testPlay;
        partyHost_.HeldButtons = c.ctrl ? InputButton::Ctrl : 0;
        party_.Aloft = c.aloft;
        party_.EncounterCounter = 0;
        party_.TestEncounter();
        EXPECT_EQ(party_.EncounterCounter, c.counter);
        EXPECT_FALSE(party_.EncounterPending);
    }
    // Water counts at its own rate; a sure chance makes the battle pending.
    state_.SetEncounterSteps(1);
    party_.Aloft = false;
    partyHost_.HeldButtons = 0;
    // Water under the party supplies its own rate. With a counter of 1000 and one encounter step
    // the chance is sure, and the pending battle resets the counter to 0.
    SetLower(5, 5, kWater);
    party_.EncounterCounter = 1000;
    party_.TestEncounter();
    EXPECT_TRUE(party_.EncounterPending);
    EXPECT_EQ(party_.EncounterCounter, 0);
}

TEST_F(PartyTest, APendingEncounterDrawsATroopOfTheMapOrItsAreas) {
    TLcfMapIndexItem& map = tree_.Obtain(1);
    map.Encounters.Obtain(1).TroopId = 4;
    TLcfMapIndexItem& area = tree_.Obtain(2);
    area.Kind = TLcfMapIndexItem::kAreaKind;
    area.ParentId = 1;
    // The area rectangle covers the party's tile at (5, 5), so troop 9 would be a candidate if its
    // terrain allowed it.
    area.Area = {5, 5, 6, 6};
    area.Encounters.Obtain(1).TroopId = 9;
    database_.Troops().Obtain(4);
    database_.Troops().Obtain(9);
    // Troop 9 may not appear on terrain 1, so only troop 4 remains.
    database_.Troops().Obtain(9).Terrains.Set(1, 0);
    party_.EncounterPending = true;
    // One frame consumes the pending flag and starts a battle with the drawn troop.
    Frames(1);
    EXPECT_FALSE(party_.EncounterPending);
    EXPECT_EQ(partyHost_.Battles, std::vector<std::int32_t>{4});

    // No troop at all: nothing starts.
    map.Encounters.Clear();
    // With no troop left to draw, the frame starts no second battle.
    party_.EncounterPending = true;
    Frames(1);
    EXPECT_EQ(partyHost_.Battles.size(), 1U);
}

TEST_F(PartyTest, TheDecisionButtonReachesAcrossUpToThreeCounters) {
    struct Case {
        const char* name;
        int counters;
        bool started;
    };
    const Case cases[] = {
        {"no counter", 0, true},
        {"one counter", 1, true},
        {"three counters", 3, true},
        {"four counters", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is reshaped for each case so that the previous case's counters do not remain.
        Shape(20, 15, 0);
        partyHost_.Events.clear();
        partyHost_.Checked.clear();
        party_.MoveDirection = 1;
        party_.Facing = 1;
        // Counters fill the tiles to the right of the hero from x 6 onward, and the event sits
        // just past the last counter. With four counters the event is at x 10, which is out of
        // reach.
        for (int i = 0; i < c.counters; ++i) SetUpper(6 + i, 5, testing::kCounter);
        partyHost_.Events.emplace_back(6 + c.counters, 5, TLcfgParty::kTriggerAction, true);
        EXPECT_EQ(party_.CheckAhead(TLcfgParty::kTriggerAction, true), c.started);
    }
    // Touch triggers look at one tile only.
    partyHost_.Checked.clear();
    EXPECT_FALSE(party_.CheckAhead(TLcfgParty::kTriggerTouched, false));
    EXPECT_EQ(partyHost_.Checked.size(), 1U);
}

TEST_F(PartyTest, TheDecisionButtonChecksAheadThenHere) {
    partyHost_.Pressed = InputButton::Decision;
    party_.MoveDirection = 2;
    Frames(1);
    using Check = std::tuple<int, int, int, bool, bool>;
    // The order matters. First comes the touch check on the hero's own tile, then the tile ahead
    // at hero level for triggers 1 and 2. Next is trigger 0 on the hero's tile, not at hero level,
    // and last is trigger 0 ahead at hero level.
    const std::vector<Check> expected = {
        Check{5, 5, 2, false, false},  // touching the hero, here, every idle frame
        Check{5, 6, 1, true, true},   Check{5, 6, 2, true, true},
        Check{5, 5, 0, true, false},  Check{5, 6, 0, true, true},
    };
    EXPECT_EQ(partyHost_.Checked, expected);
}

TEST_F(PartyTest, DirectionKeysStepAndCtrlWalksThroughWallsOnlyInATestPlay) {
    struct Case {
        const char* name;
        bool testPlay, ctrl;
        std::int32_t x;
    };
    const Case cases[] = {
        {"normal run", false, false, 5},
        {"normal run with Ctrl", false, true, 5},
        {"test play with Ctrl", true, true, 6},
        {"test play without Ctrl", true, false, 5},
    };
    // A wall blocks the step to (6, 5). Only Ctrl held during a test play lets the hero pass, and
    // only a step that is actually taken calls StepTaken.
    SetLower(6, 5, kWall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        party_.SetPosition(1, 5, 5);
        partyHost_.Direction = 6;
        partyHost_.TestPlay = c.testPlay;
        partyHost_.HeldButtons = c.ctrl ? InputButton::Ctrl : 0;
        partyHost_.Steps = 0;
        Frames(1);
        EXPECT_EQ(party_.X, c.x);
        EXPECT_EQ(party_.Facing, 1);
        EXPECT_EQ(partyHost_.Steps, c.x == 6 ? 1 : 0);
        // Walking through walls is not left switched on after the frame.
        EXPECT_FALSE(party_.WalkThrough);
    }
}

TEST_F(PartyTest, SteppingOntoAHarmfulTerrainCallsTheDamageHook) {
    SetLower(5, 6, kHurt);
    partyHost_.Direction = 2;
    Frames(1);
    EXPECT_EQ(party_.Y, 6);
    // The harmful terrain passes its damage value to TerrainDamage when the hero steps onto it.
    EXPECT_EQ(partyHost_.Damage, std::vector<std::int32_t>{7});
    // Ground does nothing.
    Frames(8);
    // After eight more frames the hero is one tile further on, on plain ground, with no new
    // damage.
    EXPECT_EQ(party_.Y, 7);
    EXPECT_EQ(partyHost_.Damage.size(), 1U);
}

TEST_F(PartyTest, ThePanMovesTheDisplayAtItsSpeedAndStopsAtTheMapEdge) {
    Shape(40, 30, 0);
    party_.SetPosition(1, 20, 15);
    // Positions are in 1/256 tile units. The display starts 2304 to the left of the hero, and 2304
    // is also the offset that ResetPan restores.
    const std::int32_t start = 20 * 256 - 2304;
    EXPECT_EQ(state_.DisplayX, start);
    // Panning 2 tiles at speed 4 lowers the target offset by 512 and takes 16 frames, 32 units per
    // frame. The display moves by the same amount as the offset.
    party_.StartPan(1, 2, 4);
    EXPECT_EQ(party_.TargetPanX, 2304 - 512);
    EXPECT_EQ(party_.PanFramesLeft(), 16);
    Frames(15);
    EXPECT_EQ(party_.PanFramesLeft(), 1);
    Frames(1);
    EXPECT_EQ(party_.PanX, 1792);
    EXPECT_EQ(state_.DisplayX, start + 512);
    EXPECT_EQ(party_.PanFramesLeft(), 0);

    // Two frames from the right edge (40 * 256 - 20 * 256 = 5120).
    party_.SetPanOffset(2304);
    // Only 64 units remain before the display limit of 5120. The display stops there, and the
    // offset moves by just those 64.
    state_.SetDisplayX(5120 - 64);
    party_.StartPan(1, 2, 4);
    Frames(16);
    EXPECT_EQ(state_.DisplayX, 5120);
    EXPECT_EQ(party_.PanX, 2304 - 64);

    // ResetPan restores the default offset. Speed 6 is stored as 128 per frame, whereas speed 4
    // above moved 32.
    party_.ResetPan(6);
    EXPECT_EQ(party_.TargetPanX, 2304);
    EXPECT_EQ(party_.PanSpeed, 128);
}

TEST_F(PartyTest, TheCameraFollowsAStepOnlyFromTheCentre) {
    Shape(40, 30, 0);
    party_.SetPosition(1, 20, 15);
    const std::int32_t start = state_.DisplayX;
    partyHost_.Direction = 6;
    // Eight frames complete one step to x 21, and the display follows by one tile.
    Frames(8);
    EXPECT_EQ(party_.X, 21);
    EXPECT_EQ(state_.DisplayX, start + 256);
    // Near the left edge the display stays at 0 until the hero reaches the centre.
    party_.SetPosition(1, 3, 15);
    // At x 3 the centred display would lie left of 0, so it is clamped to 0, and a step to the
    // right does not move it yet.
    EXPECT_EQ(state_.DisplayX, 0);
    Frames(8);
    EXPECT_EQ(state_.DisplayX, 0);
}

TEST_F(PartyTest, BoardingTheBoatCrossingWaterAndLeaving) {
    // Water covers x 6 and 7 with ground beyond. The boat waits at x 6, right next to the hero.
    for (int x = 6; x <= 7; ++x) SetLower(x, 5, kWater);
    boat_.SetPosition(1, 6, 5);
    party_.Speed = 2;
    party_.MoveDirection = 1;
    // Pressing Decision while facing the boat starts boarding. The hero moves onto the boat tile
    // at once, and the vehicle music starts.
    partyHost_.Pressed = InputButton::Decision;
    Frames(1);
    partyHost_.Pressed = 0;
    EXPECT_TRUE(party_.Boarding);
    EXPECT_EQ(party_.VehicleKind, TLcfgParty::kVehicleBoat);
    EXPECT_EQ(party_.X, 6);
    EXPECT_EQ(partyHost_.Calls, std::vector<std::string>{"vehicle music 1"});
    // Boarding ends within 40 frames. Aboard, the boat's speed 4 replaces the walking speed 2,
    // which is kept in SavedSpeed.
    Frames(40);
    EXPECT_FALSE(party_.Boarding);
    EXPECT_TRUE(party_.Aboard);
    EXPECT_EQ(party_.Speed, 4);
    EXPECT_EQ(party_.SavedSpeed, 2);

    // Water carries the boat; the boat goes along.
    partyHost_.Direction = 6;
    // Moving on water carries the boat along in step with the party.
    Frames(1);
    partyHost_.Direction = 0;
    EXPECT_EQ(party_.X, 7);
    EXPECT_EQ(boat_.X, 7);
    Frames(8);
    EXPECT_EQ(boat_.X, 7);

    // The boat cannot go on land by itself.
    partyHost_.Direction = 6;
    Frames(1);
    partyHost_.Direction = 0;
    EXPECT_EQ(party_.X, 7);

    // Facing ground, Decision leaves the boat. The hero steps to x 8, and the walking speed and
    // vehicle kind return. The boat stays at x 7 facing 3, and the music from before boarding is
    // restored.
    partyHost_.Pressed = InputButton::Decision;
    Frames(1);
    partyHost_.Pressed = 0;
    EXPECT_TRUE(party_.Disembarking);
    EXPECT_FALSE(party_.Aboard);
    EXPECT_EQ(party_.X, 8);
    EXPECT_EQ(party_.Speed, 2);
    EXPECT_EQ(party_.VehicleKind, TLcfgParty::kVehicleNone);
    EXPECT_EQ(boat_.X, 7);
    EXPECT_EQ(boat_.Facing, 3);
    EXPECT_EQ(partyHost_.Calls.back(), "music before vehicle");
    Frames(40);
    EXPECT_FALSE(party_.Disembarking);
}

TEST_F(PartyTest, AnAirshipLandingOnWaterClimbsAgain) {
    SetLower(5, 5, kWater);
    airship_.SetPosition(1, 5, 5);
    partyHost_.Pressed = InputButton::Decision;
    // Boarding the airship lifts off at once. Both are aloft, the speed becomes 5 and the ascent
    // counter starts at 256.
    EXPECT_TRUE(party_.BoardOrLeave());
    EXPECT_TRUE(party_.Aloft);
    EXPECT_TRUE(airship_.Aloft);
    EXPECT_EQ(party_.Speed, 5);
    EXPECT_EQ(airship_.AscentCount, 256);
    partyHost_.Pressed = 0;
    // The counter drops by 8 per frame, so the climb lasts 32 frames.
    Frames(31);
    EXPECT_EQ(airship_.AscentCount, 8);
    Frames(1);
    EXPECT_EQ(airship_.AscentCount, 0);

    // Landing over water starts a descent of 256, also at 8 per frame. Afterwards the airship
    // climbs again instead of landing, and the party stays aboard.
    EXPECT_TRUE(party_.BoardOrLeave());
    EXPECT_EQ(airship_.DescentCount, 256);
    // Landing is under way: a second press does nothing.
    EXPECT_FALSE(party_.BoardOrLeave());
    Frames(32);
    EXPECT_EQ(airship_.DescentCount, 0);
    EXPECT_EQ(airship_.AscentCount, 256);
    EXPECT_TRUE(party_.Aboard);
    EXPECT_TRUE(party_.Aloft);
    Frames(32);
    EXPECT_EQ(airship_.AscentCount, 0);

    // Over ground it lands.
    SetLower(5, 5, kGround);
    // Over ground the descent ends in a landing. The party leaves and faces 2, the walking speed
    // of 4 returns, and the earlier music is restored.
    EXPECT_TRUE(party_.BoardOrLeave());
    Frames(32);
    EXPECT_FALSE(party_.Aboard);
    EXPECT_FALSE(party_.Aloft);
    EXPECT_FALSE(airship_.Aloft);
    EXPECT_EQ(party_.VehicleKind, TLcfgParty::kVehicleNone);
    EXPECT_EQ(party_.Speed, 4);
    EXPECT_EQ(party_.Facing, 2);
    EXPECT_EQ(partyHost_.Calls.back(), "music before vehicle");
}

TEST_F(PartyTest, LandingNeedsAFreeTileWithSidesAndATerrainThatAllowsIt) {
    struct Case {
        const char* name;
        std::int32_t lower, upper;
        bool event, boat, terrainAllows;
        bool lands;
    };
    const Case cases[] = {
        {"ground", kGround, testing::kEmptyUpper, false, false, true, true},
        {"water", kWater, testing::kEmptyUpper, false, false, true, false},
        {"event there", kGround, testing::kEmptyUpper, true, false, true, false},
        {"boat there", kGround, testing::kEmptyUpper, false, true, true, false},
        {"blocked upper tile", kGround, testing::kBlockUpper, false, false, true, false},
        {"terrain forbids", kGround, testing::kEmptyUpper, false, false, false, false},
    };
    // Each case sets the tile, the events, the boat and the terrain flag afresh. Here landing
    // fails on water, on an event, on the boat, under a blocking upper tile, and on a terrain that
    // forbids it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLower(5, 5, c.lower);
        SetUpper(5, 5, c.upper);
        partyHost_.Events.clear();
        if (c.event) partyHost_.Events.emplace_back(5, 5, 0, false);
        // Map 0 moves the boat away in cases that have no boat on the tile.
        boat_.SetPosition(c.boat ? 1 : 0, 5, 5);
        database_.Terrains().Obtain(1).AirshipLands = c.terrainAllows;
        EXPECT_EQ(party_.CanLand(), c.lands);
    }
}

TEST_F(PartyTest, TheCancelButtonRequestsTheMenuForTheNextIdleFrame) {
    // Cancel only sets a request, and the menu opens on the next idle frame.
    partyHost_.Pressed = InputButton::Cancel;
    Frames(1);
    EXPECT_TRUE(party_.MenuRequested);
    partyHost_.Pressed = 0;
    party_.AnimationFrame = 0;
    Frames(1);
    EXPECT_FALSE(party_.MenuRequested);
    EXPECT_EQ(partyHost_.Calls, std::vector<std::string>{"menu"});
    // The frame that opens the menu still advances the animation frame from 0 to 1.
    EXPECT_EQ(party_.AnimationFrame, 1);

    // While host_.Running is set, pressing Cancel leaves MenuRequested false.
    host_.Running = true;
    partyHost_.Pressed = InputButton::Cancel;
    Frames(1);
    EXPECT_FALSE(party_.MenuRequested);
}

TEST_F(PartyTest, ATransferOnTheSameMapCentresTheDisplay) {
    Shape(40, 30, 0);
    party_.EncounterCounter = 300;
    party_.SetPosition(1, 30, 20);
    EXPECT_EQ(state_.DisplayX, 5120);  // clamped: 30 * 256 - 2304 is past the last screen
    // Vertically the display sits 1792 above the hero, which stays within the map here.
    EXPECT_EQ(state_.DisplayY, 20 * 256 - 1792);
    // Any transfer resets the encounter counter to 0.
    EXPECT_EQ(party_.EncounterCounter, 0);
}

TEST_F(PartyTest, ATransferToAnotherMapTakesTheMapTreeSettings) {
    map_.ChipSetId = 1;
    // Map 2 is saved from the fixture's map so that the transfer can load it.
    game_.Game().Write("Map0002.lmu", [&] {
        const std::vector<std::uint8_t> bytes = map_.SaveToBytes();
        return std::string(bytes.begin(), bytes.end());
    }());
    // Settings resolve through the tree. The inn takes its music and teleport setting from the
    // town and uses its own escape and backdrop settings. The root's save setting adds no call
    // here.
    TLcfMapIndexItem& root = tree_.Obtain(0);
    root.SaveSetting = 2;
    TLcfMapIndexItem& town = tree_.Obtain(1);
    town.MusicSetting = 2;
    town.Music.FileName = "Town";
    town.TeleportSetting = 2;
    TLcfMapIndexItem& inn = tree_.Obtain(2);
    inn.ParentId = 1;
    inn.EscapeSetting = 1;
    inn.BattleBackSetting = 2;
    inn.BattleBackName = "Cave";
    mapHost_.MapId = 2;
    party_.SetPosition(2, 3, 4);
    const std::vector<std::string> expected = {"play Town", "teleport off", "escape on", "backdrop Cave"};
    EXPECT_EQ(partyHost_.Calls, expected);

    // Aboard, the vehicle comes along and the map's music waits for landing.
    game_.Game().Write("Map0001.lmu", [&] {
        const std::vector<std::uint8_t> bytes = map_.SaveToBytes();
        return std::string(bytes.begin(), bytes.end());
    }());
    boat_.SetPosition(2, 3, 4);
    // Aboard a boat, the transfer moves the boat along with the party. It stores the town's music
    // for the landing instead of playing it.
    party_.Aboard = true;
    party_.VehicleKind = TLcfgParty::kVehicleBoat;
    partyHost_.Calls.clear();
    mapHost_.MapId = 1;
    party_.SetPosition(1, 6, 7);
    EXPECT_EQ(boat_.MapId, 1);
    EXPECT_EQ(boat_.X, 6);
    EXPECT_EQ(boat_.Y, 7);
    EXPECT_EQ(partyHost_.Calls, (std::vector<std::string>{"store Town", "teleport off"}));
}

TEST_F(PartyTest, TheFrameInWhichTheAirshipTouchesDownGoesOnWithTheIdleUpdate) {
    airship_.SetPosition(1, 5, 5);
    partyHost_.Pressed = InputButton::Decision;
    ASSERT_TRUE(party_.BoardOrLeave());
    partyHost_.Pressed = 0;
    Frames(32);
    // After the 32-frame climb, a second press starts the descent, and 31 frames leave 8 to go.
    ASSERT_TRUE(party_.BoardOrLeave());
    Frames(31);
    ASSERT_EQ(airship_.DescentCount, 8);
    // A menu request made while it descends is taken in the frame that lands.
    party_.MenuRequested = true;
    Frames(1);
    EXPECT_EQ(airship_.DescentCount, 0);
    EXPECT_FALSE(party_.Aboard);
    EXPECT_FALSE(party_.MenuRequested);
    EXPECT_EQ(partyHost_.Calls.back(), "menu");
}

TEST_F(PartyTest, LeavingAVehicleAtOnceRestoresTheWalkingState) {
    airship_.SetPosition(1, 5, 5);
    ASSERT_TRUE(party_.BoardOrLeave());
    // LeaveVehicle in the middle of a descent ends at once. The counters are cleared, the airship
    // faces 3, walking resumes at speed 4 and the party stays at x 5.
    airship_.DescentCount = 64;
    party_.LeaveVehicle();
    EXPECT_FALSE(party_.Aboard);
    EXPECT_FALSE(party_.Aloft);
    EXPECT_FALSE(airship_.Aloft);
    EXPECT_EQ(airship_.DescentCount, 0);
    EXPECT_EQ(airship_.Facing, 3);
    EXPECT_EQ(party_.VehicleKind, TLcfgParty::kVehicleNone);
    EXPECT_EQ(party_.Speed, 4);
    EXPECT_EQ(party_.X, 5);
    EXPECT_EQ(partyHost_.Calls.back(), "music before vehicle");
}

TEST_F(PartyTest, SaveChunksReadFromHandEncodedBytes) {
    const std::vector<std::uint8_t> bytes = {
        0x25, 0x01, 0x04,        // 37 speed 4
        0x65, 0x01, 0x01,        // 101 boarding
        0x66, 0x01, 0x01,        // 102 aboard
        0x67, 0x01, 0x02,        // 103 vehicle kind 2
        0x69, 0x01, 0x03,        // 105 saved speed 3
        0x6F, 0x01, 0x00,        // 111 camera does not follow
        0x70, 0x02, 0x81, 0x00,  // 112 pan x 128
        0x79, 0x01, 0x20,        // 121 pan speed 32
        0x7C, 0x01, 0x05,        // 124 encounter counter 5
        0x7D, 0x01, 0x01,        // 125 encounter pending
        0x81, 0x03, 0x01, 0x09,  // 131 map save counter 9
        0x81, 0x04, 0x01, 0x0B,  // 132 database save counter 11
        0x00,
    };
    ByteStream stream(bytes);
    party_.LoadFromStream(stream);
    EXPECT_TRUE(party_.Boarding);
    EXPECT_TRUE(party_.Aboard);
    EXPECT_EQ(party_.VehicleKind, 2);
    EXPECT_EQ(party_.SavedSpeed, 3);
    EXPECT_FALSE(party_.CameraFollows);
    EXPECT_EQ(party_.PanX, 128);
    // No pan y chunk was given, so PanY keeps its default of 1792.
    EXPECT_EQ(party_.PanY, 1792);
    EXPECT_EQ(party_.PanSpeed, 32);
    EXPECT_EQ(party_.EncounterCounter, 5);
    EXPECT_TRUE(party_.EncounterPending);
    EXPECT_EQ(party_.MapSaveCounter, 9);
    EXPECT_EQ(party_.DatabaseSaveCounter, 11);

    // Writing fills both counters first.
    database_.System().SaveCounter = 3;
    // The map save counter comes from the host's 17 and the database counter from the system's 3,
    // replacing the loaded 9 and 11. Both are the last chunks before the terminator.
    const std::vector<std::uint8_t> saved = party_.SaveToBytes();
    const std::vector<std::uint8_t> counters = {0x81, 0x03, 0x01, 0x11, 0x81, 0x04, 0x01, 0x03, 0x00};
    ASSERT_GE(saved.size(), counters.size());
    EXPECT_TRUE(std::equal(counters.begin(), counters.end(), saved.end() - static_cast<long>(counters.size())));
}

TEST_F(PartyTest, ThePartyNeverCollidesWithTheAirshipNorVehiclesWithTheParty) {
    // The party does not collide with the airship but does collide with the boat. The boat ignores
    // the party but collides with the ship.
    EXPECT_FALSE(party_.CollidesWith(airship_, false));
    EXPECT_TRUE(party_.CollidesWith(boat_, false));
    EXPECT_FALSE(boat_.CollidesWith(party_, false));
    EXPECT_TRUE(boat_.CollidesWith(ship_, false));
}

TEST_F(PartyTest, TheSpriteComesFromTheFirstMember) {
    class MemberHost : public FakePartyHost {
    public:
        bool FirstMemberSprite(std::string& name, std::int32_t& index, bool& translucent) const override {
            name = "hero";
            index = 3;
            translucent = true;
            return true;
        }
    } members;
    party_.SetHost(&members);
    // RefreshSprite copies the name and index from the host's first-member lookup and turns the
    // translucent flag into Translucency 3. Without a host, the name becomes empty and
    // Translucency becomes 0.
    party_.RefreshSprite();
    EXPECT_EQ(party_.SpriteName, "hero");
    EXPECT_EQ(party_.SpriteIndex, 3);
    EXPECT_EQ(party_.Translucency, 3);
    party_.SetHost(nullptr);
    party_.RefreshSprite();
    EXPECT_EQ(party_.SpriteName, "");
    EXPECT_EQ(party_.Translucency, 0);
}

}  // namespace
}  // namespace vandrel
