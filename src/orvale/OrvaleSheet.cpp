/*
 * Holds a palette picture, one byte index per pixel plus a 256-entry palette, and derives
 * ColorTable, one RGB565 value per index. RebuildColorTable adds the tone percentages of the local
 * and global colour controls, applies the local and then the global flash, and then applies
 * TableBrightness. The controls clamp their settings and call back into the owning sheet to
 * rebuild. The loaders clear the sheet, decode through ReadImage, accept only 8-bit images, copy
 * the pixels and rebuild the table. The rectangle tests and fills clip to the sheet's bounds, and
 * CopyRect clips through ClipCopy.
 */
#include "orvale/OrvaleSheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orvale/OrvaleResources.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"

namespace vandrel {
namespace {

// Entry k is taken at k/256 of a full turn (k·π/128 radians), so entry 64 of the sine table is
// sin(π/2) = 1.
std::array<double, 256> MakeTable(double (*function)(double)) {
    std::array<double, 256> table{};
    for (int k = 0; k < 256; ++k) table[k] = function(k * std::numbers::pi / 128.0);
    return table;
}

// Moves a channel towards 0 (percent below 100) or towards its maximum.
int ScaleChannel(int value, int percent, int maximum) {
    // Above 100, the value moves that share of the remaining room towards the maximum. Example:
    // value 10, maximum 31, percent 150 gives 10 + 50·21/100 = 20, while percent 50 gives 5.
    if (percent > 100) return value + (percent - 100) * (maximum - value) / 100;
    if (percent < 100) return percent * value / 100;
    return value;
}

struct Rgb {
    int r;
    int g;
    int b;
};

Rgb ApplyTone(Rgb c, int red, int green, int blue, int saturation) {
    // Red and blue are 5-bit here and green is 6-bit, so grey is on the 5-bit scale and green uses
    // twice it. Example: (31, 63, 31) gives grey 313/10 = 31, and saturation 0 turns it into (31,
    // 62, 31).
    const int grey = (3 * c.r + 3 * c.g + c.b) / 10;
    if (saturation < 100) {
        const int keep = saturation;
        const int drop = 100 - saturation;
        c = {(drop * grey + keep * c.r) / 100, (drop * 2 * grey + keep * c.g) / 100, (drop * grey + keep * c.b) / 100};
    } else if (saturation > 100) {
        // Above 100, each channel is pushed away from grey, reaching 3c minus twice grey's share
        // at 200, then clamped to its channel's range.
        const int base = 200 - saturation;
        const int over = saturation - 100;
        c = {std::clamp((base * c.r + over * (3 * c.r - 2 * grey)) / 100, 0, 31),
             std::clamp((base * c.g + over * (3 * c.g - 4 * grey)) / 100, 0, 63),
             std::clamp((base * c.b + over * (3 * c.b - 2 * grey)) / 100, 0, 31)};
    }
    return {ScaleChannel(c.r, red, 31), ScaleChannel(c.g, green, 63), ScaleChannel(c.b, blue, 31)};
}

// level is the flash colour's weight out of 32, so 32 replaces the colour entirely; flash green is
// doubled onto the 6-bit scale. Example: level 16, flash red 31 and red 0 give 496/32 = 15.
Rgb ApplyFlash(Rgb c, const TOrvaleColorControl& control) {
    const int level = control.FlashLevel();
    if (level <= 0) return c;
    return {(level * control.FlashRed() + (32 - level) * c.r) / 32,
            (level * 2 * control.FlashGreen() + (32 - level) * c.g) / 32,
            (level * control.FlashBlue() + (32 - level) * c.b) / 32};
}

// 100 is neutral for both controls. Example: local 150 with global 80 gives 130.
int ToneSum(int local, int global) { return std::clamp(local + global - 100, 0, 200); }

// Byte values of the hue rotation come back as reals; halves go to even.
std::uint8_t NearestByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

OrvalePaletteEntry RotateEntryHue(OrvalePaletteEntry entry, int degrees) {
    const int red = entry.Red;
    const int green = entry.Green;
    const int blue = entry.Blue;
    // Saturation is 0 only when all three channels are equal, since any positive delta over a
    // value of at most 255 gives at least 1. Such greys leave through the early return with their
    // channels unchanged.
    const int value = std::max({red, green, blue});
    const int delta = value - std::min({red, green, blue});
    const int saturation = value == 0 ? 0 : delta * 255 / value;
    double hue = 0.0;
    if (saturation != 0) {
        if (red == value) {
            hue = 60.0 * (static_cast<double>(green - blue) / delta);
        } else if (green == value) {
            hue = 60.0 * (static_cast<double>(blue - red) / delta + 2.0);
        } else {
            hue = 60.0 * (static_cast<double>(red - green) / delta + 4.0);
        }
        if (hue < 0) hue += 360.0;
    }
    // Normalised so that negative shifts turn the other way instead of
    // producing a negative sector.
    const auto turned = static_cast<long long>(std::nearbyint(hue + degrees));
    // Example: hue 350 turned by -400 gives -50, and ((-50 % 360) + 360) % 360 = 310.
    hue = static_cast<double>(((turned % 360) + 360) % 360);
    if (saturation <= 0) {
        const auto v = static_cast<std::uint8_t>(value);
        return {v, v, v, entry.Flags};
    }
    // f is the position inside the 60-degree sector, and l is the spread between the top and
    // bottom channels. Example: pure red (255, 0, 0) turned by 120 lands in sector 2 with f 0, l
    // 255 and m 0, giving (0, 255, 0).
    const double e = hue / 60.0;
    const int sector = static_cast<int>(e);
    const double f = e - sector;
    const double l = static_cast<double>(saturation) * value / 255.0;
    const double m = std::nearbyint(f * l);
    const double lo = value - l;
    const double v = value;
    double r = v, g = v, b = v;
    switch (sector) {
        case 0:
            r = v;
            g = lo + m;
            b = lo;
            break;
        case 1:
            r = v - m;
            g = v;
            b = lo;
            break;
        case 2:
            r = lo;
            g = v;
            b = lo + m;
            break;
        case 3:
            r = lo;
            g = v - m;
            b = v;
            break;
        case 4:
            r = lo + m;
            g = lo;
            b = v;
            break;
        default:
            r = v;
            g = lo;
            b = v - m;
            break;
    }
    return {NearestByte(r), NearestByte(g), NearestByte(b), entry.Flags};
}

}  // namespace

const std::array<double, 256>& SineTable() {
    static const std::array<double, 256> table = MakeTable([](double a) { return std::sin(a); });
    return table;
}

const std::array<double, 256>& CosineTable() {
    static const std::array<double, 256> table = MakeTable([](double a) { return std::cos(a); });
    return table;
}

// ---- TOrvaleColorControl -------------------------------------------------

TOrvaleColorControl::TOrvaleColorControl(TOrvaleSheet& owner) : owner_(owner) {}

void TOrvaleColorControl::SetTone(int red, int green, int blue, int saturation, bool update) {
    SetColor(red, green, blue, saturation, flashRed_, flashGreen_, flashBlue_, flashLevel_, update);
}

void TOrvaleColorControl::SetFlash(int red, int green, int blue, int level, bool update) {
    SetColor(red_, green_, blue_, saturation_, red, green, blue, level, update);
}

void TOrvaleColorControl::SetColor(int red, int green, int blue, int saturation, int flashRed, int flashGreen,
                                   int flashBlue, int flashLevel, bool update) {
    // These clamps hold the ranges that ApplyTone and ApplyFlash expect.
    red = std::clamp(red, 0, 200);
    green = std::clamp(green, 0, 200);
    blue = std::clamp(blue, 0, 200);
    saturation = std::clamp(saturation, 0, 200);
    flashRed = std::clamp(flashRed, 0, 31);
    flashGreen = std::clamp(flashGreen, 0, 31);
    flashBlue = std::clamp(flashBlue, 0, 31);
    flashLevel = std::clamp(flashLevel, 0, 32);
    // Unchanged settings return without rebuilding. With update false, a caller can change several
    // settings and then rebuild the owner's table once.
    if (red == red_ && green == green_ && blue == blue_ && saturation == saturation_ && flashRed == flashRed_ &&
        flashGreen == flashGreen_ && flashBlue == flashBlue_ && flashLevel == flashLevel_) {
        return;
    }
    red_ = red;
    green_ = green;
    blue_ = blue;
    saturation_ = saturation;
    flashRed_ = flashRed;
    flashGreen_ = flashGreen;
    flashBlue_ = flashBlue;
    flashLevel_ = flashLevel;
    if (update) owner_.RebuildColorTable();
}

// At these values, ApplyTone and ApplyFlash leave colours as they are.
void TOrvaleColorControl::ResetColor(bool update) { SetColor(100, 100, 100, 100, 0, 0, 0, 0, update); }

// ---- TOrvaleSheet --------------------------------------------------------

TOrvaleSheet::TOrvaleSheet() : LocalColor(*this), GlobalColor(*this) {}

void TOrvaleSheet::SetSize(int width, int height) {
    // Any real change reallocates and zeroes the pixels. The same size keeps them, and a size
    // refused by CheckImageSize changes nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    CheckImageSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    pixels_.assign(static_cast<std::size_t>(width) * height, 0);
    width_ = width;
    height_ = height;
}

void TOrvaleSheet::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    Palette.fill({});
    ColorTable.fill(0);
}

void TOrvaleSheet::FreePixels() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = 0;
    height_ = 0;
}

void TOrvaleSheet::SetOpacity(int opacity) { opacity_ = std::clamp(opacity, 0, 255); }

void TOrvaleSheet::LoadFromFile(const std::string& path, int offsetX, int offsetY, bool raiseErrors) {
    // Clearing first means that a failed load whose errors are not raised leaves a cleared sheet,
    // not the old picture; an empty path only clears.
    Clear();
    if (path.empty()) return;
    try {
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
        LoadFromImage(ReadImage(bytes), offsetX, offsetY);
    } catch (const Exception&) {
        if (raiseErrors) throw;
    } catch (const std::bad_alloc&) {
        if (raiseErrors) throw Exception(Messages::OutOfMemory);
    }
}

void TOrvaleSheet::LoadFromMemory(std::span<const std::uint8_t> bytes, int offsetX, int offsetY, bool raiseErrors) {
    Clear();
    try {
        LoadFromImage(ReadImage(bytes), offsetX, offsetY);
    } catch (const Exception&) {
        if (raiseErrors) throw;
    } catch (const std::bad_alloc&) {
        if (raiseErrors) throw Exception(Messages::OutOfMemory);
    }
}

void TOrvaleSheet::LoadFromBitmapResource(const std::string& name, bool raiseErrors) {
    const auto bytes = FindProgramResource(name);
    if (!bytes) {
        Clear();
        if (raiseErrors) throw Exception(Messages::ResourceNotFound);
        return;
    }
    LoadFromMemory(*bytes, 0, 0, raiseErrors);
}

void TOrvaleSheet::LoadFromXyzResource(const std::string& name, bool raiseErrors) {
    // The format comes from the bytes through ReadImage, whichever load method is used.
    LoadFromBitmapResource(name, raiseErrors);
}

void TOrvaleSheet::LoadFromImage(const OrvaleImage& image, int offsetX, int offsetY) {
    if (image.Width <= 0 || image.Height <= 0) throw EInvalidGraphic(Messages::BitmapEmpty);
    if (image.BitsPerPixel != 8) throw EInvalidGraphic(Messages::ImageFormatIllegal);
    if (AutoSize) SetSize(image.Width, image.Height);
    // An offset outside the image copies nothing rather than reading before
    // or after it.
    if (offsetX >= 0 && offsetY >= 0 && offsetX < image.Width && offsetY < image.Height) {
        // Without AutoSize, the sheet keeps its size and the copy is cut to the smaller extent.
        // Example: a 100 × 50 image at offset (30, 0) into a 64 × 64 sheet copies 64 columns of 50
        // rows, and cells not reached keep their earlier content.
        const int columns = std::min(image.Width - offsetX, width_);
        const int rows = std::min(image.Height - offsetY, height_);
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* source = image.Row(offsetY + y) + offsetX;
            std::copy(source, source + columns, ScanLine(y));
        }
    }
    // The palette and table are replaced even when the offset copied nothing.
    Palette = image.Palette;
    RebuildColorTable();
}

void TOrvaleSheet::RebuildColorTable() {
    const int red = ToneSum(LocalColor.Red(), GlobalColor.Red());
    const int green = ToneSum(LocalColor.Green(), GlobalColor.Green());
    const int blue = ToneSum(LocalColor.Blue(), GlobalColor.Blue());
    const int saturation = ToneSum(LocalColor.Saturation(), GlobalColor.Saturation());
    const int brightness = TableBrightness;
    for (int i = 0; i < 256; ++i) {
        // The 8-bit palette is narrowed to 5-bit red and blue and 6-bit green before toning.
        Rgb c{Palette[i].Red >> 3, Palette[i].Green >> 2, Palette[i].Blue >> 3};
        c = ApplyTone(c, red, green, blue, saturation);
        c = ApplyFlash(c, LocalColor);
        c = ApplyFlash(c, GlobalColor);
        c = {ScaleChannel(c.r, brightness, 31), ScaleChannel(c.g, brightness, 63), ScaleChannel(c.b, brightness, 31)};
        // Red takes bits 11 to 15, green bits 5 to 10 and blue bits 0 to 4. Example: white gives
        // 31·2048 + 63·32 + 31 = 65535.
        ColorTable[i] = static_cast<std::uint16_t>(c.r * 2048 + c.g * 32 + c.b);
    }
}

void TOrvaleSheet::SetPaletteColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // ColorTable is not touched here; RebuildColorTable must follow for the change to show.
    if (index < 0 || index > 255) return;
    Palette[index].Red = red;
    Palette[index].Green = green;
    Palette[index].Blue = blue;
}

void TOrvaleSheet::RotateHue(int degrees) {
    if (degrees != 0) {
        // Index 0, which CopyRect skips for Transparent sources, keeps its colour. The table is
        // rebuilt even for 0 degrees.
        for (int i = 1; i < 256; ++i) Palette[i] = RotateEntryHue(Palette[i], degrees);
    }
    RebuildColorTable();
}

void TOrvaleSheet::MirrorHorizontal() {
    for (int y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}

namespace {

std::uint8_t IndexAt(const TOrvaleSheet& sheet, int x, int y) {
    // Off-sheet cells read as 0, so RectsEqual compares parts outside the sheet as zero.
    if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) return 0;
    return sheet.ScanLine(y)[x];
}

OrvaleRect Intersect(const OrvaleRect& a, const OrvaleRect& b) {
    // Disjoint rectangles give Right ≤ Left or Bottom ≤ Top, and the callers' loops then run zero
    // times.
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

}  // namespace

bool TOrvaleSheet::RectsEqual(const OrvaleRect& a, const OrvaleRect& b) const {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (IndexAt(*this, a.Left + x, a.Top + y) != IndexAt(*this, b.Left + x, b.Top + y)) return false;
        }
    }
    return true;
}

bool TOrvaleSheet::RectIsEmpty(const OrvaleRect& r) const {
    // Only the part inside the sheet is checked, so a rectangle wholly outside counts as empty,
    // and likewise as solid in RectIsSolid.
    const OrvaleRect area = Intersect(r, GetBounds());
    for (int y = area.Top; y < area.Bottom; ++y) {
        const std::uint8_t* row = ScanLine(y);
        if (std::any_of(row + area.Left, row + area.Right, [](std::uint8_t c) { return c != 0; })) return false;
    }
    return true;
}

bool TOrvaleSheet::RectIsSolid(const OrvaleRect& r) const {
    const OrvaleRect area = Intersect(r, GetBounds());
    for (int y = area.Top; y < area.Bottom; ++y) {
        const std::uint8_t* row = ScanLine(y);
        if (std::any_of(row + area.Left, row + area.Right, [](std::uint8_t c) { return c == 0; })) return false;
    }
    return true;
}

void TOrvaleSheet::FillRect(const OrvaleRect& r, std::uint8_t index) {
    const OrvaleRect area = Intersect(r, GetBounds());
    for (int y = area.Top; y < area.Bottom; ++y) std::fill(ScanLine(y) + area.Left, ScanLine(y) + area.Right, index);
}

void TOrvaleSheet::CopyRect(int x, int y, const OrvaleRect& sourceRect, const TOrvaleSheet& source) {
    OrvaleCopyArea area;
    // ClipCopy may shift both origins; nothing is drawn when no pixel remains.
    if (!ClipCopy(x, y, sourceRect, source.width_, source.height_, width_, height_, area)) return;
    const int sx = area.sourceX, sy = area.sourceY, w = area.w, h = area.h;
    x = area.destX;
    y = area.destY;
    // Copying a sheet onto itself goes through a copy of the source rows.
    std::vector<std::uint8_t> scratch;
    auto sourceRow = [&](int row) -> const std::uint8_t* { return source.ScanLine(sy + row) + sx; };
    // Without scratch, overlapping rows of a self copy could be read after they were overwritten.
    if (&source == this) {
        scratch.resize(static_cast<std::size_t>(w) * h);
        for (int row = 0; row < h; ++row) std::copy(sourceRow(row), sourceRow(row) + w, scratch.data() + row * w);
    }
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* from =
            scratch.empty() ? sourceRow(row) : scratch.data() + static_cast<std::size_t>(row) * w;
        std::uint8_t* to = ScanLine(y + row) + x;
        // Pixels under a source index of 0 keep their destination value.
        if (source.Transparent) {
            for (int i = 0; i < w; ++i) {
                if (from[i] != 0) to[i] = from[i];
            }
        } else {
            std::copy(from, from + w, to);
        }
    }
}

}  // namespace vandrel
