/*
 * Builds the player's scenes, each given the running game, and hands each to the game in the slot
 * of its scene number. The field scene also serves as the game's transfer and battle link, so it
 * is wired in before its ownership moves.
 */
#include "app/player/SceneSet.h"

#include <memory>

#include "battle/LS_Battle.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/LS_Title.h"

namespace vandrel::player {

void InstallScenes(GameObjects& game) {
    auto field = std::make_unique<TLcfFieldScene>(game);
    // Both references are taken while the local pointer still holds the scene; after the move on
    // the next line the local is empty.
    game.ConnectField({.Transfer = *field, .Battle = *field});
    game.InstallScene(SceneNumber::Field, std::move(field));
    game.InstallScene(SceneNumber::Menu, std::make_unique<TLcfMenuScene>(game));
    game.InstallScene(SceneNumber::Battle, std::make_unique<TLcfBattleScene>(game));
    game.InstallScene(SceneNumber::Shop, std::make_unique<TLcfShopScene>(game));
    game.InstallScene(SceneNumber::Name, std::make_unique<TLcfNameScene>(game));
    game.InstallScene(SceneNumber::SaveFile, std::make_unique<TLcfSaveFileScene>(game));
    game.InstallScene(SceneNumber::Title, std::make_unique<TLcfTitleScene>(game));
    game.InstallScene(SceneNumber::GameOver, std::make_unique<TLcfGameOverScene>(game));
    game.InstallScene(SceneNumber::Debug, std::make_unique<TLcfDebugScene>(game));
}

}  // namespace vandrel::player
