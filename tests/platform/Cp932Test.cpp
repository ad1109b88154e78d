// Shift-JIS game text goes through the table made from glibc iconv's CP932;
// where glibc is at hand the table must agree with it byte for byte.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/TextCodec.h"

namespace vandrel::platform {
namespace {

// glibc iconv, the reference; nothing where the C library has no CP932.
class ReferenceConverter {
public:
    ReferenceConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~ReferenceConverter() {
        if (Available()) iconv_close(handle_);
    }
    ReferenceConverter(const ReferenceConverter&) = delete;
    ReferenceConverter& operator=(const ReferenceConverter&) = delete;

    [[nodiscard]] bool Available() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    [[nodiscard]] std::optional<std::string> Convert(const std::string& text) const {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out(text.size() * 4 + 8, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* to = out.data();
        std::size_t toLeft = out.size();
        constexpr auto kFailed = static_cast<std::size_t>(-1);
        if (iconv(handle_, &in, &inLeft, &to, &toLeft) == kFailed) return std::nullopt;
        if (iconv(handle_, nullptr, nullptr, &to, &toLeft) == kFailed) return std::nullopt;
        out.resize(out.size() - toLeft);
        return out;
    }

private:
    iconv_t handle_;
};

std::string Bytes(std::uint16_t pair) {
    return pair > 0xFF ? std::string{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)}
                       : std::string(1, static_cast<char>(pair));
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TEST(Cp932Test, EverySingleByteAndPairDecodesAsGlibcDoes) {
    const ReferenceConverter glibc("UTF-8", "CP932");
    if (!glibc.Available()) GTEST_SKIP() << "this C library has no CP932 to compare with";
    for (int b = 0; b < 0x100; ++b) {
        const std::string single(1, static_cast<char>(b));
        EXPECT_EQ(ShiftJisToUtf8(single), glibc.Convert(single)) << "byte " << std::hex << b;
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!IsLead(lead)) continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(ShiftJisToUtf8(pair), glibc.Convert(pair)) << std::hex << lead << " " << trail;
        }
    }
}

TEST(Cp932Test, EveryCharacterEncodesAsGlibcDoes) {
    const ReferenceConverter glibc("CP932", "UTF-8");
    if (!glibc.Available()) GTEST_SKIP() << "this C library has no CP932 to compare with";
    // Characters that several pairs decode to must come back as the one pair
    // glibc chooses, so a name typed in the game matches the database's.
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!IsLead(lead)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::optional<std::string> utf8 =
                ShiftJisToUtf8(std::string{static_cast<char>(lead), static_cast<char>(trail)});
            if (!utf8) continue;
            ASSERT_EQ(Utf8ToShiftJis(*utf8), glibc.Convert(*utf8)) << std::hex << lead << " " << trail;
        }
    }
}

TEST(Cp932Test, RowsShiftJisAloneDoesNotHave) {
    struct Case {
        const char* name;
        std::uint16_t bytes;
        std::string utf8;
        std::uint16_t encodedBack;
    };
    const Case cases[] = {
        {"NEC row 13 circled one", 0x8740, "①", 0x8740},
        {"NEC row 13 roman one", 0x8754, "Ⅰ", 0x8754},
        {"IBM extension small roman one", 0xFA40, "ⅰ", 0xFA40},
        {"IBM extension roman one, kept in NEC row 13", 0xFA4A, "Ⅰ", 0x8754},
        {"NEC-selected IBM kanji, kept among the IBM extensions", 0xED40, "纊", 0xFA5C},
        {"NEC-selected IBM not sign, kept in JIS", 0xEEF9, "￢", 0x81CA},
        {"full-width tilde, not the wave dash", 0x8160, "～", 0x8160},
        {"user-defined area", 0xF040, "\xEE\x80\x80", 0xF040},
        {"half-width katakana", 0xB1, "ｱ", 0xB1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShiftJisToUtf8(Bytes(c.bytes)), c.utf8);
        EXPECT_EQ(Utf8ToShiftJis(c.utf8), Bytes(c.encodedBack));
        EXPECT_EQ(CodePage().ToUtf8(Bytes(c.bytes)), c.utf8) << "the code page object uses the same table";
    }
}

TEST(Cp932Test, RejectsWhatIsNoCharacter) {
    const std::string notShiftJis[] = {
        "\x80",     "\xA0", "\xFD", "\xFF",  // single bytes no character stands on
        "\x81\x7F",                          // a trail byte out of range
        "\x81\x30",
        "ok\x88",  // a lead byte at the end
    };
    for (const std::string& bytes : notShiftJis) EXPECT_EQ(ShiftJisToUtf8(bytes), std::nullopt) << bytes;
    const std::string notEncodable[] = {
        "\xC0\xAF",          // an overlong slash
        "\xED\xA0\x80",      // a surrogate
        "\xF0\x9F\x98\x80",  // beyond the table
        "\xE3\x81",          // cut short
    };
    for (const std::string& utf8 : notEncodable) EXPECT_EQ(Utf8ToShiftJis(utf8), std::nullopt) << utf8;
}

}  // namespace
}  // namespace vandrel::platform
