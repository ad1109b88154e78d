#pragma once
// Battle animations: a sheet of 96 x 96 cells, frames of placed cells, and
// timings that play sounds and flash targets or the screen.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace vandrel {

// One cell drawn in a frame; offsets are pixels from the anchor.
class TLcfAnimationCellItem : public TCatalogItem {
public:
    static constexpr std::int32_t CellSize = 96;
    static constexpr std::int32_t CellsPerRow = 5;

    explicit TLcfAnimationCellItem(std::int32_t id);

    bool Visible = true;
    std::int32_t CellIndex = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Zoom = 100;
    std::int32_t Red = 100;
    std::int32_t Green = 100;
    std::int32_t Blue = 100;
    std::int32_t Saturation = 100;
    std::int32_t Transparency = 0;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    // Top-left corner of the cell in the animation sheet, pixels.
    [[nodiscard]] std::int32_t SheetX() const;
    [[nodiscard]] std::int32_t SheetY() const;
    // 0..255; transparency outside 0..100 is clamped so bad data cannot wrap.
    [[nodiscard]] std::int32_t Opacity() const;
};

class TLcfAnimationCell : public TCatalogOf<TLcfAnimationCellItem> {};

class TLcfAnimationPatternItem : public TCatalogItem {
public:
    explicit TLcfAnimationPatternItem(std::int32_t id);

    TLcfAnimationCell Cells;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
};

class TLcfAnimationPattern : public TCatalogOf<TLcfAnimationPatternItem> {};

enum class TAnimationFlash : std::uint8_t { None = 0, Target = 1, Screen = 2 };

class TLcfAnimationTimingItem : public TCatalogItem {
public:
    explicit TLcfAnimationTimingItem(std::int32_t id);

    // 1-based frame at which the timing fires.
    std::int32_t Frame = 0;
    TLcfSound Sound;
    std::uint8_t Flash = 0;
    std::int32_t FlashRed = 31;
    std::int32_t FlashGreen = 31;
    std::int32_t FlashBlue = 31;
    std::int32_t FlashStrength = 31;
    // Not used by the player; kept so that saving gives it back.
    std::int32_t Unused8 = 0;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    [[nodiscard]] TAnimationFlash AnimationFlash() const { return static_cast<TAnimationFlash>(Flash); }
};

class TLcfAnimationTiming : public TCatalogOf<TLcfAnimationTimingItem> {};

enum class TAnimationScope : std::uint8_t { EachTarget = 0, Screen = 1 };
enum class TAnimationAnchor : std::uint8_t { Top = 0, Middle = 1, Bottom = 2 };

class TLcfAnimationItem : public TCatalogItem {
public:
    // A new animation holds this many empty frames until loaded.
    static constexpr std::int32_t DefaultFrames = 20;

    explicit TLcfAnimationItem(std::int32_t id);

    std::string SheetName;
    TLcfAnimationTiming Timings;
    std::uint8_t Scope = 0;
    std::uint8_t Anchor = 2;
    TLcfAnimationPattern Frames;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;

    [[nodiscard]] TAnimationScope AnimationScope() const { return static_cast<TAnimationScope>(Scope); }
    [[nodiscard]] TAnimationAnchor AnimationAnchor() const { return static_cast<TAnimationAnchor>(Anchor); }
    // Builds the default frames only when the stream holds none, instead of
    // building them to throw them away.
    void LoadFromStream(ByteStream& stream) override;
    void LoadNewFromStream(ByteStream& stream) override;

    [[nodiscard]] std::int32_t FrameCount() const { return Frames.Count(); }

private:
    friend class TLcfAnimation;
    struct WithoutFrames {};
    // Created by the list just before it is loaded: no frames yet.
    TLcfAnimationItem(std::int32_t id, WithoutFrames);

    void ResetFields();
    void ResetFrames();
    // Loads with or without the reset, building default frames afterwards
    // when the stream held none.
    void LoadWithDefaultFrames(ByteStream& stream, bool reset);

    bool loading_ = false;
    bool framesRead_ = false;
};

// Every load parses every animation: the player reads the database once, and
// a cache keyed on file size and time could keep stale frames of an edited file.
class TLcfAnimation : public TCatalogOf<TLcfAnimationItem> {
public:
    // Both raise "Invalid Name Of Battle Animations" when there is no such animation.
    [[nodiscard]] const TLcfAnimationItem& Animation(std::int32_t id) const;
    [[nodiscard]] const TLcfAnimationItem& AnimationAt(std::int32_t index) const;

protected:
    TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const override;
};

}  // namespace vandrel
