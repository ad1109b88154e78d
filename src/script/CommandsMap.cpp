/*
 * Carries out the event commands that move the party and characters, query the map into variables,
 * and change the map's look and teleport targets. Each command reads its parameters from
 * call.Line, turns constant-or-variable pairs into numbers through OperandValue, and acts on the
 * scripter's environment: system variables, the map state, the event roster, the scene or the
 * teleport object. Party transfers all go through Transfer, which only asks the scene for a
 * parallel scripter but performs the transfer at once for the map interpreter. Commands that write
 * variables call RefreshEvents afterwards. Most commands return without effect when there is no
 * map state or teleport object; the two map queries store 0 instead.
 */
#include "script/CommandsMap.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "data/CharacterReference.h"
#include "data/LD_ChipSet.h"
#include "data/LD_MoveRoute.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_Character.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsMap {

namespace {

TLcfgSystem& System(TLcfgCommandCall& call) { return call.Scripter.Environment().Context.System; }

TLcfgParty* Party(TLcfgCommandCall& call) {
    // Null when the roster has no party character or it is not a TLcfgParty, so every caller must
    // check the result.
    return dynamic_cast<TLcfgParty*>(call.Scripter.Environment().Events().Character(CharacterReference::Party));
}

// Moves a character within the map it stands on. Only the tiles change: a
// party given map 0 here would be sent through a transfer to no map, and a
// vehicle taken off its map.
void PlaceOnOwnMap(TLcfgCharacter& character, std::int32_t x, std::int32_t y) {
    // Passing the character's own MapId keeps it on its map; only x and y change.
    character.SetPosition(character.MapId, x, y);
}

void Transfer(TLcfgCommandCall& call, std::int32_t mapId, std::int32_t x, std::int32_t y) {
    TLcfgScriptEnvironment& environment = call.Scripter.Environment();
    // Only a scripter whose dynamic type is TLcfgScripter counts as the map interpreter; any other
    // scripter just leaves a request.
    const bool mapInterpreter = dynamic_cast<TLcfgScripter*>(&call.Scripter) != nullptr;
    // This allows at most one transfer per frame from the map interpreter. Stepping Position back
    // by one and waiting a frame makes the same transfer line run again next frame.
    if (mapInterpreter && environment.Scene().TransferDoneThisFrame()) {
        // The line runs again in the next frame.
        --call.Frame.Position;
        call.Scripter.WaitFrames = 1;
        return;
    }
    environment.Scene().RequestTransfer(mapId, x, y, 0);
    // A parallel process leaves the transfer to the field scene's update.
    if (!mapInterpreter) return;
    const TLcfgCharacter* party = environment.Events().Character(CharacterReference::Party);
    // A missing party counts as map 0, both before and after.
    const std::int32_t before = party != nullptr ? party->MapId : 0;
    // The transfer happens here, inside the command, so the rest of the script runs after it.
    environment.Scene().PerformTransfer();
    party = environment.Events().Character(CharacterReference::Party);
    const std::int32_t after = party != nullptr ? party->MapId : 0;
    // A transfer within the same map keeps its events, and so their ids stay valid.
    if (after == before) return;
    // The old map's events are gone with it.
    for (int i = 0; i < call.Scripter.Stack.Count(); ++i) call.Scripter.Stack.FrameAt(i).EventId = 0;
}

}  // namespace

std::int32_t OperandValue(TLcfgCommandCall& call, std::int32_t kind, std::int32_t value) {
    return kind == 0 ? value : System(call).Variable(value);
}

std::int32_t DurationFrames(std::int32_t tenths) {
    // The product is taken in 64 bits so it cannot overflow. For example, 15 tenths gives 90
    // frames, -3 gives 0, and 400000000 gives 2400000000, which is clamped to 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{tenths} * 6, 0,
                                                              std::numeric_limits<std::int32_t>::max()));
}

void WaitForDuration(TLcfgCommandCall& call, std::int32_t tenths) {
    // A duration of 0 gives 0 frames, which is raised to a 1-frame wait.
    call.Scripter.WaitFrames = std::max(1, DurationFrames(tenths));
}

void TransferParty(TLcfgCommandCall& call) {
    // Parameters 0, 1 and 2 are the map id, x and y as constants, with no variable option.
    Transfer(call, call.Line.Param(0), call.Line.Param(1), call.Line.Param(2));
}

void MemorizePosition(TLcfgCommandCall& call) {
    const TLcfgCharacter& party = call.Scripter.CharacterById(CharacterReference::Party, call.Frame);
    TLcfgSystem& system = System(call);
    // The three variables named by parameters 0 to 2 get the map, x and y, in the same order
    // TransferToMemorizedPosition reads them back.
    system.SetVariable(call.Line.Param(0), party.MapId);
    system.SetVariable(call.Line.Param(1), party.X);
    system.SetVariable(call.Line.Param(2), party.Y);
    call.Scripter.RefreshEvents();
}

void TransferToMemorizedPosition(TLcfgCommandCall& call) {
    const TLcfgSystem& system = System(call);
    // The values are whatever the variables hold now, so a script that changed them in between
    // transfers to the new place.
    Transfer(call, system.Variable(call.Line.Param(0)), system.Variable(call.Line.Param(1)),
             system.Variable(call.Line.Param(2)));
}

void BoardOrLeaveVehicle(TLcfgCommandCall& call) {
    if (TLcfgParty* party = Party(call)) party->BoardOrLeave();
}

void SetVehiclePosition(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    const std::int32_t vehicle = line.Param(0);
    // Only vehicle indexes 0 to 2 are accepted; any other value is ignored.
    if (vehicle < 0 || vehicle > 2) return;
    const std::int32_t kind = line.Param(1);
    const std::int32_t mapId = OperandValue(call, kind, line.Param(2));
    const std::int32_t x = OperandValue(call, kind, line.Param(3));
    const std::int32_t y = OperandValue(call, kind, line.Param(4));
    TLcfgScriptRoster& roster = call.Scripter.Environment().Events();
    const std::int32_t reference =
        roster.PartyVehicle() == vehicle ? CharacterReference::Party : CharacterReference::Boat + vehicle;
    // Unlike SetEventPosition, this passes mapId, so a vehicle can be sent to another map.
    if (TLcfgCharacter* character = roster.Character(reference)) character->SetPosition(mapId, x, y);
}

void SetEventPosition(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgCharacter& character = call.Scripter.CharacterById(line.Param(0), call.Frame);
    // One kind parameter covers both coordinates: either both are constants or both are variables.
    const std::int32_t kind = line.Param(1);
    PlaceOnOwnMap(character, OperandValue(call, kind, line.Param(2)), OperandValue(call, kind, line.Param(3)));
}

void SwapEventPositions(TLcfgCommandCall& call) {
    TLcfgCharacter& first = call.Scripter.CharacterById(call.Line.Param(0), call.Frame);
    TLcfgCharacter& second = call.Scripter.CharacterById(call.Line.Param(1), call.Frame);
    // The first position is saved before PlaceOnOwnMap overwrites it. With the first at (3,4) and
    // the second at (7,1), they end at (7,1) and (3,4), each still on its own map.
    const std::int32_t x = first.X;
    const std::int32_t y = first.Y;
    PlaceOnOwnMap(first, second.X, second.Y);
    PlaceOnOwnMap(second, x, y);
}

void GetTerrainId(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    const std::int32_t kind = line.Param(0);
    const std::int32_t x = OperandValue(call, kind, line.Param(1));
    const std::int32_t y = OperandValue(call, kind, line.Param(2));
    // Stays 0 when there is no map state, no chipset, or no tile.
    std::int32_t terrain = 0;
    if (const TLcfgMap* map = call.Scripter.Environment().MapState) {
        const TLcfChipSetItem* chipSet = map->ChipSet();
        const std::int32_t tile = map->LowerTileAt(x, y);
        // Off the map there is no tile and so no terrain.
        if (chipSet != nullptr && tile >= 0) terrain = chipSet->TerrainOfTile(tile);
    }
    System(call).SetVariable(line.Param(3), terrain);
    call.Scripter.RefreshEvents();
}

void GetEventId(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    const std::int32_t kind = line.Param(0);
    const std::int32_t x = OperandValue(call, kind, line.Param(1));
    const std::int32_t y = OperandValue(call, kind, line.Param(2));
    const TLcfgMap* map = call.Scripter.Environment().MapState;
    // Stores 0 without a map state; otherwise it stores whatever EventAt reports for that tile.
    System(call).SetVariable(line.Param(3), map != nullptr ? map->EventAt(x, y) : 0);
    call.Scripter.RefreshEvents();
}

void SetMoveRoute(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    const std::int32_t reference = line.Param(0);
    TLcfgCharacter* target = &call.Scripter.CharacterById(reference, call.Frame);
    TLcfgScriptRoster& roster = call.Scripter.Environment().Events();
    // A route given to a vehicle the party is riding drives the party character, matching
    // SetVehiclePosition.
    if (CharacterReference::IsVehicle(reference) && roster.PartyVehicle() == reference - CharacterReference::Boat) {
        target = &call.Scripter.CharacterById(CharacterReference::Party, call.Frame);
    }
    std::vector<std::uint8_t> bytes;
    // The route is encoded in parameters 4 onward, each kept as its low 8 bits, and
    // ReplaceFromBytes decodes them into commands.
    for (int i = 4; i < line.ParamCount(); ++i) bytes.push_back(static_cast<std::uint8_t>(line.Param(i)));
    TLcfMoveRoute route;
    route.ReplaceFromBytes(bytes);
    // Parameters 2 and 3 become the two flags and parameter 1 the last argument; the route's own
    // commands are what the character follows.
    target->StartForcedRoute(route.Commands(), line.Param(2) != 0, line.Param(3) != 0, line.Param(1));
}

// The command only sets the flag; it does not wait by itself.
void WaitForAllMovement(TLcfgCommandCall& call) { call.Scripter.WaitingForMovement = true; }

void HaltAllMovement(TLcfgCommandCall& call) {
    const TLcfgMap* map = call.Scripter.Environment().MapState;
    if (map == nullptr) return;
    for (int i = 0; i < map->CharacterCount(); ++i) {
        // Null entries are skipped; every other character on the map loses its forced route.
        if (TLcfgCharacter* character = map->CharacterAt(i)) character->EndForcedRoute();
    }
}

void ChangeChipSet(TLcfgCommandCall& call) {
    if (TLcfgMap* map = call.Scripter.Environment().MapState) map->SetChipset(call.Line.Param(0));
}

void ChangePanorama(TLcfgCommandCall& call) {
    TLcfgMap* map = call.Scripter.Environment().MapState;
    if (map == nullptr) return;
    const TLcfEventScriptLine& line = call.Line;
    // Parameters 0 to 5 set the scroll flags and speeds, and the line's text gives the panorama
    // name, applied last.
    map->SetPanoramaHorizontalScroll(line.Param(0) != 0);
    map->SetPanoramaVerticalScroll(line.Param(1) != 0);
    map->SetPanoramaHorizontalAutoScroll(line.Param(2) != 0);
    map->SetPanoramaHorizontalSpeed(line.Param(3));
    map->SetPanoramaVerticalAutoScroll(line.Param(4) != 0);
    map->SetPanoramaVerticalSpeed(line.Param(5));
    map->SetPanorama(line.Text);
}

void ChangeEncounterRate(TLcfgCommandCall& call) {
    if (TLcfgMap* map = call.Scripter.Environment().MapState) map->SetEncounterSteps(call.Line.Param(0));
}

void ChangeTile(TLcfgCommandCall& call) {
    if (TLcfgMap* map = call.Scripter.Environment().MapState) {
        map->ReplaceTile(call.Line.Param(0), call.Line.Param(1), call.Line.Param(2));
    }
}

void TeleportDestinations(TLcfgCommandCall& call) {
    TLcfgTeleport* teleport = call.Scripter.Environment().Context.Teleport;
    if (teleport == nullptr) return;
    const TLcfEventScriptLine& line = call.Line;
    // Parameter 0 equal to 0 sets target p1 with the rest of the line; any other value removes
    // target p1.
    if (line.Param(0) == 0) {
        teleport->SetTarget(line.Param(1), line.Param(2), line.Param(3), line.Param(4) != 0, line.Param(5));
    } else {
        teleport->RemoveTarget(line.Param(1));
    }
}

void SetEscapeDestination(TLcfgCommandCall& call) {
    TLcfgTeleport* teleport = call.Scripter.Environment().Context.Teleport;
    if (teleport == nullptr) return;
    const TLcfEventScriptLine& line = call.Line;
    // Same layout as SetTarget in TeleportDestinations, shifted down by one parameter because
    // there is no add/remove switch.
    teleport->SetEscapeTarget(line.Param(0), line.Param(1), line.Param(2), line.Param(3) != 0, line.Param(4));
}

}  // namespace vandrel::CommandsMap
