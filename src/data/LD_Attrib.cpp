/*
 * Holds attribute records, each with a name, a class byte and five rank rates, plus a lookup by id
 * that raises when the attribute is missing.
 */
#include "data/LD_Attrib.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

namespace {
constexpr std::array<std::int32_t, TLcfAttribItem::RankCount> DefaultRates{300, 200, 100, 50, 0};
constexpr const char* RateNames[TLcfAttribItem::RankCount] = {"rateA", "rateB", "rateC", "rateD", "rateE"};
}  // namespace

TLcfAttribItem::TLcfAttribItem(std::int32_t id) : TCatalogItem(id) { TLcfAttribItem::Reset(); }

void TLcfAttribItem::Reset() {
    TCatalogItem::Reset();
    Class = 0;
    RankRates = DefaultRates;
}

void TLcfAttribItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Chunk ids 11 to 15 map to ranks 0 to 4. Example: chunk 13 fills RankRates[2], with default
    // 100, under the name rateC.
    if (id >= 11 && id < 11 + RankCount) {
        const auto rank = static_cast<std::size_t>(id - 11);
        data.Integer(&RankRates[rank], DefaultRates[rank], RateNames[rank]);
        return;
    }
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.Block(&Class, 1, "class"); break;
        default: break;
    }
}

std::int32_t TLcfAttribItem::Rate(std::int32_t rank) const {
    // Ranks outside 0..4 give 0 rather than an index past the array.
    if (rank < 0 || rank >= RankCount) return 0;
    return RankRates[static_cast<std::size_t>(rank)];
}

const TLcfAttribItem& TLcfAttrib::Attribute(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidAttributeName);
}

}  // namespace vandrel
