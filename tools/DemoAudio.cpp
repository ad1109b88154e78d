// Writes the demo's music and sound effects into the game folder at build
// time: Music/Beacon.mid, a slow tune for the night at Beacon Point (a
// standard MIDI file, played with the General MIDI sound font), and
// Sound/Thunder.wav, a crack of lightning that rolls away (16-bit PCM).
// Everything is computed here, so the files are the same on every build.
// Usage: DemoAudio GAMEDIR

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A MIDI variable-length quantity: seven bits a byte, high bit on all but
// the last.
void PutVariable(Bytes& out, std::uint32_t value) {
    Bytes reversed{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) reversed.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

struct Note {
    std::uint32_t start;  // ticks
    std::uint32_t length;
    int channel;
    int key;
    int velocity;
};

constexpr std::uint32_t kBeat = 480;

// A tune in D minor at 72 beats a minute: a melody on strings over a harp
// that rocks between root and fifth, eight bars of four beats.
std::vector<Note> BeaconTune() {
    std::vector<Note> notes;
    // (key, beats) pairs of the melody; key 0 is a rest.
    const int melody[][2] = {{62, 2}, {65, 1}, {69, 1}, {67, 3}, {65, 1}, {64, 2}, {62, 1}, {64, 1}, {65, 4},
                             {69, 2}, {72, 1}, {70, 1}, {69, 3}, {65, 1}, {67, 2}, {64, 2}, {62, 4}};
    std::uint32_t at = 0;
    for (const auto& [key, beats] : melody) {
        if (key != 0) notes.push_back({at, beats * kBeat - 40, 0, key, 84});
        at += beats * kBeat;
    }
    const int roots[] = {50, 46, 48, 45, 50, 46, 43, 45};
    for (int bar = 0; bar < 8; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const int key = roots[bar] + (beat % 2 == 0 ? 0 : 7);
            notes.push_back({(bar * 4 + beat) * kBeat, kBeat - 20, 1, key, beat == 0 ? 72 : 58});
        }
    }
    return notes;
}

Bytes Midi() {
    struct Event {
        std::uint32_t time;
        int order;  // note-offs before note-ons at the same tick
        Bytes data;
    };
    std::vector<Event> events;
    // Tempo (microseconds per beat), then the two instruments: string
    // ensemble and harp.
    events.push_back({0, 0, {0xFF, 0x51, 0x03, 0x0C, 0xB7, 0x1B}});
    events.push_back({0, 0, {0xC0, 48}});
    events.push_back({0, 0, {0xC1, 46}});
    events.push_back({0, 0, {0xB0, 7, 100}});
    events.push_back({0, 0, {0xB1, 7, 88}});
    for (const Note& note : BeaconTune()) {
        const auto channel = static_cast<std::uint8_t>(note.channel);
        events.push_back({note.start,
                          2,
                          {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note.key),
                           static_cast<std::uint8_t>(note.velocity)}});
        events.push_back({note.start + note.length,
                          1,
                          {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note.key), 0}});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    Bytes track;
    std::uint32_t now = 0;
    for (const Event& event : events) {
        PutVariable(track, event.time - now);
        now = event.time;
        track.insert(track.end(), event.data.begin(), event.data.end());
    }
    // End of track after the last bar.
    PutVariable(track, 32 * kBeat - now);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    Bytes file{'M', 'T', 'h', 'd'};
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 0, 2);  // one track
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, kBeat, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

constexpr int kRate = 22050;

// The crack of a close strike (bright noise, gone in a tenth of a second)
// and its rumble (noise with the highs filtered away, swelling and fading
// over 1.8 seconds).
Bytes Thunder() {
    const int count = kRate * 18 / 10;
    std::uint32_t seed = 20261213;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    };
    std::vector<double> samples(static_cast<std::size_t>(count));
    double low = 0.0, lower = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double white = noise();
        low += (white - low) * 0.08;
        lower += (low - lower) * 0.05;
        const double crack = white * std::exp(-t * 40.0) * 0.9;
        const double swell = std::min(1.0, t * 8.0) * std::exp(-t * 2.2);
        const double roll = 1.0 + 0.35 * std::sin(2.0 * std::numbers::pi * 3.1 * t);
        samples[static_cast<std::size_t>(i)] = crack + lower * 9.0 * swell * roll;
    }
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));

    Bytes data;
    for (double s : samples) {
        const auto value = static_cast<std::int16_t>(std::lround(s / peak * 30000.0));
        PutLittleEndian(data, static_cast<std::uint16_t>(value), 2);
    }
    Bytes file{'R', 'I', 'F', 'F'};
    PutLittleEndian(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(file, 16, 4);
    PutLittleEndian(file, 1, 2);  // PCM
    PutLittleEndian(file, 1, 2);  // mono
    PutLittleEndian(file, kRate, 4);
    PutLittleEndian(file, kRate * 2, 4);
    PutLittleEndian(file, 2, 2);
    PutLittleEndian(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(file, static_cast<std::uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << path.string() << ": cannot write\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: DemoAudio GAMEDIR\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool written =
        Write(folder / "Music" / "Beacon.mid", Midi()) && Write(folder / "Sound" / "Thunder.wav", Thunder());
    return written ? 0 : 1;
}
