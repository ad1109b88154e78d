/*
 * A mutex-guarded queue of interleaved stereo floats: Push appends for the producer, Pull drains
 * it for the mixer, and Finish, Cancel and SetPaused set the flags by which Pull chooses between
 * data, silence and the end.
 */
#include "platform/AudioStream.h"

#include <algorithm>

namespace vandrel::platform {

void AudioStream::Push(std::span<const float> stereo) {
    std::lock_guard lock(mutex_);
    // Data pushed after Finish or Cancel is dropped.
    if (finished_) return;
    samples_.insert(samples_.end(), stereo.begin(), stereo.end());
}

void AudioStream::Finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
}

void AudioStream::Cancel() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    finished_ = true;
}

void AudioStream::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

std::size_t AudioStream::BufferedFrames() const {
    std::lock_guard lock(mutex_);
    return samples_.size() / 2;
}

std::size_t AudioStream::Pull(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    // A paused stream still reports its end once it is finished and empty, so a pause cannot keep
    // an ended stream alive.
    if (paused_ && !(finished_ && samples_.empty())) {
        std::fill(out, out + frames * 2, 0.0f);
        return frames;
    }
    const std::size_t available = std::min(frames, samples_.size() / 2);
    std::copy_n(samples_.begin(), available * 2, out);
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(available * 2));
    // Example: asked for 512 frames with 300 buffered, an unfinished stream pads with silence and
    // returns 512; a finished one returns 300.
    if (available == frames || finished_) return available;
    std::fill(out + available * 2, out + frames * 2, 0.0f);
    return frames;
}

}  // namespace vandrel::platform
