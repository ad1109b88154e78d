// Cost of compressed music: how long PlayMusic takes until the first frame
// of samples is mixed, and the share of one core that decoding takes while
// it plays ("core_percent": processor time per second of sound). The music
// is three minutes of a chord, as long as a game's piece.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <string>

#include "AudioEncoder.h"
#include "platform/AudioFileDecoder.h"
#include "platform/HeadlessAudio.h"

namespace {

namespace fs = std::filesystem;
using vandrel::tools::AudioFormatNamed;

// Written once per format and kept for every benchmark of the run.
std::string MusicFile(const char* formatName) {
    const auto& format = AudioFormatNamed(formatName);
    const fs::path path = fs::temp_directory_path() / (std::string("vandrel-decode-bench.") + format.Extension);
    if (!fs::exists(path)) {
        const double rate = format.Rate;
        vandrel::tools::AudioEncoder::Write(path.string(), format, static_cast<std::size_t>(180 * rate),
                                            [rate](std::size_t i) {
                                                const double t = static_cast<double>(i) / rate;
                                                return 0.2 * (std::sin(2 * std::numbers::pi * 220 * t) +
                                                              std::sin(2 * std::numbers::pi * 277 * t) +
                                                              std::sin(2 * std::numbers::pi * 330 * t));
                                            });
    }
    return path.string();
}

void BM_StartToFirstSamples(benchmark::State& state, const char* formatName) {
    const std::string music = MusicFile(formatName);
    vandrel::platform::HeadlessAudio audio;
    audio.Open();
    for (auto _ : state) {
        audio.PlayMusic(music);
        audio.FrameElapsed();
        benchmark::DoNotOptimize(audio.LastFrame().data());
    }
    audio.Close();
}
BENCHMARK_CAPTURE(BM_StartToFirstSamples, mp3, "MP3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstSamples, ogg, "Ogg Vorbis")->Unit(benchmark::kMillisecond);

void BM_DecodeOneSecond(benchmark::State& state, const char* formatName) {
    const std::string music = MusicFile(formatName);
    vandrel::platform::StreamingFileSource source(vandrel::platform::AudioFileDecoder::Open(music), true);
    std::vector<float> out(vandrel::platform::SamplesPerFrame * 2);
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) source.Render(out.data(), vandrel::platform::SamplesPerFrame);
        benchmark::DoNotOptimize(out.data());
    }
    // Processor time, not wall time: the machine may be shared.
    const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["core_percent"] = 100.0 * cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_DecodeOneSecond, mp3, "MP3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeOneSecond, ogg, "Ogg Vorbis")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeOneSecond, opus, "Opus")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeOneSecond, flac, "FLAC")->Unit(benchmark::kMillisecond);

}  // namespace
