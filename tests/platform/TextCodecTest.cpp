#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel::platform {
namespace {

struct CodecCase {
    const char* name;
    std::string shiftJis;
    std::string utf8;
};

TEST(TextCodecTest, ConvertsBothWays) {
    const CodecCase cases[] = {
        {"ascii", "Title", "Title"},
        {"empty", "", ""},
        // "タイトル" as two-byte katakana.
        {"katakana", "\x83\x5e\x83\x43\x83\x67\x83\x8b", "\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x88\xe3\x83\xab"},
        // Half-width katakana "ｱ" is one byte in Shift-JIS and three in UTF-8.
        {"half-width kana", "\xb1", "\xef\xbd\xb1"},
        // The code page 932 extension: NEC circled digit one.
        {"cp932 extension", "\x87\x40", "\xe2\x91\xa0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShiftJisToUtf8(c.shiftJis), c.utf8);
        EXPECT_EQ(Utf8ToShiftJis(c.utf8), c.shiftJis);
    }
}

TEST(TextCodecTest, RejectsInvalidInput) {
    EXPECT_EQ(ShiftJisToUtf8("\x83"), std::nullopt) << "a lead byte without its trail byte";
    EXPECT_EQ(Utf8ToShiftJis("\xff\xfe"), std::nullopt) << "not UTF-8";
    EXPECT_EQ(Utf8ToShiftJis("\xf0\x9f\x98\x80"), std::nullopt) << "an emoji has no Shift-JIS form";
}

TEST(TextCodecTest, DisplayTextIsAlwaysValidUtf8) {
    struct Case {
        std::string Given;
        std::string Shown;
    };
    for (const Case& c : std::vector<Case>{
             {"Untitled", "Untitled"},
             {"\x83\x65\x83\x58\x83\x67", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},  // katakana "tesuto"
             {"/home/\xC3\xA9t\xC3\xA9", "/home/\xC3\xA9t\xC3\xA9"},                // already UTF-8
             {"bad \x81", "bad ?"},                                                 // cut double-byte character
             {"\x83\x65\xFF", "?e?"},  // a katakana, then a byte that is no character: shown byte by byte
         }) {
        EXPECT_EQ(DisplayText(c.Given), c.Shown) << c.Given;
        EXPECT_TRUE(IsValidUtf8(DisplayText(c.Given))) << c.Given;
    }
}

}  // namespace
}  // namespace vandrel::platform
