#pragma once
// Palette sheets and RGB565 boards: every image of the game is loaded into a
// TOrvaleSheet and drawn onto a TOrvaleBoard through the sheet's colour
// table, which already holds the sheet's tone and flash, the screen-wide tone
// and flash and the brightness of the board last drawn on.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orvale/OrvaleImage.h"

namespace vandrel {

// sin and cos of k·π/128 for the byte angles used throughout the library
// (256 units to a full turn).
[[nodiscard]] const std::array<double, 256>& SineTable();
[[nodiscard]] const std::array<double, 256>& CosineTable();

class TOrvaleSheet;

// One set of tone and flash settings. Every sheet owns two: its own
// (LocalColor) and the screen-wide one (GlobalColor). Values are clamped to
// their ranges when set: tone and saturation 0-200 percent, flash colour
// 0-31, flash level 0-32 (in 32nds).
class TOrvaleColorControl {
public:
    explicit TOrvaleColorControl(TOrvaleSheet& owner);
    TOrvaleColorControl(const TOrvaleColorControl&) = delete;
    TOrvaleColorControl& operator=(const TOrvaleColorControl&) = delete;

    // Each setter returns at once when nothing changes; otherwise, with
    // `update`, it rebuilds the owner's colour table.
    void SetTone(int red, int green, int blue, int saturation, bool update);
    void SetFlash(int red, int green, int blue, int level, bool update);
    void SetColor(int red, int green, int blue, int saturation, int flashRed, int flashGreen, int flashBlue,
                  int flashLevel, bool update);
    void ResetColor(bool update);

    [[nodiscard]] int Red() const { return red_; }
    [[nodiscard]] int Green() const { return green_; }
    [[nodiscard]] int Blue() const { return blue_; }
    [[nodiscard]] int Saturation() const { return saturation_; }
    [[nodiscard]] int FlashRed() const { return flashRed_; }
    [[nodiscard]] int FlashGreen() const { return flashGreen_; }
    [[nodiscard]] int FlashBlue() const { return flashBlue_; }
    [[nodiscard]] int FlashLevel() const { return flashLevel_; }

private:
    TOrvaleSheet& owner_;
    int red_ = 100;
    int green_ = 100;
    int blue_ = 100;
    int saturation_ = 100;
    int flashRed_ = 0;
    int flashGreen_ = 0;
    int flashBlue_ = 0;
    int flashLevel_ = 0;
};

// An 8-bit palette image. Not copyable: its colour controls point back at it.
class TOrvaleSheet {
public:
    TOrvaleSheet();
    TOrvaleSheet(const TOrvaleSheet&) = delete;
    TOrvaleSheet& operator=(const TOrvaleSheet&) = delete;

    // Reallocates a zero-filled buffer when the size differs; an equal size
    // keeps the pixels. Negative sizes count as 0.
    void SetSize(int width, int height);
    // Zeroes the pixels, the palette and the colour table.
    void Clear();
    void FreePixels();

    // Loads an XYZ, PNG or 8-bit BMP file, chosen by its first bytes, and
    // copies the part from (offsetX, offsetY) on into the sheet's top-left
    // corner. With raiseErrors false every failure is swallowed and the sheet
    // stays as far as it got (normally cleared).
    void LoadFromFile(const std::string& path, int offsetX, int offsetY, bool raiseErrors);
    void LoadFromFile(const std::string& path, bool raiseErrors) { LoadFromFile(path, 0, 0, raiseErrors); }
    // The same from bytes already in memory (an image file's whole contents).
    void LoadFromMemory(std::span<const std::uint8_t> bytes, int offsetX, int offsetY, bool raiseErrors);
    // The same from an image compiled into the program.
    void LoadFromBitmapResource(const std::string& name, bool raiseErrors);
    void LoadFromXyzResource(const std::string& name, bool raiseErrors);
    // Copies a decoded image (must be 8 bits per pixel) as the loaders do.
    void LoadFromImage(const OrvaleImage& image, int offsetX, int offsetY);

    void RebuildColorTable();
    // Writes one palette entry; the colour table is not rebuilt.
    void SetPaletteColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Turns the hue of palette entries 1-255 by `degrees` (any sign), then
    // rebuilds the colour table.
    void RotateHue(int degrees);

    [[nodiscard]] OrvaleRect GetBounds() const { return {0, 0, width_, height_}; }
    [[nodiscard]] std::uint8_t* ScanLine(int row) { return pixels_.data() + static_cast<std::size_t>(row) * width_; }
    [[nodiscard]] const std::uint8_t* ScanLine(int row) const {
        return pixels_.data() + static_cast<std::size_t>(row) * width_;
    }
    [[nodiscard]] std::uint8_t* Pixels() { return pixels_.data(); }
    [[nodiscard]] const std::uint8_t* Pixels() const { return pixels_.data(); }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

    void MirrorHorizontal();
    // True if two same-sized rectangles hold identical indices; false if the
    // sizes differ, true if both are empty. Parts outside the sheet read as 0.
    [[nodiscard]] bool RectsEqual(const OrvaleRect& a, const OrvaleRect& b) const;
    // Every index in r is 0 / none is 0; both true for an empty rectangle.
    // Only the part of r inside the sheet is examined.
    [[nodiscard]] bool RectIsEmpty(const OrvaleRect& r) const;
    [[nodiscard]] bool RectIsSolid(const OrvaleRect& r) const;
    void FillRect(const OrvaleRect& r, std::uint8_t index);
    // Copies indices from another sheet, clipped on both sides; index 0 is
    // skipped when the source is Transparent.
    void CopyRect(int x, int y, const OrvaleRect& sourceRect, const TOrvaleSheet& source);

    // 255 draws opaque, lower values blend; clamped to 0-255.
    void SetOpacity(int opacity);
    [[nodiscard]] int Opacity() const { return opacity_; }

    OrvalePalette Palette{};
    std::array<std::uint16_t, 256> ColorTable{};
    bool Transparent = false;
    bool AutoSize = false;
    TOrvaleColorControl LocalColor;
    TOrvaleColorControl GlobalColor;
    // The board brightness that ColorTable was last built for.
    int TableBrightness = 100;

private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    int opacity_ = 255;
};

// A 16-bit RGB565 surface, rows stored top-down with no gap between them.
class TOrvaleBoard {
public:
    TOrvaleBoard() = default;
    TOrvaleBoard(int width, int height) { SetSize(width, height); }

    // Reallocates when the size differs; the board always ends cleared to
    // black. Negative sizes count as 0.
    void SetSize(int width, int height);
    void Clear();

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Pixels from one row to the next.
    [[nodiscard]] int Pitch() const { return width_; }
    // Bytes from one row to the next; 0 for boards of fewer than 2 rows.
    [[nodiscard]] int RowStride() const { return height_ < 2 ? 0 : width_ * 2; }
    [[nodiscard]] std::uint16_t* ScanLine(int row) { return pixels_.data() + static_cast<std::size_t>(row) * width_; }
    [[nodiscard]] const std::uint16_t* ScanLine(int row) const {
        return pixels_.data() + static_cast<std::size_t>(row) * width_;
    }
    [[nodiscard]] std::uint16_t* Pixels() { return pixels_.data(); }
    [[nodiscard]] const std::uint16_t* Pixels() const { return pixels_.data(); }
    [[nodiscard]] OrvaleRect GetBounds() const { return {0, 0, width_, height_}; }

    // Percent applied to everything drawn onto this board: 0 black, 100
    // normal, 200 white; clamped to 0-200.
    void SetBrightness(int brightness);
    [[nodiscard]] int Brightness() const { return brightness_; }

    // Fills with an 8-bit-per-channel colour scaled by Brightness, clipped to
    // the board.
    void FillRectColor(const OrvaleRect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Plain copy of pixels from another board (or this one), clipped on both
    // sides.
    void CopyBoard(int x, int y, const OrvaleRect& sourceRect, const TOrvaleBoard& source);
    // Scales the whole board into destRect of `target` with nearest-pixel
    // sampling, clipped to the target.
    void PresentTo(TOrvaleBoard& target, const OrvaleRect& destRect) const;

    // The blits. The sheet's colour table is rebuilt first when the board's
    // brightness differs from the one it was built for. Nothing outside the
    // sheet is read and nothing outside the board is written.
    void DrawSheet(int x, int y, TOrvaleSheet& sheet, const OrvaleRect& sourceRect);
    // A square of four size × size quarters, each from its own place in the
    // sheet (top-left, top-right, bottom-left, bottom-right): the pixels of
    // four DrawSheet calls, with clipping and colour table settled once.
    void DrawSheetQuarters(int x, int y, TOrvaleSheet& sheet, const std::array<OrvalePoint, 4>& sources, int size);
    void DrawSheetStretched(const OrvaleRect& destRect, TOrvaleSheet& sheet, const OrvaleRect& sourceRect);
    void DrawSheetZoomed(double cx, double cy, double zoom, double halfHeight, double halfWidth,
                         const OrvaleRect& sourceRect, TOrvaleSheet& sheet);
    void DrawSheetRotated(double cx, double cy, double zoom, std::uint8_t angle, double halfHeight, double halfWidth,
                          const OrvaleRect& sourceRect, TOrvaleSheet& sheet);
    void DrawSheetWaved(double cx, double cy, double zoom, int phase, int period, double amplitude, double halfHeight,
                        double halfWidth, const OrvaleRect& sourceRect, TOrvaleSheet& sheet);

private:
    [[nodiscard]] bool QuartersInside(int x, int y, const TOrvaleSheet& sheet,
                                      const std::array<OrvalePoint, 4>& sources, int size) const;

    std::vector<std::uint16_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    int brightness_ = 100;
};

}  // namespace vandrel
