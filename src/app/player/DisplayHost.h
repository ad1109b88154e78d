#pragma once
// Puts the display object and the input object on a real window or on the
// headless platform, and carries out the run options that act per frame:
// the frame limit, scripted input, screenshots and the state dump at exit.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/player/CommandLine.h"
#include "app/player/PlayerKeys.h"
#include "orvale/OrvaleDraw.h"
#include "platform/Backends.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/InputDevice.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "shell/MultiInput.h"
#include "shell/PlayerSettings.h"

namespace vandrel::player {

// What the player's settings file asks of the window and the input.
struct PlayerControls {
    shell::PlayerSettings Settings;
    // The folder screenshots go to (the save folder), asked at each one;
    // without it the screenshot key does nothing.
    std::function<std::string()> ScreenshotFolder;
    // Where saved and failed screenshots are reported; nowhere when null.
    std::ostream* Notices = nullptr;
};

class DisplayHost {
public:
    // Opens the window (or the headless output), reads the input script and
    // sets the display up as the player uses it: 60 frames per second, lag
    // limit 20, the window zoom of --zoom or else of the settings, the
    // settings' keys. Raises vandrel::Exception when the window cannot be
    // opened or the script is invalid.
    // The backends, the message box and the notices stream outlive the host.
    DisplayHost(const PlayerOptions& options, const platform::Backends& backends, const std::string& gameTitleShiftJis,
                platform::MessageBox& messageBox, PlayerControls controls = {});
    ~DisplayHost();
    DisplayHost(const DisplayHost&) = delete;
    DisplayHost& operator=(const DisplayHost&) = delete;

    [[nodiscard]] TOrvaleDraw& Draw() { return *draw_; }
    [[nodiscard]] platform::Display& Output() { return *display_; }
    [[nodiscard]] TMultiInput& Input() { return input_; }
    [[nodiscard]] const PlayerKeys& Keys() const { return keys_; }
    [[nodiscard]] PlayerKeys& Keys() { return keys_; }

    // The player's settings as they stand, and new ones to act on at once:
    // keys and buttons, fast-forward, zoom, full screen, scaling, vertical
    // sync and the frame-time counter.
    [[nodiscard]] const shell::PlayerSettings& Settings() const { return controls_.Settings; }
    void ApplySettings(const shell::PlayerSettings& settings);
    // The settings with the window's zoom, mode and place as they are now,
    // when F5, F4, Alt+Enter or the user's moving the window changed them
    // since the settings were last applied; nothing otherwise. The window
    // remembers them for the next run.
    [[nodiscard]] std::optional<shell::PlayerSettings> WindowChanges() const;

    // Runs `main` as the display's main routine until the window closes, the
    // frame limit is reached or an error ends the program; then writes the
    // state dump. Returns the exit status.
    int Run(std::function<void()> main);

    // The JSON object written by --dump-state; a frame count alone until set.
    std::function<std::string(std::int64_t frames)> StateJson;

private:
    void EndOfFrame(std::int64_t frame);
    // Scaling, vertical sync and the frame-time counter.
    void ApplyPictureSettings(const shell::PlayerSettings& settings);
    void TakeScreenshot(const TOrvaleBoard& board);
    [[nodiscard]] int Finish(int status);

    PlayerOptions options_;
    PlayerControls controls_;
    platform::MessageBox& messageBox_;
    std::unique_ptr<platform::Clock> clock_;
    std::unique_ptr<platform::Display> display_;
    std::unique_ptr<platform::EventSource> deviceEvents_;
    platform::QueuedEvents scriptedEvents_;
    std::unique_ptr<platform::EventSource> events_;
    platform::InputScript script_;
    TMultiInput input_;
    PlayerKeys keys_;
    std::unique_ptr<TOrvaleDraw> draw_;
    void NoteWindow();

    int appliedScale_ = 0;
    TOrvaleScreenMode appliedMode_ = TOrvaleScreenMode::smWindow;
    std::optional<platform::PixelPoint> appliedPlace_;
    std::int64_t framesRun_ = 0;
    std::size_t screenshotsTaken_ = 0;
};

// The main routine until the game's own frame loop takes over: each frame
// the input is updated and the (black) screen presented.
void RunEmptyFrameLoop(TOrvaleDraw& draw, TMultiInput& input);

}  // namespace vandrel::player
