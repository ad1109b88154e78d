/*
 * Tests map layers and whole maps: tile lookup with and without wrapping, resizing and its fill
 * values, and the refusal of sizes that are too big. It also covers the save and load of every map
 * field, the check of layer chunks against the width and height read, and the errors raised by
 * malformed files. A fixture folder then checks that LoadMap finds a map file by id and hands the
 * chip set and each event sheet to the graphics in order. Last, it checks that lookups off the map
 * give no chip and no terrain.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "LD_TestSupport.h"
#include "data/ForeignMapFixture.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel {
namespace {

using testing::Bytes;

// Tile id x + 100·y at (x, y), so a result names its cell.
TLcfMapLayer NumberedLayer(int width, int height) {
    TLcfMapLayer layer(0);
    layer.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) layer.SetTile(x, y, static_cast<std::uint16_t>(x + 100 * y));
    }
    return layer;
}

TEST(MapLayer, TileWrapsOnlyOnWrappingAxes) {
    struct Case {
        const char* name;
        bool wrapX, wrapY;
        int x, y;
        int expected;
    };
    // On a 30 x 20 numbered layer, a wrapping axis brings the coordinate back into range: -1
    // becomes 29, 30 becomes 0 and -61 becomes 29. An axis without wrap gives -1 outside the
    // layer. For INT_MAX, 30 times 71582788 is 2147483640, which leaves 7.
    const Case cases[] = {
        {"inside", false, false, 29, 19, 29 + 1900},
        {"left of a horizontal loop", true, false, -1, 5, 29 + 500},
        {"above without vertical loop", true, false, 5, -1, -1},
        {"right of a horizontal loop", true, false, 30, 5, 0 + 500},
        {"far left of a horizontal loop", true, false, -61, 5, 29 + 500},
        {"most negative x", true, false, INT_MIN, 0, 22},  // INT_MIN = -71582788 * 30 - 8
        {"most positive x", true, false, INT_MAX, 0, 7},
        {"below a vertical loop", false, true, 3, 20, 3},
        {"left without horizontal loop", false, true, -1, 3, -1},
        {"both loops", true, true, -1, -1, 29 + 1900},
        {"no loop", false, false, 30, 0, -1},
    };
    for (const Case& c : cases) {
        TLcfMapLayer layer = NumberedLayer(30, 20);
        layer.HorizontalWrap = c.wrapX;
        layer.VerticalWrap = c.wrapY;
        EXPECT_EQ(layer.Tile(c.x, c.y), c.expected) << c.name;
    }
}

TEST(MapLayer, SidesOfZeroOrLessHaveNoCells) {
    // A side of zero or less leaves the layer with no cells, and every lookup then gives -1 even
    // with both wraps on.
    for (const auto& [width, height] : {std::pair{0, 15}, {20, 0}, {-3, 15}, {-3, -4}}) {
        // The constructor argument is the fill value that cells added by Resize take, as the check
        // after growing to 2 x 2 shows.
        TLcfMapLayer layer(10000);
        layer.Resize(width, height);
        layer.HorizontalWrap = layer.VerticalWrap = true;
        EXPECT_TRUE(layer.Cells().empty()) << width << "x" << height;
        for (const auto& [x, y] : {std::pair{0, 0}, {-1, -1}, {5, 5}}) {
            EXPECT_EQ(layer.Tile(x, y), -1) << width << "x" << height << " at " << x << "," << y;
        }
        layer.SetTile(0, 0, 7);  // must not write anywhere
        layer.Resize(2, 2);
        EXPECT_EQ(layer.Tile(1, 1), 10000) << "growing again fills";
    }
}

TEST(MapLayer, ResizeKeepsTheOverlapAndFillsTheRest) {
    TLcfMapLayer layer = NumberedLayer(20, 15);
    // Shrinking the width to 10 keeps columns 0 to 9 of rows 0 to 14 in place. Rows 15 to 19 are
    // new and hold the layer's fill value, which is 0 here.
    layer.Resize(10, 20);
    EXPECT_EQ(layer.Width(), 10);
    EXPECT_EQ(layer.Tile(9, 14), 9 + 1400);
    EXPECT_EQ(layer.Tile(0, 15), 0) << "new rows take the fill value";
    EXPECT_EQ(layer.Tile(10, 0), -1);

    TLcfMapLayer upper(10000);
    upper.Resize(3, 2);
    EXPECT_EQ(upper.Tile(2, 1), 10000);
    try {
        // 100000 by 100000 is ten billion cells, which Resize refuses with a read error while
        // keeping the 3 x 2 cells.
        upper.Resize(100000, 100000);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "Stream read error");
    }
    EXPECT_EQ(upper.Cells().size(), 6u) << "a refused size leaves the layer as it was";
}

void BuildMap(TLcfMap& map) {
    map.ChipSetId = 3;
    map.Width = 30;
    map.Height = 20;
    map.LoopType = static_cast<std::uint8_t>(TMapLoopType::Horizontal);
    map.PanoramaEnabled = true;
    map.PanoramaName = "Sky";
    map.PanoramaAutoH = true;
    map.PanoramaSpeedH = -2;
    // The layers must take the 30 x 20 size before any SetTile, which writes nothing outside the
    // cells.
    map.ResizeLayers();
    // The tiles sit on the map's edges so that, after a reload, the horizontal loop can be checked
    // from just outside them: lower (29, 5) is read at (-1, 5) and upper (0, 0) at (30, 0).
    map.Lower.SetTile(29, 5, 5010);
    map.Upper.SetTile(0, 0, 10007);
    TLcfEventItem& chest = map.Events.Obtain(1);
    chest.X = 4;
    chest.Pages.Obtain(1).CharsetName = "Chest";
    map.Events.Obtain(2).Pages.Obtain(2).CharsetName = "Chest";
    map.SaveCounter = 6;
}

TEST(Map, EveryFieldSurvivesSaveAndLoad) {
    TLcfMap map;
    BuildMap(map);
    // Keep leaves SaveCounter as it is, so the bytes can be compared. A plain SaveToBytes raises
    // it by one, from 6 to 7 below.
    const Bytes saved = map.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
    TLcfMap loaded;
    loaded.LoadFromBytes(saved);
    EXPECT_EQ(loaded.SaveToBytes(TLcfMap::SaveCounterMode::Keep), saved);
    EXPECT_EQ(loaded.ChipSetId, 3);
    EXPECT_EQ(loaded.PanoramaName, "Sky");
    EXPECT_EQ(loaded.PanoramaSpeedH, -2);
    EXPECT_TRUE(loaded.LoopsHorizontally());
    EXPECT_FALSE(loaded.LoopsVertically());
    EXPECT_EQ(loaded.LowerTile(-1, 5), 5010);
    EXPECT_EQ(loaded.UpperTile(30, 0), 10007);
    EXPECT_EQ(loaded.UpperTile(5, -1), -1);
    EXPECT_EQ(loaded.Events.Event(1).X, 4);
    EXPECT_EQ(loaded.SaveCounter, 6);

    (void)loaded.SaveToBytes();
    EXPECT_EQ(loaded.SaveCounter, 7) << "the editor's save counts up";
}

TEST(Map, ForeignFileLoadsRight) {
    TLcfMap map;
    map.LoadFromBytes(testing::ForeignMap());
    EXPECT_EQ(map.Width, 3);
    EXPECT_EQ(map.Height, 2);
    EXPECT_EQ(map.ChipSetId, 2);
    EXPECT_EQ(map.LowerTile(2, 1), 5005) << "a layer stored before the size is still taken";
    EXPECT_EQ(map.UpperTile(-3, 0), 10000);
    const TLcfEventPageItem& page = map.Events.Event(1).Pages.Page(1);
    EXPECT_EQ(page.CharsetName, "Boat");
    ASSERT_EQ(page.Script.Count(), 2);
    EXPECT_EQ(page.Script.Line(0).Code, 10);
}

TEST(Map, LayerChunksAreCheckedAgainstTheFinalSize) {
    TLcfMap source;
    source.Width = 4;
    source.Height = 3;
    source.ResizeLayers();
    source.Lower.SetTile(3, 2, 77);
    // This is a 4 x 3 lower layer with tile 77 in its last cell, fed in as chunk 71 in each record
    // below.
    const Bytes lowerOf4x3 = source.Lower.ToBytes();

    struct Case {
        const char* name;
        Bytes record;
        int width, height;
        int lowerAt3x2;  // -1: the layer holds its fill value
    };
    // The layer is taken only when its bytes fit the final width and height, whichever chunk came
    // first. With no size chunks the map stays 20 x 15, which is 300 tiles at two bytes each, so
    // the 4 x 3 layer is dropped as well.
    const Case cases[] = {
        {"size before layer", testing::RawRecord({{2, {4}}, {3, {3}}, {71, lowerOf4x3}}), 4, 3, 77},
        {"layer before size", testing::RawRecord({{71, lowerOf4x3}, {2, {4}}, {3, {3}}}), 4, 3, 77},
        {"layer of another size", testing::RawRecord({{2, {5}}, {3, {3}}, {71, lowerOf4x3}}), 5, 3, -1},
        {"no size: 20 x 15 needs 600 bytes", testing::RawRecord({{71, lowerOf4x3}}), 20, 15, -1},
        {"width 0", testing::RawRecord({{2, {0}}, {71, {}}}), 0, 15, -1},
    };
    for (const Case& c : cases) {
        TLcfMap map;
        testing::LoadFromBytes(map, c.record);
        EXPECT_EQ(map.Lower.Width(), c.width) << c.name;
        EXPECT_EQ(map.Lower.Height(), c.height) << c.name;
        EXPECT_EQ(map.Upper.Width(), c.width) << c.name;
        // A dropped lower layer leaves fill 0 in a map that has cells. Width 0 leaves no cells, so
        // the lookup gives -1.
        const int expected = c.lowerAt3x2 >= 0 ? c.lowerAt3x2 : (c.width > 0 ? 0 : -1);
        EXPECT_EQ(map.LowerTile(3, 2), expected) << c.name;
        if (c.width > 3) {
            EXPECT_EQ(map.UpperTile(3, 2), 10000) << c.name;
        }
    }
}

TEST(Map, MalformedFilesRaiseTheReadError) {
    const Bytes good = [] {
        TLcfMap map;
        BuildMap(map);
        return map.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
    }();
    const auto withRecord = [](const Bytes& record) { return testing::Concat({testing::kMapHeader, record}); };
    const Bytes huge = {0x84, 0x80, 0x80, 0x00};  // 2^23 tiles wide
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty file", {}},
        {"database header", testing::Concat({{0x0B, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I', 'O'}, {0x00}})},
        {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"no closing byte", Bytes(good.begin(), good.end() - 1)},
        {"size beyond any map", withRecord(testing::RawRecord({{2, huge}, {3, huge}}))},
        {"negative by positive beyond any map", withRecord(testing::RawRecord({{2, huge}, {3, {0x7F}}}))},
        {"chunk longer than the file", withRecord({0x47, 0x7F, 0x00})},
        // Small files asking for maps of millions of cells: found by
        // fuzzing, when they made every load and save take hundreds of
        // milliseconds.
        {"tall layers", platform::ReadWholeFile(VANDREL_SOURCE_DIR "/tests/fixtures/MapTallLayers.lmu")},
        {"1683 x 1537 layers", platform::ReadWholeFile(VANDREL_SOURCE_DIR "/tests/fixtures/MapWideLayers.lmu")},
    };
    // Each file must throw EReadError with "Stream read error"; a load that finishes without an
    // error fails the case.
    for (const auto& c : cases) {
        TLcfMap map;
        try {
            map.LoadFromBytes(c.file);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EReadError& error) {
            EXPECT_STREQ(error.what(), "Stream read error") << c.name;
        }
    }
    TLcfMap negative;
    // A negative width is not an error: the load succeeds and the layers hold no cells.
    negative.LoadFromBytes(withRecord(testing::RawRecord({{2, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}})));
    EXPECT_TRUE(negative.Lower.Cells().empty()) << "a negative width gives a map without cells";
}

// Records each graphics callback in order, so a test can check what LoadMap hands over and when.
class RecordingGraphics : public MapGraphics {
public:
    void PrepareChipSet(const TLcfChipSetItem& chipSet) override {
        calls.push_back("chipset " + std::to_string(chipSet.Id));
    }
    void BeginSpritePreload() override { calls.push_back("begin"); }
    void PreloadSprite(const std::string& sheetName) override { calls.push_back(sheetName); }
    void EndSpritePreload() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class MapFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test so that tests do not share files, and it is
        // emptied first in case an earlier run left it behind.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("vandrel-map-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Chip set 3 must exist, because the maps from BuildMap name it.
        chipSets_.Obtain(3);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void Write(const std::string& name, TLcfMap& map) {
        // Keep writes the counter as set, so the file matches the source map.
        platform::WriteWholeFile((folder_ / name).string(), map.SaveToBytes(TLcfMap::SaveCounterMode::Keep));
    }

    std::filesystem::path folder_;
    TLcfChipSet chipSets_;
};

TEST_F(MapFolder, LoadMapFindsTheFileAndHandsOverGraphics) {
    TLcfMap source;
    BuildMap(source);
    // The file names differ in letter case and in digit count, and LoadMap must still find map 7
    // from "map0007.LMU". FileNameOf pads ids to four digits and leaves longer ids as they are.
    Write("map0007.LMU", source);
    source.Width = 2;
    Write("Map10000.lmu", source);

    RecordingGraphics graphics;
    TLcfMap map;
    map.SetGameFolder(folder_.string());
    map.SetChipSets(&chipSets_);
    map.SetGraphics(&graphics);
    map.LoadMap(7);
    EXPECT_EQ(map.Id, 7);
    EXPECT_EQ(map.Width, 30);
    // The chip set is prepared before the sprite preload, and each event page with a sheet adds
    // one call between begin and end.
    EXPECT_EQ(graphics.calls, (std::vector<std::string>{"chipset 3", "begin", "Chest", "Chest", "end"}))
        << "pages without a sheet are skipped";

    map.LoadMap(10000);
    EXPECT_EQ(map.Width, 2);
    EXPECT_EQ(TLcfMap::FileNameOf(5), "Map0005.lmu");
    EXPECT_EQ(TLcfMap::FileNameOf(12345), "Map12345.lmu");
}

TEST_F(MapFolder, LoadMapFailures) {
    TLcfMap source;
    BuildMap(source);
    source.ChipSetId = 9;
    Write("Map0002.lmu", source);
    TLcfMap map;
    map.SetGameFolder(folder_.string());
    map.SetChipSets(&chipSets_);
    // Having no file for map 1 gives EFileError. Map 2 names chip set 9, which the list lacks.
    EXPECT_THROW(map.LoadMap(1), EFileError);
    try {
        map.LoadMap(2);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Invalid ChipSet Name");
    }
}

TEST(Map, OffMapTileMapsToNoChip) {
    TLcfChipSetItem chipSet(1);
    chipSet.SetTerrainOfChip(0, 5);
    TLcfMap map;
    EXPECT_EQ(map.LowerTile(-1, 0), -1);
    EXPECT_EQ(TLcfChipSetItem::ChipIndex(map.LowerTile(-1, 0)), -1);
    // An off-map lookup gives -1, which is no chip, so its terrain is 0 rather than the 5 set for
    // chip 0.
    EXPECT_EQ(chipSet.TerrainOfTile(map.LowerTile(-1, 0)), 0) << "not the terrain of chip 0";
}

}  // namespace
}  // namespace vandrel
