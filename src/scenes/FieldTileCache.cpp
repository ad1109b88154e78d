/*
 * Caches the tiles of a kColumns x kRows window of map cells in two palette-indexed sheets. Tiles
 * flagged Star go to stars_, all others to below_. Refresh redraws only cells whose tiles or
 * animation steps changed, and drops every cell when the window origin, the chipset revision or
 * the map's tileset record differs. It also keeps a per-row count of star cells so that DrawStars
 * skips rows without any. DrawBelow puts the panorama under see-through cells and then the cached
 * tiles. Sheet column and row 0 are drawn one cell left of and above the screen origin, so Refresh
 * must run before drawing.
 */
#include "scenes/FieldTileCache.h"

#include <algorithm>

#include "data/LD_ChipSet.h"
#include "orvale/OrvaleOverlay.h"
#include "resources/GR_ChipSet.h"
#include "state/LGD_Map.h"
#include "state/LGD_Panorama.h"

namespace vandrel {
namespace {

constexpr int kSheetWidth = FieldTileCache::kColumns * FieldTileCache::kCellSize;
constexpr int kSheetHeight = FieldTileCache::kRows * FieldTileCache::kCellSize;

bool IsStar(std::uint8_t flags) { return (flags & ChipFlag::Star) != 0; }

// The cache's pixels go through the tileset picture's colours, built for the
// board as a blit of the picture itself would build them.
void TakeColors(TOrvaleSheet& sheet, TOrvaleSheet& picture, int brightness) {
    if (picture.TableBrightness != brightness) {
        picture.TableBrightness = brightness;
        picture.RebuildColorTable();
    }
    sheet.ColorTable = picture.ColorTable;
    sheet.TableBrightness = brightness;
}

// Calls draw(first, last) for each run [first, last) of consecutive indices
// below `count` that `wanted` picks, so that neighbours go in one blit.
template <typename Wanted, typename Draw>
void ForEachRun(int count, Wanted wanted, Draw draw) {
    for (int first = 0; first < count;) {
        if (!wanted(first)) {
            ++first;
            continue;
        }
        int last = first + 1;
        while (last < count && wanted(last)) ++last;
        draw(first, last);
        first = last;
    }
}

// Unlike %, the result is never negative. Example: -5 with size 32 gives 27.
std::int64_t FloorMod(std::int64_t value, std::int64_t size) {
    const std::int64_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

}  // namespace

FieldTileCache::FieldTileCache() {
    for (TOrvaleSheet* sheet : {&below_, &stars_}) {
        sheet->SetSize(kSheetWidth, kSheetHeight);
        sheet->Transparent = true;
    }
}

void FieldTileCache::Invalidate() {
    for (Cell& cell : cells_) cell.Valid = false;
    // Star counts are reset together with the cells because Refresh adjusts them only by the
    // difference between an old valid cell and its new one.
    starCells_.fill(0);
}

void FieldTileCache::Refresh(const TLcfgMap& map, const TLcfChipSetGraphic& chips, int column, int row, int counter) {
    // Any change of origin, picture revision or tileset record makes every cached pixel stale.
    if (column != column_ || row != row_ || chips.Revision() != revision_ || map.ChipSet() != tileset_) {
        Invalidate();
        column_ = column;
        row_ = row;
        revision_ = chips.Revision();
        tileset_ = map.ChipSet();
    }
    panoramaShown_ = map.PanoramaEnabled();
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            Cell now;
            now.Lower = map.LowerTileAt(column + i, row + j);
            now.Upper = map.UpperTileAt(column + i, row + j);
            now.LowerStep = chips.AnimationStep(now.Lower, counter);
            now.UpperStep = chips.AnimationStep(now.Upper, counter);
            Cell& cell = At(i, j);
            if (cell.Valid && cell.Shows(now)) continue;
            DrawCell(i, j, now, map, chips, counter);
            // The old cell's star flag must be read before the next line overwrites it. Otherwise
            // the row count would never go down again.
            starCells_[static_cast<std::size_t>(j)] += (now.HasStars ? 1 : 0) - (cell.Valid && cell.HasStars ? 1 : 0);
            cell = now;
        }
    }
}

void FieldTileCache::DrawCell(int column, int row, Cell& cell, const TLcfgMap& map, const TLcfChipSetGraphic& chips,
                              int counter) {
    const int x = column * kCellSize;
    const int y = row * kCellSize;
    const OrvaleRect area{x, y, x + kCellSize, y + kCellSize};
    below_.FillRect(area, 0);
    stars_.FillRect(area, 0);
    cell.Valid = true;
    cell.ShowsPanorama = false;
    cell.HasStars = false;
    // Off the map nothing is drawn, not even the panorama.
    if (cell.Lower < 0) return;
    const TLcfChipSetItem* tileset = map.ChipSet();
    const bool starLower = tileset != nullptr && IsStar(tileset->LowerFlagsOfTile(cell.Lower));
    const bool starUpper = cell.Upper >= 0 && tileset != nullptr && IsStar(tileset->UpperFlagsOfTile(cell.Upper));
    // Only the lower tile decides whether the panorama shows through.
    cell.ShowsPanorama = !chips.IsTileOpaque(cell.Lower);
    cell.HasStars = starLower || starUpper;
    // The upper tile is drawn after the lower one into the sheet its own flag picks. For example,
    // a starred upper tile over a plain lower tile splits between stars_ and below_.
    chips.CopyTile(starLower ? stars_ : below_, x, y, cell.Lower, counter);
    if (cell.Upper >= 0) chips.CopyTile(starUpper ? stars_ : below_, x, y, cell.Upper, counter);
}

void FieldTileCache::DrawBelow(TOrvaleBoard& board, TLcfChipSetGraphic& chips, TLcfgPanorama& panorama, int offsetX,
                               int offsetY, int shakeX, int shakeY, const std::array<bool, kRows>& hiddenRows) {
    const auto shown = [&hiddenRows](int row) { return !hiddenRows[static_cast<std::size_t>(row)]; };
    // Without a wrapping picture, the panorama object draws runs of see-through cells in each
    // shown row first. Runs of shown rows of below_ then go over it.
    if (!PanoramaWraps(panorama)) {
        for (int j = 0; j < kRows; ++j) {
            if (!shown(j)) continue;
            ForEachRun(
                kColumns, [this, j](int i) { return At(i, j).ShowsPanorama; },
                [&](int first, int last) {
                    panorama.DrawCells(board, (first - 1) * kCellSize - offsetX, (j - 1) * kCellSize - offsetY,
                                       last - first, shakeX, shakeY);
                });
        }
        ForEachRun(kRows, shown,
                   [&](int first, int last) { DrawRows(board, below_, chips, offsetX, offsetY, first, last); });
        return;
    }
    // In the wrapping path, see-through runs are drawn in one pass over the panorama, and opaque
    // runs are plain blits of below_.
    TakeColors(below_, chips.ChipSheet, board.Brightness());
    for (int j = 0; j < kRows; ++j) {
        if (!shown(j)) continue;
        const auto cells = [&](int first, int last) {
            return OrvaleRect{first * kCellSize, j * kCellSize, last * kCellSize, (j + 1) * kCellSize};
        };
        const auto screenX = [offsetX](int column) { return (column - 1) * kCellSize - offsetX; };
        const int y = (j - 1) * kCellSize - offsetY;
        ForEachRun(
            kColumns, [this, j](int i) { return At(i, j).ShowsPanorama; },
            [&](int first, int last) {
                DrawOverPanorama(board, panorama, screenX(first), y, cells(first, last), shakeX, shakeY);
            });
        ForEachRun(
            kColumns, [this, j](int i) { return !At(i, j).ShowsPanorama; },
            [&](int first, int last) { board.DrawSheet(screenX(first), y, below_, cells(first, last)); });
    }
}

bool FieldTileCache::PanoramaWraps(const TLcfgPanorama& panorama) const {
    // The picture must exceed the panorama's size by kMargin in both directions before this
    // wrapping path is used.
    return panoramaShown_ && panorama.Width > 0 && panorama.Height > 0 &&
           panorama.Sheet.Width() >= panorama.Width + TLcfgPanorama::kMargin &&
           panorama.Sheet.Height() >= panorama.Height + TLcfgPanorama::kMargin;
}

void FieldTileCache::DrawOverPanorama(TOrvaleBoard& board, TLcfgPanorama& panorama, int x, int y,
                                      const OrvaleRect& cells, int shakeX, int shakeY) {
    // The panorama's offsets are in 1/32 pixel; its picture repeats from
    // its left edge where a run crosses the wrap.
    const std::int64_t width = panorama.Width;
    // Example: X 640 (20 pixels), width 100, x -16 and no shake give (20 + 100 - 16) mod 100 = 4.
    auto left = static_cast<int>(FloorMod(std::int64_t{panorama.X} / 32 + width + x - shakeX, width));
    const auto top =
        static_cast<int>(FloorMod(std::int64_t{panorama.Y} / 32 + panorama.Height + y - shakeY, panorama.Height));
    for (int from = cells.Left; from < cells.Right; left = 0) {
        // Each piece stops at the picture's right edge, and the next piece restarts from column 0.
        // Example: a 48-pixel run starting at left 80 takes 20 pixels, then 28.
        const int piece = std::min(cells.Right - from, panorama.Width - left);
        DrawSheetOver(board, x + from - cells.Left, y, below_, {from, cells.Top, from + piece, cells.Bottom},
                      panorama.Sheet, {left, top});
        from += piece;
    }
}

void FieldTileCache::DrawStars(TOrvaleBoard& board, TLcfChipSetGraphic& chips, int offsetX, int offsetY) {
    // Rows whose star count is zero are skipped, and adjacent star rows go in one blit.
    ForEachRun(
        kRows, [this](int row) { return starCells_[static_cast<std::size_t>(row)] != 0; },
        [&](int first, int last) { DrawRows(board, stars_, chips, offsetX, offsetY, first, last); });
}

void FieldTileCache::DrawRows(TOrvaleBoard& board, TOrvaleSheet& sheet, TLcfChipSetGraphic& chips, int offsetX,
                              int offsetY, int first, int last) {
    TakeColors(sheet, chips.ChipSheet, board.Brightness());
    // The full sheet width is drawn for rows first to last; its column 0 sits one cell left of the
    // screen.
    board.DrawSheet(-kCellSize - offsetX, (first - 1) * kCellSize - offsetY, sheet,
                    {0, first * kCellSize, kSheetWidth, last * kCellSize});
}

}  // namespace vandrel
