/*
 * Tests how the player picks a sound font and how it lists the fonts to offer. ChooseSoundFont
 * prefers an .sf2 file in the game folder over the setting, in any letter case and the first by
 * name, and gives an empty string when there is neither. SoundFontChoices walks the given folders
 * in order and lists each font file once. It adds the setting's font at the end only when that
 * font lies elsewhere and still exists.
 */
#include "app/player/SoundFontChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/TestHelpers.h"

namespace vandrel::player {
namespace {

TEST(SoundFontChoiceTest, TheGameFolderFontWinsOverTheSetting) {
    const struct {
        const char* name;
        std::vector<std::string> files;  // in the game folder
        std::string setting;
        std::string chosen;  // relative to the game folder when it is there
    } cases[] = {
        {"nothing anywhere: the system's", {}, "", ""},
        {"the setting", {"VANDREL.ldb"}, "/fonts/Concert.sf2", "/fonts/Concert.sf2"},
        {"the game's own over the setting", {"VANDREL.ldb", "Orchestra.sf2"}, "/fonts/Concert.sf2", "Orchestra.sf2"},
        {"any letter case of the extension", {"Orchestra.SF2"}, "", "Orchestra.SF2"},
        {"the first by name among several", {"b.sf2", "a.sf2", "c.sf2"}, "", "a.sf2"},
        {"a folder so named is no font", {"Fonts.sf2/inside"}, "/fonts/Concert.sf2", "/fonts/Concert.sf2"},
        {"other extensions are not fonts", {"Orchestra.sf3", "sf2"}, "", ""},
    };
    for (const auto& c : cases) {
        const vandrel::testing::TempFolder folder;
        // Each name is written under game/, and a name with a slash makes the part before it a
        // folder.
        for (const std::string& file : c.files) folder.Write("game/" + file);
        const std::string game = folder / "game/";
        // A chosen path beginning with a slash is kept as it is, any other is joined onto the game
        // folder, and an empty one stays empty.
        const std::string expected = c.chosen.empty() || c.chosen[0] == '/' ? c.chosen : game + c.chosen;
        EXPECT_EQ(ChooseSoundFont(game, c.setting), expected) << c.name;
    }
}

TEST(SoundFontChoiceTest, TheFontsFoundAreEachFileOnceFolderByFolder) {
    const vandrel::testing::TempFolder folder;
    for (const char* file : {"system/b.sf2", "system/a.SF2", "system/readme.txt", "own/c.sf2", "elsewhere/d.sf2"}) {
        folder.Write(file, "font");
    }
    // The link leads to a.SF2, so it must not appear as a second font: fonts are listed once per
    // file, not once per name.
    std::filesystem::create_symlink(folder / "system/a.SF2", folder / "system/default.sf2");
    // A folder with an .sf2 name must be left out.
    std::filesystem::create_directories(folder / "own/folder.sf2");
    // The missing folder adds nothing and still leaves the others listed.
    const std::vector<std::string> folders{folder / "system/", folder / "own/", folder / "missing/"};
    const struct {
        const char* name;
        std::string current;
        std::vector<std::string> found;  // relative to the temporary folder
    } cases[] = {
        {"the system's default is a link to a.SF2", "", {"system/a.SF2", "system/b.sf2", "own/c.sf2"}},
        {"the setting's font from elsewhere comes last",
         folder / "elsewhere/d.sf2",
         {"system/a.SF2", "system/b.sf2", "own/c.sf2", "elsewhere/d.sf2"}},
        {"the setting's font among them once", folder / "own/c.sf2", {"system/a.SF2", "system/b.sf2", "own/c.sf2"}},
        {"a setting whose file is gone", folder / "gone.sf2", {"system/a.SF2", "system/b.sf2", "own/c.sf2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& path : c.found) expected.push_back(folder / path);
        // Within a folder the fonts come sorted by name, as with a.SF2 before b.sf2, and the
        // folders keep their given order.
        EXPECT_EQ(SoundFontChoices(folders, c.current), expected) << c.name;
    }
}

}  // namespace
}  // namespace vandrel::player
