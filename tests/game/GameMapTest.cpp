/*
 * Writes a game whose animation 1 is a single full-screen cell with a red screen flash and a sound
 * at its first frame, shows it on the map for the party, and checks the drawn cell's edges, the
 * flash and the recorded PlaySound call.
 */
#include "game/GameMap.h"

#include <gtest/gtest.h>

#include <string>

#include "data/CharacterReference.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "game/GameObjects.h"
#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "platform/FileSystem.h"
#include "platform/HeadlessAudio.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// Palette index of every cell pixel; the palette gives it a non-zero colour, so drawn pixels
// differ from the board's empty 0.
constexpr std::uint8_t kCellIndex = 5;

// A game whose animation 1 is one frame of one 96 x 96 cell of colour 5 over
// the whole screen, flashing the screen red with a sound at its first frame.
void WriteAnimatedGame(HeadlessGame& player) {
    TLcfGameDatabase database;
    TLcfAnimationItem& slash = database.Animations().Obtain(1);
    slash.SheetName = "Slash";
    slash.Scope = static_cast<std::uint8_t>(TAnimationScope::Screen);
    // Cleared so the animation holds exactly the one frame with one default cell appended next.
    slash.Frames.Clear();
    (void)slash.Frames.Append().Cells.Append();
    TLcfAnimationTimingItem& timing = slash.Timings.Append();
    timing.Frame = 1;
    timing.Flash = static_cast<std::uint8_t>(TAnimationFlash::Screen);
    timing.FlashRed = 31;
    timing.FlashGreen = 0;
    timing.FlashBlue = 0;
    timing.FlashStrength = 31;
    timing.Sound.FileName = "hit";
    const std::string folder = (player.folder.Path() / "game").string();
    database.Save(folder + "/" + TLcfGameDatabase::kFileName);

    OrvaleImage cells;
    cells.Width = 96;
    cells.Height = 96;
    cells.Pixels.assign(96 * 96, kCellIndex);
    cells.Palette[kCellIndex] = {200, 100, 50, 0};
    platform::WriteWholeFile(player.folder.Write("game/Battle/Slash.bmp"), WriteImage(cells, OrvaleImageFormat::Bmp));
    (void)player.folder.Write("game/Sound/hit.wav");
}

TEST(GameMapTest, AMapAnimationIsDrawnFlashedAndSoundedByTheAnimationGraphic) {
    HeadlessGame player;
    WriteAnimatedGame(player);
    player.game->Show();
    // Calls made while showing the game are dropped, so only the animation can account for a
    // PlaySound.
    player.audio->ClearCalls();
    TLcfgScreen& screen = player.game->World().Screen();

    screen.ShowMapAnimation(1, CharacterReference::Party, false);
    screen.Update();

    TOrvaleBoard board(320, 240);
    screen.DrawMapAnimation(board);
    const auto pixel = [&board](int x, int y) { return board.ScanLine(y)[x]; };
    // The cell is centred on the middle of the screen: 112..207 by 72..167.
    EXPECT_NE(pixel(160, 120), 0) << "the cell is drawn";
    // A 96-pixel cell centred on (160, 120) starts at 160 - 48 = 112 and 120 - 48 = 72; the checks
    // sit just inside and just outside its first and last columns.
    EXPECT_NE(pixel(112, 72), 0);
    EXPECT_EQ(pixel(111, 72), 0);
    EXPECT_EQ(pixel(208, 167), 0);
    EXPECT_GT(screen.CurrentFlashLevel(), 0) << "the first frame flashes the screen";
    EXPECT_EQ(screen.FlashRed, 31);
    bool sounded = false;
    for (const std::string& call : player.audio->Calls()) sounded = sounded || call.starts_with("PlaySound ");
    EXPECT_TRUE(sounded);
}

}  // namespace
}  // namespace vandrel
