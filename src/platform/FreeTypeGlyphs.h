#pragma once
// Glyphs from installed fonts through FreeType: the 12-pixel bitmap fonts
// (6x12 half-width, 12x12 full-width in gothic and mincho), addressed by
// converting Shift-JIS to their JIS codes, and an outline font rendered
// monochrome at 12 pixels for the characters they lack. Games in another
// code page draw their letters above ASCII from a Unicode bitmap font of the
// same height, through the running game's code page, read when the first
// such letter is drawn. The bitmap fonts are
// read into memory whole when they open (a few milliseconds), so that a
// character drawn for the first time costs microseconds. Rendered masks are
// cached.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Glyphs.h"

namespace vandrel::platform {

struct GlyphFontFiles {
    std::string HalfWidth;   // JIS X 0201 bitmap font, 6x12
    std::string GothicFull;  // JIS X 0208 bitmap font, 12x12
    std::string MinchoFull;
    std::string GothicOutline;  // Unicode outline font, for what the bitmaps lack
    std::string MinchoOutline;
    // Unicode bitmap font, 12 pixels high, for the letters of translated
    // games (Cyrillic, accented Latin); optional.
    std::string Unicode;
    // A TrueType or OpenType font of the player's choice, drawn for every
    // character it has at `ChosenSize` pixels high, narrowed where a letter
    // is wider than its cell or half-width column; the fonts above draw
    // only what it lacks. Optional.
    std::string Chosen;
    int ChosenSize = kGlyphSize;

    // The fonts of Debian's xfonts-shinonome, IPA font and
    // xfonts-efont-unicode packages.
    [[nodiscard]] static GlyphFontFiles Installed();
};

// The JIS X 0208 code of a Shift-JIS double-byte character, or 0 when the
// pair lies outside the 94 x 94 rows.
[[nodiscard]] std::uint16_t ShiftJisToJis(std::uint8_t lead, std::uint8_t trail);

class FreeTypeGlyphs : public Glyphs {
public:
    // Opens the fonts. The Japanese bitmap fonts must open (raises
    // EFileError naming the file); a missing outline or Unicode font only
    // leaves its characters blank.
    explicit FreeTypeGlyphs(const GlyphFontFiles& files = GlyphFontFiles::Installed());
    ~FreeTypeGlyphs() override;
    FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
    FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;

    [[nodiscard]] const GlyphMask& Glyph(GlyphStyle style, std::string_view character) override;
    // Whether the font of the player's choice was named and opened.
    [[nodiscard]] bool ChosenFontOpen() const;

private:
    struct Fonts;
    [[nodiscard]] GlyphMask Render(GlyphStyle style, std::string_view character);

    std::unique_ptr<Fonts> fonts_;
    std::unordered_map<std::uint32_t, GlyphMask> cache_;
    std::uint64_t cacheGeneration_ = 0;
    GlyphMask empty_;
};

}  // namespace vandrel::platform
