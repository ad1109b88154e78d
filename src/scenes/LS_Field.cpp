#include "scenes/LS_Field.h"

namespace vandrel {

void TLcfFieldScene::Update() {}

void TLcfFieldScene::Draw() {
    DrawRequested = false;
    DrawSystemBackground();
}

}  // namespace vandrel
