/*
 * Tests CodePage naming, lead bytes, character lengths and conversion to and from UTF-8. It also
 * tests DetectCodePage, which guesses a page from game texts, and the process-wide game code page
 * that DisplayText and IsGameLeadByte read. The fixture captures that global page and its source
 * when built and restores them when destroyed, so each test may set any page. A default-built
 * CodePage is Shift-JIS, and the expectations use it as the fallback.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextCodec.h"

namespace vandrel::platform {
namespace {

// Puts the running game's code page back, so that no other test reads
// text in the one a test chose.
class CodePageTest : public ::testing::Test {
protected:
    // Members are initialised before the test body runs, so saved_ and savedSource_ hold the page
    // that was in force before the test changed it.
    ~CodePageTest() override { SetGameCodePage(saved_, savedSource_); }

    // A name that does not resolve fails the test but still returns a default Shift-JIS page, so
    // the caller carries on instead of reading an empty optional.
    static CodePage Page(std::string_view name) {
        std::optional<CodePage> page = CodePage::Named(name);
        EXPECT_TRUE(page.has_value()) << name;
        return page.value_or(CodePage());
    }

private:
    CodePage saved_ = GameCodePage();
    CodePageSource savedSource_ = GameCodePageSource();
};

TEST_F(CodePageTest, NamesOfCodePages) {
    struct Case {
        const char* setting;
        std::optional<std::string> name;
    };
    // Names are matched after trimming spaces and a carriage return, and prefixes such as "cp" or
    // "Windows-" and aliases such as Shift_JIS are accepted. A suffix like "//TRANSLIT", an
    // unknown number or an empty setting gives no page.
    const Case cases[] = {
        {"1252", "1252"},
        {"cp1251", "1251"},
        {"Windows-1250", "1250"},
        {" 1252\r", "1252"},
        {"932", "932"},
        {"Shift_JIS", "932"},
        {"koi8-r", "KOI8-R"},
        {"936", "936"},
        {"", std::nullopt},
        {"klingon", std::nullopt},
        {"99999", std::nullopt},
        {"CP1251//TRANSLIT", std::nullopt},
        // Neither keeps ASCII single bytes with at most two bytes a letter.
        {"UTF-16", std::nullopt},
        {"UTF-8", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::optional<CodePage> page = CodePage::Named(c.setting);
        ASSERT_EQ(page.has_value(), c.name.has_value());
        if (page) {
            EXPECT_EQ(page->Name(), *c.name);
        }
    }
    EXPECT_TRUE(CodePage().IsShiftJis());
    EXPECT_TRUE(Page("sjis").IsShiftJis());
    EXPECT_FALSE(Page("1252").IsShiftJis());
}

TEST_F(CodePageTest, LeadBytes) {
    const CodePage shiftJis;
    // Shift-JIS leads are 0x81–0x9F and 0xE0–0xFC; 0x80, 0xA1, 0xDF and 0xFD lie just outside or
    // between those ranges.
    for (const int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(shiftJis.IsLeadByte(static_cast<std::uint8_t>(b))) << b;
    for (const int b : {0x41, 0x80, 0xA1, 0xDF, 0xFD})
        EXPECT_FALSE(shiftJis.IsLeadByte(static_cast<std::uint8_t>(b))) << b;
    const CodePage cyrillic = Page("1251");
    // Code page 1251 uses one byte per character, so none of the 256 values leads, while 936 leads
    // up to 0xFE.
    for (int b = 0; b < 256; ++b) EXPECT_FALSE(cyrillic.IsLeadByte(static_cast<std::uint8_t>(b))) << b;
    const CodePage chinese = Page("936");
    EXPECT_TRUE(chinese.IsLeadByte(0x81));
    EXPECT_TRUE(chinese.IsLeadByte(0xFE));
    EXPECT_FALSE(chinese.IsLeadByte('A'));

    // CharacterLength measures the character starting at the offset. It gives 2 for the pair at 0,
    // 1 for the letter at 2, 1 for a lone lead at the end, 0 at the end of the text, and 1 for a
    // high byte on a single-byte page.
    EXPECT_EQ(shiftJis.CharacterLength("\x82\xA0"
                                       "a",
                                       0),
              2u);
    EXPECT_EQ(shiftJis.CharacterLength("\x82\xA0"
                                       "a",
                                       2),
              1u);
    EXPECT_EQ(shiftJis.CharacterLength("\x82", 0), 1u) << "a lead byte cut off at the end";
    EXPECT_EQ(shiftJis.CharacterLength("a", 1), 0u);
    EXPECT_EQ(cyrillic.CharacterLength("\xE0\xE1", 0), 1u);
}

TEST_F(CodePageTest, Decodes) {
    struct Case {
        const char* page;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"1251", "\xA8\xB8", "Ёё"},
        {"1252",
         "Caf\xE9 \x80"
         "5",
         "Café €5"},
        {"1250",
         "\xB3\xF3"
         "d\x9F",
         "łódź"},
        {"932", "\x97\x45\x8E\xD2", "勇者"},
        {"1252", "", ""},
    };
    // Each case must convert both ways, so the bytes are the encoding FromUtf8 chooses; the empty
    // text maps to itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const CodePage page = Page(c.page);
        EXPECT_EQ(page.ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(page.FromUtf8(c.utf8), c.bytes);
    }
    // Conversion gives nullopt rather than a substitute when the character is missing from the
    // page, when the input is not valid UTF-8, or when the byte has no meaning in the page.
    // CodePointOf gives the code point of the single character passed.
    EXPECT_EQ(Page("1252").FromUtf8("Ж"), std::nullopt) << "no Cyrillic in the Western code page";
    EXPECT_EQ(Page("1252").FromUtf8("\xFF"), std::nullopt) << "not UTF-8";
    EXPECT_EQ(Page("1251").ToUtf8("\x98"), std::nullopt) << "the one byte 1251 leaves undefined";
    EXPECT_EQ(Page("1251").CodePointOf("\xC0"), U'А');
    EXPECT_EQ(Page("1252").CodePointOf("\xE9"), U'é');
    EXPECT_EQ(CodePage().CodePointOf("\x82\xA0"), U'あ');
}

TEST_F(CodePageTest, DetectsFromTheGamesTexts) {
    struct Case {
        const char* name;
        std::vector<std::string_view> texts;
        const char* expected;
    };
    const Case cases[] = {
        {"Shift-JIS",
         {"\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "\x83\x53\x81\x5B\x83\x8B\x83\x68", "HP",
          "\x97\x45\x8E\xD2\x82\xCC\x8C\x95"},
         "932"},
        {"half-width katakana alone", {"\xB1\xB2\xC3\xD1", "HP"}, "932"},
        {"Russian",
         {"\xC7\xE5\xEB\xFC\xE5 \xE7\xE4\xEE\xF0\xEE\xE2\xFC\xFF", "\xCC\xE5\xF7", "\xC7\xEE\xEB\xEE\xF2\xEE",
          "\xCF\xF0\xE8\xE2\xE5\xF2, \xEF\xF3\xF2\xED\xE8\xEA!", "HP"},
         "1251"},
        {"French and German",
         {"\xC9p\xE9"
          "e",
          "Tr\xE9sor",
          "Hallo, sch\xF6ne Gr\xFC\xDF"
          "e",
          "Potion"},
         "1252"},
        {"Polish", {"Miecz", "Z\xB3oto", "Mikstura \xBFycia", "\xA3uk"}, "1250"},
        {"ASCII", {"Potion", "Sword", "Gold"}, "932"},
        {"empty", {}, "932"},
        {"empty strings", {"", ""}, "932"},
    };
    // Texts with only ASCII, no texts at all, or only empty strings all give 932, the default
    // page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectCodePage(c.texts).Name(), c.expected);
    }
}

TEST_F(CodePageTest, TheRunningGamesCodePageReadsItsText) {
    // Under the default page DisplayText shows one '?' for each of the six bytes, and 0xE0 counts
    // as a lead.
    SetGameCodePage(CodePage(), CodePageSource::Default);
    const std::uint64_t generation = GameCodePageGeneration();
    // "Привет" in 1251 is not Shift-JIS at all: its last byte leads nothing.
    EXPECT_EQ(DisplayText("\xCF\xF0\xE8\xE2\xE5\xF2"), "??????");
    EXPECT_TRUE(IsGameLeadByte(0xE0));

    // Setting the page records its source and raises the generation counter, so comparing
    // generations shows a change. Afterwards DisplayText and IsGameLeadByte follow 1251.
    SetGameCodePage(Page("1251"), CodePageSource::Setting);
    EXPECT_EQ(GameCodePage().Name(), "1251");
    EXPECT_EQ(GameCodePageSource(), CodePageSource::Setting);
    EXPECT_GT(GameCodePageGeneration(), generation);
    EXPECT_EQ(DisplayText("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(DisplayText("/home/play/Игра"), "/home/play/Игра") << "our own UTF-8 paths stay";
    EXPECT_FALSE(IsGameLeadByte(0xE0));
}

}  // namespace
}  // namespace vandrel::platform
