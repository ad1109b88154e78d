/*
 * Gives the scene base its drawing helpers and the blocking brightness effects. Each effect
 * changes the screen board's brightness once per frame through FrameStep, which draws only while
 * the display keeps up but always waits a frame. Each effect then ends by drawing, presenting and
 * flushing input.
 */
#include "shell/LS_Base.h"

#include <algorithm>

#include "orvale/OrvaleDraw.h"
#include "shell/MultiInput.h"

namespace vandrel {

TLcfScene::TLcfScene(SceneHost& host)
    : FromBoard(kScreenWidth, kScreenHeight), ToBoard(kScreenWidth, kScreenHeight), host_(host) {}

void TLcfScene::Reset() {
    FromBoard.Clear();
    ToBoard.Clear();
}

TOrvaleDraw& TLcfScene::Display() { return host_.Draw(); }

TOrvaleBoard& TLcfScene::Screen() { return *host_.Draw().ScreenBoard(); }

void TLcfScene::DrawSystemBackground() {
    const auto color = host_.BackgroundColor();
    Screen().FillRectColor({0, 0, kScreenWidth, kScreenHeight}, color.Red, color.Green, color.Blue);
}

// Example: with MaxLag 10, drawing stops once the display is 5 frames behind.
bool TLcfScene::NotLagging() { return Display().Lag() < Display().MaxLag() / 2; }

void TLcfScene::PresentScreen() { Display().Present(); }

void TLcfScene::EndWithPicture() {
    Draw();
    PresentScreen();
    host_.Input().Flush();
}

void TLcfScene::FrameStep() {
    if (NotLagging()) {
        Draw();
        PresentScreen();
    }
    Display().WaitFrame();
}

void TLcfScene::FadeIn(double step) {
    // Written as !(step > 0) so that NaN also jumps: brightness becomes at least 100 and the loop
    // below never runs.
    if (!(step > 0)) {
        Screen().SetBrightness(std::max(Screen().Brightness(), 100));
    }
    double level = Screen().Brightness();
    // The fractional level is kept apart from the integer brightness, so a step of 2.5 still
    // advances 0, 2, 5, 7, 10.
    while (Screen().Brightness() < 100) {
        level += step;
        Screen().SetBrightness(std::min(static_cast<int>(level), 100));
        FrameStep();
    }
    EndWithPicture();
}

void TLcfScene::FadeOut(double step) {
    if (!(step > 0)) {
        Screen().SetBrightness(0);
    }
    double level = Screen().Brightness();
    while (Screen().Brightness() > 0) {
        level -= step;
        Screen().SetBrightness(std::max(static_cast<int>(level), 0));
        FrameStep();
    }
    EndWithPicture();
}

void TLcfScene::FlashScreen() {
    for (int pulse = 0; pulse < 2; ++pulse) {
        for (int i = 0; i < 10; ++i) {
            Screen().SetBrightness(200 - 10 * i);
            FrameStep();
        }
    }
    // Restores normal brightness for the final picture.
    Screen().SetBrightness(100);
    EndWithPicture();
}

}  // namespace vandrel
