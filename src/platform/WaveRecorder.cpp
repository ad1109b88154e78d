/*
 * Streams what the mixer plays into a 16-bit stereo PCM wave file at MixerRate. The constructor
 * writes a header with zero sizes at once. Append turns each float batch into little-endian 16-bit
 * samples and counts only the bytes that reach the file. The destructor seeks back to the start
 * and rewrites the header with that count.
 */
#include "platform/WaveRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Exception.h"
#include "platform/Mixer.h"

namespace vandrel::platform {
namespace {

constexpr std::uint32_t Channels = 2;
constexpr std::uint32_t BytesPerSample = 2;
constexpr std::size_t HeaderBytes = 44;
// A RIFF size field holds 32 bits; a longer run keeps its first four
// gigabytes.
constexpr std::uint64_t MaximumDataBytes = 0xFFFFFFFFu - HeaderBytes;

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, const char* text) { out.insert(out.end(), text, text + 4); }

}  // namespace

WaveRecorder::WaveRecorder(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw EFileError("Cannot create file \"" + path + "\"");
    WriteHeader();
}

WaveRecorder::~WaveRecorder() {
    // Seeking back lets the final sizes overwrite the placeholder header from the constructor;
    // file_ is closed only after this body runs.
    if (std::fseek(file_.get(), 0, SEEK_SET) == 0) WriteHeader();
}

void WaveRecorder::WriteHeader() {
    const auto data = static_cast<std::uint32_t>(dataBytes_);
    std::vector<std::uint8_t> header;
    PutText(header, "RIFF");
    // The RIFF size counts everything after its own eight bytes: with 1000 data bytes it is 1000 +
    // 44 - 8 = 1036.
    PutLittle(header, data + HeaderBytes - 8, 4);
    PutText(header, "WAVE");
    PutText(header, "fmt ");
    PutLittle(header, 16, 4);  // format chunk size
    PutLittle(header, 1, 2);   // PCM
    PutLittle(header, Channels, 2);
    PutLittle(header, MixerRate, 4);
    PutLittle(header, MixerRate * Channels * BytesPerSample, 4);  // bytes per second
    PutLittle(header, Channels * BytesPerSample, 2);              // bytes per frame
    PutLittle(header, BytesPerSample * 8, 2);                     // bits per sample
    PutText(header, "data");
    PutLittle(header, data, 4);
    std::fwrite(header.data(), 1, header.size(), file_.get());
}

void WaveRecorder::Append(std::span<const float> stereo) {
    // A batch that would pass the limit is dropped whole, so the count always fits the 32-bit size
    // field.
    if (dataBytes_ + stereo.size() * BytesPerSample > MaximumDataBytes) return;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(stereo.size() * BytesPerSample);
    for (const float sample : stereo) {
        // Clamping first keeps the product within -32767..32767, so the cast never wraps; 0.5
        // gives lround(16383.5) = 16384.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutLittle(bytes, static_cast<std::uint16_t>(value), 2);
    }
    // Only a complete write is counted in dataBytes_, the size the header will claim.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size()) dataBytes_ += bytes.size();
}

}  // namespace vandrel::platform
