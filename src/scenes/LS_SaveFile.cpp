#include "scenes/LS_SaveFile.h"

namespace vandrel {

void TLcfSaveFileScene::Update() {}

void TLcfSaveFileScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
