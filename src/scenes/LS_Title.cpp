#include "scenes/LS_Title.h"

namespace vandrel {

void TLcfTitleScene::Update() {}

void TLcfTitleScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
