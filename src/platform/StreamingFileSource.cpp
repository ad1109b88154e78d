// What plays a decoded file, whichever decoder the build has.
#include "platform/AudioFileDecoder.h"

#include <algorithm>

namespace vandrel::platform {
namespace {

constexpr int MinimumTempo = 10;
constexpr int MaximumTempo = 1000;

// Longer than any sound a game keeps in memory; protects against a file
// that decodes to hours.
constexpr std::size_t MaximumWholeFrames = std::size_t{MixerRate} * 60 * 20;

}  // namespace

std::shared_ptr<const PcmBuffer> DecodeWholeFile(const std::string& path) {
    const auto decoder = AudioFileDecoder::Open(path);
    if (!decoder) return nullptr;
    auto buffer = std::make_shared<PcmBuffer>();
    buffer->Rate = decoder->Rate();
    while (buffer->Frames() < MaximumWholeFrames && decoder->DecodeMore(buffer->Samples)) {
    }
    if (buffer->Samples.empty()) return nullptr;
    return buffer;
}

StreamingFileSource::StreamingFileSource(std::unique_ptr<AudioFileDecoder> decoder, bool loop)
    : decoder_(std::move(decoder)), loop_(loop) {
    SetTempo(100);
}

void StreamingFileSource::SetTempo(int percent) {
    const int tempo = std::clamp(percent, MinimumTempo, MaximumTempo);
    step_ = static_cast<double>(decoder_->Rate()) / MixerRate * tempo / 100.0;
}

bool StreamingFileSource::Fill(std::size_t index) {
    while (window_.size() / 2 <= index) {
        if (ended_) return false;
        if (decoder_->DecodeMore(window_)) continue;
        const std::size_t seam = window_.size() / 2;
        // A pass that decoded nothing would rewind forever.
        const bool emptyPass = seam == passStart_;
        if (!loop_ || emptyPass || !decoder_->Rewind()) {
            ended_ = true;
            return false;
        }
        passStart_ = seam;
        if (!seam_) seam_ = seam;
    }
    return true;
}

void StreamingFileSource::DropPlayed() {
    // At the end of a single sound the position may stand past the window.
    const std::size_t played = std::min(static_cast<std::size_t>(position_), window_.size() / 2);
    if (played == 0) return;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(played * 2));
    position_ -= static_cast<double>(played);
    passStart_ -= std::min(passStart_, played);
    if (seam_) seam_ = *seam_ - std::min(*seam_, played);
}

std::size_t StreamingFileSource::Render(float* out, std::size_t frames) {
    std::size_t i = 0;
    for (; i < frames; ++i) {
        const auto index = static_cast<std::size_t>(position_);
        if (!Fill(index)) break;
        if (seam_ && index >= *seam_) looped_ = true;
        // Across a loop's seam the next frame is the next pass's first; a
        // single sound holds its last sample rather than reading past it.
        const std::size_t next = Fill(index + 1) ? index + 1 : index;
        const auto fraction = static_cast<float>(position_ - static_cast<double>(index));
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const float here = window_[2 * index + channel];
            out[2 * i + channel] = here + (window_[2 * next + channel] - here) * fraction;
        }
        position_ += step_;
    }
    DropPlayed();
    return i;
}
}  // namespace vandrel::platform
