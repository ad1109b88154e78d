/*
 * Defines battle animation records: cells placed in frames, timings, and the animation that owns
 * both lists. Each record tells the catalog reader, by chunk id, which field a chunk fills. Frames
 * are built only when needed. Items created for loading start without frames, a flag records
 * whether the stream held chunk 12, and the twenty default frames are built afterwards only when
 * it did not. TLcfAnimation creates items for loading through the frameless constructor and looks
 * animations up by id or position, raising its message when there is none.
 */
#include "data/LD_Animation.h"

#include <algorithm>
#include <limits>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

TLcfAnimationCellItem::TLcfAnimationCellItem(std::int32_t id) : TCatalogItem(id) { TLcfAnimationCellItem::Reset(); }

void TLcfAnimationCellItem::Reset() {
    TCatalogItem::Reset();
    Visible = true;
    CellIndex = 0;
    X = 0;
    Y = 0;
    Zoom = 100;
    Red = 100;
    Green = 100;
    Blue = 100;
    Saturation = 100;
    Transparency = 0;
}

// The default passed for each chunk matches the value Reset sets, so keep the two in step when
// changing either.
void TLcfAnimationCellItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Flag(&Visible, true, "visible"); break;
        case 2: data.Integer(&CellIndex, 0, "cellIndex"); break;
        case 3: data.Integer(&X, 0, "x"); break;
        case 4: data.Integer(&Y, 0, "y"); break;
        case 5: data.Integer(&Zoom, 100, "zoom"); break;
        case 6: data.Integer(&Red, 100, "red"); break;
        case 7: data.Integer(&Green, 100, "green"); break;
        case 8: data.Integer(&Blue, 100, "blue"); break;
        case 9: data.Integer(&Saturation, 100, "saturation"); break;
        case 10: data.Integer(&Transparency, 0, "transparency"); break;
        default: break;
    }
}

// In 64 bits and clamped: any cell index from the data gives a defined
// position, which the drawing code then clips.
std::int32_t TLcfAnimationCellItem::SheetX() const {
    // Example: CellIndex 7 is column 7 % 5 = 2, giving x 192; SheetY puts it in row 7 / 5 = 1,
    // giving y 96.
    return static_cast<std::int32_t>(std::int64_t{CellIndex % CellsPerRow} * CellSize);
}

std::int32_t TLcfAnimationCellItem::SheetY() const {
    const std::int64_t y = std::int64_t{CellIndex / CellsPerRow} * CellSize;
    // The product is clamped to the int32 range before narrowing, so a huge CellIndex cannot give
    // an out-of-range conversion.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(y, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Example: transparency 25 gives (100 - 25) * 255 / 100 = 191 in integer division, and -10 clamps
// to 0 and gives 255.
std::int32_t TLcfAnimationCellItem::Opacity() const { return (100 - std::clamp(Transparency, 0, 100)) * 255 / 100; }

TLcfAnimationPatternItem::TLcfAnimationPatternItem(std::int32_t id) : TCatalogItem(id) {
    TLcfAnimationPatternItem::Reset();
}

void TLcfAnimationPatternItem::Reset() {
    TCatalogItem::Reset();
    Cells.Clear();
}

void TLcfAnimationPatternItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    if (id == 1) data.List(&Cells, "cells");
}

TLcfAnimationTimingItem::TLcfAnimationTimingItem(std::int32_t id) : TCatalogItem(id) {
    TLcfAnimationTimingItem::Reset();
}

void TLcfAnimationTimingItem::Reset() {
    TCatalogItem::Reset();
    Frame = 0;
    Sound.Reset();
    Flash = 0;
    FlashRed = 31;
    FlashGreen = 31;
    FlashBlue = 31;
    FlashStrength = 31;
    Unused8 = 0;
}

void TLcfAnimationTimingItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&Frame, 0, "frame"); break;
        case 2: data.Record(&Sound, "sound"); break;
        case 3: data.Block(&Flash, 1, "flash"); break;
        case 4: data.Integer(&FlashRed, 31, "flashRed"); break;
        case 5: data.Integer(&FlashGreen, 31, "flashGreen"); break;
        case 6: data.Integer(&FlashBlue, 31, "flashBlue"); break;
        case 7: data.Integer(&FlashStrength, 31, "flashStrength"); break;
        case 8: data.Integer(&Unused8, 0, "unused8"); break;
        default: break;
    }
}

TLcfAnimationItem::TLcfAnimationItem(std::int32_t id) : TCatalogItem(id) { TLcfAnimationItem::Reset(); }

// Only the fields are reset here, so the frame list stays empty until the load either fills it or
// builds the defaults.
TLcfAnimationItem::TLcfAnimationItem(std::int32_t id, WithoutFrames) : TCatalogItem(id) { ResetFields(); }

void TLcfAnimationItem::Reset() {
    ResetFields();
    // During a load, Reset only empties Frames. Building the default frames waits until the load
    // shows whether chunk 12 was present.
    if (loading_) {
        Frames.Clear();
    } else {
        ResetFrames();
    }
}

void TLcfAnimationItem::ResetFields() {
    TCatalogItem::Reset();
    SheetName.clear();
    Timings.Clear();
    Scope = 0;
    Anchor = 2;
}

void TLcfAnimationItem::LoadFromStream(ByteStream& stream) { LoadWithDefaultFrames(stream, true); }

void TLcfAnimationItem::LoadNewFromStream(ByteStream& stream) { LoadWithDefaultFrames(stream, false); }

// reset chooses between the base load, which resets the item first, and LoadChunks, which reads
// into the item as it stands.
void TLcfAnimationItem::LoadWithDefaultFrames(ByteStream& stream, bool reset) {
    // Both flags are set before any chunk is read, so the Reset called by the base load and
    // DescribeChunk both see a load in progress.
    loading_ = true;
    framesRead_ = false;
    try {
        if (reset) {
            TCatalogItem::LoadFromStream(stream);
        } else {
            LoadChunks(stream);
        }
    } catch (...) {
        loading_ = false;
        if (!framesRead_) ResetFrames();
        throw;
    }
    loading_ = false;
    if (!framesRead_) ResetFrames();
}

void TLcfAnimationItem::ResetFrames() {
    // Every animation is reset twice before it is loaded (created, then
    // loaded): reusing frames that already have the default ids saves
    // allocating them again.
    bool reusable = Frames.Count() == DefaultFrames;
    // Example: a list holding exactly 20 frames with ids 1..20 is reused by resetting each frame,
    // while 19 frames, or ids out of sequence, are rebuilt from scratch.
    for (std::int32_t index = 0; reusable && index < DefaultFrames; ++index)
        reusable = Frames.Items(index)->Id == index + 1;
    if (reusable) {
        for (std::int32_t index = 0; index < DefaultFrames; ++index) Frames.Items(index)->Reset();
        return;
    }
    Frames.Clear();
    for (std::int32_t frame = 0; frame < DefaultFrames; ++frame) Frames.Append();
}

void TLcfAnimationItem::DescribeChunk(int id, TCatalogVarData& data, bool reading) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.String(&SheetName, true, "sheetName"); break;
        case 6: data.List(&Timings, "timings"); break;
        case 9: data.Block(&Scope, 1, "scope"); break;
        case 10: data.Block(&Anchor, 1, "anchor"); break;
        case 12:
            data.List(&Frames, "frames");
            // Only a read during LoadWithDefaultFrames marks the frames as present; writes, and
            // reads outside a load, leave the flag alone.
            if (reading && loading_) framesRead_ = true;
            break;
        default: break;
    }
}

TCatalogItem* TLcfAnimation::PlaceItemForLoading(void* storage, std::int32_t id) const {
    // Placement new into the storage the catalog provides, using the frameless constructor.
    return new (storage) TLcfAnimationItem(id, TLcfAnimationItem::WithoutFrames{});
}

const TLcfAnimationItem& TLcfAnimation::Animation(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidNameOfBattleAnimations);
}

const TLcfAnimationItem& TLcfAnimation::AnimationAt(std::int32_t index) const {
    // Negative indexes are rejected before Items is called, and a null from Items also counts as
    // no animation.
    const auto* item = index >= 0 ? Items(index) : nullptr;
    if (item == nullptr) throw Exception(Messages::InvalidNameOfBattleAnimations);
    return *item;
}

}  // namespace vandrel
