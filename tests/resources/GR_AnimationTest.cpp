/*
 * Checks the animation graphic against a battle picture written into a temporary game folder,
 * where each pixel holds an index that names its own position, so a drawn board shows exactly
 * which picture pixel landed where. The fixture builds an animation record whose frames, timings
 * and cells the tests fill through AddTiming and AddCell. SetAnimation runs after those edits, so
 * its flash tables and picture follow them. The tests then read the flash tables, the frame
 * sounds, drawn frames, the sheet's colour state and the picture cache.
 */
#include "resources/GR_Animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"
#include "resources/TileSheets.h"
#include "shell/GameFolder.h"

namespace vandrel {
namespace {

using Flash = TLcfAnimationGraphic::Flash;
using testing::IndexAt;
using testing::kUntouched;
using testing::PatternIndex;

class AnimationTest : public ::testing::Test {
public:
    AnimationTest()
        : files_(game_.Path().string(), std::nullopt, shell::UserFolders{user_ / "config", user_ / "data"}),
          record_(1),
          graphic_(files_) {
        // Two rows of five cells, the scrambled pattern with one colour per index.
        OrvaleImage image;
        // The 480 x 192 picture splits into 96 x 96 cells, five per row, so pattern n starts at
        // (96 * (n % 5), 96 * (n / 5)). Pattern 6, for example, starts at (96, 96) and pattern 9
        // at (384, 96).
        image.Width = 480;
        image.Height = 192;
        image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height);
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) image.Row(y)[x] = PatternIndex(x, y);
        }
        TOrvaleSheet palette;
        testing::SetIndexPalette(palette);
        image.Palette = palette.Palette;
        platform::WriteWholeFile(game_.Write("Battle/Slash.bmp"), WriteImage(image, OrvaleImageFormat::Bmp));
        record_.SheetName = "Slash";
        // Every test starts with two empty frames, so AddCell can reach only frames 0 and 1 unless
        // SetFrames is called again.
        SetFrames(2);
    }

    // Clears before appending, so the record ends with exactly `count` empty frames and loses any
    // cells added earlier.
    void SetFrames(int count) {
        record_.Frames.Clear();
        for (int i = 0; i < count; ++i) (void)record_.Frames.Append();
    }

    // The scope number goes straight into Flash: in the cases below 1 flashes the target, 2 the
    // screen and 0 neither. The returned reference lets a test set colour or sound on the new
    // timing before SetAnimation reads it.
    TLcfAnimationTimingItem& AddTiming(int frame, int scope, int strength) {
        TLcfAnimationTimingItem& timing = record_.Timings.Append();
        timing.Frame = frame;
        timing.Flash = static_cast<std::uint8_t>(scope);
        timing.FlashStrength = strength;
        return timing;
    }

    // The frame is looked up by index, so it must be one of the record's frames; the returned
    // reference lets a test change zoom, visibility or colours.
    TLcfAnimationCellItem& AddCell(int frame, int pattern, int x, int y) {
        TLcfAnimationCellItem& cell = record_.Frames.Items(frame)->Cells.Append();
        cell.CellIndex = pattern;
        cell.X = x;
        cell.Y = y;
        return cell;
    }

protected:
    testing::TempFolder game_;
    testing::TempFolder user_;
    shell::GameFiles files_;
    TLcfAnimationItem record_;
    TLcfAnimationGraphic graphic_;
};

TEST_F(AnimationTest, FlashTablesFadeOverSixFrames) {
    const struct {
        const char* name;
        std::function<void(AnimationTest&)> timings;
        bool noFlash;
        std::vector<int> screenLevels;  // frames 0 on
        std::vector<int> targetLevels;
    } cases[] = {
        {"strength 31 at frame 1 on the screen",
         [](AnimationTest& t) { t.AddTiming(1, 2, 31); },
         false,
         {31, 31, 25, 20, 15, 10, 0},
         {0, 0, 0, 0, 0, 0, 0}},
        {"the same on the target",
         [](AnimationTest& t) { t.AddTiming(1, 1, 31); },
         false,
         {0, 0, 0},
         {31, 31, 25, 20, 15, 10, 0}},
        {"strength 12 at frame 3",
         [](AnimationTest& t) { t.AddTiming(3, 2, 12); },
         false,
         {0, 0, 14, 12, 10, 8, 6, 4, 0},
         {}},
        {"a later timing overwrites",
         [](AnimationTest& t) {
             // The second timing rewrites entries 2 onwards with the fade of 6 (7, 6, 5, 4, 3, 2),
             // and entries 0 and 1 keep the first timing's 31.
             t.AddTiming(1, 2, 31);
             t.AddTiming(3, 2, 6);
         },
         false,
         {31, 31, 7, 6, 5, 4, 3, 2, 0},
         {}},
        {"scope 0 flashes nothing", [](AnimationTest& t) { t.AddTiming(1, 0, 31); }, false, {0, 0}, {0, 0}},
        {"frame 0 and below have no entry",
         [](AnimationTest& t) {
             // A timing at frame 0 or below writes nothing, not even the later fade entries that
             // would land at index 0 or above.
             t.AddTiming(0, 2, 31);
             t.AddTiming(-4, 1, 31);
         },
         false,
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0}},
        {"no-flash leaves both tables zero", [](AnimationTest& t) { t.AddTiming(1, 2, 31); }, true, {0, 0, 0}, {}},
        // Two frames: the tables hold 12 entries.
        {"the tables end 10 past the last frame",
         [](AnimationTest& t) { t.AddTiming(11, 2, 30); },
         false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 31, 30, 0, 0},
         {}},
        {"a hostile strength stays at 31",
         [](AnimationTest& t) { t.AddTiming(1, 2, 2000000000); },
         false,
         {31, 31, 31, 31, 31, 31, 0},
         {}},
    };
    // A timing at frame F, counted from 1, fills entries F - 1 onwards with strength * (7 - k) div
    // 6 for k from 0 to 5, capped at 31, followed by zero. Strength 12 at frame 3 gives 14, 12,
    // 10, 8, 6, 4 from entry 2. Strength 31 gives 36, capped to 31, then 31, 25, 20, 15, 10. Reads
    // past the end of a table give 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Timings are cleared for each case and SetAnimation rebuilds both tables, so no case sees
        // another case's flashes.
        record_.Timings.Clear();
        c.timings(*this);
        graphic_.SetAnimation(&record_, c.noFlash);
        for (std::size_t f = 0; f < c.screenLevels.size(); ++f) {
            EXPECT_EQ(graphic_.ScreenFlash(static_cast<int>(f)).Level, c.screenLevels[f]) << "screen, frame " << f;
        }
        for (std::size_t f = 0; f < c.targetLevels.size(); ++f) {
            EXPECT_EQ(graphic_.TargetFlash(static_cast<int>(f)).Level, c.targetLevels[f]) << "target, frame " << f;
        }
    }

    record_.Timings.Clear();
    TLcfAnimationTimingItem& timing = AddTiming(2, 1, 20);
    timing.FlashRed = 31;
    timing.FlashGreen = 7;
    timing.FlashBlue = 40;  // beyond the 5-bit range
    graphic_.SetAnimation(&record_, false);
    // Strength 20 at frame 2 lands on entry 1 with level 20 * 7 div 6 = 23. Blue 40 comes back as
    // 31, while red and green stay as set.
    EXPECT_EQ(graphic_.TargetFlash(1), (Flash{31, 7, 31, 23}));
    // Negative and far-out frames read as an all-zero Flash.
    EXPECT_EQ(graphic_.TargetFlash(-1), Flash{});
    EXPECT_EQ(graphic_.TargetFlash(1000), Flash{});
}

TEST_F(AnimationTest, FrameSoundsAndTheLastTimingFrame) {
    std::vector<std::string> played;
    graphic_.PlaySound = [&](const TLcfSound& sound) { played.push_back(sound.FileName); };
    graphic_.SetAnimation(&record_, false);
    EXPECT_EQ(graphic_.LastTimingFrame(), 0) << "no timings";

    AddTiming(1, 0, 0).Sound.FileName = "Hit";
    AddTiming(1, 0, 0).Sound.FileName = "(OFF)";
    AddTiming(2, 0, 0).Sound.FileName = "Swing";
    AddTiming(1, 0, 0).Sound.FileName = "Ring";
    const struct {
        int frame;
        std::vector<std::string> sounds;
    } cases[] = {{0, {"Hit", "Ring"}}, {1, {"Swing"}}, {2, {}}, {-1, {}}};
    // PlayFrameSounds(f) plays, in list order, the sounds of timings whose Frame is f + 1 and
    // skips the name "(OFF)". So frame 0 plays Hit then Ring, frame 1 plays Swing, and frames 2
    // and -1 play nothing.
    for (const auto& c : cases) {
        played.clear();
        graphic_.PlayFrameSounds(c.frame);
        EXPECT_EQ(played, c.sounds) << "frame " << c.frame;
    }
    EXPECT_EQ(graphic_.LastTimingFrame(), 1) << "the last in the list, not the latest";
    AddTiming(25, 0, 0);
    EXPECT_EQ(graphic_.LastTimingFrame(), 20);

    graphic_.PlaySound = nullptr;
    graphic_.PlayFrameSounds(0);  // no player installed: nothing to do
}

TEST_F(AnimationTest, CellsAreCentredZoomedAndStacked) {
    AddCell(0, 6, 4, -6);  // pattern 6 at (96, 96)
    graphic_.SetAnimation(&record_, false);
    {
        SCOPED_TRACE("zoom 100: unscaled, 96 x 96 around (104, 94)");
        TOrvaleBoard board = testing::UntouchedBoard(200, 200);
        // Cell offsets are relative to the given centre. Pattern 6 with offset (4, -6) centres on
        // (104, 94), so its 96 x 96 copy spans x 56 to 151 and y 46 to 141. The four untouched
        // checks sit one pixel outside each edge.
        graphic_.DrawFrame(board, 100, 100, 0);
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                ASSERT_EQ(IndexAt(board, 56 + x, 46 + y), PatternIndex(96 + x, 96 + y)) << x << ", " << y;
            }
        }
        EXPECT_EQ(IndexAt(board, 55, 46), kUntouched);
        EXPECT_EQ(IndexAt(board, 152, 46), kUntouched);
        EXPECT_EQ(IndexAt(board, 56, 45), kUntouched);
        EXPECT_EQ(IndexAt(board, 56, 142), kUntouched);
    }
    {
        SCOPED_TRACE("zoom 50: every other pixel, 48 x 48 around (104, 94)");
        // Zoom 50 halves the size around the same centre: a 48 x 48 square from (104 - 24, 94 -
        // 24) = (80, 70) that samples picture pixels 96 + 2x.
        record_.Frames.Items(0)->Cells.Items(0)->Zoom = 50;
        TOrvaleBoard board = testing::UntouchedBoard(200, 200);
        graphic_.DrawFrame(board, 100, 100, 0);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                ASSERT_EQ(IndexAt(board, 80 + x, 70 + y), PatternIndex(96 + 2 * x, 96 + 2 * y)) << x << ", " << y;
            }
        }
        EXPECT_EQ(IndexAt(board, 79, 70), kUntouched);
        EXPECT_EQ(IndexAt(board, 128, 70), kUntouched);
    }
    {
        SCOPED_TRACE("later cells on top, invisible ones left out");
        record_.Frames.Items(0)->Cells.Items(0)->Zoom = 100;
        AddCell(0, 0, 10, 0);                 // pattern 0, 6 pixels right of the first
        AddCell(0, 9, 0, 0).Visible = false;  // would cover the first's left part
        TOrvaleBoard board = testing::UntouchedBoard(200, 200);
        graphic_.DrawFrame(board, 100, 100, 0);
        // The second cell centres on (110, 100) and so starts at x 62. Board (62, 60) therefore
        // shows its pixel (0, 8), and board (157, 60) shows its pixel (95, 8).
        EXPECT_EQ(IndexAt(board, 56, 60), PatternIndex(96, 110)) << "only the first cell reaches x 56";
        EXPECT_EQ(IndexAt(board, 62, 60), PatternIndex(0, 8)) << "the second cell covers the first";
        EXPECT_EQ(IndexAt(board, 157, 60), PatternIndex(95, 8));
        TOrvaleBoard single = testing::UntouchedBoard(200, 200);
        // DrawCell takes a cell index and a frame, not a pattern. Cell 2 of frame 0 is the hidden
        // pattern-9 cell, which starts at (384, 96) in the picture and at (52, 52) on the board,
        // so board (60, 60) shows picture (392, 104). Visibility is not checked on this path.
        graphic_.DrawCell(single, 100, 100, false, 2, 0);
        EXPECT_EQ(IndexAt(single, 60, 60), PatternIndex(4 * 96 + 8, 96 + 8)) << "DrawCell draws a hidden cell";
    }
    {
        SCOPED_TRACE("cells, frames and patterns outside the record");
        // A negative pattern in frame 1, frames 2 and -1 that the two-frame record lacks, and
        // cells 3 and -1 beyond frame 0's three cells must all leave every pixel untouched.
        AddCell(1, -3, 0, 0);
        TOrvaleBoard board = testing::UntouchedBoard(200, 200);
        graphic_.DrawFrame(board, 100, 100, 1);
        graphic_.DrawFrame(board, 100, 100, 2);
        graphic_.DrawFrame(board, 100, 100, -1);
        graphic_.DrawCell(board, 100, 100, true, 3, 0);
        graphic_.DrawCell(board, 100, 100, true, -1, 0);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) ASSERT_EQ(IndexAt(board, x, y), kUntouched) << x << ", " << y;
        }
    }
}

TEST_F(AnimationTest, CellColoursAndTheScreenFlash) {
    TLcfAnimationCellItem& cell = AddCell(1, 0, 0, 0);
    cell.Red = 50;
    cell.Green = 150;
    cell.Blue = 100;
    cell.Saturation = 20;
    cell.Transparency = 40;
    TLcfAnimationTimingItem& timing = AddTiming(2, 2, 12);
    timing.FlashRed = 3;
    timing.FlashGreen = 4;
    timing.FlashBlue = 5;
    graphic_.SetAnimation(&record_, false);
    TOrvaleBoard board(200, 200);

    // Drawing frame 1 copies the cell's red, green, blue and saturation into the sheet's local
    // colour and turns transparency 40 into opacity 153. It also loads the screen table's entry 1,
    // from the timing at frame 2, into the global flash.
    graphic_.DrawFrame(board, 100, 100, 1);
    const TOrvaleSheet& sheet = graphic_.Sheet;
    EXPECT_EQ(sheet.LocalColor.Red(), 50);
    EXPECT_EQ(sheet.LocalColor.Green(), 150);
    EXPECT_EQ(sheet.LocalColor.Blue(), 100);
    EXPECT_EQ(sheet.LocalColor.Saturation(), 20);
    EXPECT_EQ(sheet.Opacity(), 153) << "(100 - 40) * 255 div 100";
    EXPECT_EQ(sheet.GlobalColor.FlashRed(), 3);
    EXPECT_EQ(sheet.GlobalColor.FlashGreen(), 4);
    EXPECT_EQ(sheet.GlobalColor.FlashBlue(), 5);
    EXPECT_EQ(sheet.GlobalColor.FlashLevel(), 14) << "12 * 7 div 6 in the timing's first frame";

    graphic_.DrawCell(board, 100, 100, false, 0, 1);
    EXPECT_EQ(sheet.GlobalColor.FlashLevel(), 0) << "without tint the screen flash is reset";
}

TEST_F(AnimationTest, PicturesLoadOnceAndOnlyThroughTheResolver) {
    // The sheet takes the picture's size and is marked transparent on load.
    graphic_.SetAnimation(&record_, false);
    EXPECT_EQ(graphic_.Sheet.Width(), 480);
    EXPECT_EQ(graphic_.Sheet.Height(), 192);
    EXPECT_TRUE(graphic_.Sheet.Transparent);
    // The marked pixel shows whether a second SetAnimation with the same picture reads the file
    // again.
    graphic_.Sheet.ScanLine(0)[0] = 0;
    graphic_.SetAnimation(&record_, false);
    EXPECT_EQ(graphic_.Sheet.ScanLine(0)[0], 0) << "the same picture is not loaded again";

    TLcfAnimationItem other(2);
    // Unknown names, and names that look like relative or absolute paths, all fail with one
    // message built from "Battle/" and the name as given.
    for (const char* name : {"Nowhere", "..\\..\\Slash", "/etc/hosts"}) {
        SCOPED_TRACE(name);
        other.SheetName = name;
        try {
            graphic_.SetAnimation(&other, false);
            ADD_FAILURE() << "loaded";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"Battle/" + std::string(name) + "\": No such file");
        }
    }
    // A failed load drops the cached picture, so the same record reads its file again and the
    // marked pixel is back to the pattern.
    graphic_.SetAnimation(&record_, false);
    EXPECT_EQ(graphic_.Sheet.ScanLine(0)[0], PatternIndex(0, 0)) << "after a failure the picture loads again";

    // Clear forgets both record and picture, and DrawFrame afterwards draws nothing.
    graphic_.Clear();
    EXPECT_EQ(graphic_.Animation(), nullptr);
    EXPECT_EQ(graphic_.Sheet.Width(), 0);
    TOrvaleBoard board = testing::UntouchedBoard(8, 8);
    graphic_.DrawFrame(board, 4, 4, 0);
    EXPECT_EQ(IndexAt(board, 4, 4), kUntouched);
}

}  // namespace
}  // namespace vandrel
