#include "scenes/LS_Title.h"

namespace vandrel {

void TLcfTitleScene::Update() {
    game_.SetCurrentScene(SceneNumber::Field);
    game_.NewGame();
    game_.Scene(SceneNumber::Field).FadeIn(3);
}

void TLcfTitleScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
