#pragma once
// Wave and MIDI files made by the tests themselves.

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace vandrel::testing {

inline void PutLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A standard MIDI file of the given tracks at 480 ticks per quarter note:
// format 0 for one track, else format 1.
inline std::string StandardMidi(const std::vector<std::string>& tracks) {
    std::string file = "MThd";
    PutBig(file, 6, 4);                                          // header length
    PutBig(file, tracks.size() == 1 ? 0 : 1, 2);                 // format
    PutBig(file, static_cast<std::uint32_t>(tracks.size()), 2);  // track count
    PutBig(file, 480, 2);                                        // ticks per quarter note
    for (const std::string& track : tracks) {
        file += "MTrk";
        PutBig(file, static_cast<std::uint32_t>(track.size()), 4);
        file += track;
    }
    return file;
}

// A PCM wave file; `sample(frame, channel)` gives values in -1..1.
inline std::string WaveFile(int rate, int channels, int bits, std::size_t frames,
                            const std::function<double(std::size_t, int)>& sample) {
    std::string data;
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const double value = sample(f, c);
            if (bits == 8) {
                PutLittle(data, static_cast<std::uint32_t>(std::lround(128 + value * 127)), 1);
            } else {
                PutLittle(data, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
            }
        }
    }
    const int blockAlign = channels * bits / 8;
    std::string file = "RIFF";
    PutLittle(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLittle(file, 16, 4);                                             // fmt chunk size
    PutLittle(file, 1, 2);                                              // PCM
    PutLittle(file, static_cast<std::uint32_t>(channels), 2);           // channels
    PutLittle(file, static_cast<std::uint32_t>(rate), 4);               // frames per second
    PutLittle(file, static_cast<std::uint32_t>(rate * blockAlign), 4);  // bytes per second
    PutLittle(file, static_cast<std::uint32_t>(blockAlign), 2);         // bytes per frame
    PutLittle(file, static_cast<std::uint32_t>(bits), 2);               // bits per sample
    file += "data";
    PutLittle(file, static_cast<std::uint32_t>(data.size()), 4);
    return file + data;
}

// One second of a 440 Hz tone at 22050 Hz, mono, 16 bits.
inline std::string ToneWave(double seconds = 1.0, double level = 0.5) {
    const int rate = 22050;
    return WaveFile(rate, 1, 16, static_cast<std::size_t>(rate * seconds), [=](std::size_t f, int) {
        return level * std::sin(2 * M_PI * 440.0 * static_cast<double>(f) / rate);
    });
}

// Format 0, 480 ticks per quarter note at the default 120 beats per minute:
// one note held for `ticks` (960 ticks are one second).
inline std::string MidiFile(std::uint32_t ticks = 960) {
    std::string track;
    track += std::string("\x00\x90\x3c\x64", 4);  // delta 0, note on, middle C, velocity 100
    // Delta time as a variable-length quantity.
    std::string delta;
    std::uint32_t value = ticks;
    delta.push_back(static_cast<char>(value & 0x7F));
    while (value >>= 7) delta.insert(delta.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    track += delta + std::string("\x80\x3c\x40", 3);  // note off
    track += std::string("\x00\xff\x2f\x00", 4);      // end of track
    return StandardMidi({track});
}

// Format 0, 480 ticks a beat at 120 beats a minute (960 ticks a second):
// A4 (440 Hz) for the first half second, then E5 (659.3 Hz) for the second;
// with `mark`, controller 111 stands between them.
inline std::string TwoNoteMidi(bool mark) {
    std::string track;
    track += std::string("\x00\xc0\x00", 3);                // program 0, piano
    track += std::string("\x00\x90\x45\x64", 4);            // note on A4
    track += std::string("\x83\x60\x80\x45\x40", 5);        // 480 ticks later, note off
    if (mark) track += std::string("\x00\xb0\x6f\x00", 4);  // controller 111
    track += std::string("\x00\x90\x4c\x64", 4);            // note on E5
    track += std::string("\x83\x60\x80\x4c\x40", 5);        // 480 ticks later, note off
    track += std::string("\x00\xff\x2f\x00", 4);            // end of track
    return StandardMidi({track});
}

inline constexpr double A4 = 440.0, E5 = 659.26;

// Sum of squares of one channel (0 left, 1 right) of interleaved stereo.
inline double Energy(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2) sum += stereo[i] * stereo[i];
    return sum;
}

inline double Energy(const std::vector<float>& stereo) { return Energy(stereo, 0) + Energy(stereo, 1); }

// The amplitude of the `hertz` component of one channel of interleaved
// stereo at `rate`: a single bin of a discrete Fourier transform over the
// whole stretch. A sine of amplitude A at that pitch gives about A.
inline double ToneAmplitude(const std::vector<float>& stereo, int channel, double hertz, int rate = 44100) {
    std::complex<double> sum;
    std::size_t count = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++count) {
        const double phase = -2 * std::numbers::pi * hertz * static_cast<double>(count) / rate;
        sum += static_cast<double>(stereo[i]) * std::polar(1.0, phase);
    }
    return count == 0 ? 0 : 2 * std::abs(sum) / static_cast<double>(count);
}

// The interleaved samples of a 16-bit stereo wave file as the recorder
// writes it (a 44-byte header); empty when it is not one.
inline std::vector<float> ReadRecording(const std::string& bytes) {
    std::vector<float> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return samples;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                     static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        samples.push_back(static_cast<float>(value) / 32767.0f);
    }
    return samples;
}

}  // namespace vandrel::testing
