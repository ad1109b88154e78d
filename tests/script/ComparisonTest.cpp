/*
 * Pins the numbering of Compare's third argument, which compares the first argument against the
 * second. Values 0 to 5 mean =, >=, <=, >, < and !=, and any other value, negative ones included,
 * makes every comparison false.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "script/Comparison.h"

namespace vandrel {
namespace {

// Each stored operator against a value below, equal to and above 5.
TEST(Comparison, EachStoredOperatorComparesAsItsName) {
    struct Case {
        std::int32_t how;
        const char* name;
        bool below, equal, above;
    };
    const Case cases[] = {
        {0, "equal", false, true, false},    {1, "at least", false, true, true},    {2, "at most", true, true, false},
        {3, "greater", false, false, true},  {4, "less", true, false, false},       {5, "not equal", true, false, true},
        {6, "unknown", false, false, false}, {-1, "negative", false, false, false},
    };
    for (const Case& c : cases) {
        // The left operand comes first, so 4 against 5 is the below case.
        EXPECT_EQ(Compare(4, 5, c.how), c.below) << c.name;
        EXPECT_EQ(Compare(5, 5, c.how), c.equal) << c.name;
        EXPECT_EQ(Compare(6, 5, c.how), c.above) << c.name;
    }
}

}  // namespace
}  // namespace vandrel
