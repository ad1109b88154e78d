/*
 * Tests a tileset record. It maps tile ids to chip indexes and looks up terrain, lower flags and
 * upper flags per chip, giving 0 for any tile or chip outside the tables. It also checks that the
 * terrain, lower and upper blocks (chunks 3, 4 and 5) are written only when changed, and what that
 * means for upper chip 0. Finally it covers a block of the wrong length, the full round trip and
 * the message raised for a missing tileset.
 */
#include "data/LD_ChipSet.h"

#include <gtest/gtest.h>

#include <limits>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::LoadFromBytes;
using testing::RawRecord;
using testing::RoundTrip;

TEST(LD_ChipSet, ChipIndexOfTileIds) {
    // Ids below 1000 share chip 0. From 5000 on, each id is its own chip: 5000 is chip 18 and 5143
    // is chip 161, while 5144 would be 162, just past the lower table. Ids from 10000 map to upper
    // chips counted from 0, with 10200 held at 143. A negative id gives -1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},    {999, 0},   {1000, 1},   {2999, 2},   {3000, 3},  {3049, 3},    {3050, 4},    {4000, 6}, {4049, 6},
        {4050, 7}, {5000, 18}, {5143, 161}, {5144, 162}, {10000, 0}, {10143, 143}, {10200, 143}, {-1, -1},
    };
    for (const auto& [tile, chip] : cases) EXPECT_EQ(TLcfChipSetItem::ChipIndex(tile), chip) << "tile " << tile;
}

TEST(LD_ChipSet, LookupsByTileAndChip) {
    TLcfChipSetItem tileset(1);
    // Chip 161 is the one tile 5143 maps to, and chip 6 covers tile 4049. Tile 0 keeps the reset
    // terrain 1, and tile 10000 reads upper chip 0's reset 31.
    tileset.SetTerrainOfChip(161, 700);
    tileset.LowerFlags[6] = 0x1F;
    tileset.UpperFlags[143] = 0x10;

    EXPECT_EQ(tileset.TerrainOfTile(5143), 700);
    EXPECT_EQ(tileset.TerrainOfTile(0), 1);
    EXPECT_EQ(tileset.LowerFlagsOfTile(4049), 0x1F);
    EXPECT_EQ(tileset.UpperFlagsOfTile(10200), 0x10);
    EXPECT_EQ(tileset.UpperFlagsOfTile(10000), 31);
    // Outside the chip tables every lookup gives 0.
    EXPECT_EQ(tileset.TerrainOfTile(5144), 0);
    EXPECT_EQ(tileset.LowerFlagsOfTile(9999), 0);
    EXPECT_EQ(tileset.TerrainOfTile(-1), 0);
    EXPECT_EQ(tileset.TerrainOfChip(162), 0);
    EXPECT_EQ(tileset.UpperFlagsOfChip(144), 0);
    EXPECT_EQ(tileset.UpperFlagsOfChip(-1), 0);
    // Negative ids mark "no tile": no chip, not chip 0's flags.
    for (const std::int32_t none : {-1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(tileset.UpperFlagsOfTile(none), 0) << none;
        EXPECT_EQ(tileset.LowerFlagsOfTile(none), 0) << none;
        EXPECT_EQ(tileset.TerrainOfTile(none), 0) << none;
    }
    // The largest int32 lands on the clamped upper chip 143, so it reads the 0x10 set above rather
    // than 0.
    EXPECT_EQ(tileset.UpperFlagsOfTile(std::numeric_limits<std::int32_t>::max()), 0x10);
}

TEST(LD_ChipSet, ChipBlocksAreWrittenOnlyWhenChanged) {
    struct Case {
        const char* name;
        void (*change)(TLcfChipSetItem&);
        std::vector<int> chunks;
    };
    // Each case changes one value from its reset and expects only the matching block. Terrain is
    // chunk 3, lower flags chunk 4 and upper flags chunk 5. Setting upper chip 0 to 15 alone
    // writes no block.
    const Case cases[] = {
        {"at reset", [](TLcfChipSetItem&) {}, {}},
        {"upper chip 0 only", [](TLcfChipSetItem& t) { t.UpperFlags[0] = 15; }, {}},
        {"one terrain", [](TLcfChipSetItem& t) { t.SetTerrainOfChip(5, 2); }, {3}},
        {"one lower flag", [](TLcfChipSetItem& t) { t.LowerFlags[161] = 0; }, {4}},
        {"one upper flag", [](TLcfChipSetItem& t) { t.UpperFlags[1] = 0; }, {5}},
    };
    for (const auto& c : cases) {
        TLcfChipSetItem tileset(1);
        c.change(tileset);
        EXPECT_EQ(ChunkIds(tileset.SaveToBytes()), c.chunks) << c.name;
    }
}

TEST(LD_ChipSet, UpperChip0ComesBackAs31WhenTheBlockIsLeftOut) {
    TLcfChipSetItem tileset(1);
    tileset.UpperFlags[0] = 15;
    TLcfChipSetItem copy(1);
    RoundTrip(tileset, copy);
    // Because the save left the upper block out, the copy keeps its reset 31 for chip 0 instead of
    // the 15 that was set.
    EXPECT_EQ(copy.UpperFlagsOfChip(0), 31);
}

TEST(LD_ChipSet, SavesAndLoads) {
    TLcfChipSetItem tileset(2);
    tileset.Name = "World";
    tileset.PictureName = "world1";
    tileset.SetTerrainOfChip(0, 0x0102);
    tileset.LowerFlags[0] = 0;
    tileset.UpperFlags[2] = 0x2F;
    tileset.AnimationCycle = 1;
    tileset.AnimationSpeed = 1;
    const Bytes first = tileset.SaveToBytes();
    // Changing one entry in each of the three blocks makes the save include chunks 3, 4 and 5
    // along with the name, picture and animation chunks.
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1, 2, 3, 4, 5, 11, 12}));
    TLcfChipSetItem copy(2);
    EXPECT_EQ(RoundTrip(tileset, copy), first);
    EXPECT_EQ(copy.TerrainOfChip(0), 0x0102);
    EXPECT_EQ(copy.UpperFlagsOfChip(2), 0x2F);
    EXPECT_EQ(copy.AnimationFrameTicks(), 12);
}

TEST(LD_ChipSet, BlockOfTheWrongLengthKeepsTheResetContent) {
    // Corrupt input: a lower-flag block of 2 bytes instead of 162.
    TLcfChipSetItem tileset(1);
    LoadFromBytes(tileset, RawRecord({{4, {0, 0}}}));
    // The short block is ignored as a whole, so even chip 0 keeps the reset 15 rather than taking
    // the stored 0.
    EXPECT_EQ(tileset.LowerFlagsOfChip(0), 15);
    EXPECT_EQ(tileset.LowerFlagsOfChip(1), 15);
}

TEST(LD_ChipSet, LookupOfAMissingTilesetRaises) {
    TLcfChipSet tilesets;
    EXPECT_EQ(testing::MessageOf([&] { (void)tilesets.ChipSet(1); }), "Invalid ChipSet Name");
}

}  // namespace
}  // namespace vandrel
