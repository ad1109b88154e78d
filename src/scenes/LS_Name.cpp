#include "scenes/LS_Name.h"

namespace vandrel {

void TLcfNameScene::Update() {}

void TLcfNameScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
