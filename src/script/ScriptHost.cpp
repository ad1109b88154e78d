#include "script/ScriptHost.h"

#include "orvale/OrvaleDraw.h"

namespace vandrel {

// What the display's reset request does; a scene that needs nothing more
// (every one today) keeps it.
void TLcfgScriptHost::RequestReset() { throw EOrvaleDrawReset(); }

}  // namespace vandrel
