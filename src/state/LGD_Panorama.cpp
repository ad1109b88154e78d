#include "state/LGD_Panorama.h"

#include <algorithm>

#include "shell/OptionalImage.h"
#include "state/LGD_Map.h"

namespace vandrel {

namespace {

constexpr std::int64_t kUnitsPerPixel = 32;
constexpr std::int32_t kScreenPixelsX = 320;
constexpr std::int32_t kScreenPixelsY = 240;

std::int64_t FloorMod(std::int64_t value, std::int64_t size) {
    const std::int64_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

// 2^exponent mod size, so that any auto-scroll speed moves the offset where
// the full power would have, without overflowing.
std::int64_t PowerOfTwoMod(std::int64_t exponent, std::int64_t size) {
    __int128 result = 1 % size;
    __int128 base = 2 % size;
    while (exponent > 0) {
        if ((exponent & 1) != 0) result = result * base % size;
        base = base * base % size;
        exponent >>= 1;
    }
    return static_cast<std::int64_t>(result);
}

// The offset on a fixed axis: the display's share of the map's scroll range
// (in pixels) applied to the panorama's extra size, never faster than the map.
std::int64_t ProportionalOffset(std::int32_t tiles, std::int32_t screenTiles, std::int32_t size,
                                std::int32_t screenSize, std::int32_t display) {
    const std::int64_t range = (std::int64_t{tiles} - screenTiles) * 16;
    if (range == 0) return 0;
    const std::int64_t extra = std::max<std::int64_t>(0, std::int64_t{size} - screenSize);
    return std::min(range, extra) * display * 2 / range;
}

}  // namespace

TLcfgPanorama::TLcfgPanorama(const TLcfgMap& map, const shell::GameFiles& files) : map_(map), files_(files) {
    TLcfgPanorama::Reset();
}

void TLcfgPanorama::Reset() {
    X = 0;
    Y = 0;
    Width = 0;
    Height = 0;
    Sheet.FreePixels();
}

void TLcfgPanorama::LoadFromStream(ByteStream& stream) { LoadChunks(stream); }

void TLcfgPanorama::Reload() {
    Width = 0;
    Height = 0;
    Sheet.FreePixels();
    if (map_.PanoramaEnabled()) {
        if (map_.PanoramaName().empty()) {
            Sheet.SetSize(2 * kCellSize, 2 * kCellSize);
            Sheet.Clear();
            Width = kCellSize;
            Height = kCellSize;
        } else if (LoadPicture()) {
            Width = Sheet.Width() - kMargin;
            Height = Sheet.Height() - kMargin;
        }
    }
    SyncToMap();
}

bool TLcfgPanorama::LoadPicture() {
    TOrvaleSheet image;
    // A missing or unreadable picture means no panorama, as a missing
    // picture of the event commands is not drawn.
    if (!shell::LoadOptionalImage(image, files_, map_.PanoramaName(), "Panorama")) return false;
    const int width = image.Width();
    const int height = image.Height();
    // The margins repeat the picture from its left and top edges, so that
    // every 16 x 16 block read at a point of the picture stays on the sheet,
    // also for a picture smaller than a block.
    Sheet.SetSize(width + kMargin, height + kMargin);
    for (int y = 0; y < height + kMargin; ++y) {
        const std::uint8_t* from = image.ScanLine(y % height);
        std::uint8_t* to = Sheet.ScanLine(y);
        for (int x = 0; x < width + kMargin; ++x) to[x] = from[x % width];
    }
    Sheet.Palette = image.Palette;
    Sheet.RebuildColorTable();
    return true;
}

void TLcfgPanorama::StoreX(std::int64_t value) {
    const std::int64_t size = std::int64_t{Width} * kUnitsPerPixel;
    X = size <= 0 ? 0 : static_cast<std::int32_t>(FloorMod(value, size));
}

void TLcfgPanorama::StoreY(std::int64_t value) {
    const std::int64_t size = std::int64_t{Height} * kUnitsPerPixel;
    Y = size <= 0 ? 0 : static_cast<std::int32_t>(FloorMod(value, size));
}

void TLcfgPanorama::SetX(std::int32_t value) { StoreX(value); }

void TLcfgPanorama::SetY(std::int32_t value) { StoreY(value); }

void TLcfgPanorama::MoveDown(std::int32_t n) {
    if (map_.PanoramaVerticalScroll()) {
        StoreY(std::int64_t{Y} + n);
    } else {
        SyncToMap();
    }
}

void TLcfgPanorama::MoveLeft(std::int32_t n) {
    if (map_.PanoramaHorizontalScroll()) {
        StoreX(std::int64_t{X} - n);
    } else {
        SyncToMap();
    }
}

void TLcfgPanorama::MoveRight(std::int32_t n) {
    if (map_.PanoramaHorizontalScroll()) {
        StoreX(std::int64_t{X} + n);
    } else {
        SyncToMap();
    }
}

void TLcfgPanorama::MoveUp(std::int32_t n) {
    if (map_.PanoramaVerticalScroll()) {
        StoreY(std::int64_t{Y} - n);
    } else {
        SyncToMap();
    }
}

void TLcfgPanorama::SyncToMap() {
    if (!map_.PanoramaHorizontalScroll() && !map_.LoopsHorizontally()) {
        StoreX(ProportionalOffset(map_.Width(), 20, Width, kScreenPixelsX, map_.DisplayX));
    }
    if (!map_.PanoramaVerticalScroll() && !map_.LoopsVertically()) {
        StoreY(ProportionalOffset(map_.Height(), 15, Height, kScreenPixelsY, map_.DisplayY));
    }
}

void TLcfgPanorama::AutoScroll() {
    // Speed s moves by 2^|s| units a frame: negative speeds right and up,
    // positive ones left and down.
    const std::int64_t sizeX = std::int64_t{Width} * kUnitsPerPixel;
    if (map_.PanoramaHorizontalScroll() && map_.PanoramaHorizontalAutoScroll() && sizeX > 0) {
        const std::int64_t s = map_.PanoramaHorizontalSpeed();
        if (s < 0) StoreX(X + PowerOfTwoMod(-s, sizeX));
        if (s > 0) StoreX(X - PowerOfTwoMod(s, sizeX));
    }
    const std::int64_t sizeY = std::int64_t{Height} * kUnitsPerPixel;
    if (map_.PanoramaVerticalScroll() && map_.PanoramaVerticalAutoScroll() && sizeY > 0) {
        const std::int64_t s = map_.PanoramaVerticalSpeed();
        if (s < 0) StoreY(Y - PowerOfTwoMod(-s, sizeY));
        if (s > 0) StoreY(Y + PowerOfTwoMod(s, sizeY));
    }
}

void TLcfgPanorama::DrawCell(TOrvaleBoard& board, int sx, int sy, int offX, int offY) {
    if (!map_.PanoramaEnabled() || Width < 1 || Height < 1) return;
    const auto left = static_cast<int>(FloorMod(std::int64_t{X} / kUnitsPerPixel + Width + sx - offX, Width));
    const auto top = static_cast<int>(FloorMod(std::int64_t{Y} / kUnitsPerPixel + Height + sy - offY, Height));
    board.DrawSheet(sx, sy, Sheet, {left, top, left + kCellSize, top + kCellSize});
}

void TLcfgPanorama::DrawCells(TOrvaleBoard& board, int sx, int sy, int count, int offX, int offY) {
    if (!map_.PanoramaEnabled() || Width < 1 || Height < 1) return;
    // A run reads the picture itself and starts again at its left edge where
    // it wraps; the margins make that what each cell would have read.
    if (Sheet.Width() < Width + kMargin || Sheet.Height() < Height + kMargin) {
        for (int i = 0; i < count; ++i) DrawCell(board, sx + i * kCellSize, sy, offX, offY);
        return;
    }
    auto left = static_cast<int>(FloorMod(std::int64_t{X} / kUnitsPerPixel + Width + sx - offX, Width));
    const auto top = static_cast<int>(FloorMod(std::int64_t{Y} / kUnitsPerPixel + Height + sy - offY, Height));
    for (int remaining = count * kCellSize; remaining > 0; left = 0) {
        const int piece = std::min(remaining, Width - left);
        board.DrawSheet(sx, sy, Sheet, {left, top, left + piece, top + kCellSize});
        sx += piece;
        remaining -= piece;
    }
}

}  // namespace vandrel
