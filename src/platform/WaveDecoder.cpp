#include "platform/WaveDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vandrel::platform {
namespace {

struct WaveDeleter {
    void operator()(Uint8* data) const { SDL_FreeWAV(data); }
};

// Longer than any sound or piece of music a game ships; protects against
// headers that claim absurd sizes.
constexpr std::size_t MaximumConvertedBytes = std::size_t{1} << 30;

std::uint32_t ReadLittle32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void WriteLittle32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The decoder allocates what a chunk header claims before it reads, so a
// few bytes claiming gigabytes would take gigabytes. Every chunk size is cut
// to what the file holds; a file cut short still plays what it has.
std::vector<std::uint8_t> WithChunkSizesClamped(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (copy.size() < 12) return copy;
    WriteLittle32(copy, 4, std::min<std::uint32_t>(ReadLittle32(copy, 4), static_cast<std::uint32_t>(copy.size() - 8)));
    std::size_t at = 12;
    while (at + 8 <= copy.size()) {
        const std::size_t room = copy.size() - at - 8;
        const std::uint32_t length =
            std::min<std::uint32_t>(ReadLittle32(copy, at + 4), static_cast<std::uint32_t>(room));
        WriteLittle32(copy, at + 4, length);
        at += 8 + length + (length & 1);
    }
    return copy;
}

}  // namespace

std::shared_ptr<const PcmBuffer> DecodeWave(std::span<const std::uint8_t> file) {
    if (file.empty() || file.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    const std::vector<std::uint8_t> bytes = WithChunkSizesClamped(file);
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 rawLength = 0;
    // The last argument 1 makes SDL close the stream in every case.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &raw, &rawLength)) return nullptr;
    const std::unique_ptr<Uint8, WaveDeleter> data(raw);
    if (spec.freq <= 0 || spec.channels == 0 || rawLength == 0) return nullptr;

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
    if (buffer->Samples.empty()) return nullptr;
    std::memcpy(buffer->Samples.data(), work.data(), buffer->Samples.size() * sizeof(float));
    return buffer;
}

}  // namespace vandrel::platform
