#pragma once
// The display boundary: one output that shows the game's RGB565 board
// scaled into a rectangle, in a window or over the whole desktop. The
// graphics library decides the rectangle; an output only clears, scales and
// shows. Implementations: SdlDisplay (a real window) and HeadlessDisplay (in
// memory, for tests and headless runs).

#include <cstdint>
#include <optional>
#include <string>

namespace vandrel::platform {

struct PixelPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Exclusive right and bottom edges.
struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    [[nodiscard]] constexpr int Width() const { return Right - Left; }
    [[nodiscard]] constexpr int Height() const { return Bottom - Top; }
    bool operator==(const PixelRect&) const = default;
};

// RGB565 pixels owned by the caller, valid for the duration of one call.
// Pitch counts pixels from one row to the next.
struct PixelView {
    const std::uint16_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Pitch = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // Shows a normal window whose drawable area is exactly `clientSize`,
    // at the window place, else centred on the screen; leaves full screen if
    // needed.
    virtual void ShowWindowed(PixelSize clientSize) = 0;
    // Where the next windows put their top-left corner on the desktop;
    // nothing centres them. A place from which the window could not be seen
    // on any screen is passed over, and the window centred.
    virtual void SetWindowPlace(std::optional<PixelPoint> /*topLeft*/) {}
    // The window's top-left corner on the desktop now; nothing in full
    // screen or where the output cannot tell.
    [[nodiscard]] virtual std::optional<PixelPoint> WindowPlace() const { return std::nullopt; }
    // Covers the whole desktop with a borderless window; the video mode of
    // the screen is not changed.
    virtual void ShowFullScreen() = 0;
    // Pixels of the drawable area as they are now.
    [[nodiscard]] virtual PixelSize OutputSize() const = 0;
    // The largest drawable area a window can have on the screen it is on:
    // the desktop less its panels and the window's frame. Nothing when the
    // output cannot tell.
    [[nodiscard]] virtual std::optional<PixelSize> LargestWindowClient() const { return std::nullopt; }
    // Clears the whole output to black, scales `board` into `dest` by pixel
    // replication (parts of `dest` outside the output are cut off) and shows
    // the result.
    virtual void Present(const PixelView& board, const PixelRect& dest) = 0;
    virtual void SetTitle(const std::string& utf8Title) = 0;
    // Shows or hides the mouse pointer while it is over the output.
    virtual void SetPointerVisible(bool visible) = 0;
    // The pointer in output pixels; nothing while it is not over the output.
    [[nodiscard]] virtual std::optional<PixelPoint> PointerPosition() const = 0;
    virtual void MovePointer(PixelPoint position) = 0;
    // Waits for the start of the next vertical blank where the output can
    // tell when that is; otherwise returns at once.
    virtual void WaitVerticalBlank() {}
    // Whether presents may wait for the vertical blank, where the output
    // finds that the screen suits the frame rate (the default); off, they
    // never wait and the frame schedule alone paces them.
    virtual void SetVerticalSyncAllowed(bool /*allowed*/) {}
};

}  // namespace vandrel::platform
