#pragma once
// The game's overrides of the database's system settings (system music and
// sounds, window skin, screen transitions) and the four permissions.

#include "script/Commands.h"

namespace vandrel::CommandsSystem {

void ChangeSystemMusic(TLcfgCommandCall& call);
void ChangeSystemSound(TLcfgCommandCall& call);
void ChangeWindowSkin(TLcfgCommandCall& call);
void ChangeScreenTransition(TLcfgCommandCall& call);
void AllowTeleport(TLcfgCommandCall& call);
void AllowEscape(TLcfgCommandCall& call);
void AllowSaving(TLcfgCommandCall& call);
void AllowMainMenu(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsSystem
