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
        "no equals sign here\n"
        // Shift-JIS bytes survive, including a trail byte that is "]".
        "Kana=\x83\x5d\x83\x5e\n");
    EXPECT_EQ(ini.ReadString("VANDREL", "GameTitle", "Untitled"), "First");
    EXPECT_EQ(ini.ReadString("Vandrel", "QUOTED", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("other", "gametitle", ""), "Elsewhere");
    EXPECT_EQ(ini.ReadString("VANDREL", "Late", ""), "yes");
    EXPECT_EQ(ini.ReadString("VANDREL", "Kana", ""), "\x83\x5d\x83\x5e");
    EXPECT_EQ(ini.ReadString("VANDREL", "Missing", "Untitled"), "Untitled");
}

TEST(SettingsTest, BooleansAreIntegers) {
    const struct {
        const char* value;
        bool fallback;
        bool expected;
    } cases[] = {
        {"1", false, true},   {"0", true, false},   {"2", false, true},   {"-1", false, true},
        {" 1 ", false, true}, {"0x10", false, true}, {"0x0", true, false}, {"+0", true, false},
        {"true", false, false},  // not a number: the default
        {"abc", true, true},  {"", true, true},     {"1abc", false, false},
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
