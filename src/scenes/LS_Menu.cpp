#include "scenes/LS_Menu.h"

namespace vandrel {

void TLcfMenuScene::Update() {}

void TLcfMenuScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
