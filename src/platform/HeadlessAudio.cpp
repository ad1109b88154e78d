/*
 * Renders one mixer frame per FrameElapsed while open and passes every frame to the recorder, if
 * one is set.
 */
#include "platform/HeadlessAudio.h"

#include <algorithm>

namespace vandrel::platform {

void HeadlessAudio::Open() {
    Record("Open");
    open_ = true;
}

void HeadlessAudio::Close() {
    Record("Close");
    open_ = false;
    GetMixer().StopAll();
}

void HeadlessAudio::FrameElapsed() {
    if (open_) {
        GetMixer().Mix(lastFrame_.data(), SamplesPerFrame);
    } else {
        // While closed the frame is zeroed but still recorded, so a recording keeps its frame
        // timing.
        std::fill(lastFrame_.begin(), lastFrame_.end(), 0.0f);
    }
    if (recorder_) recorder_->Append(lastFrame_);
}

void HeadlessAudio::RecordTo(const std::string& path) { recorder_ = std::make_unique<WaveRecorder>(path); }

}  // namespace vandrel::platform
