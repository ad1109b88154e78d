#pragma once
// A sound font small enough to write by hand: one preset (bank 0, program
// 0) whose one instrument loops a sine sample. Its root key 69 sounds at
// `rootHertz`, so a note played with it is told apart by its pitch from the
// same note played by any General MIDI font.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace vandrel::testing {

namespace sf2 {

inline void AppendLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A fixed-width, zero-padded name as the record lists store them.
inline void PutName(std::string& out, std::string_view name, std::size_t width) {
    std::string padded(name);
    padded.resize(width, '\0');
    out += padded;
}

inline std::string Chunk(std::string_view id, const std::string& body) {
    std::string chunk(id);
    AppendLittle(chunk, static_cast<std::uint32_t>(body.size()), 4);
    return chunk + body;
}

inline std::string List(std::string_view type, const std::string& body) {
    return Chunk("LIST", std::string(type) + body);
}

// Generator records: operator, then amount.
inline std::string Generators(std::initializer_list<std::pair<int, int>> generators) {
    std::string out;
    for (const auto& [op, amount] : generators) {
        AppendLittle(out, static_cast<std::uint32_t>(op), 2);
        AppendLittle(out, static_cast<std::uint32_t>(amount), 2);
    }
    return out;
}

// Bag records: first generator, first modulator.
inline std::string Bags(std::initializer_list<int> firstGenerators) {
    std::string out;
    for (const int first : firstGenerators) {
        AppendLittle(out, static_cast<std::uint32_t>(first), 2);
        AppendLittle(out, 0, 2);
    }
    return out;
}

}  // namespace sf2

inline std::string SineSoundFont(double rootHertz) {
    using namespace sf2;
    // Whole cycles fill the loop, so it has no seam.
    constexpr std::uint32_t sampleRate = 48000;
    const auto cycle = static_cast<std::uint32_t>(std::lround(sampleRate / rootHertz));
    const std::uint32_t length = cycle * 10;
    std::string samples;
    for (std::uint32_t i = 0; i < length; ++i) {
        const double value = 0.5 * std::sin(2 * std::numbers::pi * i / cycle);
        AppendLittle(samples, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    samples.append(46 * 2, '\0');  // the silence every sample is followed by

    std::string presets;  // name, program, bank, first bag, library, genre, morphology
    PutName(presets, "Sine", 20);
    presets += std::string(4, '\0');
    AppendLittle(presets, 0, 2);
    presets += std::string(12, '\0');
    PutName(presets, "EOP", 20);
    presets += std::string(4, '\0');
    AppendLittle(presets, 1, 2);
    presets += std::string(12, '\0');

    std::string instruments;  // name, first bag
    PutName(instruments, "Sine", 20);
    AppendLittle(instruments, 0, 2);
    PutName(instruments, "EOI", 20);
    AppendLittle(instruments, 1, 2);

    std::string headers;  // name, start, end, loop start, loop end, rate, root key, correction, link, type
    PutName(headers, "Sine", 20);
    for (const std::uint32_t value : {0u, length, 0u, length, sampleRate}) AppendLittle(headers, value, 4);
    headers += static_cast<char>(69);
    headers += '\0';
    AppendLittle(headers, 0, 2);
    AppendLittle(headers, 1, 2);  // mono
    PutName(headers, "EOS", 46);

    constexpr int instrument = 41, sampleModes = 54, sampleId = 53;
    const std::string info =
        List("INFO", Chunk("ifil", std::string("\x02\x00\x01\x00", 4)) + Chunk("isng", std::string("EMU8000\0", 8)) +
                         Chunk("INAM", std::string("Sine\0\0", 6)));
    const std::string data = List("sdta", Chunk("smpl", samples));
    const std::string records =
        List("pdta", Chunk("phdr", presets) + Chunk("pbag", Bags({0, 1})) + Chunk("pmod", std::string(10, '\0')) +
                         Chunk("pgen", Generators({{instrument, 0}, {0, 0}})) + Chunk("inst", instruments) +
                         Chunk("ibag", Bags({0, 2})) + Chunk("imod", std::string(10, '\0')) +
                         Chunk("igen", Generators({{sampleModes, 1}, {sampleId, 0}, {0, 0}})) + Chunk("shdr", headers));
    return Chunk("RIFF", "sfbk" + info + data + records);
}

}  // namespace vandrel::testing
