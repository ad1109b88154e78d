#pragma once
// Sound that a producer decodes while it plays (a movie's sound track):
// interleaved stereo float at MixerRate, pushed by the producer on the game
// thread and pulled by the mixer on the audio thread.

#include <cstddef>
#include <deque>
#include <mutex>
#include <span>

namespace vandrel::platform {

class AudioStream {
public:
    // Producer side.
    void Push(std::span<const float> stereo);
    // No more data will come; playback ends when what is buffered has played.
    void Finish();
    // Drops what is buffered; playback ends at once.
    void Cancel();
    // While paused the mixer hears silence and nothing buffered is used up.
    void SetPaused(bool paused);
    [[nodiscard]] std::size_t BufferedFrames() const;

    // Mixer side: writes `frames` frames, silence where data has not arrived
    // yet. Returns fewer only when the stream has ended.
    std::size_t Pull(float* out, std::size_t frames);

private:
    mutable std::mutex mutex_;
    std::deque<float> samples_;
    bool finished_ = false;
    bool paused_ = false;
};

}  // namespace vandrel::platform
