/*
 * Exercises the live map state TLcfgMap over a loaded TLcfMap, a map tree and a game database. A
 * fake host stands in for the party and the event list, and real panorama, screen and picture
 * objects are attached as followers of the display. The fixture wires the host and followers once.
 * Each test then reshapes the map through Shape before calling the state. The tests cover display
 * clamping and wrapping, scrolls that move the followers, tile substitution tables, passage rules,
 * event lookup, encounter and panorama overrides, the save chunk format and entering a map from
 * its file.
 */
#include "state/LGD_Map.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "shell/Random.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/StateTestSupport.h"

namespace vandrel {
namespace {

// A saved live event: just enough to see whether the list was read.
class StoredEventItem : public TCatalogItem {
public:
    using TCatalogItem::TCatalogItem;
    // Only chunk 12 is described, mapped to X with default 0, so a loaded event shows its chunk 12
    // value in X.
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        if (id == 12) data.Integer(&X, 0, "x");
    }
    std::int32_t X = 0;
};

// Host double: the party's map id, position and save counter come from plain fields and the map
// events from Events. Each notification appends a tag to Calls, so tests can check which callbacks
// ran and in what order.
class FakeHost : public TLcfgMapHost {
public:
    std::int32_t PartyMapId() const override { return MapId; }
    std::int32_t PartyX() const override { return X; }
    std::int32_t PartyY() const override { return Y; }
    std::int32_t PartyMapSaveCounter() const override { return SaveCounter; }
    void PartyEntersMap() override { Calls.push_back("party"); }
    void MapGraphicsLoaded() override { Calls.push_back("graphics"); }
    // Logs the id of the tileset handed on, or 0 when it is null.
    void ChipSetChanged(const TLcfChipSetItem* chipSet) override {
        Calls.push_back("chipset " + std::to_string(chipSet != nullptr ? chipSet->Id : 0));
    }
    TCatalog* EventList() override { return List; }
    // Records how many events the map file holds, so "events 2" means both events of the written
    // map reached the host.
    void BuildEvents(const TLcfMap& map) override { Calls.push_back("events " + std::to_string(map.Events.Count())); }
    int EventCount() const override { return static_cast<int>(Events.size()); }
    TLcfgMapEventView Event(int index) const override { return Events[static_cast<std::size_t>(index)]; }

    // Map 1 by default, which EncounterSteps looks up in the map tree.
    std::int32_t MapId = 1;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t SaveCounter = 0;
    std::vector<TLcfgMapEventView> Events;
    // Null unless a test supplies a catalog; the saved-event test points it at its own list.
    TCatalog* List = nullptr;
    std::vector<std::string> Calls;
};

class MapStateTest : public ::testing::Test {
protected:
    // The host is set and the followers attached before any scroll, because scrolling moves the
    // panorama, screen layer and pictures through these links. The default shape is 20 x 15 tiles
    // without loops, exactly one screen.
    MapStateTest() {
        state_.SetHost(&host_);
        state_.Attach(&panorama_, &screen_, &pictures_);
        map_.SetGameFolder(game_.Game().Path().string());
        map_.SetChipSets(&database_.ChipSets());
        Shape(20, 15, 0);
    }

    // The map file as loaded: size, loop type, layers of their fill value.
    void Shape(int width, int height, std::uint8_t loopType) {
        // AfterLoad runs after the fields are set, so the layers match the new shape before tiles
        // are set or read.
        map_.Width = width;
        map_.Height = height;
        map_.LoopType = loopType;
        map_.AfterLoad();
    }

    // The database's tileset record 1, which the passage test fills in and SetChipset(1) selects.
    TLcfChipSetItem& ChipSet() { return database_.ChipSets().Obtain(1); }

    // Members are constructed in declaration order: state_ takes map_, tree_ and database_, and
    // panorama_ takes state_, so those must stay declared above them.
    testing::GameFolderFixture game_;
    TLcfGameDatabase database_;
    TLcfMapIndex tree_;
    TLcfMap map_;
    TRandom random_{7};
    FakeHost host_;
    TLcfgMap state_{map_, tree_, database_};
    TLcfgPanorama panorama_{state_, game_.Files()};
    TLcfgScreen screen_{database_, random_};
    TLcfgPicture pictures_{game_.Files()};
};

TEST_F(MapStateTest, DisplayPositionWrapsOnLoopingAxesAndClampsOnOthers) {
    struct Case {
        const char* name;
        int width, height;
        std::uint8_t loopType;
        bool vertical;
        std::int32_t value, expected;
    };
    // Display units are 256 per tile and the screen is 20 x 15 tiles, so a W-wide map without a
    // horizontal loop has the bound (W - 20) * 256: 2560 for 30 wide, -2560 for 10 wide. A
    // negative value becomes 0 and is not bounded further; any other value above the bound becomes
    // the bound. That is why -100 on the 10-wide map ends at 0 but 100 ends at -2560. On a looping
    // axis the value is taken modulo the map length: 30 * 256 = 7680, so -256 gives 7424 and
    // -2147483647 gives 5633. Loop bit 1 is vertical, bit 2 horizontal.
    const Case cases[] = {
        {"20 wide never scrolls", 20, 15, 0, false, 1000, 0},
        {"20 wide, negative", 20, 15, 0, false, -5, 0},
        {"30 wide clamps to the last screen", 30, 15, 0, false, 99999, 2560},
        {"30 wide keeps a value inside", 30, 15, 0, false, 1000, 1000},
        {"30 wide looping, one tile left of 0", 30, 15, 2, false, -256, 7424},
        {"30 wide looping, one map width", 30, 15, 2, false, 7680, 0},
        {"30 wide looping, beyond minus one width", 30, 15, 2, false, -7681, 7679},
        {"30 wide looping, far negative", 30, 15, 3, false, -2147483647, 5633},
        {"10 wide takes its negative upper bound", 10, 15, 0, false, 100, -2560},
        {"10 wide, negative value", 10, 15, 0, false, -100, 0},
        {"0 wide never loops", 0, 15, 3, false, 300, -5120},
        {"vertical loop", 20, 15, 1, true, -256, 3584},
        {"vertical clamp", 20, 30, 2, true, 5000, 3840},
        {"0 high never loops", 20, 0, 3, true, -7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(c.width, c.height, c.loopType);
        if (c.vertical) {
            state_.SetDisplayY(c.value);
            EXPECT_EQ(state_.DisplayY, c.expected);
        } else {
            state_.SetDisplayX(c.value);
            EXPECT_EQ(state_.DisplayX, c.expected);
        }
    }
}

TEST_F(MapStateTest, ScrollsMoveTheFollowersOnlyWhenTheDisplayMoves) {
    Shape(30, 20, 0);
    map_.PanoramaEnabled = true;
    map_.PanoramaScrollH = true;
    panorama_.Reload();  // an enabled panorama without a picture is 16 x 16
    pictures_.Picture(1)->Scrolls = true;
    pictures_.Picture(1)->X = 100;

    // At the left edge the scroll is refused with false, and nothing moves: display, panorama,
    // screen layer and scrolling picture keep their values.
    EXPECT_FALSE(state_.ScrollLeft(16));
    EXPECT_EQ(state_.DisplayX, 0);
    EXPECT_EQ(panorama_.X, 0);
    EXPECT_EQ(screen_.LayerX, 0);
    EXPECT_DOUBLE_EQ(pictures_.Picture(1)->X, 100);

    // 16 units is one pixel. The horizontally scrolling panorama moves by the same 16, and the
    // screen layer offset drops by 16, wrapping from 0 to 5104. The picture with Scrolls set moves
    // one pixel the other way, from 100 to 99.
    EXPECT_TRUE(state_.ScrollRight(16));
    EXPECT_EQ(state_.DisplayX, 16);
    EXPECT_EQ(panorama_.X, 16);
    EXPECT_EQ(screen_.LayerX, 5104);
    EXPECT_DOUBLE_EQ(pictures_.Picture(1)->X, 99);

    // 32 units down move the picture up 2 pixels and take the layer's vertical offset from 0 to
    // 2528, wrapping at 2560.
    EXPECT_TRUE(state_.ScrollDown(32));
    EXPECT_EQ(state_.DisplayY, 32);
    EXPECT_EQ(screen_.LayerY, 2528);
    EXPECT_DOUBLE_EQ(pictures_.Picture(1)->Y, -2);
    // The last screen of a 20-tile-high map: down stops, up comes back.
    state_.SetDisplayY(1280);
    // (20 - 15) * 256 = 1280 is the bottom bound, so even a 1-unit scroll down is refused there.
    EXPECT_FALSE(state_.ScrollDown(1));
    EXPECT_TRUE(state_.ScrollUp(1280));
    EXPECT_EQ(state_.DisplayY, 0);
}

TEST_F(MapStateTest, TilesAreSubstitutedWithinTheTablesOnly) {
    Shape(8, 2, 2);
    // Lower ids from 5000 and upper ids from 10000 index the substitution tables by id minus that
    // base. 5144, 5200, 10144 and 10150 lie past the last index, 143, and 4000 is below the lower
    // range, so those cells never change.
    const std::uint16_t lower[] = {5005, 5009, 5002, 4000, 5143, 5144, 5200, 0};
    const std::uint16_t upper[] = {10005, 10009, 10143, 10144, 10150, 10000, 10000, 10000};
    for (int x = 0; x < 8; ++x) {
        map_.Lower.SetTile(x, 0, lower[x]);
        map_.Upper.SetTile(x, 0, upper[x]);
    }
    // Two replacements chain: what showed 5 and what showed 9 now show 2.
    state_.ReplaceTile(TLcfgMap::kLowerLayer, 5, 9);
    state_.ReplaceTile(TLcfgMap::kLowerLayer, 9, 2);
    // Upper chip 143 is the last table index, so 10143 is shown as 10007.
    state_.ReplaceTile(TLcfgMap::kUpperLayer, 143, 7);
    // Ignored: no such layer; a chip beyond the table.
    state_.ReplaceTile(2, 2, 3);
    state_.ReplaceTile(TLcfgMap::kLowerLayer, 2, 200);
    state_.ReplaceTile(TLcfgMap::kLowerLayer, 300, 1);

    const std::int32_t expectedLower[] = {5002, 5002, 5002, 4000, 5143, 5144, 5200, 0};
    const std::int32_t expectedUpper[] = {10005, 10009, 10007, 10144, 10150, 10000, 10000, 10000};
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(state_.LowerTileAt(x, 0), expectedLower[x]);
        EXPECT_EQ(state_.UpperTileAt(x, 0), expectedUpper[x]);
    }
    // A replacement rewrites every entry that currently holds the source value. After 5 -> 9 and 9
    // -> 2, entries 5, 9 and 2 all hold 2.
    EXPECT_EQ(state_.LowerSubstitution[5], 2);
    EXPECT_EQ(state_.LowerSubstitution[9], 2);
    EXPECT_EQ(state_.LowerSubstitution[2], 2);
    // The layer wraps horizontally (loop type 2) but not vertically.
    EXPECT_EQ(state_.LowerTileAt(-8, 0), 5002);
    // Outside a non-looping axis the lookups answer -1: y 2 on a 2-high map, and y -1 above it.
    EXPECT_EQ(state_.LowerTileAt(0, 2), -1);
    EXPECT_EQ(state_.UpperTileAt(0, -1), -1);
}

TEST_F(MapStateTest, InsideMapAndWrapFollowTheLoopType) {
    struct Case {
        const char* name;
        int width, height;
        std::uint8_t loopType;
        std::int32_t x, y;
        bool inside;
        std::int32_t wrappedX, wrappedY;
    };
    // On a looping axis wrapping takes the coordinate modulo the map size: 61 on 30 columns gives
    // 1, and -41 on 20 rows gives 19. On a fixed axis, or when the map has no cells, the value is
    // returned unchanged and InsideMap is false beyond the edge.
    const Case cases[] = {
        {"inside", 30, 20, 0, 29, 19, true, 29, 19},
        {"right of a fixed map", 30, 20, 0, 30, 0, false, 30, 0},
        {"left of a horizontal loop", 30, 20, 2, -1, 5, true, 29, 5},
        {"below a horizontal loop", 30, 20, 2, 5, 20, false, 5, 20},
        {"above a vertical loop", 30, 20, 1, 0, -21, true, 0, 19},
        {"both loops, far away", 30, 20, 3, 61, -41, true, 1, 19},
        {"a map without cells", 0, 20, 3, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape(c.width, c.height, c.loopType);
        EXPECT_EQ(state_.InsideMap(c.x, c.y), c.inside);
        EXPECT_EQ(state_.WrapX(c.x), c.wrappedX);
        EXPECT_EQ(state_.WrapY(c.y), c.wrappedY);
    }
}

TEST_F(MapStateTest, PassageFollowsTheUpperTileUnlessItIsAStarTile) {
    // Lower chips: 6 is auto tile 0 (ids 4000-4049), 18 is tile 5000, 19
    // tile 5001. Upper chips are tile id - 10000.
    TLcfChipSetItem& chips = ChipSet();
    chips.LowerFlags.fill(0);
    chips.UpperFlags.fill(0);
    chips.LowerFlags[6] = ChipFlag::Square;
    chips.LowerFlags[18] = 0;
    chips.LowerFlags[19] = ChipFlag::Up | ChipFlag::Left;
    // 15 sets all four side bits. Star marks an upper tile that leaves the decision to the lower
    // tile.
    chips.UpperFlags[0] = ChipFlag::Star | 15;
    chips.UpperFlags[1] = 15;
    // Chip 2 lacks only Down. Side 0 is refused on it while side 1 is allowed, so side 0 is the
    // Down side.
    chips.UpperFlags[2] = 15 & ~ChipFlag::Down;
    chips.UpperFlags[3] = ChipFlag::Star | ChipFlag::Left;
    chips.UpperFlags[4] = 0;  // shown by a tile event below the hero
    chips.UpperFlags[5] = ChipFlag::Star;
    state_.SetChipset(1);

    struct Case {
        const char* name;
        std::uint16_t lower, upper;
        int side;
        bool passable;
    };
    // Sides 0-3 are single directions and 4 means any side; 5 and -1 are checked below to be
    // refused. With a star upper tile, lower 5001 (chip 19, Up and Left) passes side 3 but not
    // side 0, and lower 5000 (chip 18, no flags) passes nothing.
    const Case cases[] = {
        {"star over wall variant 20", 4020, 10000, 0, true},
        {"star over wall variant 19", 4019, 10000, 0, false},
        {"star over wall variant 46, any side", 4046, 10000, 4, true},
        {"star over a lower tile with the side", 5001, 10000, 3, true},
        {"star over a lower tile without the side", 5001, 10000, 0, false},
        {"star over a lower tile without square bit", 5000, 10000, 2, false},
        {"upper tile decides without a star", 5000, 10001, 0, true},
        {"upper tile lacks the side", 5001, 10002, 0, false},
        {"upper tile has another side", 5001, 10002, 1, true},
        {"any side: star upper, lower has left", 5001, 10003, 4, true},
        {"any side: star upper, lower has none", 5000, 10003, 4, false},
        {"no side bit at all in the upper tile", 5001, 10004, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_.Lower.SetTile(1, 1, c.lower);
        map_.Upper.SetTile(1, 1, c.upper);
        // The third argument is the id of the moving event. Events is still empty here, so only
        // the two tiles decide.
        EXPECT_EQ(state_.IsPassable(1, 1, 0, c.side), c.passable);
    }
    EXPECT_FALSE(state_.IsPassable(1, 1, 0, 5));
    EXPECT_FALSE(state_.IsPassable(1, 1, 0, -1));

    // An event below the hero that shows tile 4 stands on (4, 4): it blocks
    // everyone but itself; one that shows star tile 5 changes nothing.
    map_.Lower.SetTile(4, 4, 5000);
    map_.Upper.SetTile(4, 4, 10001);
    // The event view fields, as the assertion message below names them, are: id, x, y,
    // walk-through, level (0 below the hero), shows a tile, and the chip. Event 7 shows chip 4,
    // whose upper flags are 0, so it blocks mover 3 but not itself as mover 7.
    host_.Events = {{7, 4, 4, false, 0, true, 4}};
    EXPECT_TRUE(state_.IsPassable(4, 4, 7, 0));
    EXPECT_FALSE(state_.IsPassable(4, 4, 3, 0));
    host_.Events = {{7, 4, 4, false, 0, true, 5}};
    EXPECT_TRUE(state_.IsPassable(4, 4, 3, 0));
    host_.Events = {{7, 4, 4, true, 0, true, 4}, {8, 4, 4, false, 1, true, 4}, {9, 4, 4, false, 0, false, 4}};
    EXPECT_TRUE(state_.IsPassable(4, 4, 3, 0)) << "walk-through, at the hero's level and sprite events do not count";

    // Without a tileset record nothing is passable.
    state_.SetChipset(99);
    // Record 99 does not exist, so ChipSet() is null and IsPassable answers false even for side 4.
    EXPECT_EQ(state_.ChipSet(), nullptr);
    EXPECT_FALSE(state_.IsPassable(1, 1, 0, 4));
}

TEST_F(MapStateTest, EventsAreFoundLastInListOrder) {
    // Two tile events below the hero share (2, 2) with sprite event 5 at level 1. EventAt returns
    // the last match in list order whatever its kind, so 5, and 0 where nothing stands.
    host_.Events = {
        {3, 2, 2, false, 0, true, 10},
        {4, 2, 2, false, 0, true, 11},
        {5, 2, 2, false, 1, false, 0},
        {6, 5, 5, false, 0, true, 12},
    };
    EXPECT_EQ(state_.EventAt(2, 2), 5);
    EXPECT_EQ(state_.EventAt(3, 3), 0);
    // EventTileAt sees only tile events and returns 10000 plus the chip of the last one: 10011
    // from event 4. Excluding event 4 through the third argument falls back to event 3's 10010.
    // Excluding the only event at (5, 5) leaves 0.
    EXPECT_EQ(state_.EventTileAt(2, 2, 0), 10011);
    EXPECT_EQ(state_.EventTileAt(2, 2, 4), 10010);
    EXPECT_EQ(state_.EventTileAt(5, 5, 6), 0);
}

TEST_F(MapStateTest, EncounterStepsComeFromTheOverrideOrTheMapTree) {
    tree_.Obtain(1).EncounterSteps = 40;
    EXPECT_EQ(state_.EncounterSteps(), 40);
    // An override of 7 wins over the tree's 40. -1 removes it, so the value is again looked up in
    // the tree by the host's map id.
    state_.SetEncounterSteps(7);
    EXPECT_EQ(state_.EncounterSteps(), 7);
    state_.SetEncounterSteps(-1);
    host_.MapId = 2;
    // The tree has no entry for map 2, so the lookup throws Exception with the message Invalid
    // Map.
    try {
        (void)state_.EncounterSteps();
        FAIL() << "no entry for map 2";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Invalid Map");
    }
}

TEST_F(MapStateTest, PanoramaSettingsComeFromTheOverrideWhileItHasAName) {
    map_.PanoramaEnabled = false;
    map_.PanoramaName = "hills";
    map_.PanoramaScrollV = true;
    map_.PanoramaSpeedH = 4;
    EXPECT_FALSE(state_.PanoramaEnabled());
    EXPECT_EQ(state_.PanoramaName(), "hills");
    EXPECT_TRUE(state_.PanoramaVerticalScroll());
    EXPECT_EQ(state_.PanoramaHorizontalSpeed(), 4);
    // The speed is stored on the override, but while the override name is empty the getters still
    // answer from the map file.
    state_.SetPanoramaHorizontalSpeed(-2);
    EXPECT_EQ(state_.PanoramaHorizontalSpeed(), 4) << "settings apply only with an override name";
    game_.WriteImage("Panorama/sky.bmp", 40, 30, [](int, int) { return 1; });
    // Once the override has a name, every getter answers from it: enabled, the new name, the
    // override's vertical scroll (false, never set) and the stored speed -2. The follower reloads
    // and takes the 40-pixel width of the new picture.
    state_.SetPanorama("sky");
    EXPECT_TRUE(state_.PanoramaEnabled());
    EXPECT_EQ(state_.PanoramaName(), "sky");
    EXPECT_FALSE(state_.PanoramaVerticalScroll());
    EXPECT_EQ(state_.PanoramaHorizontalSpeed(), -2);
    EXPECT_EQ(panorama_.Width, 40) << "a new picture is loaded";
}

// Builds a 144-entry substitution chunk in which every chip maps to itself. The chunk is the id,
// then the length 144 in 7-bit groups with the high bit set on all but the last byte (0x81 0x10 =
// 1 * 128 + 16), then bytes 0 to 143.
std::vector<std::uint8_t> IdentityTableChunk(std::uint8_t id) {
    std::vector<std::uint8_t> bytes = {id, 0x81, 0x10};  // 144 bytes follow
    for (int i = 0; i < 144; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

TEST_F(MapStateTest, SaveChunksAreWrittenAndReadInPlace) {
    Shape(30, 20, 0);
    std::vector<std::uint8_t> defaults = {0x0B, 0x01, 0x00};  // chunk 11: an empty list
    for (std::uint8_t id : {0x15, 0x16}) {
        const auto table = IdentityTableChunk(id);
        defaults.insert(defaults.end(), table.begin(), table.end());
    }
    defaults.push_back(0x00);
    // With nothing changed, only the event list, the two identity tables (0x15 lower, 0x16 upper)
    // and the 0x00 end marker are written. Fields at their defaults produce no chunk.
    EXPECT_EQ(state_.SaveToBytes(), defaults);

    state_.DisplayX = 300;
    state_.EncounterStepsOverride = 7;
    state_.ChipsetOverride = 2;
    state_.LowerSubstitution[5] = 9;
    state_.PanoramaOverrideName = "sky";
    state_.HorizontalScroll = true;
    state_.HorizontalSpeed = -3;
    // Each chunk is id, length, value, with integers in the same 7-bit groups: 300 = 2 * 128 + 44
    // gives 0x82 0x2C. Chunks come in ascending id order.
    std::vector<std::uint8_t> expected = {
        0x01, 0x02, 0x82, 0x2C,  // display x 300
        0x03, 0x01, 0x07,        // encounter steps 7
        0x05, 0x01, 0x02,        // tileset 2
        0x0B, 0x01, 0x00,        // no events
    };
    auto lower = IdentityTableChunk(0x15);
    // Offset 3 skips the id and the two length bytes, so byte 3 + 5 is the entry for chip 5.
    lower[3 + 5] = 9;
    expected.insert(expected.end(), lower.begin(), lower.end());
    const auto upper = IdentityTableChunk(0x16);
    expected.insert(expected.end(), upper.begin(), upper.end());
    // -3 is written as the unsigned 32-bit 0xFFFFFFFD, which needs five 7-bit groups: 0x8F 0xFF
    // 0xFF 0xFF 0x7D.
    const std::vector<std::uint8_t> tail = {
        0x20, 0x03, 's',  'k',  'y',               // panorama override
        0x21, 0x01, 0x01,                          // horizontal scroll
        0x24, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7D,  // horizontal speed -3
        0x00,
    };
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(state_.SaveToBytes(), expected);

    // A fresh state over the same map reads the bytes back. Entries left unchanged, such as upper
    // 143, keep their identity value.
    TLcfgMap loaded(map_, tree_, database_);
    ByteStream stream(expected);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.DisplayX, 300);
    EXPECT_EQ(loaded.EncounterStepsOverride, 7);
    EXPECT_EQ(loaded.ChipsetOverride, 2);
    EXPECT_EQ(loaded.LowerSubstitution[5], 9);
    EXPECT_EQ(loaded.UpperSubstitution[143], 143);
    EXPECT_EQ(loaded.PanoramaOverrideName, "sky");
    EXPECT_TRUE(loaded.HorizontalScroll);
    EXPECT_EQ(loaded.HorizontalSpeed, -3);
}

TEST_F(MapStateTest, LoadedPositionsAndTablesCannotLeaveTheMap) {
    // Loop type 2 wraps only the horizontal axis, so the two display values take different paths
    // on load.
    Shape(30, 20, 2);
    const std::vector<std::uint8_t> bytes = {
        0x01, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,  // display x -1
        0x02, 0x03, 0x81, 0x80, 0x00,              // display y 16384, beyond the map
        0x15, 0x02, 0x01, 0x02,                    // a table of the wrong size
        0x00,
    };
    ByteStream stream(bytes);
    state_.LoadFromStream(stream);
    // -1 (0xFFFFFFFF in five groups) wraps to 30 * 256 - 1 = 7679. 16384 (0x81 0x80 0x00 = 1 *
    // 16384) is clamped to the bottom bound (20 - 15) * 256 = 1280. The 2-byte table is not
    // applied, so entry 1 stays 1.
    EXPECT_EQ(state_.DisplayX, 7679);
    EXPECT_EQ(state_.DisplayY, 1280);
    EXPECT_EQ(state_.LowerSubstitution[1], 1);
}

TEST_F(MapStateTest, TheSavedEventListIsReadOnlyForAnUnchangedMap) {
    TCatalogOf<StoredEventItem> events;
    host_.List = &events;
    events.Obtain(1).X = 4;
    const std::vector<std::uint8_t> saved = {
        0x0B, 0x06,                    // chunk 11, 6 bytes:
        0x01, 0x02, 0x0C, 0x01, 0x09,  // one event, id 2, chunk 12 = 9
        0x00,                          // its end
        0x00,
    };
    ByteStream stream(saved);
    // The map file's save counter 5 against the party's 4 marks the map as changed since the save.
    // The saved list is therefore skipped and the catalog keeps event 1.
    map_.SaveCounter = 5;
    host_.SaveCounter = 4;
    state_.LoadFromStream(stream);
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Items(0)->Id, 1) << "an edited map keeps the events it built";

    // With equal counters the catalog is replaced by the saved list: event 1 is gone and event 2
    // holds X = 9 from chunk 12.
    host_.SaveCounter = 5;
    ByteStream again(saved);
    state_.LoadFromStream(again);
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Items(0)->Id, 2);
    EXPECT_EQ(events.Find(2)->X, 9);
}

TEST_F(MapStateTest, EnteringAMapCentresTheDisplayOnTheParty) {
    {
        TLcfMap file;
        file.Width = 30;
        file.Height = 20;
        file.ChipSetId = 1;
        file.PanoramaEnabled = true;
        file.ResizeLayers();
        file.Events.Obtain(1);
        file.Events.Obtain(2);
        file.SaveToFile(game_.Game() / "Map0003.lmu");
    }
    host_.MapId = 3;
    host_.X = 12;
    host_.Y = 9;
    state_.ChipsetOverride = 4;
    state_.ReplaceTile(0, 1, 2);
    // With reset, EnterMap loads Map0003.lmu for the host's map id and clears the tileset override
    // and the substitution tables. It then centres the display, putting the party tile 9 columns
    // and 7 rows in: 12 * 256 - 2304 = 768 and 9 * 256 - 1792 = 512.
    state_.EnterMap(true);
    EXPECT_EQ(map_.Width, 30);
    EXPECT_EQ(state_.DisplayX, 12 * 256 - 2304);
    EXPECT_EQ(state_.DisplayY, 9 * 256 - 1792);
    EXPECT_EQ(state_.ChipsetOverride, 0);
    EXPECT_EQ(state_.LowerSubstitution[1], 1);
    EXPECT_EQ(state_.ChipSet(), database_.ChipSets().Find(1));
    EXPECT_EQ(panorama_.Width, 16) << "the panorama was reloaded";
    // Graphics are reported first, then the party, then the event build; with reset no tileset
    // change is reported.
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"graphics", "party", "events 2"}));

    // Without a reset the overrides stay and the tileset is handed on.
    host_.Calls.clear();
    state_.ChipsetOverride = 1;
    host_.X = 0;
    // x 0 gives 0 - 2304, which is negative, so the display stops at 0. The kept override 1 is
    // reported to the host between the party and the events.
    state_.EnterMap(false);
    EXPECT_EQ(state_.DisplayX, 0);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"graphics", "party", "chipset 1", "events 2"}));

    // Map id 0 throws Invalid Map even when resetting.
    host_.MapId = 0;
    try {
        state_.EnterMap(true);
        FAIL() << "map 0 is no map";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Invalid Map");
    }
}

}  // namespace
}  // namespace vandrel
