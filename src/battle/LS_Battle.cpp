#include "battle/LS_Battle.h"

namespace vandrel {

void TLcfBattleScene::Update() {}

void TLcfBattleScene::Draw() { DrawSystemBackground(); }

}  // namespace vandrel
