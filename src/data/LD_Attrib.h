#pragma once
// Attributes (elements and weapon kinds) with their damage rate per
// resistance rank.

#include <array>
#include <cstdint>

#include "data/Catalog.h"

namespace vandrel {

enum class TAttribClass : std::uint8_t { Weapon = 0, Magic = 1 };

class TLcfAttribItem : public TCatalogItem {
public:
    static constexpr std::int32_t RankCount = 5;

    explicit TLcfAttribItem(std::int32_t id);

    std::uint8_t Class = 0;
    // Damage rate in percent for ranks A..E.
    std::array<std::int32_t, RankCount> RankRates{300, 200, 100, 50, 0};

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    // The rate of rank 0..4 (A..E). Rank bytes come from data and may be
    // anything; other ranks give 0.
    [[nodiscard]] std::int32_t Rate(std::int32_t rank) const;
};

class TLcfAttrib : public TCatalogOf<TLcfAttribItem> {
public:
    // Raises "Invalid Attribute Name" when no attribute has that id.
    [[nodiscard]] const TLcfAttribItem& Attribute(std::int32_t id) const;
};

}  // namespace vandrel
