#pragma once
// The part of the audio output that both backends share: files decoded into
// mixer sources, reserved sounds, the MIDI synthesiser and the mixer. A
// backend adds only where the mixed samples go.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/MidiSynth.h"
#include "platform/Mixer.h"

namespace vandrel::platform {

class MixerAudio : public Audio {
public:
    MixerAudio();
    ~MixerAudio() override;

    void SetSoundFont(const std::string& path) override;
    void SetWaveEnabled(bool enabled) override;
    void PlayMusic(const std::string& path) override;
    void FadeInMusic(int milliseconds) override;
    void SetMusicVolume(int percent) override;
    void SetMusicTempo(int percent) override;
    void SetMusicBalance(int balance) override;
    void StopMusic() override;
    void FadeOutMusic(int milliseconds) override;
    [[nodiscard]] bool MusicPlaying() override;
    [[nodiscard]] bool MusicLooped() override;
    [[nodiscard]] int MidiTick() override;
    void PlaySound(const std::string& path, int volume, int tempo, int balance) override;
    void StopSounds() override;
    void ReserveSound(const std::string& path) override;
    void CancelSound(const std::string& path) override;
    void PlayStream(std::shared_ptr<AudioStream> stream) override;
    void SetPlayerVolumes(int musicPercent, int soundPercent) override;

    [[nodiscard]] Mixer& GetMixer() { return mixer_; }

protected:
    // Whether the output is open; calls made while it is not are ignored.
    [[nodiscard]] virtual bool Active() const = 0;
    // Called with a description of every call, for backends that keep a log.
    virtual void Record(const std::string& call) { (void)call; }

private:
    // A reserved sound from memory, any other streamed from its file.
    std::unique_ptr<SampleSource> SoundSource(const std::string& path);
    MidiSynth* Synth();
    void StartMidiMusic(const std::string& path);

    // Declared before the mixer: MIDI sources in the mixer use the synth, so
    // the mixer must go first.
    std::unique_ptr<MidiSynth> synth_;
    bool synthTried_ = false;
    std::string soundFont_;
    // The MIDI file the music plays; empty while it plays another kind.
    std::string midiMusic_;
    Mixer mixer_;
    std::map<std::string, std::shared_ptr<const PcmBuffer>> reserved_;
    bool waveEnabled_ = true;
};

}  // namespace vandrel::platform
