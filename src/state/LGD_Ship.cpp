/*
 * Keeps one vehicle character whose kind is fixed at construction. Reset places it at the map
 * tree's start position for that kind and picks its sprite. DescribeChunk and AfterLoad move its
 * fields in and out of a save record. The movement, collision, animation and drawing overrides
 * adjust the base character rules. RefreshSprite prefers a non-empty override and otherwise uses
 * the database system record, and SetSpriteOverride keeps that override empty whenever it matches
 * the record. FollowParty is called on the ridden vehicle so it copies the party's place and
 * motion.
 */
#include "state/LGD_Ship.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "data/LD_System.h"
#include "state/LGD_Map.h"

namespace vandrel {

TLcfgShip::TLcfgShip(std::int32_t kind, TLcfgCharacterWorld& world, const TLcfMapIndex& mapTree)
    : TLcfgCharacter(0, world), Kind(kind), kind_(kind), mapTree_(mapTree) {
    // The call is qualified, and in a constructor dispatch stops at this class anyway. kind_ and
    // mapTree_ are already set by the initializer list, so Reset can place the vehicle.
    TLcfgShip::Reset();
}

void TLcfgShip::DescribeChunk(int id, TCatalogVarData& data, bool reading) {
    // Ids not handled here go on to the character's chunks, so the vehicle fields extend the base
    // record rather than replace it. The reading flag is only passed on.
    switch (id) {
        case 101: data.Integer(&Kind, 0, "kind"); break;
        case 106: data.Integer(&AscentCount, 0, "ascentCount"); break;
        case 107: data.Integer(&DescentCount, 0, "descentCount"); break;
        case 111: data.String(&SpriteOverrideName, true, "spriteOverrideName"); break;
        case 112: data.Integer(&SpriteOverrideIndex, 0, "spriteOverrideIndex"); break;
        default: TLcfgCharacter::DescribeChunk(id, data, reading); break;
    }
}

void TLcfgShip::AfterLoad() {
    TLcfgCharacter::AfterLoad();
    // Which vehicle a record is follows from where the save keeps it; a
    // kind stored otherwise would leave the vehicle without start or sprite.
    Kind = kind_;
    // Both counts end up in 0..kFullAltitude, so a stored 300 becomes 256 and a stored -4 becomes
    // 0; this keeps Draw's altitude within 0..256.
    AscentCount = std::clamp<std::int32_t>(AscentCount, 0, kFullAltitude);
    DescentCount = std::clamp<std::int32_t>(DescentCount, 0, kFullAltitude);
}

void TLcfgShip::Reset() {
    TLcfgCharacter::Reset();
    Kind = kind_;
    const TLcfMapStartPosition& start = mapTree_.StartPosition;
    // Kinds other than the three named ones keep whatever position the base Reset left.
    switch (Kind) {
        case kBoat: SetPosition(start.BoatMapId, start.BoatX, start.BoatY); break;
        case kShip: SetPosition(start.ShipMapId, start.ShipX, start.ShipY); break;
        case kAirship: SetPosition(start.AirshipMapId, start.AirshipX, start.AirshipY); break;
        default: break;
    }
    // The airship moves at speed 5, the boat and ship at 4. Direction 3 is the facing the header
    // calls left.
    Speed = Kind == kAirship ? 5 : 4;
    MoveDirection = 3;
    Facing = 3;
    AscentCount = 0;
    DescentCount = 0;
    SpriteOverrideName.clear();
    SpriteOverrideIndex = 0;
    // This runs last so the sprite reflects the kind and the override just cleared.
    RefreshSprite();
}

void TLcfgShip::SystemSprite(std::string& name, std::int32_t& index) const {
    const TLcfSystem& system = world_.Database.System();
    switch (Kind) {
        case kBoat:
            name = system.BoatSheet;
            index = system.BoatIndex;
            break;
        case kShip:
            name = system.ShipSheet;
            index = system.ShipIndex;
            break;
        case kAirship:
            name = system.AirshipSheet;
            index = system.AirshipIndex;
            break;
        default:
            name.clear();
            index = 0;
            break;
    }
}

void TLcfgShip::RefreshSprite() {
    if (!SpriteOverrideName.empty()) {
        SpriteName = SpriteOverrideName;
        SpriteIndex = SpriteOverrideIndex;
        return;
    }
    SystemSprite(SpriteName, SpriteIndex);
}

void TLcfgShip::SetSpriteOverride(const std::string& name, std::int32_t index) {
    std::string systemName;
    std::int32_t systemIndex = 0;
    SystemSprite(systemName, systemIndex);
    // Passing the system's own sheet and index clears the override, so the vehicle keeps following
    // the system record; any other pair is stored as the override.
    if (name == systemName && index == systemIndex) {
        SpriteOverrideName.clear();
        SpriteOverrideIndex = 0;
    } else {
        SpriteOverrideName = name;
        SpriteOverrideIndex = index;
    }
    RefreshSprite();
}

// Vehicles on other maps stay in the state but are never counted as on screen.
bool TLcfgShip::IsOnScreen() const { return MapId == Host().HeroMapId() && TLcfgCharacter::IsOnScreen(); }

bool TLcfgShip::CollidesWith(const TLcfgCharacter& other, bool ownTileBlocks) const {
    // The party is the one character with id 0 that is not a vehicle.
    if (other.Id == 0 && dynamic_cast<const TLcfgShip*>(&other) == nullptr) return false;
    return TLcfgCharacter::CollidesWith(other, ownTileBlocks);
}

// The checks run in this order: map bounds, WalkThrough, other characters (skipped for the
// airship), the terrain of the lower tile, and then, for the boat and ship only, the upper tile.
bool TLcfgShip::CanMove(std::int32_t, std::int32_t, std::int32_t toX, std::int32_t toY) {
    TLcfgMap& map = Map();
    if (!map.InsideMap(toX, toY)) return false;
    if (WalkThrough) return true;
    const std::int32_t x = map.WrapX(toX);
    const std::int32_t y = map.WrapY(toY);
    if (Kind != kAirship) {
        for (int i = 0; i < map.CharacterCount(); ++i) {
            TLcfgCharacter* other = map.CharacterAt(i);
            if (other == nullptr || other == this || other->X != x || other->Y != y) continue;
            // A character standing on the target is updated and then tested again, so one that
            // moves away this frame no longer blocks.
            other->Update();
            if (other->X == x && other->Y == y && CollidesWith(*other, false)) return false;
        }
    }
    const TLcfChipSetItem* chipSet = map.ChipSet();
    // A missing chip set or an unknown terrain blocks every move.
    if (chipSet == nullptr) return false;
    const auto* terrain =
        static_cast<const TLcfGroundItem*>(world_.Database.Terrains().Find(chipSet->TerrainOfTile(map.LowerTileAt(x,
                                                                                                                  y))));
    if (terrain == nullptr) return false;
    switch (Kind) {
        case kBoat:
            if (!terrain->BoatPasses) return false;
            break;
        case kShip:
            if (!terrain->ShipPasses) return false;
            break;
        // The airship's result is its terrain flag alone; upper tiles and events are never
        // consulted for it.
        default: return terrain->AirshipPasses;
    }
    std::int32_t upper = map.UpperTileAt(x, y);
    const std::int32_t eventTile = map.EventTileAt(x, y, Id);
    // As for passage: a tile event drawn above characters does not stand in.
    if (eventTile > 0 && (chipSet->UpperFlagsOfTile(eventTile) & ChipFlag::Star) == 0) upper = eventTile;
    // The boat and ship pass only when the upper tile, or the event tile standing in for it,
    // carries ChipFlag::Star, even on terrain that lets them pass.
    return (chipSet->UpperFlagsOfTile(upper) & ChipFlag::Star) != 0;
}

void TLcfgShip::Animate() {
    // A grounded airship does not count. The frame advances once the count exceeds 11 while moving
    // (every 12 calls) or 15 at rest (every 16), cycling 0..3.
    if (Kind != kAirship || Aloft) ++AnimationCount;
    if (AnimationCount > (IsMoving() ? 11 : 15)) {
        AnimationFrame = (AnimationFrame + 1) % 4;
        AnimationCount = 0;
    }
    // Jumping, or an airship on the ground, holds frame 1 and restarts the count.
    if (Jumping || (Kind == kAirship && !Aloft)) {
        AnimationFrame = 1;
        AnimationCount = 0;
    }
}

// At rest a vehicle only runs its forced route.
void TLcfgShip::UpdateIdle() { RunRoute(ForcedRoute, ForcedRoutePosition, true); }

void TLcfgShip::FollowParty(const TLcfgCharacter& party) {
    // The vehicle copies the party's map, tile, directions and remaining movement, then advances
    // its own animation. It also ends any forced route so no route moves it away from the party.
    UpdatedThisFrame = true;
    MapId = party.MapId;
    X = party.X;
    Y = party.Y;
    MoveDirection = party.MoveDirection;
    Facing = party.Facing;
    MovementRemaining = party.MovementRemaining;
    Animate();
    EndForcedRoute();
}

void TLcfgShip::Draw(TOrvaleBoard& board) {
    if (!Active) return;
    // Every vehicle except an airship aloft is drawn as a plain character.
    if (Kind != kAirship || !Aloft) {
        TLcfgCharacter::Draw(board);
        return;
    }
    // While descending the altitude is DescentCount, otherwise 256 minus AscentCount. For example,
    // AscentCount 64 gives 192, which lifts the sprite 12 pixels (192/16). Fully up (AscentCount
    // 0) gives 256, a 16-pixel lift.
    const int altitude = DescentCount > 0 ? DescentCount : kFullAltitude - AscentCount;
    const int x = ScreenX() + Host().ShakeX();
    const int y = ScreenY() + Host().ShakeY() - JumpHeight();
    // The shadow is drawn before the sprite, at the unlifted position.
    Host().DrawAirshipShadow(board, x - 8, y - 16, altitude);
    DrawAt(board, x, y - altitude / 16, false);
}

}  // namespace vandrel
