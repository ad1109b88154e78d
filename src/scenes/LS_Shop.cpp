#include "scenes/LS_Shop.h"

namespace vandrel {

void TLcfShopScene::Update() {}

void TLcfShopScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
