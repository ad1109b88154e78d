#pragma once
// Palette rows turned into RGB565 rows 32 pixels at a time, by table
// look-ups in 512-bit vector registers, on x86-64 processors that have the
// byte and word instructions for it. The board asks VectorRowsAvailable and
// otherwise keeps its portable loops; both must give the same pixels.

#include <cstdint>

#include "orvale/OrvaleBlend.h"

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

// Every function below handles any width, reads and writes nothing outside
// its blocks, and where VectorRowsAvailable is false is a plain loop, so a
// call is never wrong, only slower. The colour table is read once per call,
// so a call of many rows pays for it once.

// Writes table[index] for every pixel of the block; with `keyed`, pixels of
// index 0 keep what was there.
void DrawPaletteRows(const PaletteRowBlock& block, const std::uint16_t* table, bool keyed);

// The same, each written pixel blended with what was there by `weights`.
void BlendPaletteRows(const PaletteRowBlock& block, const std::uint16_t* table, bool keyed, BlendWeights weights);

// A keyed block over an opaque one of the same size, rows `lowerPitch`
// indices apart from `lower`: where the upper index is 0 the lower pixel's
// colour is written, elsewhere the upper one's.
void DrawPaletteRowsOver(const PaletteRowBlock& upper, const std::uint16_t* upperTable, const std::uint8_t* lower,
                         int lowerPitch, const std::uint16_t* lowerTable);

}  // namespace vandrel
