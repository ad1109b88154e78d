#pragma once
// The start-up logos and the title screen.
// So far it starts a new game on its first frame and hands over to the map,
// where the new game fades in.

#include "game/GameObjects.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfTitleScene : public TLcfScene {
public:
    // The owner outlives the scene.
    explicit TLcfTitleScene(GameObjects& game) : TLcfScene(game), game_(game) {}

    void Update() override;
    void Draw() override;

private:
    GameObjects& game_;
};

}  // namespace vandrel
