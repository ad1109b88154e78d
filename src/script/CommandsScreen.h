#pragma once
// Effects over the map: erasing and showing the screen, tint, flash, shake, weather, the camera pan, a
// battle animation on the map, and the party's and characters' own
// visibility and flash.

#include "script/Commands.h"

namespace vandrel::CommandsScreen {

void EraseScreen(TLcfgCommandCall& call);
void ShowScreen(TLcfgCommandCall& call);
void TintScreen(TLcfgCommandCall& call);
void FlashScreen(TLcfgCommandCall& call);
void ShakeScreen(TLcfgCommandCall& call);
void PanScreen(TLcfgCommandCall& call);
void Weather(TLcfgCommandCall& call);
void ShowBattleAnimation(TLcfgCommandCall& call);
void HeroVisibility(TLcfgCommandCall& call);
void FlashCharacter(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsScreen
