#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/LS_Battle.h"
#include "game/GameTestSupport.h"
#include "scenes/LS_Debug.h"
#include "support/FrameLoop.h"
#include "support/SceneSlots.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// A test play fighting one slime, with the debug screen installed.
class DebugBattle {
public:
    DebugBattle() : player(shell::RunFlags{.TestPlayMode = true, .Seed = 7}) {
        const std::string folder = (player.folder.Path() / "game").string();
        TLcfGameDatabase database;
        TLcfPlayerItem& actor = database.Actors().Obtain(1);
        actor.Name = "Ann";
        TLcfMonsterItem& slime = database.Monsters().Obtain(1);
        slime.Name = "Slime";
        slime.MaxHp = 5;
        slime.Actions.Obtain(1);
        database.Troops().Obtain(1).Members.Obtain(1).MonsterId = 1;
        database.System().SetStartingMembers({1});
        database.Switches().Obtain(1).Name = "S1";
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);
        GameObjects& game = *player.game;
        game.Show();
        battle = &testing::InstallScene<TLcfBattleScene>(game, SceneNumber::Battle);
        testing::InstallScene<TLcfDebugScene>(game, SceneNumber::Debug);
        testing::InstallIdleScenes(game);
        game.ResetGameState();
        TLcfgBattleCall call;
        call.TroopId = 1;
        game.Events().Environment().Calls.Battle = call;
        game.SetCurrentScene(SceneNumber::Battle);
        // Every frame waited, also those the debug screen runs itself.
        player.draw.OnFrameEnd = [this](std::int64_t) {
            scenes.push_back(player.game->CurrentScene());
            if (Pilot) Pilot(static_cast<int>(scenes.size()));
        };
    }

    void Key(platform::Key key, bool down) { testing::SendKey(player.input, key, down); }
    void Frame() { testing::RunFrame(*player.game, {.Scene = battle, .CountFrame = false, .Present = false}); }

    HeadlessGame player;
    TLcfBattleScene* battle = nullptr;
    std::vector<int> scenes;
    std::function<void(int)> Pilot;
};

TEST(BattleDebugTest, F9OverABattleOpensTheDebugScreenOnceAndItsCancelResumesTheBattle) {
    DebugBattle game;
    for (int i = 0; i < 60; ++i) game.Frame();
    ASSERT_EQ(game.player.game->CurrentScene(), SceneNumber::Battle);
    game.scenes.clear();
    // F9 goes down and stays down; each visit of the debug screen is left
    // by a tap of cancel five frames after it opened, F9 still held.
    int enteredAt = -1;
    int entered = 0;
    game.Pilot = [&](int frame) {
        if (game.player.game->CurrentScene() != SceneNumber::Debug) {
            enteredAt = -1;
            return;
        }
        if (enteredAt < 0) {
            enteredAt = frame;
            ++entered;
        }
        if (frame == enteredAt + 5) {
            game.Key(platform::Key::X, true);
            game.Key(platform::Key::X, false);
        }
    };
    game.Key(platform::Key::F9, true);
    for (int i = 0; i < 60; ++i) game.Frame();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(game.player.game->CurrentScene(), SceneNumber::Battle);
    // One visit: the scene is 8 for a run of frames, then 2 to the end.
    int visits = 0;
    for (std::size_t i = 0; i < game.scenes.size(); ++i) {
        if (game.scenes[i] == SceneNumber::Debug && (i == 0 || game.scenes[i - 1] != SceneNumber::Debug)) ++visits;
    }
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(game.scenes.back(), SceneNumber::Battle);
}

}  // namespace
}  // namespace vandrel
