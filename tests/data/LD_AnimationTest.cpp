/*
 * Tests the battle-animation list and its records. A new animation starts with 20 numbered empty
 * frames. A cell maps its index to a position in a five-wide sheet and its transparency to an
 * opacity. Records round-trip through their chunks, and loading must neither mix default frames
 * into loaded ones nor keep the content of an earlier load. Checked lookups by id or position
 * throw an Exception whose message is "Invalid Name Of Battle Animations".
 */
#include "data/LD_Animation.h"

#include <gtest/gtest.h>

#include <limits>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::LoadFromBytes;
using testing::RoundTrip;

TEST(LD_Animation, NewAnimationHasTwentyEmptyFrames) {
    TLcfAnimation animations;
    // Append gives an animation with frames numbered 1 to 20, none holding cells, and with the
    // Bottom anchor.
    const auto& animation = animations.Append();
    ASSERT_EQ(animation.FrameCount(), 20);
    EXPECT_EQ(animation.Frames.Items(19)->Id, 20);
    EXPECT_EQ(animation.Frames.Items(0)->Cells.Count(), 0);
    EXPECT_EQ(animation.Anchor, static_cast<std::uint8_t>(TAnimationAnchor::Bottom));
}

// Loading builds the default frames only when the stream holds no frames;
// both loaded and defaulted animations must look as if built normally.
TEST(LD_Animation, LoadedListGivesDefaultFramesOnlyWithoutAFramesChunk) {
    TLcfAnimation source;
    source.Obtain(1).Name = "Default frames";
    // Animation 1 keeps its default frames, while animation 2 is cleared and given one frame with
    // one cell. After loading, each animation must show its own frames.
    auto& custom = source.Obtain(2);
    custom.Frames.Clear();
    custom.Frames.Append().Cells.Append().X = 7;

    TLcfAnimation loaded;
    auto bytes = source.SaveToBytes();
    ByteStream stream(bytes);
    loaded.LoadFromStream(stream);

    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Find(1)->FrameCount(), 20);
    // One frame, not 21: default frames must not be placed alongside the loaded one.
    ASSERT_EQ(loaded.Find(2)->FrameCount(), 1);
    EXPECT_EQ(loaded.Find(2)->Frames.Items(0)->Cells.Items(0)->X, 7);
    // A later reset of a loaded animation restores the default frames too.
    loaded.Find(2)->Reset();
    EXPECT_EQ(loaded.Find(2)->FrameCount(), 20);
}

TEST(LD_Animation, CellPlacementInTheSheet) {
    struct Case {
        std::int32_t index, x, y;
    };
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    // The sheet is five cells wide with 96-pixel cells: x = (index % 5) * 96 and y = (index / 5) *
    // 96, using C++ truncation. So index 7 gives (192, 96) and index -1 gives (-96, 0). At the
    // int32 extremes y would overflow, and the cases expect it held at that same extreme instead.
    const Case cases[] = {{0, 0, 0},
                          {4, 384, 0},
                          {5, 0, 96},
                          {7, 192, 96},
                          {24, 384, 384},
                          {-1, -96, 0},
                          {highest, 192, highest},
                          {lowest, -288, lowest}};
    for (const auto& c : cases) {
        TLcfAnimationCellItem cell(1);
        cell.CellIndex = c.index;
        EXPECT_EQ(cell.SheetX(), c.x) << "cell " << c.index;
        EXPECT_EQ(cell.SheetY(), c.y) << "cell " << c.index;
    }
}

TEST(LD_Animation, CellOpacity) {
    // Transparency is a percent held within 0 to 100 before mapping, so -20 acts as 0 and 300 as
    // 100. A value of 50 gives 127, which matches (100 - 50) * 255 / 100 truncated.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 255}, {50, 127}, {100, 0}, {-20, 255}, {300, 0}};
    for (const auto& [transparency, opacity] : cases) {
        TLcfAnimationCellItem cell(1);
        cell.Transparency = transparency;
        EXPECT_EQ(cell.Opacity(), opacity) << "transparency " << transparency;
    }
}

TEST(LD_Animation, SavesAndLoads) {
    // Every field is set away from its reset value, so each chunk the animation, its timing and
    // its cell can write appears in the id lists below and is checked by the round trip.
    TLcfAnimationItem animation(2);
    animation.Name = "Slash";
    animation.SheetName = "slash1";
    animation.Scope = 1;
    animation.Anchor = 0;
    auto& timing = animation.Timings.Append();
    timing.Frame = 3;
    timing.Sound.FileName = "swing";
    timing.Flash = 2;
    timing.FlashRed = 1;
    timing.FlashGreen = 2;
    timing.FlashBlue = 3;
    timing.FlashStrength = 4;
    timing.Unused8 = 5;
    animation.Frames.Clear();
    auto& cell = animation.Frames.Append().Cells.Append();
    cell.Visible = false;
    cell.CellIndex = 6;
    cell.X = -10;
    cell.Y = 12;
    cell.Zoom = 150;
    cell.Red = 1;
    cell.Green = 2;
    cell.Blue = 3;
    cell.Saturation = 4;
    cell.Transparency = 5;

    const Bytes first = animation.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1, 2, 6, 9, 10, 12}));
    EXPECT_EQ(ChunkIds(timing.SaveToBytes()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ChunkIds(cell.SaveToBytes()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    TLcfAnimationItem copy(2);
    // The copy's save must match the first save byte for byte, so no chunk may be lost, added or
    // changed on load.
    EXPECT_EQ(RoundTrip(animation, copy), first);
    ASSERT_EQ(copy.FrameCount(), 1);
    ASSERT_EQ(copy.Frames.Items(0)->Cells.Count(), 1);
    EXPECT_EQ(copy.Frames.Items(0)->Cells.Items(0)->X, -10);
    EXPECT_EQ(copy.Timings.Items(0)->Sound.FileName, "swing");
}

TEST(LD_Animation, ReloadingTheListParsesTheNewContent) {
    // Two saves of the same size that differ in one cell: the second load
    // must not keep the first one's frames.
    TLcfAnimation first;
    first.Append().Frames.Items(0)->Cells.Append().CellIndex = 3;
    TLcfAnimation second;
    second.Append().Frames.Items(0)->Cells.Append().CellIndex = 4;
    const Bytes firstBytes = first.SaveToBytes();
    const Bytes secondBytes = second.SaveToBytes();
    // With equal sizes, the two loads cannot be told apart by their length alone.
    ASSERT_EQ(firstBytes.size(), secondBytes.size());

    TLcfAnimation loaded;
    LoadFromBytes(loaded, firstBytes);
    LoadFromBytes(loaded, secondBytes);
    EXPECT_EQ(loaded.Animation(1).Frames.Items(0)->Cells.Items(0)->CellIndex, 4);
}

TEST(LD_Animation, LookupsByIdAndPositionRaise) {
    TLcfAnimation animations;
    animations.Append();
    EXPECT_NO_THROW((void)animations.AnimationAt(0));
    // The leading + turns each captureless lambda into a plain function pointer, so all three
    // share one type in the initializer list. Position 0 is valid for the single animation, but id
    // 2 and positions 1 and -1 are not.
    for (const auto& lookup : {+[](const TLcfAnimation& a) { (void)a.Animation(2); },
                               +[](const TLcfAnimation& a) { (void)a.AnimationAt(1); },
                               +[](const TLcfAnimation& a) { (void)a.AnimationAt(-1); }}) {
        try {
            lookup(animations);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Invalid Name Of Battle Animations");
        }
    }
}

}  // namespace
}  // namespace vandrel
