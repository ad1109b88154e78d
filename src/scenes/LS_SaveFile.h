#pragma once
// The save and load screen.
// So far it shows the system background colour and stays current until
// another scene is chosen.

#include "shell/LS_Base.h"

namespace vandrel {

class TLcfSaveFileScene : public TLcfScene {
public:
    using TLcfScene::TLcfScene;

    void Update() override;
    void Draw() override;
};

}  // namespace vandrel
