/*
 * Tests TLcfgCharacter on the fixture's 20 by 15 ground map. It covers step timing and sprite lag,
 * clamping, walls, diagonals and jumps, collisions, forced routes, save chunks, damaged values,
 * flashes, animation and drawing. Each test drives a RouteCharacter, whose idle update runs its
 * forced route, through Frame, which clears UpdatedThisFrame and then calls Update. Shape rebuilds
 * the map so that walls from earlier cases do not carry over.
 */
#include "state/LGD_Character.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "platform/TestHelpers.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_ChipSet.h"
#include "state/CharacterFixture.h"

namespace vandrel {
namespace {

using testing::Command;
using testing::kWall;
using testing::RouteCharacter;

class CharacterTest : public testing::CharacterFixture {
protected:
    RouteCharacter hero_{0, world_};
};

// Step moves X at once and leaves MovementRemaining at 256 for the sprite to cover. At speed 4
// that is 32 a frame over 8 frames, or 2 of the tile's 16 pixels, so the lag shrinks from 14 to 12
// and on down to 0.
TEST_F(CharacterTest, AStepAtSpeedFourTakesEightFramesAndTheSpriteCatchesUp) {
    hero_.SetPosition(1, 5, 5);
    hero_.Speed = 4;
    hero_.Step(1);
    EXPECT_EQ(hero_.X, 6);
    EXPECT_EQ(hero_.MovementRemaining, 256);
    // Tile 6 is drawn centred at 6 * 16 + 8 = 104; the sprite starts a tile behind.
    EXPECT_EQ(hero_.ScreenX(), 104 - 16);
    const int behind[] = {14, 12, 10, 8, 6, 4, 2, 0};
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        Frame({&hero_});
        EXPECT_EQ(hero_.ScreenX(), 104 - behind[frame]);
    }
    EXPECT_EQ(hero_.MovementRemaining, 0);
    // ScreenY is the bottom edge of the tile row: row 5 starts at 80 and ends at 96.
    EXPECT_EQ(hero_.ScreenY(), 5 * 16 + 16);
}

// Speeds below 1 walk as speed 1, at 64 frames a tile, and speeds above 6 walk as 6, at 2 frames a
// tile. The cap of 100 frames turns a broken clamp into a wrong count rather than a hang.
TEST_F(CharacterTest, SpeedAndFrequencyFromAFileAreClampedWhenUsed) {
    struct Case {
        const char* name;
        std::int32_t speed;
        int framesPerTile;
    };
    const Case cases[] = {
        {"speed 0 walks like 1", 0, 64},
        {"speed -5 walks like 1", -5, 64},
        {"speed 99 walks like 6", 99, 2},
        {"speed 6", 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset clears the previous case's movement, so each count starts from a standing
        // character.
        hero_.Reset();
        hero_.SetPosition(1, 2, 2);
        hero_.Speed = c.speed;
        hero_.Step(2);
        int frames = 0;
        while (hero_.MovementRemaining > 0 && frames < 100) {
            Frame({&hero_});
            ++frames;
        }
        EXPECT_EQ(frames, c.framesPerTile);
    }
    EXPECT_EQ(TLcfgCharacter::StopLimitOf(0), 256);
    EXPECT_EQ(TLcfgCharacter::StopLimitOf(9), 0);
    hero_.Frequency = 40;
    EXPECT_EQ(hero_.EffectiveFrequency(), 8);
}

// A blocked step in a non-skipping route turns the character toward the wall, to facing 1. The
// route position stays at 0, so the same command is tried again each frame until (6, 5) is ground
// again.
TEST_F(CharacterTest, AStepIntoAWallTurnsAndARouteRetriesEveryFrame) {
    hero_.SetPosition(1, 5, 5);
    SetLower(6, 5, kWall);
    const TLcfMoveRouteItem route[] = {Command(1)};
    hero_.StartForcedRoute(route, false, false, 8);
    for (int frame = 0; frame < 3; ++frame) Frame({&hero_});
    EXPECT_EQ(hero_.X, 5);
    EXPECT_EQ(hero_.Facing, 1);
    EXPECT_EQ(hero_.MovementRemaining, 0);
    EXPECT_EQ(hero_.ForcedRoutePosition, 0);
    EXPECT_TRUE(hero_.ForcedRouteActive);

    SetLower(6, 5, testing::kGround);
    Frame({&hero_});
    EXPECT_EQ(hero_.X, 6);
    EXPECT_EQ(hero_.ForcedRoutePosition, 1);
}

TEST_F(CharacterTest, ASkippingRouteRestoresTheFacingOfABlockedMove) {
    hero_.SetPosition(1, 5, 5);
    // Facing and MoveDirection start at 2. The expected facing 3 is the one set by the second
    // command, the move to the left.
    hero_.Facing = 2;
    hero_.MoveDirection = 2;
    SetLower(6, 5, kWall);
    const TLcfMoveRouteItem route[] = {Command(1), Command(3)};
    hero_.StartForcedRoute(route, false, true, 8);
    Frame({&hero_});
    // The blocked move is passed over and the move left runs in the same call.
    EXPECT_EQ(hero_.X, 4);
    EXPECT_EQ(hero_.Facing, 3);
}

// Direction 5 from (5, 5) aims at (6, 6). The move goes ahead when the target is free and at least
// one of the two side tiles, to the right or below, is free. MoveDirection becomes 5 even when the
// step is refused.
TEST_F(CharacterTest, DiagonalMovesNeedOneFreeCornerPath) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> walls;
        bool moves;
    };
    const Case cases[] = {
        {"open", {}, true},
        {"wall right only", {{6, 5}}, true},
        {"wall below only", {{5, 6}}, true},
        {"both neighbours walled", {{6, 5}, {5, 6}}, false},
        {"target walled", {{6, 6}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(20, 15, 0);
        for (auto [x, y] : c.walls) SetLower(x, y, kWall);
        hero_.Reset();
        hero_.SetPosition(1, 5, 5);
        hero_.Step(5);
        EXPECT_EQ(hero_.X, c.moves ? 6 : 5);
        EXPECT_EQ(hero_.Y, c.moves ? 6 : 5);
        EXPECT_EQ(hero_.MoveDirection, 5);
    }
}

// A diagonal keeps a facing that is one of its two parts and otherwise turns it to the opposite
// side. Direction 4 is made of 0 and 1, so facing 0 stays, 2 becomes 0 and 3 becomes 1. Likewise 5
// is made of 1 and 2, 6 of 2 and 3, and 7 of 3 and 0.
TEST_F(CharacterTest, DiagonalFacingTurnsOnlyWhenItPointsAway) {
    struct Case {
        int direction, facing, expected;
    };
    const Case cases[] = {
        {4, 2, 0}, {4, 3, 1}, {4, 0, 0}, {5, 0, 2}, {5, 3, 1}, {6, 0, 2}, {6, 1, 3}, {7, 1, 3}, {7, 2, 0}, {7, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " facing " << c.facing);
        hero_.Facing = static_cast<std::uint8_t>(c.facing);
        hero_.MoveDirection = static_cast<std::uint8_t>(c.direction);
        hero_.UpdateFacing();
        EXPECT_EQ(hero_.Facing, c.expected);
    }
}

// Loop type 2 wraps x only. A jump from x 19 to 21 lands on 1 after wrapping, but the origin is
// stored as -1, so the arc crosses the seam instead of spanning the whole map.
TEST_F(CharacterTest, AJumpAcrossALoopingSeamKeepsItsArcUnwrapped) {
    Shape(20, 15, 2);
    hero_.SetPosition(1, 19, 5);
    hero_.JumpTo(21, 5);
    EXPECT_TRUE(hero_.Jumping);
    EXPECT_EQ(hero_.X, 1);
    EXPECT_EQ(hero_.JumpOriginX, -1);
    EXPECT_EQ(hero_.MoveDirection, 1);
    // Halfway the figure is over the seam at x 0, 16 pixels up.
    hero_.MovementRemaining = 128;
    // With 128 remaining, the figure is halfway from -1 to 1, at x 0, so its centre is 0 * 16 + 8.
    EXPECT_EQ(hero_.ScreenX(), 8);
    EXPECT_EQ(hero_.JumpHeight(), 16);
    hero_.MovementRemaining = 256;
    EXPECT_EQ(hero_.JumpHeight(), 0);
    // Screen positions keep to -8 .. 327: walking left from the seam onto
    // x 19, half way, is still at 320; a whole tile back it wraps to 8.
    hero_.Jumping = false;
    hero_.X = 19;
    hero_.MoveDirection = 3;
    hero_.MovementRemaining = 128;
    // Moving left onto 19, the sprite starts from x 20, the seam. Halfway it is at 19 * 16 + 8 + 8
    // = 320, inside the 327 limit.
    EXPECT_EQ(hero_.ScreenX(), 320);
    hero_.MovementRemaining = 256;
    EXPECT_EQ(hero_.ScreenX(), 8);
    hero_.X = 0;
    hero_.MoveDirection = 1;
    EXPECT_EQ(hero_.ScreenX(), -8);
    hero_.X = 1;
    hero_.MoveDirection = 1;
    hero_.MovementRemaining = 256;
    hero_.Jumping = true;
    // A jump at speed 3 lands after 16 frames.
    for (int frame = 0; frame < 16; ++frame) Frame({&hero_});
    EXPECT_FALSE(hero_.Jumping);
    EXPECT_EQ(hero_.MovementRemaining, 0);
}

// The jump onto the wall at (7, 5) is refused: no jump starts and X stays 5, though the character
// turns to facing 1. A jump onto its own tile starts even after that tile is made a wall.
TEST_F(CharacterTest, AJumpOntoAWallDoesNothingButOntoItsOwnTileAlwaysWorks) {
    hero_.SetPosition(1, 5, 5);
    SetLower(7, 5, kWall);
    hero_.JumpTo(7, 5);
    EXPECT_FALSE(hero_.Jumping);
    EXPECT_EQ(hero_.X, 5);
    EXPECT_EQ(hero_.Facing, 1);
    SetLower(5, 5, kWall);
    hero_.JumpTo(5, 5);
    EXPECT_TRUE(hero_.Jumping);
}

// One blocker stands at (6, 5) in the map host's roster, while movers of different ids, layers and
// sprites try the step into it from (5, 5). Each case also checks that WalkThrough on the blocker
// frees the way.
TEST_F(CharacterTest, CollisionsFollowOverlapAndLayers) {
    RouteCharacter blocker{0, world_};
    mapHost_.Roster = {&blocker};
    struct Case {
        const char* name;
        std::int32_t moverId, blockerId;
        int moverLayer, blockerLayer;
        bool overlapForbidden;
        bool moverShowsTile;
        bool blocked;
    };
    const Case cases[] = {
        {"two events, overlap forbidden, different layers", 1, 2, 0, 2, true, false, true},
        {"two events on different layers", 1, 2, 0, 2, false, false, false},
        {"same layer", 1, 2, 1, 1, false, false, true},
        {"event below the party does not block it", 0, 3, 1, 0, false, false, false},
        {"party and event with overlap forbidden on other layers", 0, 3, 1, 0, true, false, false},
        // Upper chip 2 has no side bits, so the tile event blocks the way it moves.
        {"tile event below whose own tile blocks", 4, 0, 0, 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteCharacter mover{c.moverId, world_};
        mover.SetPosition(1, 5, 5);
        mover.Layer = static_cast<std::uint8_t>(c.moverLayer);
        // Showing upper tile 2, which has no side bits, makes the mover's own tile count when its
        // step is judged.
        if (c.moverShowsTile) mover.SpriteIndex = 2;
        blocker.Reset();
        blocker.Id = c.blockerId;
        blocker.SetPosition(1, 6, 5);
        blocker.Layer = static_cast<std::uint8_t>(c.blockerLayer);
        blocker.OverlapForbidden = c.overlapForbidden;
        // Marked as already updated, so CanMove judges the blocker where it stands instead of
        // running its update first.
        blocker.UpdatedThisFrame = true;
        EXPECT_EQ(mover.CanMove(5, 5, 6, 5), !c.blocked);
        blocker.WalkThrough = true;
        EXPECT_TRUE(mover.CanMove(5, 5, 6, 5));
    }
}

// The walker at (6, 5) has a route to move right but has not been updated this frame. CanMove
// updates it first, it steps on to 7, and only then is the hero's step into (6, 5) judged, and
// found free.
TEST_F(CharacterTest, ACharacterLeavingThisFrameIsUpdatedBeforeTheTest) {
    RouteCharacter walker{2, world_};
    walker.SetPosition(1, 6, 5);
    const TLcfMoveRouteItem route[] = {Command(1)};
    walker.StartForcedRoute(route, false, false, 8);
    mapHost_.Roster = {&walker};
    hero_.Id = 1;
    hero_.SetPosition(1, 5, 5);
    EXPECT_TRUE(hero_.CanMove(5, 5, 6, 5));
    EXPECT_EQ(walker.X, 7);
}

// Command 32 with a value records that value as a switch turned on. In one frame a repeating route
// runs at most one lap: started at 1 it records 2, wraps, records 1 and stops. A position outside
// the route starts a repeating route again from 0, but ends a single run with nothing run.
TEST_F(CharacterTest, RepeatingRoutesRunAtMostOneLapPerFrame) {
    struct Case {
        const char* name;
        std::int32_t startPosition;
        bool repeat;
        std::vector<std::int32_t> switches;
        bool stillActive;
    };
    const Case cases[] = {
        {"from the start", 0, true, {1, 2}, true},
        {"from the middle", 1, true, {2, 1}, true},
        {"index past the end restarts", 9, true, {1, 2}, true},
        {"negative index starts at 0", -4, true, {1, 2}, true},
        {"index past the end of a single run ends it", 9, false, {}, false},
    };
    const TLcfMoveRouteItem route[] = {Command(32, 1), Command(32, 2)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero_.Reset();
        host_.Switches.clear();
        hero_.StartForcedRoute(route, c.repeat, false, 8);
        hero_.ForcedRoutePosition = c.startPosition;
        Frame({&hero_});
        EXPECT_EQ(host_.Switches, c.switches);
        EXPECT_EQ(hero_.ForcedRouteActive, c.stillActive);
    }
}

// At speed 6 a step takes 2 frames, and frequency 8 adds no wait after it. The next move therefore
// starts on the frame after a step ends, and x rises every second frame.
TEST_F(CharacterTest, AtFrequencyEightTheNextCommandRunsAsSoonAsAStepEnds) {
    hero_.SetPosition(1, 2, 2);
    hero_.Speed = 6;
    const TLcfMoveRouteItem route[] = {Command(1), Command(1), Command(1)};
    hero_.StartForcedRoute(route, false, false, 8);
    const int xs[] = {3, 3, 4, 4, 5};
    for (int expected : xs) {
        Frame({&hero_});
        EXPECT_EQ(hero_.X, expected);
    }
}

// Each case runs from a reset character for 40 frames, longer than the wait below, and then checks
// the settings. A reset character faces 2, with speed 3 and translucency 0.
TEST_F(CharacterTest, RouteCommandsTurnWaitAndChangeSettings) {
    struct Case {
        const char* name;
        std::vector<TLcfMoveRouteItem> commands;
        int facing;
        std::int32_t speed, frequency, translucency, stopLimit;
        bool facingLocked, walkThrough;
    };
    const Case cases[] = {
        {"face left then turn right", {Command(15), Command(16)}, 0, 3, 8, 0, 0, false, false},
        {"turn around from down", {Command(18)}, 0, 3, 8, 0, 0, false, false},
        {"speed up past 6", {Command(28), Command(28), Command(28), Command(28)}, 2, 6, 8, 0, 0, false, false},
        {"frequency down, then wait", {Command(31), Command(23)}, 2, 3, 7, 0, 4 / 2 + 20, false, false},
        {"translucency stays within 0..7", {Command(41), Command(40), Command(40)}, 2, 3, 8, 2, 0, false, false},
        {"lock facing survives a face command", {Command(26), Command(13)}, 1, 3, 8, 0, 0, true, false},
        {"walk-through on", {Command(36)}, 2, 3, 8, 0, 0, false, true},
        {"unknown codes are passed over", {Command(99), Command(14)}, 2, 3, 8, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero_.Reset();
        hero_.StartForcedRoute(c.commands, false, false, 8);
        for (int frame = 0; frame < 40; ++frame) Frame({&hero_});
        hero_.UpdatedThisFrame = false;
        EXPECT_EQ(hero_.Facing, c.facing);
        EXPECT_EQ(hero_.Speed, c.speed);
        EXPECT_EQ(hero_.Translucency, c.translucency);
        EXPECT_EQ(hero_.FacingLocked, c.facingLocked);
        EXPECT_EQ(hero_.WalkThrough, c.walkThrough);
        // Still running a wait, or already back at the saved frequency.
        if (c.stopLimit > 0) {
            // A case with a wait is run again for a single frame, to see the lowered frequency and
            // the wait still counting with the table's value.
            hero_.Reset();
            hero_.StartForcedRoute(c.commands, false, false, 8);
            Frame({&hero_});
            EXPECT_EQ(hero_.Frequency, c.frequency);
            EXPECT_EQ(hero_.StopLimit, c.stopLimit);
        } else {
            // With no wait the route has ended and the frequency is back at the character's own 2.
            EXPECT_EQ(hero_.Frequency, 2);
        }
    }
}

// The moves between the begin and end commands add up to one target, two right and one down. One
// frame therefore starts a jump to (7, 6) and passes all five commands.
TEST_F(CharacterTest, AJumpCommandCollectsItsTargetAndRetriesWhenBlocked) {
    hero_.SetPosition(1, 5, 5);
    // Begin jump, right, right, down, end jump.
    const TLcfMoveRouteItem route[] = {Command(24), Command(1), Command(1), Command(2), Command(25)};
    hero_.StartForcedRoute(route, false, false, 8);
    Frame({&hero_});
    EXPECT_TRUE(hero_.Jumping);
    EXPECT_EQ(hero_.X, 7);
    EXPECT_EQ(hero_.Y, 6);
    EXPECT_EQ(hero_.ForcedRoutePosition, 5);

    hero_.Reset();
    hero_.SetPosition(1, 5, 5);
    // With the target walled, the jump is refused and the position goes back to 0, so the whole
    // group is tried again.
    SetLower(7, 6, kWall);
    hero_.StartForcedRoute(route, false, false, 8);
    Frame({&hero_});
    EXPECT_FALSE(hero_.Jumping);
    EXPECT_EQ(hero_.X, 5);
    EXPECT_EQ(hero_.ForcedRoutePosition, 0);

    // Without an end the route stops at its end and no jump happens.
    hero_.Reset();
    hero_.SetPosition(1, 5, 5);
    const TLcfMoveRouteItem open[] = {Command(24), Command(3)};
    hero_.StartForcedRoute(open, true, false, 8);
    Frame({&hero_});
    EXPECT_FALSE(hero_.Jumping);
    EXPECT_EQ(hero_.MoveDirection, 3);
    // The route step returns there: its end is met on the next turn.
    EXPECT_EQ(hero_.ForcedRoutePosition, 2);
    EXPECT_FALSE(hero_.ForcedRouteDone);
}

// On a map looping in x, 18 lies three tiles to the left of 1 across the seam but seventeen to the
// right, so the turn is to 3. On a closed map it is to 1.
TEST_F(CharacterTest, TurnTowardTakesTheShortWayAcrossASeam) {
    Shape(20, 15, 2);
    hero_.SetPosition(1, 1, 5);
    hero_.TurnToward(18, 5);
    EXPECT_EQ(hero_.MoveDirection, 3);
    Shape(20, 15, 0);
    hero_.TurnToward(18, 5);
    EXPECT_EQ(hero_.MoveDirection, 1);
    hero_.TurnToward(1, 2);
    EXPECT_EQ(hero_.MoveDirection, 0);
    hero_.MoveDirection = 6;
    hero_.TurnRight();
    EXPECT_EQ(hero_.MoveDirection, 2);
}

// Coordinates at the int32 limits must not hang or overflow in ScreenX, ScreenY, a step in each of
// the eight directions, TurnToward, JumpTo or IsOnScreen. On looping maps the screen position must
// also stay within -8..327 and 0..239.
TEST_F(CharacterTest, PositionsFromADamagedSaveNeitherHangNorOverflow) {
    struct Case {
        const char* name;
        std::uint8_t loopType;
        std::int32_t x, y;
    };
    const Case cases[] = {
        {"far right on a looping map", 3, 2147483647, 2147483647},
        {"far left on a looping map", 3, -2147483647 - 1, -2147483647 - 1},
        {"far right on a closed map", 0, 2147483647, 2147483647},
        {"far left on a closed map", 0, -2147483647 - 1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(20, 15, c.loopType);
        hero_.Reset();
        hero_.X = c.x;
        hero_.Y = c.y;
        if (c.loopType != 0) {
            EXPECT_GE(hero_.ScreenX(), -8);
            EXPECT_LE(hero_.ScreenX(), 20 * 16 + 7);
            EXPECT_GE(hero_.ScreenY(), 0);
            EXPECT_LE(hero_.ScreenY(), 15 * 16 - 1);
        }
        for (int direction = 0; direction < 8; ++direction) {
            hero_.MovementRemaining = 0;
            hero_.Step(direction);
        }
        hero_.TurnToward(0, 0);
        hero_.JumpTo(c.x, c.y);
        (void)hero_.IsOnScreen();
    }
}

// The loaded chunks carry values out of range, and loading sets the negative movement and flash
// counts to 0. The figure must still step and finish within 30 frames at the default speed 3, end
// its flash and draw without a sheet.
TEST_F(CharacterTest, ADamagedSaveLeavesAFigureThatStillMoves) {
    const std::vector<std::uint8_t> bytes = {
        0x18, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F,  // 24 translucency 2147483647
        0x1F, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7B,  // 31 movement remaining -5
        0x34, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F,  // 52 stop count 2147483647
        0x4A, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F,  // 74 sprite index 2147483647
        0x55, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,  // 85 flash frames -1
        0x00,
    };
    ByteStream stream(bytes);
    hero_.LoadFromStream(stream);
    EXPECT_EQ(hero_.MovementRemaining, 0);
    EXPECT_EQ(hero_.FlashFrames, 0);
    hero_.Step(1);
    EXPECT_EQ(hero_.MovementRemaining, 256);
    hero_.FlashLevel = 5.0;
    for (int frame = 0; frame < 30; ++frame) Frame({&hero_});
    EXPECT_EQ(hero_.MovementRemaining, 0);
    EXPECT_DOUBLE_EQ(hero_.FlashLevel, 0.0);
    // Sheet-less with no such tile: nothing to draw.
    TOrvaleBoard board(320, 240);
    hero_.Draw(board);
    // The saved translucency lies beyond 7, yet after the two commands it ends at 6, inside the
    // range.
    const TLcfMoveRouteItem route[] = {Command(40), Command(41)};
    hero_.StartForcedRoute(route, false, false, 8);
    Frame({&hero_});
    EXPECT_EQ(hero_.Translucency, 6);
}

// Each frame removes the level divided by the frames left, 31 / 30 from 31, and leaves 29 frames.
TEST_F(CharacterTest, AFlashDecaysByItsShareOfTheFramesLeft) {
    hero_.StartFlash(31, 0, 0, 31.0, 30);
    Frame({&hero_});
    EXPECT_EQ(hero_.FlashFrames, 29);
    EXPECT_DOUBLE_EQ(hero_.FlashLevel, 31.0 - 31.0 / 30.0);
}

// StopCount 1 marks the character as standing. With AnimationCount 7, one Animate reaches the
// standing interval 8, moves frame 0 to the middle pattern 1 and clears the count. Once on 1, a
// standing character neither advances the frame nor counts.
TEST_F(CharacterTest, StandingCharactersRestOnTheMiddlePattern) {
    hero_.Speed = 4;  // walking interval 6, standing interval 8
    hero_.AnimationFrame = 0;
    hero_.StopCount = 1;
    hero_.AnimationCount = 7;
    hero_.Animate();
    EXPECT_EQ(hero_.AnimationFrame, 1);
    EXPECT_EQ(hero_.AnimationCount, 0);
    hero_.AnimationCount = 5;
    for (int i = 0; i < 10; ++i) hero_.Animate();
    EXPECT_EQ(hero_.AnimationFrame, 1);
    EXPECT_EQ(hero_.AnimationCount, 5);

    // With AnimationType 5 the same count turns the facing instead, from 3 to 0.
    hero_.AnimationType = 5;
    hero_.Facing = 3;
    hero_.AnimationCount = 7;
    hero_.Animate();
    EXPECT_EQ(hero_.Facing, 0);
}

// Loading fills each field named in the table, and fields without a chunk keep their defaults, so
// Frequency stays 2.
TEST_F(CharacterTest, SaveChunksReadFromHandEncodedBytes) {
    const std::vector<std::uint8_t> bytes = {
        0x0B, 0x01, 0x03,                                   // 11 map id 3
        0x0C, 0x01, 0x07,                                   // 12 x 7
        0x0D, 0x01, 0x09,                                   // 13 y 9
        0x15, 0x01, 0x05,                                   // 21 move direction 5 (one byte)
        0x16, 0x01, 0x01,                                   // 22 facing 1
        0x21, 0x01, 0x00,                                   // 33 layer 0
        0x25, 0x01, 0x06,                                   // 37 speed 6
        0x2B, 0x01, 0x02,                                   // 43 forced route position 2
        0x49, 0x04, 'h',  'e', 'r', 'o',                    // 73 sprite name
        0x4A, 0x01, 0x04,                                   // 74 sprite index 4
        0x54, 0x08, 0,    0,   0,   0,   0, 0, 0x24, 0x40,  // 84 flash level 10.0
        0x00,
    };
    ByteStream stream(bytes);
    hero_.LoadFromStream(stream);
    EXPECT_EQ(hero_.MapId, 3);
    EXPECT_EQ(hero_.X, 7);
    EXPECT_EQ(hero_.Y, 9);
    EXPECT_EQ(hero_.MoveDirection, 5);
    EXPECT_EQ(hero_.Facing, 1);
    EXPECT_EQ(hero_.Layer, 0);
    EXPECT_EQ(hero_.Speed, 6);
    EXPECT_EQ(hero_.ForcedRoutePosition, 2);
    EXPECT_EQ(hero_.SpriteName, "hero");
    EXPECT_EQ(hero_.SpriteIndex, 4);
    EXPECT_DOUBLE_EQ(hero_.FlashLevel, 10.0);
    EXPECT_EQ(hero_.Frequency, 2);

    // A fresh character writes only what is always written: the block
    // fields and map, x, y and speed.
    hero_.Reset();
    const std::vector<std::uint8_t> expected = {
        0x0B, 0x01, 0x00,  // 11 map id
        0x0C, 0x01, 0x00,  // 12 x
        0x0D, 0x01, 0x00,  // 13 y
        0x15, 0x01, 0x02,  // 21 move direction
        0x16, 0x01, 0x02,  // 22 facing
        0x21, 0x01, 0x01,  // 33 layer
        0x23, 0x01, 0x00,  // 35 animation type
        0x25, 0x01, 0x03,  // 37 speed
        0x29, 0x03,        // 41 forced route, 3 bytes:
        0x0C, 0x00,        //   12 no command bytes
        0x00,              //   end of the route
        0x00,
    };
    // After Reset, the listed chunks are written even at their default values, and the forced
    // route is written as a nested record, empty but present.
    EXPECT_EQ(hero_.SaveToBytes(), expected);
}

// The 288 by 256 sheet paints character 0's 72 by 128 block as 3 columns of 24 and 4 rows of 32,
// each cell with its own index. The colour found on the board therefore shows which cell was
// drawn.
TEST_F(CharacterTest, DrawingPlacesTheFrameAtTheBottomCentreOfTheTile) {
    // Character 0, frame column c, row d: every pixel is index 1 + 3d + c.
    game_.WriteImage("CharSet/walker.bmp", 288, 256, [](int x, int y) {
        return static_cast<std::uint8_t>(x < 72 && y < 128 ? 1 + 3 * (y / 32) + (x / 24) : 0);
    });
    TLcfCharSetGraphic sprites(game_.Files());
    world_.Sprites = &sprites;
    hero_.SetGraphic("walker", 0);
    hero_.SetPosition(1, 3, 2);
    hero_.Facing = 1;
    hero_.AnimationFrame = 3;  // drawn as column 1
    TOrvaleBoard board(320, 240);
    hero_.Draw(board);
    // Tile (3, 2): centre x 56, bottom y 48; the 24 x 32 frame spans x 44..67, y 16..47.
    const std::uint16_t inside = testing::IndexColor(1 + 3 * 1 + 1);
    EXPECT_EQ(board.ScanLine(16)[44], inside);
    EXPECT_EQ(board.ScanLine(47)[67], inside);
    EXPECT_EQ(board.ScanLine(15)[44], 0);
    EXPECT_EQ(board.ScanLine(47)[68], 0);
    EXPECT_EQ(board.ScanLine(48)[50], 0);

    // The character's own flash at full strength paints the frame red.
    hero_.StartFlash(31, 0, 0, 32.0, 10);
    TOrvaleBoard flashed(320, 240);
    hero_.Draw(flashed);
    // Shifting right by 11 leaves the top five bits of the 16-bit pixel, which the full red flash
    // sets to 31.
    EXPECT_EQ(flashed.ScanLine(30)[50] >> 11, 31);
    EXPECT_NE(flashed.ScanLine(30)[50], inside);
    hero_.FlashLevel = 0.0;

    // On a looping map 20 wide a second copy stands one map width to the right.
    Shape(20, 15, 2);
    hero_.SetPosition(1, 0, 2);
    TOrvaleBoard wide(400, 240);
    hero_.Draw(wide);
    EXPECT_EQ(wide.ScanLine(30)[8], inside);
    EXPECT_EQ(wide.ScanLine(30)[8 + 320], inside);
}

// With a sprite index and no sheet, the character draws the upper tile that SpriteIndex chooses
// from the chipset, here all index 9, over its own 16 by 16 tile. The checks sit one pixel inside
// and one outside each edge.
TEST_F(CharacterTest, ACharacterWithoutASheetIsDrawnAsItsUpperTile) {
    game_.WriteImage("ChipSet/plain.bmp", 480, 256, [](int, int) { return std::uint8_t{9}; });
    TLcfChipSetGraphic tiles(game_.Files());
    tiles.LoadChipset("plain");
    world_.Tiles = &tiles;
    hero_.SetPosition(1, 3, 2);
    hero_.SpriteIndex = 5;
    TOrvaleBoard board(320, 240);
    hero_.Draw(board);
    // The tile's top-left corner is the tile's own: (48, 32), 16 x 16.
    EXPECT_EQ(board.ScanLine(32)[48], testing::IndexColor(9));
    EXPECT_EQ(board.ScanLine(47)[63], testing::IndexColor(9));
    EXPECT_EQ(board.ScanLine(31)[48], 0);
    EXPECT_EQ(board.ScanLine(32)[47], 0);
    EXPECT_EQ(board.ScanLine(48)[63], 0);
    EXPECT_EQ(board.ScanLine(32)[64], 0);

    // At the top of a jump it is drawn 16 pixels higher.
    hero_.Jumping = true;
    hero_.JumpOriginX = 3;
    hero_.JumpOriginY = 2;
    // 128 remaining is the middle of a jump that begins and ends on (3, 2), where the arc is 16
    // pixels high.
    hero_.MovementRemaining = 128;
    TOrvaleBoard raised(320, 240);
    hero_.Draw(raised);
    EXPECT_EQ(raised.ScanLine(16)[48], testing::IndexColor(9));
    EXPECT_EQ(raised.ScanLine(32)[48], 0);
}

// Names that climb out with slashes or backslashes, or that are absolute, fail with the
// missing-file error for the name as written under CharSet. This holds whether the name goes
// through SetGraphic or is put straight into SpriteName, as a save would hold it.
TEST_F(CharacterTest, SheetNamesFromMapsAndSavesAreOpenedOnlyInsideTheGameFolders) {
    testing::TempFolder outside;
    const auto anySheet = [](int, int) { return std::uint8_t{1}; };
    game_.WriteImage("CharSet/walker.bmp", 288, 256, anySheet);
    TLcfCharSetGraphic sprites(game_.Files());
    world_.Sprites = &sprites;
    hero_.SetGraphic("walker", 0);
    // A readable sheet outside the game folder: reaching it would load.
    const std::string outsideName = (outside.Path() / "outside").string();
    {
        OrvaleImage image;
        image.Width = 288;
        image.Height = 256;
        image.Pixels.assign(288 * 256, 1);
        const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
        outside.Write("outside.bmp", std::string(bytes.begin(), bytes.end()));
    }
    const std::string names[] = {"../../outside", outsideName, "..\\..\\outside"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string message = "Cannot open file \"CharSet/" + name + "\": No such file";
        try {
            hero_.SetGraphic(name, 1);
            ADD_FAILURE() << "loaded";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        EXPECT_EQ(hero_.SpriteName, "walker");
        EXPECT_EQ(hero_.SpriteIndex, 0);

        // The same name read from a save is refused when the character is drawn.
        RouteCharacter saved{0, world_};
        saved.SpriteName = name;
        TOrvaleBoard board(320, 240);
        try {
            saved.Draw(board);
            ADD_FAILURE() << "drawn";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        EXPECT_EQ(sprites.IndexOf(name), -1);
    }
}

}  // namespace
}  // namespace vandrel
