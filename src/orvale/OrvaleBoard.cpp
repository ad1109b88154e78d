/*
 * Draws 8-bit palette sheets onto a board of 16-bit pixels, with plain, quartered, stretched,
 * zoomed, rotated and waved placements, plus rectangle fills and board-to-board copies and
 * scaling. Each sheet draw first clips its area to the board and the sheet, through ClipCopy,
 * BuildAxisMap, ClipProportionally or per-pixel bounds tests. It then builds one Painter, which
 * brings the sheet's ColorTable up to the board's brightness and picks the write mode from the
 * sheet's opacity and Transparent flag. Rows, runs and single pixels then go through that Painter,
 * which hands wide rows to the vector row routines when they are available. Building a Painter can
 * rebuild the sheet's table, so the drawing methods take the sheet by non-const reference.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "orvale/OrvaleBlend.h"
#include "orvale/OrvaleOverlay.h"
#include "orvale/OrvaleSheet.h"
#include "orvale/OrvaleVectorRows.h"

namespace vandrel {
namespace {

// ---- pixel kernels ---------------------------------------------------------
// The four ways of writing a pixel (opaque or blended, with or without
// index-0 transparency) are separate loops so that no per-pixel test picks
// one of them.

enum class BlitMode { Opaque, OpaqueKeyed, Blended, BlendedKeyed };

// Blended pixels are weighed as they are drawn rather than through a table
// of the 256 weighted colours: most blended draws (rain, fading characters)
// cover fewer pixels than such a table has entries.
BlendWeights WeightsOf(const TOrvaleSheet& sheet) { return WeightsOfOpacity(sheet.Opacity()); }

// An opacity of 255 or more draws without blending; Transparent means index 0 is never written.
BlitMode ModeOf(const TOrvaleSheet& sheet) {
    if (sheet.Opacity() >= 255) return sheet.Transparent ? BlitMode::OpaqueKeyed : BlitMode::Opaque;
    return sheet.Transparent ? BlitMode::BlendedKeyed : BlitMode::Blended;
}

// Narrower blended rows, such as rain drops, fill a quarter of a vector at
// most and are mostly transparent: the plain loop, which skips index 0
// pixel by pixel, measured faster on the map screen.
constexpr int kMinVectorBlendWidth = 8;

// Everything a blit needs from the sheet, prepared once per call.
struct Painter {
    BlitMode mode;
    // Points into the sheet's ColorTable after any rebuild; every byte value 0 to 255 is used as
    // an index, so the table needs 256 entries.
    const std::uint16_t* table;
    // Asked once per painter, not per row.
    bool vectorRows;
    BlendWeights blend;

    // The sheet remembers the brightness its table was built for, so a rebuild happens only when
    // the board's brightness differs from that.
    explicit Painter(TOrvaleSheet& sheet, int boardBrightness)
        : mode(BlitMode::Opaque), table(nullptr), vectorRows(VectorRowsAvailable()), blend(WeightsOf(sheet)) {
        if (sheet.TableBrightness != boardBrightness) {
            sheet.TableBrightness = boardBrightness;
            sheet.RebuildColorTable();
        }
        // The mode and the table pointer are taken after the rebuild, so the pointer refers to the
        // table as rebuilt.
        mode = ModeOf(sheet);
        table = sheet.ColorTable.data();
    }

    // Eight indices read at once, then eight look-ups and plain stores: the
    // fastest form of the loop measured on the target machines. The byte
    // order assumes a little-endian machine, as every target is.
    void Eight(std::uint64_t indices, std::uint16_t* dest) const {
        // The low 32 bits hold the first four bytes in memory, so the first half goes to
        // dest[0..3].
        Four(static_cast<std::uint32_t>(indices), dest);
        Four(static_cast<std::uint32_t>(indices >> 32), dest + 4);
    }

    // Byte k of indices, counting from the lowest, is the palette index for dest[k]; the top byte
    // needs no mask because the shift leaves only 8 bits.
    void Four(std::uint32_t indices, std::uint16_t* dest) const {
        dest[0] = table[indices & 0xFF];
        dest[1] = table[(indices >> 8) & 0xFF];
        dest[2] = table[(indices >> 16) & 0xFF];
        dest[3] = table[indices >> 24];
    }

    // memcpy reads eight indices without an aligned load; a count of 13, for example, takes one
    // group of eight and a five-pixel tail.
    void OpaqueRun(const std::uint8_t* source, std::uint16_t* dest, int count) const {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t group;
            std::memcpy(&group, source + i, 8);
            Eight(group, dest + i);
        }
        for (; i < count; ++i) dest[i] = table[source[i]];
    }

    // Groups with no index 0 are copied like opaque ones and groups of only
    // index 0 are skipped, first by eight, then by four, so the per-pixel
    // test runs only where transparent and opaque pixels meet.
    static constexpr bool HasZeroByte(std::uint64_t group, std::uint64_t low, std::uint64_t high) {
        // Subtracting 1 from each byte sets the top bit of any byte that was 0, and ~group drops
        // bytes whose own top bit was already set, so the result is non-zero exactly when some
        // byte is 0. Example: 0x05050505 gives 0x04040404 & 0xFAFAFAFA & 0x80808080 = 0, so no
        // zero byte.
        return ((group - low) & ~group & high) != 0;
    }

    void KeyedFour(std::uint32_t group, const std::uint8_t* source, std::uint16_t* dest) const {
        // All four indices are 0, so nothing is written.
        if (group == 0) return;
        if (!HasZeroByte(group, 0x01010101u, 0x80808080u)) {
            Four(group, dest);
            return;
        }
        // Mixed group: source[k] holds the same bytes as group, read one at a time.
        for (int k = 0; k < 4; ++k) {
            if (const std::uint8_t c = source[k]) dest[k] = table[c];
        }
    }

    // Skipped groups leave the destination exactly as it was, which is what makes index 0 show
    // through.
    void KeyedRun(const std::uint8_t* source, std::uint16_t* dest, int count) const {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t group;
            std::memcpy(&group, source + i, 8);
            if (group == 0) continue;
            if (!HasZeroByte(group, 0x0101010101010101ull, 0x8080808080808080ull)) {
                Eight(group, dest + i);
                continue;
            }
            // Splitting the group lets a half that is wholly opaque or wholly transparent still
            // take the fast path.
            KeyedFour(static_cast<std::uint32_t>(group), source + i, dest + i);
            KeyedFour(static_cast<std::uint32_t>(group >> 32), source + i + 4, dest + i + 4);
        }
        for (; i < count; ++i) {
            if (const std::uint8_t c = source[i]) dest[i] = table[c];
        }
    }

    // h rows of w consecutive source pixels, the mode chosen once for all.
    void Rows(const std::uint8_t* source, int sourcePitch, std::uint16_t* dest, int destPitch, int w, int h) const {
        const bool blended = mode == BlitMode::Blended || mode == BlitMode::BlendedKeyed;
        // Opaque rows always take the vector path when it exists; blended rows take it only from
        // kMinVectorBlendWidth pixels wide.
        if (vectorRows && (!blended || w >= kMinVectorBlendWidth)) {
            const PaletteRowBlock block{source, sourcePitch, dest, destPitch, w, h};
            const bool keyed = mode == BlitMode::OpaqueKeyed || mode == BlitMode::BlendedKeyed;
            if (blended) {
                BlendPaletteRows(block, table, keyed, blend);
            } else {
                DrawPaletteRows(block, table, keyed);
            }
            return;
        }
        // Pitches count elements of each pointer's type, so a sheet advances by bytes and the
        // board by 16-bit pixels.
        const auto rows = [&](auto run) {
            for (int row = 0; row < h; ++row, source += sourcePitch, dest += destPitch) run(source, dest, w);
        };
        switch (mode) {
            case BlitMode::Opaque: rows([this](auto... a) { OpaqueRun(a...); }); break;
            case BlitMode::OpaqueKeyed: rows([this](auto... a) { KeyedRun(a...); }); break;
            // Both blended modes reach Run, which tests the mode once per row rather than once per
            // pixel.
            default: rows([this](auto... a) { Run(a...); }); break;
        }
    }

    // A run of consecutive source pixels.
    void Run(const std::uint8_t* source, std::uint16_t* dest, int count) const {
        switch (mode) {
            case BlitMode::Opaque: OpaqueRun(source, dest, count); break;
            case BlitMode::OpaqueKeyed: KeyedRun(source, dest, count); break;
            case BlitMode::Blended:
                for (int i = 0; i < count; ++i) dest[i] = BlendPixel(blend, table[source[i]], dest[i]);
                break;
            case BlitMode::BlendedKeyed:
                for (int i = 0; i < count; ++i) {
                    if (const std::uint8_t c = source[i]) dest[i] = BlendPixel(blend, table[c], dest[i]);
                }
                break;
        }
    }

    // A run whose source columns come from a column map.
    void Mapped(const std::uint8_t* sourceRow, const int* columns, std::uint16_t* dest, int count) const {
        switch (mode) {
            case BlitMode::Opaque:
                for (int i = 0; i < count; ++i) dest[i] = table[sourceRow[columns[i]]];
                break;
            case BlitMode::OpaqueKeyed:
                for (int i = 0; i < count; ++i) {
                    if (const std::uint8_t c = sourceRow[columns[i]]) dest[i] = table[c];
                }
                break;
            case BlitMode::Blended:
                for (int i = 0; i < count; ++i) dest[i] = BlendPixel(blend, table[sourceRow[columns[i]]], dest[i]);
                break;
            case BlitMode::BlendedKeyed:
                for (int i = 0; i < count; ++i) {
                    if (const std::uint8_t c = sourceRow[columns[i]]) dest[i] = BlendPixel(blend, table[c], dest[i]);
                }
                break;
        }
    }

    // Used where source positions vary per pixel, as in the rotated and waved draws.
    void Pixel(std::uint8_t c, std::uint16_t& dest) const {
        switch (mode) {
            case BlitMode::Opaque: dest = table[c]; break;
            case BlitMode::OpaqueKeyed:
                if (c) dest = table[c];
                break;
            case BlitMode::Blended: dest = BlendPixel(blend, table[c], dest); break;
            case BlitMode::BlendedKeyed:
                if (c) dest = BlendPixel(blend, table[c], dest);
                break;
        }
    }
};

// One row of a keyed sheet over an opaque one: groups of eight without
// index 0 take the upper colours, groups of only index 0 the lower ones.
void OverRun(const Painter& top, const Painter& bottom, const std::uint8_t* over, const std::uint8_t* under,
             std::uint16_t* dest, int count) {
    // Each board pixel is written once, either from the upper sheet's table or from the lower
    // one's.
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t group;
        std::memcpy(&group, over + i, 8);
        // No index 0 in the group, so all eight upper pixels are opaque.
        if (!Painter::HasZeroByte(group, 0x0101010101010101ull, 0x8080808080808080ull)) {
            top.Eight(group, dest + i);
            continue;
        }
        // All eight upper pixels are transparent, so the lower sheet's eight pixels at the same
        // positions are drawn.
        if (group == 0) {
            std::uint64_t lower;
            std::memcpy(&lower, under + i, 8);
            bottom.Eight(lower, dest + i);
            continue;
        }
        // Mixed group: choose table and source pixel by pixel.
        for (int k = i; k < i + 8; ++k) dest[k] = over[k] != 0 ? top.table[over[k]] : bottom.table[under[k]];
    }
    for (; i < count; ++i) dest[i] = over[i] != 0 ? top.table[over[i]] : bottom.table[under[i]];
}

// True only for a non-empty rectangle lying wholly within the sheet.
bool Inside(const OrvaleRect& rect, const TOrvaleSheet& sheet) {
    return rect.Left >= 0 && rect.Top >= 0 && rect.Right <= sheet.Width() && rect.Bottom <= sheet.Height() &&
           rect.Left < rect.Right && rect.Top < rect.Bottom;
}

// Real coordinates from callers are turned into integers through here, so
// that absurd values (huge zooms, NaN) can never overflow an int.
constexpr double kCoordinateLimit = 1 << 29;

// NaN becomes 0 and infinities become ±2^29; at 2^29 a sum or difference of two results still fits
// in an int.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -kCoordinateLimit, kCoordinateLimit));
}

int NearestInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(std::nearbyint(value), -kCoordinateLimit, kCoordinateLimit));
}

// Samples destination positions [destStart, destStart + destSize) onto the
// source positions sourceStart + (i·sourceSize) div destSize, keeping only
// those whose destination lies in [0, destLimit) and whose source lies in
// [0, sourceLimit). The kept destinations are contiguous because the mapping
// is monotone; returns the first one and fills `map` with the sources.
int BuildAxisMap(int destStart, int destSize, int sourceStart, int sourceSize, int destLimit, int sourceLimit,
                 std::vector<int>& map) {
    // Example: destStart −2, destSize 4, sourceStart 0, sourceSize 2, both limits 10. Destinations
    // 0 and 1 remain and map to 0 + 2·2/4 = 1 and 3·2/4 = 1, so map is [1, 1] and the result is 0.
    map.clear();
    const int first = std::max(destStart, 0);
    // The sum is taken in 64 bits so that a start near INT_MAX plus a size cannot overflow.
    const int last = static_cast<int>(std::min<std::int64_t>(std::int64_t{destStart} + destSize, destLimit));
    int firstKept = first;
    for (int d = first; d < last; ++d) {
        const std::int64_t s = sourceStart + (std::int64_t{d} - destStart) * sourceSize / destSize;
        // Leading out-of-range sources move the first kept destination on; once an entry has been
        // kept, the first out-of-range one ends the map.
        if (s < 0 || s >= sourceLimit) {
            if (map.empty()) {
                firstKept = d + 1;
                continue;
            }
            break;
        }
        map.push_back(static_cast<int>(s));
    }
    return firstKept;
}

// Clips [position, position + size) to [0, limit) and shrinks the paired
// range in proportion to what was cut. False when nothing remains.
bool ClipProportionally(std::int64_t& position, std::int64_t& size, std::int64_t limit, std::int64_t& otherPosition,
                        std::int64_t& otherSize) {
    // Example for a cut at the start: position −5, size 20, other 0 and 10. Then kept is 15,
    // otherSize becomes 10·15/20 = 7, otherPosition becomes 7·5/15 = 2, and the range becomes 0
    // and 15.
    if (size <= 0 || otherSize <= 0) return false;
    if (position < 0) {
        const std::int64_t kept = size + position;
        if (kept <= 0) return false;
        otherSize = otherSize * kept / size;
        if (otherSize <= 0) return false;
        otherPosition += otherSize * -position / kept;
        size = kept;
        position = 0;
    }
    // A cut at the end leaves the paired start alone and keeps at least one unit of its size.
    if (position + size > limit) {
        const std::int64_t kept = limit - position;
        if (kept <= 0) return false;
        otherSize = std::max<std::int64_t>(1, otherSize * kept / size);
        size = kept;
    }
    return true;
}

// Brightness runs from 0 to 200, as SetBrightness clamps it: below 100 a component moves toward 0,
// above 100 toward 255. For example, 200 at brightness 50 gives 100, and 55 at brightness 200
// gives 255.
int ScaleComponent(int component, int brightness) {
    if (brightness < 100) return component * brightness / 100;
    if (brightness > 100) return component + (brightness - 100) * (255 - component) / 100;
    return component;
}

}  // namespace

// Negative sizes become 0. The buffer is reallocated only when the size changes, otherwise it is
// cleared, so every pixel is 0 either way.
void TOrvaleBoard::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != width_ || height != height_) {
        pixels_.assign(static_cast<std::size_t>(width) * height, 0);
        width_ = width;
        height_ = height;
    } else {
        Clear();
    }
}

void TOrvaleBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), std::uint16_t{0}); }

void TOrvaleBoard::SetBrightness(int brightness) { brightness_ = std::clamp(brightness, 0, 200); }

// The colour is scaled by the board's brightness here, as sheet colours are through their tables,
// then packed as 5-6-5 bits; white at brightness 100 gives 0xFFFF.
void TOrvaleBoard::FillRectColor(const OrvaleRect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, width_);
    const int bottom = std::min(rect.Bottom, height_);
    if (left >= right || top >= bottom) return;
    const int r = ScaleComponent(red, brightness_);
    const int g = ScaleComponent(green, brightness_);
    const int b = ScaleComponent(blue, brightness_);
    const auto pixel = static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    for (int y = top; y < bottom; ++y) std::fill(ScanLine(y) + left, ScanLine(y) + right, pixel);
}

// ClipCopy trims both the source rectangle and the destination to their boards, and the clipped
// positions replace x and y.
void TOrvaleBoard::CopyBoard(int x, int y, const OrvaleRect& sourceRect, const TOrvaleBoard& source) {
    OrvaleCopyArea area;
    if (!ClipCopy(x, y, sourceRect, source.width_, source.height_, width_, height_, area)) return;
    const int sx = area.sourceX, sy = area.sourceY, w = area.w, h = area.h;
    x = area.destX;
    y = area.destY;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(std::uint16_t);
    // memmove, and rows in the right order, so a board may copy onto itself.
    if (&source == this && y > sy) {
        for (int row = h - 1; row >= 0; --row)
            std::memmove(ScanLine(y + row) + x, source.ScanLine(sy + row) + sx, rowBytes);
    } else {
        for (int row = 0; row < h; ++row) std::memmove(ScanLine(y + row) + x, source.ScanLine(sy + row) + sx, rowBytes);
    }
}

// Nearest-neighbour scaling of the whole board into destRect, clipped to the target. Since top ≥
// destRect.Top and bottom ≤ destRect.Bottom, the source row stays within 0 to height_ − 1; a
// 240-row board shown 480 rows high reads row 3·240/480 = 1 for destination row 3.
void TOrvaleBoard::PresentTo(TOrvaleBoard& target, const OrvaleRect& destRect) const {
    const int destWidth = destRect.Width();
    const int destHeight = destRect.Height();
    if (destWidth <= 0 || destHeight <= 0 || width_ == 0 || height_ == 0) return;
    const int left = std::max(destRect.Left, 0);
    const int top = std::max(destRect.Top, 0);
    const int right = std::min(destRect.Right, target.width_);
    const int bottom = std::min(destRect.Bottom, target.height_);
    for (int y = top; y < bottom; ++y) {
        const auto sourceY = static_cast<int>(static_cast<std::int64_t>(y - destRect.Top) * height_ / destHeight);
        const std::uint16_t* sourceRow = ScanLine(sourceY);
        std::uint16_t* destRow = target.ScanLine(y);
        for (int x = left; x < right; ++x) {
            destRow[x] = sourceRow[static_cast<std::int64_t>(x - destRect.Left) * width_ / destWidth];
        }
    }
}

// The sheet's width is passed as its pitch, so sheet rows are taken to lie Width() bytes apart.
void TOrvaleBoard::DrawSheet(int x, int y, TOrvaleSheet& sheet, const OrvaleRect& sourceRect) {
    OrvaleCopyArea area;
    if (!ClipCopy(x, y, sourceRect, sheet.Width(), sheet.Height(), width_, height_, area)) return;
    const int sx = area.sourceX, sy = area.sourceY, w = area.w, h = area.h;
    x = area.destX;
    y = area.destY;
    const Painter painter(sheet, brightness_);
    painter.Rows(sheet.ScanLine(sy) + sx, sheet.Width(), ScanLine(y) + x, width_, w, h);
}

// Quarter q goes to column q % 2 and row q / 2 of a 2 × 2 block of size-pixel squares: 0 top-left,
// 1 top-right, 2 bottom-left, 3 bottom-right.
void TOrvaleBoard::DrawSheetQuarters(int x, int y, TOrvaleSheet& sheet, const std::array<OrvalePoint, 4>& sources,
                                     int size) {
    if (size <= 0) return;
    // If any quarter needs clipping, each goes through DrawSheet, which clips it; otherwise one
    // Painter serves all four quarters with no clipping.
    if (!QuartersInside(x, y, sheet, sources, size)) {
        for (std::size_t q = 0; q < sources.size(); ++q) {
            const OrvalePoint& source = sources[q];
            DrawSheet(x + size * static_cast<int>(q % 2), y + size * static_cast<int>(q / 2), sheet,
                      {source.X, source.Y, source.X + size, source.Y + size});
        }
        return;
    }
    const Painter painter(sheet, brightness_);
    for (std::size_t q = 0; q < sources.size(); ++q) {
        const OrvalePoint& source = sources[q];
        std::uint16_t* dest = ScanLine(y + size * static_cast<int>(q / 2)) + x + size * static_cast<int>(q % 2);
        painter.Rows(sheet.ScanLine(source.Y) + source.X, sheet.Width(), dest, width_, size, size);
    }
}

// Sums and doubled sizes are formed in 64 bits so large positions or sizes cannot overflow.
bool TOrvaleBoard::QuartersInside(int x, int y, const TOrvaleSheet& sheet, const std::array<OrvalePoint, 4>& sources,
                                  int size) const {
    const auto inside = [](std::int64_t position, std::int64_t extent, std::int64_t limit) {
        return position >= 0 && position + extent <= limit;
    };
    if (!inside(x, 2 * std::int64_t{size}, width_) || !inside(y, 2 * std::int64_t{size}, height_)) return false;
    return std::all_of(sources.begin(), sources.end(), [&](const OrvalePoint& source) {
        return inside(source.X, size, sheet.Width()) && inside(source.Y, size, sheet.Height());
    });
}

// Equal sizes take the unscaled path, which is faster and samples no differently.
void TOrvaleBoard::DrawSheetStretched(const OrvaleRect& destRect, TOrvaleSheet& sheet, const OrvaleRect& sourceRect) {
    if (destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height()) {
        DrawSheet(destRect.Left, destRect.Top, sheet, sourceRect);
        return;
    }
    if (destRect.Width() <= 0 || destRect.Height() <= 0) return;
    // Both maps are measured from the unclipped rectangles; entries that
    // fall outside the board or the sheet are dropped afterwards.
    std::vector<int> columns;
    std::vector<int> rows;
    const int left = BuildAxisMap(destRect.Left, destRect.Width(), sourceRect.Left, sourceRect.Width(), width_,
                                  sheet.Width(), columns);
    const int top = BuildAxisMap(destRect.Top, destRect.Height(), sourceRect.Top, sourceRect.Height(), height_,
                                 sheet.Height(), rows);
    // Empty when the rectangle lies off the board, or its samples lie off the sheet.
    if (columns.empty() || rows.empty()) return;
    const Painter painter(sheet, brightness_);
    const int count = static_cast<int>(columns.size());
    for (std::size_t j = 0; j < rows.size(); ++j) {
        // The kept destinations are contiguous, so row j of the map lands on board row top + j
        // starting at column left.
        painter.Mapped(sheet.ScanLine(rows[j]), columns.data(), ScanLine(top + static_cast<int>(j)) + left, count);
    }
}

// Zoom 1 places the source unscaled at the centre minus the half-extents. Otherwise the
// half-extents are scaled about the centre: cx 100, halfWidth 8 and zoom 2 give columns 84 to 116,
// so 16 source columns stretch over 32.
void TOrvaleBoard::DrawSheetZoomed(double cx, double cy, double zoom, double halfHeight, double halfWidth,
                                   const OrvaleRect& sourceRect, TOrvaleSheet& sheet) {
    if (zoom == 1.0) {
        DrawSheet(NearestInt(cx - halfWidth), NearestInt(cy - halfHeight), sheet, sourceRect);
        return;
    }
    const OrvaleRect dest{NearestInt(cx - zoom * halfWidth), NearestInt(cy - zoom * halfHeight),
                          NearestInt(cx + zoom * halfWidth), NearestInt(cy + zoom * halfHeight)};
    DrawSheetStretched(dest, sheet, sourceRect);
}

// The four corners of the rotated, zoomed rectangle bound the board area visited. Each board pixel
// in that box is mapped back to the source in 16.16 fixed point, and only pixels landing inside
// the source are drawn.
void TOrvaleBoard::DrawSheetRotated(double cx, double cy, double zoom, std::uint8_t angle, double halfHeight,
                                    double halfWidth, const OrvaleRect& sourceRect, TOrvaleSheet& sheet) {
    // Written as a negation so that NaN is rejected along with zero and negative zooms.
    if (!(zoom > 0)) return;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(zoom) || !std::isfinite(halfWidth) ||
        !std::isfinite(halfHeight)) {
        return;
    }
    const double s = SineTable()[angle];
    const double c = CosineTable()[angle];
    const double w = sourceRect.Width();
    const double h = sourceRect.Height();
    // Corner 0 is the rotated top-left of the source; corners 1 and 3 step from it along the width
    // and the height, and corner 2 is opposite corner 0.
    const int x0 = TruncToInt(cx - zoom * (halfWidth * c - halfHeight * s));
    const int y0 = TruncToInt(cy - zoom * (halfWidth * s + halfHeight * c));
    const int x1 = TruncToInt(x0 + zoom * w * c);
    const int y1 = TruncToInt(y0 + zoom * w * s);
    const int x3 = TruncToInt(x0 - zoom * h * s);
    const int y3 = TruncToInt(y0 + zoom * h * c);
    const int x2 = TruncToInt(x3 + zoom * w * c);
    const int y2 = TruncToInt(y3 + zoom * w * s);
    const int left = std::max({std::min({x0, x1, x2, x3}), 0});
    const int top = std::max({std::min({y0, y1, y2, y3}), 0});
    // Adding 1 makes the box include the rightmost and lowest truncated corner pixels.
    const int right = std::min({std::max({x0, x1, x2, x3}) + 1, width_});
    const int bottom = std::min({std::max({y0, y1, y2, y3}) + 1, height_});
    if (left >= right || top >= bottom) return;

    // Only source pixels inside both the source rectangle and the sheet are
    // drawn.
    const std::int64_t minU = std::max(sourceRect.Left, 0);
    const std::int64_t minV = std::max(sourceRect.Top, 0);
    const std::int64_t maxU = std::min(sourceRect.Right, sheet.Width());
    const std::int64_t maxV = std::min(sourceRect.Bottom, sheet.Height());
    if (minU >= maxU || minV >= maxV) return;

    // 16.16 fixed point in 64 bits; the clamps keep absurd zooms from
    // overflowing while stepping across at most a board's width.
    static constexpr double kFixedLimit = 1e15;
    auto fixed = [](double v) {
        return static_cast<std::int64_t>(std::clamp(std::trunc(v), -kFixedLimit, kFixedLimit));
    };
    // Moving one board pixel to the right changes the source position by (cos, −sin) / zoom, the
    // inverse rotation, so each row needs only additions.
    const std::int64_t du = fixed(c * 65536.0 / zoom);
    const std::int64_t dv = fixed(-s * 65536.0 / zoom);
    const Painter painter(sheet, brightness_);
    for (int y = top; y < bottom; ++y) {
        const double dx = left - cx;
        const double dy = y - cy;
        // The row's first pixel is rotated back by the angle, divided by the zoom and placed
        // relative to the source rectangle's top-left.
        std::int64_t u = fixed(((dx * c + dy * s) / zoom + halfWidth + sourceRect.Left) * 65536.0);
        std::int64_t v = fixed(((-s * dx + dy * c) / zoom + halfHeight + sourceRect.Top) * 65536.0);
        std::uint16_t* dest = ScanLine(y);
        for (int x = left; x < right; ++x, u += du, v += dv) {
            // With 64-bit signed values the shift rounds down, so a position of −0.5 gives −1 and
            // is rejected instead of landing on column 0.
            const std::int64_t su = u >> 16;
            const std::int64_t sv = v >> 16;
            // Parts of the bounding box outside the rotated shape map outside the source and stay
            // untouched.
            if (su < minU || su >= maxU || sv < minV || sv >= maxV) continue;
            painter.Pixel(sheet.ScanLine(static_cast<int>(sv))[su], dest[x]);
        }
    }
}

void TOrvaleBoard::DrawSheetWaved(double cx, double cy, double zoom, int phase, int period, double amplitude,
                                  double halfHeight, double halfWidth, const OrvaleRect& sourceRect,
                                  TOrvaleSheet& sheet) {
    // Every destination row is shifted sideways by zoom · amplitude times a sine, whose index
    // follows the source row, so the picture ripples along its height.
    const int centreX = TruncToInt(cx);
    const int centreY = TruncToInt(cy);
    const int left = centreX - TruncToInt(halfWidth * zoom);
    const int right = centreX + TruncToInt(halfWidth * zoom);
    const int top = centreY - TruncToInt(halfHeight * zoom);
    const int bottom = centreY + TruncToInt(halfHeight * zoom);
    const int sourceWidth = sourceRect.Width();
    const int sourceHeight = sourceRect.Height();
    const int drawnWidth = TruncToInt(zoom * sourceWidth);
    const int drawnHeight = TruncToInt(zoom * sourceHeight);
    if (left >= right || top >= bottom || period <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || drawnWidth <= 0 ||
        drawnHeight <= 0) {
        return;
    }
    // The rows are clipped as a stretched draw clips them, and what remains
    // is then treated as the whole picture: rows sample and the wave's phase
    // runs from the first row that is drawn.
    std::int64_t sourceTop = sourceRect.Top;
    std::int64_t rows = sourceHeight;
    std::int64_t destTop = top;
    std::int64_t spanY = bottom - top;
    if (!ClipProportionally(sourceTop, rows, sheet.Height(), destTop, spanY) ||
        !ClipProportionally(destTop, spanY, height_, sourceTop, rows)) {
        return;
    }
    const int spanX = right - left;
    const double swing = zoom * amplitude;
    const Painter painter(sheet, brightness_);
    for (std::int64_t j = 0; j < spanY; ++j) {
        const std::int64_t sourceY = sourceTop + std::min<std::int64_t>(rows - 1, rows * j / spanY);
        if (sourceY < 0 || sourceY >= sheet.Height()) continue;
        // Here rows·j/drawnHeight is roughly the source row offset, and times 256/period it moves
        // the sine index a full 256-entry cycle every period source rows. With period 16, offset 8
        // gives step 128, half a cycle.
        const std::int64_t step = rows * j * 256 / drawnHeight / period;
        // Folds into 0 to 255 even for a negative phase: −10 gives 246.
        const int index = static_cast<int>(((phase + step) % 256 + 256) % 256);
        const int shift = TruncToInt(swing * SineTable()[index]);
        // Columns i whose destination left + shift + i lies on the board.
        const std::int64_t rowLeft = std::int64_t{left} + shift;
        std::int64_t firstColumn = std::max<std::int64_t>(0, -rowLeft);
        const std::int64_t endColumn = std::min<std::int64_t>(drawnWidth, width_ - rowLeft);
        if (firstColumn >= endColumn) continue;
        const std::uint8_t* sourceRow = sheet.ScanLine(static_cast<int>(sourceY));
        std::uint16_t* destRow = ScanLine(static_cast<int>(destTop + j));
        if (sourceWidth == spanX) {
            // Unzoomed, as pictures mostly are: the columns within the source
            // are one run. Those past it repeat its last column, below.
            const std::int64_t from = std::max<std::int64_t>(firstColumn, -std::int64_t{sourceRect.Left});
            const std::int64_t to =
                std::min<std::int64_t>({endColumn, sourceWidth, std::int64_t{sheet.Width()} - sourceRect.Left});
            if (from < to) {
                // Pitches of 0 with one row make Rows draw a single run.
                painter.Rows(sourceRow + sourceRect.Left + from, 0, destRow + rowLeft + from, 0,
                             static_cast<int>(to - from), 1);
            }
            // The loop below then handles only columns from sourceWidth up, which clamp to the
            // last source column.
            firstColumn = std::max<std::int64_t>(firstColumn, sourceWidth);
        }
        // Source column sourceWidth·i div spanX stepped without per-pixel
        // multiplication: quotient and remainder advance together.
        std::int64_t quotient = sourceWidth * firstColumn / spanX;
        std::int64_t remainder = sourceWidth * firstColumn % spanX;
        const std::int64_t wholeStep = sourceWidth / spanX;
        const std::int64_t partStep = sourceWidth % spanX;
        for (std::int64_t i = firstColumn; i < endColumn; ++i) {
            const std::int64_t sourceX = sourceRect.Left + std::min<std::int64_t>(sourceWidth - 1, quotient);
            if (sourceX >= 0 && sourceX < sheet.Width()) {
                painter.Pixel(sourceRow[sourceX], destRow[rowLeft + i]);
            }
            quotient += wholeStep;
            remainder += partStep;
            if (remainder >= spanX) {
                remainder -= spanX;
                ++quotient;
            }
        }
    }
}

// The single pass needs a keyed opaque upper sheet, an opaque lower sheet and both rectangles
// wholly inside their sheets; otherwise the lower sheet is drawn first and the upper one over it.
void DrawSheetOver(TOrvaleBoard& board, int x, int y, TOrvaleSheet& over, const OrvaleRect& overRect,
                   TOrvaleSheet& under, OrvalePoint underOrigin) {
    // The lower rectangle has the upper one's size and starts at underOrigin.
    const OrvaleRect underRect{underOrigin.X, underOrigin.Y, underOrigin.X + overRect.Width(),
                               underOrigin.Y + overRect.Height()};
    if (ModeOf(over) != BlitMode::OpaqueKeyed || ModeOf(under) != BlitMode::Opaque || !Inside(overRect, over) ||
        !Inside(underRect, under)) {
        board.DrawSheet(x, y, under, underRect);
        board.DrawSheet(x, y, over, overRect);
        return;
    }
    OrvaleCopyArea area;
    if (!ClipCopy(x, y, overRect, over.Width(), over.Height(), board.Width(), board.Height(), area)) return;
    // Both painters bring their tables up to the board's brightness before any pixel is read.
    const Painter top(over, board.Brightness());
    const Painter bottom(under, board.Brightness());
    // Whatever clipping removed from the upper rectangle is removed from the lower one too:
    // clipping overRect.Left 10 to sourceX 13 moves the lower start right by 3.
    const int underX = underOrigin.X + area.sourceX - overRect.Left;
    const int underY = underOrigin.Y + area.sourceY - overRect.Top;
    if (top.vectorRows) {
        DrawPaletteRowsOver({over.ScanLine(area.sourceY) + area.sourceX, over.Width(),
                             board.ScanLine(area.destY) + area.destX, board.Width(), area.w, area.h},
                            top.table, under.ScanLine(underY) + underX, under.Width(), bottom.table);
        return;
    }
    for (int row = 0; row < area.h; ++row) {
        OverRun(top, bottom, over.ScanLine(area.sourceY + row) + area.sourceX, under.ScanLine(underY + row) + underX,
                board.ScanLine(area.destY + row) + area.destX, area.w);
    }
}

}  // namespace vandrel
