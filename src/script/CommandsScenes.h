#pragma once
// The commands that hand the game over to another scene: battle, shop, name
// input, save screen, main menu, game over and the title, and the inn, whose
// dialogue runs in the message window before the rest. Each fills the
// environment's scene call for the scene it opens and asks the running scene
// to switch; where the script branches on the outcome, the call names the
// branch byte of the command's own indent.

#include "script/Commands.h"

namespace vandrel::CommandsScenes {

void StartBattle(TLcfgCommandCall& call);
void OpenShop(TLcfgCommandCall& call);
void Inn(TLcfgCommandCall& call);
void NameInput(TLcfgCommandCall& call);
void OpenSaveScreen(TLcfgCommandCall& call);
void OpenMainMenu(TLcfgCommandCall& call);
void GameOver(TLcfgCommandCall& call);
void ReturnToTitle(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsScenes
