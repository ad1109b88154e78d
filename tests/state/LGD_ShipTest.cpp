/*
 * Tests for the boat, ship and airship state object: placement at the map start with the system
 * sprite, whether a move is allowed, event collisions, frame pacing, save chunks and raised
 * drawing. The fixture puts the boat at map 1 (3, 4) and the airship at map 2 (8, 9), with the
 * system sprite set to sheet "vessels", index 2 for the boat and 6 for the airship. Every vehicle
 * is built with a fixed kind, which loading a record or calling Reset must not change. Terrain
 * tiles, events and the roster come from CharacterFixture helpers shared with the character tests.
 */
#include "state/LGD_Ship.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/LD_System.h"
#include "resources/GR_CharSet.h"
#include "state/CharacterFixture.h"

namespace vandrel {
namespace {

using testing::kGround;
using testing::kWater;
using testing::RouteCharacter;

class ShipTest : public testing::CharacterFixture {
protected:
    ShipTest() {
        TLcfMapStartPosition& start = tree_.StartPosition;
        start.BoatMapId = 1;
        start.BoatX = 3;
        start.BoatY = 4;
        start.AirshipMapId = 2;
        start.AirshipX = 8;
        start.AirshipY = 9;
        TLcfSystem& system = database_.System();
        system.BoatSheet = "vessels";
        system.BoatIndex = 2;
        system.AirshipSheet = "vessels";
        system.AirshipIndex = 6;
    }
};

TEST_F(ShipTest, ResetPlacesEachVehicleAtItsStartWithTheSystemSprite) {
    // Building a vehicle already applies the start position and sprite for its kind. The boat gets
    // speed 4 and the airship speed 5.
    TLcfgShip boat(TLcfgShip::kBoat, world_, tree_);
    TLcfgShip airship(TLcfgShip::kAirship, world_, tree_);
    EXPECT_EQ(boat.MapId, 1);
    EXPECT_EQ(boat.X, 3);
    EXPECT_EQ(boat.Y, 4);
    EXPECT_EQ(boat.Speed, 4);
    EXPECT_EQ(boat.Facing, 3);
    EXPECT_EQ(boat.MoveDirection, 3);
    EXPECT_EQ(boat.SpriteName, "vessels");
    EXPECT_EQ(boat.SpriteIndex, 2);
    EXPECT_EQ(airship.MapId, 2);
    EXPECT_EQ(airship.X, 8);
    EXPECT_EQ(airship.Speed, 5);
    EXPECT_EQ(airship.SpriteIndex, 6);

    // An override replaces the sprite name and is remembered separately, so it can be told apart
    // from the system sprite.
    boat.SetSpriteOverride("raft", 1);
    EXPECT_EQ(boat.SpriteName, "raft");
    EXPECT_EQ(boat.SpriteOverrideName, "raft");
    // Setting the system's own sprite clears the override.
    boat.SetSpriteOverride("vessels", 2);
    EXPECT_EQ(boat.SpriteOverrideName, "");
    EXPECT_EQ(boat.SpriteName, "vessels");
}

TEST_F(ShipTest, TheTargetTerrainDecidesWhereAVehicleGoes) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t lower, upper;
        bool shipPasses, airshipPasses;
        bool moves;
    };
    // Each case puts the given lower and upper tiles at (6, 5) and tries to move there from (5,
    // 5). Terrain 2 ShipPasses governs the ship, AirshipPasses governs the airship, and a plain
    // boat ignores both flags.
    const Case cases[] = {
        {"boat on water", TLcfgShip::kBoat, kWater, testing::kEmptyUpper, true, true, true},
        {"boat on ground", TLcfgShip::kBoat, kGround, testing::kEmptyUpper, true, true, false},
        {"boat under an upper tile without the star", TLcfgShip::kBoat, kWater, testing::kCounter, true, true, false},
        {"ship where ships may not go", TLcfgShip::kShip, kWater, testing::kEmptyUpper, false, true, false},
        {"ship on water", TLcfgShip::kShip, kWater, testing::kEmptyUpper, true, true, true},
        {"airship over a wall", TLcfgShip::kAirship, testing::kWall, testing::kBlockUpper, true, true, true},
        {"airship where it may not fly", TLcfgShip::kAirship, kGround, testing::kEmptyUpper, true, false, false},
    };
    database_.Terrains().Obtain(1).AirshipPasses = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLower(6, 5, c.lower);
        SetUpper(6, 5, c.upper);
        database_.Terrains().Obtain(2).ShipPasses = c.shipPasses;
        database_.Terrains().Obtain(1).AirshipPasses = c.airshipPasses;
        database_.Terrains().Obtain(2).AirshipPasses = c.airshipPasses;
        TLcfgShip vehicle(c.kind, world_, tree_);
        vehicle.SetPosition(1, 5, 5);
        // The tile being left is not tested: the vehicle stands on ground.
        EXPECT_EQ(vehicle.CanMove(5, 5, 6, 5), c.moves);
        // A target outside the map is refused in every case.
        EXPECT_FALSE(vehicle.CanMove(5, 5, 25, 5));
    }
}

TEST_F(ShipTest, BoatsCollideWithEventsButTheAirshipNever) {
    // Water at the target, so only the event can block the boat.
    SetLower(6, 5, kWater);
    RouteCharacter event{3, world_};
    event.SetPosition(1, 6, 5);
    // The event sits on the same map tile and is marked as updated this frame, so it is counted as
    // a blocker for the boat.
    event.UpdatedThisFrame = true;
    mapHost_.Roster = {&event};
    TLcfgShip boat(TLcfgShip::kBoat, world_, tree_);
    TLcfgShip airship(TLcfgShip::kAirship, world_, tree_);
    boat.SetPosition(1, 5, 5);
    airship.SetPosition(1, 5, 5);
    EXPECT_FALSE(boat.CanMove(5, 5, 6, 5));
    EXPECT_TRUE(airship.CanMove(5, 5, 6, 5));
    // Once the event is moved to layer 0, it no longer blocks the boat.
    event.Layer = 0;
    EXPECT_TRUE(boat.CanMove(5, 5, 6, 5));

    // A tile event below the hero stands in for the upper tile unless it is
    // itself drawn above characters (star bit): without the star (upper
    // chip 1) it keeps the boat out; with it (chip 0) the map's upper tile,
    // here one without the star, still decides.
    mapHost_.Events = {TLcfgMapEventView{3, 6, 5, false, 0, true, 1}};
    EXPECT_FALSE(boat.CanMove(5, 5, 6, 5));
    SetUpper(6, 5, testing::kCounter);
    mapHost_.Events = {TLcfgMapEventView{3, 6, 5, false, 0, true, 0}};
    EXPECT_FALSE(boat.CanMove(5, 5, 6, 5));
    mapHost_.Events.clear();
    SetUpper(6, 5, testing::kEmptyUpper);
    EXPECT_TRUE(boat.CanMove(5, 5, 6, 5));
}

TEST_F(ShipTest, VehiclesAnimateAtTheirOwnPace) {
    TLcfgShip boat(TLcfgShip::kBoat, world_, tree_);
    boat.SetPosition(1, 5, 5);
    boat.AnimationFrame = 0;
    // A standing boat takes 16 Animate calls to advance one frame: 15 leave it on 0 and the 16th
    // moves it to 1.
    for (int i = 0; i < 15; ++i) boat.Animate();
    EXPECT_EQ(boat.AnimationFrame, 0);
    boat.Animate();
    EXPECT_EQ(boat.AnimationFrame, 1);
    // While moving, 12 more calls are enough to advance once more.
    boat.MovementRemaining = 100;
    for (int i = 0; i < 12; ++i) boat.Animate();
    EXPECT_EQ(boat.AnimationFrame, 2);

    TLcfgShip airship(TLcfgShip::kAirship, world_, tree_);
    airship.AnimationFrame = 3;
    // With the count at 30, one call resets the count to 0, and the frame lands on 1 from 3.
    airship.AnimationCount = 30;
    airship.Animate();
    EXPECT_EQ(airship.AnimationFrame, 1);
    EXPECT_EQ(airship.AnimationCount, 0);
}

TEST_F(ShipTest, SaveChunksReadFromHandEncodedBytes) {
    // Chunk ids 101 to 112 with values in the same variable-length encoding used by save files.
    // For example, 0x81 0x00 is 1·128 + 0 = 128.
    const std::vector<std::uint8_t> bytes = {
        0x65, 0x01, 0x03,                  // 101 kind 3
        0x6A, 0x01, 0x20,                  // 106 ascent 32
        0x6B, 0x02, 0x81, 0x00,            // 107 descent 128
        0x6F, 0x04, 'r',  'a',  'f', 't',  // 111 override name
        0x70, 0x01, 0x05,                  // 112 override index 5
        0x00,
    };
    TLcfgShip ship(TLcfgShip::kAirship, world_, tree_);
    ByteStream stream(bytes);
    ship.LoadFromStream(stream);
    EXPECT_EQ(ship.Kind, 3);
    EXPECT_EQ(ship.AscentCount, 32);
    EXPECT_EQ(ship.DescentCount, 128);
    EXPECT_EQ(ship.SpriteOverrideName, "raft");
    EXPECT_EQ(ship.SpriteOverrideIndex, 5);

    // Out-of-range counts are clamped on load: ascent down to 256 and descent up to 0.
    const std::vector<std::uint8_t> damaged = {
        0x6A, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F,  // 106 ascent 2147483647
        0x6B, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x78,  // 107 descent -8
        0x00,
    };
    ByteStream damagedStream(damaged);
    ship.LoadFromStream(damagedStream);
    EXPECT_EQ(ship.AscentCount, 256);
    EXPECT_EQ(ship.DescentCount, 0);
}

// A vehicle is the one its object was made for, whatever kind its record
// claims; a reset after such a record puts it back at its start.
TEST_F(ShipTest, TheKindOfARecordCannotChangeTheVehicle) {
    for (std::uint8_t saved : {std::uint8_t{0}, std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{7}}) {
        SCOPED_TRACE(static_cast<int>(saved));
        TLcfgShip boat(TLcfgShip::kBoat, world_, tree_);
        const std::vector<std::uint8_t> bytes = {0x65, 0x01, saved, 0x00};  // 101 kind
        ByteStream stream(bytes);
        // Whatever kind the record holds, the loaded vehicle remains a boat with the boat's
        // sprite.
        boat.LoadFromStream(stream);
        EXPECT_EQ(boat.Kind, TLcfgShip::kBoat);
        EXPECT_EQ(boat.SpriteIndex, 2);

        // The field is overwritten directly to check that Reset restores both the kind and the
        // start data of the kind the object was made for.
        boat.Kind = saved;
        boat.Reset();
        EXPECT_EQ(boat.Kind, TLcfgShip::kBoat);
        EXPECT_EQ(boat.MapId, 1);
        EXPECT_EQ(boat.X, 3);
        EXPECT_EQ(boat.Y, 4);
        EXPECT_EQ(boat.SpriteName, "vessels");
        EXPECT_EQ(boat.SpriteIndex, 2);
    }
}

TEST_F(ShipTest, AFlyingAirshipIsDrawnRaisedWithoutItsOwnFlash) {
    // Character 6 of the sheet (x 144..215, y 128..255) is all index 7.
    game_.WriteImage("CharSet/vessels.bmp", 288, 256,
                     [](int x, int y) { return static_cast<std::uint8_t>(x >= 144 && x < 216 && y >= 128 ? 7 : 0); });
    TLcfCharSetGraphic sprites(game_.Files());
    world_.Sprites = &sprites;
    TLcfgShip airship(TLcfgShip::kAirship, world_, tree_);
    airship.SetPosition(1, 5, 5);
    // Aloft with an ascent count of 0 draws the airship 16 pixels higher.
    airship.Aloft = true;
    airship.AscentCount = 0;
    // A full-strength flash is started, yet the probed pixels below still show the unflashed
    // palette colour.
    airship.StartFlash(31, 31, 31, 31.0, 10);
    TOrvaleBoard board(320, 240);
    airship.Draw(board);
    // Bottom centre (88, 96) raised by 16 pixels: rows 48..79.
    EXPECT_EQ(board.ScanLine(48)[80], testing::IndexColor(7));
    EXPECT_EQ(board.ScanLine(79)[80], testing::IndexColor(7));
    // The rows just below and just above the raised sprite stay empty, which pins its exact height
    // on the board.
    EXPECT_EQ(board.ScanLine(80)[80], 0);
    EXPECT_EQ(board.ScanLine(47)[80], 0);
}

}  // namespace
}  // namespace vandrel
