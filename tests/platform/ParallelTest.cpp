/*
 * Tests that ForEachInParallel calls its function once for each index below the count. When calls
 * throw, it lets every call finish and then rethrows the failure of the lowest index.
 */
#include "platform/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::platform {
namespace {

TEST(ForEachInParallel, CallsEveryIndexOnce) {
    for (std::size_t count : {0u, 1u, 2u, 7u, 200u}) {
        // The counters are atomic because the calls may run on several threads at once.
        std::vector<std::atomic<int>> calls(count);
        ForEachInParallel(count, [&](std::size_t index) { ++calls[index]; });
        for (std::size_t index = 0; index < count; ++index) EXPECT_EQ(calls[index].load(), 1) << count << ":" << index;
    }
}

TEST(ForEachInParallel, RaisesTheLowestFailureAfterEveryCallFinished) {
    std::vector<std::atomic<int>> calls(50);
    try {
        ForEachInParallel(calls.size(), [&](std::size_t index) {
            ++calls[index];
            // Index 31 may throw before index 9, yet the error raised must name 9.
            if (index == 31 || index == 9) throw std::runtime_error("piece " + std::to_string(index));
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "piece 9");
    }
    for (std::size_t index = 0; index < calls.size(); ++index) EXPECT_EQ(calls[index].load(), 1) << index;
}

}  // namespace
}  // namespace vandrel::platform
