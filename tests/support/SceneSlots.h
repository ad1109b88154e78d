#pragma once
// Filling the scene slots of a game in a test, benchmark or fuzz target:
// the scenes it exercises, and a scene that does nothing and draws a black
// screen in every other slot.

#include <memory>

#include "game/GameObjects.h"
#include "shell/LS_Base.h"

namespace vandrel::testing {

class IdleScene final : public TLcfScene {
public:
    using TLcfScene::TLcfScene;
    void Update() override {}
    void Draw() override { Screen().Clear(); }
};

// Installs a scene of type `Scene` under `number` and returns it.
template <typename Scene>
Scene& InstallScene(GameObjects& game, int number) {
    auto scene = std::make_unique<Scene>(game);
    Scene& installed = *scene;
    game.InstallScene(number, std::move(scene));
    return installed;
}

// Fills every scene slot of `game` still empty with an idle scene.
inline void InstallIdleScenes(GameObjects& game) {
    const auto scenes = game.Scenes();
    for (int n = 0; n < kSceneCount; ++n) {
        if (scenes[static_cast<std::size_t>(n)] == nullptr) game.InstallScene(n, std::make_unique<IdleScene>(game));
    }
}

}  // namespace vandrel::testing
