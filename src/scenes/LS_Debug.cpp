#include "scenes/LS_Debug.h"

namespace vandrel {

void TLcfDebugScene::Update() {}

void TLcfDebugScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
