#pragma once
// Messages from events: text with its continuation lines, the message
// options, the face beside the text, choices and number input. The window
// itself belongs to the scene; these reach it through the script host.

#include "script/Commands.h"

namespace vandrel::CommandsMessages {

void ShowMessage(TLcfgCommandCall& call);
void MessageOptions(TLcfgCommandCall& call);
void ChooseFaceGraphic(TLcfgCommandCall& call);
void ShowChoices(TLcfgCommandCall& call);
void InputNumber(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsMessages
