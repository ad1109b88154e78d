#include "platform/WaveDecoder.h"

#include <SDL.h>

#include <cstring>

namespace vandrel::platform {
namespace {

struct WaveDeleter {
    void operator()(Uint8* data) const { SDL_FreeWAV(data); }
};

// Longer than any sound or piece of music a game ships; protects against
// headers that claim absurd sizes.
constexpr std::size_t MaximumConvertedBytes = std::size_t{1} << 30;

}  // namespace

std::shared_ptr<const PcmBuffer> DecodeWave(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 rawLength = 0;
    // The last argument 1 makes SDL close the stream in every case.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &raw, &rawLength)) return nullptr;
    const std::unique_ptr<Uint8, WaveDeleter> data(raw);
    if (spec.freq <= 0 || spec.channels == 0) return nullptr;

    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, spec.freq) < 0) {
        return nullptr;
    }
    const std::size_t convertedBytes = static_cast<std::size_t>(rawLength) * static_cast<std::size_t>(convert.len_mult);
    if (convertedBytes > MaximumConvertedBytes) return nullptr;
    std::vector<Uint8> work(convertedBytes);
    std::memcpy(work.data(), raw, rawLength);
    convert.buf = work.data();
    convert.len = static_cast<int>(rawLength);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) return nullptr;
    const std::size_t resultBytes = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : rawLength;

    auto buffer = std::make_shared<PcmBuffer>();
    buffer->Rate = spec.freq;
    // Whole stereo frames only.
    buffer->Samples.resize(resultBytes / (2 * sizeof(float)) * 2);
    std::memcpy(buffer->Samples.data(), work.data(), buffer->Samples.size() * sizeof(float));
    return buffer;
}

}  // namespace vandrel::platform
