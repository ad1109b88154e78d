/*
 * Checks TRandom: Next(n) stays within 0..n-1 and gives 0 for any n of zero or below, a small
 * range comes out close to even, and reseeding repeats a sequence.
 */
#include "shell/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace vandrel {
namespace {

TEST(RandomTest, DrawsStayInTheirRangeAndEmptyRangesGiveZero) {
    // Each n is paired with the largest value allowed: INT_MAX draws up to INT_MAX - 1, while 0,
    // -1 and INT_MIN may only give 0.
    const struct {
        int n;
        int highest;
    } cases[] = {{1, 0}, {2, 1}, {6, 5}, {4800, 4799}, {INT_MAX, INT_MAX - 1}, {0, 0}, {-1, 0}, {INT_MIN, 0}};
    TRandom random(3);
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Next(c.n);
            ASSERT_GE(value, 0) << "n " << c.n;
            ASSERT_LE(value, c.highest) << "n " << c.n;
        }
    }
}

TEST(RandomTest, EveryValueOfASmallRangeComesUpAboutEquallyOften) {
    TRandom random(11);
    std::vector<int> counts(6);
    // 60000 draws over 6 values expect 10000 each, and the bounds allow 500 either way.
    for (int i = 0; i < 60000; ++i) ++counts[random.Next(6)];
    for (int count : counts) {
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    TRandom a(42), b(7);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(1000), b.Next(1000));
    const double real = a.NextReal();
    EXPECT_GE(real, 0.0);
    EXPECT_LT(real, 1.0);
}

}  // namespace
}  // namespace vandrel
