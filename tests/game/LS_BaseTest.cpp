/*
 * Tests the scene's screen effects: brightness fades and the flash, ShowScreen, EraseScreen and
 * Transition for each type number, the random block orders, and the raster, mosaic and zoom
 * frames. PictureScene paints a fixed gradient scaled by brightness, and the fixture lays the
 * stripe picture on the screen as the starting board. Frame counts come from the draw object's
 * waited frames, and an OnFrameEnd hook captures the board the display last received at chosen
 * steps, to compare with a computed frame or a stored PNG.
 */
#include "shell/LS_Base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

#include "game/GameTestSupport.h"
#include "orvale/OrvalePng.h"
#include "platform/FileSystem.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;
using testing::PatternBoard;
using testing::SamePixels;

// Packs 5-bit red, 6-bit green and 5-bit blue into RGB565: Rgb(31, 63, 31) is 0xFFFF and Rgb(1, 0,
// 0) is 0x0800.
std::uint16_t Rgb(int r5, int g6, int b5) { return static_cast<std::uint16_t>((r5 << 11) | (g6 << 5) | b5); }

// The picture a transition starts from: diagonal blue and yellow stripes.
TOrvaleBoard FromPicture() {
    // Stripes change every 16 pixels along x + y, so (0, 0) takes the second colour and (16, 0)
    // the first.
    return PatternBoard([](int x, int y) { return ((x + y) / 16) % 2 ? Rgb(31, 58, 4) : Rgb(2, 8, 24); });
}
// The scene's own picture: a red-green gradient with a grid, so every block
// and row of it is distinct.
TOrvaleBoard ScenePicture() {
    return PatternBoard([](int x, int y) {
        if (x % 40 == 0 || y % 40 == 0) return Rgb(31, 63, 31);
        // Red rises from 0 at x 0 to 31 at x 319 and green from 0 at y 0 to 63 at y 239; lines
        // every 40 pixels are white.
        return Rgb(x * 31 / 319, y * 63 / 239, 6);
    });
}

// A scene whose picture is a fixed board, painted as it is.
class PictureScene final : public TLcfScene {
public:
    explicit PictureScene(GameObjects& game) : TLcfScene(game), Picture(ScenePicture()) {}
    void Update() override {}
    // Scaled by the screen's brightness up to normal, as sheets are drawn.
    void Draw() override {
        ++draws;
        // Brightness above 100, as during a flash, paints the picture at normal strength.
        const int level = std::min(Screen().Brightness(), 100);
        std::transform(Picture.Pixels(), Picture.Pixels() + 320 * 240, Screen().Pixels(), [&](std::uint16_t p) {
            // Each channel is scaled on its own: at level 50 a red of 31 becomes 15 and a green of
            // 63 becomes 31.
            const int r = (p >> 11) * level / 100, g = ((p >> 5) & 63) * level / 100, b = (p & 31) * level / 100;
            return Rgb(r, g, b);
        });
    }
    using TLcfScene::Screen;

    TOrvaleBoard Picture;
    int draws = 0;
};

class SceneEffectsTest : public ::testing::Test {
protected:
    // Reseeding makes the random parts of the transitions repeat from run to run.
    SceneEffectsTest() : scene(*player.game) { player.game->Random().Seed(7); }

    [[nodiscard]] std::int64_t Frames() const { return player.draw.FramesWaited(); }
    // Prepares a transition as ShowScreen / EraseScreen leave it.
    void PrepareTransition(bool show) {
        // Showing goes from stripes to the scene's picture, hiding from stripes to a fresh
        // screen-sized board; the screen starts as the stripes at brightness 100.
        scene.FromBoard = FromPicture();
        scene.ToBoard = show ? ScenePicture() : TOrvaleBoard(kScreenWidth, kScreenHeight);
        player.Screen().CopyBoard(0, 0, scene.FromBoard.GetBounds(), scene.FromBoard);
        player.Screen().SetBrightness(100);
    }
    [[nodiscard]] bool ScreenIsTarget() { return SamePixels(player.Screen(), scene.ToBoard); }
    [[nodiscard]] bool PresentedIsTarget() { return SamePixels(player.display.LastBoard(), scene.ToBoard); }

    HeadlessGame player;
    PictureScene scene;
    // Frame count at the start of the current transition, read by the stall hook in the lagging
    // test.
    std::int64_t framesAtStart_ = 0;
};

// Frames follow the step size: 100 / 3 rounds up to 34, 50 / 4 to 13 and 100 / 20 is 5; a step of
// 0, a negative one or NaN jumps to the end in no frames, a fade in from 150 does nothing, and a
// flash takes 20 frames and comes back to 100.
TEST_F(SceneEffectsTest, BrightnessRampsTakeTheirFramesAndEndOnTheirLevel) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        int startBrightness;
        std::function<void(TLcfScene&)> effect;
        int frames;
        int endBrightness;
    } cases[] = {
        {"fade in by 3 from black", 0, [](TLcfScene& s) { s.FadeIn(3); }, 34, 100},
        {"fade in by 10 from black", 0, [](TLcfScene& s) { s.FadeIn(10); }, 10, 100},
        {"fade in by 4 from 50", 50, [](TLcfScene& s) { s.FadeIn(4); }, 13, 100},
        {"fade out by 20 from normal", 100, [](TLcfScene& s) { s.FadeOut(20); }, 5, 0},
        {"fade out by 3 from normal", 100, [](TLcfScene& s) { s.FadeOut(3); }, 34, 0},
        {"fade in above normal does nothing", 150, [](TLcfScene& s) { s.FadeIn(3); }, 0, 150},
        {"fade in by 0 jumps", 0, [](TLcfScene& s) { s.FadeIn(0); }, 0, 100},
        {"fade in by a negative step jumps", 40, [](TLcfScene& s) { s.FadeIn(-3); }, 0, 100},
        {"fade in by not-a-number jumps", 0, [&](TLcfScene& s) { s.FadeIn(notANumber); }, 0, 100},
        {"fade out by 0 jumps", 100, [](TLcfScene& s) { s.FadeOut(0); }, 0, 0},
        {"fade out by a negative step jumps", 100, [](TLcfScene& s) { s.FadeOut(-20); }, 0, 0},
        {"flash", 100, [](TLcfScene& s) { s.FlashScreen(); }, 20, 100},
    };
    for (const auto& c : cases) {
        player.Screen().SetBrightness(c.startBrightness);
        const auto before = Frames();
        c.effect(scene);
        EXPECT_EQ(Frames() - before, c.frames) << c.name;
        EXPECT_EQ(player.Screen().Brightness(), c.endBrightness) << c.name;
    }
}

TEST_F(SceneEffectsTest, FadeShowsEveryLevelItPasses) {
    std::vector<int> levels;
    player.draw.OnFrameEnd = [&](std::int64_t) { levels.push_back(player.Screen().Brightness()); };
    player.Screen().SetBrightness(100);
    // Falling by 30 from 100 shows 70, 40 and 10, then 0 instead of -20: one frame per level, the
    // last one clamped.
    scene.FadeOut(30);
    EXPECT_EQ(levels, (std::vector<int>{70, 40, 10, 0}));
    levels.clear();
    // The flash shows 200, falls by 10 a frame to 110 on the tenth frame, then starts again from
    // 200: two pulses of ten frames.
    scene.FlashScreen();
    ASSERT_EQ(levels.size(), 20u);
    EXPECT_EQ(levels.front(), 200);
    EXPECT_EQ(levels[9], 110);
    EXPECT_EQ(levels[10], 200);
}

// From black ShowScreen(0) takes 34 frames, as many as FadeIn(3); at full brightness it
// cross-fades over 41 frames; both end on the scene's own picture at 100.
TEST_F(SceneEffectsTest, ShowScreenFadesInFromBlackAndCrossFadesAtFullBrightness) {
    const struct {
        const char* name;
        int startBrightness;
        int frames;
    } cases[] = {
        {"from black: fade in", 0, 34},
        {"at full brightness: cross-fade", 100, 41},
    };
    for (const auto& c : cases) {
        player.Screen().CopyBoard(0, 0, OrvaleRect{0, 0, 320, 240}, FromPicture());
        player.Screen().SetBrightness(c.startBrightness);
        const auto before = Frames();
        scene.ShowScreen(0);
        EXPECT_EQ(Frames() - before, c.frames) << c.name;
        EXPECT_TRUE(SamePixels(player.display.LastBoard(), scene.Picture)) << c.name;
        EXPECT_EQ(player.Screen().Brightness(), 100) << c.name;
    }
}

// Types 1 to 15 each take 41 frames both ways and leave both the screen and the last presented
// board equal to the target.
TEST_F(SceneEffectsTest, CopyingAndSlidingTransitionsEndOnTheirTarget) {
    for (bool show : {true, false}) {
        for (int type = 1; type <= 15; ++type) {
            const std::string name = (show ? "show " : "hide ") + std::to_string(type);
            PrepareTransition(show);
            const auto before = Frames();
            scene.Transition(show, static_cast<std::uint8_t>(type));
            EXPECT_EQ(Frames() - before, 41) << name;
            EXPECT_TRUE(ScreenIsTarget()) << name;
            EXPECT_TRUE(PresentedIsTarget()) << name;
        }
    }
}

std::vector<std::uint16_t> PixelsOf(const TOrvaleBoard& board) {
    return {board.Pixels(), board.Pixels() + board.Width() * board.Height()};
}

// Zoom, mosaic and raster paint their own last step as they paint every
// other: the full picture, one-pixel blocks and the smallest ripple when
// showing; an empty zoom and the widest ripple when hiding. (The 41-pixel
// mosaic that ends hiding is among the stored pictures below.)
TEST_F(SceneEffectsTest, ZoomMosaicAndRasterPaintTheirLastStepAsComputed) {
    using Pixels = std::vector<std::uint16_t>;
    // Paints one raster frame onto the screen and returns it; it runs after the transition, so it
    // overwrites the result just checked.
    const auto raster = [&](const TOrvaleBoard& board, int amplitude) {
        scene.RasterFrame(board, amplitude);
        return PixelsOf(player.Screen());
    };
    const struct {
        const char* name;
        bool show;
        int type;
        std::function<Pixels(const Pixels& stepBefore)> expected;
        bool endsOnTarget;
    } cases[] = {
        {"show zoom: the whole picture", true, 16, [&](const Pixels&) { return PixelsOf(scene.ToBoard); }, true},
        {"hide zoom: the empty rectangle paints nothing", false, 16, [](const Pixels& before) { return before; },
         false},
        {"show mosaic: one-pixel blocks", true, 17, [&](const Pixels&) { return PixelsOf(scene.ToBoard); }, true},
        {"show raster: amplitude 1", true, 18, [&](const Pixels&) { return raster(scene.ToBoard, 1); }, false},
        {"hide raster: amplitude 41", false, 18, [&](const Pixels&) { return raster(scene.FromBoard, 41); }, false},
    };
    for (const auto& c : cases) {
        PrepareTransition(c.show);
        const auto start = Frames();
        Pixels stepBefore, lastStep;
        // Steps 39 and 40 after the start are the last two of the 41 frames; the last is compared
        // with what the effect should paint there.
        player.draw.OnFrameEnd = [&](std::int64_t frame) {
            if (frame - start == 39) stepBefore = player.display.LastBoard();
            if (frame - start == 40) lastStep = player.display.LastBoard();
        };
        scene.Transition(c.show, static_cast<std::uint8_t>(c.type));
        player.draw.OnFrameEnd = nullptr;
        EXPECT_EQ(Frames() - start, 41) << c.name;
        // Hiding by zoom and both rasters leave the screen off the target; the rest end on it.
        EXPECT_TRUE(SamePixels(player.Screen(), scene.ToBoard) == c.endsOnTarget) << c.name;
        // For hiding by zoom the last step must equal the one before, since an empty rectangle
        // adds nothing.
        EXPECT_TRUE(lastStep == c.expected(stepBefore)) << c.name;
    }
}

// What the user sees once the effect is over: black after erasing, the
// scene's picture once it draws its next frame after showing.
TEST_F(SceneEffectsTest, ZoomMosaicAndRasterLeaveTheSceneAsItDraws) {
    for (int type : {16, 17, 18}) {
        player.Screen().CopyBoard(0, 0, OrvaleRect{0, 0, 320, 240}, FromPicture());
        player.Screen().SetBrightness(100);
        scene.ShowScreen(static_cast<std::uint8_t>(type));
        // One frame of the scene's own drawing after the effect is what the user sees next.
        scene.FrameStep();
        EXPECT_TRUE(SamePixels(player.Screen(), scene.ToBoard)) << "show " << type;
        EXPECT_TRUE(SamePixels(player.display.LastBoard(), scene.Picture)) << "show " << type;
    }
}

TEST_F(SceneEffectsTest, IncrementalTransitionsLoseNothingWhileLagging) {
    // Two stalls of 15 frames: the few steps after each are not shown, the
    // last three among them.
    player.draw.OnFrameEnd = [&](std::int64_t frame) {
        // Stalls at steps 5 and 37 push the clock 15 frame times ahead, so the draw falls behind
        // and must skip presents.
        const auto step = frame - framesAtStart_;
        if (step == 5 || step == 37) player.Stall(15);
    };
    for (bool show : {true, false}) {
        for (int type = 1; type <= 8; ++type) {
            const std::string name = (show ? "show " : "hide ") + std::to_string(type);
            PrepareTransition(show);
            framesAtStart_ = Frames();
            const int presentsBefore = player.display.PresentCount();
            scene.Transition(show, static_cast<std::uint8_t>(type));
            // Fewer than 37 presents out of 41 means at least four steps were skipped, yet the
            // screen still ends on the target.
            EXPECT_LT(player.display.PresentCount() - presentsBefore, 41 - 4) << name << ": steps not skipped";
            EXPECT_TRUE(ScreenIsTarget()) << name;
            player.draw.ResetTiming();
        }
    }
}

// Type 19 is instant, type 0 fades out when hiding and cross-fades when showing, and an unknown
// type such as 42 spends the 41 frames but paints nothing.
TEST_F(SceneEffectsTest, TransitionsOutsideTheStepsRunTheirOwnCourse) {
    const struct {
        const char* name;
        bool show;
        int type;
        int startBrightness;
        int frames;
        bool endsOnTarget;
    } cases[] = {
        {"instant", true, 19, 100, 0, true},
        {"fade out", false, 0, 100, 34, true},
        {"cross-fade", true, 0, 100, 41, true},
        {"unknown type paints nothing", true, 42, 100, 41, false},
    };
    for (const auto& c : cases) {
        PrepareTransition(c.show);
        player.Screen().SetBrightness(c.startBrightness);
        const auto before = Frames();
        scene.Transition(c.show, static_cast<std::uint8_t>(c.type));
        EXPECT_EQ(Frames() - before, c.frames) << c.name;
        EXPECT_EQ(ScreenIsTarget(), c.endsOnTarget) << c.name;
        // Every type-0 case ends on its target, so only the unknown type reaches this check, where
        // the screen must still show the starting stripes.
        if (!c.endsOnTarget && c.type != 0) {
            EXPECT_TRUE(SamePixels(player.Screen(), scene.FromBoard)) << c.name;
        }
    }
}

TEST_F(SceneEffectsTest, EraseScreenLeavesTheScreenBlackAtBrightnessZero) {
    // Every erase type, the instant one included, ends at brightness 0 with the target board black
    // and the screen equal to it.
    for (int type : {0, 1, 9, 16, 17, 18, 19}) {
        player.Screen().SetBrightness(100);
        scene.EraseScreen(static_cast<std::uint8_t>(type));
        EXPECT_EQ(player.Screen().Brightness(), 0) << type;
        EXPECT_TRUE(SamePixels(player.Screen(), scene.ToBoard)) << type;
        EXPECT_TRUE(std::all_of(scene.ToBoard.Pixels(), scene.ToBoard.Pixels() + 320 * 240, [](std::uint16_t p) {
            return p == 0;
        })) << type;
    }
}

// 4800 blocks are 80 by 60, the 320 by 240 screen in 4-pixel blocks; sorted, an order must be 0 to
// 4799 exactly, with no block missing or repeated.
TEST(TransitionBlockOrderTest, EveryBlockIsUncoveredExactlyOnce) {
    for (std::uint8_t type : {1, 2, 3}) {
        for (std::uint64_t seed : {1u, 2u, 99u}) {
            TRandom random(seed);
            std::vector<int> order = TransitionBlockOrder(type, random);
            ASSERT_EQ(order.size(), 4800u);
            std::sort(order.begin(), order.end());
            for (int k = 0; k < 4800; ++k) ASSERT_EQ(order[k], k) << "type " << int(type) << " seed " << seed;
        }
    }
}

TEST(TransitionBlockOrderTest, SweepsStartAtTheirEdge) {
    TRandom random(5);
    // Averages the block row of the first 120 blocks in an order, a block's row being its number
    // divided by 80.
    const auto meanRow = [](const std::vector<int>& order) {
        double sum = 0;
        for (int j = 0; j < 120; ++j) {
            const int row = order[j] / 80;
            sum += row;
        }
        return sum / 120;
    };
    EXPECT_LT(meanRow(TransitionBlockOrder(2, random)), 15);  // top of 60 block rows
    EXPECT_GT(meanRow(TransitionBlockOrder(3, random)), 45);  // bottom
}

TEST_F(SceneEffectsTest, RasterShiftsRowsAlongTheSineAndBlanksTheRest) {
    // Each pixel holds its column plus 1, so a screen value names the source column and 0 marks a
    // blanked pixel.
    const TOrvaleBoard columns = PatternBoard([](int x, int) { return static_cast<std::uint16_t>(x + 1); });
    // Amplitude 4: row 0 is at angle 64 (sine 1, 8 pixels to the left), row
    // 16 at angle 192 (sine -1, 8 pixels to the right), row 8 at angle 128 (0).
    scene.RasterFrame(columns, 4);
    const std::uint16_t* row0 = player.Screen().ScanLine(0);
    const std::uint16_t* row8 = player.Screen().ScanLine(8);
    const std::uint16_t* row16 = player.Screen().ScanLine(16);
    // Row 0 moves 8 left: screen x 0 shows column 8 (value 9), x 311 shows column 319 (320) and x
    // 312 onward is blank; row 16 moves 8 right, so x 0 to 7 are blank, x 8 shows column 0 and x
    // 319 shows column 311 (312).
    EXPECT_EQ(row0[0], 9);
    EXPECT_EQ(row0[311], 320);
    EXPECT_EQ(row0[312], 0);
    EXPECT_EQ(row8[0], 1);
    EXPECT_EQ(row8[319], 320);
    EXPECT_EQ(row16[7], 0);
    EXPECT_EQ(row16[8], 1);
    EXPECT_EQ(row16[319], 312);
}

TEST_F(SceneEffectsTest, MosaicOfSizeOneIsThePictureItself) {
    // A block size of 1 copies every pixel, so the screen equals the picture.
    scene.MosaicFrame(scene.Picture, 1);
    EXPECT_TRUE(SamePixels(player.Screen(), scene.Picture));
}

TEST_F(SceneEffectsTest, ZoomCentresOnThePartyOnlyOnTheMap) {
    // The hook puts the party at (40, 200); on the map the zoom centres there, elsewhere on the
    // screen's centre, so frame 10 of the two runs differs.
    player.game->PartyScreenPositionHook = [] { return OrvalePoint{40, 200}; };
    std::vector<std::uint16_t> onMap, elsewhere;
    const auto frameAt = [&](int scene_, std::vector<std::uint16_t>& out) {
        player.game->SetCurrentScene(scene_);
        PrepareTransition(true);
        const auto start = Frames();
        player.draw.OnFrameEnd = [&](std::int64_t frame) {
            if (frame - start == 10) out = player.display.LastBoard();
        };
        scene.Transition(true, 16);
    };
    frameAt(SceneNumber::Field, onMap);
    frameAt(SceneNumber::Menu, elsewhere);
    EXPECT_NE(onMap, elsewhere);
    // Off the map the zoom is centred: the picture's centre pixel stays put.
    EXPECT_EQ(elsewhere[120 * 320 + 160], scene.Picture.ScanLine(120)[160]);
}

// Transition frames compared with stored pictures. Set
// VANDREL_UPDATE_GOLDEN=1 to write them anew (and look at them).
TEST_F(SceneEffectsTest, TransitionFramesMatchTheStoredPictures) {
    const struct {
        const char* file;
        bool show;
        int type;
        int step;
    } cases[] = {
        {"transition-01-show-step20.png", true, 1, 20},   {"transition-04-show-step20.png", true, 4, 20},
        {"transition-07-hide-step15.png", false, 7, 15},  {"transition-13-hide-step20.png", false, 13, 20},
        {"transition-15-show-step20.png", true, 15, 20},  {"transition-16-show-step25.png", true, 16, 25},
        {"transition-17-show-step30.png", true, 17, 30},  {"transition-17-hide-step40.png", false, 17, 40},
        {"transition-18-hide-step20.png", false, 18, 20}, {"crossfade-step20.png", true, 0, 20},
    };
    // Any value of the variable, not only 1, turns on writing.
    const bool update = std::getenv("VANDREL_UPDATE_GOLDEN") != nullptr;
    for (const auto& c : cases) {
        // Reseeding for every case gives the random block orders the same sequence each time the
        // stored pictures are checked.
        player.game->Random().Seed(7);
        PrepareTransition(c.show);
        const auto start = Frames();
        std::vector<std::uint8_t> png;
        player.draw.OnFrameEnd = [&](std::int64_t frame) {
            if (frame - start == c.step) {
                // The frame the display last received at the chosen step is encoded; if the
                // transition never reaches that step the bytes stay empty.
                png = EncodeRgb565Png(player.display.LastBoard().data(), 320, 240, 320);
            }
        };
        scene.Transition(c.show, static_cast<std::uint8_t>(c.type));
        const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/fixtures/golden/" + c.file;
        if (update) {
            // In update mode the file is written before being read back, so the comparison below
            // then matches by construction.
            platform::WriteWholeFile(path, png);
        }
        EXPECT_EQ(platform::ReadWholeFile(path), png) << c.file;
    }
}

}  // namespace
}  // namespace vandrel
