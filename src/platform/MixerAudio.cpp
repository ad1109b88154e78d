#include "platform/MixerAudio.h"

#include <iostream>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/WaveDecoder.h"

namespace vandrel::platform {
namespace {

std::shared_ptr<const std::vector<std::uint8_t>> ReadFileQuietly(const std::string& path) {
    if (path.empty() || !IsRegularFile(path)) return nullptr;
    try {
        return std::make_shared<const std::vector<std::uint8_t>>(ReadWholeFile(path));
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace

MixerAudio::MixerAudio() = default;
MixerAudio::~MixerAudio() = default;

MidiSynth* MixerAudio::Synth() {
    if (!synthTried_) {
        synthTried_ = true;
        synth_ = std::make_unique<MidiSynth>(FindGeneralMidiSoundFont());
        if (!synth_->Ready()) std::cerr << "vandrel: MIDI music is silent: " << synth_->Error() << "\n";
    }
    return synth_->Ready() ? synth_.get() : nullptr;
}

std::shared_ptr<const PcmBuffer> MixerAudio::LoadWave(const std::string& path) {
    if (const auto found = reserved_.find(path); found != reserved_.end()) return found->second;
    const auto bytes = ReadFileQuietly(path);
    return bytes ? DecodeWave(*bytes) : nullptr;
}

void MixerAudio::SetWaveEnabled(bool enabled) {
    Record(std::string("SetWaveEnabled ") + (enabled ? "1" : "0"));
    waveEnabled_ = enabled;
    if (!enabled) mixer_.StopWaveVoices();
}

void MixerAudio::PlayMusic(const std::string& path) {
    Record("PlayMusic " + path);
    if (!Active()) return;
    const auto file = ReadFileQuietly(path);
    if (!file) {
        mixer_.StopMusic();
        return;
    }
    if (LooksLikeMidi(*file)) {
        MidiSynth* synth = Synth();
        mixer_.StartMusic([&]() -> std::unique_ptr<SampleSource> {
            return synth ? synth->CreateSource(file) : nullptr;
        });
        return;
    }
    std::shared_ptr<const PcmBuffer> buffer = waveEnabled_ ? DecodeWave(*file) : nullptr;
    mixer_.StartMusic([&]() -> std::unique_ptr<SampleSource> {
        return buffer ? std::make_unique<PcmSource>(buffer, true) : nullptr;
    });
}

void MixerAudio::FadeInMusic(int milliseconds) {
    Record("FadeInMusic " + std::to_string(milliseconds));
    mixer_.FadeInMusic(milliseconds);
}

void MixerAudio::SetMusicVolume(int percent) {
    Record("SetMusicVolume " + std::to_string(percent));
    mixer_.SetMusicVolume(percent);
}

void MixerAudio::SetMusicTempo(int percent) {
    Record("SetMusicTempo " + std::to_string(percent));
    mixer_.SetMusicTempo(percent);
}

void MixerAudio::SetMusicBalance(int balance) {
    Record("SetMusicBalance " + std::to_string(balance));
    mixer_.SetMusicBalance(balance);
}

void MixerAudio::StopMusic() {
    Record("StopMusic");
    mixer_.StopMusic();
}

void MixerAudio::FadeOutMusic(int milliseconds) {
    Record("FadeOutMusic " + std::to_string(milliseconds));
    mixer_.FadeOutMusic(milliseconds);
}

bool MixerAudio::MusicPlaying() { return mixer_.MusicPlaying(); }

bool MixerAudio::MusicLooped() { return mixer_.MusicLooped(); }

int MixerAudio::MidiTick() { return mixer_.MusicTick(); }

void MixerAudio::PlaySound(const std::string& path, int volume, int tempo, int balance) {
    Record("PlaySound " + path + " " + std::to_string(volume) + " " + std::to_string(tempo) + " " +
           std::to_string(balance));
    if (!Active() || !waveEnabled_) return;
    if (const auto buffer = LoadWave(path)) {
        mixer_.PlayEffect(std::make_unique<PcmSource>(buffer, false), volume, tempo, balance);
    }
}

void MixerAudio::StopSounds() {
    Record("StopSounds");
    mixer_.StopEffects();
}

void MixerAudio::ReserveSound(const std::string& path) {
    Record("ReserveSound " + path);
    if (reserved_.contains(path)) return;
    const auto bytes = ReadFileQuietly(path);
    if (const auto buffer = bytes ? DecodeWave(*bytes) : nullptr) reserved_.emplace(path, buffer);
}

void MixerAudio::CancelSound(const std::string& path) {
    Record("CancelSound " + path);
    reserved_.erase(path);
}

void MixerAudio::PlayStream(std::shared_ptr<AudioStream> stream) {
    Record("PlayStream");
    if (!Active() || !stream) return;
    mixer_.PlayEffect(std::make_unique<StreamSource>(std::move(stream)), 100, 100, 50);
}

}  // namespace vandrel::platform
