// The twenty transitions between the picture on the screen and the scene's
// own picture, and the screen show and erase built on them.
#include "shell/LS_Base.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "orvale/OrvaleDraw.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"

namespace vandrel {
namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr int kSteps = 41;
constexpr int kLastStep = kSteps - 1;
constexpr int kBlockSize = 4;
constexpr int kBlocksPerRow = kWidth / kBlockSize;
constexpr int kBlockCount = kBlocksPerRow * (kHeight / kBlockSize);
// On the 320x240 screen there are 80 blocks per row and 4800 blocks, spread over the first 40
// steps at 120 each; the last step copies none and only presents.
constexpr int kBlocksPerStep = kBlockCount / kLastStep;
constexpr int kBandHeight = 8;
// There are 30 bands of 8 rows, used by type 4.
constexpr int kBandCount = kHeight / kBandHeight;

constexpr OrvaleRect kWholeScreen{0, 0, kWidth, kHeight};

bool IsIncremental(std::uint8_t type) { return type >= 1 && type <= 8; }
// Types 1 to 8 add parts of ToBoard to the screen and keep earlier ones; types 9 to 18 repaint the
// whole screen each step.
bool IsWholePicture(std::uint8_t type) { return type >= 9 && type <= 18; }

void CopyInPlace(TOrvaleBoard& screen, const OrvaleRect& rect, const TOrvaleBoard& source) {
    screen.CopyBoard(rect.Left, rect.Top, rect, source);
}

void CopyAll(TOrvaleBoard& screen, int x, int y, const TOrvaleBoard& source) {
    // The sliding transitions pass offsets that place part of the source outside the screen.
    screen.CopyBoard(x, y, kWholeScreen, source);
}

// Stretches `sourceRect` of `source` over the whole screen by pixel
// replication.
void StretchOverScreen(TOrvaleBoard& screen, const TOrvaleBoard& source, const OrvaleRect& sourceRect) {
    const int width = sourceRect.Width();
    const int height = sourceRect.Height();
    for (int y = 0; y < kHeight; ++y) {
        // Example: a source rect 160 rows high at top 40 maps screen row 120 to source row 40 +
        // 120*160/240 = 120.
        const std::uint16_t* sourceRow = source.ScanLine(sourceRect.Top + y * height / kHeight) + sourceRect.Left;
        std::uint16_t* row = screen.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) row[x] = sourceRow[x * width / kWidth];
    }
}

std::uint16_t Blend(std::uint16_t from, std::uint16_t to, int weight) {
    const auto channel = [&](int shift, int mask) {
        const int f = (from >> shift) & mask;
        const int t = (to >> shift) & mask;
        return ((f * (256 - weight) + t * (weight + 1)) / 256) << shift;
    };
    // Works on RGB565 channels: 5 red bits at 11, 6 green at 5, 5 blue at 0. Weight 0 gives from
    // exactly and weight 256 gives to exactly, since f + t/256 and t*257/256 round down to f and t
    // for channels under 256.
    return static_cast<std::uint16_t>(channel(11, 0x1F) | channel(5, 0x3F) | channel(0, 0x1F));
}

}  // namespace

std::vector<int> TransitionBlockOrder(std::uint8_t type, TRandom& random) {
    std::vector<int> order(kBlockCount);
    // Type 3 starts from the reversed order, the others from 0 to 4799.
    if (type == 3) {
        for (int k = 0; k < kBlockCount; ++k) order[kBlockCount - 1 - k] = k;
    } else {
        std::iota(order.begin(), order.end(), 0);
    }
    if (type == 1) {
        // Type 1 swaps each position with one drawn from the whole order, scattering blocks over
        // the screen.
        for (int p = 0; p < kBlockCount; ++p) std::swap(order[p], order[random.Next(kBlockCount)]);
    } else {
        // Each block trades places only with one at most ten block rows
        // away, so the picture still sweeps from one edge to the other.
        constexpr int reach = 10 * kBlocksPerRow;
        // With reach 800 (ten rows), positions 800 to 3999 each swap with a partner drawn from the
        // 1600 positions starting 800 before them.
        for (int p = reach; p < kBlockCount - reach; ++p) {
            std::swap(order[p], order[p - reach + random.Next(2 * reach)]);
        }
    }
    return order;
}

void TLcfScene::ShowScreen(std::uint8_t type) {
    if (type != 0) {
        // Type 0 keeps the current brightness, so a dark screen takes the fade-in path instead of
        // the cross-fade; every other type starts at full brightness.
        Screen().SetBrightness(100);
    }
    CopyAll(FromBoard, 0, 0, Screen());
    // FromBoard holds what the screen showed; Draw paints the scene onto the screen board, which
    // ToBoard captures, and the old picture is put back so the transition starts from it.
    Draw();
    CopyAll(ToBoard, 0, 0, Screen());
    CopyAll(Screen(), 0, 0, FromBoard);
    Transition(true, type);
    host_.Input().Flush();
}

void TLcfScene::EraseScreen(std::uint8_t type) {
    // Draws first so that FromBoard captures the scene's current picture; ToBoard becomes black.
    Draw();
    CopyAll(FromBoard, 0, 0, Screen());
    ToBoard.Clear();
    Transition(false, type);
    Screen().SetBrightness(0);
    // Redrawing at brightness 0 means a following ShowScreen of type 0 takes the fade-in path.
    Draw();
    host_.Input().Flush();
}

void TLcfScene::Transition(bool show, std::uint8_t type) {
    if (type == 19) {
        // Type 19 copies and presents once, with no frame wait.
        CopyAll(Screen(), 0, 0, ToBoard);
        PresentScreen();
    } else if (type == 0) {
        if (!show) {
            // At 3 percent per frame a fade from 100 takes 34 frames; the last step clamps -2 to
            // 0.
            FadeOut(3);
        } else if (Screen().Brightness() < 100) {
            FadeIn(3);
        } else {
            CrossFade();
        }
    } else {
        RunSteppedTransition(show, type);
    }
}

void TLcfScene::RunSteppedTransition(bool show, std::uint8_t type) {
    // Only types 1 to 3 need a block order, drawn from the host's random generator once per
    // transition.
    const std::vector<int> blockOrder = type <= 3 ? TransitionBlockOrder(type, host_.Random()) : std::vector<int>{};
    for (int i = 0; i < kSteps; ++i) {
        // The parts of the incremental types are copied even when the step
        // is not shown, so no part of the picture is ever lost.
        if (IsIncremental(type)) {
            CopyIncrementalParts(show, type, i, blockOrder);
        }
        if (NotLagging()) {
            if (IsWholePicture(type)) {
                PaintWholePicture(show, type, i);
            }
            PresentScreen();
        }
        // The wait runs on every step, so a stepped transition always lasts 41 frames, however far
        // the display lags.
        Display().WaitFrame();
    }
}

void TLcfScene::CopyIncrementalParts(bool show, std::uint8_t type, int i, const std::vector<int>& blockOrder) {
    TOrvaleBoard& screen = Screen();
    switch (type) {
        case 1:
        case 2:
        case 3:
            // Step i copies order entries 120i to 120i+119; step 40 would index 4800 to 4919, past
            // the end, so it is skipped.
            if (i < kLastStep) {
                for (int j = kBlocksPerStep * i; j < kBlocksPerStep * (i + 1); ++j) {
                    const int k = blockOrder[j];
                    const int x = kBlockSize * (k % kBlocksPerRow);
                    const int y = kBlockSize * (k / kBlocksPerRow);
                    CopyInPlace(screen, {x, y, x + kBlockSize, y + kBlockSize}, ToBoard);
                }
            }
            break;
        case 4:
            for (int band = 0; band < kBandCount; ++band) {
                // Each 8-row band gains one row every five steps: on show from its bottom row
                // upward (row 7 at steps 0 to 4), on erase from its top row downward.
                const int y = kBandHeight * band + (show ? kBandHeight - 1 - i / 5 : i / 5);
                CopyInPlace(screen, {0, y, kWidth, y + 1}, ToBoard);
            }
            break;
        case 5:
            // Stripes 3 rows high every 6 rows, from the top down and from the bottom up; the two
            // sets interleave (rows 0-2 and 3-5 of every 6) and cover every row by the last steps.
            CopyInPlace(screen, {0, 6 * i, kWidth, 6 * i + 3}, ToBoard);
            CopyInPlace(screen, {0, 237 - 6 * i, kWidth, 240 - 6 * i}, ToBoard);
            break;
        case 6:
            // The same pattern in columns: 4 wide every 8, from the left and from the right.
            CopyInPlace(screen, {8 * i, 0, 8 * i + 4, kHeight}, ToBoard);
            CopyInPlace(screen, {316 - 8 * i, 0, 320 - 8 * i, kHeight}, ToBoard);
            break;
        case 7:
            // The four edges close in by 3 rows and 4 columns per step and meet at row 120 and
            // column 160 at step 40.
            CopyInPlace(screen, {0, 3 * i, kWidth, 3 * i + 3}, ToBoard);
            CopyInPlace(screen, {0, 240 - 3 * i, kWidth, 243 - 3 * i}, ToBoard);
            CopyInPlace(screen, {4 * i, 0, 4 * i + 4, kHeight}, ToBoard);
            CopyInPlace(screen, {320 - 4 * i, 0, 324 - 4 * i, kHeight}, ToBoard);
            break;
        // The rectangle grows from the centre by 4 columns and 3 rows on each side per step; at
        // step 40 it is 0,0 to 320,240.
        case 8: CopyInPlace(screen, {160 - 4 * i, 120 - 3 * i, 160 + 4 * i, 120 + 3 * i}, ToBoard); break;
        default: break;
    }
}

void TLcfScene::PaintWholePicture(bool show, std::uint8_t type, int i) {
    TOrvaleBoard& screen = Screen();
    const TOrvaleBoard& from = FromBoard;
    const TOrvaleBoard& to = ToBoard;
    switch (type) {
        case 9:
            // Types 9 to 12 slide both pictures 6 rows or 8 columns per step (9 up, 10 down, 11
            // left, 12 right); at step 40 the offset of the new picture is 0.
            CopyAll(screen, 0, -6 * i, from);
            CopyAll(screen, 0, 240 - 6 * i, to);
            break;
        case 10:
            CopyAll(screen, 0, 6 * i - 240, to);
            CopyAll(screen, 0, 6 * i, from);
            break;
        case 11:
            CopyAll(screen, -8 * i, 0, from);
            CopyAll(screen, 320 - 8 * i, 0, to);
            break;
        case 12:
            CopyAll(screen, 8 * i - 320, 0, to);
            CopyAll(screen, 8 * i, 0, from);
            break;
        case 13:
            // On show the halves of the new picture close in from top and bottom over the
            // shrinking middle band of the old one; on erase the halves of the old one part to
            // uncover the new one from row 120.
            if (show) {
                screen.CopyBoard(0, 3 * i - 120, {0, 0, 320, 120}, to);
                screen.CopyBoard(0, 240 - 3 * i, {0, 120, 320, 240}, to);
                screen.CopyBoard(0, 3 * i, {0, 3 * i, 320, 240 - 3 * i}, from);
            } else {
                screen.CopyBoard(0, -3 * i, {0, 0, 320, 120}, from);
                screen.CopyBoard(0, 120 + 3 * i, {0, 120, 320, 240}, from);
                screen.CopyBoard(0, 120 - 3 * i, {0, 120 - 3 * i, 320, 120 + 3 * i}, to);
            }
            break;
        case 14:
            if (show) {
                // The same split at column 160, sideways.
                screen.CopyBoard(4 * i - 160, 0, {0, 0, 160, 240}, to);
                screen.CopyBoard(320 - 4 * i, 0, {160, 0, 320, 240}, to);
                screen.CopyBoard(4 * i, 0, {4 * i, 0, 320 - 4 * i, 240}, from);
            } else {
                screen.CopyBoard(-4 * i, 0, {0, 0, 160, 240}, from);
                screen.CopyBoard(160 + 4 * i, 0, {160, 0, 320, 240}, from);
                screen.CopyBoard(160 - 4 * i, 0, {160 - 4 * i, 0, 160 + 4 * i, 240}, to);
            }
            break;
        case 15:
            if (show) {
                // The quarters move 4 columns and 3 rows per step: on show the new picture's
                // quarters fly in from the corners over the old one, on erase the old one's
                // quarters fly out over the new one.
                CopyAll(screen, 0, 0, from);
                screen.CopyBoard(4 * i - 160, 3 * i - 120, {0, 0, 160, 120}, to);
                screen.CopyBoard(320 - 4 * i, 3 * i - 120, {160, 0, 320, 120}, to);
                screen.CopyBoard(4 * i - 160, 240 - 3 * i, {0, 120, 160, 240}, to);
                screen.CopyBoard(320 - 4 * i, 240 - 3 * i, {160, 120, 320, 240}, to);
            } else {
                CopyAll(screen, 0, 0, to);
                screen.CopyBoard(-4 * i, -3 * i, {0, 0, 160, 120}, from);
                screen.CopyBoard(160 + 4 * i, -3 * i, {160, 0, 320, 120}, from);
                screen.CopyBoard(-4 * i, 120 + 3 * i, {0, 120, 160, 240}, from);
                screen.CopyBoard(160 + 4 * i, 120 + 3 * i, {160, 120, 320, 240}, from);
            }
            break;
        case 16: PaintZoom(show, i); break;
        // Size or amplitude runs 41 down to 1 on show and 1 up to 41 on erase, so the new picture
        // sharpens or the old one dissolves.
        case 17: MosaicFrame(show ? to : from, show ? kSteps - i : i + 1); break;
        case 18: RasterFrame(show ? to : from, show ? kSteps - i : i + 1); break;
        default: break;
    }
}

void TLcfScene::PaintZoom(bool show, int i) {
    OrvalePoint centre{160, 120};
    if (host_.CurrentScene() == SceneNumber::Field) {
        // Only the field scene centres the zoom on the party; the centre is then raised 8 pixels.
        centre = host_.PartyScreenPosition();
    }
    const int cx = centre.X;
    const int cy = centre.Y - 8;
    OrvaleRect source;
    if (show) {
        // On show the window into ToBoard grows by 8x6 per step, from empty at step 0 (nothing
        // painted) to the whole picture at step 40, its centre moving from the chosen point to the
        // screen centre. Example: cx 100 at step 20 gives x = (200*20 + 160*20)/60 = 120, a
        // 160-wide window at left 40.
        const int x = (2 * cx * (40 - i) + 160 * i) / (80 - i);
        const int y = (2 * cy * (40 - i) + 120 * i) / (80 - i);
        const int left = std::clamp(x - 4 * i, 0, 320 - 8 * i);
        const int top = std::clamp(y - 3 * i, 0, 240 - 6 * i);
        source = {left, top, left + 8 * i, top + 6 * i};
    } else {
        // On erase the window into FromBoard shrinks from the whole picture at step 0 to empty at
        // step 40, its centre moving toward the chosen point, so the old picture zooms into it.
        const int x = (2 * cx * i + 160 * (40 - i)) / (40 + i);
        const int y = (2 * cy * i + 120 * (40 - i)) / (40 + i);
        const int left = std::clamp(x - 4 * (40 - i), 0, 8 * i);
        const int top = std::clamp(y - 3 * (40 - i), 0, 6 * i);
        source = {left, top, left + 320 - 8 * i, top + 240 - 6 * i};
    }
    if (!source.IsEmpty()) {
        StretchOverScreen(Screen(), show ? ToBoard : FromBoard, source);
    }
}

void TLcfScene::CrossFade() {
    TOrvaleBoard& screen = Screen();
    const std::size_t pixels = static_cast<std::size_t>(kWidth) * kHeight;
    for (int i = 0; i < kSteps; ++i) {
        if (NotLagging()) {
            // The weight rises 0, 6, 12 and so on to 256 at step 40, so the last frame shown is
            // exactly ToBoard; frames skipped for lag are not made up.
            const int weight = static_cast<int>(i * 6.4);
            const std::uint16_t* from = FromBoard.Pixels();
            const std::uint16_t* to = ToBoard.Pixels();
            std::uint16_t* out = screen.Pixels();
            for (std::size_t p = 0; p < pixels; ++p) out[p] = Blend(from[p], to[p], weight);
            PresentScreen();
        }
        Display().WaitFrame();
    }
    host_.Input().Flush();
}

void TLcfScene::MosaicFrame(const TOrvaleBoard& board, int size) {
    const int s = std::max(size, 1);
    const int phase = host_.Random().Next(s) + s / 2;
    const auto sourceOf = [&](int position, int limit) {
        // Example with s 4 and phase 3: x 1 to 4 read column 2 and x 5 to 8 read column 6, so each
        // block copies one source pixel; the random phase moves the grid every frame.
        return std::clamp(s * ((position + phase) / s) - s / 2, 0, limit - 1);
    };
    TOrvaleBoard& screen = Screen();
    for (int y = 0; y < kHeight; ++y) {
        const std::uint16_t* sourceRow = board.ScanLine(sourceOf(y, kHeight));
        std::uint16_t* row = screen.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) row[x] = sourceRow[sourceOf(x, kWidth)];
    }
}

void TLcfScene::RasterFrame(const TOrvaleBoard& board, int amplitude) {
    const auto& sine = SineTable();
    TOrvaleBoard& screen = Screen();
    for (int y = 0; y < kHeight; ++y) {
        // The angle advances 8 per row and 16 per amplitude step, wrapped into 0 to 255 even when
        // negative, so the wave moves as the amplitude changes.
        const int angle = ((8 * y + 16 * amplitude) % 256 + 256) % 256;
        // Positive shifts move the row left, negative ones right; the
        // uncovered pixels are black.
        const int shift = std::clamp(static_cast<int>(sine[angle] * 2 * amplitude), -kWidth, kWidth);
        const std::uint16_t* sourceRow = board.ScanLine(y);
        std::uint16_t* row = screen.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int sourceX = x + shift;
            row[x] = sourceX >= 0 && sourceX < kWidth ? sourceRow[sourceX] : 0;
        }
    }
}

}  // namespace vandrel
