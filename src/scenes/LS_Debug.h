#pragma once
// The debug screen of test plays.
// So far it shows the system background colour and stays current until
// another scene is chosen.

#include "shell/LS_Base.h"

namespace vandrel {

class TLcfDebugScene : public TLcfScene {
public:
    using TLcfScene::TLcfScene;

    void Update() override;
    void Draw() override;
};

}  // namespace vandrel
