/*
 * Places the 320x240 board on a window or a full-screen output, paces frames against a millisecond
 * clock, dispatches platform events and runs the game's main routine. Run loops over OnMain and
 * WaitFrame. WaitFrame fires OnFrameEnd, pumps events through HandleEvent (listeners first, then
 * quit, focus and the mode keys) and sleeps until the next due time. That time is frameBase_ plus
 * frameCount_ times msPerFrame_; the base is advanced each second and rebased after mode changes,
 * stalls or too much lag. Exceptions carry control: EOrvaleDrawReset restarts OnMain, and anything
 * else ends Run through HandleError.
 */
#include "orvale/OrvaleDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/ErrorHandler.h"
#include "platform/TextCodec.h"

namespace vandrel {
namespace {

// C++ division truncates toward zero, and this rounds toward negative infinity instead. For
// example, -7 / 2 truncates to -3 and is adjusted to -4. The denominator must be nonzero, and the
// quotient must fit in an int.
int FloorDiv(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    // Adjusts only when the division is inexact and the operands have opposite signs.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        --quotient;
    }
    return static_cast<int>(quotient);
}

bool IsAlt(platform::Key key) { return key == platform::Key::LAlt || key == platform::Key::RAlt; }

}  // namespace

OrvaleRect WindowDestRect(int scale) {
    // Clamping means a zero or negative scale still yields at least 320x240.
    scale = std::clamp(scale, 1, kMaxWindowScale);
    return {0, 0, kScreenWidth * scale, kScreenHeight * scale};
}

OrvaleRect FullScreenDestRect(int outputWidth, int outputHeight) {
    // Integer division picks the whole multiple. For 1920x1080 the two ratios are 6 and 4, so the
    // scale is 4 and the board is 1280x960, placed at left 320 and top 60. With max(1, ...), an
    // output smaller than the board gets scale 1 and negative offsets.
    const int scale = std::max(1, std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight));
    const int width = kScreenWidth * scale;
    const int height = kScreenHeight * scale;
    const int left = FloorDiv(outputWidth - width, 2);
    const int top = FloorDiv(outputHeight - height, 2);
    return {left, top, left + width, top + height};
}

OrvaleRect FillDestRect(int outputWidth, int outputHeight) {
    // Whichever side runs out first sets the size; the other follows at 4:3.
    const bool wide = std::int64_t{outputWidth} * kScreenHeight >= std::int64_t{outputHeight} * kScreenWidth;
    // Integer division truncates, so the rectangle never exceeds the output.
    const int width = wide ? outputHeight * kScreenWidth / kScreenHeight : outputWidth;
    const int height = wide ? outputHeight : outputWidth * kScreenHeight / kScreenWidth;
    const int left = FloorDiv(outputWidth - width, 2);
    const int top = FloorDiv(outputHeight - height, 2);
    return {left, top, left + width, top + height};
}

OrvalePoint OutputToBoard(const OrvaleRect& dest, OrvalePoint output) {
    // An empty dest leaves the point unmapped rather than dividing by its size.
    if (dest.IsEmpty()) {
        return output;
    }
    // With dest left 320 and width 1280, output X 960 maps to 640*320/1280 = 160. Output X 319
    // maps to floor(-0.25) = -1, not 0, so points just outside dest land outside the board.
    return {FloorDiv(static_cast<std::int64_t>(output.X - dest.Left) * kScreenWidth, dest.Width()),
            FloorDiv(static_cast<std::int64_t>(output.Y - dest.Top) * kScreenHeight, dest.Height())};
}

OrvalePoint BoardToOutput(const OrvaleRect& dest, OrvalePoint board) {
    // The inverse mapping: with the same dest, board X 160 gives 320 + 160*1280/320 = 960, the
    // top-left of that pixel's 4-wide block.
    return {dest.Left + FloorDiv(static_cast<std::int64_t>(board.X) * dest.Width(), kScreenWidth),
            dest.Top + FloorDiv(static_cast<std::int64_t>(board.Y) * dest.Height(), kScreenHeight)};
}

int RoundHalfToEven(double value) {
    // Working from the floor makes negatives round correctly. 2.5 gives 2 and 3.5 gives 4. For
    // -0.5 the floor is -1 and fmod(-1, 2) is -1, which is nonzero, so the result is 0.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        rounded = floor + 1.0;
    }
    return static_cast<int>(rounded);
}

// startTime_ is taken here, so ElapsedTime counts from construction. msPerFrame_ reads frameRate_,
// which is declared earlier and already holds its default of 20, giving 50 ms.
TOrvaleDraw::TOrvaleDraw(platform::Display& display, platform::Clock& clock, platform::EventSource& events,
                         platform::MessageBox& messageBox)
    : display_(display),
      clock_(clock),
      events_(events),
      messageBox_(messageBox),
      screenBoard_(std::make_unique<TOrvaleBoard>(kScreenWidth, kScreenHeight)),
      startTime_(clock.NowMs()),
      msPerFrame_(1000.0 / frameRate_) {}

void TOrvaleDraw::SetFrameRate(int framesPerSecond) {
    // Rejecting nonpositive rates keeps msPerFrame_ free of a division by zero. The schedule is
    // not rebased here.
    if (framesPerSecond <= 0) {
        return;
    }
    frameRate_ = framesPerSecond;
    msPerFrame_ = 1000.0 / frameRate_;
}

void TOrvaleDraw::SetMaxLag(int frames) { maxLag_ = frames < 2 ? 1 : frames; }

void TOrvaleDraw::SetScreenMode(TOrvaleScreenMode mode) {
    if (mode == screenMode_) {
        return;
    }
    // Before Initialize the mode is only stored; Initialize applies it.
    if (!initialized_) {
        screenMode_ = mode;
        return;
    }
    // The pointer is read before destRect_ changes and then moved back, so it stays over the same
    // board pixel in the new mode.
    const auto mouse = MouseBoardPosition();
    screenMode_ = mode;
    ApplyScreenMode();
    if (mouse) {
        const OrvalePoint output = BoardToOutput(destRect_, *mouse);
        display_.MovePointer({output.X, output.Y});
    }
    // The switch stalls the loop; rebasing the schedule avoids a burst of catch-up frames.
    ResetTiming();
}

void TOrvaleDraw::SetScaling(TOrvaleScaling scaling) {
    if (scaling == scaling_) return;
    scaling_ = scaling;
    if (!initialized_) return;
    UpdateDestRect();
    Present();
}

void TOrvaleDraw::SetFrameCounterShown(bool shown) {
    if (shown == frameCounterShown_) return;
    frameCounterShown_ = shown;
    // Clears the counter so timings taken while it was off are not shown.
    frameCounter_ = {};
}

void TOrvaleDraw::SetScreenZoom(bool zoom) { SetScreenScale(zoom ? 2 : 1); }

int TOrvaleDraw::LargestWindowScale() const {
    const auto client = display_.LargestWindowClient();
    if (!client) {
        return 2;
    }
    // For a 1366x728 client the ratios are 4 and 3, so the scale is 3.
    return std::clamp(std::min(client->Width / kScreenWidth, client->Height / kScreenHeight), 1, kMaxWindowScale);
}

void TOrvaleDraw::SetFastForward(int factor) { fastForward_ = std::max(factor, 1); }

void TOrvaleDraw::SetScreenScale(int scale) {
    // kLargestWindowScale is resolved now, so the stored zoom stays fixed even if the screen
    // changes later.
    screenScale_ = scale == kLargestWindowScale ? LargestWindowScale() : std::clamp(scale, 1, kMaxWindowScale);
    if (!initialized_) {
        return;
    }
    // In full screen the new scale is only remembered for the next switch to a window.
    if (screenMode_ == TOrvaleScreenMode::smWindow) {
        const OrvaleRect dest = WindowDestRect(screenScale_);
        display_.ShowWindowed({dest.Width(), dest.Height()});
    }
    UpdateDestRect();
    Present();
    ResetTiming();
}

void TOrvaleDraw::Initialize() {
    // From here on, the setters act on the display rather than only storing their values.
    initialized_ = true;
    ApplyScreenMode();
    ResetTiming();
}

void TOrvaleDraw::SetCaption(const std::string& shiftJisTitle) {
    caption_ = shiftJisTitle;
    // The raw Shift-JIS text is kept for error message titles; the display receives converted
    // text.
    display_.SetTitle(platform::DisplayText(shiftJisTitle));
}

void TOrvaleDraw::Close() { screenBoard_.reset(); }

void TOrvaleDraw::Reopen() {
    if (!screenBoard_) screenBoard_ = std::make_unique<TOrvaleBoard>(kScreenWidth, kScreenHeight);
}

void TOrvaleDraw::ApplyScreenMode() {
    display_.SetPointerVisible(false);
    if (screenMode_ == TOrvaleScreenMode::smFullScreen) {
        display_.ShowFullScreen();
    } else {
        const OrvaleRect dest = WindowDestRect(screenScale_);
        display_.ShowWindowed({dest.Width(), dest.Height()});
    }
    UpdateDestRect();
    if (OnModeChange) {
        OnModeChange();
    }
    // Forgets the last move so the resting-pointer timer starts over.
    pointerMovedAt_.reset();
    // Hidden while focused, shown while not. This restores the state after the pointer was hidden
    // for the switch.
    display_.SetPointerVisible(!active_);
    // The new output holds nothing yet; show the current board at once rather
    // than leave it blank until the next frame is drawn.
    Present();
}

void TOrvaleDraw::UpdateDestRect() {
    if (screenMode_ == TOrvaleScreenMode::smFullScreen) {
        const platform::PixelSize output = display_.OutputSize();
        destRect_ = scaling_ == TOrvaleScaling::Fill ? FillDestRect(output.Width, output.Height)
                                                     : FullScreenDestRect(output.Width, output.Height);
    } else {
        destRect_ = WindowDestRect(screenScale_);
    }
}

void TOrvaleDraw::Present() {
    // Nothing is shown after Close, or in the skipped sub-frames of a fast-forward group.
    if (!screenBoard_ || !PresentDue()) {
        return;
    }
    if (screenMode_ == TOrvaleScreenMode::smFullScreen) {
        UpdateDestRect();  // the desktop may have changed size
    }
    const TOrvaleBoard* shown = screenBoard_.get();
    if (frameCounterShown_) {
        // Drawing the counter onto a copy keeps it out of the game's own screen pixels. The copy
        // is resized only when the screen's size differs.
        if (shownBoard_.Width() != shown->Width() || shownBoard_.Height() != shown->Height()) {
            shownBoard_.SetSize(shown->Width(), shown->Height());
        }
        shownBoard_.CopyBoard(0, 0, shown->GetBounds(), *shown);
        frameCounter_.DrawOnto(shownBoard_);
        shown = &shownBoard_;
    }
    const platform::PixelView view{shown->Pixels(), shown->Width(), shown->Height(), shown->Pitch()};
    display_.Present(view, {destRect_.Left, destRect_.Top, destRect_.Right, destRect_.Bottom});
}

std::int64_t TOrvaleDraw::ElapsedTime() { return clock_.NowMs() - startTime_; }

// For example, base 1000, count 3 and 50 ms give a due time of 1150.
double TOrvaleDraw::NextFrameDue() const { return static_cast<double>(frameBase_) + frameCount_ * msPerFrame_; }

// Positive means behind. An elapsed time of 1260 against a due time of 1150 gives 110/50 = 2.2,
// which rounds to 2.
int TOrvaleDraw::Lag() { return RoundHalfToEven((static_cast<double>(ElapsedTime()) - NextFrameDue()) / msPerFrame_); }

void TOrvaleDraw::ResetTiming() {
    // Waits for the vertical blank first so the new base lines up with the display's refresh. With
    // the count at 0, the next frame is due at once.
    display_.WaitVerticalBlank();
    frameBase_ = ElapsedTime();
    frameCount_ = 0;
}

void TOrvaleDraw::RequestReset() { throw EOrvaleDrawReset(); }

void TOrvaleDraw::WaitFrame() {
    // A fast-forwarded frame that is not shown is not waited for either; it
    // only takes what the devices sent meanwhile, so a released key or a
    // closed window counts at once.
    if (!PresentDue()) {
        // With factor 3, sub-frames 0 and 1 return here and sub-frame 2 is shown.
        ++subFrame_;
        ProcessMessages();
        return;
    }
    subFrame_ = 0;
    // The frame has ended even when a reset or close cuts the wait short;
    // counting it only after the wait would hand the same frame number to
    // the end-of-frame hook again, and a scripted key of the next frame
    // would then come back for ever.
    const std::int64_t endedFrame = framesWaited_++;
    if (frameCounterShown_) frameCounter_.NoteFrame(ElapsedTime());
    if (OnFrameEnd) {
        OnFrameEnd(endedFrame);
    }
    // This loop repeats only while the window is inactive.
    for (;;) {
        clock_.SleepMs(1);
        // When too far behind, the backlog is dropped rather than run as frames back to back.
        if (Lag() > maxLag_) {
            ResetTiming();
        }
        const std::int64_t t0 = ElapsedTime();
        for (;;) {
            // Events are polled at least once per frame, even when the frame is already due.
            ProcessMessages();
            const std::int64_t now = ElapsedTime();
            const double due = NextFrameDue();
            if (static_cast<double>(now) > due) {
                break;
            }
            // Sleep to the first whole millisecond past the due time instead
            // of spinning; pending events wait in the queue meanwhile.
            clock_.SleepMs(static_cast<std::int64_t>(std::floor(due)) + 1 - now);
        }
        // Every frameRate_ frames the base moves on one second and the count restarts. At 20 fps,
        // frame 20 becomes base+1000 with count 0, the same due time as 20*50, but errors cannot
        // build up.
        if (++frameCount_ >= frameRate_) {
            frameBase_ += 1000;
            frameCount_ = 0;
        }
        // A wait longer than two frames (100 ms at 20 fps) counts as a stall, and the schedule is
        // rebased.
        if (static_cast<double>(ElapsedTime() - t0) > 2 * msPerFrame_) {
            ResetTiming();
        }
        if (active_) {
            break;
        }
        // Inactive: the game pauses until something happens to the window,
        // and then carries on from now rather than catching up.
        platform::Event event;
        // WaitEvent blocks. A false return means no event can ever arrive.
        if (events_.WaitEvent(event)) {
            HandleEvent(event);
            if (terminated_) {
                throw EOrvaleDrawAbort();
            }
        } else {
            active_ = true;  // nothing can ever wake us: do not hang
        }
        ResetTiming();
    }
}

void TOrvaleDraw::ProcessMessages() {
    platform::Event event;
    // Stops taking events once terminated, so the rest stay queued.
    while (!terminated_ && events_.PollEvent(event)) {
        HandleEvent(event);
    }
    HideRestingPointer();
    if (terminated_) {
        throw EOrvaleDrawAbort();
    }
}

void TOrvaleDraw::PointerMoved() {
    if (screenMode_ != TOrvaleScreenMode::smFullScreen || !active_) return;
    // The first move after hiding shows the pointer; later moves only refresh the time.
    if (!pointerMovedAt_) display_.SetPointerVisible(true);
    pointerMovedAt_ = ElapsedTime();
}

void TOrvaleDraw::HideRestingPointer() {
    // A pointer moved at 5000 is hidden once ElapsedTime reaches 7000.
    if (!pointerMovedAt_ || ElapsedTime() - *pointerMovedAt_ < kPointerRestMs) return;
    pointerMovedAt_.reset();
    display_.SetPointerVisible(false);
}

void TOrvaleDraw::AddEventListener(platform::EventListener& listener) { listeners_.push_back(&listener); }

// std::erase removes every copy of the pointer, so a listener added twice is removed entirely.
void TOrvaleDraw::RemoveEventListener(platform::EventListener& listener) { std::erase(listeners_, &listener); }

void TOrvaleDraw::HandleEvent(const platform::Event& event) {
    for (auto* listener : listeners_) {
        listener->OnEvent(event);
    }
    using platform::EventType;
    switch (event.Type) {
        case EventType::Quit: terminated_ = true; break;
        case EventType::FocusGained:
            active_ = true;
            pointerMovedAt_.reset();
            display_.SetPointerVisible(false);
            break;
        case EventType::FocusLost:
            active_ = false;
            // The Alt release may arrive while unfocused, so Alt is cleared here; otherwise a
            // later Enter could read as Alt+Enter.
            altHeld_ = false;
            pointerMovedAt_.reset();
            display_.SetPointerVisible(true);
            break;
        case EventType::MouseMoved: PointerMoved(); break;
        case EventType::Exposed: Present(); break;
        case EventType::KeyDown:
            if (IsAlt(event.KeyCode)) {
                altHeld_ = true;
            } else if (!event.Repeat && inMain_) {
                HandleKey(event.KeyCode);
            }
            break;
        case EventType::KeyUp:
            if (IsAlt(event.KeyCode)) {
                altHeld_ = false;
            }
            break;
        default: break;
    }
}

void TOrvaleDraw::HandleKey(platform::Key key) {
    using platform::Key;
    const auto toggleMode = [this] {
        SetScreenMode(screenMode_ == TOrvaleScreenMode::smWindow ? TOrvaleScreenMode::smFullScreen
                                                                 : TOrvaleScreenMode::smWindow);
    };
    // F4 without Alt, or Alt with either Enter key, toggles the mode.
    if ((key == Key::F4 && !altHeld_) || ((key == Key::Return || key == Key::KpEnter) && altHeld_)) {
        toggleMode();
    } else if (key == Key::F5) {
        // F5 steps through 1 to the largest zoom and then wraps back to 1.
        SetScreenScale(screenScale_ >= LargestWindowScale() ? 1 : screenScale_ + 1);
    } else if (key == Key::F12) {
        RequestReset();
    }
}

std::optional<OrvalePoint> TOrvaleDraw::MouseBoardPosition() const {
    const auto pointer = display_.PointerPosition();
    if (!pointer) {
        return std::nullopt;
    }
    return OutputToBoard(destRect_, {pointer->X, pointer->Y});
}

void TOrvaleDraw::PlayMovie(const std::string& path, int x, int y, int width, int height) {
    if (!UseMovie || !MoviePlayer) {
        return;
    }
    // Positions and sizes come from event scripts and variables: add them
    // without overflow, within the range rectangles keep.
    const auto end = [](int start, int size) {
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{start} + size, -(std::int64_t{1} << 30),
                                                         std::int64_t{1} << 30));
    };
    movieRect_ = {x, y, end(x, width), end(y, height)};
    moviePlaying_ = true;
    // The destructor runs whether MoviePlayer returns or throws. It clears the movie state and
    // rebases the schedule past the time the movie took.
    struct Finish {
        TOrvaleDraw& draw;
        ~Finish() {
            draw.moviePlaying_ = false;
            draw.movieRect_ = {};
            draw.ResetTiming();
        }
    } finish{*this};
    MoviePlayer(path, movieRect_);
}

int TOrvaleDraw::Run() {
    while (!terminated_) {
        try {
            inMain_ = true;
            if (OnMain) {
                OnMain();
            }
            WaitFrame();
            inMain_ = false;
        } catch (const EOrvaleDrawReset&) {
            // After a reset the loop calls OnMain again from the start.
            inMain_ = false;
        } catch (...) {
            // Aborts land here too; HandleError decides whether a message is shown.
            inMain_ = false;
            return HandleError(std::current_exception());
        }
    }
    return 0;
}

int TOrvaleDraw::HandleError(const std::exception_ptr& failure) {
    // Full screen is left only when FailureMessage yields a message to show, and only if the
    // output was ever initialized.
    if (platform::FailureMessage(failure) && initialized_ && screenMode_ == TOrvaleScreenMode::smFullScreen) {
        try {
            SetScreenMode(TOrvaleScreenMode::smWindow);
        } catch (...) {
            // The message matters more than the mode it is shown over.
        }
    }
    return platform::ReportFailure(messageBox_, caption_, failure);
}

}  // namespace vandrel
