// Loads arbitrary bytes as a map unit. Malformed input may raise the read
// error; anything else (a crash, a hang, another exception) is a finding.
// What loads must answer tile lookups anywhere, end every script with the
// end marker and save stably.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/LD_Map.h"
#include "platform/Exception.h"

namespace {

void CheckScripts(const vandrel::TLcfMap& map) {
    for (int e = 0; e < map.Events.Count(); ++e) {
        const vandrel::TLcfEventPage& pages = map.Events.Items(e)->Pages;
        for (int p = 0; p < pages.Count(); ++p) {
            const vandrel::TLcfEventScriptList& script = pages.Items(p)->Script;
            if (script.Count() == 0) __builtin_trap();
            const vandrel::TLcfEventScriptLine& last = script.Line(script.Count() - 1);
            if (last.Code != 0 || last.Indent != 0) __builtin_trap();
        }
    }
}

void CheckTiles(const vandrel::TLcfMap& map) {
    const int coordinates[] = {INT_MIN, -1, 0, 1, map.Width - 1, map.Width, map.Height, INT_MAX};
    for (int x : coordinates) {
        for (int y : coordinates) {
            const int lower = map.LowerTile(x, y);
            const int upper = map.UpperTile(x, y);
            if (lower < -1 || lower > 65535 || upper < -1 || upper > 65535) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrel;
    TLcfMap map;
    try {
        map.LoadFromBytes(std::span<const std::uint8_t>(data, size));
    } catch (const EReadError&) {
        return 0;
    }
    CheckScripts(map);
    CheckTiles(map);
    // A value the format cannot keep (a condition's actor 0 reads back as 1)
    // may change on the first save; from then on saving must be stable.
    TLcfMap first;
    first.LoadFromBytes(map.SaveToBytes(TLcfMap::SaveCounterMode::Keep));
    const std::vector<std::uint8_t> saved = first.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
    TLcfMap second;
    second.LoadFromBytes(saved);
    if (second.SaveToBytes(TLcfMap::SaveCounterMode::Keep) != saved) __builtin_trap();
    return 0;
}
