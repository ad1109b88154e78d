#pragma once
// A small game for the title, game-over and save screens: a title picture,
// title music, a game-over picture, the four menu sounds, a start map and
// the scenes these screens hand over to, on the headless player. The screen
// starts black, as after a game reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "resources/TestSkin.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Title.h"

namespace vandrel::testing {

// The test skin's text colour c (see TestSkin.h).
constexpr int kInk = 220;
constexpr int kTitleIndex = 77;     // every pixel of the title picture
constexpr int kGameOverIndex = 99;  // every pixel of the game-over picture
constexpr int kFaceIndex = 120;     // face f of the face set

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

// A run with the logos shown once, and a test play without them.
inline shell::RunFlags WithLogos() {
    shell::RunFlags flags;
    flags.Seed = 7;
    return flags;
}

inline shell::RunFlags NoLogos(bool showTitle = true) {
    shell::RunFlags flags = WithLogos();
    flags.TestPlayMode = true;
    flags.ShowTitle = showTitle;
    flags.ShowLogos = false;
    return flags;
}

class IdleScene final : public TLcfScene {
public:
    using TLcfScene::TLcfScene;
    void Update() override {}
    void Draw() override { Screen().Clear(); }
};

// A game with a title picture, title music, a game-over picture, the four
// menu sounds and a start map, and the scenes the title hands over to. The
// screen starts black, as after a game reset.
class TitleGame {
public:
    explicit TitleGame(shell::RunFlags flags = WithLogos()) : player(flags) {
        const std::string folder = (player.folder.Path() / "game").string();
        testing::WriteSmallGame(folder, true);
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
        const char* sounds[] = {"cursor", "decision", "cancel", "buzzer"};
        for (int i = 0; i < 4; ++i) {
            player.folder.Write(std::string("game/Sound/") + sounds[i] + ".wav", "");
            database.System().SystemSound(i).FileName = sounds[i];
        }
        player.folder.Write("game/Music/Overture.mid", "");
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);
        WriteImage("Title/Dawn.bmp", kTitleIndex);
        WriteImage("GameOver/Fallen.bmp", kGameOverIndex);
        // 192 x 192, four faces a row: face f in palette index kFaceIndex + f.
        WriteImage("FaceSet/Faces.bmp", 0, 192, 192, [](int x, int y) { return kFaceIndex + x / 48 + 4 * (y / 48); });

        player.game->Show();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
        player.Screen().SetBrightness(0);
        for (int n = 0; n < kSceneCount; ++n) {
            if (n == SceneNumber::Field) {
                Game().InstallScene(n, std::make_unique<TLcfFieldScene>(Game()));
            } else if (n == SceneNumber::Title) {
                auto scene = std::make_unique<TLcfTitleScene>(Game());
                title = scene.get();
                Game().InstallScene(n, std::move(scene));
            } else if (n == SceneNumber::GameOver) {
                auto scene = std::make_unique<TLcfGameOverScene>(Game());
                gameOver = scene.get();
                Game().InstallScene(n, std::move(scene));
            } else if (n == SceneNumber::SaveFile) {
                Game().InstallScene(n, std::make_unique<TLcfSaveFileScene>(Game()));
            } else {
                Game().InstallScene(n, std::make_unique<IdleScene>(Game()));
            }
        }
        Game().SetCurrentScene(SceneNumber::Title);
    }

    GameObjects& Game() { return *player.game; }
    // A new game puts back the game's own skin; the tests read the colours
    // of the test skin.
    void NewGame() {
        Game().NewGame();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
    }
    std::int64_t Frames() const { return player.draw.FramesWaited(); }

    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        player.input.OnEvent(event);
    }
    // One pass of the frame loop: a scene that hands over is not drawn, the
    // next one takes its first update in the same frame.
    void Frame() {
        int scene = Game().CurrentScene();
        player.input.Update();
        Game().Scene(scene).Update();
        for (int switches = 0; Game().CurrentScene() != scene && switches < 2; ++switches) {
            scene = Game().CurrentScene();
            player.input.Update();
            Game().Scene(scene).Update();
        }
        Game().Scene(scene).Draw();
        player.draw.Present();
        player.draw.WaitFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // A key pressed for one frame.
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

    // The system sounds played since the last call, by file name.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const std::string& call : player.audio->Calls()) {
            if (!call.starts_with("PlaySound ")) continue;
            const std::size_t slash = call.rfind('/');
            names.push_back(call.substr(slash + 1, call.find(".wav") - slash - 1));
        }
        player.audio->ClearCalls();
        return names;
    }
    bool AudioCalled(const std::string& prefix) const {
        for (const std::string& call : player.audio->Calls()) {
            if (call.starts_with(prefix)) return true;
        }
        return false;
    }

    // The text colours (0-19) used in item row `row` of the command window.
    std::set<int> RowColours(int row) const {
        return InkColours(title->CommandWindow().ContentSheet, {0, 8 + 16 * row, 320, 24 + 16 * row});
    }

    // A picture of one colour (200, 100, 40) in palette entry `index`, or
    // of the indices `pixel` gives, each its own colour.
    void WriteImage(const std::string& relative, int index, int width = kScreenWidth, int height = kScreenHeight,
                    int (*pixel)(int, int) = nullptr) {
        OrvaleImage image;
        image.Width = width;
        image.Height = height;
        image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height, static_cast<std::uint8_t>(index));
        image.Palette[static_cast<std::size_t>(index)] = {200, 100, 40, 0};
        if (pixel != nullptr) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(pixel(x, y));
            }
            for (int c = 1; c < 256; ++c) {
                image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 0, 255, 0};
            }
        }
        const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
        std::filesystem::create_directories((player.folder.Path() / "game" / relative).parent_path());
        player.folder.Write("game/" + relative, std::string(bytes.begin(), bytes.end()));
    }

    HeadlessGame player;
    TLcfTitleScene* title = nullptr;
    TLcfGameOverScene* gameOver = nullptr;
};

// RGB565 of the pictures' one colour (200, 100, 40) at full brightness.
constexpr std::uint16_t kPictureColour = ((200 >> 3) << 11) | ((100 >> 2) << 5) | (40 >> 3);


}  // namespace vandrel::testing
