#pragma once
// Audio without a device: the same mixer renders one frame of samples per
// FrameElapsed and throws them away, so playing, looping and the MIDI tick
// advance exactly with frames; it can record them into a wave file. Keeps a log of the calls made, for tests of
// the callers, and the samples of the last frame, for tests of the sound.

#include <memory>
#include <string>
#include <vector>

#include "platform/MixerAudio.h"
#include "platform/WaveRecorder.h"

namespace vandrel::platform {

class HeadlessAudio : public MixerAudio {
public:
    void Open() override;
    void Close() override;
    void FrameElapsed() override;
    void RecordTo(const std::string& path) override;

    // "PlayMusic /path", "SetMusicVolume 80", ... in call order.
    [[nodiscard]] const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // The interleaved stereo samples of the last frame.
    [[nodiscard]] const std::vector<float>& LastFrame() const { return lastFrame_; }

protected:
    [[nodiscard]] bool Active() const override { return open_; }
    void Record(const std::string& call) override { calls_.push_back(call); }

private:
    bool open_ = false;
    std::vector<std::string> calls_;
    std::vector<float> lastFrame_ = std::vector<float>(SamplesPerFrame * 2);
    std::unique_ptr<WaveRecorder> recorder_;
};

}  // namespace vandrel::platform
