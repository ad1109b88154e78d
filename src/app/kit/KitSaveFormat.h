#pragma once
// The JSON form of save files (SaveNN.lsd) for vandrel-kit dump and build,
// and what vandrel-kit check finds in one.
//
// The header (chunk 100) has every field named. The other objects hold
// state whose meaning depends on the game's data, so they are kept as the
// chunks they are made of: a record as its chunks, a list as its elements'
// ids and chunks, each chunk's bytes in hex. Whatever cannot be taken
// apart this way (a damaged object, an unknown chunk) is kept whole in hex,
// so that build of a dump gives back the same bytes for any file.

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "app/kit/RecordJson.h"

namespace vandrel {
class TLcfGameDatabase;
class TLcfMapIndex;
}  // namespace vandrel

namespace vandrel::kit {

// {"format": "save", "chunks": [{"id": 100, "object": "header", "header": {...}},
//  {"id": 101, "object": "system", "chunks": [{"id": 1, "hex": "..."}, ...]},
//  {"id": 103, "object": "pictures", "items": [{"id": 1, "chunks": [...]}]},
//  {"id": 120, "hex": "..."}, ...]}
[[nodiscard]] Json DumpSave(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> BuildSave(const Json& json);

// Reports to `out`, one line each, every id of the save that the game's
// data does not have: actors, party members, items, common events, maps of
// the party and the vehicles. Returns the number of lines. Raises
// EReadError for a file that is not a save file.
int CheckSaveIds(std::span<const std::uint8_t> bytes, const TLcfGameDatabase& database, const TLcfMapIndex& mapTree,
                 std::ostream& out);

}  // namespace vandrel::kit
