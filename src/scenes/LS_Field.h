#pragma once
// The map scene: the party walks the maps and events run.
// So far it shows the system background colour and stays current until
// another scene is chosen.

#include "shell/LS_Base.h"

namespace vandrel {

class TLcfFieldScene : public TLcfScene {
public:
    using TLcfScene::TLcfScene;

    void Update() override;
    void Draw() override;
    [[nodiscard]] bool FrameDrawRequested() const override { return DrawRequested; }

    // Asks the frame loop to draw the next frame even while the display
    // lags; Draw clears it.
    bool DrawRequested = false;
};

}  // namespace vandrel
