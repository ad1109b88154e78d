#include "script/CommandsMedia.h"

#include <algorithm>
#include <array>

#include "data/LD_System.h"
#include "platform/FileSystem.h"
#include "script/CommandsMap.h"
#include "script/LGD_Scripter.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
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

// The music is sampled sound, which stops with the wave output: any file
// but MIDI (wave, MP3, Ogg, FLAC).
bool IsWaveMusic(const TLcfgSystem& system, const TLcfMusic& music) {
    if (music.FileName.empty() || music.IsOff()) return false;
    const std::string path = system.FindMusicFile(music.FileName);
    if (path.empty()) return false;
    constexpr std::array<std::uint8_t, 4> kMidi = {'M', 'T', 'h', 'd'};
    const auto head = platform::ReadFileHead(path, kMidi.size());
    return head && !(head->size() == kMidi.size() && std::equal(kMidi.begin(), kMidi.end(), head->begin()));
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

void PlayMovie(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgScriptEnvironment& environment = call.Scripter.Environment();
    TLcfgSystem& system = environment.Context.System;
    shell::Cantrel* audio = environment.Audio;
    // The movie's sound needs the wave output to itself.
    if (IsWaveMusic(system, system.CurrentMusic)) system.FadeOutMusic(0);
    if (audio != nullptr) audio->CantrelTermWave();
    try {
        const shell::GameFiles* files = environment.Context.Files;
        if (files != nullptr) {
            const std::int32_t kind = line.Param(0);
            environment.Scene().PlayMovie(files->RequireGameFile(line.Text, "Movie", shell::MovieExtensions),
                                          CommandsMap::OperandValue(call, kind, line.Param(1)),
                                          CommandsMap::OperandValue(call, kind, line.Param(2)), line.Param(3),
                                          line.Param(4));
        }
    } catch (...) {
        if (audio != nullptr) audio->CantrelInitWave();
        throw;
    }
    if (audio != nullptr) audio->CantrelInitWave();
    // Menu sounds stay reserved in the mixer while the wave output is off,
    // so only the music has to come back: from its start when it stopped.
    system.CurrentMusic.FadeIn = 0;
    Play(system, system.CurrentMusic);
}

}  // namespace vandrel::CommandsMedia
