#include <algorithm>
#include <cstring>

#include "orvale/OrvaleSheet.h"

namespace vandrel {
namespace {

int ScaleComponent(int component, int brightness) {
    if (brightness < 100) return component * brightness / 100;
    if (brightness > 100) return component + (brightness - 100) * (255 - component) / 100;
    return component;
}

}  // namespace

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

void TOrvaleBoard::CopyBoard(int x, int y, const OrvaleRect& sourceRect, const TOrvaleBoard& source) {
    int sx = sourceRect.Left;
    int sy = sourceRect.Top;
    int w = sourceRect.Width();
    int h = sourceRect.Height();
    if (sx < 0) { w += sx; x -= sx; sx = 0; }
    if (sy < 0) { h += sy; y -= sy; sy = 0; }
    w = std::min(w, source.width_ - sx);
    h = std::min(h, source.height_ - sy);
    if (x < 0) { w += x; sx -= x; x = 0; }
    if (y < 0) { h += y; sy -= y; y = 0; }
    w = std::min(w, width_ - x);
    h = std::min(h, height_ - y);
    if (w <= 0 || h <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(std::uint16_t);
    // memmove, and rows in the right order, so a board may copy onto itself.
    if (&source == this && y > sy) {
        for (int row = h - 1; row >= 0; --row) std::memmove(ScanLine(y + row) + x, source.ScanLine(sy + row) + sx, rowBytes);
    } else {
        for (int row = 0; row < h; ++row) std::memmove(ScanLine(y + row) + x, source.ScanLine(sy + row) + sx, rowBytes);
    }
}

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

}  // namespace vandrel
