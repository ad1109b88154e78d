/*
 * Tests a one-based table from id to byte. The constructor argument is the value read back for any
 * id the table does not hold. At reads an entry, Cut shortens the table, and Set grows it. Each
 * case writes Count and Bytes directly so that the two can disagree. The tests pin down that At
 * reads an id from storage only when the id lies within both Count and Bytes.
 */
#include "data/IdByteArray.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

// The expected value is what At(id) returns on an array whose default is 2.
struct ReadCase {
    const char* name;
    std::int32_t count;
    std::vector<std::uint8_t> bytes;
    std::int32_t id;
    std::uint8_t expected;
};

TEST(IdByteArray, ReadsOnlyEntriesThatAreCountedAndStored) {
    // Ids are one-based, so with count 3 over {4, 0, 3} id 1 reads Bytes[0] (4) and id 3 reads
    // Bytes[2] (3). Id 4, id 0 and negative ids give the default 2. So does an id that lies inside
    // one of Count and Bytes but not the other, such as id 500 under count 1000 with two bytes.
    const ReadCase cases[] = {
        {"first entry", 3, {4, 0, 3}, 1, 4},
        {"last entry", 3, {4, 0, 3}, 3, 3},
        {"beyond the count", 3, {4, 0, 3}, 4, 2},
        {"id 0", 3, {4, 0, 3}, 0, 2},
        {"negative id", 3, {4, 0, 3}, -7, 2},
        {"count larger than the bytes", 1000, {4, 0}, 500, 2},
        {"bytes beyond the count", 1, {4, 0, 3}, 3, 2},
        {"negative count", -5, {4, 0, 3}, 1, 2},
        {"empty", 0, {}, 1, 2},
    };
    for (const auto& c : cases) {
        // The default 2 differs from every stored byte the cases read back, so a wrong fallback
        // cannot pass unnoticed.
        TIdByteArray array(2);
        array.Count = c.count;
        array.Bytes = c.bytes;
        EXPECT_EQ(array.At(c.id), c.expected) << c.name;
    }
}

struct CutCase {
    const char* name;
    std::int32_t count;
    std::vector<std::uint8_t> bytes;
    std::int32_t limit;
    std::vector<std::uint8_t> expected;
};

TEST(IdByteArray, CutKeepsEveryEntryThatDiffersFromTheDefault) {
    // Cut keeps at most limit entries, then drops trailing entries equal to the default (0 here)
    // and sets Count to what remains. With count 9 over {1, 0, 2}, entries 4 to 9 read as the
    // default and are dropped, leaving {1, 0, 2} with count 3. The inner 0 stays because a
    // non-default entry follows it.
    const CutCase cases[] = {
        {"trailing defaults", 5, {1, 2, 0, 0, 0}, 100, {1, 2}},
        {"only defaults", 3, {0, 0, 0}, 100, {}},
        {"limit below the last entry", 5, {1, 2, 3, 4, 5}, 3, {1, 2, 3}},
        {"count larger than the bytes", 9, {1, 0, 2}, 100, {1, 0, 2}},
        {"bytes beyond the count are dropped", 1, {1, 5, 5}, 100, {1}},
        {"negative limit", 2, {1, 2}, -1, {}},
    };
    for (const auto& c : cases) {
        TIdByteArray array(0);
        array.Count = c.count;
        array.Bytes = c.bytes;
        array.Cut(c.limit);
        EXPECT_EQ(array.Bytes, c.expected) << c.name;
        // Count must shrink together with Bytes rather than keep its old value.
        EXPECT_EQ(array.Count, static_cast<std::int32_t>(c.expected.size())) << c.name;
    }
}

TEST(IdByteArray, SetGrowsWithDefaultsAndKeepsHiddenBytesHidden) {
    TIdByteArray array(1);
    array.Count = 1;
    // Entries 2 and 3 are stored as 0 but lie past Count 1, so they read as the default 1. Growing
    // to id 4 must write the default into them rather than expose the stored zeros.
    array.Bytes = {0, 0, 0};  // entries 2 and 3 are beyond the count
    array.Set(4, 0);
    EXPECT_EQ(array.Count, 4);
    EXPECT_EQ(array.At(1), 0);
    EXPECT_EQ(array.At(2), 1);
    EXPECT_EQ(array.At(3), 1);
    EXPECT_EQ(array.At(4), 0);
}

}  // namespace
}  // namespace vandrel
