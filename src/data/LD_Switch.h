#pragma once
// Switch names. The values live in the saved state; this list gives each
// switch its name and, through its ids, the valid range.

#include <cstdint>

#include "data/Catalog.h"

namespace vandrel {

class TLcfSwitchItem : public TCatalogItem {
public:
    explicit TLcfSwitchItem(std::int32_t id) : TCatalogItem(id) { TLcfSwitchItem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
};

class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
public:
    // The switch with `id`; raises "Invalid Switch" when there is none.
    [[nodiscard]] const TLcfSwitchItem& Switch(std::int32_t id) const;
};

}  // namespace vandrel
