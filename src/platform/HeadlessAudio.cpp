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
        std::fill(lastFrame_.begin(), lastFrame_.end(), 0.0f);
    }
}

}  // namespace vandrel::platform
