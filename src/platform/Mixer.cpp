/*
 * Mixes one music voice and a fixed array of effect voices into interleaved stereo float at
 * MixerRate. Every control method takes the same mutex as Mix and only swaps sources or sets
 * targets, fade steps and tempo. Mix applies them frame by frame in MixVoice, so a change is heard
 * as a ramp rather than a jump. Each voice pulls frames from its SampleSource into a shared
 * scratch buffer; a source that returns fewer frames than asked ends its voice. PcmSource is the
 * in-memory source: it walks a decoded buffer at a fractional step set by the buffer's rate and
 * the tempo.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace vandrel::platform {
namespace {

// The longest a gain change takes: 10 ms from silence to full, short enough
// to feel instant and long enough to avoid a click.
constexpr float GainRampPerFrame = 1.0f / (0.010f * MixerRate);

// The same range MidiSource clamps its tempo to, so every source treats tempo alike.
constexpr int MinimumTempo = 10;
constexpr int MaximumTempo = 1000;

// Moves at most one ramp step and never past the target. The step is 1/441, so 0 to 1 takes 441
// frames, 10 ms.
float MoveTowards(float current, float target) {
    if (current < target) return std::min(current + GainRampPerFrame, target);
    return std::max(current - GainRampPerFrame, target);
}

// Per-frame change that covers the whole 0..1 range in the given time: 500 ms is 22050 frames, a
// step of about 0.0000454. Callers reject milliseconds <= 0 before calling, so the divisor is
// never zero.
float FadeStepFor(int milliseconds) { return 1.0f / (static_cast<float>(milliseconds) * MixerRate / 1000.0f); }

}  // namespace

// Percent is clamped to 0..100 before squaring: 50 gives 0.25, and 150 gives 1.
float VolumeGain(int percent) {
    const float level = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    return level * level;
}

PcmSource::PcmSource(std::shared_ptr<const PcmBuffer> buffer, bool loop) : buffer_(std::move(buffer)), loop_(loop) {
    SetTempo(100);
}

void PcmSource::SetTempo(int percent) {
    const int tempo = std::clamp(percent, MinimumTempo, MaximumTempo);
    // For a 22050 Hz buffer at tempo 200, the step is 22050 / 44100 * 200 / 100 = 1.0 source frame
    // per output frame.
    step_ = static_cast<double>(buffer_->Rate) / MixerRate * tempo / 100.0;
}

std::size_t PcmSource::Render(float* out, std::size_t frames) {
    const std::vector<float>& samples = buffer_->Samples;
    const std::size_t total = buffer_->Frames();
    // An empty buffer renders nothing, which the mixer takes as the end and stops the voice.
    if (total == 0) return 0;
    for (std::size_t i = 0; i < frames; ++i) {
        if (position_ >= static_cast<double>(total)) {
            if (!loop_) return i;
            // fmod keeps the overshoot, so the loop stays in phase: 1000.3 in a 1000-frame buffer
            // becomes 0.3.
            position_ = std::fmod(position_, static_cast<double>(total));
            looped_ = true;
        }
        const auto index = static_cast<std::size_t>(position_);
        const auto fraction = static_cast<float>(position_ - static_cast<double>(index));
        std::size_t next = index + 1;
        // A looping sound interpolates into its start; a single one holds its
        // last sample rather than reading past the end.
        if (next >= total) next = loop_ ? 0 : index;
        // Samples are interleaved, so frame n's left is at 2n and its right at 2n+1.
        out[2 * i] = samples[2 * index] + (samples[2 * next] - samples[2 * index]) * fraction;
        out[2 * i + 1] = samples[2 * index + 1] + (samples[2 * next + 1] - samples[2 * index + 1]) * fraction;
        position_ += step_;
    }
    return frames;
}

// Only the volume target changes here; the side targets are rebuilt by SetBalance, which every
// caller runs right after.
void Mixer::Voice::SetVolume(int percent) { VolumeTarget = VolumeGain(percent); }

void Mixer::Voice::SetBalance(int balance) {
    // A balance control rather than a pan law: the centre keeps both sides
    // at full gain, and each end silences the other side.
    const float position = static_cast<float>(std::clamp(balance, 0, 100)) / 100.0f;
    // Balance 25 gives position 0.25, so left is min(1, 1.5) = 1 and right is min(1, 0.5) = 0.5,
    // both times the volume.
    LeftTarget = VolumeTarget * std::min(1.0f, 2.0f * (1.0f - position));
    RightTarget = VolumeTarget * std::min(1.0f, 2.0f * position);
}

// Gains drop to 0, so the next source ramps up from silence. The targets and Tempo stay, and
// StartMusic reapplies Tempo to the new source.
void Mixer::Voice::Stop() {
    Source.reset();
    Left = Right = 0;
    Fade = 1;
    FadeStep = 0;
    StopWhenFaded = false;
}

Mixer::Mixer() {
    music_.SetVolume(100);
    music_.SetBalance(50);
}

// Only the frames the source rendered are added. Each frame advances the side gains and the fade
// one step before scaling the sample.
void Mixer::MixVoice(Voice& voice, float* out, std::size_t frames, float playerGain) {
    scratch_.resize(frames * 2);
    const std::size_t rendered = voice.Source->Render(scratch_.data(), frames);
    for (std::size_t i = 0; i < rendered; ++i) {
        voice.Left = MoveTowards(voice.Left, voice.LeftTarget);
        voice.Right = MoveTowards(voice.Right, voice.RightTarget);
        voice.Fade = std::clamp(voice.Fade + voice.FadeStep, 0.0f, 1.0f);
        out[2 * i] += scratch_[2 * i] * voice.Left * voice.Fade * playerGain;
        out[2 * i + 1] += scratch_[2 * i + 1] * voice.Right * voice.Fade * playerGain;
    }
    // The fade is checked once per block, so a voice that reaches zero plays out the rest of its
    // block in silence and then stops.
    const bool faded = voice.StopWhenFaded && voice.Fade <= 0.0f;
    if (rendered < frames || faded) voice.Stop();
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    if (music_.Source) MixVoice(music_, out, frames, musicPlayerGain_);
    for (Voice& voice : effects_) {
        // A movie's sound plays on an effect voice but is heard as music.
        const float gain = voice.Source && voice.Source->IsWave() ? soundPlayerGain_ : musicPlayerGain_;
        if (voice.Source) MixVoice(voice, out, frames, gain);
    }
    // Voices are summed before this clamp, so several loud voices saturate here rather than wrap.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::StartMusic(const SourceFactory& make) {
    std::lock_guard lock(mutex_);
    // The old source goes first: it may share the synthesiser with the new.
    music_.Stop();
    music_.Source = make();
    // The music tempo outlives Stop, so a new piece starts at the tempo last set.
    if (music_.Source) music_.Source->SetTempo(music_.Tempo);
}

void Mixer::StopMusic() {
    std::lock_guard lock(mutex_);
    music_.Stop();
}

void Mixer::FadeInMusic(int milliseconds) {
    std::lock_guard lock(mutex_);
    if (!music_.Source || milliseconds <= 0) return;
    // A fade-in always starts from silence, even when the music is already sounding.
    music_.Fade = 0;
    music_.FadeStep = FadeStepFor(milliseconds);
    music_.StopWhenFaded = false;
}

void Mixer::FadeOutMusic(int milliseconds) {
    std::lock_guard lock(mutex_);
    if (!music_.Source) return;
    if (milliseconds <= 0) {
        music_.Stop();
        return;
    }
    // From the current level, so a fade-out during a fade-in takes no longer.
    music_.FadeStep = -FadeStepFor(milliseconds);
    music_.StopWhenFaded = true;
}

void Mixer::SetMusicVolume(int percent) {
    std::lock_guard lock(mutex_);
    music_.SetVolume(percent);
    // The side targets derive from VolumeTarget, so they are rebuilt with the stored balance.
    music_.SetBalance(musicBalance_);
}

void Mixer::SetPlayerVolumes(int musicPercent, int soundPercent) {
    std::lock_guard lock(mutex_);
    musicPlayerGain_ = VolumeGain(musicPercent);
    soundPlayerGain_ = VolumeGain(soundPercent);
}

void Mixer::SetMusicTempo(int percent) {
    std::lock_guard lock(mutex_);
    music_.Tempo = percent;
    if (music_.Source) music_.Source->SetTempo(percent);
}

void Mixer::SetMusicBalance(int balance) {
    std::lock_guard lock(mutex_);
    // Kept so that SetMusicVolume can rebuild the side targets.
    musicBalance_ = balance;
    music_.SetBalance(balance);
}

bool Mixer::MusicPlaying() {
    std::lock_guard lock(mutex_);
    return music_.Source != nullptr;
}

bool Mixer::MusicLooped() {
    std::lock_guard lock(mutex_);
    return music_.Source && music_.Source->Looped();
}

int Mixer::MusicTick() {
    std::lock_guard lock(mutex_);
    return music_.Source ? music_.Source->Tick() : 0;
}

void Mixer::PlayEffect(std::unique_ptr<SampleSource> source, int volume, int tempo, int balance) {
    if (!source) return;
    std::lock_guard lock(mutex_);
    // A free voice comes first. Otherwise the lowest StartedAt, the oldest, is taken, because the
    // counter grows with each effect.
    auto voice = std::find_if(effects_.begin(), effects_.end(), [](const Voice& v) { return !v.Source; });
    if (voice == effects_.end()) {
        voice = std::min_element(effects_.begin(), effects_.end(),
                                 [](const Voice& a, const Voice& b) { return a.StartedAt < b.StartedAt; });
    }
    // Stop clears the fade and the gains, so the new effect ramps in over 10 ms rather than
    // inheriting the old voice's level.
    voice->Stop();
    voice->Source = std::move(source);
    voice->Source->SetTempo(tempo);
    voice->Tempo = tempo;
    voice->SetVolume(volume);
    voice->SetBalance(balance);
    voice->StartedAt = ++effectsStarted_;
}

void Mixer::StopEffects() {
    std::lock_guard lock(mutex_);
    for (Voice& voice : effects_) voice.Stop();
}

std::size_t Mixer::ActiveEffects() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(effects_.begin(), effects_.end(),
                                                  [](const Voice& v) { return v.Source != nullptr; }));
}

void Mixer::StopWaveVoices() {
    std::lock_guard lock(mutex_);
    // The music voice is checked too, since it can hold a source that reports itself as wave data.
    if (music_.Source && music_.Source->IsWave()) music_.Stop();
    for (Voice& voice : effects_) {
        if (voice.Source && voice.Source->IsWave()) voice.Stop();
    }
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    music_.Stop();
    for (Voice& voice : effects_) voice.Stop();
}

}  // namespace vandrel::platform
