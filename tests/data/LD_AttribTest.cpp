/*
 * Tests an attribute record: its rate table by rank, the chunks it writes and the message raised
 * for a missing attribute. Rate maps ranks 0 to 4 to the stored percentages and gives 0 for any
 * other rank byte.
 */
#include "data/LD_Attrib.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::ChunkIds;
using testing::RoundTrip;

TEST(LD_Attrib, RateByRank) {
    TLcfAttribItem attribute(1);
    // Only rank 1 is changed, so ranks 0, 2, 3 and 4 show their reset rates of 300, 100, 50 and 0.
    attribute.RankRates[1] = 150;
    // Rank bytes come from actor and monster data and may be anything.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 300}, {1, 150}, {2, 100}, {3, 50},
                                                           {4, 0},   {5, 0},   {-1, 0},  {255, 0}};
    for (const auto& [rank, rate] : cases) EXPECT_EQ(attribute.Rate(rank), rate) << "rank " << rank;
}

TEST(LD_Attrib, SavesAndLoads) {
    TLcfAttribItem attribute(3);
    // A fresh record writes chunk 2 alone; the other chunks stay out while they hold their reset
    // values.
    EXPECT_EQ(ChunkIds(attribute.SaveToBytes()), std::vector<int>{2});
    attribute.Name = "Fire";
    attribute.Class = 1;
    attribute.RankRates = {1, 2, 3, 4, 5};
    const auto first = attribute.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1, 2, 11, 12, 13, 14, 15}));
    TLcfAttribItem copy(3);
    EXPECT_EQ(RoundTrip(attribute, copy), first);
    // Rank 4 reads the fifth entry of RankRates, which is 5.
    EXPECT_EQ(copy.Rate(4), 5);
}

TEST(LD_Attrib, LookupOfAMissingAttributeRaises) {
    TLcfAttrib attributes;
    EXPECT_EQ(testing::MessageOf([&] { (void)attributes.Attribute(1); }), "Invalid Attribute Name");
}

}  // namespace
}  // namespace vandrel
