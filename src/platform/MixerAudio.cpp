/*
 * Carries out the game's audio requests on one Mixer. MIDI music is read whole and played on a
 * MidiSynth that is built on first use from the chosen sound font, with the system's as fallback.
 * Other music streams through a file decoder. Sounds play from buffers decoded ahead by
 * ReserveSound, or stream from disk, and movie streams take effect voices. midiMusic_ remembers
 * the MIDI piece so that a sound-font change can stop it before the old synthesiser goes and start
 * it again on the new one.
 */
#include "platform/MixerAudio.h"

#include <iostream>

#include "platform/AudioFileDecoder.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::platform {
namespace {

// "MThd", header length, format, track count, division.
constexpr std::size_t MidiHeaderBytes = 14;

// Returns null for an empty path, a non-file or a read that throws. The bytes are shared so the
// source can hold them while it plays.
std::shared_ptr<const std::vector<std::uint8_t>> ReadFileQuietly(const std::string& path) {
    if (path.empty() || !IsRegularFile(path)) return nullptr;
    try {
        return std::make_shared<const std::vector<std::uint8_t>>(ReadWholeFile(path));
    } catch (const Exception&) {
        return nullptr;
    }
}

// Only MIDI music is read whole: other music streams from the file.
bool IsMidiFile(const std::string& path) {
    if (path.empty() || !IsRegularFile(path)) return false;
    // Only the 14-byte header is read; LooksLikeMidi decides from it.
    const auto head = ReadFileHead(path, MidiHeaderBytes);
    return head && LooksLikeMidi(*head);
}

std::unique_ptr<SampleSource> StreamFile(const std::string& path, bool loop) {
    if (path.empty() || !IsRegularFile(path)) return nullptr;
    auto decoder = AudioFileDecoder::Open(path);
    if (!decoder) return nullptr;
    return std::make_unique<StreamingFileSource>(std::move(decoder), loop);
}

}  // namespace

MixerAudio::MixerAudio() = default;
MixerAudio::~MixerAudio() = default;

// Built at most once per sound-font setting, which synthTried_ records, so a failure is logged
// once rather than on every piece. The chosen font comes first, then the system's. The result is
// null when neither makes a ready synthesiser.
MidiSynth* MixerAudio::Synth() {
    if (!synthTried_) {
        synthTried_ = true;
        if (!soundFont_.empty()) {
            synth_ = std::make_unique<MidiSynth>(soundFont_);
            if (!synth_->Ready()) std::cerr << "vandrel: " << synth_->Error() << "; using the system's\n";
        }
        if (!synth_ || !synth_->Ready()) synth_ = std::make_unique<MidiSynth>(FindGeneralMidiSoundFont());
        if (!synth_->Ready()) std::cerr << "vandrel: MIDI music is silent: " << synth_->Error() << "\n";
    }
    return synth_->Ready() ? synth_.get() : nullptr;
}

std::unique_ptr<SampleSource> MixerAudio::SoundSource(const std::string& path) {
    // A reserved sound plays once from its decoded buffer; any other path streams from disk.
    if (const auto found = reserved_.find(path); found != reserved_.end()) {
        return std::make_unique<PcmSource>(found->second, false);
    }
    return StreamFile(path, false);
}

void MixerAudio::SetSoundFont(const std::string& path) {
    Record("SetSoundFont " + path);
    // The same path changes nothing, so the synthesiser is not rebuilt.
    if (path == soundFont_) return;
    soundFont_ = path;
    // MIDI music's source plays on the old synthesiser, so it goes first;
    // it starts again at once in the new font, to be heard there.
    const bool midiSource = synthTried_ && !midiMusic_.empty();
    // Replays only when the piece is still sounding; a piece that has already stopped stays
    // stopped.
    const bool replay = midiSource && mixer_.MusicPlaying();
    if (midiSource) mixer_.StopMusic();
    synth_.reset();
    // Makes the next Synth call build with the new font.
    synthTried_ = false;
    if (replay) StartMidiMusic(midiMusic_);
}

void MixerAudio::SetWaveEnabled(bool enabled) {
    Record(std::string("SetWaveEnabled ") + (enabled ? "1" : "0"));
    waveEnabled_ = enabled;
    if (!enabled) mixer_.StopWaveVoices();
}

void MixerAudio::PlayMusic(const std::string& path) {
    Record("PlayMusic " + path);
    if (!Active()) return;
    // Cleared so that a later font change does not restart a piece that is not MIDI.
    midiMusic_.clear();
    if (IsMidiFile(path)) {
        StartMidiMusic(path);
        return;
    }
    // Opened before the mixer is locked, so the output never waits for a
    // file to open.
    std::unique_ptr<SampleSource> source = waveEnabled_ ? StreamFile(path, true) : nullptr;
    mixer_.StartMusic([&]() { return std::move(source); });
}

void MixerAudio::StartMidiMusic(const std::string& path) {
    midiMusic_ = path;
    // The file read and the synthesiser build happen before the mixer is locked. Only
    // CreateSource, which drives the shared synthesiser, runs under the lock.
    const auto file = ReadFileQuietly(path);
    MidiSynth* synth = file ? Synth() : nullptr;
    // The lambda captures by reference; that is sound because StartMusic runs it before returning.
    mixer_.StartMusic([&]() -> std::unique_ptr<SampleSource> { return synth ? synth->CreateSource(file) : nullptr; });
}

void MixerAudio::FadeInMusic(int milliseconds) {
    Record("FadeInMusic " + std::to_string(milliseconds));
    mixer_.FadeInMusic(milliseconds);
}

void MixerAudio::SetMusicVolume(int percent) {
    Record("SetMusicVolume " + std::to_string(percent));
    mixer_.SetMusicVolume(percent);
}

void MixerAudio::SetPlayerVolumes(int musicPercent, int soundPercent) {
    mixer_.SetPlayerVolumes(musicPercent, soundPercent);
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
    // Cleared so a later font change does not restart the stopped piece.
    midiMusic_.clear();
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
    // Sounds are wave data, so they are dropped while wave output is off.
    if (!Active() || !waveEnabled_) return;
    mixer_.PlayEffect(SoundSource(path), volume, tempo, balance);
}

void MixerAudio::StopSounds() {
    Record("StopSounds");
    mixer_.StopEffects();
}

void MixerAudio::ReserveSound(const std::string& path) {
    Record("ReserveSound " + path);
    if (reserved_.contains(path)) return;
    if (path.empty() || !IsRegularFile(path)) return;
    // A file that fails to decode stays unreserved and is streamed when played.
    if (const auto buffer = DecodeWholeFile(path)) reserved_.emplace(path, buffer);
}

void MixerAudio::CancelSound(const std::string& path) {
    Record("CancelSound " + path);
    // A sound already playing keeps its own reference to the buffer and plays on.
    reserved_.erase(path);
}

void MixerAudio::PlayStream(std::shared_ptr<AudioStream> stream) {
    Record("PlayStream");
    if (!Active() || !stream) return;
    // Full volume, normal tempo and centred balance.
    mixer_.PlayEffect(std::make_unique<StreamSource>(std::move(stream)), 100, 100, 50);
}

}  // namespace vandrel::platform
