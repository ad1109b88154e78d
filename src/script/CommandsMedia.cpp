#include "script/CommandsMedia.h"

#include "data/LD_System.h"
#include "script/LGD_Scripter.h"
#include "shell/Cantrel.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsMedia {

namespace {

TLcfgSystem& System(TLcfgCommandCall& call) { return call.Scripter.Environment().Context.System; }

// A music setting with an empty name (a damaged file) plays as silence.
void Play(TLcfgSystem& system, const TLcfMusic& music) {
    if (!music.FileName.empty()) {
        system.PlayMusic(music, false);
        return;
    }
    TLcfMusic silence;
    silence.Assign(music);
    silence.FileName = kOffFileName;
    system.PlayMusic(silence, false);
}

}  // namespace

void PlayMusic(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfMusic music;
    music.FileName = line.Text;
    music.FadeIn = line.Param(0);
    music.Volume = line.Param(1);
    music.Tempo = line.Param(2);
    music.Balance = line.Param(3);
    Play(System(call), music);
}

void FadeOutMusic(TLcfgCommandCall& call) { System(call).FadeOutMusic(call.Line.Param(0)); }

void MemorizeMusic(TLcfgCommandCall& call) {
    TLcfgSystem& system = System(call);
    system.MemorizedMusic.Assign(system.CurrentMusic);
}

void PlayMemorizedMusic(TLcfgCommandCall& call) {
    TLcfgSystem& system = System(call);
    system.MemorizedMusic.FadeIn = 0;
    Play(system, system.MemorizedMusic);
}

void PlaySound(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfSound sound;
    sound.FileName = line.Text;
    sound.Volume = line.Param(0);
    sound.Tempo = line.Param(1);
    sound.Balance = line.Param(2);
    if (sound.IsOff()) {
        if (shell::Cantrel* audio = call.Scripter.Environment().Audio) audio->CantrelStopSound();
        return;
    }
    if (sound.FileName.empty()) return;
    System(call).PlaySound(sound);
}

}  // namespace vandrel::CommandsMedia
