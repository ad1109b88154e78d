#pragma once
// Control flow: the end of a script, branches and their cases, loops,
// labels, calls, ending and erasing events, comments and the wait command.

#include "script/Commands.h"

namespace vandrel::CommandsFlow {

void EndOfScript(TLcfgCommandCall& call);
void ConditionalBranch(TLcfgCommandCall& call);
void Else(TLcfgCommandCall& call);
void ChoiceCase(TLcfgCommandCall& call);
void BattleVictoryCase(TLcfgCommandCall& call);
void BattleEscapeCase(TLcfgCommandCall& call);
void BattleDefeatCase(TLcfgCommandCall& call);
void ShopTradedCase(TLcfgCommandCall& call);
void ShopNoTradeCase(TLcfgCommandCall& call);
void InnStayCase(TLcfgCommandCall& call);
void InnDeclineCase(TLcfgCommandCall& call);
void Label(TLcfgCommandCall& call);
void JumpToLabel(TLcfgCommandCall& call);
void Loop(TLcfgCommandCall& call);
void LoopEnd(TLcfgCommandCall& call);
void BreakLoop(TLcfgCommandCall& call);
void EndEventProcessing(TLcfgCommandCall& call);
void EraseEvent(TLcfgCommandCall& call);
void CallEvent(TLcfgCommandCall& call);
void Comment(TLcfgCommandCall& call);
void Wait(TLcfgCommandCall& call);

// The condition of a conditional branch line.
[[nodiscard]] bool TestCondition(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsFlow
