/*
 * Tests for the screen-effects state object: tint, flash and shake easing, layer scrolling, rain
 * and snow particles, map animations and save chunks. Each test drives the object only through
 * Update, the Start/Show/Set calls and the public fields, then checks exact numbers. The fixture
 * gives database animation 1 three frames and fits a fake animation graphic and fake target lookup
 * that record every call as text. Tests can then compare the order of sounds, flashes and draws.
 * The shared TRandom has a fixed seed, so weather and shake results repeat from run to run.
 */
#include "state/LGD_Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "shell/Random.h"

namespace vandrel {
namespace {

// Records what the screen asks of the animation graphic. The flash colours depend on the frame:
// the screen flash level is 10 + frame and the target flash level is 20 + frame, so a test can
// read which frame was in use from the level alone.
class FakeAnimation : public TLcfgScreenAnimation {
public:
    void SetAnimation(const TLcfAnimationItem& animation) override {
        Calls.push_back("set " + std::to_string(animation.Id));
    }
    void Clear() override { Calls.push_back("clear"); }
    TLcfgFlashColor ScreenFlash(int frame) const override { return {frame, 2, 3, 10 + frame}; }
    TLcfgFlashColor TargetFlash(int frame) const override { return {31, 31, 31, 20 + frame}; }
    void PlayFrameSounds(int frame) override { Calls.push_back("sounds " + std::to_string(frame)); }
    void DrawFrame(TOrvaleBoard&, int x, int y, int frame) override {
        Draws.push_back(std::to_string(x) + "," + std::to_string(y) + " frame " + std::to_string(frame));
    }
    std::vector<std::string> Calls;
    std::vector<std::string> Draws;
};

class FakeTargets : public TLcfgScreenTargets {
public:
    // Only target 10001 exists, at (100, 80). Any other id gets nullopt, which is how a test
    // reaches the "no such target" path.
    std::optional<OrvalePoint> TargetPosition(std::int32_t target) const override {
        if (target == 10001) return OrvalePoint{100, 80};
        return std::nullopt;
    }
    void FlashTarget(std::int32_t target, const TLcfgFlashColor& flash) override {
        Flashes.push_back(std::to_string(target) + " level " + std::to_string(flash.Level));
    }
    std::vector<std::string> Flashes;
};

class ScreenTest : public ::testing::Test {
protected:
    // Animation 1 is given exactly three frames, so the map-animation tests know it ends after six
    // ticks (two ticks a frame).
    ScreenTest() {
        TLcfAnimationItem& animation = database_.Animations().Obtain(1);
        animation.Frames.Clear();
        for (int frame = 1; frame <= 3; ++frame) animation.Frames.Obtain(frame);
        screen_.SetAnimationGraphic(&animation_);
        screen_.SetTargets(&targets_);
    }

    void Updates(int count) {
        for (int i = 0; i < count; ++i) screen_.Update();
    }

    TLcfGameDatabase database_;
    TRandom random_{3};
    FakeAnimation animation_;
    FakeTargets targets_;
    // Declared after database_ and random_, because members are built in declaration order and the
    // screen takes references to both.
    TLcfgScreen screen_{database_, random_};
};

TEST_F(ScreenTest, TintReachesItsTargetOnTheLastFrame) {
    // Red eases from its default of 100 to 0 over 60 frames: one update takes off 100/60 and
    // leaves 98.33, which CurrentRed reports as 98. Saturation already equals its target of 100,
    // so it does not move.
    screen_.StartTint(0, 0, 0, 100, 60);
    Updates(1);
    EXPECT_DOUBLE_EQ(screen_.TintRed, 100.0 - 100.0 / 60);
    EXPECT_EQ(screen_.CurrentRed(), 98);
    EXPECT_DOUBLE_EQ(screen_.TintSaturation, 100.0);
    // After 59 of the 60 frames red is still above zero. The 60th update sets it to the target
    // exactly rather than leaving a rounding remainder.
    Updates(58);
    EXPECT_GT(screen_.TintRed, 0.0);
    Updates(1);
    EXPECT_EQ(screen_.TintRed, 0.0);
    EXPECT_EQ(screen_.TintFrames, 0);

    // A tint with zero frames takes effect at once, without any Update.
    screen_.StartTint(50, 150, 100, 0, 0);
    EXPECT_EQ(screen_.CurrentRed(), 50);
    EXPECT_EQ(screen_.CurrentGreen(), 150);
    EXPECT_EQ(screen_.CurrentSaturation(), 0);

    // A negative count from a damaged save ends the tint at once instead of
    // dividing by zero.
    screen_.TintTargetBlue = 0;
    screen_.TintFrames = -5;
    Updates(1);
    EXPECT_EQ(screen_.TintBlue, 0.0);
}

TEST_F(ScreenTest, FlashFadesToNothingOverItsFrames) {
    // Arguments are the colour (31, 10, 10), strength 31 and 10 frames. One update takes off 3.1
    // and leaves 27.9, which CurrentFlashLevel reports as 28.
    screen_.StartFlash(31, 10, 10, 31, 10);
    Updates(1);
    EXPECT_DOUBLE_EQ(screen_.FlashStrength, 31 - 31.0 / 10);
    EXPECT_EQ(screen_.CurrentFlashLevel(), 28);
    // After all 10 frames the strength is exactly 0. The colour fields keep their values until
    // ClearFlash resets them.
    Updates(9);
    EXPECT_EQ(screen_.FlashStrength, 0.0);
    EXPECT_EQ(screen_.FlashRed, 31) << "the colour stays";
    screen_.ClearFlash();
    EXPECT_EQ(screen_.FlashRed, 0);
}

TEST_F(ScreenTest, ShakeSwingsWithinItsStepAndStopsWithItsFrames) {
    // Strength 5, speed 5: the swing is trunc(sin((s·7·4 mod 256)·π/128)·11)
    // for s frames left, approached by at most 5·5 div 4 + 1 = 7 a frame.
    screen_.StartShake(5, 5, 3);
    // One expected ShakeX for each of the three frames. The last frame returns to 0 as the shake
    // runs out.
    const std::int32_t expected[] = {7, 6, 0};
    for (std::int32_t offset : expected) {
        // ShakeY is set to 9 before every update to show that Update puts it back to 0 each time.
        screen_.ShakeY = 9;
        Updates(1);
        EXPECT_EQ(screen_.ShakeX, offset);
        EXPECT_EQ(screen_.ShakeY, 0);
    }
    // A shake started with zero frames still brings a nonzero offset back to 0 on the next update.
    screen_.ShakeX = 5;
    screen_.StartShake(9, 9, 0);
    Updates(1);
    EXPECT_EQ(screen_.ShakeX, 0);
    // Saved values at their limits neither overflow nor leave the table.
    screen_.ShakeStrength = 2147483647;
    screen_.ShakeSpeed = -2147483647 - 1;
    screen_.ShakeFrames = 2147483647;
    // No values are checked here: the test only requires that two updates with these extremes
    // complete.
    Updates(2);
}

TEST_F(ScreenTest, ScreenWideLayersFollowTheMapWithoutGoingNegative) {
    struct Case {
        const char* name;
        std::int32_t (TLcfgScreen::*scroll)(std::int32_t);
        std::int32_t n;
        std::int32_t x, y, quotient;
    };
    const Case cases[] = {
        {"right by 16", &TLcfgScreen::ScrollRight, 16, 5104, 0, 0},
        {"left by 16", &TLcfgScreen::ScrollLeft, 16, 16, 0, 1},
        {"down by 16", &TLcfgScreen::ScrollDown, 16, 0, 2544, 0},
        {"down far", &TLcfgScreen::ScrollDown, 10000, 0, 240, -3},
        {"up by three screens", &TLcfgScreen::ScrollUp, 7680, 0, 0, 4},
    };
    // Both layers start at 0 in every case, so each expected position is the result of one scroll
    // alone. Scrolling right by 16 wraps to 5104 instead of going to -16.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen_.LayerX = 0;
        screen_.LayerY = 0;
        // The return value of the scroll call is checked as well as the new layer position.
        EXPECT_EQ((screen_.*c.scroll)(c.n), c.quotient);
        EXPECT_EQ(screen_.LayerX, c.x);
        EXPECT_EQ(screen_.LayerY, c.y);
    }
}

TEST_F(ScreenTest, RainAndSnowParticlesLiveAndAreBornAgain) {
    // Rain: a particle with life 5 at (100, 50) ends one update with life 4 at (99, 54). It moves
    // 1 left and 4 down, and its life drops by one.
    screen_.SetWeather(1, 0);
    screen_.Particles.fill({5, 100, 50});
    Updates(1);
    EXPECT_EQ(screen_.Particles[0].Life, 4);
    EXPECT_EQ(screen_.Particles[0].X, 99);
    EXPECT_EQ(screen_.Particles[0].Y, 54);
    // With every particle dead, 40 updates must bring some back to life. All must keep a life
    // within 0..12 and an x within the open range -320..320.
    screen_.Particles.fill({0, 0, 0});
    Updates(40);
    for (const TLcfgWeatherParticle& p : screen_.Particles) {
        EXPECT_TRUE(p.Life >= 0 && p.Life <= 12);
        EXPECT_TRUE(p.X > -320 && p.X < 320);
    }
    EXPECT_TRUE(std::any_of(screen_.Particles.begin(), screen_.Particles.end(),
                            [](const TLcfgWeatherParticle& p) { return p.Life > 0; }));

    // Snow uses the same life step but random drift: x moves by 0 or -1 and y by 2 or 3.
    screen_.SetWeather(2, 0);
    screen_.Particles.fill({5, 100, 50});
    Updates(1);
    const TLcfgWeatherParticle& flake = screen_.Particles[0];
    EXPECT_EQ(flake.Life, 4);
    EXPECT_TRUE(flake.X == 99 || flake.X == 100);
    EXPECT_TRUE(flake.Y == 52 || flake.Y == 53);

    // Weather 0 leaves the particles untouched, so the life of 4 set by the snow step remains.
    screen_.SetWeather(0, 0);
    Updates(1);
    EXPECT_EQ(screen_.Particles[0].Life, 4) << "no weather, no change";
}

TEST_F(ScreenTest, WeatherDrawsStrengthTimesFortyPlusTwentyParticles) {
    // Particle i at (30·(i mod 10), 16·(i div 10)); the top-right pixel of
    // its streak is (x + 5, y), and no copy of another particle lands there.
    struct Case {
        // For each case, drawn is how many particles the drawing should show, capped at the
        // particle count. For example, strength 2 gives 2·40 + 20 = 100, and strength 5 would give
        // 220 but draws only what exists.
        const char* name;
        int type, strength, life;
        int tintRed;
        int drawn;
        std::uint16_t color;  // white at opacity life·(strength + 5 or 7) over black
    };
    const Case cases[] = {
        {"rain at strength 0", 1, 0, 12, 100, 20, 0x39E7},   // opacity 60: (61·c) div 256
        {"rain at strength 2", 1, 2, 12, 100, 100, 0x528A},  // opacity 84
        {"rain beyond strength 2 draws no more than there are", 1, 5, 12, 100, 100, 0x73AE},  // 120
        {"rain tinted without red", 1, 0, 12, 0, 20, 0x01E7},
        {"rain past its life is not drawn", 1, 0, 13, 100, 0, 0},
        {"snow at strength 1", 2, 1, 30, 100, 60, 0xEF7D},  // opacity 240
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen_.SetWeather(c.type, c.strength);
        // The tint colours the weather: with red 0 the rain pixel loses its red bits and keeps the
        // same green and blue.
        screen_.StartTint(c.tintRed, 100, 100, 100, 0);
        for (int i = 0; i < TLcfgScreen::kParticleCount; ++i) {
            // Laid out 10 to a row, 30 pixels apart across and 16 down, so the probed pixels of
            // different particles never coincide.
            screen_.Particles[static_cast<std::size_t>(i)] = {c.life, 30 * (i % 10), 16 * (i / 10)};
        }
        TOrvaleBoard board(320, 240);
        screen_.DrawWeather(board);
        int lit = 0;
        for (int i = 0; i < TLcfgScreen::kParticleCount; ++i) {
            // Snow is a 2 x 2 flake at the particle's point.
            const int x = 30 * (i % 10) + (c.type == 1 ? 5 : 0);
            // For rain the probe is the top-right pixel of the streak. For snow it is the
            // particle's own point.
            const std::uint16_t pixel = board.ScanLine(16 * (i / 10))[x];
            if (pixel != 0) {
                ++lit;
                EXPECT_EQ(pixel, c.color) << "particle " << i;
                // Particles are drawn from index 0 upward, so any lit pixel at an index of drawn
                // or above would mean too many were drawn.
                EXPECT_LT(i, c.drawn) << "only the first ones are drawn";
            }
        }
        EXPECT_EQ(lit, c.drawn);
    }
}

TEST_F(ScreenTest, WeatherMovesWithTheLayersAndTheShake) {
    screen_.SetWeather(1, 0);
    screen_.Particles.fill({0, 0, 0});
    screen_.Particles[0] = {12, 0, 100};
    screen_.ScrollRight(16);  // layer x 5104: 319 pixels, so the copy at -1 shows
    screen_.ShakeX = 2;
    TOrvaleBoard board(320, 240);
    screen_.DrawWeather(board);
    // Streak pixel (5 - i div 4, i) of the copy at x = 319 - 320 + 2 = 1.
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(board.ScanLine(100 + i)[1 + 5 - i / 4], 0x39E7);
        EXPECT_EQ(board.ScanLine(100 + i)[1 + 4 - i / 4], 0);
    }
    // The copy one tile row down (j = 1) at y 260 is off the board; the one
    // above (j = -1) at y -60 too.
    EXPECT_EQ(board.ScanLine(0)[6], 0);
}

TEST_F(ScreenTest, MapAnimationPlaysTwoTicksAFrameAndThenStops) {
    // Starting the animation hands record 1 to the graphic at once, before any Update.
    screen_.ShowMapAnimation(1, 10001, false);
    EXPECT_EQ(animation_.Calls.back(), "set 1");
    EXPECT_TRUE(screen_.AnimationPlaying);
    animation_.Calls.clear();
    // Five ticks at two ticks a frame cover frames 0, 0, 1, 1, 2. Sounds are played once per new
    // frame (0, 1, 2), and the target is flashed every tick at level 20 + frame.
    Updates(5);
    EXPECT_TRUE(screen_.AnimationPlaying);
    EXPECT_EQ(animation_.Calls, (std::vector<std::string>{"sounds 0", "sounds 1", "sounds 2"}));
    EXPECT_EQ(targets_.Flashes, (std::vector<std::string>{"10001 level 20", "10001 level 21", "10001 level 21",
                                                          "10001 level 22", "10001 level 22"}));
    // The screen flash is copied from the fake's ScreenFlash for frame 2, so its level is 10 + 2 =
    // 12.
    EXPECT_EQ(screen_.FlashRed, 2);
    EXPECT_EQ(screen_.CurrentFlashLevel(), 12);
    // The sixth tick passes the last of the three frames, so playing stops and the target gets no
    // further flash.
    Updates(1);
    EXPECT_FALSE(screen_.AnimationPlaying);
    EXPECT_EQ(targets_.Flashes.size(), 5u);

    try {
        // An id with no database record throws instead of starting.
        screen_.ShowMapAnimation(9, 10001, false);
        FAIL() << "there is no animation 9";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Invalid Name Of Battle Animations");
    }
}

TEST_F(ScreenTest, MapAnimationIsDrawnAtItsTargetTheScreenOrEverywhere) {
    TLcfAnimationItem& record = database_.Animations().Obtain(1);
    struct Case {
        const char* name;
        std::uint8_t scope, anchor;
        std::int32_t target;
        bool wholeScreen;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {"target, middle", 0, 1, 10001, false, {"103,68 frame 1"}},
        {"target, top", 0, 0, 10001, false, {"103,56 frame 1"}},
        {"target, bottom", 0, 2, 10001, false, {"103,80 frame 1"}},
        {"no such target", 0, 2, 5, false, {}},
        {"the screen", 1, 2, 10001, false, {"163,120 frame 1"}},
        {"over the whole screen",
         0,
         2,
         10001,
         true,
         {"-316,-155 frame 1", "-316,5 frame 1", "-316,165 frame 1", "-316,325 frame 1", "4,-155 frame 1",
          "4,5 frame 1", "4,165 frame 1", "4,325 frame 1", "324,-155 frame 1", "324,5 frame 1", "324,165 frame 1",
          "324,325 frame 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.Scope = c.scope;
        record.Anchor = c.anchor;
        screen_.ShowMapAnimation(1, c.target, c.wholeScreen);
        // Three ticks put the animation on frame 1, which every expected draw names.
        screen_.AnimationTicks = 3;
        screen_.ShakeX = 3;
        screen_.LayerX = 16;
        screen_.LayerY = 80;
        animation_.Draws.clear();
        TOrvaleBoard board(320, 240);
        screen_.DrawMapAnimation(board);
        EXPECT_EQ(animation_.Draws, c.draws);
    }
    // Once stopped, nothing is drawn even though the record and target are unchanged.
    screen_.StopMapAnimation();
    animation_.Draws.clear();
    TOrvaleBoard board(320, 240);
    screen_.DrawMapAnimation(board);
    EXPECT_TRUE(animation_.Draws.empty());

    // A save read with an animation playing prepares it again.
    screen_.AnimationPlaying = true;
    screen_.AnimationId = 1;
    animation_.Calls.clear();
    // Loading sets only the fields, so ResumeAfterLoad must hand the record to the graphic again.
    // Without this call, drawing would use whatever was set before.
    screen_.ResumeAfterLoad();
    EXPECT_EQ(animation_.Calls, (std::vector<std::string>{"set 1"}));
}

TEST_F(ScreenTest, SaveChunksLeaveOutDefaults) {
    // A screen whose fields are all at their defaults writes only the terminating 0x00.
    EXPECT_EQ(screen_.SaveToBytes(), (std::vector<std::uint8_t>{0x00}));
    screen_.TintTargetRed = 0;
    screen_.TintRed = 50.0;
    screen_.LayerX = 5104;
    screen_.AnimationPlaying = true;
    screen_.Weather = 1;
    // Each chunk is an id byte, a length byte and the value. Only the changed fields appear, in
    // increasing id order. The double is written as its eight raw bytes.
    const std::vector<std::uint8_t> expected = {
        0x01, 0x01, 0x00,                                            // tint target red 0
        0x0B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x49, 0x40,  // current red 50.0
        0x29, 0x02, 0xA7, 0x70,                                      // layer x 5104
        0x2E, 0x01, 0x01,                                            // animation playing
        0x30, 0x01, 0x01,                                            // rain
        0x00,
    };
    EXPECT_EQ(screen_.SaveToBytes(), expected);

    // A fresh screen is loaded so that any field without a chunk, such as green at 100, keeps its
    // default.
    TLcfgScreen loaded(database_, random_);
    ByteStream stream(expected);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.TintTargetRed, 0);
    EXPECT_EQ(loaded.TintTargetGreen, 100);
    EXPECT_EQ(loaded.TintRed, 50.0);
    EXPECT_EQ(loaded.LayerX, 5104);
    EXPECT_TRUE(loaded.AnimationPlaying);
    EXPECT_EQ(loaded.Weather, 1);

    // Out-of-range layer positions from a save are wrapped on load: x -1 becomes 5119 and y 5120
    // becomes 0.
    const std::vector<std::uint8_t> outside = {
        0x29, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,  // layer x -1
        0x2A, 0x02, 0xA8, 0x00,                    // layer y 5120
        0x00,
    };
    ByteStream damaged(outside);
    loaded.LoadFromStream(damaged);
    EXPECT_EQ(loaded.LayerX, 5119);
    EXPECT_EQ(loaded.LayerY, 0);
}

}  // namespace
}  // namespace vandrel
