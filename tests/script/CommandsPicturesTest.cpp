/*
 * Checks the show, move and erase picture commands by running short scripts through the map
 * interpreter fixture and reading the picture slots afterwards. Each case builds a fresh
 * MapScriptWorld, so no slot or variable carries over between cases. WriteSun puts a real image in
 * the game folder so that a shown picture gets a sheet. The last tests cover numbers outside the
 * slot range, erasing, and a file the game lacks.
 */
#include "script/CommandsPictures.h"

#include <gtest/gtest.h>

#include "data/LD_TestSupport.h"
#include "orvale/OrvaleImage.h"
#include "script/MapScriptFixture.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MapScriptWorld;

constexpr int kShow = Code(TEventCode::ShowPicture);
constexpr int kMove = Code(TEventCode::MovePicture);
constexpr int kErase = Code(TEventCode::ErasePicture);

// A 4 x 2 picture "Picture/sun.bmp" in the game folder.
void WriteSun(MapScriptWorld& w) {
    OrvaleImage image;
    image.Width = 4;
    image.Height = 2;
    // Eight pixels fill the 4 x 2 image, all with index 1.
    image.Pixels.assign(8, 1);
    const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
    // The image is stored as BMP bytes under a path with an extension, while the show command
    // names it only as "sun".
    w.world.game.Write("Picture/sun.bmp", std::string(bytes.begin(), bytes.end()));
}

TEST(CommandsPicturesTest, ShowPicture) {
    // Variables 7 and 8 hold 40 and 90.
    const struct {
        const char* name;
        // Parameters in order, as the expectations below read them back: picture number, 0 for
        // constant or 1 for variable coordinates, x, y, scroll flag, magnification, transparency,
        // colour-zero flag, red, green, blue, saturation, effect and effect speed.
        std::vector<int> params;
        double x, y;
    } cases[] = {
        {"at constants", {5, 0, 160, 120, 1, 150, 30, 1, 90, 80, 70, 60, 1, 8}, 160, 120},
        {"at variables", {5, 1, 7, 8, 1, 150, 30, 1, 90, 80, 70, 60, 1, 8}, 40, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        WriteSun(w);
        w.world.system.SetVariable(7, 40);
        w.world.system.SetVariable(8, 90);
        // With p1 = 1, p2 and p3 name variables 7 and 8, so the picture lands at (40, 90) and not
        // at (7, 8).
        w.RunOne({L(kShow, 0, c.params, "sun")});
        const TLcfgPictureItem& p = *w.pictures.Picture(5);
        EXPECT_EQ(p.FileName, "sun");
        EXPECT_EQ(p.Sheet.Width(), 4);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
        EXPECT_TRUE(p.Scrolls);
        EXPECT_EQ(p.Magnification, 150.0);
        EXPECT_EQ(p.Transparency, 30.0);
        EXPECT_TRUE(p.ColorZeroTransparent);
        EXPECT_EQ(p.Red, 90.0);
        EXPECT_EQ(p.Green, 80.0);
        EXPECT_EQ(p.Blue, 70.0);
        EXPECT_EQ(p.Saturation, 60.0);
        EXPECT_EQ(p.Effect, 1);
        EXPECT_EQ(p.EffectSpeed, 8.0);
        EXPECT_EQ(w.mapScripter.WaitFrames, 0);
    }
}

TEST(CommandsPicturesTest, MovePicture) {
    // Picture 2 shows at (100, 100), all at 100 %, no effect; variables 7, 8 hold 40, 90.
    const struct {
        const char* name;
        // Same layout as show up to saturation; then p14 is the duration in tenths of a second and
        // p15 the wait flag. For example, 20 tenths become 120 frames and 5 tenths become 30.
        std::vector<int> params;
        double targetX, targetY;
        std::int32_t frames, waitFrames;
    } cases[] = {
        {"over 2 s", {2, 0, 10, 20, 1, 50, 40, 1, 30, 20, 10, 0, 0, 0, 20, 0}, 10, 20, 120, 0},
        {"to variables, waiting", {2, 1, 7, 8, 0, 50, 40, 0, 30, 20, 10, 0, 0, 0, 5, 1}, 40, 90, 30, 30},
        {"at once, waiting a frame", {2, 0, 10, 20, 0, 50, 40, 0, 30, 20, 10, 0, 0, 0, 0, 1}, 10, 20, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        // These positional arguments give picture 2 an empty file name at (100, 100), with
        // magnification and colours at 100 and no transparency or effect.
        w.pictures.Show(2, "", 100, 100, false, 100, 0, false, 100, 100, 100, 100, 0, 0);
        w.world.system.SetVariable(7, 40);
        w.world.system.SetVariable(8, 90);
        w.RunOne({L(kMove, 0, c.params)});
        const TLcfgPictureItem& p = *w.pictures.Picture(2);
        EXPECT_EQ(p.TargetX, c.targetX);
        EXPECT_EQ(p.TargetY, c.targetY);
        EXPECT_EQ(p.TargetMagnification, 50);
        EXPECT_EQ(p.TargetTransparency, 40);
        EXPECT_EQ(p.TargetRed, 30);
        EXPECT_EQ(p.TargetGreen, 20);
        EXPECT_EQ(p.TargetBlue, 10);
        EXPECT_EQ(p.TargetSaturation, 0);
        EXPECT_FALSE(p.Scrolls) << "p4 is not used";
        EXPECT_EQ(p.Frames, c.frames);
        // Waiting holds the interpreter for the whole move, and a zero duration with the wait flag
        // still costs one frame.
        EXPECT_EQ(w.mapScripter.WaitFrames, c.waitFrames);
    }
}

TEST(CommandsPicturesTest, NumbersOutsideOneToTwentyChangeNothing) {
    for (int number : {0, 21, -1, 1000}) {
        SCOPED_TRACE(number);
        MapScriptWorld w;
        w.Run({L(kShow, 0, {number, 0, 1, 2, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "missing"),
               L(kMove, 0, {number, 0, 1, 2, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10, 1}), L(kErase, 0, {number}),
               testing::Mark(1)});
        EXPECT_EQ(w.Trace(), 1) << "no wait, no error";
        // Every slot from 1 to kPictureCount stays empty, so no out-of-range number was folded
        // into a valid slot.
        for (int id = 1; id <= TLcfgPicture::kPictureCount; ++id) EXPECT_TRUE(w.pictures.Picture(id)->FileName.empty());
    }
}

TEST(CommandsPicturesTest, ErasePictureKeepsItsValues) {
    MapScriptWorld w;
    WriteSun(w);
    w.Run({L(kShow, 0, {20, 0, 16, 8, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "sun"), L(kErase, 0, {20})});
    const TLcfgPictureItem& p = *w.pictures.Picture(20);
    EXPECT_TRUE(p.FileName.empty());
    EXPECT_EQ(p.Sheet.Width(), 0);
    // Erasing clears the file and the sheet but leaves the position that show set.
    EXPECT_EQ(p.X, 16.0);
}

TEST(CommandsPicturesTest, APictureTheGameLacksIsShownEmptyAndTheScriptGoesOn) {
    MapScriptWorld w;
    w.Run({L(kShow, 0, {1, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "moon"), testing::Mark(1)});
    EXPECT_EQ(w.Trace(), 1);
    // The name is kept even though no "moon" file was written, while the sheet stays empty.
    EXPECT_EQ(w.pictures.Picture(1)->FileName, "moon");
    EXPECT_EQ(w.pictures.Picture(1)->Sheet.Width(), 0);
}

}  // namespace
}  // namespace vandrel
