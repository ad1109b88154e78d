#pragma once
// Common events: scripts of the database that run on their own (autostart,
// parallel) or when an event command calls them.

#include <cstdint>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace vandrel {

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
public:
    explicit TLcfCommonEventItem(std::int32_t id);
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    // An autostart common event starts only when its script holds more than
    // the end marker.
    [[nodiscard]] bool HasCommands() const { return Script.Count() > 1; }

    // 3 autostart, 4 parallel process, 5 called by an event command
    // (TEventTrigger).
    std::uint8_t Trigger = 5;
    bool UseSwitch = false;
    std::int32_t SwitchId = 1;
};

class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
public:
    // Raise "Invalid Common Event" when there is no such common event.
    [[nodiscard]] const TLcfCommonEventItem& EventAt(int index) const;
    [[nodiscard]] const TLcfCommonEventItem& Event(std::int32_t id) const;
};

}  // namespace vandrel
