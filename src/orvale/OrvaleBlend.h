#pragma once
// The rule of a blended pixel, shared by the board's portable loops and the
// vector rows so that both give the same colour: each RGB565 channel becomes
// (new·(opacity + 1) + old·(256 − opacity)) div 256.

#include <cstdint>

namespace vandrel {

// Red and blue spread into one 32-bit word (blue in bits 0-12, red from bit
// 16) so that one multiplication weighs both without carries between them.
constexpr std::uint32_t SpreadRedBlue(std::uint32_t p) { return (p & 0x001F) | ((p & 0xF800) << 5); }
constexpr std::uint32_t Green(std::uint32_t p) { return (p >> 5) & 0x3F; }

// The weights of the new and the old colour, out of 256.
struct BlendWeights {
    std::uint32_t add = 0;
    std::uint32_t keep = 0;
};

// For an opacity of 0-254; 255 and above replace the old colour instead.
constexpr BlendWeights WeightsOfOpacity(int opacity) {
    const auto o = static_cast<std::uint32_t>(opacity);
    return {o + 1, 256 - o};
}

constexpr std::uint16_t BlendPixel(BlendWeights w, std::uint16_t color, std::uint16_t old) {
    const std::uint32_t rb = (SpreadRedBlue(color) * w.add + SpreadRedBlue(old) * w.keep) >> 8;
    const std::uint32_t g = (Green(color) * w.add + Green(old) * w.keep) >> 8;
    return static_cast<std::uint16_t>(((rb >> 5) & 0xF800) | (g << 5) | (rb & 0x1F));
}

}  // namespace vandrel
