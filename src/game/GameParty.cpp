/*
 * Implements the party object that sits between the map's characters and the rest of the running
 * game. The constructor creates the hero and the three vehicles in the save data, links them to
 * one another, and registers itself with the map world and its screen; the destructor removes
 * those two registrations. Most host methods forward to the system state, the input object or the
 * screen. Anything about map events goes through the attached GameEvents and answers false, zero
 * or nullptr while none is attached. The character roster lists map events first, then the hero,
 * then only the vehicles on the hero's map, and CharacterCount, CharacterAt and VisitCharactersAt
 * all keep that order.
 */
#include "game/GameParty.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "data/CharacterReference.h"
#include "game/GameEvents.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

namespace vandrel {
namespace {}  // namespace

GameParty::GameParty(TLcfgSaveData& save, GameMap& world, TLcfMap& mapFile, const TLcfMapIndex& mapTree,
                     TLcfgGameContext& context, TMultiInput& input, const shell::RunFlags& flags)
    : world_(world),
      mapFile_(mapFile),
      context_(context),
      input_(input),
      flags_(flags),
      characters_{world.State(), context.Database, context.Random, &world.CharSets(), &world.ChipSet(), this},
      hero_(save.Create<TLcfgParty>(TSavedObjectId::Party, characters_, mapTree)),
      boat_(save.Create<TLcfgShip>(TSavedObjectId::Boat, TLcfgShip::kBoat, characters_, mapTree)),
      ship_(save.Create<TLcfgShip>(TSavedObjectId::Ship, TLcfgShip::kShip, characters_, mapTree)),
      airship_(save.Create<TLcfgShip>(TSavedObjectId::Airship, TLcfgShip::kAirship, characters_, mapTree)) {
    hero_.SetHost(this);
    hero_.SetVehicles(&boat_, &ship_, &airship_);
    hero_.SetPanorama(&world.Panorama());
    // Both registrations made here are cleared in the destructor, so the world and its screen
    // never keep a pointer to a destroyed party.
    world.SetPartyHost(this);
    world.Screen().SetTargets(this);
}

// Only the world's two pointers are cleared; the hero and vehicles stay in the save data, which
// owns them.
GameParty::~GameParty() {
    world_.SetPartyHost(nullptr);
    world_.Screen().SetTargets(nullptr);
}

void GameParty::SetPartyDirection(int direction) {
    // A direction outside 0 to 3 is ignored and leaves both fields as they were; a valid one sets
    // the move direction and the facing together.
    if (direction < 0 || direction > 3) return;
    hero_.MoveDirection = static_cast<std::uint8_t>(direction);
    hero_.Facing = static_cast<std::uint8_t>(direction);
}

// Any kind other than boat or ship, including 0 or an out-of-range value, yields the airship, so a
// reference is always returned.
TLcfgShip& GameParty::Vehicle(std::int32_t kind) {
    switch (kind) {
        case TLcfgShip::kBoat: return boat_;
        case TLcfgShip::kShip: return ship_;
        default: return airship_;
    }
}

// ------------------------------------------------------------ characters

bool GameParty::ForegroundEventRunning() const { return events_ != nullptr && events_->ForegroundRunning(); }

bool GameParty::MessageKeepEvents() const { return System().MessageKeepEvents; }

void GameParty::SetSwitch(std::int32_t id, bool on) {
    System().SetSwitch(id, on);
    // The shared context is refreshed after every switch change made through a character, so
    // whatever reads switches through the context sees the new value.
    context_.Refresh();
}

void GameParty::PlaySound(const TLcfMoveRouteItem& command) {
    TLcfSound sound;
    sound.FileName = command.Name;
    // The command's first three values are read as volume, tempo and balance, in that order.
    sound.Volume = command.Values[0];
    sound.Tempo = command.Values[1];
    sound.Balance = command.Values[2];
    System().PlaySound(sound);
}

void GameParty::ColorSheet(TOrvaleSheet& sheet) const { world_.Screen().ColorSheet(sheet); }

int GameParty::ShakeX() const { return world_.Screen().ShakeX; }

int GameParty::ShakeY() const { return world_.Screen().ShakeY; }

int GameParty::FrameCounter() const { return System().FrameCounter; }

void GameParty::DrawAirshipShadow(TOrvaleBoard& board, int x, int y, int strength) {
    System().SystemGraphic.DrawAirshipShadow(board, x, y, strength);
}

// ----------------------------------------------------------------- party

bool GameParty::MenuAllowed() const { return System().MenuAllowed; }

bool GameParty::CommonEventWantsAutostart() const {
    return events_ != nullptr && events_->CommonEvents().WantsAutostart();
}

bool GameParty::MapEventPending() const { return events_ != nullptr && events_->MapEvents().AnyStarted(); }

bool GameParty::StartEvents(std::int32_t x, std::int32_t y, int trigger, bool byAction, bool heroLevel) {
    return events_ != nullptr && events_->MapEvents().StartAt(x, y, trigger, byAction, heroLevel);
}

bool GameParty::EventWithPageAt(std::int32_t x, std::int32_t y, bool heroLevelOnly) const {
    return events_ != nullptr && events_->MapEvents().EventWithPageAt(x, y, heroLevelOnly);
}

// Only the scene number is set and the decision sound played; MenuAllowed is not checked here.
void GameParty::OpenMenu() {
    System().Scene = SceneNumber::Menu;
    System().PlaySystemSound(TLcfSystemSoundKind::Decision);
}

bool GameParty::StartBattle(const TLcfgEncounter& encounter) {
    // The missing connection is reported before the events are checked, so it raises even while no
    // events are attached.
    if (battleStart_ == nullptr) throw std::logic_error("an encounter needs a map scene, and none is connected");
    if (events_ == nullptr) return false;
    TLcfgBattleCall battle;
    battle.TroopId = encounter.TroopId;
    const std::string& backdropOverride = System().BattleBackdropOverride;
    // A non-empty override wins over the terrain's backdrop: override "Cave" with terrain "Grass"
    // gives "Cave"; an empty override gives "Grass".
    battle.BackdropName = !backdropOverride.empty() ? backdropOverride : encounter.TerrainBackground;
    // A random encounter can always be escaped, and a defeat is never continued.
    battle.CanEscape = true;
    battle.ContinueOnDefeat = false;
    battle.FirstStrike = encounter.FirstStrike;
    events_->Environment().Calls.Battle = std::move(battle);
    battleStart_->StartBattleScene();
    // True only when the battle start actually switched the scene number to the battle.
    return System().Scene == SceneNumber::Battle;
}

void GameParty::StepTaken() {
    TLcfgPartyInfo& party = *context_.Party;
    // The step is counted once for the party, then each member's walking state effects apply.
    party.AddStep();
    for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->ApplyWalkingStateEffects();
}

void GameParty::TerrainDamage(std::int32_t d) {
    const TLcfgPartyInfo& party = *context_.Party;
    for (int i = 0; i < party.MemberCount(); ++i) {
        TLcfgPlayerItem& member = *party.Member(i);
        // Positive values damage every member that is not immune to terrain damage, and each
        // damaged member restarts the same flash; negative values heal; 0 does nothing.
        if (d > 0 && !member.NoTerrainDamage()) {
            (void)member.LoseHp(d, false);
            world_.Screen().StartFlash(31, 10, 10, 20, 6);
        } else if (d < 0) {
            // The most negative value has no positive counterpart.
            (void)member.GainHp(d == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                                              : -d);
        }
    }
}

bool GameParty::FirstMemberSprite(std::string& name, std::int32_t& index, bool& translucent) const {
    const TLcfgPlayerItem* first = context_.Party->Member(0);
    // With an empty party the outputs are left untouched and the result is false.
    if (first == nullptr) return false;
    name = first->GetCharset();
    index = first->GetCharsetIndex();
    translucent = first->GetCharsetTransparency() != 0;
    return true;
}

void GameParty::PlayVehicleMusic(std::int32_t kind) {
    // The music playing now is stored first so that RestoreMusicBeforeVehicle can return to it.
    System().MusicBeforeVehicle.Assign(System().CurrentMusic);
    // The kind is clamped to 1 to 3 and offset from the boat music: kind 1 gives Boat, kind 3
    // gives Boat + 2, and kind 7 is clamped to 3, so it also gives Boat + 2.
    const int music = static_cast<int>(TLcfSystemMusicKind::Boat) + std::clamp(kind, 1, 3) - 1;
    System().PlaySystemMusic(static_cast<TLcfSystemMusicKind>(music));
}

void GameParty::RestoreMusicBeforeVehicle() {
    TLcfMusic music;
    // The stored record is copied so that clearing the fade-in does not change it.
    music.Assign(System().MusicBeforeVehicle);
    music.FadeIn = 0;
    System().PlayMusic(music, false);
}

void GameParty::PlayMapMusic(const TLcfMusic& music) { System().PlayMusic(music, false); }

void GameParty::StoreMusicBeforeVehicle(const TLcfMusic& music) { System().MusicBeforeVehicle.Assign(music); }

void GameParty::SetTeleportAllowed(bool allowed) { System().TeleportAllowed = allowed; }

void GameParty::SetEscapeAllowed(bool allowed) { System().EscapeAllowed = allowed; }

void GameParty::SetSaveAllowed(bool allowed) { System().SaveAllowed = allowed; }

void GameParty::SetBattleBackdropOverride(const std::string& name) { System().BattleBackdropOverride = name; }

std::int32_t GameParty::MapSaveCounter() const { return mapFile_.SaveCounter; }

// ------------------------------------------------------------------- map

void GameParty::PartyEntersMap() {
    // On each map entry the hero's sprite is refreshed and its pan returns to the map's default
    // party pan.
    hero_.RefreshSprite();
    hero_.SetPanOffset(TLcfgMap::kPartyPanX);
    hero_.SetPanOffsetY(TLcfgMap::kPartyPanY);
}

void GameParty::MapGraphicsLoaded() { world_.CharSets().Transparent = true; }

// Null while no events are attached.
TCatalog* GameParty::EventList() { return events_ != nullptr ? &events_->MapEvents() : nullptr; }

void GameParty::BuildEvents(const TLcfMap& /*map*/) {
    // The events read the map file they were made with, which is this one.
    if (events_ != nullptr) events_->MapEvents().Build();
}

int GameParty::EventCount() const { return events_ != nullptr ? events_->MapEvents().Count() : 0; }

TLcfgMapEventView GameParty::Event(int index) const {
    // An index outside 0 to Count()-1, or having no events attached, gives a default-constructed
    // view.
    if (events_ == nullptr || index < 0 || index >= events_->MapEvents().Count()) return {};
    return events_->MapEvents().Items(index)->View();
}

void GameParty::VisitEventsAt(std::int32_t x, std::int32_t y,
                              const std::function<void(const TLcfgMapEventView&)>& visit) const {
    if (events_ == nullptr) return;
    const TLcfgEvent& events = events_->MapEvents();
    for (int i = 0; i < events.Count(); ++i) {
        const TLcfgEventItem* event = events.Items(i);
        if (event->X == x && event->Y == y) visit(event->View());
    }
}

// Fills at most the three slots of `here` with the vehicles whose map is the hero's map, whatever
// their position, and returns how many were found (0 to 3).
int GameParty::VehiclesHere(std::array<TLcfgShip*, 3>& here) const {
    int count = 0;
    for (TLcfgShip* vehicle : {&boat_, &ship_, &airship_}) {
        if (vehicle->MapId == hero_.MapId) here[static_cast<std::size_t>(count++)] = vehicle;
    }
    return count;
}

int GameParty::CharacterCount() const {
    std::array<TLcfgShip*, 3> here{};
    // Events, plus the hero, plus the vehicles on this map: with 4 events and the boat and airship
    // present, the count is 4 + 1 + 2 = 7.
    return EventCount() + 1 + VehiclesHere(here);
}

TLcfgCharacter* GameParty::CharacterAt(int index) const {
    // Map events come first once they exist; EventCount is 0 until then.
    index -= EventCount();
    // With 4 events, index 2 becomes -2 and maps back to event 2, index 4 becomes 0 (the hero),
    // and index 5 gives the first vehicle here. Index 7 with two vehicles here gives nullptr.
    if (index < 0) return events_ != nullptr ? events_->MapEvents().Items(index + EventCount()) : nullptr;
    if (index == 0) return &hero_;
    std::array<TLcfgShip*, 3> here{};
    const int count = VehiclesHere(here);
    return index - 1 < count ? here[static_cast<std::size_t>(index - 1)] : nullptr;
}

void GameParty::VisitCharactersAt(std::int32_t x, std::int32_t y,
                                  const std::function<bool(TLcfgCharacter&)>& visit) const {
    // The order of CharacterAt: events, the hero, the vehicles here.
    if (events_ != nullptr) {
        TLcfgEvent& events = events_->MapEvents();
        for (int i = 0; i < events.Count(); ++i) {
            TLcfgEventItem& event = *events.Items(i);
            // A visitor that returns false stops the whole walk, including the hero and the
            // vehicles.
            if (event.X == x && event.Y == y && !visit(event)) return;
        }
    }
    if (hero_.X == x && hero_.Y == y && !visit(hero_)) return;
    std::array<TLcfgShip*, 3> here{};
    const int count = VehiclesHere(here);
    for (int i = 0; i < count; ++i) {
        TLcfgShip& vehicle = *here[static_cast<std::size_t>(i)];
        if (vehicle.X == x && vehicle.Y == y && !visit(vehicle)) return;
    }
}

TLcfgCharacter* GameParty::Target(std::int32_t target) const {
    // The party id gives the hero and a vehicle id gives that vehicle on any map; any other id is
    // looked up among the map events.
    if (target == CharacterReference::Party) return &hero_;
    if (CharacterReference::IsVehicle(target)) {
        // Vehicle has no const overload, so the const method removes const to reach it.
        return &const_cast<GameParty*>(this)->Vehicle(CharacterReference::VehicleKind(target));
    }
    return events_ != nullptr ? events_->MapEvents().Find(target) : nullptr;
}

std::optional<OrvalePoint> GameParty::TargetPosition(std::int32_t target) const {
    const TLcfgCharacter* character = Target(target);
    // An id that matches no character gives no position.
    if (character == nullptr) return std::nullopt;
    return OrvalePoint{character->ScreenX(), character->ScreenY()};
}

void GameParty::FlashTarget(std::int32_t target, const TLcfgFlashColor& flash) {
    // An id that matches no character is ignored.
    if (TLcfgCharacter* character = Target(target)) {
        character->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
    }
}

}  // namespace vandrel
