#pragma once
// A small game for the title, game-over and save screens: a title picture,
// title music, a game-over picture, the four menu sounds, a start map and
// the scenes these screens hand over to, on the headless player. The screen
// starts black, as after a game reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "resources/TestSkin.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Title.h"
#include "scenes/SceneGameFixture.h"

namespace vandrel::testing {

// The test skin's text colour c (see TestSkin.h).
constexpr int kInk = 220;
constexpr int kTitleIndex = 77;     // every pixel of the title picture
constexpr int kGameOverIndex = 99;  // every pixel of the game-over picture

// The text colours (0-19) of the test skin used in `area` of `sheet`.
inline std::set<int> InkColours(const TOrvaleSheet& sheet, OrvaleRect area) {
    std::set<int> colours;
    for (int y = std::max(0, area.Top); y < std::min(sheet.Height(), area.Bottom); ++y) {
        for (int x = std::max(0, area.Left); x < std::min(sheet.Width(), area.Right); ++x) {
            const int index = sheet.ScanLine(y)[x];
            if (index >= kInk && index < kInk + 20) colours.insert(index - kInk);
        }
    }
    return colours;
}

// A game with a title picture, title music, a game-over picture, the four
// menu sounds and a start map, and the scenes the title hands over to. The
// screen starts black, as after a game reset.
class TitleGame : public SceneGame {
public:
    explicit TitleGame(shell::RunFlags flags = WithLogos()) : SceneGame(std::move(flags)) {
        TLcfGameDatabase database;
        database.Vocabulary().SetWord(VocabularyWord::NewGameCommand, "New Game");
        database.Vocabulary().SetWord(VocabularyWord::ContinueCommand, "Continue");
        database.Vocabulary().SetWord(VocabularyWord::ShutDownCommand, "Leave the world");
        for (int id = 1; id <= 2; ++id) {
            TLcfPlayerItem& actor = database.Actors().Obtain(id);
            actor.Name = id == 1 ? "Ann" : "Bob";
            actor.InitialLevel = 2 + id;
            actor.FaceName = "Faces";
            actor.FaceIndex = 4 + id;
        }
        database.System().SetStartingMembers({1, 2});
        for (int word : {VocabularyWord::SaveHelp, VocabularyWord::LoadHelp}) {
            database.Vocabulary().SetWord(word, word == VocabularyWord::SaveHelp ? "Save where?" : "Load which?");
        }
        database.Vocabulary().SetWord(VocabularyWord::SlotLabel, "File");
        database.Vocabulary().SetWord(VocabularyWord::LevelShort, "L");
        database.Vocabulary().SetWord(VocabularyWord::HpShort, "H");
        database.System().TitlePicture = "Dawn";
        database.System().GameOverPicture = "Fallen";
        database.System().SystemMusic(0).FileName = "Overture";
        AddMenuSounds(database);
        player.folder.Write("game/Music/Overture.mid", "");
        SaveDatabase(database);
        WriteImage("Title/Dawn.bmp", OneColour(kTitleIndex));
        WriteImage("GameOver/Fallen.bmp", OneColour(kGameOverIndex));
        WriteImage("FaceSet/Faces.bmp", IndexedImage(192, 192, FaceIndexAt));

        player.game->Show();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
        player.Screen().SetBrightness(0);
        Install<TLcfFieldScene>(SceneNumber::Field);
        title = &Install<TLcfTitleScene>(SceneNumber::Title);
        gameOver = &Install<TLcfGameOverScene>(SceneNumber::GameOver);
        Install<TLcfSaveFileScene>(SceneNumber::SaveFile);
        InstallIdleScenes();
        Game().SetCurrentScene(SceneNumber::Title);
    }

    // A new game puts back the game's own skin; the tests read the colours
    // of the test skin.
    void NewGame() {
        Game().NewGame();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
    }

    // A key pressed for one frame; the tests count the frames a screen
    // takes, so the release has no frame of its own.
    void Press(platform::Key key) {
        Key(key, true);
        Frame();
        Key(key, false);
    }
    // Frames until the command window is open and takes keys.
    void UntilReady() {
        for (int i = 0; i < 100 && !(title->SetUpDone && title->CommandWindow().IsReady()); ++i) Frame();
        ASSERT_TRUE(title->CommandWindow().IsReady());
    }

    // The text colours (0-19) used in item row `row` of the command window.
    std::set<int> RowColours(int row) const {
        return InkColours(title->CommandWindow().ContentSheet, {0, 8 + 16 * row, 320, 24 + 16 * row});
    }

    // A screen-sized picture of one colour (200, 100, 40) in palette entry
    // `index`.
    static OrvaleImage OneColour(int index) {
        OrvaleImage image;
        image.Width = kScreenWidth;
        image.Height = kScreenHeight;
        image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height, static_cast<std::uint8_t>(index));
        image.Palette[static_cast<std::size_t>(index)] = {200, 100, 40, 0};
        return image;
    }

    TLcfTitleScene* title = nullptr;
    TLcfGameOverScene* gameOver = nullptr;
};

// RGB565 of the pictures' one colour (200, 100, 40) at full brightness.
constexpr std::uint16_t kPictureColour = ((200 >> 3) << 11) | ((100 >> 2) << 5) | (40 >> 3);

}  // namespace vandrel::testing
