#include "platform/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Exception.h"
#include "platform/SdlLifetime.h"

namespace vandrel::platform {
namespace {

[[noreturn]] void RaiseSdlError() { throw Exception(SDL_GetError()); }

void Check(int result) {
    if (result < 0) {
        RaiseSdlError();
    }
}

}  // namespace

bool VerticalSyncSuits(int refreshHz) {
    constexpr int kFrameRate = 60;
    const int multiple = (refreshHz + kFrameRate / 2) / kFrameRate;
    return refreshHz > 0 && multiple >= 1 && std::abs(refreshHz - multiple * kFrameRate) <= 1;
}

bool WindowPlaceVisible(PixelPoint topLeft, PixelSize window, const std::vector<PixelRect>& screens) {
    // Enough of the top edge to take hold of the window and drag it.
    constexpr int kGrip = 64;
    const int grip = std::min(kGrip, window.Width);
    return std::any_of(screens.begin(), screens.end(), [&](const PixelRect& screen) {
        const int left = std::max(screen.Left, topLeft.X);
        const int right = std::min(screen.Right, topLeft.X + window.Width);
        return topLeft.Y >= screen.Top && topLeft.Y < screen.Bottom && right - left >= grip;
    });
}

void SdlDisplay::WindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlDisplay::RendererDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlDisplay::TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

SdlDisplay::SdlDisplay(const std::string& utf8Title) {
    // Scaling of the board must replicate pixels, never smooth them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    StartSdlSubsystems(SDL_INIT_VIDEO);
    videoStarted_ = true;
    try {
        window_.reset(SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240,
                                       SDL_WINDOW_HIDDEN));
        if (!window_) {
            RaiseSdlError();
        }
        // Created without the vertical-sync wait; it is switched on once the
        // window is on a screen whose refresh rate suits the frame rate.
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) {
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (!renderer_) {
            RaiseSdlError();
        }
        EnsureTexture(320, 240);
    } catch (...) {
        texture_.reset();
        renderer_.reset();
        window_.reset();
        StopSdlSubsystems(SDL_INIT_VIDEO);
        throw;
    }
}

SdlDisplay::~SdlDisplay() {
    texture_.reset();
    renderer_.reset();
    window_.reset();
    if (videoStarted_) {
        StopSdlSubsystems(SDL_INIT_VIDEO);
    }
}

void SdlDisplay::EnsureTexture(int width, int height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) {
        return;
    }
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width,
                                     height));
    if (!texture_) {
        RaiseSdlError();
    }
    textureWidth_ = width;
    textureHeight_ = height;
}

void SdlDisplay::ShowWindowed(PixelSize clientSize) {
    Check(SDL_SetWindowFullscreen(window_.get(), 0));
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowSize(window_.get(), clientSize.Width, clientSize.Height);
    PlaceWindow(clientSize);
    SDL_ShowWindow(window_.get());
    UpdateVerticalSync();
}

void SdlDisplay::PlaceWindow(PixelSize clientSize) {
    std::vector<PixelRect> screens;
    for (int screen = 0; screen < SDL_GetNumVideoDisplays(); ++screen) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(screen, &bounds) == 0) {
            screens.push_back({bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
        }
    }
    // A screen unplugged since the place was noted must not take the window
    // out of sight.
    if (windowPlace_ && WindowPlaceVisible(*windowPlace_, clientSize, screens)) {
        SDL_SetWindowPosition(window_.get(), windowPlace_->X, windowPlace_->Y);
    } else {
        SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

std::optional<PixelPoint> SdlDisplay::WindowPlace() const {
    if (IsFullScreen()) return std::nullopt;
    PixelPoint place;
    SDL_GetWindowPosition(window_.get(), &place.X, &place.Y);
    return place;
}

void SdlDisplay::ShowFullScreen() {
    SDL_ShowWindow(window_.get());
    Check(SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP));
    UpdateVerticalSync();
}

void SdlDisplay::UpdateVerticalSync() {
    // The window may have been moved to another screen, or the screen's mode
    // changed, since the last present.
    const int screen = SDL_GetWindowDisplayIndex(window_.get());
    SDL_DisplayMode mode{};
    const bool wanted = verticalSyncAllowed_ && screen >= 0 && SDL_GetCurrentDisplayMode(screen, &mode) == 0 &&
                        VerticalSyncSuits(mode.refresh_rate);
    if (wanted == verticalSyncWanted_) {
        return;
    }
    verticalSyncWanted_ = wanted;
    // A renderer that cannot switch keeps presenting at once, paced by the
    // frame schedule alone, as it would at an unsuitable rate.
    if (SDL_RenderSetVSync(renderer_.get(), wanted ? 1 : 0) == 0) {
        verticalSync_ = wanted;
    }
}

void SdlDisplay::SetVerticalSyncAllowed(bool allowed) {
    verticalSyncAllowed_ = allowed;
    UpdateVerticalSync();
}

PixelSize SdlDisplay::OutputSize() const {
    PixelSize size;
    Check(SDL_GetRendererOutputSize(renderer_.get(), &size.Width, &size.Height));
    return size;
}

std::optional<PixelSize> SdlDisplay::LargestWindowClient() const {
    const int screen = SDL_GetWindowDisplayIndex(window_.get());
    SDL_Rect usable{};
    if (screen < 0 || SDL_GetDisplayUsableBounds(screen, &usable) != 0) {
        return std::nullopt;
    }
    // The frame is known only once a window manager has decorated the
    // window; before that, and without a window manager, it counts as none.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    return PixelSize{usable.w - left - right, usable.h - top - bottom};
}

PixelSize SdlDisplay::WindowSize() const {
    PixelSize size;
    SDL_GetWindowSize(window_.get(), &size.Width, &size.Height);
    return size;
}

bool SdlDisplay::IsFullScreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlDisplay::Present(const PixelView& board, const PixelRect& dest) {
    if (board.Pixels == nullptr || board.Width <= 0 || board.Height <= 0) {
        return;
    }
    EnsureTexture(board.Width, board.Height);
    Check(SDL_UpdateTexture(texture_.get(), nullptr, board.Pixels, board.Pitch * 2));
    lastDest_ = dest;
    hasFrame_ = true;
    UpdateVerticalSync();
    Render();
    SDL_RenderPresent(renderer_.get());
}

void SdlDisplay::WaitVerticalBlank() {
    if (!verticalSync_ || !hasFrame_) {
        return;
    }
    Render();
    SDL_RenderPresent(renderer_.get());
}

void SdlDisplay::Render() const {
    Check(SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255));
    Check(SDL_RenderClear(renderer_.get()));
    const SDL_Rect target{lastDest_.Left, lastDest_.Top, lastDest_.Width(), lastDest_.Height()};
    Check(SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target));
}

std::vector<std::uint32_t> SdlDisplay::ReadOutputPixels() const {
    // What a present leaves in the back buffer is undefined on some
    // renderers, so the last frame is drawn again and read before any swap.
    Render();
    const PixelSize size = OutputSize();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.Width) * size.Height);
    Check(SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), size.Width * 4));
    for (auto& pixel : pixels) {
        pixel &= 0xFFFFFFu;
    }
    return pixels;
}

void SdlDisplay::SetTitle(const std::string& utf8Title) { SDL_SetWindowTitle(window_.get(), utf8Title.c_str()); }

void SdlDisplay::SetPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

std::optional<PixelPoint> SdlDisplay::PointerPosition() const {
    if (SDL_GetMouseFocus() != window_.get()) {
        return std::nullopt;
    }
    PixelPoint point;
    SDL_GetMouseState(&point.X, &point.Y);
    return point;
}

void SdlDisplay::MovePointer(PixelPoint position) {
    // Only a pointer that is over the game is put back; one elsewhere on the
    // desktop is not pulled into the window.
    if (SDL_GetMouseFocus() == window_.get()) {
        SDL_WarpMouseInWindow(window_.get(), position.X, position.Y);
    }
}

}  // namespace vandrel::platform
