#pragma once
// Switches, variables and the key input that stores into a variable.

#include <cstdint>

#include "script/Commands.h"

namespace vandrel::CommandsData {

void ControlSwitches(TLcfgCommandCall& call);
void ControlVariables(TLcfgCommandCall& call);
void KeyInput(TLcfgCommandCall& call);

// The value an operand of kind `kind` with parameters `a` and `b` stands
// for in control variables (constants, variables, random, items, actors,
// characters, party figures, battle monsters).
[[nodiscard]] std::int64_t VariableOperand(TLcfgCommandCall& call, std::int32_t kind, std::int32_t a, std::int32_t b);

}  // namespace vandrel::CommandsData
