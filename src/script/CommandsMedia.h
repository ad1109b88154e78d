#pragma once
// Music, sound effects and movies: play, fade out, memorize and replay
// music, play or stop sound effects, and play a movie with the wave music
// stopped around it. The name "(OFF)" is silence: it stops the
// music, or every sound effect. An empty name is silence too and is never
// looked up as a file.

#include "script/Commands.h"

namespace vandrel::CommandsMedia {

void PlayMusic(TLcfgCommandCall& call);
void FadeOutMusic(TLcfgCommandCall& call);
void MemorizeMusic(TLcfgCommandCall& call);
void PlayMemorizedMusic(TLcfgCommandCall& call);
void PlaySound(TLcfgCommandCall& call);
void PlayMovie(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsMedia
