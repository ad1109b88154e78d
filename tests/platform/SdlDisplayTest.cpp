#include "platform/SdlDisplay.h"

#include <gtest/gtest.h>

namespace vandrel {
namespace {

TEST(SdlDisplayTest, PresentsWaitForTheBlankOnlyAtSixtyHertzOrAMultiple) {
    const struct {
        const char* name;
        int refreshHz;
        bool expected;
    } cases[] = {
        {"unknown rate", 0, false},
        {"negative rate", -60, false},
        {"60 Hz", 60, true},
        {"59.94 Hz reported as 59", 59, true},
        {"61 Hz", 61, true},
        {"58 Hz drifts a frame in half a second", 58, false},
        {"62 Hz", 62, false},
        {"30 Hz shows every other frame", 30, false},
        {"50 Hz", 50, false},
        {"75 Hz", 75, false},
        {"90 Hz", 90, false},
        {"120 Hz", 120, true},
        {"119.88 Hz reported as 119", 119, true},
        {"144 Hz", 144, false},
        {"165 Hz", 165, false},
        {"180 Hz", 180, true},
        {"240 Hz", 240, true},
        {"239 Hz", 239, true},
        {"237 Hz", 237, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::VerticalSyncSuits(c.refreshHz), c.expected);
    }
}

}  // namespace
}  // namespace vandrel
