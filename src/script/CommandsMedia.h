#pragma once
// Music and sound effects: play, fade out, memorize and replay music, and
// play or stop sound effects. The name "(OFF)" is silence: it stops the
// music, or every sound effect. An empty name is silence too and is never
// looked up as a file.

#include "script/Commands.h"

namespace vandrel::CommandsMedia {

void PlayMusic(TLcfgCommandCall& call);
void FadeOutMusic(TLcfgCommandCall& call);
void MemorizeMusic(TLcfgCommandCall& call);
void PlayMemorizedMusic(TLcfgCommandCall& call);
void PlaySound(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsMedia
