#pragma once
// Palette rows turned into RGB565 rows 32 pixels at a time, by table
// look-ups in 512-bit vector registers, on x86-64 processors that have the
// byte and word instructions for it. The board asks VectorRowsAvailable and
// otherwise keeps its portable loops; both must give the same pixels.

#include <cstdint>

namespace vandrel {

// w × h pixels: source rows `sourcePitch` indices apart, destination rows
// `destPitch` pixels apart.
struct PaletteRowBlock {
    const std::uint8_t* source = nullptr;
    int sourcePitch = 0;
    std::uint16_t* dest = nullptr;
    int destPitch = 0;
    int w = 0;
    int h = 0;
};

// True when this build targets x86-64 and the processor and operating
// system run 512-bit vector code with byte and word elements (and its
// 256-bit forms). The answer is the same for the whole run.
[[nodiscard]] bool VectorRowsAvailable();

// Writes table[index] for every pixel of the block; with `keyed`, pixels of
// index 0 keep what was there. Any width is handled, and nothing outside
// the block is read or written. Where VectorRowsAvailable is false this is
// a plain loop, so a call is never wrong, only slower.
void DrawPaletteRows(const PaletteRowBlock& block, const std::uint16_t* table, bool keyed);

}  // namespace vandrel
