#pragma once
// The frame-time counter: the milliseconds between the frames shown, as an
// average over the last half second, drawn in small digits into the corner
// of a board. It goes onto a copy of the screen on its way to the output,
// never onto the screen itself, so screenshots show the game alone.

#include <array>
#include <cstdint>
#include <string>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TOrvaleFrameCounter {
public:
    // The frames the average spans.
    static constexpr int kSpan = 30;

    // A frame was shown at `nowMs` (any steady millisecond count).
    void NoteFrame(std::int64_t nowMs);
    // Milliseconds per frame over the frames noted, at most kSpan; 0 before
    // the second.
    [[nodiscard]] double AverageMs() const;
    // The average as it is drawn, to a tenth: "16.7"; at most "999.9".
    [[nodiscard]] std::string Text() const;
    // Where DrawOnto puts the counter on the board.
    [[nodiscard]] OrvaleRect Area() const;
    // White digits on a black box at the top-left corner.
    void DrawOnto(TOrvaleBoard& board) const;

private:
    std::array<std::int64_t, kSpan + 1> times_{};
    int noted_ = 0;
};

}  // namespace vandrel
