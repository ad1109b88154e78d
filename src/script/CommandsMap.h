#pragma once
// The party's and the characters' places on the map, queries of the map
// into variables, move routes, and the map's tileset, panorama, encounter
// rate, tile substitutions and teleport targets.
//
// Also the small conventions the map, screen, picture and media commands
// share: values given as a constant or a variable, durations in tenths of a
// second, and the wait-until-done option.

#include <cstdint>

#include "script/Commands.h"

namespace vandrel::CommandsMap {

// A value of a command with its kind: 0 the constant `value`, otherwise the
// content of variable `value`.
[[nodiscard]] std::int32_t OperandValue(TLcfgCommandCall& call, std::int32_t kind, std::int32_t value);
// Tenths of a second as frames (6 each); a negative duration is none, and
// a huge one stops at the int range.
[[nodiscard]] std::int32_t DurationFrames(std::int32_t tenths);
// The interpreter waits for an effect of `tenths` to finish: at least a frame.
void WaitForDuration(TLcfgCommandCall& call, std::int32_t tenths);

void TransferParty(TLcfgCommandCall& call);
void MemorizePosition(TLcfgCommandCall& call);
void TransferToMemorizedPosition(TLcfgCommandCall& call);
void BoardOrLeaveVehicle(TLcfgCommandCall& call);
void SetVehiclePosition(TLcfgCommandCall& call);
void SetEventPosition(TLcfgCommandCall& call);
void SwapEventPositions(TLcfgCommandCall& call);
void GetTerrainId(TLcfgCommandCall& call);
void GetEventId(TLcfgCommandCall& call);
void SetMoveRoute(TLcfgCommandCall& call);
void WaitForAllMovement(TLcfgCommandCall& call);
void HaltAllMovement(TLcfgCommandCall& call);
void ChangeChipSet(TLcfgCommandCall& call);
void ChangePanorama(TLcfgCommandCall& call);
void ChangeEncounterRate(TLcfgCommandCall& call);
void ChangeTile(TLcfgCommandCall& call);
void TeleportDestinations(TLcfgCommandCall& call);
void SetEscapeDestination(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsMap
