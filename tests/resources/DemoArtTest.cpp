// The demo's own pictures, as the build draws them into its game folder,
// put together the way maps use them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/TestHelpers.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_ChipSet.h"
#include "resources/GoldenImage.h"
#include "shell/GameFolder.h"

namespace vandrel {
namespace {

// Shapes of a 2 x 2 area (top-left, top-right, bottom-left, bottom-right),
// of a 3 x 3 area by rows, of a lone cell and of a row of three; water and
// autotiles number them alike.
constexpr int kSquare2[] = {34, 36, 40, 38};
constexpr int kSquare3[] = {34, 20, 36, 16, 0, 24, 40, 28, 38};
constexpr int kAlone = 46;
constexpr int kRow3[] = {43, 33, 45};

class DemoArtTest : public ::testing::Test {
protected:
    DemoArtTest()
        : files_(std::string(VANDREL_BINARY_DIR) + "/demo", std::nullopt,
                 shell::UserFolders{user_ / "config", user_ / "data"}),
          chips_(files_),
          sprites_(files_) {}

    void SetUp() override {
        chips_.LoadChipset("Town");
        chips_.SetTransparent(true);
        sprites_.Transparent = true;
    }

    void Square3(TOrvaleBoard& board, int column, int row, int base, int counter) {
        for (int i = 0; i < 9; ++i)
            chips_.DrawTile(board, 16 * (column + i % 3), 16 * (row + i / 3), base + kSquare3[i], counter);
    }
    void Square2(TOrvaleBoard& board, int column, int row, int base) {
        for (int i = 0; i < 4; ++i)
            chips_.DrawTile(board, 16 * (column + i % 2), 16 * (row + i / 2), base + kSquare2[i], 0);
    }

    testing::TempFolder user_;
    shell::GameFiles files_;
    TLcfChipSetGraphic chips_;
    TLcfCharSetGraphic sprites_;
};

TEST_F(DemoArtTest, TheTilesetFillsEveryDrawnKindAndKeepsUpperTileZeroEmpty) {
    for (const int id : {0, 1000, 2000, 3000, 3050, 3100}) EXPECT_TRUE(chips_.IsTileOpaque(id)) << id;
    for (int t = 0; t < 12; ++t) EXPECT_TRUE(chips_.IsTileOpaque(4000 + 50 * t)) << "autotile " << t;
    for (int n = 0; n < 36; ++n) EXPECT_TRUE(chips_.IsTileOpaque(5000 + n)) << "lower tile " << n;
    EXPECT_TRUE(chips_.IsTileEmpty(10000)) << "upper tile 0 is the empty one";
    EXPECT_FALSE(chips_.IsTileEmpty(10018));

    // The water moves: each of its three frames differs from the others.
    std::vector<std::vector<std::uint16_t>> frames;
    for (const int counter : {0, 24, 48}) {
        TOrvaleBoard board(16, 16);
        chips_.DrawTile(board, 0, 0, 0, counter);
        frames.emplace_back(board.Pixels(), board.Pixels() + 16 * 16);
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_NE(frames[0], frames[2]);

    // Every character has something to show in every frame and direction.
    const int people = sprites_.AcquireCharSet("People");
    const int vehicles = sprites_.AcquireCharSet("Vehicles");
    for (const auto& [sheet, characters] : {std::pair{people, 8}, std::pair{vehicles, 3}}) {
        const TOrvaleSheet& picture = sprites_.Sheet(sheet);
        for (int c = 0; c < characters; ++c) {
            for (int d = 0; d < 4; ++d) {
                for (int f = 0; f < 3; ++f) {
                    const int left = 72 * (c % 4) + 24 * f;
                    const int top = 128 * (c / 4) + 32 * d;
                    EXPECT_FALSE(picture.RectIsEmpty({left, top, left + 24, top + 32}))
                        << sprites_.Name(sheet) << " character " << c << " direction " << d << " frame " << f;
                }
            }
        }
    }
}

TEST_F(DemoArtTest, ASamplerOfTheDemoArtMatchesItsPicture) {
    TOrvaleBoard board(320, 240);
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 20; ++column) chips_.DrawTile(board, 16 * column, 16 * row, 5000, 0);
    }
    // Water of the three kinds, a lone pool and a channel.
    Square3(board, 1, 1, 0, 0);
    Square3(board, 5, 1, 1000, 24);
    Square3(board, 9, 1, 2000, 48);
    chips_.DrawTile(board, 16 * 13, 16, kAlone, 0);
    for (int i = 0; i < 3; ++i) chips_.DrawTile(board, 16 * (15 + i), 16, kRow3[i], 0);
    // The twelve autotiles.
    for (int t = 0; t < 12; ++t) Square2(board, 1 + 3 * (t % 6), 5 + 3 * (t / 6), 4000 + 50 * t);
    // A house with a counter, a tree and the animated tiles.
    for (int i = 0; i < 3; ++i) {
        chips_.DrawTile(board, 16 * (1 + i), 16 * 11, 10006 + i, 0);
        chips_.DrawTile(board, 16 * (1 + i), 16 * 12, 10012 + i, 0);
        chips_.DrawTile(board, 16 * (1 + i), 16 * 13, i == 1 ? 5016 : 5013, 0);
        chips_.DrawTile(board, 16 * (5 + i), 16 * 13, 10021 + i, 0);
    }
    const struct {
        int column;
        int row;
        int id;
    } things[] = {{9, 11, 10018}, {10, 11, 10019}, {9, 12, 10024}, {10, 12, 10025}, {12, 12, 10020}, {12, 13, 10026},
                  {14, 13, 3000}, {15, 13, 3050},  {16, 13, 3100}, {17, 13, 5018},  {18, 13, 5022}};
    for (const auto& t : things) chips_.DrawTile(board, 16 * t.column, 16 * t.row, t.id, 0);
    // Townsfolk facing four ways, the hero in tall grass, and the boat on the
    // canal.
    const int people = sprites_.AcquireCharSet("People");
    for (int c = 0; c < 8; ++c)
        sprites_.DrawCharacter(board, 16 * (1 + 2 * c) + 8, 16 * 15, 0, c % 3, c % 4, c, people);
    sprites_.DrawCharacter(board, 16 * 7 + 8, 16 * 7, 2, 1, 2, 0, people);
    sprites_.DrawCharacter(board, 16 * 6 + 8, 16 * 3, 0, 1, 3, 0, sprites_.AcquireCharSet("Vehicles"));
    EXPECT_TRUE(testing::MatchesGolden(board, "demo_art_sampler"));
}

}  // namespace
}  // namespace vandrel
