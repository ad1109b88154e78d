/*
 * Controls the player's party on the map: input and idle handling, camera scrolling and panning,
 * boarding and leaving the boat, ship and airship, event triggers on its own tile and the tiles
 * ahead, random encounters, and transfers between maps. Update runs at most once per frame and
 * finishes boarding, disembarking and panning. UpdateIdle reads the held direction and the presses
 * through the party host, then steps or starts events, menus or battles. Advance follows the
 * character's movement by scrolling the map display. A party host, either the one given to SetHost
 * or a built-in default, answers every question about input, events, music and permissions.
 */
#include "state/LGD_Party.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "state/LGD_Map.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Ship.h"

namespace vandrel {

namespace {

// Brings a distance on a looping axis into -size*128 .. size*128 - 1.
std::int64_t NearestOnLoop(std::int64_t value, std::int64_t tiles) {
    // Example: for a distance of span - 1, (span - 1 + span/2) % span is span/2 - 1, which gives
    // -1 at the end: the short way round the loop.
    const std::int64_t span = tiles * TLcfgMap::kTileUnits;
    if (span <= 0) return value;
    std::int64_t rest = (value + span / 2) % span;
    if (rest < 0) rest += span;
    return rest - span / 2;
}

// Keeps tile and unit arithmetic done in 64 bits from wrapping when it is stored back as an int32.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The passage side of the party's own tile that a move leaves by.
int SideOfMove(int direction) {
    switch (direction) {
        case 0: return TLcfgMap::kSideUp;
        case 1: return TLcfgMap::kSideRight;
        case 2: return TLcfgMap::kSideDown;
        case 3: return TLcfgMap::kSideLeft;
        default: return TLcfgMap::kAnySide;
    }
}

// The side of the tile ahead that faces a party moving into it.
int SideFacing(int direction) {
    switch (direction) {
        case 0: return TLcfgMap::kSideDown;
        case 1: return TLcfgMap::kSideLeft;
        case 2: return TLcfgMap::kSideUp;
        case 3: return TLcfgMap::kSideRight;
        default: return TLcfgMap::kAnySide;
    }
}

}  // namespace

// The party is the character with id 0.
TLcfgParty::TLcfgParty(TLcfgCharacterWorld& world, const TLcfMapIndex& mapTree)
    : TLcfgCharacter(0, world), mapTree_(mapTree) {
    TLcfgParty::Reset();
}

// Ids not listed here go to the character's own chunks. The defaults given match what Reset sets.
void TLcfgParty::DescribeChunk(int id, TCatalogVarData& data, bool reading) {
    switch (id) {
        case 101: data.Flag(&Boarding, false, "boarding"); break;
        case 102: data.Flag(&Aboard, false, "aboard"); break;
        case 103: data.Integer(&VehicleKind, 0, "vehicleKind"); break;
        case 104: data.Flag(&Disembarking, false, "disembarking"); break;
        case 105: data.Integer(&SavedSpeed, 4, "savedSpeed"); break;
        case 108: data.Flag(&MenuRequested, false, "menuRequested"); break;
        case 111: data.Flag(&CameraFollows, true, "cameraFollows"); break;
        case 112: data.Integer(&PanX, 2304, "panX"); break;
        case 113: data.Integer(&PanY, 1792, "panY"); break;
        case 114: data.Integer(&TargetPanX, 2304, "targetPanX"); break;
        case 115: data.Integer(&TargetPanY, 1792, "targetPanY"); break;
        case 121: data.Integer(&PanSpeed, 16, "panSpeed"); break;
        case 124: data.Integer(&EncounterCounter, 0, "encounterCounter"); break;
        case 125: data.Flag(&EncounterPending, false, "encounterPending"); break;
        case 131: data.Integer(&MapSaveCounter, 0, "mapSaveCounter"); break;
        case 132: data.Integer(&DatabaseSaveCounter, 0, "databaseSaveCounter"); break;
        default: TLcfgCharacter::DescribeChunk(id, data, reading); break;
    }
}

void TLcfgParty::Reset() {
    // The base reset runs first, so the party's walking speed 4 and camera defaults replace the
    // character's.
    TLcfgCharacter::Reset();
    Speed = 4;
    Boarding = false;
    Aboard = false;
    VehicleKind = kVehicleNone;
    Disembarking = false;
    SavedSpeed = 4;
    MenuRequested = false;
    CameraFollows = true;
    PanX = TLcfgMap::kPartyPanX;
    PanY = TLcfgMap::kPartyPanY;
    TargetPanX = TLcfgMap::kPartyPanX;
    TargetPanY = TLcfgMap::kPartyPanY;
    PanSpeed = 16;
    EncounterCounter = 0;
    EncounterPending = false;
    MapSaveCounter = 0;
    DatabaseSaveCounter = 0;
}

void TLcfgParty::BeforeSave() {
    // Copies the counters of the map state and the database into the record just before it is
    // written.
    MapSaveCounter = PartyHost().MapSaveCounter();
    DatabaseSaveCounter = world_.Database.System().SaveCounter;
}

// A null host selects the built-in default, so host_ always points at a host.
void TLcfgParty::SetHost(TLcfgPartyHost* host) { host_ = host != nullptr ? host : &defaultHost_; }

TLcfgPartyHost& TLcfgParty::PartyHost() const { return *host_; }

void TLcfgParty::SetVehicles(TLcfgShip* boat, TLcfgShip* ship, TLcfgShip* airship) {
    vehicles_ = {boat, ship, airship};
}

TLcfgShip* TLcfgParty::Vehicle(std::int32_t kind) const {
    if (kind < kVehicleBoat || kind > kVehicleAirship) return nullptr;
    // The kind less one indexes the boat, ship and airship order stored by SetVehicles; kinds
    // outside that range give null.
    return vehicles_[static_cast<std::size_t>(kind - 1)];
}

// A vehicle counts as ridden only once boarding has finished (Aboard), not while the party is
// still stepping onto it.
TLcfgShip* TLcfgParty::RiddenVehicle() const { return Aboard ? Vehicle(VehicleKind) : nullptr; }

bool TLcfgParty::CtrlWalkThrough() const {
    return PartyHost().TestPlayMode() && (PartyHost().Held() & InputButton::Ctrl) != 0;
}

void TLcfgParty::TileAhead(std::int32_t& x, std::int32_t& y) const {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    DirectionDelta(MoveDirection, dx, dy);
    x = Map().WrapX(Saturate(std::int64_t{X} + dx));
    y = Map().WrapY(Saturate(std::int64_t{Y} + dy));
}

// -------------------------------------------------------------- movement

bool TLcfgParty::CollidesWith(const TLcfgCharacter& other, bool ownTileBlocks) const {
    const auto* vehicle = dynamic_cast<const TLcfgShip*>(&other);
    // An airship never blocks the party, so it can walk under one.
    if (vehicle != nullptr && vehicle->IsAirship()) return false;
    return TLcfgCharacter::CollidesWith(other, ownTileBlocks);
}

bool TLcfgParty::CanMove(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    // While riding, passage follows the vehicle's rules instead of walking rules.
    if (TLcfgShip* vehicle = RiddenVehicle()) return vehicle->CanMove(fromX, fromY, toX, toY);
    return TLcfgCharacter::CanMove(fromX, fromY, toX, toY);
}

void TLcfgParty::Step(int direction) {
    const bool wasStanding = MovementRemaining == 0;
    TLcfgCharacter::Step(direction);
    // Terrain damage applies only when this call starts a step from standing, and never while the
    // airship is the vehicle kind.
    if (!wasStanding || MovementRemaining == 0 || VehicleKind > kVehicleShip) return;
    const TLcfGroundItem* terrain = Terrain();
    if (terrain != nullptr && terrain->Damage != 0) PartyHost().TerrainDamage(terrain->Damage);
}

void TLcfgParty::Advance(std::int32_t amount) {
    // Read before the base advance, so the frame that ends a jump still scrolls as a jump.
    const bool jumping = Jumping;
    TLcfgCharacter::Advance(amount);
    if (!CameraFollows) return;
    TLcfgMap& map = Map();
    // h and v are how far the party stands from its pan spot on screen, in map units; positive h
    // means it is right of the spot, positive v below it.
    std::int64_t h = std::int64_t{X} * TLcfgMap::kTileUnits - map.DisplayX - PanX;
    std::int64_t v = std::int64_t{Y} * TLcfgMap::kTileUnits - map.DisplayY - PanY;
    if (map.LoopsHorizontally()) h = NearestOnLoop(h, map.Width());
    if (map.LoopsVertically()) v = NearestOnLoop(v, map.Height());
    if (jumping) {
        const std::int64_t dx = std::int64_t{X} - JumpOriginX;
        const std::int64_t dy = std::int64_t{Y} - JumpOriginY;
        // A jump scrolls by amount times its tile distance from the origin on each axis, so the
        // camera covers the whole jump in the frames the jump takes.
        if (dx > 0) (void)map.ScrollRight(Saturate(amount * dx));
        if (dx < 0) (void)map.ScrollLeft(Saturate(amount * -dx));
        if (dy > 0) (void)map.ScrollDown(Saturate(amount * dy));
        if (dy < 0) (void)map.ScrollUp(Saturate(amount * -dy));
    } else {
        const int d = MoveDirection;
        // A walking step scrolls only on the axes its direction has (4 up-right, 5 down-right, 6
        // down-left, 7 up-left), and only while the party is past its pan spot on that side.
        if ((d == 1 || d == 4 || d == 5) && h > 0) (void)map.ScrollRight(amount);
        if ((d == 3 || d == 6 || d == 7) && h < 0) (void)map.ScrollLeft(amount);
        if ((d == 0 || d == 4 || d == 7) && v < 0) (void)map.ScrollUp(amount);
        if ((d == 2 || d == 5 || d == 6) && v > 0) (void)map.ScrollDown(amount);
    }
    // On arrival, unless a forced route is moving it, the party triggers its own tile's touch
    // events.
    if (MovementRemaining == 0 && !ForcedRouteActive) {
        CheckHere(kTriggerTouched, false);
        CheckHere(kTriggerTouching, false);
    }
}

void TLcfgParty::Land() {
    TLcfgShip* airship = Vehicle(kVehicleAirship);
    Aboard = false;
    // The party faces down after landing, and the airship is left facing left.
    Facing = 2;
    VehicleKind = kVehicleNone;
    Speed = SavedSpeed;
    Aloft = false;
    if (airship != nullptr) {
        airship->Aloft = false;
        airship->MoveDirection = 3;
        airship->Facing = 3;
    }
    PartyHost().RestoreMusicBeforeVehicle();
}

void TLcfgParty::UpdateIdle() {
    TLcfgPartyHost& host = PartyHost();
    if (Aloft) {
        TLcfgShip* airship = Vehicle(kVehicleAirship);
        if (airship != nullptr) {
            bool busy = false;
            // While the airship climbs or sinks, each frame lowers the counter by one step and
            // skips the rest of the idle update.
            if (airship->AscentCount >= 1) {
                airship->AscentCount = std::max(0, airship->AscentCount - TLcfgShip::kAltitudeStep);
                busy = true;
            } else if (airship->DescentCount >= 1) {
                airship->DescentCount = std::max(0, airship->DescentCount - TLcfgShip::kAltitudeStep);
                // The frame that touches down goes on with the idle update.
                busy = airship->DescentCount > 0;
                if (airship->DescentCount == 0) {
                    if (CanLand()) {
                        Land();
                    } else {
                        // Ground that does not allow landing sends the airship back up to full
                        // altitude.
                        airship->AscentCount = TLcfgShip::kFullAltitude;
                    }
                }
            }
            if (busy) return;
        }
    }
    RunRoute(ForcedRoute, ForcedRoutePosition, true);
    // A running foreground event drops any menu request, so the menu does not open after it.
    if (Host().ForegroundEventRunning()) {
        MenuRequested = false;
        return;
    }
    if (Halted || ForcedRouteActive || host.MessageWindowOpen()) return;
    if (EncounterPending) {
        MenuRequested = false;
        // If no troop can be met here, the party goes on with its idle update.
        if (StartEncounter()) return;
    }
    // A request set in Update by a cancel press opens the menu here, but only after the checks
    // above have passed.
    if (MenuRequested) {
        MenuRequested = false;
        host.OpenMenu();
        StopAnimation();
        return;
    }
    CheckHere(kTriggerTouching, false);
    if (host.CommonEventWantsAutostart() || host.MapEventPending()) return;

    // Ctrl walk-through in test play lasts only for the player's own step and is undone right
    // after it.
    WalkThrough = WalkThroughByRoute || CtrlWalkThrough();
    // Held directions use keypad numbers (2 down, 4 left, 6 right, 8 up) and become move
    // directions 2, 3, 1 and 0.
    switch (host.HeldDirection()) {
        case 2: Step(2); break;
        case 4: Step(3); break;
        case 6: Step(1); break;
        case 8: Step(0); break;
        default: break;
    }
    WalkThrough = WalkThroughByRoute;

    // A started step counts toward the encounter counter and may set an encounter that starts on a
    // later idle frame.
    if (MovementRemaining > 0) {
        host.StepTaken();
        TestEncounter();
        return;
    }
    // Holding a direction into a blocking tile touches the events there.
    if (host.HeldDirection() != 0) {
        CheckAhead(kTriggerTouched, false);
        CheckAhead(kTriggerTouching, false);
    }
    // The decision press first tries to board or leave a vehicle; only when that does nothing does
    // it start the touch and action events ahead and the action events here.
    if ((host.NewPress() & InputButton::Decision) != 0 && !BoardOrLeave()) {
        CheckAhead(kTriggerTouched, true);
        CheckAhead(kTriggerTouching, true);
        CheckHere(kTriggerAction, true);
        CheckAhead(kTriggerAction, true);
    }
}

void TLcfgParty::Update() {
    if (!Active || UpdatedThisFrame) return;
    TLcfgCharacter::Update();
    // Boarding ends once the step onto the vehicle stops: the party is aboard, faces left and
    // takes the vehicle's speed.
    if (Boarding && !IsMoving()) {
        Boarding = false;
        Aboard = true;
        Facing = 3;
        if (TLcfgShip* vehicle = Vehicle(VehicleKind)) Speed = vehicle->Speed;
    }
    if (Disembarking && !IsMoving()) Disembarking = false;
    if (TLcfgShip* vehicle = RiddenVehicle()) vehicle->FollowParty(*this);

    // A pan speed of 0 or below from a save would never arrive.
    const std::int32_t speed = std::max(1, PanSpeed);
    TLcfgMap& map = Map();
    if (TargetPanX != PanX) {
        const std::int32_t move = std::clamp(TargetPanX - PanX, -speed, speed);
        // Lowering the pan offset puts the party further left on screen, so the display scrolls
        // right. The offset changes only when the map actually scrolls.
        const bool moved = move < 0 ? map.ScrollRight(-move) : map.ScrollLeft(move);
        if (moved) PanX += move;
    }
    if (TargetPanY != PanY) {
        const std::int32_t move = std::clamp(TargetPanY - PanY, -speed, speed);
        const bool moved = move < 0 ? map.ScrollDown(-move) : map.ScrollUp(move);
        if (moved) PanY += move;
    }

    // The menu is only requested here and opened by UpdateIdle.
    if ((PartyHost().NewPress() & InputButton::Cancel) != 0 && PartyHost().MenuAllowed() &&
        !PartyHost().MessageWindowBusy() && !Host().ForegroundEventRunning()) {
        MenuRequested = true;
    }
}

void TLcfgParty::Draw(TOrvaleBoard& board) {
    // The party is not drawn while aboard or hidden.
    if (Aboard || Hidden) return;
    TLcfgCharacter::Draw(board);
}

// ----------------------------------------------------------------- sprite

void TLcfgParty::RefreshSprite() {
    std::string name;
    std::int32_t index = 0;
    bool translucent = false;
    if (PartyHost().FirstMemberSprite(name, index, translucent)) {
        SpriteName = name;
        SpriteIndex = index;
        // A translucent first member is drawn at translucency 3. Without a first member the party
        // has no sprite.
        Translucency = translucent ? 3 : 0;
    } else {
        SpriteName.clear();
        SpriteIndex = 0;
        Translucency = 0;
    }
}

void TLcfgParty::StopAnimation() {
    // Frame 1 is the standing frame the party returns to.
    AnimationFrame = 1;
    AnimationCount = 0;
}

// -------------------------------------------------------------------- pan

void TLcfgParty::SetPanOffset(std::int32_t x) {
    // Setting the target as well keeps Update from panning back.
    PanX = x;
    TargetPanX = x;
}

void TLcfgParty::SetPanOffsetY(std::int32_t y) {
    PanY = y;
    TargetPanY = y;
}

void TLcfgParty::StartPan(int direction, std::int32_t tiles, int speed) {
    const std::int32_t units = tiles * TLcfgMap::kTileUnits;
    switch (direction) {
        // Raising the pan spot (up) or moving it left shifts the target so the display scrolls
        // that way.
        case 0: TargetPanY += units; break;
        case 1: TargetPanX -= units; break;
        case 2: TargetPanY -= units; break;
        case 3: TargetPanX += units; break;
        default: break;
    }
    // Speeds 1..6 index kPanSpeeds, and values outside that range are clamped into it.
    PanSpeed = kPanSpeeds[static_cast<std::size_t>(std::clamp(speed, 1, 6) - 1)];
}

void TLcfgParty::ResetPan(int speed) {
    TargetPanX = TLcfgMap::kPartyPanX;
    TargetPanY = TLcfgMap::kPartyPanY;
    PanSpeed = kPanSpeeds[static_cast<std::size_t>(std::clamp(speed, 1, 6) - 1)];
}

std::int32_t TLcfgParty::PanFramesLeft() const {
    const std::int64_t speed = std::max(1, PanSpeed);
    // A ceiling division: 40 units at speed 16 gives (40 + 15) / 16 = 3 frames. The larger of the
    // two axes is returned.
    const std::int64_t x = (std::abs(std::int64_t{TargetPanX} - PanX) + speed - 1) / speed;
    const std::int64_t y = (std::abs(std::int64_t{TargetPanY} - PanY) + speed - 1) / speed;
    return static_cast<std::int32_t>(std::max(x, y));
}

// --------------------------------------------------------------- vehicles

void TLcfgParty::LeaveVehicle() {
    TLcfgShip* vehicle = Vehicle(VehicleKind);
    // The airship is always reset on the ground, even when another vehicle is left.
    if (TLcfgShip* airship = Vehicle(kVehicleAirship)) {
        airship->DescentCount = 0;
        airship->Aloft = false;
    }
    Aboard = false;
    if (vehicle != nullptr) {
        vehicle->MoveDirection = 3;
        vehicle->Facing = 3;
    }
    VehicleKind = kVehicleNone;
    Speed = SavedSpeed;
    Aloft = false;
    PartyHost().RestoreMusicBeforeVehicle();
}

bool TLcfgParty::BoardOrLeave() {
    // Diagonal move directions fall back to the facing, so the tile ahead is a straight neighbour.
    if (MoveDirection > 3) MoveDirection = Facing;
    std::int32_t aheadX = 0;
    std::int32_t aheadY = 0;
    TileAhead(aheadX, aheadY);
    TLcfgMap& map = Map();
    TLcfgPartyHost& host = PartyHost();

    if (VehicleKind == kVehicleAirship) {
        TLcfgShip* airship = Vehicle(kVehicleAirship);
        // No landing can begin while the airship is still climbing or sinking; the landing itself
        // is decided in UpdateIdle when the descent ends.
        if (airship == nullptr || airship->AscentCount > 0 || airship->DescentCount > 0) return false;
        Facing = 3;
        airship->DescentCount = TLcfgShip::kFullAltitude;
        return true;
    }
    if (VehicleKind == kVehicleBoat || VehicleKind == kVehicleShip) {
        // Leaving a boat or ship needs the tile ahead inside the map, passable from the side the
        // party comes in by, and free of the events EventWithPageAt finds.
        if (!map.InsideMap(aheadX, aheadY)) return false;
        if (!map.IsPassable(aheadX, aheadY, Id, SideFacing(MoveDirection))) return false;
        if (host.EventWithPageAt(aheadX, aheadY, true)) return false;
        if (TLcfgShip* vehicle = Vehicle(VehicleKind)) {
            vehicle->MoveDirection = 3;
            vehicle->Facing = 3;
        }
        Aboard = false;
        Disembarking = true;
        Speed = SavedSpeed;
        // Walk-through is forced on for the step off the vehicle, then set back from Hidden and
        // the route's walk-through.
        WalkThrough = true;
        Step(MoveDirection);
        WalkThrough = Hidden || WalkThroughByRoute;
        VehicleKind = kVehicleNone;
        host.RestoreMusicBeforeVehicle();
        return true;
    }

    TLcfgShip* airship = Vehicle(kVehicleAirship);
    // The airship is boarded from its own tile, with both it and the party standing still.
    if (airship != nullptr && airship->MapId == MapId && airship->X == X && airship->Y == Y && !IsMoving() &&
        !airship->IsMoving()) {
        VehicleKind = kVehicleAirship;
        Aboard = true;
        Facing = 3;
        airship->AscentCount = TLcfgShip::kFullAltitude;
        Aloft = true;
        airship->Aloft = true;
        SavedSpeed = Speed;
        Speed = airship->Speed;
        host.PlayVehicleMusic(kVehicleAirship);
        return true;
    }
    // A boat or ship is boarded only when the party can leave its own tile on that side. The ship
    // wins when both vehicles lie ahead.
    if (!map.IsPassable(X, Y, Id, SideOfMove(MoveDirection))) return false;
    std::int32_t kind = kVehicleNone;
    for (std::int32_t k : {kVehicleBoat, kVehicleShip}) {
        const TLcfgShip* vehicle = Vehicle(k);
        if (vehicle != nullptr && vehicle->MapId == MapId && vehicle->X == aheadX && vehicle->Y == aheadY) kind = k;
    }
    if (kind == kVehicleNone) return false;
    WalkThrough = true;
    Step(MoveDirection);
    WalkThrough = Hidden || WalkThroughByRoute;
    // Boarding finishes in Update once the step onto the vehicle ends.
    Boarding = true;
    VehicleKind = kind;
    SavedSpeed = Speed;
    host.PlayVehicleMusic(kind);
    return true;
}

bool TLcfgParty::CanLand() const {
    const TLcfGroundItem* terrain = Terrain();
    // Landing needs terrain that allows it, none of the events EventWithPageAt finds on the tile,
    // no boat or ship there, and a nonzero low four bits in both the upper and the lower tile's
    // flags.
    if (terrain == nullptr || !terrain->AirshipLands) return false;
    if (PartyHost().EventWithPageAt(X, Y, false)) return false;
    for (std::int32_t k : {kVehicleBoat, kVehicleShip}) {
        const TLcfgShip* vehicle = Vehicle(k);
        if (vehicle != nullptr && vehicle->MapId == MapId && vehicle->X == X && vehicle->Y == Y) return false;
    }
    const TLcfChipSetItem* chipSet = Map().ChipSet();
    if (chipSet == nullptr) return false;
    if ((chipSet->UpperFlagsOfTile(Map().UpperTileAt(X, Y)) & 15) == 0) return false;
    return (chipSet->LowerFlagsOfTile(Map().LowerTileAt(X, Y)) & 15) != 0;
}

// --------------------------------------------------------------- triggers

bool TLcfgParty::CheckHere(int trigger, bool byAction) {
    if (VehicleKind == kVehicleAirship) return false;
    const bool started = PartyHost().StartEvents(X, Y, trigger, byAction, false);
    // A started event cancels any encounter waiting to begin.
    if (started) EncounterPending = false;
    return started;
}

bool TLcfgParty::CheckAhead(int trigger, bool byAction) {
    if (VehicleKind == kVehicleAirship) return false;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    DirectionDelta(MoveDirection, dx, dy);
    TLcfgMap& map = Map();
    std::int32_t x = map.WrapX(Saturate(std::int64_t{X} + dx));
    std::int32_t y = map.WrapY(Saturate(std::int64_t{Y} + dy));
    // Only action events reach past a counter. Example: a counter tile one tile ahead and an event
    // two tiles ahead lets the decision press reach that event. The reach is at most four tiles.
    for (int tile = 0; tile < 4; ++tile) {
        if (PartyHost().StartEvents(x, y, trigger, byAction, true)) return true;
        if (trigger != kTriggerAction) return false;
        const TLcfChipSetItem* chipSet = map.ChipSet();
        if (chipSet == nullptr || (chipSet->UpperFlagsOfTile(map.UpperTileAt(x, y)) & kCounterFlag) == 0) return false;
        x = map.WrapX(Saturate(std::int64_t{x} + dx));
        y = map.WrapY(Saturate(std::int64_t{y} + dy));
    }
    return false;
}

// ------------------------------------------------------------- encounters

double TLcfgParty::EncounterProbability(std::int32_t terrainRate) const {
    // The counter grows by the terrain rate each step, 100 on plain ground. So with 25 steps and
    // rate 100, a counter under 500 gives f = 1/25/2 = 0.02, a probability of 0.02, compared as 20
    // against Next(1000).
    const double s = Map().EncounterSteps();
    if (s <= 0) return 0.0;
    const double counter = EncounterCounter;
    double f = 0.0;
    if (counter < s * 20) {
        f = 1.0 / s / 2.0;
    } else if (counter < s * 50) {
        f = 1.0 / s / 1.5;
    } else if (counter < s * 100) {
        f = 1.0 / s / 1.2;
    } else if (counter < s * 200) {
        f = 1.0 / s * 1.2;
    } else {
        f = 1.0 / s * 1.5;
    }
    return terrainRate * f / 100.0;
}

void TLcfgParty::TestEncounter() {
    // No encounters during Ctrl walk-through, while aloft, or on maps whose step setting is 0 or
    // less.
    if (CtrlWalkThrough() || Aloft || Map().EncounterSteps() <= 0) return;
    const TLcfGroundItem* terrain = Terrain();
    const std::int32_t rate = terrain != nullptr ? terrain->EncounterRate : 100;
    const std::int64_t counter = std::int64_t{EncounterCounter} + rate;
    // The counter is clamped to 0 .. int32 max, so negative rates cannot take it below 0.
    EncounterCounter =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(counter, 0, std::numeric_limits<std::int32_t>::max()));
    if (EncounterProbability(rate) * 1000.0 > world_.Random.Next(1000)) {
        // A hit restarts the counter; the battle starts from UpdateIdle.
        EncounterCounter = 0;
        EncounterPending = true;
    }
}

bool TLcfgParty::StartEncounter() {
    EncounterPending = false;
    const TLcfGroundItem* terrain = Terrain();
    const std::int32_t terrainId = TerrainId();
    const TLcfMonGroup& troops = world_.Database.Troops();
    std::vector<std::int32_t> candidates;
    // Every listed troop that exists and can be met on the current terrain is added. A troop
    // listed twice is added twice and is picked twice as often.
    auto addFrom = [&](const TLcfMapIndexItem& entry) {
        for (int i = 0; i < entry.Encounters.Count(); ++i) {
            const std::int32_t troopId = entry.Encounters.Items(i)->TroopId;
            const TLcfMonGroupItem* troop = troops.Find(troopId);
            if (troop != nullptr && troop->CanMeetOn(terrainId)) candidates.push_back(troopId);
        }
    };
    if (const TLcfMapIndexItem* own = mapTree_.Find(MapId)) addFrom(*own);
    for (int i = 0; i < mapTree_.Count(); ++i) {
        const TLcfMapIndexItem* entry = mapTree_.Items(i);
        // Area entries under this map add their troops when the party stands inside the area.
        if (entry->IsArea() && entry->ParentId == MapId && entry->Area.Contains(X, Y)) addFrom(*entry);
    }
    if (candidates.empty()) return false;
    TLcfgEncounter encounter;
    encounter.TroopId = candidates[static_cast<std::size_t>(world_.Random.Next(static_cast<int>(candidates.size())))];
    if (terrain != nullptr) encounter.TerrainBackground = terrain->BattleBackground;
    // Each encounter has a 1-in-32 chance of a first strike.
    encounter.FirstStrike = world_.Random.Next(32) == 0;
    return PartyHost().StartBattle(encounter);
}

// --------------------------------------------------------------- transfer

void TLcfgParty::SetPosition(std::int32_t mapId, std::int32_t x, std::int32_t y) {
    const std::int32_t oldMapId = MapId;
    TLcfgCharacter::SetPosition(mapId, x, y);
    // Every transfer resets the encounter counter and drops any pending menu request.
    EncounterCounter = 0;
    MenuRequested = false;
    if (TLcfgShip* vehicle = RiddenVehicle()) vehicle->SetPosition(mapId, x, y);
    TLcfgMap& map = Map();
    if (oldMapId == mapId) {
        // On the same map, the display is set so that the party sits at its pan spot, and the
        // panorama is moved to the new display before SyncToMap places its fixed axes.
        map.SetDisplayX(Saturate(std::int64_t{x} * TLcfgMap::kTileUnits - PanX));
        map.SetDisplayY(Saturate(std::int64_t{y} * TLcfgMap::kTileUnits - PanY));
        if (panorama_ != nullptr) {
            panorama_->SetX(map.DisplayX);
            panorama_->SetY(map.DisplayY);
            panorama_->SyncToMap();
        }
    } else {
        StopAnimation();
        // A new map is entered, and its tree settings are applied after it is set up.
        map.EnterMap(true);
        ApplyMapTreeSettings();
    }
    RefreshSprite();
}

void TLcfgParty::ApplyMapTreeSettings() {
    TLcfgPartyHost& host = PartyHost();
    const auto setsMusic = [](const TLcfMapIndexItem& e) { return e.MapMusicSetting() != TMapMusicSetting::Inherit; };
    // The nearest map-tree entry, going up from this map, that does not inherit its music decides
    // it. While aboard, the music is only stored, to play again when the vehicle is left.
    if (const TLcfMapIndexItem* entry = mapTree_.FindInherited(MapId, setsMusic)) {
        if (entry->MapMusicSetting() == TMapMusicSetting::Play) {
            if (Aboard) {
                host.StoreMusicBeforeVehicle(entry->Music);
            } else {
                host.PlayMapMusic(entry->Music);
            }
        }
    }
    // The root entry holds no settings of its own for these.
    auto below = [this](std::uint8_t TLcfMapIndexItem::*setting) {
        // The nearest entry with a nonzero setting decides each permission. Entries with id 0 are
        // skipped.
        return mapTree_.FindInherited(MapId,
                                      [setting](const TLcfMapIndexItem& e) { return e.Id > 0 && e.*setting != 0; });
    };
    if (const TLcfMapIndexItem* e = below(&TLcfMapIndexItem::TeleportSetting)) {
        host.SetTeleportAllowed(PermissionAllows(e->TeleportSetting));
    }
    if (const TLcfMapIndexItem* e = below(&TLcfMapIndexItem::EscapeSetting)) {
        host.SetEscapeAllowed(PermissionAllows(e->EscapeSetting));
    }
    if (const TLcfMapIndexItem* e = below(&TLcfMapIndexItem::SaveSetting)) {
        host.SetSaveAllowed(PermissionAllows(e->SaveSetting));
    }
    if (const TLcfMapIndexItem* e = below(&TLcfMapIndexItem::BattleBackSetting)) {
        // A backdrop setting other than a picture clears the override with an empty name.
        host.SetBattleBackdropOverride(e->MapBattleBackSetting() == TMapBattleBackSetting::Picture ? e->BattleBackName
                                                                                                   : "");
    }
}

}  // namespace vandrel
