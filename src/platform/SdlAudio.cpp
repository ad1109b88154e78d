/*
 * Runs the shared mixer audio on an SDL output device. Open starts SDL's audio subsystem, opens
 * the device at the mixer's rate and format, and unpauses it. From then on SDL's audio thread
 * calls Callback, which has the mixer fill each buffer. Close undoes these steps in reverse and is
 * also run by the destructor.
 */
#include "platform/SdlAudio.h"

#include <SDL.h>

#include <atomic>
#include <iostream>

#include "platform/Exception.h"

namespace vandrel::platform {
namespace {

std::atomic<bool> silenceReported{false};

void ReportSilence(const std::string& reason) {
    // The exchange makes only the first failure in the process print, even with several instances
    // or threads.
    if (!silenceReported.exchange(true)) std::cerr << "vandrel: no audio output (" << reason << "); playing silently\n";
}

}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Open() {
    // A second Open while the device is open does nothing.
    if (device_ != 0) return;
    if (!subsystemStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ReportSilence(SDL_GetError());
            return;
        }
        subsystemStarted_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = MixerRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlAudio::Callback;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the device wants, so the
    // mixer always runs at its own rate and format.
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    // With no device, Active() stays false, so the calls MixerAudio guards are ignored.
    if (device_ == 0) {
        ReportSilence(SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::Close() {
    // Closing the device first stops SDL's callback, so the mixer is no longer being read when
    // StopAll clears it.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    GetMixer().StopAll();
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

void SdlAudio::RecordTo(const std::string&) {
    throw Exception("the sound of a run can be recorded only without a window (--headless)");
}

void SdlAudio::Callback(void* self, unsigned char* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    // length is in bytes, and a frame is two floats; for example, 8192 bytes give 1024 frames.
    const auto frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    audio->GetMixer().Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace vandrel::platform
