/*
 * Loads the picture sheet of one battle animation record, draws the cells of its frames onto a
 * board, plays the sounds of its timings and works out per-frame flash colours for the target and
 * the screen. SetAnimation must come first: it stores the record pointer, reloads the sheet only
 * when the picture name changes and rebuilds both flash tables. DrawCell reads the screen table
 * for its tint, and TargetFlash and ScreenFlash hand the table entries to callers. Frame indices
 * here count from 0 while timing frame numbers count from 1, so each method shifts by one.
 */
#include "resources/GR_Animation.h"

#include <algorithm>

#include "data/LD_Animation.h"
#include "shell/GameFolder.h"

namespace vandrel {

namespace {

// Timings whose sound has this name are skipped by PlayFrameSounds, so PlaySound never sees it.
constexpr const char* kSoundOff = "(OFF)";

// Any frame outside the table, such as -1 or the table size, gives an all-zero Flash, so callers
// may ask past the tail without checking.
[[nodiscard]] TLcfAnimationGraphic::Flash Entry(const std::vector<TLcfAnimationGraphic::Flash>& table, int frame) {
    if (frame < 0 || frame >= static_cast<int>(table.size())) return {};
    return table[static_cast<std::size_t>(frame)];
}

}  // namespace

// Set once at construction, before any picture is loaded.
TLcfAnimationGraphic::TLcfAnimationGraphic(const shell::GameFiles& files) : files_(files) {
    Sheet.AutoSize = true;
    Sheet.Transparent = true;
}

void TLcfAnimationGraphic::SetAnimation(const TLcfAnimationItem* record, bool noFlash) {
    animation_ = record;
    const std::string name = record ? record->SheetName : std::string();
    // Two records sharing a picture name keep the loaded pixels; a null record gives an empty
    // name, which frees the sheet unless it is already empty.
    if (name != fileName_) {
        // A failed load leaves no name behind, so the next try loads again.
        fileName_.clear();
        Sheet.FreePixels();
        if (!name.empty()) {
            // If this raises, fileName_ stays empty and the tables below are not rebuilt for the
            // new record.
            Sheet.LoadFromFile(files_.RequireGameFile(name, "Battle", shell::ImageExtensions), true);
            fileName_ = name;
        }
    }
    // Rebuilt on every call, even when the sheet is kept, because the record's timings and noFlash
    // may differ from last time.
    BuildFlashTables(noFlash);
}

void TLcfAnimationGraphic::Clear() {
    animation_ = nullptr;
    fileName_.clear();
    Sheet.FreePixels();
    Sheet.Clear();
    targetFlashes_.clear();
    screenFlashes_.clear();
}

// The tables hold FrameCount plus kFlashTail entries so that a flash starting near the last frame
// still fades in entries past it; 8 frames give 18 entries.
void TLcfAnimationGraphic::BuildFlashTables(bool noFlash) {
    const int size = animation_ ? animation_->FrameCount() + kFlashTail : 0;
    targetFlashes_.assign(static_cast<std::size_t>(size), Flash{});
    screenFlashes_.assign(static_cast<std::size_t>(size), Flash{});
    // Returning after the assign leaves full-sized, all-zero tables, so lookups behave the same
    // with or without flashes.
    if (noFlash || !animation_) return;
    const TLcfAnimationTiming& timings = animation_->Timings;
    for (int i = 0; i < timings.Count(); ++i) {
        const TLcfAnimationTimingItem& timing = *timings.Items(i);
        std::vector<Flash>* table = nullptr;
        if (timing.AnimationFlash() == TAnimationFlash::Target) table = &targetFlashes_;
        if (timing.AnimationFlash() == TAnimationFlash::Screen) table = &screenFlashes_;
        // Frame numbers count from 1; a timing before the first frame has no entry.
        if (!table || timing.Frame < 1) continue;
        // Clamped first so that a hostile strength cannot overflow the fade.
        const int strength = std::clamp(timing.FlashStrength, 0, kMaxFlashLevel * 6);
        // Strength 12 at frame 3 fills entries 2 to 7 with levels 14, 12, 10, 8, 6, 4 (12 times 7
        // down to 2, over 6). Timings run in list order, so a later timing overwrites an earlier
        // one on shared entries.
        for (int k = 0; k < kFlashFrames; ++k) {
            // Computed in long long so a frame number near the int maximum plus k cannot overflow.
            const long long j = static_cast<long long>(timing.Frame) - 1 + k;
            if (j >= size) break;
            (*table)[static_cast<std::size_t>(j)] = {
                std::clamp(timing.FlashRed, 0, 31), std::clamp(timing.FlashGreen, 0, 31),
                std::clamp(timing.FlashBlue, 0, 31), std::min(kMaxFlashLevel, strength * (7 - k) / 6)};
        }
    }
}

// Checks the frame once here; DrawCell checks it again per cell, and passing true applies the
// screen flash.
void TLcfAnimationGraphic::DrawFrame(TOrvaleBoard& board, int x, int y, int frame) {
    if (!animation_ || frame < 0 || frame >= animation_->FrameCount()) return;
    const TLcfAnimationCell& cells = animation_->Frames.Items(frame)->Cells;
    for (int i = 0; i < cells.Count(); ++i) {
        if (cells.Items(i)->Visible) DrawCell(board, x, y, true, i, frame);
    }
}

void TLcfAnimationGraphic::DrawCell(TOrvaleBoard& board, int x, int y, bool tint, int cell, int frame) {
    if (!animation_ || frame < 0 || frame >= animation_->FrameCount()) return;
    const TLcfAnimationCell& cells = animation_->Frames.Items(frame)->Cells;
    if (cell < 0 || cell >= cells.Count()) return;
    const TLcfAnimationCellItem& item = *cells.Items(cell);
    // Both branches set the global colour, so a tint from the previous draw never carries over to
    // this cell.
    if (tint && frame < static_cast<int>(screenFlashes_.size())) {
        const Flash& flash = screenFlashes_[static_cast<std::size_t>(frame)];
        Sheet.GlobalColor.SetFlash(flash.Red, flash.Green, flash.Blue, flash.Level, true);
    } else {
        Sheet.GlobalColor.ResetColor(true);
    }
    // Tone and opacity are set on the one shared Sheet right before each draw, so each cell
    // overwrites the previous cell's settings.
    Sheet.LocalColor.SetTone(item.Red, item.Green, item.Blue, item.Saturation, true);
    Sheet.SetOpacity(item.Opacity());
    const int left = item.SheetX();
    const int top = item.SheetY();
    const OrvaleRect source{left, top, left + kCellSize, top + kCellSize};
    // A cell whose pattern lies at a negative sheet position draws nothing.
    if (source.Left < 0 || source.Top < 0) return;
    const double half = kCellSize / 2.0;
    // Zoom is a percentage and the pivot is the cell's centre; zoom 150 draws the 96-pixel cell
    // 144 pixels wide around that centre.
    board.DrawSheetZoomed(static_cast<double>(x) + item.X, static_cast<double>(y) + item.Y, item.Zoom / 100.0, half,
                          half, source, Sheet);
}

// Nothing plays without a record or an installed PlaySound. The long long compare keeps frame + 1
// from overflowing, and every timing on that frame plays in list order.
void TLcfAnimationGraphic::PlayFrameSounds(int frame) const {
    if (!animation_ || !PlaySound) return;
    const TLcfAnimationTiming& timings = animation_->Timings;
    for (int i = 0; i < timings.Count(); ++i) {
        const TLcfAnimationTimingItem& timing = *timings.Items(i);
        if (static_cast<long long>(timing.Frame) == static_cast<long long>(frame) + 1 &&
            timing.Sound.FileName != kSoundOff) {
            PlaySound(timing.Sound);
        }
    }
}

TLcfAnimationGraphic::Flash TLcfAnimationGraphic::TargetFlash(int frame) const { return Entry(targetFlashes_, frame); }

TLcfAnimationGraphic::Flash TLcfAnimationGraphic::ScreenFlash(int frame) const { return Entry(screenFlashes_, frame); }

// Uses the last timing in list order, not the largest frame; timings at 5, 30, 12 give 12, and a
// last timing at 30 gives 20.
int TLcfAnimationGraphic::LastTimingFrame() const {
    if (!animation_ || animation_->Timings.Count() == 0) return 0;
    return std::min(kMaxLastTimingFrame, animation_->Timings.Items(animation_->Timings.Count() - 1)->Frame);
}

}  // namespace vandrel
