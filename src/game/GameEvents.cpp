/*
 * Binds the events of the running game to the interpreters. The constructor points the shared
 * script environment at the map file, input, audio, flags, map state, screen and pictures, sets
 * this object as the roster, and registers it with the party. Interpreters then ask about events
 * and characters through the roster methods, which read the map's live events, the party's hero
 * and its vehicles. Each parallel process gets a fresh interpreter from MakeParallel over that one
 * environment.
 */
#include "game/GameEvents.h"

#include "data/CharacterReference.h"
#include "data/LD_Event.h"
#include "state/LGD_Party.h"
#include "state/LGD_Ship.h"

namespace vandrel {
namespace {

// A parallel process as the events see it, run by an interpreter of its own.
class ParallelScripter final : public TLcfgParallelInterpreter {
public:
    // Each parallel interpreter wraps a regular scripter of its own over the shared environment,
    // so its script position is kept apart from the map interpreter's.
    explicit ParallelScripter(TLcfgScriptEnvironment& environment) : scripter_(environment) {}
    [[nodiscard]] TCatalogBaseItem& Record() override { return scripter_; }
    [[nodiscard]] bool IsRunning() const override { return scripter_.IsRunning(); }
    void Load(std::int32_t eventId, const TLcfEventScriptList& script) override { scripter_.Load(eventId, script); }
    // A frame of a parallel process goes through the scripter's parallel step rather than its
    // foreground run.
    void RunFrame() override { scripter_.RunParallel(); }
    void Reset() override { scripter_.Reset(); }

private:
    TLcfgRegularScripter scripter_;
};

}  // namespace

// Member order matters: environment_ is built before eventWorld_ and the common events, whose
// factory lambdas call MakeParallel and reach environment_ through it, and mapEvents_ is built
// from eventWorld_ after it.
GameEvents::GameEvents(TLcfgSaveData& save, GameParty& party, GameMap& world, TLcfMap& mapFile,
                       TLcfgGameContext& context, TMultiInput& input, const shell::RunFlags& flags,
                       shell::Cantrel* audio)
    : party_(party),
      environment_(context),
      eventWorld_{party.CharacterWorld(), mapFile, context, [this] { return MakeParallel(); },
                  [&party] { return party.Hero().ForcedRouteActive; }},
      mapEvents_(eventWorld_),
      commonEvents_(save.Create<TLcfgCommonEvent>(
          TSavedObjectId::CommonEvents, context.Database, context.System, [this] { return MakeParallel(); },
          [&party] { return party.Hero().DatabaseSaveCounter; })),
      interpreter_(save.Create<TLcfgScripter>(TSavedObjectId::MapInterpreter, environment_)) {
    // The environment's remaining pointers are filled only once every member exists.
    environment_.Map = &mapFile;
    environment_.Input = &input;
    environment_.Audio = audio;
    environment_.Flags = &flags;
    environment_.Roster = this;
    environment_.MapState = &world.State();
    environment_.Screen = &world.Screen();
    environment_.Pictures = &world.Pictures();
    // A map saved again by the editor since the game was saved has other
    // scripts: the interpreter's position in the old one means nothing.
    interpreter_.KeepSavedState = [&party, &mapFile] { return party.Hero().MapSaveCounter == mapFile.SaveCounter; };
    // From here on the party can reach these events; the destructor undoes this.
    party.SetEvents(this);
}

GameEvents::~GameEvents() {
    party_.SetEvents(nullptr);
    // The interpreter is created in the save data and can outlive this object, so its counter
    // check is removed. That check refers to the party and the map file.
    interpreter_.KeepSavedState = nullptr;
}

std::unique_ptr<TLcfgParallelInterpreter> GameEvents::MakeParallel() {
    return std::make_unique<ParallelScripter>(environment_);
}

TLcfgScriptRoster::TEventView GameEvents::EventAt(int index) const {
    TEventView view;
    const TLcfgEventItem* event = mapEvents_.Items(index);
    // An index with no event yields a default-constructed view.
    if (event == nullptr) return view;
    view.Id = event->Id;
    view.Active = event->Active;
    view.Started = event->Started;
    view.StartedByAction = event->StartedByAction;
    // An event with no current page leaves the view's script unset.
    if (const TLcfEventPageItem* page = event->CurrentPage()) view.Script = &page->Script;
    return view;
}

void GameEvents::ClearStarted(int index) {
    if (TLcfgEventItem* event = mapEvents_.Items(index)) event->Started = false;
}

bool GameEvents::EventActive(std::int32_t id) const {
    const TLcfgEventItem* event = mapEvents_.Find(id);
    // An id with no live event counts as active; only a found event that is inactive yields false.
    return event == nullptr || event->Active;
}

void GameEvents::EraseEvent(std::int32_t id) { mapEvents_.Erase(id); }

void GameEvents::EventScriptEnded(std::int32_t id) {
    if (TLcfgEventItem* event = mapEvents_.Find(id)) event->ScriptEnded();
}

const TLcfEventScriptList* GameEvents::AutostartCommonEvent() { return commonEvents_.AutostartScript(); }

TLcfgCharacter* GameEvents::Character(std::int32_t id) {
    // The party id and the vehicle ids are answered from the party. Any other id is searched among
    // the map's events and may give nullptr.
    if (id == CharacterReference::Party) return &party_.Hero();
    if (CharacterReference::IsVehicle(id)) return &party_.Vehicle(CharacterReference::VehicleKind(id));
    return mapEvents_.Find(id);
}

bool GameEvents::ForcedRoutesPending() const {
    const auto pending = [](const TLcfgCharacter& character) {
        return character.ForcedRouteActive && !character.ForcedRouteDone;
    };
    // A route counts as pending while it is active and not yet done. Every map event is checked
    // first, then the hero, the boat, the ship and the airship.
    for (int i = 0; i < mapEvents_.Count(); ++i) {
        if (pending(*mapEvents_.Items(i))) return true;
    }
    GameParty& party = party_;
    return pending(party.Hero()) || pending(party.Vehicle(TLcfgShip::kBoat)) ||
           pending(party.Vehicle(TLcfgShip::kShip)) || pending(party.Vehicle(TLcfgShip::kAirship));
}

void GameEvents::EndPartyForcedRoute() { party_.Hero().EndForcedRoute(); }

bool GameEvents::PartyBoardingOrLeaving() const { return party_.Hero().Boarding || party_.Hero().Disembarking; }

bool GameEvents::AirshipRisingOrLanding() const {
    const TLcfgShip& airship = party_.Vehicle(TLcfgShip::kAirship);
    return airship.AscentCount > 0 || airship.DescentCount > 0;
}

int GameEvents::PartyVehicle() const {
    const TLcfgParty& hero = party_.Hero();
    // When aboard, VehicleKind is shifted down by one, so kind 1 gives 0; a party not aboard gives
    // -1.
    return hero.Aboard ? hero.VehicleKind - 1 : -1;
}

}  // namespace vandrel
