/*
 * Tests the map panorama layer TLcfgPanorama. It reads the picture the map state names, builds a
 * wrap sheet from it, keeps a wrapped scroll offset and draws 16 x 16 cells from that sheet. The
 * fixture writes three indexed pictures into its game folder. Use enables one on the map and calls
 * Reload, which every size and offset check needs first. Offsets count 32 units per picture pixel,
 * wrap modulo the picture size, and follow the map display through SyncToMap when their axis does
 * not scroll.
 */
#include "state/LGD_Panorama.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "state/LGD_Map.h"
#include "state/StateTestSupport.h"

namespace vandrel {
namespace {

using testing::IndexColor;

// Pixel (x, y) of the test pictures has index 1 + x + 21·y (x < 20, y < 10).
std::uint8_t PictureIndex(int x, int y) { return static_cast<std::uint8_t>(1 + x + 21 * y); }

class PanoramaTest : public ::testing::Test {
protected:
    // band is 20 x 10 with a distinct index per pixel, wide is 480 x 240, and screen is 320 x 240,
    // the screen size in pixels. The default map is 40 x 30 tiles without loops.
    PanoramaTest() {
        Shape(40, 30, 0);
        game_.WriteImage("Panorama/band.bmp", 20, 10, PictureIndex);
        game_.WriteImage("Panorama/wide.bmp", 480, 240, [](int, int) { return 1; });
        game_.WriteImage("Panorama/screen.bmp", 320, 240, [](int, int) { return 1; });
    }

    void Shape(int width, int height, std::uint8_t loopType) {
        map_.Width = width;
        map_.Height = height;
        map_.LoopType = loopType;
        map_.AfterLoad();
    }

    void Use(const std::string& name, bool scrollH, bool scrollV) {
        map_.PanoramaEnabled = true;
        map_.PanoramaName = name;
        map_.PanoramaScrollH = scrollH;
        map_.PanoramaScrollV = scrollV;
        panorama_.Reload();
    }

    testing::GameFolderFixture game_;
    TLcfGameDatabase database_;
    TLcfMapIndex tree_;
    TLcfMap map_;
    TLcfgMap state_{map_, tree_, database_};
    TLcfgPanorama panorama_{state_, game_.Files()};
};

TEST_F(PanoramaTest, ReloadAddsWrapMarginsThatRepeatThePicture) {
    Use("band", true, true);
    ASSERT_EQ(panorama_.Width, 20);
    ASSERT_EQ(panorama_.Height, 10);
    // The sheet is the picture plus 16 pixels on each axis: 20 + 16 = 36 and 10 + 16 = 26.
    ASSERT_EQ(panorama_.Sheet.Width(), 36);
    ASSERT_EQ(panorama_.Sheet.Height(), 26);
    // The picture is narrower and lower than a margin: the margins repeat
    // it, so rows 10-19 and 20-25 show rows 0-9 and 0-5 again.
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 36; ++x) {
            ASSERT_EQ(panorama_.Sheet.ScanLine(y)[x], PictureIndex(x % 20, y % 10)) << x << "," << y;
        }
    }

    struct Case {
        const char* name;
        bool enabled;
        const char* picture;
        int width, height, sheetWidth, sheetHeight;
    };
    // Disabled leaves every size at 0 even with a name. Enabled without a name gives a 16 x 16
    // picture and a 32 x 32 sheet, and wide gives 480 + 16 by 240 + 16.
    const Case cases[] = {
        {"disabled", false, "band", 0, 0, 0, 0},
        {"enabled without a picture", true, "", 16, 16, 32, 32},
        {"a picture", true, "wide", 480, 240, 496, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_.PanoramaEnabled = c.enabled;
        map_.PanoramaName = c.picture;
        panorama_.Reload();
        EXPECT_EQ(panorama_.Width, c.width);
        EXPECT_EQ(panorama_.Height, c.height);
        EXPECT_EQ(panorama_.Sheet.Width(), c.sheetWidth);
        EXPECT_EQ(panorama_.Sheet.Height(), c.sheetHeight);
    }
}

TEST_F(PanoramaTest, AMissingOrUnreadablePictureLeavesNoPanoramaAndSaysSo) {
    game_.Game().Write("Panorama/broken.bmp", "BM but nothing after");
    std::ostringstream notices;
    game_.CaptureNotices(notices);
    const struct {
        const char* picture;
        const char* notice;
    } cases[] = {
        {"nowhere", "vandrel: image \"Panorama/nowhere\" not shown: no such file\n"},
        {"broken", "vandrel: image \"Panorama/broken\" not shown: Stream read error\n"},
    };
    // Each case loads band first, so a failed reload is seen to drop the previous picture: the
    // sizes become 0 and DrawCell leaves the board at 0. The truncated bitmap fails while reading,
    // and the missing file fails before any read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        notices.str("");
        Use("band", true, true);
        map_.PanoramaName = c.picture;
        panorama_.Reload();
        EXPECT_EQ(panorama_.Width, 0);
        EXPECT_EQ(panorama_.Height, 0);
        EXPECT_EQ(panorama_.Sheet.Width(), 0);
        EXPECT_EQ(notices.str(), c.notice);
        TOrvaleBoard board(16, 16);
        panorama_.DrawCell(board, 0, 0, 0, 0);
        EXPECT_EQ(board.ScanLine(0)[0], 0);
    }
}

TEST_F(PanoramaTest, OffsetsStayWithinThePicture) {
    Use("band", true, true);  // 640 x 320 units
    struct Case {
        const char* name;
        std::int32_t x, y, expectedX, expectedY;
    };
    // One picture turn is 640 by 320 units. The smallest int32 reduces by its remainder:
    // 2147483648 mod 640 = 128, so it lands on 640 - 128 = 512, and vertically on 320 - 128 = 192.
    const Case cases[] = {
        {"inside", 100, 100, 100, 100},
        {"one unit left of 0", -1, -1, 639, 319},
        {"a whole turn", 640, 320, 0, 0},
        {"far negative", -2147483647 - 1, -2147483647 - 1, 512, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panorama_.SetX(c.x);
        panorama_.SetY(c.y);
        EXPECT_EQ(panorama_.X, c.expectedX);
        EXPECT_EQ(panorama_.Y, c.expectedY);
    }
    panorama_.SetX(0);
    panorama_.SetY(0);
    // MoveLeft and MoveUp subtract and wrap: 0 - 16 gives 640 - 16 and 320 - 16.
    panorama_.MoveLeft(16);
    EXPECT_EQ(panorama_.X, 624);
    panorama_.MoveUp(16);
    EXPECT_EQ(panorama_.Y, 304);

    map_.PanoramaEnabled = false;
    panorama_.Reload();
    panorama_.SetX(77);
    EXPECT_EQ(panorama_.X, 0) << "no size, no offset";
}

TEST_F(PanoramaTest, AutoScrollMovesByPowersOfTwo) {
    Use("band", true, true);  // 640 x 320 units
    map_.PanoramaAutoH = true;
    map_.PanoramaAutoV = true;
    struct Case {
        const char* name;
        std::int32_t speedH, speedV;
        std::int32_t x, y;  // after one frame from (0, 0)
    };
    // One frame moves by 2 to the power of |speed| units: speed 2 gives 4 and -3 gives 8. A
    // negative speed raises X and lowers Y, and a positive one does the reverse. 40 and -40 move
    // by 256, giving 640 - 256 = 384 and 320 - 256 = 64.
    const Case cases[] = {
        {"-3: a quarter pixel right and up", -3, -3, 8, 320 - 8},
        {"2: left and down", 2, 2, 640 - 4, 4},
        {"0 stays", 0, 0, 0, 0},
        {"a huge speed lands where the full power would", 40, -40, 384, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_.PanoramaSpeedH = c.speedH;
        map_.PanoramaSpeedV = c.speedV;
        panorama_.SetX(0);
        panorama_.SetY(0);
        panorama_.AutoScroll();
        EXPECT_EQ(panorama_.X, c.x);
        EXPECT_EQ(panorama_.Y, c.y);
    }
    map_.PanoramaSpeedH = -3;
    panorama_.SetX(0);
    for (int frame = 0; frame < 10; ++frame) panorama_.AutoScroll();
    // Ten frames of 8 units each give 80.
    EXPECT_EQ(panorama_.X, 80);

    // Auto scroll needs the scroll flag of its axis too.
    map_.PanoramaScrollH = false;
    map_.PanoramaScrollV = false;
    panorama_.SetX(40);
    panorama_.AutoScroll();
    EXPECT_EQ(panorama_.X, 40);
}

TEST_F(PanoramaTest, AFixedPanoramaPansInProportionToTheDisplay) {
    struct Case {
        const char* name;
        const char* picture;
        int mapWidth;
        std::uint8_t loopType;
        std::int32_t displayX, expectedX;
    };
    // Display scroll runs over (40 - 20) * 256 = 5120 map units, and the picture's 160 spare
    // pixels are 160 * 32 = 5120 panorama units. The offset is therefore displayX * 5120 / 5120,
    // which is 2560 half way. A screen-wide picture has nothing to spare and a 20-tile map has
    // nothing to scroll, so both give 0.
    const Case cases[] = {
        // 40-tile map: 320 pixels of scroll; the picture has 160 to spare.
        {"half way", "wide", 40, 0, 2560, 2560},
        {"at the end", "wide", 40, 0, 5120, 5120},
        {"a picture as wide as the screen never moves", "screen", 40, 0, 5120, 0},
        {"a map as wide as the screen", "wide", 20, 0, 0, 0},
        {"a looping map leaves it alone", "wide", 40, 2, 2560, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(c.mapWidth, 30, c.loopType);
        Use(c.picture, false, false);
        // Setting 77 first shows which cases overwrite the offset: only the looping map keeps it.
        panorama_.SetX(77);
        state_.SetDisplayX(c.displayX);
        panorama_.SyncToMap();
        EXPECT_EQ(panorama_.X, c.expectedX);
    }
    // A fixed axis follows the map's scrolls through SyncToMap.
    Shape(40, 30, 0);
    Use("wide", false, false);
    state_.DisplayX = 1280;
    // On a non-scrolling axis the 16 is not added. The offset comes from DisplayX 1280, a quarter
    // of 5120, giving 1280.
    panorama_.MoveRight(16);
    EXPECT_EQ(panorama_.X, 1280);
}

TEST_F(PanoramaTest, DrawCellCopiesTheWrappedBlock) {
    Use("band", true, true);
    struct Case {
        const char* name;
        std::int32_t x, y;
        int sx, sy, offX, offY;
        int sourceX, sourceY;  // picture point shown at (sx, sy)
    };
    // The source point is the offset in pixels plus the cell's screen point minus the shake,
    // wrapped by the picture size. X 160 units is 5 pixels, so 5 + 16 - 2 = 19 and 3 + 0 + 1 = 4.
    // A shake of 45 gives (0 - 45) mod 20 = 15.
    const Case cases[] = {
        {"offsets", 5 * 32, 3 * 32, 16, 0, 0, 0, 1, 3},
        {"shake runs across the wrap", 5 * 32, 3 * 32, 16, 0, 2, -1, 19, 4},
        {"start of the screen", 0, 0, 0, 16, 0, 0, 0, 6},
        {"a shake larger than the picture", 0, 0, 0, 0, 45, 0, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOrvaleBoard board(48, 40);
        panorama_.X = c.x;
        panorama_.Y = c.y;
        panorama_.DrawCell(board, c.sx, c.sy, c.offX, c.offY);
        for (int j = 0; j < 16; ++j) {
            for (int i = 0; i < 16; ++i) {
                const int expected = PictureIndex((c.sourceX + i) % 20, (c.sourceY + j) % 10);
                ASSERT_EQ(board.ScanLine(c.sy + j)[c.sx + i], IndexColor(expected)) << i << "," << j;
            }
        }
        // The point checked lies just outside the 16 x 16 cell, at row 16 or row 0.
        EXPECT_EQ(board.ScanLine(c.sy == 0 ? 16 : 0)[c.sx], 0) << "nothing outside the cell";
    }
}

TEST_F(PanoramaTest, ItsEmptySaveRecordReloadsThePictureAndKeepsTheOffsets) {
    Use("band", true, true);
    panorama_.SetX(100);
    panorama_.SetY(50);
    // The panorama's save record is only the end marker. Loading it reloads the picture the map
    // names now, so wide at 480, but leaves the offsets 100 and 50 as they were.
    EXPECT_EQ(panorama_.SaveToBytes(), (std::vector<std::uint8_t>{0x00}));
    map_.PanoramaName = "wide";
    ByteStream stream(std::vector<std::uint8_t>{0x00});
    panorama_.LoadFromStream(stream);
    EXPECT_EQ(panorama_.Width, 480);
    EXPECT_EQ(panorama_.X, 100);
    EXPECT_EQ(panorama_.Y, 50);
}

}  // namespace
}  // namespace vandrel
