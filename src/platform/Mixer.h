#pragma once
// Our own mixer: one music voice and a fixed set of effect voices, each with
// gain, balance, a tempo that resamples, and click-free gain changes and
// fades. Output is interleaved stereo float at one fixed rate.
//
// Every public member locks the mixer, so the game thread may control it
// while an audio thread calls Mix.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioStream.h"

namespace vandrel::platform {

inline constexpr int MixerRate = 44100;
// 44100 / 60: one frame of the game loop.
inline constexpr std::size_t SamplesPerFrame = 735;

// Decoded wave data: interleaved stereo float at its own rate.
struct PcmBuffer {
    int Rate = MixerRate;
    std::vector<float> Samples;  // left, right, left, right, ...
    [[nodiscard]] std::size_t Frames() const { return Samples.size() / 2; }
};

// Something a voice plays. Render is called with the mixer locked.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Writes up to `frames` stereo frames at MixerRate into `out`; returns
    // how many it wrote. Fewer than asked means the source has ended.
    virtual std::size_t Render(float* out, std::size_t frames) = 0;
    virtual void SetTempo(int percent) = 0;
    // Whether the source has reached its end and started over.
    [[nodiscard]] virtual bool Looped() const = 0;
    [[nodiscard]] virtual int Tick() const { return 0; }
    // Wave data, which stops while wave output is suspended.
    [[nodiscard]] virtual bool IsWave() const { return true; }
};

// Plays a PcmBuffer once or in a loop, resampled by linear interpolation for
// its rate and tempo (faster is higher).
class PcmSource : public SampleSource {
public:
    PcmSource(std::shared_ptr<const PcmBuffer> buffer, bool loop);
    std::size_t Render(float* out, std::size_t frames) override;
    void SetTempo(int percent) override;
    [[nodiscard]] bool Looped() const override { return looped_; }

private:
    std::shared_ptr<const PcmBuffer> buffer_;
    bool loop_;
    bool looped_ = false;
    double position_ = 0;  // in source frames
    double step_ = 1;      // source frames per output frame
};

// Plays an AudioStream as it arrives. Not wave data: suspending wave output
// around a movie must not silence the movie itself.
class StreamSource : public SampleSource {
public:
    explicit StreamSource(std::shared_ptr<AudioStream> stream) : stream_(std::move(stream)) {}
    std::size_t Render(float* out, std::size_t frames) override { return stream_->Pull(out, frames); }
    void SetTempo(int) override {}
    [[nodiscard]] bool Looped() const override { return false; }
    [[nodiscard]] bool IsWave() const override { return false; }

private:
    std::shared_ptr<AudioStream> stream_;
};

// Gain of a volume in percent: a square law, so 50 sounds about half as loud.
[[nodiscard]] float VolumeGain(int percent);

class Mixer {
public:
    static constexpr std::size_t EffectVoices = 16;
    using SourceFactory = std::function<std::unique_ptr<SampleSource>()>;

    Mixer();

    // Overwrites `out` with `frames` interleaved stereo frames.
    void Mix(float* out, std::size_t frames);

    // Stops the music, then runs `make` with the mixer still locked (so it may
    // touch state that sources share, such as a synthesiser) and plays what
    // it returns. A null source leaves the music stopped.
    void StartMusic(const SourceFactory& make);
    void StopMusic();
    void FadeInMusic(int milliseconds);
    void FadeOutMusic(int milliseconds);
    void SetMusicVolume(int percent);
    void SetMusicTempo(int percent);
    void SetMusicBalance(int balance);
    [[nodiscard]] bool MusicPlaying();
    [[nodiscard]] bool MusicLooped();
    [[nodiscard]] int MusicTick();

    // Plays on a free effect voice, or on the one that has played longest.
    void PlayEffect(std::unique_ptr<SampleSource> source, int volume, int tempo, int balance);
    void StopEffects();
    [[nodiscard]] std::size_t ActiveEffects();

    // Stops every voice whose source is wave data.
    void StopWaveVoices();
    void StopAll();

    // Scales the music voice and the effect voices on top of their own
    // volumes; see VolumeGain.
    void SetPlayerVolumes(int musicPercent, int soundPercent);

private:
    struct Voice {
        std::unique_ptr<SampleSource> Source;
        float VolumeTarget = 1;
        float LeftTarget = 1, RightTarget = 1;  // volume times balance
        float Left = 0, Right = 0;              // current, moving to the targets
        float Fade = 1;                         // fade level 0..1
        float FadeStep = 0;                     // per output frame
        bool StopWhenFaded = false;
        int Tempo = 100;
        std::uint64_t StartedAt = 0;

        void SetVolume(int percent);
        void SetBalance(int balance);
        void Stop();
    };

    void MixVoice(Voice& voice, float* out, std::size_t frames, float playerGain);

    std::mutex mutex_;
    Voice music_;
    int musicBalance_ = 50;
    float musicPlayerGain_ = 1;
    float soundPlayerGain_ = 1;
    std::array<Voice, EffectVoices> effects_;
    std::vector<float> scratch_;
    std::uint64_t effectsStarted_ = 0;
};

}  // namespace vandrel::platform
