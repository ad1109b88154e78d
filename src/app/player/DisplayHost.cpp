/*
 * Builds the display and input around the backends' clock, window and device events, with scripted
 * events merged ahead of the devices. It then applies the command-line options and the player's
 * settings: zoom, screen mode, keys and picture settings. Per-frame work runs in EndOfFrame,
 * hooked as the display's OnFrameEnd: it counts frames, takes screenshots, stops at the frame
 * limit and queues the next frame's scripted events. Run processes messages and then runs the
 * display loop, and Finish turns a clean exit into the checks for missing screenshots and the
 * state dump. WindowChanges compares the window with what NoteWindow recorded after construction
 * and after each ApplySettings.
 */
#include "app/player/DisplayHost.h"

#include <ostream>
#include <string>

#include "orvale/OrvalePng.h"
#include "platform/ErrorHandler.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "shell/Screenshots.h"

namespace vandrel::player {
namespace {

// Scripted events first, then those of the devices, so that a script also
// drives a real window.
class MergedEvents final : public platform::EventSource {
public:
    MergedEvents(platform::EventSource& first, platform::EventSource* second) : first_(first), second_(second) {}
    bool PollEvent(platform::Event& event) override {
        // The || short-circuits, so the devices are asked only when the script has nothing left
        // for this call; a null second source adds nothing.
        return first_.PollEvent(event) || (second_ != nullptr && second_->PollEvent(event));
    }
    bool WaitEvent(platform::Event& event) override {
        // The script is only polled, never waited on, so a pending scripted event returns at once
        // and the blocking wait falls to the devices; with no device source the call returns
        // false.
        return first_.PollEvent(event) || (second_ != nullptr && second_->WaitEvent(event));
    }

private:
    platform::EventSource& first_;
    platform::EventSource* second_;
};

}  // namespace

DisplayHost::DisplayHost(const PlayerOptions& options, const platform::Backends& backends,
                         const std::string& gameTitleShiftJis, platform::MessageBox& messageBox,
                         PlayerControls controls)
    : options_(options), controls_(std::move(controls)), messageBox_(messageBox), keys_(controls_.Settings) {
    input_.KeyMap = controls_.Settings.KeyMap;
    input_.PadMap = controls_.Settings.PadMap;
    if (options_.InputScript) {
        script_ = platform::InputScript::Load(*options_.InputScript);
    }
    clock_ = backends.CreateClock();
    display_ = backends.CreateDisplay(platform::DisplayText(gameTitleShiftJis));
    deviceEvents_ = backends.CreateDeviceEvents();
    // Created before draw_, which is given it as its event source.
    events_ = std::make_unique<MergedEvents>(scriptedEvents_, deviceEvents_.get());
    draw_ = std::make_unique<TOrvaleDraw>(*display_, *clock_, *events_, messageBox_);
    draw_->SetFrameRate(60);
    draw_->SetMaxLag(20);
    draw_->SetScreenScale(options_.Zoom.value_or(controls_.Settings.Zoom));
    ApplyPictureSettings(controls_.Settings);
    // With --fullscreen (Windowed false) the result is full screen even with the "Window"
    // argument; with neither option, the "Window" argument forces a window, and otherwise the
    // settings decide.
    const bool fullScreen =
        options_.Windowed ? !*options_.Windowed : !options_.WindowArgument && controls_.Settings.Fullscreen;
    draw_->SetScreenMode(options_.Headless || !fullScreen ? TOrvaleScreenMode::smWindow
                                                          : TOrvaleScreenMode::smFullScreen);
    draw_->SetCaption(gameTitleShiftJis);
    draw_->AddEventListener(input_);
    draw_->AddEventListener(keys_);
    keys_.FastForwardChanged = [this](bool held) {
        // Reads controls_ at each key change, so a speed changed through ApplySettings takes
        // effect at the next press.
        draw_->SetFastForward(held ? controls_.Settings.FastForwardSpeed : 1);
    };
    draw_->OnFrameEnd = [this](std::int64_t frame) { EndOfFrame(frame); };
    // Frame 0's scripted events are queued here; EndOfFrame queues each later frame after the one
    // it ends.
    script_.QueueFrame(0, scriptedEvents_);
    if (controls_.Settings.WindowX && controls_.Settings.WindowY) {
        display_->SetWindowPlace(platform::PixelPoint{*controls_.Settings.WindowX, *controls_.Settings.WindowY});
    }
    draw_->Initialize();
    // Taken after Initialize, so the starting zoom, mode and place are the baseline that
    // WindowChanges compares against.
    NoteWindow();
}

void DisplayHost::NoteWindow() {
    appliedScale_ = draw_->ScreenScale();
    appliedMode_ = draw_->ScreenMode();
    appliedPlace_ = display_->WindowPlace();
}

std::optional<shell::PlayerSettings> DisplayHost::WindowChanges() const {
    shell::PlayerSettings settings = controls_.Settings;
    const bool scaleChanged = draw_->ScreenScale() != appliedScale_;
    // A headless run is always in a window, whatever the settings say.
    const bool modeChanged = !options_.Headless && draw_->ScreenMode() != appliedMode_;
    const auto place = display_->WindowPlace();
    // When the display reports no place, the window never counts as moved.
    const bool placeChanged = place && place != appliedPlace_;
    if (!scaleChanged && !modeChanged && !placeChanged) return std::nullopt;
    if (scaleChanged) settings.Zoom = draw_->ScreenScale();
    if (modeChanged) settings.Fullscreen = draw_->ScreenMode() == TOrvaleScreenMode::smFullScreen;
    if (placeChanged) {
        settings.WindowX = place->X;
        settings.WindowY = place->Y;
    }
    return settings;
}

DisplayHost::~DisplayHost() = default;

void DisplayHost::ApplySettings(const shell::PlayerSettings& settings) {
    // The zoom is reapplied only when the new settings change it, so a zoom changed at the window
    // since the last apply stays otherwise.
    const int oldZoom = controls_.Settings.Zoom;
    controls_.Settings = settings;
    input_.KeyMap = settings.KeyMap;
    input_.PadMap = settings.PadMap;
    keys_.Apply(settings);
    // Fast-forward drops back to normal speed; the next press of the fast-forward key applies the
    // new settings' speed.
    draw_->SetFastForward(1);
    if (settings.Zoom != oldZoom) draw_->SetScreenScale(settings.Zoom);
    ApplyPictureSettings(settings);
    // A headless run has no desktop to fill.
    const auto mode =
        settings.Fullscreen && !options_.Headless ? TOrvaleScreenMode::smFullScreen : TOrvaleScreenMode::smWindow;
    if (draw_->ScreenMode() != mode) draw_->SetScreenMode(mode);
    // Noted again so that WindowChanges reports only changes made after these settings.
    NoteWindow();
}

void DisplayHost::ApplyPictureSettings(const shell::PlayerSettings& settings) {
    draw_->SetScaling(settings.Scaling);
    draw_->SetFrameCounterShown(settings.FrameCounter);
    display_->SetVerticalSyncAllowed(settings.VSync);
}

void DisplayHost::TakeScreenshot(const TOrvaleBoard& board) {
    // Without a folder function, the screenshot key does nothing.
    if (!controls_.ScreenshotFolder) return;
    // A picture that cannot be saved is no reason to stop the game.
    try {
        const std::string path =
            shell::SaveScreenshot(controls_.ScreenshotFolder(),
                                  EncodeRgb565Png(board.Pixels(), board.Width(), board.Height(), board.Pitch()));
        if (controls_.Notices) *controls_.Notices << "vandrel: screenshot saved: " << path << "\n";
    } catch (const EFileError& error) {
        if (controls_.Notices) *controls_.Notices << "vandrel: screenshot not saved: " << error.what() << "\n";
    }
}

void DisplayHost::EndOfFrame(std::int64_t frame) {
    // With --frames 3, frames 0, 1 and 2 run; after frame 2, framesRun_ is 3 and the limit is
    // reached.
    framesRun_ = frame + 1;
    // The key went down before this frame was made; the picture is the
    // frame as it ends, as --screenshot of the same frame takes it.
    if (keys_.TakeScreenshotRequest()) {
        if (const TOrvaleBoard* board = draw_->ScreenBoard()) TakeScreenshot(*board);
    }
    if (const TOrvaleBoard* board = draw_->ScreenBoard()) {
        // Every request for this frame is written, so two files can come from one frame; a write
        // failure here is not caught.
        for (const auto& request : options_.Screenshots) {
            if (request.Frame == static_cast<std::uint64_t>(frame)) {
                platform::WriteWholeFile(request.File, EncodeRgb565Png(board->Pixels(), board->Width(), board->Height(),
                                                                       board->Pitch()));
                ++screenshotsTaken_;
            }
        }
    }
    // The check comes after the screenshots, so a screenshot of the last allowed frame is still
    // taken.
    if (options_.Frames && static_cast<std::uint64_t>(framesRun_) >= *options_.Frames) {
        throw EOrvaleDrawAbort();
    }
    script_.QueueFrame(frame + 1, scriptedEvents_);
}

int DisplayHost::Run(std::function<void()> main) {
    // With --frames 0 nothing runs, and Finish reports any requested screenshot as not taken after
    // 0 frames.
    if (options_.Frames && *options_.Frames == 0) {
        return Finish(0);
    }
    draw_->OnMain = std::move(main);
    try {
        // Events of the first frame reach the input before its first update.
        draw_->ProcessMessages();
    } catch (...) {
        // Failures while processing messages go through the display's own error handling, as
        // failures in its Run do.
        return Finish(draw_->HandleError(std::current_exception()));
    }
    return Finish(draw_->Run());
}

int DisplayHost::Finish(int status) {
    // A failed run returns its status unchanged and writes no state dump.
    if (status != 0) {
        return status;
    }
    try {
        // Counts taken screenshots against the requests, so a request for frame 100 in a run that
        // ended after 50 frames becomes an error.
        if (screenshotsTaken_ < options_.Screenshots.size()) {
            throw Exception("Screenshot not taken: the run ended after " + std::to_string(framesRun_) + " frames");
        }
        if (options_.DumpStateFile) {
            const std::string json =
                StateJson ? StateJson(framesRun_) : "{\n  \"frame\": " + std::to_string(framesRun_) + "\n}\n";
            platform::WriteWholeFile(*options_.DumpStateFile, std::vector<std::uint8_t>(json.begin(), json.end()));
        }
    } catch (...) {
        return platform::ReportFailure(messageBox_, draw_->Caption(), std::current_exception());
    }
    return 0;
}

void RunEmptyFrameLoop(TOrvaleDraw& draw, TMultiInput& input) {
    // The loop has no exit of its own; it ends only when a call inside it throws.
    for (;;) {
        input.Update();
        // With the host's limit of 20, presenting is skipped once lag reaches 10 frames, and only
        // the wait runs.
        if (draw.Lag() < draw.MaxLag() / 2) {
            draw.Present();
        }
        draw.WaitFrame();
    }
}

}  // namespace vandrel::player
