#pragma once
// The base of the nine scenes and the blocking screen effects they share:
// fades, the brightness flash and the twenty transitions between the picture
// on the screen and the scene's own picture.
//
// Every effect runs its own frames inside the calling scene's Update (nothing
// else runs meanwhile) and ends with an input flush, so keys pressed during
// the effect do not act afterwards. Each frame of an effect is drawn and
// presented only while the display is fewer than MaxLag div 2 frames behind,
// so a slow machine drops drawing before it drops game time.

#include <cstdint>
#include <vector>

#include "orvale/OrvaleSheet.h"
#include "shell/SceneHost.h"

namespace vandrel {

class TLcfScene {
public:
    // The host outlives the scene.
    explicit TLcfScene(SceneHost& host);
    virtual ~TLcfScene() = default;
    TLcfScene(const TLcfScene&) = delete;
    TLcfScene& operator=(const TLcfScene&) = delete;

    // Clears both boards to black; scenes extend it to reset their own state
    // (a reset scene recognises its next Update as its first frame).
    virtual void Reset();
    // Paints the scene's current picture onto the screen board.
    virtual void Draw() = 0;
    // One frame of the scene's logic, called by the frame loop while the
    // scene is current.
    virtual void Update() = 0;
    // Whether the frame loop must draw the next frame even while the display
    // lags (the map scene asks for this while its message window needs it).
    [[nodiscard]] virtual bool FrameDrawRequested() const { return false; }

    // Draws and presents unless lagging, then waits for the next frame.
    void FrameStep();
    // Brightness ramps by `step` percent per frame up to 100 / down to 0. A
    // step of 0 or less (or not a number) jumps to the end at once.
    void FadeIn(double step);
    void FadeOut(double step);
    // Two pulses from 200 percent brightness down to 110, ten frames each.
    void FlashScreen();
    // From what the screen shows now to the scene's picture.
    void ShowScreen(std::uint8_t type);
    // From the scene's picture to black; leaves the screen board black at
    // brightness 0 without presenting it.
    void EraseScreen(std::uint8_t type);
    // Runs transition `type` (0 fade, 1-18 the 41-step effects, 19 instant)
    // from FromBoard to ToBoard on the screen board. Other types run 41
    // frames and paint nothing.
    void Transition(bool show, std::uint8_t type);

    // 41 frames blending FromBoard into ToBoard.
    void CrossFade();
    // The screen board := `board` in square blocks of `size` pixels, at a
    // random phase.
    void MosaicFrame(const TOrvaleBoard& board, int size);
    // The screen board := `board` with each row shifted sideways along a
    // sine wave of amplitude parameter `amplitude`.
    void RasterFrame(const TOrvaleBoard& board, int amplitude);

    TOrvaleBoard FromBoard;
    TOrvaleBoard ToBoard;

protected:
    [[nodiscard]] SceneHost& Host() { return host_; }
    [[nodiscard]] TOrvaleBoard& Screen();
    // Fills the screen board with the system background colour (scaled by
    // the board's brightness, as everything drawn on it).
    void DrawSystemBackground();

private:
    [[nodiscard]] TOrvaleDraw& Display();
    // The display is fewer than MaxLag div 2 frames behind.
    [[nodiscard]] bool NotLagging();
    void PresentScreen();
    void EndWithPicture();
    void RunSteppedTransition(bool show, std::uint8_t type);
    // `i` counts the transition's steps from 0; the formulas read better short.
    void CopyIncrementalParts(bool show, std::uint8_t type, int i, const std::vector<int>& blockOrder);
    void PaintWholePicture(bool show, std::uint8_t type, int i);
    void PaintZoom(bool show, int i);

    SceneHost& host_;
};

// The order in which transitions 1 to 3 uncover the 4800 blocks of 4x4
// pixels (block k at 4·(k mod 80), 4·(k div 80)), drawn from `random`.
[[nodiscard]] std::vector<int> TransitionBlockOrder(std::uint8_t type, TRandom& random);

}  // namespace vandrel
