#pragma once
// How event command parameters, and the target of a map animation, name a
// character: these values name the party and the vehicles, any other value
// a map event by its id.

#include <cstdint>

namespace vandrel::CharacterReference {

inline constexpr std::int32_t Party = 10001;
inline constexpr std::int32_t Boat = 10002;
inline constexpr std::int32_t Ship = 10003;
inline constexpr std::int32_t Airship = 10004;
// Event commands only: the event whose script runs the command.
inline constexpr std::int32_t ThisEvent = 10005;

[[nodiscard]] constexpr bool IsVehicle(std::int32_t reference) { return reference >= Boat && reference <= Airship; }

// The vehicle kind a vehicle reference names: 1 boat, 2 ship, 3 airship.
[[nodiscard]] constexpr std::int32_t VehicleKind(std::int32_t reference) { return reference - Party; }

}  // namespace vandrel::CharacterReference
