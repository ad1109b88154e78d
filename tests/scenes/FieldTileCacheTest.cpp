// The field's cached tile layers against the same frame drawn tile by tile:
// after each way the map can change under the cache, the two must agree to
// the pixel.

#include "scenes/FieldTileCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_TestSupport.h"
#include "game/GameTestSupport.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Title.h"
#include "state/LGD_Party.h"
#include "support/FrameLoop.h"
#include "support/SceneSlots.h"

namespace vandrel {
namespace {

// Map 2 is the one written with TMapLoopType::Both in the constructor, so transfers to it exercise
// a map that wraps in both directions; map 1 does not loop.
constexpr int kLoopingMap = 2;

// Lower tiles (n + 18 in the flags) and upper tiles drawn above characters.
bool StarLowerTile(int n) { return n % 9 == 4; }
// Starred tiles are spread through the range: lower tiles 4, 13, 22 and so on (flag slots 22, 31,
// 40), upper tiles 3, 10, 17 and so on, so every change meets both starred and plain tiles.
bool StarUpperTile(int u) { return u % 7 == 3; }

// Plain lower tile n sits at (192 + 16 (n mod 6), 16 (n div 6)) up to 95,
// then at (288 + 16 (n mod 6), 16 ((n - 96) div 6)); every fifth is solid.
bool InSolidLowerTile(int x, int y) {
    // -1 marks a pixel outside both blocks of plain lower tiles, which the final test turns into
    // false.
    int n = -1;
    if (x >= 192 && x < 288) n = (y / 16) * 6 + (x - 192) / 16;
    // The second block is only 128 pixels tall because tiles 96 to 143 fill 8 rows of 6. Example:
    // pixel (300, 20) gives n = 96 + 1 * 6 + 0 = 102, and 102 mod 5 is 2, so it is not solid;
    // pixel (192, 0) gives tile 0, which is solid.
    if (x >= 288 && x < 384 && y < 128) n = 96 + (y / 16) * 6 + (x - 288) / 16;
    return n >= 0 && n % 5 == 0;
}

// Every tile looks different and most have see-through pixels.
int ChipIndex(int x, int y) {
    // The colour runs from 1 to 250 and is never 0, so index 0 appears only where the pattern
    // below makes holes, and solid tiles have no holes at all.
    const int colour = 1 + (x * 3 + y * 5) % 250;
    if (InSolidLowerTile(x, y)) return colour;
    return (x / 3 + y / 2) % 4 == 0 ? 0 : colour;
}
// Tileset 2 uses a different hole pattern and colour formula, so switching tilesets changes the
// pixels of every tile, not only the tile numbers.
int OtherChipIndex(int x, int y) { return (x / 2 + y / 3) % 5 == 0 ? 0 : 1 + (x * 7 + y * 11) % 250; }
// 72 x 40: a cell straddles the panorama's wrap.
int SkyIndex(int x, int y) { return 1 + (x + 2 * y) % 200; }

// Water of the three kinds with corners, animated tiles, autotiles and plain
// tiles, each kind over the whole map.
std::int32_t LowerTile(int x, int y) {
    // The remainder of x + 2y picks one of four formulas, so every kind of tile recurs on every
    // row and column. Example: cell (3, 0) gives remainder 3, so the default branch returns 5000 +
    // 21 mod 144 = 5021.
    switch ((x + 2 * y) % 6) {
        case 0: return (x % 3) * 1000 + 50 * ((x + y) % 16) + (x * 3 + y) % 47;
        case 1: return 3000 + 50 * (y % 3);
        case 2: return 4000 + 50 * ((x / 2) % 12) + (x + y) % 47;
        default: return 5000 + (x * 7 + y * 3) % 144;
    }
}
// One cell in three, along diagonals, gets a value from 10001 to 10143; every other cell gets
// 10000.
std::int32_t UpperTile(int x, int y) { return (x + y) % 3 == 0 ? 10001 + (x * 5 + y) % 143 : 10000; }

// Builds a game folder with two tilesets and two maps, starts a new game on the field scene, and
// draws the same frame with the tile cache on and off so the two can be compared.
class CacheGame {
public:
    CacheGame() {
        const std::string folder = (player.folder.Path() / "game").string();
        TLcfGameDatabase database;
        // The tilesets differ in both picture and animation cycle, so a switch from one to the
        // other changes both at once.
        AddTileset(database.ChipSets().Obtain(1), "Chips", 0);
        AddTileset(database.ChipSets().Obtain(2), "Other", 1);
        database.Actors().Obtain(1).CharSetName = "Hero";
        database.System().SetStartingMembers({1});
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);

        TLcfMapIndex tree;
        tree.Obtain(1).ParentId = 0;
        tree.Obtain(2).ParentId = 0;
        tree.StartPosition.PartyMapId = 1;
        tree.StartPosition.PartyX = 15;
        tree.StartPosition.PartyY = 10;
        tree.Save(folder + "/" + TLcfMapIndex::kFileName);

        WriteMap(folder + "/Map0001.lmu", 30, 20, 0);
        // Both maps get the same tiles and an auto-scrolling panorama; they differ only in size
        // and looping.
        WriteMap(folder + "/Map0002.lmu", 25, 18, static_cast<std::uint8_t>(TMapLoopType::Both));
        player.WriteImage("ChipSet/Chips.bmp", testing::IndexColourImage(480, 256, ChipIndex));
        player.WriteImage("ChipSet/Other.bmp", testing::IndexColourImage(480, 256, OtherChipIndex));
        player.WriteImage("CharSet/Hero.bmp", testing::IndexColourImage(288, 256, [](int, int) { return 7; }));
        player.WriteImage("Panorama/Sky.bmp", testing::IndexColourImage(72, 40, SkyIndex));

        // The scenes are installed before NewGame and the switch to the field. The closing Frame
        // means every test starts after the field has already run one frame.
        player.game->Show();
        field = &testing::InstallScene<TLcfFieldScene>(Game(), SceneNumber::Field);
        testing::InstallScene<TLcfTitleScene>(Game(), SceneNumber::Title);
        testing::InstallIdleScenes(Game());
        Game().NewGame();
        Game().SetCurrentScene(SceneNumber::Field);
        Frame();
    }

    GameObjects& Game() { return *player.game; }
    TLcfgMap& Map() { return Game().World().State(); }
    // Frames are run without presenting; Difference reads the screen board directly.
    void Frame() { testing::RunFrame(Game(), {.Scene = field, .Present = false}); }

    // The first pixel where the cached frame and the frame drawn tile by
    // tile differ, or "none".
    std::string Difference() {
        // Both pictures are drawn into the same screen board, so each is copied out before the
        // next draw overwrites it.
        const std::vector<std::uint16_t> cached = Picture(true);
        const std::vector<std::uint16_t> drawn = Picture(false);
        const int width = player.Screen().Width();
        for (std::size_t i = 0; i < cached.size(); ++i) {
            if (cached[i] != drawn[i]) {
                // The flat index is turned into a position. Example: with a width of 320, index
                // 650 reports "at 10,2".
                return "at " + std::to_string(i % width) + "," + std::to_string(i / width) + ": cached " +
                       std::to_string(cached[i]) + ", drawn " + std::to_string(drawn[i]);
            }
        }
        return "none";
    }

    testing::HeadlessGame player;
    TLcfFieldScene* field = nullptr;

private:
    static void AddTileset(TLcfChipSetItem& chips, const char* picture, int cycle) {
        chips.PictureName = picture;
        chips.AnimationCycle = cycle;
        // Every flag starts at 15, and the Star bit is then ORed into the chosen tiles, so starred
        // tiles keep the other bits.
        chips.LowerFlags.fill(15);
        chips.UpperFlags.fill(15);
        // Lower flags are indexed with an offset of 18 and upper flags without one, matching the
        // comment on the star helpers.
        for (int n = 0; n < 144; ++n) {
            if (StarLowerTile(n)) chips.LowerFlags[static_cast<std::size_t>(18 + n)] |= ChipFlag::Star;
            if (StarUpperTile(n)) chips.UpperFlags[static_cast<std::size_t>(n)] |= ChipFlag::Star;
        }
    }
    static void WriteMap(const std::string& path, int width, int height, std::uint8_t loop) {
        TLcfMap map;
        map.Width = width;
        map.Height = height;
        map.LoopType = loop;
        // The panorama scrolls horizontally by itself, so it moves behind the tiles' holes from
        // frame to frame.
        map.PanoramaEnabled = true;
        map.PanoramaName = "Sky";
        map.PanoramaAutoH = true;
        map.PanoramaSpeedH = 3;
        // The layers must be sized before SetTile writes into them.
        map.ResizeLayers();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                map.Lower.SetTile(x, y, LowerTile(x, y));
                map.Upper.SetTile(x, y, UpperTile(x, y));
            }
        }
        map.SaveToFile(path);
    }

    std::vector<std::uint16_t> Picture(bool cached) {
        field->TileCacheEnabled = cached;
        field->Draw();
        // The cache is switched back on so that later frames run with it, as they would in play.
        field->TileCacheEnabled = true;
        const TOrvaleBoard& board = player.Screen();
        return {board.Pixels(), board.Pixels() + static_cast<std::size_t>(board.Width()) * board.Height()};
    }
};

// Each change runs after a cached frame; a change in steps checks each step.
struct Change {
    const char* name;
    void (*apply)(CacheGame& game);
};

void CheckEach(CacheGame& game, int steps, void (*step)(CacheGame&)) {
    for (int i = 0; i < steps; ++i) {
        step(game);
        EXPECT_EQ(game.Difference(), "none") << "step " << i;
    }
}

// Each entry is applied to a fresh game. Entries built on CheckEach also compare after every step,
// not only at the end.
const Change kChanges[] = {
    {"nothing changes", [](CacheGame&) {}},
    {"an event command substitutes lower and upper tiles",
     [](CacheGame& game) {
         game.Map().ReplaceTile(TLcfgMap::kLowerLayer, 3, 4);
         game.Map().ReplaceTile(TLcfgMap::kLowerLayer, 7, 13);  // a plain tile becomes one drawn above
         game.Map().ReplaceTile(TLcfgMap::kUpperLayer, 0, 9);
         game.Map().ReplaceTile(TLcfgMap::kUpperLayer, 10, 0);  // one drawn above becomes the empty one
     }},
    {"the display scrolls by whole tiles",
     [](CacheGame& game) {
         // Each step scrolls by one whole tile to the right and one down.
         CheckEach(game, 3, [](CacheGame& g) {
             g.Map().ScrollRight(TLcfgMap::kTileUnits);
             g.Map().ScrollDown(TLcfgMap::kTileUnits);
         });
     }},
    {"the display scrolls by a few pixels at a time across tiles",
     [](CacheGame& game) {
         // The steps move left and up by amounts that are not whole tiles, so the view comes to
         // rest part-way across tiles.
         CheckEach(game, 12, [](CacheGame& g) {
             g.Map().ScrollLeft(5 * 16);
             g.Map().ScrollUp(3 * 16);
         });
     }},
    {"water and animated tiles take their next steps",
     [](CacheGame& game) {
         // Each step advances the frame counter by 6: eight steps cover 48 frames of water and
         // tile animation.
         CheckEach(game, 8, [](CacheGame& g) { g.Game().SetFrameCounter(g.Game().FrameCounter() + 6); });
     }},
    {"the tileset changes", [](CacheGame& game) { game.Map().SetChipset(2); }},
    {"the party moves to another map",
     [](CacheGame& game) {
         // The party moves from map 1 to the looping map at tile (12, 9).
         game.field->RequestTransfer(kLoopingMap, 12, 9);
         game.field->PerformTransfer();
     }},
    {"a looping map scrolls across its edge",
     [](CacheGame& game) {
         game.field->RequestTransfer(kLoopingMap, 2, 2);
         game.field->PerformTransfer();
         // The frame right after the transfer is checked before any scrolling starts.
         EXPECT_EQ(game.Difference(), "none");
         // Twenty-four steps left and up carry the view of the 25 by 18 map past its left and top
         // edges, onto the wrapped side.
         CheckEach(game, 24, [](CacheGame& g) {
             g.Map().ScrollLeft(7 * 16);
             g.Map().ScrollUp(6 * 16);
         });
     }},
    {"the screen shakes",
     [](CacheGame& game) {
         // The shakes cover both signs, one larger than a tile, and a return to 0. The vertical
         // shake is minus half the horizontal one, truncated: 17 gives -8, and -21 gives 10.
         for (int shake : {3, -5, 17, -21, 0}) {
             game.Game().World().Screen().ShakeX = shake;
             game.Game().World().Screen().ShakeY = -shake / 2;
             EXPECT_EQ(game.Difference(), "none") << "shake " << shake;
         }
     }},
    {"the message window opens over rows and closes again",
     [](CacheGame& game) {
         // The window's position and the hero setting are fixed, so it covers the same rows each
         // time.
         game.Game().System().MessagePosition = 1;
         game.Game().System().MessageAvoidHero = false;
         game.field->MessageWindow().Open();
         // Twelve frames let the window finish opening before the test asserts that row 96 is
         // covered.
         for (int i = 0; i < 12; ++i) game.Frame();
         ASSERT_TRUE(game.field->RowHiddenByMessage(96));
         EXPECT_EQ(game.Difference(), "none");
         // The window is hidden again so the final comparison in the test covers the rows it
         // uncovered.
         game.field->MessageWindow().Hide();
     }},
};

TEST(FieldTileCacheTest, TheCachedMapMatchesTheMapDrawnTileByTileAfterEveryChange) {
    // Each change gets a new CacheGame, so no change depends on what an earlier one left behind.
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        CacheGame game;
        // This extra frame makes sure a cached frame has been drawn before the change, as the
        // comment on Change requires.
        game.Frame();
        change.apply(game);
        EXPECT_EQ(game.Difference(), "none");
    }
}

TEST(FieldTileCacheTest, ThePictureIsNotCachedWhileTheTilesetIsDrawnWithoutTransparency) {
    // Index 0 is a colour then, which the cache would take for a hole.
    CacheGame game;
    game.Frame();
    // Turning transparency off after a cached frame checks that the cache stops being used, not
    // only that it is never built.
    game.Game().World().ChipSet().SetTransparent(false);
    EXPECT_EQ(game.Difference(), "none");
}

}  // namespace
}  // namespace vandrel
