/*
 * Models one figure on the map: tile position, a countdown of the step in progress, facing,
 * animation, a colour flash and a forced move route. Each frame Update runs once: idle behaviour
 * when standing still, flash fade, step advance by the speed tables, stop counting and animation.
 * Step and JumpTo check CanMove against the map's passability and the other characters, then move
 * X and Y to the destination at once and set MovementRemaining. ScreenX and ScreenY draw the
 * figure back toward its origin by the remaining amount. Fields reach saves through DescribeChunk,
 * AfterLoad repairs damaged values, and the host answers questions about the hero, shake and
 * events.
 */
#include "state/LGD_Character.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"
#include "data/LD_Ground.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_ChipSet.h"
#include "shell/Random.h"
#include "state/LGD_Map.h"
#include "state/LGD_MoveRouteRunner.h"
#include "state/LGD_Screen.h"

namespace vandrel {

namespace {

// Indexed by speed 1..6 through SpeedSlot. The step tables give how much MovementRemaining drops
// per frame, and the screen formulas treat a whole step as 256: at speed 4 a walk covers it in 8
// frames.
constexpr std::array<std::int32_t, 6> kWalkStep = {4, 8, 16, 32, 64, 128};
constexpr std::array<std::int32_t, 6> kJumpStep = {8, 12, 16, 24, 32, 64};
constexpr std::array<std::int32_t, 6> kWalkInterval = {12, 10, 8, 6, 5, 4};
constexpr std::array<std::int32_t, 6> kStandInterval = {16, 12, 10, 8, 7, 6};
constexpr std::array<std::int32_t, 6> kSpinInterval = {24, 16, 12, 8, 6, 4};
// Indexed by frequency 1..8; frequency 8 gives 0.
constexpr std::array<std::int32_t, 8> kStopLimit = {256, 128, 64, 32, 16, 8, 4, 0};

constexpr std::int32_t kUpperTileBase = 10000;

// A default-constructed host shared by every character whose world has none.
TLcfgCharacterHost& DefaultHost() {
    static TLcfgCharacterHost host;
    return host;
}

// Assumes speed is in 1..6, as EffectiveSpeed guarantees.
std::size_t SpeedSlot(int speed) { return static_cast<std::size_t>(speed - 1); }

// Division rounding up, for the non-negative remaining counts.
int CeilDiv16(std::int32_t value) { return (value + 15) / 16; }

// Adds or subtracts whole spans until `value` lies in low .. low + span - 1
// (a damaged save may hold any coordinate, so no loop of single spans;
// the same holds for the horizontal window in ScreenX).
std::int64_t IntoWindow(std::int64_t value, std::int64_t low, std::int64_t span) {
    // A span of 0 or less leaves the value as it is.
    if (span <= 0) return value;
    // The % truncates toward zero, so a negative remainder is lifted by one span: value -5, low 0,
    // span 48 give 43.
    const std::int64_t rest = (value - low) % span;
    return low + (rest < 0 ? rest + span : rest);
}

std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A coordinate one step on; saturated, so the far side of the range stays
// outside every map instead of overflowing.
std::int32_t Beside(std::int32_t value, std::int32_t delta) { return Saturate(std::int64_t{value} + delta); }

// The upper-layer tile a sheet-less character shows; -1 (no tile, no
// passage) for an index outside the upper chips.
std::int32_t UpperTileOf(std::int32_t index) {
    // Upper-layer tiles are numbered from kUpperTileBase.
    return index >= 0 && index < TLcfChipSetGraphic::kUpperEntries ? kUpperTileBase + index : -1;
}

}  // namespace

// Starts from the same defaults that Reset sets.
TLcfgCharacter::TLcfgCharacter(std::int32_t id, TLcfgCharacterWorld& world) : TCatalogItem(id), world_(world) {
    TLcfgCharacter::Reset();
}

// Falls back to the shared default host when the world has none.
TLcfgCharacterHost& TLcfgCharacter::Host() const { return world_.Host != nullptr ? *world_.Host : DefaultHost(); }

// Each chunk id binds one field to its save name and the default value handed to data.
void TLcfgCharacter::DescribeChunk(int id, TCatalogVarData& data, bool) {
    constexpr std::int32_t kAlways = 2147483647;
    switch (id) {
        case 1: data.Flag(&Active, true, "active"); break;
        case 11: data.Integer(&MapId, kAlways, "mapId"); break;
        case 12: data.Integer(&X, kAlways, "x"); break;
        case 13: data.Integer(&Y, kAlways, "y"); break;
        case 21: data.Block(&MoveDirection, 1, "moveDirection"); break;
        case 22: data.Block(&Facing, 1, "facing"); break;
        case 23: data.Integer(&AnimationFrame, 1, "animationFrame"); break;
        case 24: data.Integer(&Translucency, 0, "translucency"); break;
        case 31: data.Integer(&MovementRemaining, 0, "movementRemaining"); break;
        case 32: data.Integer(&Frequency, 2, "frequency"); break;
        case 33: data.Block(&Layer, 1, "layer"); break;
        case 34: data.Flag(&OverlapForbidden, false, "overlapForbidden"); break;
        case 35: data.Block(&AnimationType, 1, "animationType"); break;
        case 36: data.Flag(&FacingLocked, false, "facingLocked"); break;
        case 37: data.Integer(&Speed, kAlways, "speed"); break;
        case 41: data.Record(&ForcedRoute, "forcedRoute"); break;
        case 42: data.Flag(&ForcedRouteActive, false, "forcedRouteActive"); break;
        case 43: data.Integer(&ForcedRoutePosition, 0, "forcedRoutePosition"); break;
        case 44: data.Flag(&ForcedRouteDone, false, "forcedRouteDone"); break;
        case 46: data.Flag(&Hidden, false, "hidden"); break;
        case 47: data.Flag(&WalkThroughByRoute, false, "walkThroughByRoute"); break;
        case 48: data.Flag(&AnimationPaused, false, "animationPaused"); break;
        case 51: data.Flag(&WalkThrough, false, "walkThrough"); break;
        case 52: data.Integer(&StopCount, 0, "stopCount"); break;
        case 53: data.Integer(&AnimationCount, 0, "animationCount"); break;
        case 54: data.Integer(&StopLimit, 0, "stopLimit"); break;
        case 61: data.Flag(&Jumping, false, "jumping"); break;
        case 62: data.Integer(&JumpOriginX, 0, "jumpOriginX"); break;
        case 63: data.Integer(&JumpOriginY, 0, "jumpOriginY"); break;
        case 71: data.Flag(&Halted, false, "halted"); break;
        case 72: data.Flag(&Aloft, false, "aloft"); break;
        case 73: data.String(&SpriteName, true, "spriteName"); break;
        case 74: data.Integer(&SpriteIndex, 0, "spriteIndex"); break;
        case 75: data.Flag(&UpdatedThisFrame, false, "updatedThisFrame"); break;
        case 81: data.Integer(&FlashRed, 100, "flashRed"); break;
        case 82: data.Integer(&FlashGreen, 100, "flashGreen"); break;
        case 83: data.Integer(&FlashBlue, 100, "flashBlue"); break;
        case 84: data.Double(&FlashLevel, 0.0, "flashLevel"); break;
        case 85: data.Integer(&FlashFrames, 0, "flashFrames"); break;
    }
}

void TLcfgCharacter::AfterLoad() {
    // A damaged save must not leave a figure that can neither stand nor
    // arrive, nor a flash that divides by zero.
    MovementRemaining = std::clamp<std::int32_t>(MovementRemaining, 0, kTileSteps);
    FlashFrames = std::max<std::int32_t>(FlashFrames, 0);
    // A non-finite level would make the fade in Update produce non-finite values every frame.
    if (!std::isfinite(FlashLevel)) FlashLevel = 0.0;
}

void TLcfgCharacter::Reset() {
    TCatalogItem::Reset();
    Active = true;
    MapId = 0;
    X = 0;
    Y = 0;
    MoveDirection = 2;
    Facing = 2;
    AnimationFrame = 1;
    Translucency = 0;
    MovementRemaining = 0;
    Frequency = 2;
    SavedFrequency = 2;
    Layer = 1;
    OverlapForbidden = false;
    AnimationType = 0;
    FacingLocked = false;
    Speed = 3;
    ForcedRoute.Reset();
    ForcedRouteActive = false;
    ForcedRoutePosition = 0;
    ForcedRouteDone = false;
    Hidden = false;
    WalkThroughByRoute = false;
    AnimationPaused = false;
    WalkThrough = false;
    StopCount = 0;
    AnimationCount = 0;
    StopLimit = 0;
    Jumping = false;
    JumpOriginX = 0;
    JumpOriginY = 0;
    Halted = false;
    Aloft = false;
    SpriteName.clear();
    SpriteIndex = 0;
    UpdatedThisFrame = false;
    FlashRed = 100;
    FlashGreen = 100;
    FlashBlue = 100;
    FlashLevel = 0.0;
    FlashFrames = 0;
}

// ------------------------------------------------------------------ tables

int TLcfgCharacter::EffectiveSpeed() const { return std::clamp<std::int32_t>(Speed, 1, 6); }

// Out-of-range frequencies are clamped to 1..8.
int TLcfgCharacter::EffectiveFrequency() const { return std::clamp<std::int32_t>(Frequency, 1, 8); }

// Example: frequency 3 gives 64.
std::int32_t TLcfgCharacter::StopLimitOf(int frequency) {
    return kStopLimit[static_cast<std::size_t>(std::clamp(frequency, 1, 8) - 1)];
}

// Directions: 0 up, 1 right, 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left, 7 up-left; any
// other value moves nothing.
void TLcfgCharacter::DirectionDelta(int direction, std::int32_t& dx, std::int32_t& dy) {
    static constexpr std::array<std::int32_t, 8> kDx = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr std::array<std::int32_t, 8> kDy = {-1, 0, 1, 0, -1, 1, 1, -1};
    if (direction < 0 || direction > 7) {
        dx = 0;
        dy = 0;
        return;
    }
    dx = kDx[static_cast<std::size_t>(direction)];
    dy = kDy[static_cast<std::size_t>(direction)];
}

// ---------------------------------------------------------------- queries

bool TLcfgCharacter::IsOnScreen() const {
    // Allows a 32-pixel margin around the 0..320 by 0..240 area those bounds imply.
    const int sx = ScreenX();
    const int sy = ScreenY();
    return sx >= -32 && sx <= 352 && sy >= -32 && sy <= 272;
}

int TLcfgCharacter::ScreenX() const {
    // DisplayX divided by 16 is on the same pixel scale as X * 16.
    const std::int64_t displayX = Map().DisplayX / 16;
    const std::int32_t b = MovementRemaining;
    // +8 puts the anchor at the tile's horizontal centre; ScreenY adds 16 for the tile's bottom
    // edge, as DrawAt's tile offsets of -8 and -16 show.
    std::int64_t result = std::int64_t{X} * 16 - displayX + 8;
    if (b > 0) {
        if (Jumping) {
            // Blends origin and destination by the remaining amount: X 10, origin 8 and b 128 give
            // (1280 + 1024) / 16 = 144, the pixel of tile 9.
            result = (std::int64_t{256 - b} * X + std::int64_t{b} * JumpOriginX) / 16 - displayX + 8;
        } else if (MoveDirection == 1 || MoveDirection == 4 || MoveDirection == 5) {
            // X already holds the destination, so the figure is drawn back toward the origin.
            // Rounding up here and down in the other direction both round the exact pixel down: b
            // 15 subtracts 1 here and adds 0 there.
            result -= CeilDiv16(b);
        } else if (MoveDirection == 3 || MoveDirection == 6 || MoveDirection == 7) {
            result += b / 16;
        }
    }
    if (Map().LoopsHorizontally()) {
        // The range is wider than one span: a value already in it stays.
        const std::int64_t span = Map().Width() * std::int64_t{16};
        // Lifts by whole spans into -8 .. span + 7: span 320 and result -100 add one span, giving
        // 220.
        if (result < -8) result += (-8 - result + span - 1) / span * span;
        if (result > span + 7) result -= (result - span - 7 + span - 1) / span * span;
    }
    return Saturate(result);
}

int TLcfgCharacter::ScreenY() const {
    const std::int64_t displayY = Map().DisplayY / 16;
    const std::int32_t b = MovementRemaining;
    std::int64_t result = std::int64_t{Y} * 16 - displayY + 16;
    if (b > 0) {
        if (Jumping) {
            result = (std::int64_t{256 - b} * Y + std::int64_t{b} * JumpOriginY) / 16 - displayY + 16;
        } else if (MoveDirection == 0 || MoveDirection == 4 || MoveDirection == 7) {
            result += b / 16;
        } else if (MoveDirection == 2 || MoveDirection == 5 || MoveDirection == 6) {
            result -= CeilDiv16(b);
        }
    }
    // Vertical wrapping uses the window 0 .. span - 1.
    if (Map().LoopsVertically()) result = IntoWindow(result, 0, Map().Height() * std::int64_t{16});
    return Saturate(result);
}

std::int32_t TLcfgCharacter::TerrainId() const {
    const TLcfChipSetItem* chipSet = Map().ChipSet();
    // With no chip set the terrain id is 0.
    if (chipSet == nullptr) return 0;
    return chipSet->TerrainOfTile(Map().LowerTileAt(X, Y));
}

const TLcfGroundItem* TLcfgCharacter::Terrain() const {
    return static_cast<const TLcfGroundItem*>(world_.Database.Terrains().Find(TerrainId()));
}

int TLcfgCharacter::BushDepth() const {
    // Only a figure on the ground layer that is neither jumping nor aloft sinks into bushes.
    if (Jumping || Aloft || Layer != 1) return 0;
    const TLcfGroundItem* terrain = Terrain();
    return terrain != nullptr ? terrain->CharacterDrawing : 0;
}

int TLcfgCharacter::JumpHeight() const {
    if (!Jumping) return 0;
    // A parabola over the jump: at 128 remaining the lift is 16 pixels, and at 0 or 256 it is 16 -
    // 16384/1024 = 0.
    const int d = std::abs(MovementRemaining - 128);
    return 16 - d * d / 1024;
}

bool TLcfgCharacter::SameTileAs(const TLcfgCharacter& other) const {
    // A moving figure never counts as sharing a tile.
    return X == other.X && Y == other.Y && !IsMoving() && !other.IsMoving();
}

// Differences beyond one tile are taken across the map edge: width 20, ax 19 and bx 0 give dx -19
// + 20 = 1, the right side. A diagonal or zero difference gives kAnySide.
int TLcfgCharacter::SideBetween(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) const {
    std::int32_t dx = bx - ax;
    std::int32_t dy = by - ay;
    if (dx < -1) dx += Map().Width();
    if (dx > 1) dx -= Map().Width();
    if (dy < -1) dy += Map().Height();
    if (dy > 1) dy -= Map().Height();
    if (dx != 0 && dy != 0) return TLcfgMap::kAnySide;
    if (dy > 0) return TLcfgMap::kSideDown;
    if (dy < 0) return TLcfgMap::kSideUp;
    if (dx > 0) return TLcfgMap::kSideRight;
    if (dx < 0) return TLcfgMap::kSideLeft;
    return TLcfgMap::kAnySide;
}

// -------------------------------------------------------------- collision

bool TLcfgCharacter::CollidesWith(const TLcfgCharacter& other, bool ownTileBlocks) const {
    // Aloft or walk-through figures never collide.
    if (!Active || !other.Active || Aloft || other.Aloft || WalkThrough || other.WalkThrough) return false;
    // Between two characters with positive ids, forbidding overlap blocks on any layer.
    if (Id > 0 && other.Id > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
    // Otherwise layers must match, unless the mover's own tile blocks and the other figure is on
    // layer 1.
    return Layer == other.Layer || (ownTileBlocks && other.Layer == 1);
}

// Checks in order: inside the map, walk-through, leaving the origin toward the target, any
// blocking figure on the target, then entering the target from the side facing the origin.
bool TLcfgCharacter::CanMove(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    TLcfgMap& map = Map();
    if (!map.InsideMap(toX, toY)) return false;
    if (WalkThrough) return true;
    bool ownTileBlocks = false;
    int backSide = TLcfgMap::kAnySide;
    const std::int32_t targetX = map.WrapX(toX);
    const std::int32_t targetY = map.WrapY(toY);
    // kNoOrigin, as JumpTo passes, skips the origin checks and leaves the entry side as kAnySide.
    if (fromX != kNoOrigin) {
        const std::int32_t originX = map.WrapX(fromX);
        const std::int32_t originY = map.WrapY(fromY);
        const int side = SideBetween(originX, originY, targetX, targetY);
        // A sheet-less figure on layer 0 shows an upper tile, and that tile's passage flags
        // decide. A clear bit for the travel side, or all four low bits clear for kAnySide, makes
        // the figure's own tile block.
        if (Layer == 0 && SpriteName.empty()) {
            const TLcfChipSetItem* chipSet = map.ChipSet();
            const std::uint8_t flags = chipSet != nullptr ? chipSet->UpperFlagsOfTile(UpperTileOf(SpriteIndex)) : 0;
            ownTileBlocks = side < TLcfgMap::kAnySide ? (flags & (1 << side)) == 0 : (flags & 15) == 0;
        }
        if (!map.IsPassable(originX, originY, Id, side)) return false;
        backSide = SideBetween(targetX, targetY, originX, originY);
    }
    struct Probe {
        TLcfgCharacter* mover;
        std::int32_t x;
        std::int32_t y;
        bool ownTileBlocks;
        bool blocked;
    } probe{this, targetX, targetY, ownTileBlocks, false};
    // One capture keeps the visitor inside the function object's own storage.
    map.VisitCharactersAt(targetX, targetY, [&probe](TLcfgCharacter& other) {
        if (&other == probe.mover) return true;
        // The other figure is brought up to this frame first so its position is current; its
        // UpdatedThisFrame flag keeps it from moving twice.
        other.Update();
        probe.blocked =
            other.X == probe.x && other.Y == probe.y && probe.mover->CollidesWith(other, probe.ownTileBlocks);
        return !probe.blocked;
    });
    if (probe.blocked) return false;
    return map.IsPassable(targetX, targetY, Id, backSide);
}

// --------------------------------------------------------------- movement

void TLcfgCharacter::Step(int direction) {
    // A new step starts only from standing. A blocked step below still keeps the new direction and
    // facing.
    if (MovementRemaining > 0) return;
    MoveDirection = static_cast<std::uint8_t>(direction);
    UpdateFacing();
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    DirectionDelta(direction, dx, dy);
    TLcfgMap& map = Map();
    const std::int32_t nextX = Beside(X, dx);
    const std::int32_t nextY = Beside(Y, dy);
    if (direction >= 0 && direction <= 3) {
        if (!CanMove(X, Y, nextX, nextY)) return;
        X = map.WrapX(nextX);
        Y = map.WrapY(nextY);
    } else if (direction >= 4 && direction <= 7) {
        // A diagonal needs either the vertical-then-horizontal path or the
        // horizontal-then-vertical path to be clear through both legs.
        const bool verticalFirst = CanMove(X, Y, X, nextY) && CanMove(X, nextY, nextX, nextY);
        const bool horizontalFirst = !verticalFirst && CanMove(X, Y, nextX, Y) && CanMove(nextX, Y, nextX, nextY);
        if (!verticalFirst && !horizontalFirst) return;
        X = map.WrapX(nextX);
        Y = map.WrapY(nextY);
    }
    MovementRemaining = kTileSteps;
}

// At zero a jump ends. A finished forced route is marked done and rewinds to position 0, and it
// ends unless it repeats. Any advance resets StopCount.
void TLcfgCharacter::Advance(std::int32_t amount) {
    MovementRemaining -= amount;
    if (MovementRemaining <= 0) {
        MovementRemaining = 0;
        Jumping = false;
        if (ForcedRouteActive && ForcedRoutePosition >= ForcedRoute.Count()) {
            ForcedRouteDone = true;
            ForcedRoutePosition = 0;
            if (!ForcedRoute.Repeat) EndForcedRoute();
        }
    }
    StopCount = 0;
}

// A diagonal keeps a facing that shares one of its parts. Example: moving up-right (4) while
// facing down turns the figure up, facing left turns it right, and facing up or right stays.
void TLcfgCharacter::UpdateFacing() {
    if (FacingLocked) return;
    if (MoveDirection <= 3) {
        Facing = MoveDirection;
        return;
    }
    const int f = Facing;
    switch (MoveDirection) {
        case 4:
            if (f == 2) Facing = 0;
            if (f == 3) Facing = 1;
            break;
        case 5:
            if (f == 0) Facing = 2;
            if (f == 3) Facing = 1;
            break;
        case 6:
            if (f == 0) Facing = 2;
            if (f == 1) Facing = 3;
            break;
        case 7:
            if (f == 1) Facing = 3;
            if (f == 2) Facing = 0;
            break;
        default: break;
    }
}

void TLcfgCharacter::Animate() {
    const std::size_t slot = SpeedSlot(EffectiveSpeed());
    const std::int32_t walkInterval = kWalkInterval[slot];
    const std::int32_t standInterval = kStandInterval[slot];
    const auto type = static_cast<TEventAnimationType>(AnimationType);
    switch (type) {
        case TEventAnimationType::Standard:
        case TEventAnimationType::FixedFacing: {
            // A figure that has stopped on frame 1 or 3 holds its counter just short of the walk
            // interval, so it rests on that frame.
            const bool resting =
                StopCount > 0 && (AnimationFrame == 1 || AnimationFrame == 3) && AnimationCount >= walkInterval - 1;
            if (!Jumping && !resting) ++AnimationCount;
            break;
        }
        case TEventAnimationType::Stepping:
        case TEventAnimationType::FixedFacingStepping:
            if (!Jumping) ++AnimationCount;
            break;
        case TEventAnimationType::Spinning: ++AnimationCount; break;
        default: break;
    }
    // Relies on the enum order: every type up to FixedFacingStepping cycles frames.
    if (type <= TEventAnimationType::FixedFacingStepping) {
        if ((StopCount == 0 && AnimationCount >= walkInterval) || (StopCount > 0 && AnimationCount >= standInterval)) {
            // Frames run 0, 1, 2, 3 and then back to 0.
            AnimationFrame = (AnimationFrame + 1) % 4;
            AnimationCount = 0;
        }
        // Jumping or paused figures show frame 1.
        if (Jumping || AnimationPaused) {
            AnimationFrame = 1;
            AnimationCount = 0;
        }
    } else if (type == TEventAnimationType::Spinning && AnimationCount >= kSpinInterval[slot]) {
        Facing = static_cast<std::uint8_t>((Facing + 1) % 4);
        AnimationCount = 0;
    }
}

void TLcfgCharacter::Update() {
    // UpdatedThisFrame allows one update per frame, even when CanMove has already updated this
    // figure.
    if (!Active || UpdatedThisFrame) return;
    UpdatedThisFrame = true;
    if (MovementRemaining == 0) UpdateIdle();
    if (FlashFrames > 0) --FlashFrames;
    // The fade splits the level over the frames left: level 30 with 2 frames becomes 15 and then
    // 0.
    FlashLevel -= FlashLevel / (FlashFrames + 1);
    if (MovementRemaining > 0) {
        const std::size_t slot = SpeedSlot(EffectiveSpeed());
        Advance(Jumping ? kJumpStep[slot] : kWalkStep[slot]);
    } else if (ForcedRouteActive || (!Halted && (!Host().ForegroundEventRunning() || Host().MessageKeepEvents())) ||
               StopCount == 0) {
        if (StopCount < INT32_MAX) ++StopCount;
    }
    Animate();
}

void TLcfgCharacter::SetGraphic(const std::string& name, std::int32_t index) {
    // The cache resolves the name inside the game and package folders; a
    // name it cannot find raises before anything changes.
    if (!name.empty() && world_.Sprites != nullptr) (void)world_.Sprites->AcquireCharSet(name);
    SpriteName = name;
    SpriteIndex = index;
}

void TLcfgCharacter::SetPosition(std::int32_t mapId, std::int32_t x, std::int32_t y) {
    MapId = mapId;
    X = x;
    Y = y;
    // Any step in progress is cancelled, so the figure stands on the new tile.
    MovementRemaining = 0;
}

// ------------------------------------------------------------------ turns

void TLcfgCharacter::TurnToward(std::int32_t targetX, std::int32_t targetY) {
    TLcfgMap& map = Map();
    std::int64_t x = targetX;
    std::int64_t y = targetY;
    // On looping maps the nearer copy of the target counts: width 20, X 1 and target 19 give -1,
    // so the figure turns left.
    if (map.LoopsHorizontally()) {
        const std::int64_t w = map.Width();
        if (std::llabs(x + w - X) < std::llabs(x - X)) x += w;
        if (std::llabs(x - w - X) < std::llabs(x - X)) x -= w;
    }
    if (map.LoopsVertically()) {
        const std::int64_t h = map.Height();
        if (std::llabs(y + h - Y) < std::llabs(y - Y)) y += h;
        if (std::llabs(y - h - Y) < std::llabs(y - Y)) y -= h;
    }
    // A tie in distance goes to the vertical direction.
    if (std::llabs(y - Y) < std::llabs(x - X)) {
        MoveDirection = x < X ? 3 : 1;
    } else {
        MoveDirection = y < Y ? 0 : 2;
    }
}

// A diagonal MoveDirection becomes down (2) in this and the next two turns.
void TLcfgCharacter::TurnRight() { MoveDirection = MoveDirection <= 3 ? (MoveDirection + 1) % 4 : 2; }

void TLcfgCharacter::TurnLeft() { MoveDirection = MoveDirection <= 3 ? (MoveDirection + 3) % 4 : 2; }

void TLcfgCharacter::TurnAround() { MoveDirection = MoveDirection <= 3 ? (MoveDirection + 2) % 4 : 2; }

void TLcfgCharacter::TurnRandom90() {
    if (world_.Random.Next(2) == 0) {
        TurnRight();
    } else {
        TurnLeft();
    }
}

void TLcfgCharacter::FaceRandom() {
    // Picks one of the four straight directions with equal chance.
    static constexpr std::array<std::uint8_t, 4> kDirections = {0, 1, 3, 2};
    MoveDirection = kDirections[static_cast<std::size_t>(world_.Random.Next(4))];
}

void TLcfgCharacter::FaceHero() { TurnToward(Host().HeroX(), Host().HeroY()); }

void TLcfgCharacter::FaceAwayFromHero() {
    FaceHero();
    TurnAround();
}

void TLcfgCharacter::JumpTo(std::int32_t x, std::int32_t y) {
    TurnToward(x, y);
    // A jump in place needs no passability check.
    if (x != X || y != Y) {
        if (!FacingLocked) Facing = MoveDirection;
        if (!CanMove(kNoOrigin, kNoOrigin, x, y)) return;
    }
    TLcfgMap& map = Map();
    // The origin is kept relative to the wrapped target so the arc crosses the edge: width 20, X
    // 19 and a jump to 21 give target 1 and origin -1.
    JumpOriginX = Saturate(std::int64_t{map.WrapX(x)} + X - x);
    JumpOriginY = Saturate(std::int64_t{map.WrapY(y)} + Y - y);
    Jumping = true;
    MovementRemaining = kTileSteps;
    X = map.WrapX(x);
    Y = map.WrapY(y);
}

void TLcfgCharacter::StartFlash(std::int32_t red, std::int32_t green, std::int32_t blue, double level,
                                std::int32_t frames) {
    FlashRed = red;
    FlashGreen = green;
    FlashBlue = blue;
    FlashLevel = level;
    FlashFrames = frames;
}

// WalkThrough is restored from the route's own flag.
void TLcfgCharacter::SetThroughFromHidden(bool hidden) {
    Hidden = hidden;
    WalkThrough = WalkThroughByRoute;
}

// ------------------------------------------------------------- move routes

void TLcfgCharacter::StartForcedRoute(std::span<const TLcfMoveRouteItem> commands, bool repeat, bool skipBlocked,
                                      std::int32_t frequency) {
    // Saved only when no route is active, so a route replacing another still restores the
    // frequency from before both.
    if (!ForcedRouteActive) SavedFrequency = Frequency;
    Halted = false;
    ForcedRoutePosition = 0;
    ForcedRouteActive = true;
    ForcedRouteDone = false;
    // Far above every kStopLimit entry, the largest of which is 256.
    StopCount = 65535;
    Frequency = frequency;
    // A new frequency takes its stop limit at once.
    if (Frequency != SavedFrequency) StopLimit = StopLimitOf(Frequency);
    // Copied first: the commands may be those of this very route.
    const std::vector<TLcfMoveRouteItem> copy(commands.begin(), commands.end());
    ForcedRoute.Clear();
    for (const TLcfMoveRouteItem& command : copy) ForcedRoute.Add(command);
    ForcedRoute.Repeat = repeat;
    ForcedRoute.SkipBlocked = skipBlocked;
    // An empty route ends at once and restores the frequency.
    if (commands.empty()) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute() {
    // The frequency is restored only if a route was active.
    if (ForcedRouteActive) {
        Frequency = SavedFrequency;
        StopLimit = StopLimitOf(Frequency);
    }
    ForcedRouteActive = false;
    ForcedRouteDone = false;
}

void TLcfgCharacter::RunRoute(const TLcfMoveRoute& route, std::int32_t& position, bool forced) {
    TLcfgMoveRouteRunner(*this).Run(route, position, forced);
}

// ----------------------------------------------------------------- drawing

void TLcfgCharacter::Draw(TOrvaleBoard& board) {
    if (!Active) return;
    // Screen shake shifts the figure, and the jump lifts it.
    DrawAt(board, ScreenX() + Host().ShakeX(), ScreenY() + Host().ShakeY() - JumpHeight(), true);
}

void TLcfgCharacter::DrawAt(TOrvaleBoard& board, int x, int y, bool withOwnFlash) {
    TLcfgMap& map = Map();
    if (SpriteName.empty()) {
        const std::int32_t tile = UpperTileOf(SpriteIndex);
        if (world_.Tiles == nullptr || tile < 0) return;
        // Translucency is clamped to 0..7 and set back to 0 afterwards, so later tiles draw
        // opaque.
        world_.Tiles->SetOpacityLevel(std::clamp<std::int32_t>(Translucency, 0, 7));
        world_.Tiles->DrawTile(board, x - 8, y - 16, tile, Host().FrameCounter());
        world_.Tiles->SetOpacityLevel(0);
        return;
    }
    TLcfCharSetGraphic* sprites = world_.Sprites;
    if (sprites == nullptr) return;
    const int sheet = sprites->AcquireCharSet(SpriteName);
    TOrvaleSheet& picture = sprites->Sheet(sheet);
    // Without its own flash the sheet's flash is cleared, so an earlier flash cannot linger on the
    // shared sheet.
    if (withOwnFlash) {
        picture.LocalColor.SetFlash(FlashRed, FlashGreen, FlashBlue, RoundToInt(FlashLevel), true);
    } else {
        picture.LocalColor.SetFlash(0, 0, 0, 0, true);
    }
    Host().ColorSheet(picture);
    // TransparencyLevel belongs to the shared sprite set, so it is saved here and restored at the
    // end.
    const int savedLevel = sprites->TransparencyLevel;
    sprites->TransparencyLevel = std::clamp<std::int32_t>(Translucency, 0, TLcfCharSetGraphic::kMaxTransparencyLevel);
    const int depth = BushDepth();
    const int frame = std::clamp<std::int32_t>(AnimationFrame, 0, 3);
    auto drawOne = [&](int px, int py) {
        sprites->DrawCharacter(board, px, py, depth, frame, Facing, SpriteIndex, sheet);
    };
    drawOne(x, y);
    const int w = map.Width();
    const int h = map.Height();
    // Small looping maps draw extra copies one map further on: width 20 adds a copy at x + 320,
    // and both loops together add a diagonal copy.
    if (map.LoopsHorizontally() && w <= 21) {
        drawOne(x + w * 16, y);
        if (map.LoopsVertically() && h <= 16) drawOne(x + w * 16, y + h * 16);
    }
    if (map.LoopsVertically() && h <= 16) drawOne(x, y + h * 16);
    sprites->TransparencyLevel = savedLevel;
}

}  // namespace vandrel
