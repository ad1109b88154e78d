#pragma once
// A font for tests that do not depend on the installed fonts: every
// character is a hollow box, 5 x 10 for one byte and 11 x 10 for two, so a
// drawn picture shows where each character went and how wide it was.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Glyphs.h"

namespace vandrel::testing {

class FakeGlyphs : public platform::Glyphs {
public:
    const platform::GlyphMask& Glyph(platform::GlyphStyle style, std::string_view character) override {
        requests.emplace_back(character);
        styles.push_back(style);
        mask_ = {};
        const int width = character.size() == 1 ? 5 : 11;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool edge = y == 0 || y == 9 || x == 0 || x == width - 1;
                if (edge) mask_.Ink[static_cast<std::size_t>(y * platform::kGlyphSize + x)] = 1;
            }
        }
        return mask_;
    }

    std::vector<std::string> requests;
    std::vector<platform::GlyphStyle> styles;

private:
    platform::GlyphMask mask_;
};

}  // namespace vandrel::testing
