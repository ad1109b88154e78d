// Writes the demo's music and sound effects into the game folder at build
// time: Music/Beacon.mid, a slow tune for the night at Beacon Point (a
// standard MIDI file, played with the General MIDI sound font);
// Music/Skirmish.mp3, the battle music, and Music/Fanfare.ogg, the victory
// tune (plucked notes rendered here, then encoded); and Sound/Thunder.wav, a
// crack of lightning that rolls away (IMA ADPCM, as old games store it).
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

#include "AudioEncoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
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
std::vector<double> Thunder() {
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
    for (double& s : samples) s = s / peak * 0.92;
    return samples;
}

// A plucked note: a few harmonics under a quick attack and a long decay.
double Pluck(double hertz, double t) {
    const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 3.0);
    double sum = 0.0;
    for (int harmonic = 1; harmonic <= 4; ++harmonic) {
        sum += std::sin(2.0 * std::numbers::pi * hertz * harmonic * t) / (harmonic * harmonic);
    }
    return envelope * sum;
}

double KeyHertz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

struct Plucked {
    double start;  // seconds
    int key;
    double level;
};

// Renders the notes, each ringing for up to two seconds, into `seconds` of
// sound at `rate`; notes that ring past the end wrap round to the start, so
// the piece loops without a seam.
std::vector<double> Render(const std::vector<Plucked>& notes, double seconds, int rate) {
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<double> samples(count);
    for (const Plucked& note : notes) {
        const auto first = static_cast<std::size_t>(note.start * rate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(2 * rate); ++i) {
            samples[(first + i) % count] += note.level * Pluck(KeyHertz(note.key), static_cast<double>(i) / rate);
        }
    }
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    for (double& s : samples) s = s / peak * 0.8;
    return samples;
}

// Battle: A minor at 150 beats a minute, a running bass under a short
// figure, four bars.
std::vector<double> Skirmish(int rate) {
    const double beat = 60.0 / 150.0;
    std::vector<Plucked> notes;
    notes.reserve(32);
    const int bass[] = {45, 45, 52, 45, 43, 43, 50, 43, 41, 41, 48, 41, 40, 40, 47, 44};
    for (int i = 0; i < 16; ++i) notes.push_back({i * beat, bass[i], 0.7});
    const int figure[] = {69, 72, 76, 74, 72, 71, 69, 71, 72, 74, 76, 77, 76, 74, 71, 68};
    for (int i = 0; i < 16; ++i) notes.push_back({i * beat + beat / 2, figure[i], 0.45});
    return Render(notes, 16 * beat, rate);
}

// Victory: a rising C major arpeggio and a held chord, then a rest.
std::vector<double> Fanfare(int rate) {
    std::vector<Plucked> notes;
    notes.reserve(9);
    const int rise[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) notes.push_back({i * 0.15, rise[i], 0.6});
    for (int key : {60, 64, 67, 72, 76}) notes.push_back({0.6, key, 0.4});
    return Render(notes, 3.0, rate);
}

bool Encode(const std::filesystem::path& path, const char* formatName, const std::vector<double>& samples) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    try {
        vandrel::tools::AudioEncoder::Write(path.string(), vandrel::tools::AudioFormatNamed(formatName), samples.size(),
                                            [&samples](std::size_t i) { return samples[i]; });
    } catch (const std::exception& failure) {
        std::cerr << path.string() << ": " << failure.what() << "\n";
        return false;
    }
    return true;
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
    try {
        const auto& mp3 = vandrel::tools::AudioFormatNamed("MP3");
        const auto& ogg = vandrel::tools::AudioFormatNamed("Ogg Vorbis");
        const bool written = Write(folder / "Music" / "Beacon.mid", Midi()) &&
                             Encode(folder / "Music" / "Skirmish.mp3", mp3.Name, Skirmish(mp3.Rate)) &&
                             Encode(folder / "Music" / "Fanfare.ogg", ogg.Name, Fanfare(ogg.Rate)) &&
                             Encode(folder / "Sound" / "Thunder.wav", "wave IMA ADPCM", Thunder());
        return written ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cerr << "DemoAudio: " << failure.what() << "\n";
        return 1;
    }
}
