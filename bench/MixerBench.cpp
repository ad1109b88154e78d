// Cost of mixing: one MIDI piece and eight sound effects, as in a busy
// battle. Each iteration renders one second of audio through the headless
// output, so the time per iteration is the share of one core that mixing
// takes (the "core_percent" counter, from processor time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AudioFixtures.h"
#include "platform/HeadlessAudio.h"

namespace {

namespace fs = std::filesystem;

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Two seconds of a tone at 22050 Hz, mono, 16 bits.
std::string ToneWave(double frequency) {
    const int rate = 22050;
    std::string data;
    for (int i = 0; i < 2 * rate; ++i) {
        const double value = 0.3 * std::sin(2 * M_PI * frequency * i / rate);
        PutLittle(data, static_cast<std::uint32_t>(static_cast<std::int16_t>(value * 32767)), 2);
    }
    std::string file = "RIFF";
    PutLittle(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLittle(file, 16, 4);
    PutLittle(file, 1, 2);
    PutLittle(file, 1, 2);
    PutLittle(file, rate, 4);
    PutLittle(file, rate * 2, 4);
    PutLittle(file, 2, 2);
    PutLittle(file, 16, 2);
    file += "data";
    PutLittle(file, static_cast<std::uint32_t>(data.size()), 4);
    return file + data;
}

// Ten seconds of four-note chords on four instruments, a new chord every
// eighth note at 120 beats per minute: busier than most game music.
std::string ChordMidi() {
    std::string track;
    for (std::uint8_t channel = 0; channel < 4; ++channel) {
        track += std::string{0, static_cast<char>(0xC0 | channel), static_cast<char>(channel * 8)};
    }
    for (int chord = 0; chord < 80; ++chord) {
        for (std::uint8_t channel = 0; channel < 4; ++channel) {
            track +=
                std::string{0, static_cast<char>(0x90 | channel), static_cast<char>(48 + channel * 7 + chord % 5), 90};
        }
        for (std::uint8_t channel = 0; channel < 4; ++channel) {
            // Delta 240 ticks (0x81 0x70) before the first note off.
            if (channel == 0) track += "\x81\x70";
            else track.push_back(0);
            track +=
                std::string{static_cast<char>(0x80 | channel), static_cast<char>(48 + channel * 7 + chord % 5), 64};
        }
    }
    track += std::string("\x00\xff\x2f\x00", 4);
    return vandrel::testing::StandardMidi({track});
}

void BM_MixOneSecond(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "vandrel-mixer-bench";
    fs::create_directories(folder);
    const std::string midi = (folder / "chords.mid").string();
    std::ofstream(midi, std::ios::binary) << ChordMidi();
    std::vector<std::string> sounds;
    for (int i = 0; i < 8; ++i) {
        sounds.push_back((folder / ("sound" + std::to_string(i) + ".wav")).string());
        std::ofstream(sounds.back(), std::ios::binary) << ToneWave(220.0 * (i + 1));
    }

    vandrel::platform::HeadlessAudio audio;
    audio.Open();
    audio.PlayMusic(midi);
    audio.SetMusicVolume(80);
    int second = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        // Every second the eight effects start again (each lasts two seconds
        // at tempo 100 and less at the faster tempos), so all eight play.
        for (int i = 0; i < 8; ++i) audio.PlaySound(sounds[i], 90, 90 + 5 * i + second % 3, 10 * i + 10);
        for (int frame = 0; frame < 60; ++frame) audio.FrameElapsed();
        ++second;
    }
    // Processor time, not wall time: the machine may be shared.
    const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["core_percent"] = 100.0 * cpuSeconds / static_cast<double>(state.iterations());
    audio.Close();
    fs::remove_all(folder);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
