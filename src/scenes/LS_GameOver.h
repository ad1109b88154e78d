#pragma once
// The game-over screen: the game's game-over picture fades in slowly from
// black and stays until the decision or cancel button, which fades it out
// and restarts the whole game at the title.

#include "game/GameObjects.h"
#include "orvale/OrvaleSheet.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfGameOverScene : public TLcfScene {
public:
    // The owner outlives the scene.
    explicit TLcfGameOverScene(GameObjects& game) : TLcfScene(game), game_(game) {}

    void Reset() override;
    void Update() override;
    void Draw() override;

    TOrvaleSheet Sheet;
    // The picture is loaded and faded in.
    bool Started = false;

private:
    GameObjects& game_;
};

}  // namespace vandrel
