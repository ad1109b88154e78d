#pragma once
// The font renderer behind game text: one Shift-JIS character at a time as a
// 12x12 mask. Single-byte characters take the left 6 columns; double-byte
// characters the whole cell. The cell's top row is the top of the text line.

#include <array>
#include <cstdint>
#include <string_view>

namespace vandrel::platform {

inline constexpr int kGlyphSize = 12;

// Row-major, kGlyphSize x kGlyphSize; non-zero is ink.
struct GlyphMask {
    std::array<std::uint8_t, kGlyphSize * kGlyphSize> Ink{};

    [[nodiscard]] bool At(int x, int y) const { return Ink[static_cast<std::size_t>(y * kGlyphSize + x)] != 0; }
};

// The two looks a game can choose for its text.
enum class GlyphStyle { Gothic, Mincho };

class Glyphs {
public:
    virtual ~Glyphs() = default;

    // The mask of `character`: one byte, or a Shift-JIS lead byte with its
    // trail byte. A character no font has gives an empty mask. Never raises;
    // the reference stays valid until the next call.
    [[nodiscard]] virtual const GlyphMask& Glyph(GlyphStyle style, std::string_view character) = 0;
};

}  // namespace vandrel::platform
