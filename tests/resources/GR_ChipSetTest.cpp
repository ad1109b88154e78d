/*
 * Checks how the chipset graphic maps tile ids to 8 x 8 quarters of its picture, animates water
 * and animated tiles from a frame counter, scales tiles, and derives per-tile opaque and empty
 * flags. The fixture attaches a tileset record, fills the chip sheet with the index pattern and
 * then calls RefreshEntries. Any later change to the sheet is followed by RefreshEntries before
 * flags are read. DrawsQuarters draws one id and compares each quarter with the picture square the
 * case names. The last test loads real files through LoadChipset and SetTileset.
 */
#include "resources/GR_ChipSet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "resources/TileSheets.h"
#include "shell/GameFolder.h"

namespace vandrel {
namespace {

using testing::IndexAt;
using testing::kUntouched;
using testing::PatternIndex;

// The picture position, in sheet pixels, that one drawn quarter is copied from.
struct Corner {
    int X;
    int Y;
};
using QuarterSources = std::array<Corner, 4>;

// The four quarters of one 16 x 16 square of the picture.
constexpr QuarterSources Square(int x, int y) { return {{{x, y}, {x + 8, y}, {x, y + 8}, {x + 8, y + 8}}}; }

class ChipSetTest : public ::testing::Test {
protected:
    ChipSetTest()
        : files_(game_.Path().string(), std::nullopt, shell::UserFolders{user_ / "config", user_ / "data"}),
          record_(1),
          graphic_(files_) {
        // RefreshEntries runs after the fill so the opaque and empty flags describe the pattern.
        graphic_.SetTileset(&record_);
        testing::FillPattern(graphic_.ChipSheet);
        graphic_.RefreshEntries();
    }

    // Draws `id` at (8, 8) of a fresh board and reports the first pixel of
    // each quarter that does not come from the expected picture cell.
    ::testing::AssertionResult DrawsQuarters(int id, int counter, const QuarterSources& expected) {
        TOrvaleBoard board = testing::UntouchedBoard(32, 32);
        graphic_.DrawTile(board, 8, 8, id, counter);
        // Quarter q covers board (8 + 8 * (q % 2), 8 + 8 * (q / 2)) and must match the picture
        // from expected[q]. The first mismatch ends the check and names the quarter and the pixel.
        for (int q = 0; q < 4; ++q) {
            const Corner source = expected[static_cast<std::size_t>(q)];
            for (int j = 0; j < 8; ++j) {
                for (int i = 0; i < 8; ++i) {
                    const int bx = 8 + 8 * (q % 2) + i;
                    const int by = 8 + 8 * (q / 2) + j;
                    if (IndexAt(board, bx, by) != PatternIndex(source.X + i, source.Y + j)) {
                        return ::testing::AssertionFailure()
                               << "quarter " << q << " is not from (" << source.X << ", " << source.Y
                               << "): differs at its pixel (" << i << ", " << j << ")";
                    }
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    testing::TempFolder game_;
    testing::TempFolder user_;
    shell::GameFiles files_;
    TLcfChipSetItem record_;
    TLcfChipSetGraphic graphic_;
};

TEST_F(ChipSetTest, TileIdsDrawTheirPictureCells) {
    const struct {
        const char* name;
        int id;
        int counter;
        QuarterSources quarters;
    } cases[] = {
        {"water kind 0, shape 0: open water", 0, 0, Square(0, 64)},
        {"water at counter 24 shows the second frame", 0, 24, Square(16, 64)},
        {"water shape 1: inner corner top-left", 1, 0, {{{0, 48}, {8, 64}, {0, 72}, {8, 72}}}},
        {"water shape 24: shores on the right", 24, 0, {{{0, 64}, {8, 16}, {0, 72}, {8, 24}}}},
        {"water shape 33: shores above and below", 33, 0, Square(0, 32)},
        {"water corner bit 1", 50, 0, {{{0, 80}, {8, 64}, {0, 72}, {8, 72}}}},
        {"water with all four corner bits", 750, 0, Square(0, 80)},
        {"water kind 1 takes styles 0-3 further right", 1001, 0, {{{48, 48}, {8, 64}, {0, 72}, {8, 72}}}},
        {"water kind 1, shape 46", 1046, 0, Square(48, 0)},
        {"water kind 1 corner bit 2 in frame 1", 1100, 24, {{{16, 64}, {24, 80}, {16, 72}, {24, 72}}}},
        {"water kind 2 takes open water from y 112", 2000, 0, Square(0, 112)},
        {"water kind 2, shape 49", 2049, 0, Square(0, 96)},
        {"water kind 2 corners from y 96", 2400, 0, {{{0, 112}, {8, 112}, {0, 120}, {8, 104}}}},
        {"animated tile 0 frame 0", 3000, 5, Square(48, 64)},
        {"animated tile 1 frame 0", 3050, 0, Square(64, 64)},
        {"animated tile 1 frame 1", 3050, 6, Square(64, 80)},
        {"animated tile 1 frame 2", 3050, 12, Square(64, 96)},
        {"animated tile 1 frame 3", 3050, 18, Square(64, 112)},
        {"animated tile 1 back to frame 0", 3050, 24, Square(64, 64)},
        {"animated tile 2 frame 2", 3100, 13, Square(80, 96)},
        {"autotile 1, shape 0", 4050, 0, Square(64, 160)},
        {"autotile 0, shape 1", 4001, 0, {{{32, 128}, {24, 160}, {16, 168}, {24, 168}}}},
        {"autotile 0, shape 46: four outer corners", 4046, 0, {{{0, 144}, {40, 144}, {0, 184}, {40, 184}}}},
        {"autotile 4, shape 20", 4220, 0, Square(112, 16)},
        {"autotile 11, shape 49", 4599, 0, Square(144, 192)},
        {"lower tile 0", 5000, 0, Square(192, 0)},
        {"lower tile 6", 5006, 0, Square(192, 16)},
        {"lower tile 95", 5095, 0, Square(272, 240)},
        {"lower tile 96", 5096, 0, Square(288, 0)},
        {"lower tile 143", 5143, 0, Square(368, 112)},
        {"upper tile 0", 10000, 0, Square(288, 128)},
        {"upper tile 47", 10047, 0, Square(368, 240)},
        {"upper tile 48", 10048, 0, Square(384, 0)},
        {"upper tile 143", 10143, 0, Square(464, 240)},
    };
    // Water ids are kind * 1000 + 50 * corner bits + shape. 50 sets bit 1, which draws the
    // top-left quarter from y 80; 1100 sets bit 2, the top-right quarter; 750 sets all four bits.
    // Counter 24 moves water one frame, 16 pixels to the right. Animated tiles 3000, 3050 and 3100
    // use columns 48, 64 and 80 and step 16 down every 6 counts, wrapping after 24.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lower and upper tiles fill 6-column, 16-row blocks of 16-pixel squares from x 192. Lower
        // tile 6 is column 0, row 1, at (192, 16). Lower tile 96 starts the next block at x 288,
        // and upper tile 0 continues that block at row 8, (288, 128).
        EXPECT_TRUE(DrawsQuarters(c.id, c.counter, c.quarters));
    }
}

TEST_F(ChipSetTest, WaterFramesFollowTheTilesetsPaceAndPattern) {
    const struct {
        const char* name;
        int speed;
        int cycle;
        std::vector<int> counters;
        std::vector<int> frames;
    } cases[] = {
        {"slow, 0 1 2 1", 0, 0, {0, 23, 24, 48, 72, 96, 120}, {0, 0, 1, 2, 1, 0, 1}},
        {"slow, 0 1 2", 0, 1, {0, 24, 48, 72, 96}, {0, 1, 2, 0, 1}},
        {"fast, 0 1 2 1", 1, 0, {0, 11, 12, 24, 36, 48}, {0, 0, 1, 2, 1, 0}},
        {"fast, 0 1 2", 1, 1, {12, 24, 36}, {1, 2, 0}},
    };
    // Speed 0 changes frame every 24 counts and speed 1 every 12. Cycle 0 runs 0, 1, 2, 1 and
    // cycle 1 runs 0, 1, 2. So at speed 0 with cycle 0, counter 120 is step 5 of the four-step
    // loop, which is frame 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record_.AnimationSpeed = c.speed;
        record_.AnimationCycle = c.cycle;
        for (std::size_t i = 0; i < c.counters.size(); ++i) {
            SCOPED_TRACE("counter " + std::to_string(c.counters[i]));
            // Frame f of open water is the square at (16 * f, 64).
            EXPECT_TRUE(DrawsQuarters(0, c.counters[i], Square(16 * c.frames[i], 64)));
        }
    }
}

TEST_F(ChipSetTest, IdsWithoutAPictureDrawNothing) {
    // Ids between the ranges, past animated tile 2, past autotile 11, past lower tile 143 and past
    // upper tile 143 draw nothing.
    for (const int id : {-1, 3150, 3999, 4600, 4999, 5144, 9999, 10144, 19999, 20000}) {
        SCOPED_TRACE(id);
        TOrvaleBoard board = testing::UntouchedBoard(32, 32);
        graphic_.DrawTile(board, 8, 8, id, 0);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) ASSERT_EQ(IndexAt(board, x, y), kUntouched) << x << ", " << y;
        }
    }
}

TEST_F(ChipSetTest, OtherSizesStretchTheTile) {
    // Doubled: every picture pixel covers 2 x 2 board pixels, for a single
    // square and for a tile composed of quarters alike.
    for (const auto& [id, quarters] : {std::pair{5000, Square(192, 0)},
                                       std::pair{4001, QuarterSources{{{32, 128}, {24, 160}, {16, 168}, {24, 168}}}}}) {
        SCOPED_TRACE(id);
        TOrvaleBoard board = testing::UntouchedBoard(40, 40);
        // The extra argument 32 is the drawn size, so each 8-pixel quarter covers 16 board pixels.
        // Board offset (x, y) reads quarter (y / 16) * 2 + x / 16, at ((x % 16) / 2, (y % 16) / 2)
        // inside it.
        graphic_.DrawTile(board, 4, 4, id, 0, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const Corner source = quarters[static_cast<std::size_t>((y / 16) * 2 + x / 16)];
                ASSERT_EQ(IndexAt(board, 4 + x, 4 + y), PatternIndex(source.X + (x % 16) / 2, source.Y + (y % 16) / 2))
                    << x << ", " << y;
            }
        }
        // The tile ends at 4 + 32, so (36, 36) stays untouched.
        EXPECT_EQ(IndexAt(board, 36, 36), kUntouched);
    }
}

TEST_F(ChipSetTest, OpaqueAndEmptyFlagsCoverTheirRectangles) {
    auto& sheet = graphic_.ChipSheet;
    const struct {
        const char* name;
        int holeX;
        int holeY;
        std::vector<int> losing;   // opaque before the hole, not after
        std::vector<int> keeping;  // opaque either way
    } cases[] = {
        {"last pixel of the water bands", 95, 63, {0, 1049, 1000, 2999}, {3000, 4000}},
        {"last pixel of water below the bands", 47, 127, {0, 2000}, {3000}},
        {"animated strip 0, not water", 48, 64, {3000, 3049}, {0, 3050, 3100}},
        {"animated strip 2", 95, 127, {3100}, {3050, 0}},
        {"autotile 4's last pixel", 143, 63, {4200, 4249}, {4250, 4150}},
        {"autotile 1's first pixel", 48, 128, {4050}, {4000, 4100}},
        {"lower tile 0", 192, 0, {5000}, {5001, 5006}},
        {"lower tile 143", 383, 127, {5143}, {5142}},
    };
    // A tile is opaque only when no pixel of the picture areas it draws from holds index 0. One
    // zero pixel clears the flag of every id whose sources include it. (95, 63) is shared by water
    // kinds 0 to 2, while (47, 127) lies in the sources of kinds 0 and 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet is refilled and the flags refreshed for each case, so earlier holes do not
        // carry over.
        testing::FillPattern(sheet);
        graphic_.RefreshEntries();
        for (const int id : c.losing) EXPECT_TRUE(graphic_.IsTileOpaque(id)) << id << " before the hole";
        // The flags are read only after RefreshEntries, which recomputes them from the edited
        // sheet.
        sheet.ScanLine(c.holeY)[c.holeX] = 0;
        graphic_.RefreshEntries();
        for (const int id : c.losing) EXPECT_FALSE(graphic_.IsTileOpaque(id)) << id;
        for (const int id : c.keeping) EXPECT_TRUE(graphic_.IsTileOpaque(id)) << id;
    }
    testing::FillPattern(sheet);
    graphic_.RefreshEntries();
    // Upper tiles and out-of-range ids report no opaque flag, even on a full sheet.
    for (const int id : {-1, 3150, 4600, 5144, 10000, 10143, 20000}) {
        EXPECT_FALSE(graphic_.IsTileOpaque(id)) << id << " has no opaque flag";
    }

    // After Clear, a single non-zero pixel makes lower tile 0 (x 192 to 207, y 0 to 15) and upper
    // tile 0 (x 288 to 303, y 128 to 143) non-empty, and the rest of those ranges is empty. Water,
    // autotiles and out-of-range ids report false.
    sheet.Clear();
    sheet.ScanLine(128)[295] = 7;  // inside upper tile 0
    sheet.ScanLine(15)[207] = 7;   // inside lower tile 0
    graphic_.RefreshEntries();
    const struct {
        int id;
        bool empty;
    } empties[] = {{5000, false}, {5001, true}, {5143, true},  {10000, false}, {10001, true},
                   {10143, true}, {0, false},   {4000, false}, {5144, false},  {10144, false}};
    for (const auto& e : empties) EXPECT_EQ(graphic_.IsTileEmpty(e.id), e.empty) << e.id;
}

TEST_F(ChipSetTest, AnEmptyTileIsSkippedOnlyOnATransparentSheet) {
    auto& sheet = graphic_.ChipSheet;
    // Lower tile 0's square is set to index 0, so its empty flag is true.
    sheet.FillRect({192, 0, 208, 16}, 0);
    graphic_.RefreshEntries();
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        // On a transparent sheet the empty tile is skipped; otherwise it is drawn and writes index
        // 0.
        graphic_.SetTransparent(transparent);
        TOrvaleBoard board = testing::UntouchedBoard(16, 16);
        graphic_.DrawTile(board, 0, 0, 5000, 0);
        EXPECT_EQ(IndexAt(board, 5, 5), transparent ? kUntouched : 0);
    }
}

TEST_F(ChipSetTest, OpacityLevelsStepBy30) {
    // Opacity is 255 - 30 * level, so level 3 gives 165 and level 7 gives 45.
    for (const auto& [level, opacity] : {std::pair{0, 255}, std::pair{3, 165}, std::pair{7, 45}}) {
        graphic_.SetOpacityLevel(level);
        EXPECT_EQ(graphic_.ChipSheet.Opacity(), opacity) << "level " << level;
    }
}

TEST_F(ChipSetTest, PicturesLoadOnlyThroughTheResolver) {
    // The file holds index 3 everywhere except index 9 at the first pixel, with palette entry 9
    // set, so that pixel and colour show whether this file was loaded.
    OrvaleImage image;
    image.Width = TLcfChipSetGraphic::kSheetWidth;
    image.Height = TLcfChipSetGraphic::kSheetHeight;
    image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height, 3);
    image.Pixels[0] = 9;
    image.Palette[9] = {200, 100, 50, 0};
    platform::WriteWholeFile(game_.Write("ChipSet/Town.bmp"), WriteImage(image, OrvaleImageFormat::Bmp));
    auto& sheet = graphic_.ChipSheet;

    // The record names the picture in capitals while the file is Town.bmp. The load still finds
    // it, and FileName keeps the spelling given.
    record_.PictureName = "TOWN";
    graphic_.SetTileset(&record_);
    EXPECT_EQ(graphic_.FileName(), "TOWN");
    EXPECT_EQ(sheet.ScanLine(0)[0], 9);
    EXPECT_EQ(sheet.ScanLine(255)[479], 3);
    EXPECT_EQ(sheet.Palette[9].Red, 200);
    EXPECT_TRUE(graphic_.IsTileOpaque(5000)) << "flags follow the loaded picture";

    // The marked pixel shows whether LoadChipset with the current name reads the file again.
    sheet.ScanLine(0)[0] = 1;
    graphic_.LoadChipset("TOWN");
    EXPECT_EQ(sheet.ScanLine(0)[0], 1) << "the same name again loads nothing";

    const struct {
        const char* name;
        const char* message;
    } missing[] = {
        {"Nowhere", "Cannot open file \"ChipSet/Nowhere\": No such file"},
        {"..\\..\\Town", "Cannot open file \"ChipSet/..\\..\\Town\": No such file"},
        {"/etc/passwd", "Cannot open file \"ChipSet//etc/passwd\": No such file"},
    };
    // Each missing name fails with the message built from "ChipSet/" and the name as given. The
    // failure leaves the graphic emptied, with no file name, a zeroed sheet and no opaque flags.
    for (const auto& m : missing) {
        SCOPED_TRACE(m.name);
        try {
            graphic_.LoadChipset(m.name);
            ADD_FAILURE() << "loaded";
        } catch (const EFileError& error) {
            EXPECT_STREQ(error.what(), m.message);
        }
        EXPECT_EQ(graphic_.FileName(), "");
        EXPECT_EQ(sheet.ScanLine(0)[0], 0) << "nothing of the old picture stays";
        EXPECT_FALSE(graphic_.IsTileOpaque(5000));
    }
    // The failure reset the name, so this load reads the file again.
    graphic_.LoadChipset("Town");
    EXPECT_EQ(sheet.ScanLine(0)[0], 9) << "a load after a failed one reads the file again";

    // Detaching the tileset clears the name and the pixels but keeps the sheet at its fixed size.
    graphic_.SetTileset(nullptr);
    EXPECT_EQ(graphic_.FileName(), "");
    EXPECT_EQ(sheet.ScanLine(0)[0], 0);
    EXPECT_EQ(sheet.Width(), TLcfChipSetGraphic::kSheetWidth);
}

}  // namespace
}  // namespace vandrel
