/*
 * On its first update the scene sizes its sheet to the screen, loads the system's game-over
 * picture into it and fades in; Draw copies the whole sheet only once that has happened.
 */
#include "scenes/LS_GameOver.h"

#include "orvale/OrvaleDraw.h"
#include "shell/MultiInput.h"

namespace vandrel {

void TLcfGameOverScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    Sheet.FreePixels();
}

void TLcfGameOverScene::Update() {
    if (!Started) {
        Sheet.SetSize(kScreenWidth, kScreenHeight);
        const std::string& picture = game_.Database().System().GameOverPicture;
        // A game without a game-over picture shows a black screen.
        if (!picture.empty()) {
            Sheet.LoadFromFile(game_.Files().RequireGameFile(picture, "GameOver", shell::ImageExtensions), true);
        }
        Started = true;
        FadeIn(1);
    }
    if ((game_.Input().NewPress() & (InputButton::Decision | InputButton::Cancel)) != 0) {
        FadeOut(1);
        // Reset clears Started before the display reset is requested, so a later entry into this
        // scene loads the picture anew.
        Reset();
        game_.Draw().RequestReset();
    }
}

void TLcfGameOverScene::Draw() {
    if (!Started) return;
    Screen().Clear();
    Screen().DrawSheet(0, 0, Sheet, {0, 0, Sheet.Width(), Sheet.Height()});
}

}  // namespace vandrel
