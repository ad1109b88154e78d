#pragma once
// The display object: shows the 320x240 screen board in a window or full
// screen, keeps the frame schedule, runs the game's main routine from the
// idle loop, handles the window's special keys and turns uncaught errors
// into one message and an orderly exit. It reaches the desktop only through
// the platform interfaces, so the same logic drives a real window and a
// headless run.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvale/OrvaleFrameCounter.h"
#include "orvale/OrvaleSheet.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Exception.h"
#include "platform/InputDevice.h"
#include "platform/MessageBox.h"

namespace vandrel {

// Raised by a frame wait once the window has been closed; unwinds the game
// silently.
class EOrvaleDrawAbort : public EAbort {};

// Raised to restart the game from the beginning (F12, or the end of the
// game-over scene); the idle loop swallows it and calls OnMain again.
class EOrvaleDrawReset : public ControlFlow {
public:
    EOrvaleDrawReset() : ControlFlow("Reset") {}
};

enum class TOrvaleScreenMode { smWindow, smFullScreen };
// How the board fills an output larger than a whole zoom of it: in whole
// steps with black bars, or as large as 4:3 allows, each board pixel then
// becoming a block of one of two neighbouring sizes (never blurred).
enum class TOrvaleScaling { Whole, Fill };

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
// Window zooms run from 1 to this; asking for kLargestWindowScale picks the
// largest that fits the screen.
inline constexpr int kMaxWindowScale = 4;
inline constexpr int kLargestWindowScale = 0;
// In full screen the mouse pointer shows while it moves and hides once it
// has rested this long.
inline constexpr std::int64_t kPointerRestMs = 2000;

// Where the board goes in a window zoomed `scale` times.
[[nodiscard]] OrvaleRect WindowDestRect(int scale);
// Where the board goes over a desktop of the given size: the largest whole
// multiple of 320x240 that fits (at least 1), centred, the rest black.
[[nodiscard]] OrvaleRect FullScreenDestRect(int outputWidth, int outputHeight);
// Where the board goes over an output it fills: the largest 4:3 rectangle
// that fits, centred, the rest black.
[[nodiscard]] OrvaleRect FillDestRect(int outputWidth, int outputHeight);
// An output pixel as a board pixel through `dest`, and back (to the top-left
// output pixel of a board pixel). Points outside `dest` map outside the board.
[[nodiscard]] OrvalePoint OutputToBoard(const OrvaleRect& dest, OrvalePoint output);
[[nodiscard]] OrvalePoint BoardToOutput(const OrvaleRect& dest, OrvalePoint board);
// frames behind schedule, rounded to the nearest whole frame, halves to even.
[[nodiscard]] int RoundHalfToEven(double value);

class TOrvaleDraw {
public:
    // The display, clock, event source and message box belong to the caller
    // and must outlive this object.
    TOrvaleDraw(platform::Display& display, platform::Clock& clock, platform::EventSource& events,
                platform::MessageBox& messageBox);
    TOrvaleDraw(const TOrvaleDraw&) = delete;
    TOrvaleDraw& operator=(const TOrvaleDraw&) = delete;

    // --- published properties; set before Initialize ---
    [[nodiscard]] int FrameRate() const { return frameRate_; }
    void SetFrameRate(int framesPerSecond);  // values <= 0 are ignored
    [[nodiscard]] int MaxLag() const { return maxLag_; }
    void SetMaxLag(int frames);  // values below 2 are stored as 1
    [[nodiscard]] TOrvaleScreenMode ScreenMode() const { return screenMode_; }
    void SetScreenMode(TOrvaleScreenMode mode);
    // Whether the window shows the board larger than 320x240.
    [[nodiscard]] bool ScreenZoom() const { return screenScale_ > 1; }
    // Zoomed is twice the size, not zoomed once.
    void SetScreenZoom(bool zoom);
    // How full screen fills the desktop; a window is always a whole zoom.
    [[nodiscard]] TOrvaleScaling Scaling() const { return scaling_; }
    void SetScaling(TOrvaleScaling scaling);
    // Whether the frame-time counter is drawn over what is shown.
    [[nodiscard]] bool FrameCounterShown() const { return frameCounterShown_; }
    void SetFrameCounterShown(bool shown);
    [[nodiscard]] const TOrvaleFrameCounter& FrameCounter() const { return frameCounter_; }
    // The window's zoom, 1 to kMaxWindowScale. Setting kLargestWindowScale
    // takes the largest that fits; other values out of range are clamped.
    [[nodiscard]] int ScreenScale() const { return screenScale_; }
    void SetScreenScale(int scale);
    // The largest zoom whose window fits the screen (at least 1; 2 when the
    // output cannot tell how large the screen is). F5 cycles up to it.
    [[nodiscard]] int LargestWindowScale() const;
    // Fast-forward: `factor` frames of the game for every frame shown, the
    // frames in between neither presented nor waited for (1: normal speed).
    // The end-of-frame hook sees only the shown frames, so the frames of
    // input scripts, screenshots and the sound keep the pace of the clock.
    void SetFastForward(int factor);
    [[nodiscard]] int FastForward() const { return fastForward_; }
    // Whether the frame now being made is one that will be shown: the
    // last of its fast-forward group. Present does nothing in the others.
    [[nodiscard]] bool PresentDue() const { return subFrame_ + 1 >= fastForward_; }
    bool UseMovie = true;
    // The game's main routine, run from the idle loop; may run for the whole game.
    std::function<void()> OnMain;
    // Fired after every change of the screen mode.
    std::function<void()> OnModeChange;
    // Plays a movie file into a board rectangle and returns when it has
    // ended; installed by the movie player. Without it PlayMovie does nothing.
    std::function<void(const std::string& path, const OrvaleRect& boardRect)> MoviePlayer;
    // Called at the start of every frame wait with the number of the frame
    // that is ending (0 for the first); headless runs take screenshots and
    // feed scripted input here. May raise EOrvaleDrawAbort to end the run.
    std::function<void(std::int64_t frame)> OnFrameEnd;

    // Shows the output in the chosen mode. Call once, after the properties.
    void Initialize();
    // The window caption and the title of error messages (Shift-JIS).
    void SetCaption(const std::string& shiftJisTitle);
    [[nodiscard]] const std::string& Caption() const { return caption_; }

    // The screen; nothing once the window has agreed to close.
    [[nodiscard]] TOrvaleBoard* ScreenBoard() { return screenBoard_.get(); }
    // Frees the screen board, after which Present does nothing.
    void Close();
    // A black screen board again after Close, for a player that goes on
    // once a game has shut itself down.
    void Reopen();

    void Present();
    void WaitFrame();
    [[nodiscard]] int Lag();
    void ResetTiming();
    [[noreturn]] void RequestReset();
    void PlayMovie(const std::string& path, int x, int y, int width, int height);
    [[nodiscard]] const OrvaleRect& MovieRect() const { return movieRect_; }
    [[nodiscard]] bool MoviePlaying() const { return moviePlaying_; }

    // Runs OnMain from the idle loop until the program ends; returns the exit
    // status (0 after the window was closed, 1 after an error was shown).
    int Run();
    // The application-wide error handler: leaves full screen, shows the
    // error (nothing for a silent abort) and returns the exit status.
    int HandleError(const std::exception_ptr& failure);

    // Ends the program as closing the window does: the next frame wait (or
    // event processing) raises EOrvaleDrawAbort, and Run returns 0.
    void Terminate() { terminated_ = true; }

    // Takes and handles every pending event, handing each to the listeners
    // first. Raises EOrvaleDrawAbort once the window has been closed.
    void ProcessMessages();
    // Listeners (the input object) see every event in order; not owned.
    void AddEventListener(platform::EventListener& listener);
    void RemoveEventListener(platform::EventListener& listener);

    [[nodiscard]] OrvaleRect DestRect() const { return destRect_; }
    [[nodiscard]] bool Active() const { return active_; }
    // The mouse pointer in board pixels; nothing while it is not over the output.
    [[nodiscard]] std::optional<OrvalePoint> MouseBoardPosition() const;

    // The frame schedule, in milliseconds since creation.
    [[nodiscard]] std::int64_t ElapsedTime();
    [[nodiscard]] std::int64_t FrameBase() const { return frameBase_; }
    [[nodiscard]] int FrameCount() const { return frameCount_; }
    [[nodiscard]] double MsPerFrame() const { return msPerFrame_; }
    // Frame waits completed since creation.
    [[nodiscard]] std::int64_t FramesWaited() const { return framesWaited_; }

private:
    void ApplyScreenMode();
    void UpdateDestRect();
    void HandleEvent(const platform::Event& event);
    void HandleKey(platform::Key key);
    [[nodiscard]] double NextFrameDue() const;
    // Shows the pointer in full screen when it moved; hides it once it rested.
    void PointerMoved();
    void HideRestingPointer();

    platform::Display& display_;
    platform::Clock& clock_;
    platform::EventSource& events_;
    platform::MessageBox& messageBox_;
    std::vector<platform::EventListener*> listeners_;

    int frameRate_ = 20;
    int maxLag_ = 4;
    TOrvaleScreenMode screenMode_ = TOrvaleScreenMode::smFullScreen;
    int screenScale_ = 1;
    TOrvaleScaling scaling_ = TOrvaleScaling::Whole;
    bool frameCounterShown_ = false;
    TOrvaleFrameCounter frameCounter_;
    // The screen with the counter over it, as it goes to the output.
    TOrvaleBoard shownBoard_;
    int fastForward_ = 1;
    int subFrame_ = 0;
    std::string caption_;

    std::unique_ptr<TOrvaleBoard> screenBoard_;
    std::int64_t startTime_ = 0;
    double msPerFrame_ = 50.0;
    std::int64_t frameBase_ = 0;
    int frameCount_ = 0;
    std::int64_t framesWaited_ = 0;

    OrvaleRect destRect_{};
    OrvaleRect movieRect_{};
    bool moviePlaying_ = false;
    bool initialized_ = false;
    bool inMain_ = false;
    bool active_ = true;
    bool altHeld_ = false;
    // When the pointer shown in full screen last moved; nothing while hidden.
    std::optional<std::int64_t> pointerMovedAt_;
    bool terminated_ = false;
};

}  // namespace vandrel
