#include "shell/Settings.h"

#include <gtest/gtest.h>

#include "platform/TestHelpers.h"

namespace vandrel::shell {
namespace {

TEST(SettingsTest, StringsMatchSectionsAndKeysRegardlessOfCase) {
    const IniFile ini = IniFile::Parse(
        "[vandrel]\n"
        "gametitle=First\n"
        "GameTitle=Second\n"  // the first occurrence wins
        "Quoted=\"  spaced  \"\n"
        "[Other]\n"
        "GameTitle=Elsewhere\n"
        "[VANDREL]\n"
        "Late=yes\n"  // a section may continue further down
        "Indented=first\n"
        "   Flag=1\n"  // an indented line is a key of its own, not a continuation
        "no equals sign here\n"
        // Shift-JIS bytes survive, including a trail byte that is "]".
        "Kana=\x83\x5d\x83\x5e\n");
    EXPECT_EQ(ini.ReadString("VANDREL", "GameTitle", "Untitled"), "First");
    EXPECT_EQ(ini.ReadString("Vandrel", "QUOTED", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("other", "gametitle", ""), "Elsewhere");
    EXPECT_EQ(ini.ReadString("VANDREL", "Late", ""), "yes");
    EXPECT_EQ(ini.ReadString("VANDREL", "Indented", ""), "first");
    EXPECT_EQ(ini.ReadString("VANDREL", "Flag", ""), "1");
    EXPECT_EQ(ini.ReadString("VANDREL", "Kana", ""), "\x83\x5d\x83\x5e");
    EXPECT_EQ(ini.ReadString("VANDREL", "Missing", "Untitled"), "Untitled");
}

TEST(SettingsTest, BooleansAreIntegers) {
    const struct {
        const char* value;
        bool fallback;
        bool expected;
    } cases[] = {
        {"1", false, true},
        {"0", true, false},
        {"2", false, true},
        {"-1", false, true},
        {" 1 ", false, true},
        {"0x10", false, true},
        {"0x0", true, false},
        {"+0", true, false},
        {"\"1\"", false, true},
        {"\" 1\"", false, true},
        // As the Windows integer reader: digits up to the first other
        // character, none read as 0; only an empty value gives the default.
        {"true", true, false},
        {"yes", true, false},
        {"abc", true, false},
        {"1abc", false, true},
        {"12abc", false, true},
        {"0abc", true, false},
        {"-", true, false},
        {"0x", true, false},
        {"0xg", true, false},
        {"0X1F", false, true},
        {"0b10", false, true},
        {"0o7", false, true},
        {"0b2", true, false},
        {"1 0", false, true},
        // 32-bit arithmetic wraps.
        {"4294967296", true, false},
        {"4294967297", false, true},
        {"", true, true},
        {"", false, false},
    };
    for (const auto& c : cases) {
        const IniFile ini = IniFile::Parse(std::string("[VANDREL]\nFullPackageFlag=") + c.value + "\n");
        EXPECT_EQ(ini.ReadBool("VANDREL", "FullPackageFlag", c.fallback), c.expected) << '"' << c.value << '"';
    }
}

TEST(SettingsTest, MissingFileGivesDefaults) {
    testing::TempFolder temp;
    const IniFile ini = IniFile::Load(temp / "none.ini");
    EXPECT_EQ(ini.ReadString("VANDREL", "GameTitle", "Untitled"), "Untitled");
    EXPECT_FALSE(ini.ReadBool("VANDREL", "FullPackageFlag", false));
}

}  // namespace
}  // namespace vandrel::shell
