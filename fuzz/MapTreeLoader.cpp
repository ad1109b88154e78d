// Loads arbitrary bytes as a map tree. Malformed input may raise the read
// error or "Invalid Map"; anything else (a crash, a hang, another exception)
// is a finding. What loads must walk its parents and save stably.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/LD_MapTree.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrel;
    TLcfMapIndex tree;
    try {
        tree.LoadFromBytes(std::span<const std::uint8_t>(data, size));
    } catch (const Exception&) {
        return 0;
    }
    for (int i = 0; i < tree.Count(); ++i) {
        int steps = 0;
        (void)tree.FindInherited(tree.Items(i)->Id, [&](const TLcfMapIndexItem& entry) {
            if (++steps > tree.Count()) __builtin_trap();
            return entry.Area.Contains(0, 0) && entry.MusicSetting == 0xFF;
        });
    }
    // A value the format cannot keep (troop 0 reads back as 1) may change on
    // the first save; from then on saving and loading must be stable.
    TLcfMapIndex first;
    first.LoadFromBytes(tree.SaveToBytes());
    const std::vector<std::uint8_t> saved = first.SaveToBytes();
    TLcfMapIndex second;
    second.LoadFromBytes(saved);
    if (second.SaveToBytes() != saved) __builtin_trap();
    return 0;
}
