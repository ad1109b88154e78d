/*
 * Tests two display rules. VerticalSyncSuits decides from a reported refresh rate whether presents
 * wait for the blank. WindowPlaceVisible decides whether a window placed at a point can still be
 * grabbed on the given screens.
 */
#include "platform/SdlDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace vandrel {
namespace {

// The cases accept rates within one hertz of 60, 120, 180 or 240, such as 59, 119 and 239. They
// refuse zero, negatives and all other rates, such as 58 or 237.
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

// Two screens side by side: 1920x1080 on the left, 1280x1024 to its right.
TEST(SdlDisplayTest, AWindowPlaceCountsOnlyWhereTheWindowCanBeTakenHoldOf) {
    // Rects are left, top, right, bottom, so the second screen spans x 1920 to 3200 and y 0 to
    // 1024.
    const std::vector<platform::PixelRect> screens{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const platform::PixelSize window{640, 480};
    const struct {
        const char* name;
        platform::PixelPoint place;
        bool expected;
    } cases[] = {
        {"on the first screen", {100, 50}, true},
        {"on the second screen", {2000, 500}, true},
        {"across both", {1600, 300}, true},
        {"top edge on the last row", {100, 1079}, true},
        {"below the first screen", {100, 1080}, false},
        {"below the shorter second screen", {2000, 1030}, false},
        {"above every screen", {100, -1}, false},
        {"64 pixels in from the left", {-576, 100}, true},
        {"63 pixels in from the left", {-577, 100}, false},
        {"63 pixels in from the right", {3137, 100}, false},
        {"where a third screen was unplugged", {3300, 100}, false},
    };
    // As the cases show, the window's top row must lie on a screen and at least 64 of its columns
    // must overlap one. At x -576 its right edge reaches 64; at -577 it reaches only 63.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::WindowPlaceVisible(c.place, window, screens), c.expected);
    }
    EXPECT_FALSE(platform::WindowPlaceVisible({0, 0}, window, {})) << "no screen at all";
    // Here the window is only 20 pixels wide, so its whole width is enough.
    EXPECT_TRUE(platform::WindowPlaceVisible({1900, 0}, {20, 20}, screens)) << "a window narrower than the grip";
}

}  // namespace
}  // namespace vandrel
