/*
 * Exercises the set of twenty pictures: Show sets both current and target values, Move sets
 * targets that UpdateAll approaches one frame at a time, scroll calls shift the pictures marked to
 * scroll, DrawAll paints onto a board through the screen's shake and flash, and pictures
 * round-trip through byte saves. The fixture writes two 2×2 indexed bitmaps into a game folder,
 * builds a screen from a database and a seeded random source, and gives the picture set that
 * folder's files, so every image a test names is read from there. Tests call Show first because
 * Move, updates and drawing act on what it set.
 */
#include "state/LGD_Picture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "shell/Random.h"
#include "state/LGD_Screen.h"
#include "state/StateTestSupport.h"

namespace vandrel {
namespace {

using testing::IndexColor;

// Each board is filled with this before drawing, so a pixel still holding it was not drawn on.
constexpr std::uint16_t kBackground = 0xBEEF;

class PictureTest : public ::testing::Test {
protected:
    // Each pixel's index is a small formula of its position; drawing tests compare board pixels
    // against IndexColor of these indices.
    PictureTest() {
        // Indices 1 2 / 3 4; "hole" has index 0 at the top left.
        game_.WriteImage("Picture/dot.bmp", 2, 2,
                         [](int x, int y) { return static_cast<std::uint8_t>(1 + x + 2 * y); });
        game_.WriteImage("Picture/hole.bmp", 2, 2, [](int x, int y) { return static_cast<std::uint8_t>(x + 2 * y); });
    }

    // Shown at (x, y) with neutral settings.
    void ShowPlain(std::int32_t id, const std::string& file, double x, double y, int effect = 0, int speed = 0,
                   bool scrolls = false) {
        // After the scroll flag Show takes magnification, transparency, the transparent-colour
        // flag, red, green, blue, saturation, effect and effect speed; the fixed values here are
        // the neutral ones.
        pictures_.Show(id, file, x, y, scrolls, 100, 0, false, 100, 100, 100, 100, effect, speed);
    }

    void Updates(int count) {
        // Each call advances every picture by one frame, so count is a number of frames.
        for (int i = 0; i < count; ++i) pictures_.UpdateAll();
    }

    // Valid only for ids 1 to 20, the ids for which Picture returns an item.
    TLcfgPictureItem& Picture(std::int32_t id) { return *pictures_.Picture(id); }

    testing::GameFolderFixture game_;
    TLcfGameDatabase database_;
    // A fixed seed keeps the screen's random draws the same on every run.
    TRandom random_{1};
    // Members are built in declaration order, so the database and random source exist before the
    // screen that takes them, and game_ exists before the picture set that reads its files.
    TLcfgScreen screen_{database_, random_};
    TLcfgPicture pictures_{game_.Files()};
};

TEST_F(PictureTest, ThereAreExactlyTwentyPictures) {
    EXPECT_EQ(pictures_.Count(), 20);
    // Ids start at 1: neither 0 nor 21 has a slot.
    EXPECT_EQ(pictures_.Picture(0), nullptr);
    EXPECT_EQ(pictures_.Picture(21), nullptr);
    ASSERT_NE(pictures_.Picture(20), nullptr);
    // Commands on other ids have no picture to act on.
    ShowPlain(21, "dot", 1, 1);
    ShowPlain(0, "dot", 1, 1);
    pictures_.Move(-1, 0, 0, 100, 0, 100, 100, 100, 100, 0, 0, 10);
    pictures_.Erase(99);
    EXPECT_EQ(pictures_.Count(), 20);
}

TEST_F(PictureTest, ShowMakesTheShownValuesCurrentAndTarget) {
    // Id 3 at (100, 50), scrolling, magnification 150, transparency 20, transparent colour on,
    // tints 90, 80, 70, saturation 60, effect 0 at speed 5.
    pictures_.Show(3, "dot", 100, 50, true, 150, 20, true, 90, 80, 70, 60, 0, 5);
    const TLcfgPictureItem& p = Picture(3);
    EXPECT_EQ(p.FileName, "dot");
    EXPECT_EQ(p.Sheet.Width(), 2);
    EXPECT_TRUE(p.Sheet.Transparent);
    EXPECT_EQ(p.ShownX, 100);
    EXPECT_EQ(p.X, 100);
    EXPECT_EQ(p.TargetY, 50);
    EXPECT_EQ(p.Magnification, 150);
    EXPECT_EQ(p.TargetMagnification, 150);
    EXPECT_EQ(p.TargetTransparency, 20);
    EXPECT_EQ(p.TargetSaturation, 60);
    EXPECT_EQ(p.EffectSpeed, 0) << "no effect, no speed";
    EXPECT_EQ(p.TargetEffectSpeed, 0);

    // With effect 2 the same speed 5 is kept as both current and target speed.
    pictures_.Show(4, "dot", 0, 0, false, 100, 0, false, 100, 100, 100, 100, 2, 5);
    EXPECT_EQ(Picture(4).EffectSpeed, 5);
    EXPECT_EQ(Picture(4).TargetEffectSpeed, 5);
}

TEST_F(PictureTest, APictureFileMissingOrUnreadableIsNotDrawnAndSaysSo) {
    // The file exists under a .png name but holds text, so it cannot be decoded; the expected
    // notice carries the decoder's message.
    game_.Game().Write("Picture/broken.png", "not an image at all");
    std::ostringstream notices;
    game_.CaptureNotices(notices);
    const struct {
        const char* file;
        const char* notice;
    } cases[] = {
        {"missing", "vandrel: image \"Picture/missing\" not shown: no such file\n"},
        {"broken", "vandrel: image \"Picture/broken\" not shown: Invalid BMP Image\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared per case so the stream holds only this case's notice.
        notices.str("");
        // Showing dot first gives slot 2 an image, so each case also checks that a failed load
        // drops it rather than keeping the old one.
        ShowPlain(2, "dot", 5, 5);
        ShowPlain(2, c.file, 5, 5);
        EXPECT_EQ(Picture(2).FileName, c.file) << "kept for the save";
        EXPECT_EQ(Picture(2).Sheet.Width(), 0) << "the last picture's image is gone too";
        EXPECT_EQ(notices.str(), c.notice);
        TOrvaleBoard board(16, 16);
        // 256 pixels fill the whole 16×16 board.
        std::fill(board.Pixels(), board.Pixels() + 256, kBackground);
        pictures_.DrawAll(board, screen_);
        // (5, 5) lies inside the 2×2 area a picture centred on (5, 5) would cover.
        EXPECT_EQ(board.ScanLine(5)[5], kBackground);
    }
}

TEST_F(PictureTest, ASaveNamingARemovedPictureLoadsWithoutIt) {
    // A picture list is a count, then for each picture its id and chunks of id, length and data,
    // with a zero chunk id ending that picture.
    const std::vector<std::uint8_t> saved = {
        0x01,                                              // one picture
        0x03,                                              // id 3:
        0x01, 0x04, 'g', 'o', 'n', 'e',                    // file "gone"
        0x04, 0x08, 0,   0,   0,   0,   0, 0, 0x24, 0x40,  // x 10.0
        0x00,
    };
    std::ostringstream notices;
    game_.CaptureNotices(notices);
    ByteStream stream(saved);
    // Loading keeps the saved name and position though the image cannot be read, and reports the
    // missing file in a single notice.
    pictures_.LoadFromStream(stream);
    EXPECT_EQ(Picture(3).FileName, "gone");
    EXPECT_EQ(Picture(3).X, 10.0);
    EXPECT_EQ(Picture(3).Sheet.Width(), 0);
    EXPECT_EQ(notices.str(), "vandrel: image \"Picture/gone\" not shown: no such file\n");
}

TEST_F(PictureTest, MoveApproachesItsTargetsFrameByFrame) {
    ShowPlain(1, "dot", 100, 40);
    // Targets: x 160, y 40, magnification 200, transparency 100, red 0, the other tints and
    // saturation 100, no effect, over 4 frames.
    pictures_.Move(1, 160, 40, 200, 100, 0, 100, 100, 100, 0, 0, 4);
    // The first of 4 frames moves a quarter of the way: x 100 + (160 − 100) / 4 = 115,
    // magnification 125, transparency 25, red 100 − 100 / 4 = 75.
    Updates(1);
    EXPECT_DOUBLE_EQ(Picture(1).X, 115);
    EXPECT_DOUBLE_EQ(Picture(1).Magnification, 125);
    EXPECT_DOUBLE_EQ(Picture(1).Transparency, 25);
    EXPECT_DOUBLE_EQ(Picture(1).Red, 75);
    // After the last frame the values equal their targets exactly and the frame counter is spent.
    Updates(3);
    EXPECT_EQ(Picture(1).X, 160);
    EXPECT_EQ(Picture(1).Magnification, 200);
    EXPECT_EQ(Picture(1).Frames, 0);
}

TEST_F(PictureTest, MoveChangesTheEffectByItsRules) {
    // Effect 0 is none, 1 rotation and 2 wave; the shown and given pairs go to Show and Move, and
    // the last three fields are the expected effect, current speed and target speed.
    struct Case {
        const char* name;
        int shown, shownSpeed, given, givenSpeed;
        int effect;
        double speed;
        int targetSpeed;
    };
    // Wave to none keeps the wave with target speed 0 so it slows, while rotation to none switches
    // the effect off at once but keeps the speed so the turn can finish; the none case expects
    // speed 0 because Show drops a speed given without an effect.
    const Case cases[] = {
        {"same effect: new target speed", 1, 4, 1, 8, 1, 4, 8},
        {"wave to none calms down", 2, 4, 0, 9, 2, 4, 0},
        {"rotation to none winds down", 1, 4, 0, 9, 0, 4, 4},
        {"rotation to wave", 1, 4, 2, 6, 2, 6, 6},
        {"wave to rotation", 2, 4, 1, 6, 1, 6, 6},
        {"none to rotation does nothing", 0, 4, 1, 6, 0, 0, 0},
        {"an unknown effect stays", 3, 4, 1, 6, 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPlain(1, "dot", 0, 0, c.shown, c.shownSpeed);
        // A 30-frame move to the origin with neutral values, so only the effect arguments differ
        // between cases.
        pictures_.Move(1, 0, 0, 100, 0, 100, 100, 100, 100, c.given, c.givenSpeed, 30);
        EXPECT_EQ(Picture(1).Effect, c.effect);
        EXPECT_EQ(Picture(1).EffectSpeed, c.speed);
        EXPECT_EQ(Picture(1).TargetEffectSpeed, c.targetSpeed);
    }
}

TEST_F(PictureTest, RotationTurnsAndWindsDownToAngleZero) {
    // Rotation at speed 8 adds 8 to the angle per frame, so 5 frames give 40.
    ShowPlain(1, "dot", 0, 0, 1, 8);
    Updates(5);
    EXPECT_EQ(Picture(1).Angle, 40);
    // Off over 60 frames: 32 frames a turn, so it turns on and stops when
    // the last turn ends inside the move.
    pictures_.Move(1, 0, 0, 100, 0, 100, 100, 100, 100, 0, 0, 60);
    // 40 + 58 × 8 = 504, which is 248 past one full turn of 256.
    Updates(58);
    EXPECT_EQ(Picture(1).Angle, 248);
    // One more frame reaches 512, two whole turns, so the angle stops at 0 with one frame of the
    // move left.
    Updates(1);
    EXPECT_EQ(Picture(1).Angle, 0);
    // Past the end of the move the angle stays at 0.
    Updates(41);
    EXPECT_EQ(Picture(1).Angle, 0);

    // Shown without an effect, a move to rotation starts nothing.
    ShowPlain(2, "dot", 0, 0);
    pictures_.Move(2, 0, 0, 100, 0, 100, 100, 100, 100, 1, 10, 60);
    Updates(60);
    EXPECT_EQ(Picture(2).Angle, 0);

    // Three frames of wave at speed 3 leave phase 24.
    ShowPlain(3, "dot", 0, 0, 2, 3);
    Updates(3);
    EXPECT_EQ(Picture(3).WavePhase, 24);
}

TEST_F(PictureTest, ScrollingPicturesFollowTheMapAndKeepTheirDistanceOnMove) {
    // Picture 1 scrolls with the map; picture 2 does not.
    ShowPlain(1, "dot", 100, 50, 0, 0, true);
    ShowPlain(2, "dot", 100, 50);
    // Scroll amounts are in sixteenths of a pixel: 32 right moves the picture 2 left and 16 down
    // moves it 1 up, and its target moves with it.
    pictures_.ScrollRight(32);
    pictures_.ScrollDown(16);
    EXPECT_EQ(Picture(1).X, 98);
    EXPECT_EQ(Picture(1).TargetX, 98);
    EXPECT_EQ(Picture(1).Y, 49);
    EXPECT_EQ(Picture(2).X, 100);
    // 8 left and 8 up each move it back half a pixel, to 98.5 and 49.5.
    pictures_.ScrollLeft(8);
    pictures_.ScrollUp(8);
    EXPECT_EQ(Picture(1).X, 98.5);
    EXPECT_EQ(Picture(1).Y, 49.5);
    pictures_.Move(1, 150, 60, 100, 0, 100, 100, 100, 100, 0, 0, 10);
    pictures_.Move(2, 150, 60, 100, 0, 100, 100, 100, 100, 0, 0, 10);
    // The scrolling picture's target is the given point shifted by the net scroll so far, 150 −
    // 1.5 and 60 − 0.5; the other picture takes the point as given.
    EXPECT_EQ(Picture(1).TargetX, 148.5);
    EXPECT_EQ(Picture(1).TargetY, 59.5);
    EXPECT_EQ(Picture(2).TargetX, 150);
}

TEST_F(PictureTest, DrawingPlacesTintsAndBlendsThePicture) {
    // Transparency, effect and angle go to picture 1, shake is applied on both axes, and flash is
    // the strength of a red screen flash.
    struct Case {
        const char* name;
        const char* file;
        int transparency, effect, shake;
        double angle;
        int flash;
        // Board pixels (9,9) (10,9) (9,10) (10,10) (11,11).
        std::uint16_t pixels[5];
    };
    // Centred on (10, 10), the 2×2 picture covers (9, 9) to (10, 10), so (11, 11) shows background
    // unless the picture is displaced: a shake of 2 puts its top-left pixel there, and half a turn
    // moves it onto (10, 10) to (11, 11) with the corners swapped.
    const Case cases[] = {
        {"centred on (10, 10)",
         "dot",
         0,
         0,
         0,
         0,
         0,
         {IndexColor(1), IndexColor(2), IndexColor(3), IndexColor(4), kBackground}},
        {"moved by the shake",
         "dot",
         0,
         0,
         2,
         0,
         0,
         {kBackground, kBackground, kBackground, kBackground, IndexColor(1)}},
        // Opacity round(127.5) = 128 over black: (129·c) div 256.
        {"half transparent", "dot", 50, 0, 0, 0, 0, {0x0000, 0x0800, 0x0800, 0x1000, 0}},
        {"colour 0 is kept out",
         "hole",
         0,
         0,
         0,
         0,
         0,
         {kBackground, IndexColor(1), IndexColor(2), IndexColor(3), kBackground}},
        {"the screen's flash", "dot", 0, 0, 0, 0, 32, {0xF800, 0xF800, 0xF800, 0xF800, kBackground}},
        // A half turn about (10, 10): the picture lands one pixel further on.
        {"rotated half a turn",
         "dot",
         0,
         1,
         0,
         128,
         0,
         {kBackground, kBackground, kBackground, IndexColor(4), IndexColor(1)}},
        {"an angle left from a rotation",
         "dot",
         0,
         0,
         0,
         128.4,
         0,
         {kBackground, kBackground, kBackground, IndexColor(4), IndexColor(1)}},
        {"an unknown effect draws nothing",
         "dot",
         0,
         3,
         0,
         0,
         0,
         {kBackground, kBackground, kBackground, kBackground, kBackground}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pictures_.Show(1, c.file, 10, 10, false, 100, c.transparency, true, 100, 100, 100, 100, 0, 0);
        // Set directly after Show so a case can pair an angle with any effect, including an angle
        // left over with effect 0.
        Picture(1).Effect = c.effect;
        Picture(1).Angle = c.angle;
        screen_.ShakeX = c.shake;
        screen_.ShakeY = c.shake;
        // Strength 0 leaves colours unchanged; at strength 32 the picture's pixels take the flash
        // colour while the background stays.
        screen_.StartFlash(31, 0, 0, c.flash, 0);
        TOrvaleBoard board(16, 16);
        // The half-transparent expectations are blends over black, so that case fills the board
        // with 0.
        std::fill(board.Pixels(), board.Pixels() + 256, c.transparency == 0 ? kBackground : 0);
        pictures_.DrawAll(board, screen_);
        const int points[5][2] = {{9, 9}, {10, 9}, {9, 10}, {10, 10}, {11, 11}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(board.ScanLine(points[i][1])[points[i][0]], c.pixels[i]) << "point " << i;
        }
    }
    // Erase empties the name but leaves position and other values, and an erased picture draws
    // nothing on a fresh board.
    pictures_.Erase(1);
    EXPECT_TRUE(Picture(1).FileName.empty());
    EXPECT_EQ(Picture(1).X, 10) << "erasing keeps the other values";
    TOrvaleBoard board(16, 16);
    pictures_.DrawAll(board, screen_);
    EXPECT_EQ(board.ScanLine(10)[10], 0);
}

TEST_F(PictureTest, SavedListsComeBackAsTheTwentyPictures) {
    // An untouched set saves as the count 20 followed by each id with an empty record ended by
    // 0x00.
    std::vector<std::uint8_t> defaults = {0x14};
    for (std::uint8_t id = 1; id <= 20; ++id) defaults.insert(defaults.end(), {id, 0x00});
    EXPECT_EQ(pictures_.SaveToBytes(), defaults);

    const std::vector<std::uint8_t> odd = {
        0x03,                                                        // three pictures
        0x00, 0x00,                                                  // id 0, nothing
        0x02,                                                        // id 2:
        0x01, 0x03, 'd',  'o',  't',                                 // file "dot"
        0x04, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x40,  // x 4.0
        0x21, 0x01, 0x32,                                            // target magnification 50
        0x00, 0x19, 0x00,                                            // id 25, nothing
    };
    // Shown before the load so the test can check the load resets it.
    ShowPlain(5, "dot", 7, 7);
    ByteStream stream(odd);
    // Ids 0 and 25 lie outside 1 to 20 and are skipped; the set keeps its 20 slots in id order.
    pictures_.LoadFromStream(stream);
    ASSERT_EQ(pictures_.Count(), 20);
    EXPECT_EQ(pictures_.Items(0)->Id, 1);
    EXPECT_EQ(pictures_.Items(19)->Id, 20);
    EXPECT_EQ(Picture(2).X, 4.0);
    EXPECT_EQ(Picture(2).TargetMagnification, 50);
    EXPECT_EQ(Picture(2).Sheet.Width(), 2) << "the image is loaded again";
    EXPECT_TRUE(Picture(5).FileName.empty()) << "a picture the save does not hold is reset";
    EXPECT_EQ(Picture(5).Sheet.Width(), 0);

    // Saving the loaded set and loading it into a fresh set brings picture 2's values back.
    std::vector<std::uint8_t> saved = pictures_.SaveToBytes();
    TLcfgPicture again(game_.Files());
    ByteStream back(saved);
    again.LoadFromStream(back);
    EXPECT_EQ(again.Picture(2)->X, 4.0);
    EXPECT_EQ(again.Picture(2)->FileName, "dot");
}

TEST_F(PictureTest, OnlyATransferToAnotherMapClearsPicturesAndFlash) {
    ShowPlain(1, "dot", 10, 10);
    screen_.StartFlash(31, 31, 31, 20, 30);
    // Both map ids are 4, so nothing is cleared: the picture and the flash stay.
    ClearEffectsForTransfer(screen_, pictures_, 4, 4);
    EXPECT_EQ(Picture(1).FileName, "dot");
    EXPECT_EQ(screen_.CurrentFlashLevel(), 20);

    // Animation 1 is added to the database so a map animation can be started and then seen to
    // stop.
    database_.Animations().Obtain(1);
    screen_.ShowMapAnimation(1, 10001, false);
    // With different map ids, pictures lose name and image, the flash level and colour drop to 0,
    // and the animation stops.
    ClearEffectsForTransfer(screen_, pictures_, 4, 5);
    EXPECT_TRUE(Picture(1).FileName.empty());
    EXPECT_EQ(Picture(1).Sheet.Width(), 0);
    EXPECT_EQ(screen_.CurrentFlashLevel(), 0);
    EXPECT_EQ(screen_.FlashRed, 0);
    EXPECT_FALSE(screen_.AnimationPlaying);
}

}  // namespace
}  // namespace vandrel
