/*
 * Builds a small game folder in a temporary directory (a tileset, a character sheet, a panorama, a
 * database, a map tree and map files), runs RunRenderMap on it and checks single pixels of the PNG
 * it writes. SetUp draws the pictures with Picture and Fill and saves the records. WriteMaps then
 * lays out maps whose tiles and events each land on known pixels. Render turns a map id into an
 * image, and At turns one of its pixels into an Rgb. The error test reads exit status and stderr
 * instead, and the last test compares the build's demo maps with stored golden pictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "resources/GoldenImage.h"

namespace vandrel::kit {
namespace {

// Colour as read back from a rendered picture; the defaulted == lets EXPECT_EQ compare whole
// pixels.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets gtest print an Rgb in a failure message as (r, g, b).
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Palette of the little pictures: every channel 0 or 255, so each colour
// comes out of RGB565 and back unchanged.
enum Colour : std::uint8_t { Clear = 0, Red, Green, Blue, White, Yellow, Magenta, Cyan };
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};

// Makes an 8-bit indexed picture whose palette entries 0 to 7 follow the Colour enum in order, so
// a Colour value written into a pixel selects that colour; entry 0 is black and every pixel starts
// as Clear.
OrvaleImage Picture(int width, int height) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = 8;
    image.PaletteSize = 256;
    const std::array<Rgb, 8> colours = {kBlack, kRed, kGreen, kBlue, kWhite, kYellow, Rgb{255, 0, 255}, kCyan};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        image.Palette[i] = {static_cast<std::uint8_t>(colours[i].r), static_cast<std::uint8_t>(colours[i].g),
                            static_cast<std::uint8_t>(colours[i].b), 0};
    }
    image.Pixels.assign(static_cast<std::size_t>(width) * height, Clear);
    return image;
}

// Paints a w by h rectangle with its top-left at (x, y); nothing is clipped, so the rectangle must
// lie inside the picture.
void Fill(OrvaleImage& image, int x, int y, int w, int h, Colour colour) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) image.Row(j)[i] = colour;
    }
}

// A game folder written with the record classes. The tileset "Tiny":
//   water kind 0 shape 0   frames red, green, blue (at x 0, 16, 32 of y 64)
//   5000 green ground      5001 left half blue, right half see-through
//   5002 magenta, star     5003 green ground of terrain 2 (bush depth 16)
//   5004 see-through
//   10001 white top-left quarter, the rest see-through (passes below characters)
//   10002 yellow, star
// The sheet "Folk": character 0 frame 1 facing down red; character 1 frame 2
// facing left cyan. The panorama "Back": 12 x 12 cyan with a white top-left pixel.
class KitRenderMapTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from a freshly written game folder in its own
    // temp_.
    void SetUp() override {
        OrvaleImage tiles = Picture(480, 256);
        // The three water frames sit 16 pixels apart on row 64; WaterFollowsTheFrameCounter reads
        // them through tile (0, 0).
        Fill(tiles, 0, 64, 16, 16, Red);
        Fill(tiles, 16, 64, 16, 16, Green);
        Fill(tiles, 32, 64, 16, 16, Blue);
        // Lower tiles from 5000 on start at x 192 and step 16 to the right, so 5004 at x 256 is
        // left Clear.
        Fill(tiles, 192, 0, 16, 16, Green);
        Fill(tiles, 208, 0, 8, 16, Blue);
        Fill(tiles, 224, 0, 16, 16, Magenta);
        Fill(tiles, 240, 0, 16, 16, Green);
        // Upper tiles 10001 and 10002 start at (304, 128) and (320, 128); only the 8 by 8 corner
        // of 10001 is painted.
        Fill(tiles, 304, 128, 8, 8, White);
        Fill(tiles, 320, 128, 16, 16, Yellow);
        Write("ChipSet/Tiny.bmp", tiles);

        OrvaleImage folk = Picture(288, 256);
        // Frames are 24 by 32, at column 24 × pattern and row 32 × direction within a character's
        // block, and character 1's block starts 72 pixels right: Look(…, 1, 2, 3, …) thus reads
        // (72 + 48, 96).
        Fill(folk, 24, 64, 24, 32, Red);
        Fill(folk, 72 + 48, 96, 24, 32, Cyan);
        Write("CharSet/Folk.bmp", folk);

        OrvaleImage back = Picture(12, 12);
        Fill(back, 0, 0, 12, 12, Cyan);
        // The single white pixel marks where the panorama's repeat begins.
        Fill(back, 0, 0, 1, 1, White);
        Write("Panorama/Back.bmp", back);

        TLcfChipSetItem& tiny = database_.ChipSets().Obtain(1);
        tiny.PictureName = "Tiny";
        // Flag index 18 + n belongs to lower tile 5000 + n, so 5002 becomes a star tile and the
        // next line puts 5003 in terrain 2.
        tiny.LowerFlags[18 + 2] = 15 | ChipFlag::Star;
        tiny.SetTerrainOfChip(18 + 3, 2);
        // Upper flag index n belongs to tile 10000 + n, making 10002 a star tile.
        tiny.UpperFlags[2] = 15 | ChipFlag::Star;
        // Tileset 2 names a picture that is never written, for the error case of map 9.
        database_.ChipSets().Obtain(2).PictureName = "Nowhere";
        database_.Terrains().Obtain(1);
        database_.Terrains().Obtain(2).CharacterDrawing = 2;
        database_.Save(temp_ / "VANDREL.ldb");

        // Node 0 is the root and ids 1 to 11 are maps, with 4 turned into an area under map 1; map
        // 5 stays in the tree although WriteMaps writes no file for it.
        tree_.Obtain(0);
        for (std::int32_t id = 1; id <= 11; ++id) tree_.Obtain(id).Kind = 1;
        tree_.Obtain(4).Kind = TLcfMapIndexItem::kAreaKind;
        tree_.Obtain(4).ParentId = 1;
        tree_.Save(temp_ / "VANDREL.lmt");

        WriteMaps();
    }

    void Write(const std::string& name, const OrvaleImage& image) {
        temp_.Write(name, "");
        platform::WriteWholeFile(temp_ / name, WriteImage(image, OrvaleImageFormat::Bmp));
    }

    // Returns page pageId of event eventId, creating either as needed; each call also moves the
    // event to (x, y), so two pages of one event must be given the same position.
    static TLcfEventPageItem& Page(TLcfMap& map, std::int32_t eventId, int x, int y, std::int32_t pageId = 1) {
        TLcfEventItem& event = map.Events.Obtain(eventId);
        event.X = x;
        event.Y = y;
        return event.Pages.Obtain(pageId);
    }

    // Points the page at a frame of the Folk sheet; direction and layer are narrowed to bytes, so
    // both must stay below 256.
    static void Look(TLcfEventPageItem& page, int character, int pattern, int direction, int layer) {
        page.CharsetName = "Folk";
        page.CharsetIndex = character;
        page.Pattern = pattern;
        page.Direction = static_cast<std::uint8_t>(direction);
        page.Layer = static_cast<std::uint8_t>(layer);
    }

    // The size is set before ResizeLayers so the layers match it; then only the lower layer is
    // covered with one tile.
    static void Sized(TLcfMap& map, int width, int height, std::uint16_t ground) {
        map.Width = width;
        map.Height = height;
        map.ResizeLayers();
        for (std::uint16_t& cell : map.Lower.Cells()) cell = ground;
    }

    void Save(TLcfMap& map, std::int32_t id) { map.SaveToFile(temp_ / TLcfMap::FileNameOf(id)); }

    void WriteMaps() {
        // Map 1, 6 x 5 on green ground.
        TLcfMap map;
        Sized(map, 6, 5, 5000);
        map.PanoramaEnabled = true;
        map.PanoramaName = "Back";
        // Tile 0 is water, drawn from the frames on row 64.
        map.Lower.SetTile(0, 0, 0);
        map.Lower.SetTile(1, 0, 5001);
        map.Lower.SetTile(4, 0, 5004);
        map.Lower.SetTile(4, 3, 5002);
        map.Lower.SetTile(3, 4, 5003);
        map.Upper.SetTile(2, 1, 10001);
        map.Upper.SetTile(2, 2, 10002);
        // Beside the hero under a star tile, with a second page that must not show.
        Look(Page(map, 1, 2, 2), 1, 2, 3, 1);
        // Page 2 would draw red at the same spot, so pixel (40, 20) being cyan shows that only
        // page 1 is drawn.
        Look(Page(map, 1, 2, 2, 2), 0, 1, 2, 1);
        // Above the hero on a star tile.
        Look(Page(map, 2, 4, 3), 0, 1, 2, 2);
        // Below the hero, showing upper tile 1.
        Page(map, 3, 0, 3).CharsetIndex = 1;
        // Beside the hero in terrain with a bush depth of 16 rows.
        Look(Page(map, 4, 3, 4), 1, 2, 3, 1);
        // Translucent.
        TLcfEventPageItem& ghost = Page(map, 5, 5, 1);
        Look(ghost, 0, 1, 2, 1);
        // Translucent pages blend with what lies below; the first test expects red at opacity 165.
        ghost.Translucent = 1;
        Save(map, 1);

        // Maps 2 and 3: 3 x 3, a character in the top-left corner; map 2 loops both ways.
        for (std::int32_t id : {2, 3}) {
            TLcfMap small;
            Sized(small, 3, 3, 5000);
            // LoopType 3 wraps both ways and 0 not at all, so maps 2 and 3 differ only in
            // wrapping.
            small.LoopType = id == 2 ? 3 : 0;
            // The sprite on tile (0, 0) overhangs 4 pixels left and 16 up; on the looping map
            // those parts reappear at the right and bottom of the 48 by 48 picture.
            Look(Page(small, 1, 0, 0), 1, 2, 3, 1);
            Save(small, id);
        }

        // Each of the maps below trips one error: no cells, too wide, a missing sheet, a missing
        // tileset picture, a missing panorama, and for map 11 a file holding bytes that are not a
        // map header.
        TLcfMap empty;
        Sized(empty, 0, 4, 5000);
        Save(empty, 6);
        TLcfMap wide;
        Sized(wide, 501, 1, 5000);
        Save(wide, 7);
        TLcfMap ghostly;
        Page(ghostly, 1, 1, 1).CharsetName = "Ghost";
        Save(ghostly, 8);
        TLcfMap lost;
        lost.ChipSetId = 2;
        Save(lost, 9);
        TLcfMap hazy;
        hazy.PanoramaEnabled = true;
        hazy.PanoramaName = "Haze";
        Save(hazy, 10);
        temp_.Write(TLcfMap::FileNameOf(11), "BGUPQCKPVI is not a header");
    }

    // Renders map `map` with `options` and reads the picture back.
    OrvaleImage Render(const std::string& map, const Arguments& options = {}) {
        // Every call writes the same out.png, replacing the previous picture.
        const std::string out = temp_ / "out.png";
        Arguments args = {temp_.Path().string(), map, out};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream stdOut, stdErr;
        // stderr is attached so a failure shows the command's own message.
        EXPECT_EQ(RunRenderMap(args, stdOut, stdErr), 0) << stdErr.str();
        return ReadImage(platform::ReadWholeFile(out));
    }

    // Rows hold 3 bytes per pixel in blue, green, red order, so the bytes are read back to front.
    static Rgb At(const OrvaleImage& image, int x, int y) {
        const std::uint8_t* p = image.Row(y) + 3 * x;
        return {p[2], p[1], p[0]};
    }

    testing::TempFolder temp_;
    TLcfGameDatabase database_;
    TLcfMapIndex tree_;
};

TEST_F(KitRenderMapTest, DrawsTilesAndEventsInTheMapScreensOrder) {
    const OrvaleImage image = Render("1");
    // Each map cell is 16 by 16 pixels: 6 x 5 tiles give 96 x 80.
    ASSERT_EQ(image.Width, 6 * 16);
    ASSERT_EQ(image.Height, 5 * 16);
    const struct {
        const char* name;
        int x, y;
        Rgb colour;
    } cases[] = {
        {"ground", 90, 70, kGreen},
        {"opaque half of a lower tile", 20, 8, kBlue},
        {"see-through half of a lower tile is black", 28, 8, kBlack},
        {"see-through lower tile is black", 72, 12, kBlack},
        {"first page of a character beside the hero", 40, 20, kCyan},
        {"the sprite reaches into the next column", 29, 20, kCyan},
        {"a tile that is not a star lies under the character", 34, 18, kCyan},
        {"a star tile covers the character", 40, 40, kYellow},
        {"a character above the hero covers a star tile", 72, 56, kRed},
        {"a character shown as an upper tile", 2, 50, kWhite},
        {"its see-through part", 12, 60, kGreen},
        {"bush: the top rows in full", 50, 56, kCyan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(image, c.x, c.y), c.colour);
    }

    // Rows in a bush are drawn at half opacity, cyan over green.
    const Rgb bush = At(image, 50, 72);
    EXPECT_EQ(bush.r, 0);
    EXPECT_EQ(bush.g, 255);
    EXPECT_GT(bush.b, 100);
    EXPECT_LT(bush.b, 150);
    // A translucent page draws at opacity 255 - 3 x 30 = 165: red over green.
    const Rgb ghost = At(image, 88, 24);
    EXPECT_GT(ghost.r, 140);
    EXPECT_LT(ghost.r, 190);
    EXPECT_GT(ghost.g, 70);
    EXPECT_LT(ghost.g, 110);
    EXPECT_EQ(ghost.b, 0);
}

TEST_F(KitRenderMapTest, PanoramaRepeatsFromTheTopLeftWhereTilesLetItThrough) {
    const struct {
        const char* name;
        int x, y;
        Rgb withPanorama;
    } cases[] = {
        {"empty tile, panorama column 0 row 0", 72, 12, kWhite},
        {"empty tile, panorama column 1", 73, 12, kCyan},
        {"see-through half of a lower tile", 24, 0, kWhite},
        {"opaque ground hides it", 90, 70, kGreen},
    };
    // The panorama repeats from (0, 0) with period 12: pixel (72, 12) reads (72 mod 12, 12 mod 12)
    // = (0, 0), white, and (73, 12) reads column 1, cyan.
    const OrvaleImage with = Render("1", {"--panorama"});
    const OrvaleImage without = Render("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(with, c.x, c.y), c.withPanorama);
        // Without --panorama see-through pixels stay black; only the opaque-ground case looks the
        // same in both pictures.
        EXPECT_EQ(At(without, c.x, c.y), c.withPanorama == kGreen ? kGreen : kBlack);
    }
}

// Water advances every 24 counts through red, green, blue, green and back: 23 is still frame 0, 72
// is the fourth step (green) and 96 begins the cycle again.
TEST_F(KitRenderMapTest, WaterFollowsTheFrameCounter) {
    const struct {
        const char* frame;
        Rgb colour;
    } cases[] = {
        {"0", kRed}, {"23", kRed}, {"24", kGreen}, {"48", kBlue}, {"72", kGreen}, {"96", kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // Pixel (8, 8) lies inside the water tile at (0, 0).
        EXPECT_EQ(At(Render("1", {"--frame", c.frame}), 8, 8), c.colour);
    }
}

TEST_F(KitRenderMapTest, SpritesComeBackAcrossTheEdgesOfALoopingMap) {
    const struct {
        const char* name;
        int x, y;
        Rgb looping, plain;
    } cases[] = {
        {"inside the map", 8, 8, kCyan, kCyan},           {"head at the bottom", 8, 40, kCyan, kGreen},
        {"right edge at the left", 46, 8, kCyan, kGreen}, {"both at the far corner", 46, 40, kCyan, kGreen},
        {"beyond the sprite", 30, 8, kGreen, kGreen},
    };
    // Maps 2 and 3 hold the same sprite; only the looping one shows its overhanging parts at the
    // far edges.
    const OrvaleImage looping = Render("2");
    const OrvaleImage plain = Render("3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(looping, c.x, c.y), c.looping);
        EXPECT_EQ(At(plain, c.x, c.y), c.plain);
    }
}

TEST_F(KitRenderMapTest, RefusesBadArgumentsAndReportsMissingFiles) {
    // Status 2 marks arguments the command refuses, and 1 a failure while reading the game or
    // writing the picture.
    const std::string game = temp_.Path().string();
    const std::string out = temp_ / "out.png";
    const struct {
        const char* name;
        Arguments args;
        int status;
        const char* errContains;
    } cases[] = {
        {"too few arguments", {game, "1"}, 2, "usage: vandrel-kit render-map"},
        {"unknown option", {game, "1", out, "--zoom"}, 2, "unknown option --zoom"},
        {"frame not a number", {game, "1", out, "--frame", "x"}, 2, "--frame needs a frame counter"},
        {"negative frame", {game, "1", out, "--frame", "-1"}, 2, "--frame needs a frame counter"},
        {"frame missing", {game, "1", out, "--frame"}, 2, "--frame needs a frame counter"},
        {"game folder missing", {temp_ / "nowhere", "1", out}, 2, "not a folder"},
        {"map id not a number", {game, "one", out}, 2, "map id must be a whole number"},
        {"map id 0", {game, "0", out}, 2, "map id must be a whole number"},
        {"map not in the tree", {game, "99", out}, 2, "map 99 is not in the map tree"},
        {"an area", {game, "4", out}, 2, "4 is an area of map 1"},
        {"a map without its file", {game, "5", out}, 2, "map 5 has no file Map0005.lmu"},
        {"a map without cells", {game, "6", out}, 1, "Map0006.lmu: the map has no cells (0 x 4)"},
        {"a map too wide", {game, "7", out}, 1, "Map0007.lmu: the map is 501 x 1 tiles"},
        {"a damaged map file", {game, "11", out}, 1, "Map0011.lmu: Stream read error"},
        {"missing character sheet", {game, "8", out}, 1, "CharSet/Ghost"},
        {"missing tileset picture", {game, "9", out}, 1, "ChipSet/Nowhere"},
        {"missing panorama when asked for", {game, "10", out, "--panorama"}, 1, "Panorama/Haze"},
        {"output folder missing", {game, "1", temp_ / "no/such/out.png"}, 1, "out.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream stdOut, stdErr;
        EXPECT_EQ(RunRenderMap(c.args, stdOut, stdErr), c.status);
        EXPECT_NE(stdErr.str().find(c.errContains), std::string::npos) << stdErr.str();
    }

    std::ostringstream stdOut, stdErr;
    // Map 10 names a panorama that does not exist, yet without --panorama the render still
    // succeeds.
    EXPECT_EQ(RunRenderMap({game, "10", out}, stdOut, stdErr), 0) << "the panorama is read only when asked for";
}

// The demo's maps as the build writes them, each compared with a picture
// that was looked at.
TEST(KitRenderMapDemo, DemoMapsMatchTheirPictures) {
    // VANDREL_BINARY_DIR comes from the build, and the test needs the demo folder the build writes
    // there.
    const std::string demo = std::string(VANDREL_BINARY_DIR) + "/demo";
    ASSERT_TRUE(platform::IsRegularFile(demo + "/Map0001.lmu")) << "build the demo game first (target vandrel_demo)";
    const struct {
        const char* map;
        Arguments options;
        const char* golden;
    } cases[] = {
        {"1", {}, "demo_map_0001"},
        {"1", {"--frame", "36"}, "demo_map_0001_frame36"},
        {"2", {"--panorama"}, "demo_map_0002"},
    };
    testing::TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // All cases write one map.png in the shared temporary folder, each replacing the last.
        Arguments args = {demo, c.map, temp / "map.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunRenderMap(args, out, err), 0) << err.str();
        const OrvaleImage image = ReadImage(platform::ReadWholeFile(temp / "map.png"));
        // Golden pictures are stored as RGB565 boards, so each pixel is packed from the top 5 bits
        // of red, 6 of green and 5 of blue; white packs to 31 << 11 | 63 << 5 | 31 = 0xFFFF.
        TOrvaleBoard board(image.Width, image.Height);
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) {
                const std::uint8_t* p = image.Row(y) + 3 * x;
                board.ScanLine(y)[x] =
                    static_cast<std::uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
            }
        }
        EXPECT_TRUE(testing::MatchesGolden(board, c.golden));
    }
}

}  // namespace
}  // namespace vandrel::kit
