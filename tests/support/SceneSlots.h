#pragma once
// Filling the scene slots of a game in a test, benchmark or fuzz target:
// the scenes it exercises, and a scene that does nothing and draws a black
// screen in every other slot. The map scene is connected as the player
// connects it; an idle one in its slot only places the party and starts no
// battle.

#include <concepts>
#include <cstdint>
#include <memory>

#include "game/FieldHosts.h"
#include "game/GameObjects.h"
#include "shell/LS_Base.h"

namespace vandrel::testing {

class IdleScene final : public TLcfScene {
public:
    using TLcfScene::TLcfScene;
    void Update() override {}
    void Draw() override { Screen().Clear(); }
};

class IdleField final : public TLcfScene, public PartyTransfer, public BattleStart {
public:
    explicit IdleField(GameObjects& game) : TLcfScene(game), game_(game) {}
    void Update() override {}
    void Draw() override { Screen().Clear(); }
    void TransferParty(std::int32_t mapId, std::int32_t x, std::int32_t y) override {
        game_.Walkers().Hero().SetPosition(mapId, x, y);
    }
    void StartBattleScene() override {}

private:
    GameObjects& game_;
};

// Installs a scene of type `Scene` under `number` and returns it.
template <typename Scene>
Scene& InstallScene(GameObjects& game, int number) {
    auto scene = std::make_unique<Scene>(game);
    Scene& installed = *scene;
    if constexpr (std::derived_from<Scene, PartyTransfer> && std::derived_from<Scene, BattleStart>) {
        game.ConnectField({.Transfer = installed, .Battle = installed});
    }
    game.InstallScene(number, std::move(scene));
    return installed;
}

// Fills every scene slot of `game` still empty with an idle scene.
inline void InstallIdleScenes(GameObjects& game) {
    const auto scenes = game.Scenes();
    for (int n = 0; n < kSceneCount; ++n) {
        if (scenes[static_cast<std::size_t>(n)] != nullptr) continue;
        if (n == SceneNumber::Field) {
            InstallScene<IdleField>(game, n);
        } else {
            game.InstallScene(n, std::make_unique<IdleScene>(game));
        }
    }
}

}  // namespace vandrel::testing
