#include "scenes/LS_GameOver.h"

namespace vandrel {

void TLcfGameOverScene::Update() {}

void TLcfGameOverScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
