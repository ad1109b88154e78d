#pragma once
// The one table from command code to handler. Each command group owns its
// handlers in a file of its own (CommandsFlow, CommandsData, ...); this
// table only names them. Codes without a handler do nothing.

#include <cstdint>

#include "data/LD_Event.h"

namespace vandrel {

class TLcfgBaseScripter;
class TLcfgScriptData;

// One command being run. The frame's position is already past the line.
// A handler that ends the frame (EndOfScript) must not touch Frame or Line
// afterwards: both go with the frame.
struct TLcfgCommandCall {
    TLcfgBaseScripter& Scripter;
    TLcfgScriptData& Frame;
    const TLcfEventScriptLine& Line;
};

using TLcfgCommandHandler = void (*)(TLcfgCommandCall& call);

// The handler of `code`, or nullptr.
[[nodiscard]] TLcfgCommandHandler FindCommandHandler(std::int32_t code);

}  // namespace vandrel
