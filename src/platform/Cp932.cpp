/*
 * Converts between code page 932 bytes and UTF-8 through built-in tables. Decoding looks each byte
 * up in kSingleBytes, or for a lead byte the pair in kDoubleBytes. Encoding parses UTF-8 strictly
 * and binary-searches kEncodings by code point. Either direction gives nothing at the first byte
 * or character it cannot convert, never a partial string.
 */
#include "platform/Cp932.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vandrel::platform::cp932 {
namespace {

// One row of the encoding table; a Bytes value above 0xFF holds a lead byte in its high half,
// written first.
struct Encoding {
    char16_t CodePoint;
    std::uint16_t Bytes;
};

#include "platform/Cp932Table.inc"

// A table entry with this value marks a byte or pair that has no character.
constexpr char16_t kNoCharacter = 0xFFFF;

// The lead bytes' order in the table of pairs.
std::optional<std::size_t> LeadIndex(std::uint8_t b) {
    // Lead bytes form two runs, and the second is numbered after the 31 of the first: 0x81 gives
    // 0, 0x9F gives 30 and 0xE0 gives 31.
    if (b >= 0x81 && b <= 0x9F) return b - 0x81;
    if (b >= 0xE0 && b <= 0xFC) return b - 0xE0 + (0x9F - 0x81 + 1);
    return std::nullopt;
}

// Three bytes reach 0xFFFF, the largest value a char16_t table entry holds; e.g. 0x3042 becomes E3
// 81 82.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The code point at `at`, advancing past it; nothing for a sequence that is
// malformed, overlong, a surrogate or beyond Unicode.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // `smallest` rejects overlong forms; e.g. C0 80 decodes to 0, below 0x80, and is refused.
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return codePoint;
}

std::optional<std::uint16_t> Encode(char32_t codePoint) {
    // kEncodings must be sorted by code point for this search to work.
    const auto* found = std::lower_bound(std::begin(kEncodings), std::end(kEncodings), codePoint,
                                         [](const Encoding& e, char32_t c) { return e.CodePoint < c; });
    if (found == std::end(kEncodings) || found->CodePoint != codePoint) return std::nullopt;
    return found->Bytes;
}

}  // namespace

std::optional<std::string> ToUtf8(std::string_view shiftJis) {
    std::string utf8;
    utf8.reserve(shiftJis.size() * 3 / 2);
    for (std::size_t i = 0; i < shiftJis.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(shiftJis[i]);
        // For a lead byte, this single-byte value is replaced by the pair's value before it is
        // checked.
        char16_t codePoint = kSingleBytes[b];
        if (const std::optional<std::size_t> lead = LeadIndex(b)) {
            if (i + 1 >= shiftJis.size()) return std::nullopt;
            const auto trail = static_cast<std::uint8_t>(shiftJis[++i]);
            // The trail byte picks the column within the lead byte's row of kTrailCount entries.
            if (trail < kFirstTrail || trail >= kFirstTrail + kTrailCount) return std::nullopt;
            codePoint = kDoubleBytes[*lead * kTrailCount + (trail - kFirstTrail)];
        }
        if (codePoint == kNoCharacter) return std::nullopt;
        AppendUtf8(utf8, codePoint);
    }
    return utf8;
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
    std::string shiftJis;
    shiftJis.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<char32_t> codePoint = NextUtf8(utf8, at);
        if (!codePoint) return std::nullopt;
        const std::optional<std::uint16_t> bytes = Encode(*codePoint);
        if (!bytes) return std::nullopt;
        if (*bytes > 0xFF) shiftJis += static_cast<char>(*bytes >> 8);
        shiftJis += static_cast<char>(*bytes & 0xFF);
    }
    return shiftJis;
}

}  // namespace vandrel::platform::cp932
