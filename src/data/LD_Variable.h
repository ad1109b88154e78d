#pragma once
// Variable names. The values live in the saved state; this list gives each
// variable its name and, through its ids, the valid range.

#include <cstdint>

#include "data/Catalog.h"

namespace vandrel {

class TLcfVariableItem : public TCatalogItem {
public:
    explicit TLcfVariableItem(std::int32_t id) : TCatalogItem(id) { TLcfVariableItem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
};

class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
public:
    // The variable with `id`; raises "Invalid Variable" when there is none.
    [[nodiscard]] const TLcfVariableItem& Variable(std::int32_t id) const;
};

}  // namespace vandrel
