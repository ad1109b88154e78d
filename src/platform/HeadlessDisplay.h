#pragma once
// The in-memory output of headless runs and tests: it keeps the last board
// it was given, pixel for pixel, and remembers what the caller asked of it.
// Also the event source of headless runs, fed from an input script.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/InputDevice.h"

namespace vandrel::platform {

class HeadlessDisplay final : public Display {
public:
    // `desktopSize` is what full screen covers.
    explicit HeadlessDisplay(PixelSize desktopSize = {1280, 960});

    void ShowWindowed(PixelSize clientSize) override;
    void ShowFullScreen() override;
    [[nodiscard]] PixelSize OutputSize() const override;
    // The whole desktop: a headless window has no frame and no panels.
    [[nodiscard]] std::optional<PixelSize> LargestWindowClient() const override { return desktopSize_; }
    void Present(const PixelView& board, const PixelRect& dest) override;
    void SetTitle(const std::string& utf8Title) override { title_ = utf8Title; }
    void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
    [[nodiscard]] std::optional<PixelPoint> PointerPosition() const override { return pointer_; }
    void MovePointer(PixelPoint position) override { pointer_ = position; }
    void SetVerticalSyncAllowed(bool allowed) override { verticalSyncAllowed_ = allowed; }
    void SetWindowPlace(std::optional<PixelPoint> topLeft) override { windowPlace_ = topLeft; }

    [[nodiscard]] bool IsFullScreen() const { return fullScreen_; }
    [[nodiscard]] PixelSize WindowClientSize() const { return clientSize_; }
    [[nodiscard]] int PresentCount() const { return presentCount_; }
    [[nodiscard]] const PixelRect& LastDest() const { return lastDest_; }
    // The last board presented, unscaled, rows packed; black before the
    // first present.
    [[nodiscard]] const std::vector<std::uint16_t>& LastBoard() const { return board_; }
    [[nodiscard]] PixelSize LastBoardSize() const { return boardSize_; }
    [[nodiscard]] const std::string& Title() const { return title_; }
    [[nodiscard]] bool PointerVisible() const { return pointerVisible_; }
    [[nodiscard]] bool VerticalSyncAllowed() const { return verticalSyncAllowed_; }
    // The place asked for, as asked: a headless window has no desktop.
    [[nodiscard]] std::optional<PixelPoint> AskedWindowPlace() const { return windowPlace_; }
    // Places the pointer as a user would; nothing = outside the output.
    void SetPointer(std::optional<PixelPoint> position) { pointer_ = position; }
    void SetDesktopSize(PixelSize size) { desktopSize_ = size; }

private:
    PixelSize desktopSize_;
    PixelSize clientSize_{320, 240};
    bool fullScreen_ = false;
    int presentCount_ = 0;
    PixelRect lastDest_{};
    std::vector<std::uint16_t> board_;
    PixelSize boardSize_{320, 240};
    std::string title_;
    bool pointerVisible_ = true;
    bool verticalSyncAllowed_ = true;
    std::optional<PixelPoint> windowPlace_;
    std::optional<PixelPoint> pointer_;
};

// A first-in, first-out event source. Waiting never blocks: with nothing
// queued it reports that no event will come.
class QueuedEvents final : public EventSource {
public:
    void Push(const Event& event) { queue_.push_back(event); }
    [[nodiscard]] bool Empty() const { return queue_.empty(); }
    bool PollEvent(Event& event) override;
    bool WaitEvent(Event& event) override { return PollEvent(event); }

private:
    std::deque<Event> queue_;
};

}  // namespace vandrel::platform
