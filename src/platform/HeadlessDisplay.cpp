/*
 * Imitates a display without a device, keeping its mode and a tightly packed copy of the last
 * presented board; QueuedEvents pops events oldest first.
 */
#include "platform/HeadlessDisplay.h"

#include <algorithm>

namespace vandrel::platform {

HeadlessDisplay::HeadlessDisplay(PixelSize desktopSize)
    : desktopSize_(desktopSize), board_(static_cast<std::size_t>(320) * 240, 0) {}

void HeadlessDisplay::ShowWindowed(PixelSize clientSize) {
    fullScreen_ = false;
    clientSize_ = clientSize;
}

void HeadlessDisplay::ShowFullScreen() { fullScreen_ = true; }

// Full screen reports the desktop size given at construction; windowed reports the size
// ShowWindowed last gave.
PixelSize HeadlessDisplay::OutputSize() const { return fullScreen_ ? desktopSize_ : clientSize_; }

void HeadlessDisplay::Present(const PixelView& board, const PixelRect& dest) {
    ++presentCount_;
    lastDest_ = dest;
    // Negative sizes clamp to zero, which leaves an empty board and copies no rows.
    boardSize_ = {std::max(board.Width, 0), std::max(board.Height, 0)};
    board_.assign(static_cast<std::size_t>(boardSize_.Width) * boardSize_.Height, 0);
    for (int y = 0; y < boardSize_.Height; ++y) {
        // Pitch counts pixels, not bytes, because it offsets a uint16_t pointer.
        const std::uint16_t* row = board.Pixels + static_cast<std::ptrdiff_t>(y) * board.Pitch;
        std::copy(row, row + boardSize_.Width, board_.begin() + static_cast<std::ptrdiff_t>(y) * boardSize_.Width);
    }
}

bool QueuedEvents::PollEvent(Event& event) {
    if (queue_.empty()) {
        return false;
    }
    event = queue_.front();
    queue_.pop_front();
    return true;
}

}  // namespace vandrel::platform
