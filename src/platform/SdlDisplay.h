#pragma once
// The real output: one SDL window with a renderer and one streaming RGB565
// texture that the board is uploaded into and stretched from by pixel
// replication. Full screen is the desktop-sized borderless kind, so the
// screen's video mode never changes. Presents wait for the vertical blank
// where the screen's refresh rate suits the game's frame rate.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vandrel::platform {

// Whether presents should wait for the vertical blank of a screen that
// refreshes `refreshHz` times a second: at 60 Hz or a whole multiple of it
// (give or take 1 Hz, as a 59.94 Hz screen may report 59), where each of the
// game's 60 frames a second meets a blank of its own. At any other rate, or
// an unknown one (0), the frame schedule's own clock paces the presents.
[[nodiscard]] bool VerticalSyncSuits(int refreshHz);

// Whether a window at `topLeft` of the given size can be seen and taken
// hold of: its top edge lies on one of the `screens`, with at least a
// title's width of it there.
[[nodiscard]] bool WindowPlaceVisible(PixelPoint topLeft, PixelSize window, const std::vector<PixelRect>& screens);

class SdlDisplay final : public Display {
public:
    // Opens the video subsystem and a hidden window; raises vandrel::Exception
    // with SDL's error text when that fails (no display, for example).
    explicit SdlDisplay(const std::string& utf8Title);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    void ShowWindowed(PixelSize clientSize) override;
    void SetWindowPlace(std::optional<PixelPoint> topLeft) override { windowPlace_ = topLeft; }
    [[nodiscard]] std::optional<PixelPoint> WindowPlace() const override;
    void ShowFullScreen() override;
    [[nodiscard]] PixelSize OutputSize() const override;
    [[nodiscard]] std::optional<PixelSize> LargestWindowClient() const override;
    void Present(const PixelView& board, const PixelRect& dest) override;
    void SetTitle(const std::string& utf8Title) override;
    void SetPointerVisible(bool visible) override;
    [[nodiscard]] std::optional<PixelPoint> PointerPosition() const override;
    void MovePointer(PixelPoint position) override;
    // With the vertical-sync wait on, shows the last frame again, which
    // returns at a blank; otherwise returns at once.
    void WaitVerticalBlank() override;
    void SetVerticalSyncAllowed(bool allowed) override;

    // For tests of the real output: the output as the last present drew it,
    // as 0xRRGGBB values, row by row.
    [[nodiscard]] std::vector<std::uint32_t> ReadOutputPixels() const;
    [[nodiscard]] PixelSize WindowSize() const;
    [[nodiscard]] bool IsFullScreen() const;
    // Whether presents now wait for the vertical blank.
    [[nodiscard]] bool VerticalSync() const { return verticalSync_; }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* window) const;
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* renderer) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };

    void EnsureTexture(int width, int height);
    // Moves a window of that size to the window place where it can be seen.
    void PlaceWindow(PixelSize clientSize);
    // Follows the refresh rate of the screen the window is on.
    void UpdateVerticalSync();
    // Draws the texture into the last destination over black, without showing it.
    void Render() const;

    bool videoStarted_ = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    PixelRect lastDest_{};
    std::optional<PixelPoint> windowPlace_;
    bool hasFrame_ = false;
    bool verticalSyncAllowed_ = true;
    bool verticalSyncWanted_ = false;
    bool verticalSync_ = false;
};

}  // namespace vandrel::platform
