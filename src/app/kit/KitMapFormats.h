#pragma once
// JSON forms of the map tree (VANDREL.lmt) and of map units (MapNNNN.lmu)
// for vandrel-kit dump and build.

#include <cstdint>
#include <span>
#include <vector>

#include "app/kit/RecordJson.h"

namespace vandrel::kit {

// {"format": "mapTree", "entries": [...], "treeOrder": [...],
//  "selectedMapId": n, "startPosition": {...}}
[[nodiscard]] Json DumpMapTree(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> BuildMapTree(const Json& json);

// {"format": "map", then every field of the map record}
[[nodiscard]] Json DumpMap(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> BuildMap(const Json& json);

}  // namespace vandrel::kit
