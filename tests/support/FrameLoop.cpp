#include "support/FrameLoop.h"

#include <cstdint>

namespace vandrel::testing {
namespace {

void CountFrame(GameObjects& game) {
    game.SetFrameCounter(static_cast<std::int32_t>(static_cast<std::uint32_t>(game.FrameCounter()) + 1));
}

// Counts, reads the keys and updates `scene`; false when the caller's
// watcher ends the pass.
bool UpdateScene(GameObjects& game, TLcfScene& scene, const FramePass& pass) {
    if (pass.CountFrame) CountFrame(game);
    game.Input().Update();
    scene.Update();
    return !pass.AfterUpdate || pass.AfterUpdate(scene);
}

// The scene a pass updates last, or null when the pass ended early. The
// byte of the current scene comes from save files too; a value that names
// no scene goes to the title, as in the player.
TLcfScene* UpdateFollowingHandOvers(GameObjects& game, const FramePass& pass) {
    for (int handOvers = 0;; ++handOvers) {
        if (game.CurrentScene() < 0 || game.CurrentScene() >= kSceneCount) game.SetCurrentScene(SceneNumber::Title);
        const int number = game.CurrentScene();
        TLcfScene& scene = game.Scene(number);
        if (!UpdateScene(game, scene, pass)) return nullptr;
        if (game.CurrentScene() == number || handOvers == pass.MaxHandOvers) return &scene;
    }
}

bool IsCurrent(GameObjects& game, const TLcfScene& scene) {
    const int current = game.CurrentScene();
    return current >= 0 && current < kSceneCount && &game.Scene(current) == &scene;
}

}  // namespace

bool RunFrame(GameObjects& game, const FramePass& pass) {
    TLcfScene* scene = pass.Scene;
    if (scene != nullptr) {
        if (!UpdateScene(game, *scene, pass)) return false;
    } else {
        scene = UpdateFollowingHandOvers(game, pass);
        if (scene == nullptr) return false;
    }
    if (IsCurrent(game, *scene) && (!pass.DrawWhen || pass.DrawWhen())) {
        scene->Draw();
        if (pass.Present) game.Draw().Present();
    }
    if (pass.Wait) game.Draw().WaitFrame();
    return true;
}

void RunFrames(GameObjects& game, int count, const FramePass& pass) {
    for (int i = 0; i < count && RunFrame(game, pass); ++i) {
    }
}

}  // namespace vandrel::testing
