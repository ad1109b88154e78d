// Real-window tests: they open SDL windows and read their pixels back, so
// they need an X server. CTest runs this program under its own Xvfb.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "orvale/OrvaleDraw.h"
#include "platform/Clock.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlInput.h"
#include "platform/SdlLifetime.h"

namespace vandrel {
namespace {

constexpr std::uint16_t kColours[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F};
constexpr std::uint32_t kColoursRgb[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};

// A pattern in which every pixel differs from its neighbours, so any offset
// or smoothing in the scaling shows.
int ColourAt(int x, int y) { return (x * 3 + y * 7) % 5; }

std::vector<std::uint16_t> PatternBoard() {
    std::vector<std::uint16_t> board(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) board[y * 320 + x] = kColours[ColourAt(x, y)];
    return board;
}

// SDL's conversions from RGB565 may round a full channel to 254.
bool SameColour(std::uint32_t actual, std::uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a < e - 2 || a > e + 2) return false;
    }
    return true;
}

// Presents the board once and returns the pixels of the read-back output
// that differ from `expected` (x, y -> colour), at most five. No waiting is
// needed: SDL changes a window's size and maps it synchronously with the X
// server (it syncs and waits for the map), so the output has its new size
// as soon as the display call returns.
std::vector<std::string> PresentAndCompare(platform::SdlDisplay& display, const std::vector<std::uint16_t>& board,
                                           const platform::PixelRect& dest,
                                           const std::function<std::uint32_t(int, int)>& expected) {
    display.Present({board.data(), 320, 240, 320}, dest);
    const auto pixels = display.ReadOutputPixels();
    const platform::PixelSize size = display.OutputSize();
    std::vector<std::string> wrong;
    for (int y = 0; y < size.Height; ++y) {
        for (int x = 0; x < size.Width; ++x) {
            const std::uint32_t actual = pixels[y * size.Width + x];
            if (!SameColour(actual, expected(x, y)) && wrong.size() < 5) {
                std::ostringstream text;
                text << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected(x, y);
                wrong.push_back(text.str());
            }
        }
    }
    return wrong;
}

// The GL driver keeps state of an X connection beyond SDL's video shutdown:
// a window of a later start-up of SDL's video in the same process was seen
// to keep the back buffer of the size it was created with, however long it
// was presented, after an earlier window had been resized and closed. The
// player starts SDL's video once per run; so does this program.
class VideoForTheWholeRun : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) return;
        platform::StartSdlSubsystems(SDL_INIT_VIDEO);
        started_ = true;
    }
    void TearDown() override {
        if (started_) platform::StopSdlSubsystems(SDL_INIT_VIDEO);
    }

private:
    bool started_ = false;
};
const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new VideoForTheWholeRun);

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X server";
    }
};

TEST_F(SdlWindowTest, PresentsTheBoardPixelForPixelAtZoomOneAndTwo) {
    platform::SdlDisplay display("pixels");
    const auto board = PatternBoard();
    for (int zoom : {1, 2}) {
        const platform::PixelSize size{320 * zoom, 240 * zoom};
        display.ShowWindowed(size);
        ASSERT_EQ(display.WindowSize(), size) << "zoom " << zoom;
        ASSERT_EQ(display.OutputSize(), size) << "zoom " << zoom;
        EXPECT_EQ(PresentAndCompare(display, board, {0, 0, size.Width, size.Height},
                                    [zoom](int x, int y) { return kColoursRgb[ColourAt(x / zoom, y / zoom)]; }),
                  std::vector<std::string>{})
            << "zoom " << zoom;
    }
}

// Full screen draws exactly like a window larger than the board: a bare X
// server without a window manager does not resize a window that asks for
// full screen, so the letterboxing is checked in a large window.
TEST_F(SdlWindowTest, LargerOutputIsLetterboxedAtAWholeScaleInBlack) {
    platform::SdlDisplay display("letterbox");
    const platform::PixelSize output{1000, 700};
    display.ShowWindowed(output);
    ASSERT_EQ(display.WindowSize(), output);
    ASSERT_EQ(display.OutputSize(), output);
    const OrvaleRect dest = FullScreenDestRect(output.Width, output.Height);
    ASSERT_EQ(dest, (OrvaleRect{180, 110, 820, 590}));
    const auto board = PatternBoard();
    const auto expected = [&dest](int x, int y) {
        const bool inside = x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
        return inside ? kColoursRgb[ColourAt((x - dest.Left) / 2, (y - dest.Top) / 2)] : 0x000000u;
    };
    EXPECT_EQ(PresentAndCompare(display, board, {dest.Left, dest.Top, dest.Right, dest.Bottom}, expected),
              std::vector<std::string>{});
}

// Filling keeps 4:3 at a factor that is no whole number: each board pixel
// becomes a block 2 or 3 output pixels wide, of its own colour, never a blend
// of its neighbours. As above, a large window stands in for full screen.
TEST_F(SdlWindowTest, FillingAtANonWholeFactorKeepsFourByThreeAndSharpPixels) {
    platform::SdlDisplay display("fill");
    const platform::PixelSize output{1000, 700};
    display.ShowWindowed(output);
    ASSERT_EQ(display.OutputSize(), output);
    const OrvaleRect dest = FillDestRect(output.Width, output.Height);
    ASSERT_EQ(dest, (OrvaleRect{33, 0, 966, 700}));
    const auto board = PatternBoard();
    display.Present({board.data(), 320, 240, 320}, {dest.Left, dest.Top, dest.Right, dest.Bottom});
    const auto pixels = display.ReadOutputPixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * output.Width + x)]; };
    std::vector<std::string> wrong;
    const auto report = [&wrong](int x, int y, std::uint32_t actual, const char* what) {
        if (wrong.size() >= 5) return;
        std::ostringstream text;
        text << "pixel " << x << "," << y << " is " << std::hex << actual << ": " << what;
        wrong.push_back(text.str());
    };
    for (int y = 0; y < output.Height; ++y) {
        for (int x = 0; x < output.Width; ++x) {
            const std::uint32_t actual = at(x, y);
            if (x < dest.Left || x >= dest.Right) {
                if (!SameColour(actual, 0)) report(x, y, actual, "not a black bar");
            } else if (std::none_of(std::begin(kColoursRgb), std::end(kColoursRgb),
                                    [actual](std::uint32_t c) { return SameColour(actual, c); })) {
                report(x, y, actual, "a blend");
            }
        }
    }
    // The middle of each board pixel on the output shows that pixel.
    for (int by = 0; by < 240; ++by) {
        for (int bx = 0; bx < 320; ++bx) {
            const int x = dest.Left + (2 * bx + 1) * dest.Width() / 640;
            const int y = dest.Top + (2 * by + 1) * dest.Height() / 480;
            if (!SameColour(at(x, y), kColoursRgb[ColourAt(bx, by)])) report(x, y, at(x, y), "not its board pixel");
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

// The X server's one screen is 1280x1024; without a window manager a window
// stands exactly where it is put.
TEST_F(SdlWindowTest, AWindowGoesToItsPlaceUnlessThatIsOffEveryScreen) {
    const struct {
        const char* name;
        std::optional<platform::PixelPoint> place;
        platform::PixelPoint expected;
    } cases[] = {
        {"no place: centred", std::nullopt, {480, 392}},
        {"its place", platform::PixelPoint{100, 50}, {100, 50}},
        {"partly off the right edge", platform::PixelPoint{1200, 700}, {1200, 700}},
        {"off to the right", platform::PixelPoint{5000, 100}, {480, 392}},
        {"above the screen", platform::PixelPoint{100, -300}, {480, 392}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SdlDisplay display("place");
        display.SetWindowPlace(c.place);
        display.ShowWindowed({320, 240});
        EXPECT_EQ(display.WindowPlace(), c.expected);
    }
}

TEST_F(SdlWindowTest, PresentsWaitForTheBlankOnlyWhereTheScreenSuitsTheFrameRate) {
    platform::SdlDisplay display("vsync");
    display.ShowWindowed({320, 240});
    const auto board = PatternBoard();
    display.Present({board.data(), 320, 240, 320}, {0, 0, 320, 240});
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0) << SDL_GetError();
    if (!platform::VerticalSyncSuits(mode.refresh_rate)) {
        EXPECT_FALSE(display.VerticalSync()) << mode.refresh_rate << " Hz";
    }
    display.SetVerticalSyncAllowed(false);
    EXPECT_FALSE(display.VerticalSync()) << "turned off, presents never wait";
    // Presents go on either way.
    EXPECT_EQ(PresentAndCompare(display, board, {0, 0, 320, 240},
                                [](int x, int y) { return kColoursRgb[ColourAt(x, y)]; }),
              std::vector<std::string>{});
}

void PushKey(SDL_Scancode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

TEST_F(SdlWindowTest, KeysToggleZoomAndFullScreenAndClosingEndsWithStatusZero) {
    platform::SdlDisplay display("keys");
    platform::SdlInput input;
    platform::SteadyClock clock;
    struct NoBox final : platform::MessageBox {
        void ShowError(const std::string&, const std::string& text) override { ADD_FAILURE() << text; }
    } box;
    TOrvaleDraw draw(display, clock, input, box);
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.SetScreenZoom(false);
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    draw.Initialize();

    // One key every 30 frames; what the window looks like just before each.
    // The 1280x1024 screen has room for every zoom up to four times, and F5
    // goes round them.
    const std::map<std::int64_t, SDL_Scancode> keys{{5, SDL_SCANCODE_F5},   {35, SDL_SCANCODE_F5},
                                                    {65, SDL_SCANCODE_F5},  {95, SDL_SCANCODE_F5},
                                                    {125, SDL_SCANCODE_F4}, {155, SDL_SCANCODE_F4}};
    std::vector<std::string> seen;
    draw.OnFrameEnd = [&](std::int64_t frame) {
        if (frame % 30 == 4) {
            const auto size = display.WindowSize();
            seen.push_back(display.IsFullScreen() ? "full"
                                                  : std::to_string(size.Width) + "x" + std::to_string(size.Height));
        }
        if (auto key = keys.find(frame); key != keys.end()) PushKey(key->second);
        if (frame == 185) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    draw.OnMain = [&] {
        for (;;) {
            draw.Present();
            draw.WaitFrame();
        }
    };
    EXPECT_EQ(draw.Run(), 0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"320x240", "640x480", "960x720", "1280x960", "320x240", "full", "320x240"}));
}

}  // namespace
}  // namespace vandrel
