#pragma once
// Audio through SDL's output device; the device's callback pulls samples
// from the mixer on SDL's audio thread.

#include "platform/MixerAudio.h"

namespace vandrel::platform {

class SdlAudio : public MixerAudio {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Without a device (or without SDL audio at all) the player goes on
    // silently; the reason goes to stderr once per process.
    void Open() override;
    void Close() override;
    void FrameElapsed() override {}
    void RecordTo(const std::string& path) override;

protected:
    [[nodiscard]] bool Active() const override { return device_ != 0; }

private:
    static void Callback(void* self, unsigned char* stream, int length);

    unsigned device_ = 0;
    bool subsystemStarted_ = false;
};

}  // namespace vandrel::platform
