#pragma once
// The commands of troop pages: the monsters' HP, SP and states, hidden
// monsters appearing, the backdrop, battle animations, the battle's own
// conditional branch and the end of the battle. Outside a battle
// interpreter they do nothing, except the branch, which then finds no
// monsters.

#include "script/Commands.h"

namespace vandrel::CommandsBattle {

void ChangeMonsterHp(TLcfgCommandCall& call);
void ChangeMonsterSp(TLcfgCommandCall& call);
void ChangeMonsterState(TLcfgCommandCall& call);
void ShowHiddenMonster(TLcfgCommandCall& call);
void ChangeBattleBackground(TLcfgCommandCall& call);
void ShowBattleAnimation(TLcfgCommandCall& call);
void BattleConditionalBranch(TLcfgCommandCall& call);
void BattleElse(TLcfgCommandCall& call);
void EndBattle(TLcfgCommandCall& call);

// The condition of a battle conditional branch line.
[[nodiscard]] bool TestBattleCondition(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsBattle
