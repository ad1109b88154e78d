#include "scenes/LS_Title.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orvale/OrvaleImage.h"
#include "orvale/OrvaleResources.h"
#include "resources/GoldenImage.h"
#include "scenes/TitleGameFixture.h"

namespace vandrel {
namespace {

using testing::kPictureColour;
using testing::NoLogos;
using testing::TitleGame;

TEST(TitleSceneTest, TheLogosAreFullScreenXyzResourcesOfOurOwn) {
    for (const char* name : TLcfTitleScene::kLogoNames) {
        SCOPED_TRACE(name);
        const auto bytes = FindProgramResource(name);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(DetectImageFormat(*bytes), OrvaleImageFormat::Xyz);
        const OrvaleImage image = ReadImage(*bytes);
        EXPECT_EQ(image.Width, 320);
        EXPECT_EQ(image.Height, 240);
        // Not a blank picture: it has a shape on it.
        const std::set<std::uint8_t> indices(image.Pixels.begin(), image.Pixels.end());
        EXPECT_GT(indices.size(), 4u);
    }
}

// Before the logos 10 frames; each logo fades in over 10 frames, stays 20,
// then up to 60 more unless the decision button is held, and fades out over
// 10; the title picture then fades in over 34 frames (3 percent a frame).
TEST(TitleSceneTest, TheLogosShowOnceAndTheDecisionButtonCutsEachAfterTwentyFrames) {
    struct Case {
        const char* name;
        bool decisionHeld;
        int frames;
    };
    for (const Case& c : {Case{"no key", false, 10 + 3 * (10 + 20 + 60 + 10) + 34},
                          Case{"decision held", true, 10 + 3 * (10 + 20 + 10) + 34}}) {
        SCOPED_TRACE(c.name);
        TitleGame game;
        if (c.decisionHeld) game.Key(platform::Key::Return, true);
        const std::int64_t before = game.Frames();
        game.Frame();
        // The frame of the update itself adds one wait.
        EXPECT_EQ(game.Frames() - before, c.frames + 1);
        EXPECT_FALSE(game.Game().Flags().ShowLogos);

        // A second title of the same run (after a game reset) has no logos.
        game.Key(platform::Key::Return, false);
        game.title->Reset();
        game.player.Screen().SetBrightness(0);
        const std::int64_t again = game.Frames();
        game.Frame();
        EXPECT_EQ(game.Frames() - again, 34 + 1);
    }
}

TEST(TitleSceneTest, EachLogoIsOnTheScreenAtFullBrightness) {
    TitleGame game;
    std::vector<TOrvaleBoard> shots;
    const std::int64_t start = game.Frames();
    // The 5th frame of each logo's 20 steady frames.
    const std::set<std::int64_t> wanted = {start + 10 + 10 + 5, start + 10 + 100 + 10 + 5, start + 10 + 200 + 10 + 5};
    game.player.draw.OnFrameEnd = [&](std::int64_t frame) {
        if (wanted.contains(frame)) shots.push_back(game.player.Screen());
    };
    game.Frame();
    ASSERT_EQ(shots.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(TLcfTitleScene::kLogoNames[i]);
        TOrvaleSheet logo;
        logo.AutoSize = true;
        logo.LoadFromXyzResource(TLcfTitleScene::kLogoNames[i], true);
        TOrvaleBoard expected(kScreenWidth, kScreenHeight);
        expected.DrawSheet(0, 0, logo, {0, 0, 320, 240});
        EXPECT_EQ(shots[i].Brightness(), 100);
        EXPECT_TRUE(testing::SamePixels(shots[i], expected));
    }
}

TEST(TitleSceneTest, TheTitleShowsThePictureWithItsMusicAndTheCommandWindowBelowTheMiddle) {
    TitleGame game(NoLogos());
    const std::int64_t before = game.Frames();
    game.Frame();
    // No logos in a test play: only the picture's fade-in.
    EXPECT_EQ(game.Frames() - before, 34 + 1);
    EXPECT_TRUE(game.AudioCalled("PlayMusic "));
    EXPECT_EQ(game.player.Screen().Brightness(), 100);
    EXPECT_EQ(game.player.Screen().ScanLine(0)[0], kPictureColour);

    // The longest command has 15 bytes: 6 * 15 + 16 wide, centred.
    const TLcfWindow& window = game.title->CommandWindow();
    EXPECT_EQ(window.Width(), 106);
    EXPECT_EQ(window.X(), 160 - 53);
    EXPECT_EQ(window.Y(), 148);
    EXPECT_EQ(window.Height(), 64);
    // It opens with its animation on the first visit: set up and updated
    // once in the first frame, ready after 6 more.
    EXPECT_EQ(window.OpenState, 2);
    game.Frames(5);
    EXPECT_FALSE(window.IsReady());
    game.Frame();
    EXPECT_TRUE(window.IsReady());
    EXPECT_EQ(window.CursorIndex, TLcfTitleScene::kNewGame);
    EXPECT_EQ(game.player.Screen().ScanLine(0)[0], kPictureColour);
}

TEST(TitleSceneTest, HideTitleLoadsNeitherPictureNorMusicAndCentresTheWindow) {
    TitleGame game(NoLogos(false));
    // Were the picture loaded, its missing file would be an error.
    std::filesystem::remove(game.player.folder.Path() / "game/Title/Dawn.bmp");
    const std::int64_t before = game.Frames();
    game.Frame();
    // Only FadeIn(20): five frames.
    EXPECT_EQ(game.Frames() - before, 5 + 1);
    EXPECT_FALSE(game.AudioCalled("PlayMusic "));
    const TLcfWindow& window = game.title->CommandWindow();
    EXPECT_EQ(window.Y(), 88);
    EXPECT_EQ(window.X(), 107);
    // Not animated: ready at once.
    EXPECT_TRUE(window.IsReady());
    const BackgroundRgb background = game.Game().BackgroundColor();
    TOrvaleBoard expected(1, 1);
    expected.FillRectColor({0, 0, 1, 1}, background.Red, background.Green, background.Blue);
    EXPECT_EQ(game.player.Screen().ScanLine(0)[0], expected.ScanLine(0)[0]);
}

TEST(TitleSceneTest, WithoutASaveContinueIsGreyAndAnswersWithTheBuzzer) {
    TitleGame game(NoLogos());
    game.UntilReady();
    EXPECT_FALSE(game.title->AnySave);
    EXPECT_EQ(game.RowColours(0), std::set<int>{0});
    EXPECT_EQ(game.RowColours(1), std::set<int>{3});
    EXPECT_EQ(game.RowColours(2), std::set<int>{0});

    game.Sounds();
    game.Press(platform::Key::Down);
    EXPECT_EQ(game.title->CommandWindow().CursorIndex, TLcfTitleScene::kContinue);
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"cursor"});
    game.Press(platform::Key::Return);
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"buzzer"});
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Title);
    EXPECT_EQ(game.player.Screen().Brightness(), 100);
}

TEST(TitleSceneTest, ContinueOpensTheLoadScreenAndItsCancelComesBackWithTheCursorOnContinue) {
    TitleGame game(NoLogos());
    game.NewGame();
    game.Game().SaveClock = [] { return 45000.25; };
    game.Game().SaveGame(4);
    game.Game().SetCurrentScene(SceneNumber::Title);
    game.UntilReady();
    EXPECT_TRUE(game.title->AnySave);
    EXPECT_EQ(game.RowColours(1), std::set<int>{0});

    game.Press(platform::Key::Down);
    game.Sounds();
    game.Press(platform::Key::Return);
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"decision"});
    const auto& screen = dynamic_cast<TLcfSaveFileScene&>(game.Game().Scene(SceneNumber::SaveFile));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::SaveFile);
    EXPECT_TRUE(screen.Open);
    EXPECT_FALSE(screen.Saving);
    EXPECT_EQ(screen.Selected, 4);

    const std::int64_t before = game.Frames();
    game.Press(platform::Key::Escape);
    ASSERT_EQ(game.Game().CurrentScene(), SceneNumber::Title);
    // The screen's FadeOut(20), then the title in the same frame: no logos
    // and no slow fade-in of the picture, FadeIn(20) only.
    EXPECT_EQ(game.Frames() - before, 5 + 5 + 1);
    const TLcfWindow& window = game.title->CommandWindow();
    EXPECT_TRUE(window.IsReady());
    EXPECT_EQ(window.CursorIndex, TLcfTitleScene::kContinue);
    EXPECT_EQ(window.Y(), 148);
    EXPECT_EQ(game.player.Screen().ScanLine(0)[0], kPictureColour);
}

TEST(TitleSceneTest, NewGameFadesOutWaitsForTheMusicAndFadesTheMapIn) {
    TitleGame game(NoLogos());
    game.UntilReady();
    game.Sounds();
    const std::int64_t before = game.Frames();
    game.Press(platform::Key::Return);
    EXPECT_TRUE(game.AudioCalled("FadeOutMusic 800"));
    EXPECT_TRUE(game.AudioCalled("StopMusic"));
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"decision"});
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    // FadeOut(20) 5 frames, 48 + 16 frames around stopping the music, the
    // map's FadeIn(3) 34 frames; then the map's first frame.
    EXPECT_EQ(game.Frames() - before, 5 + 48 + 16 + 34 + 1);
    EXPECT_EQ(game.Game().Walkers().Hero().MapId, 1);
    EXPECT_EQ(game.player.Screen().Brightness(), 100);
    EXPECT_FALSE(game.title->FirstVisit);
    EXPECT_FALSE(game.title->SetUpDone);
}

TEST(TitleSceneTest, ShutDownFadesOutAndClosesTheWindow) {
    TitleGame game(NoLogos());
    game.UntilReady();
    game.Press(platform::Key::Up);  // wraps to the last command
    ASSERT_EQ(game.title->CommandWindow().CursorIndex, TLcfTitleScene::kShutDown);
    game.Key(platform::Key::Return, true);
    EXPECT_THROW(game.Frame(), EOrvaleDrawAbort);
    EXPECT_EQ(game.player.draw.ScreenBoard(), nullptr);
}

// The game-over picture fades in over 100 frames; only decision or cancel
// fade it out (100 frames) and restart the game.
TEST(GameOverSceneTest, ThePictureFadesInSlowlyAndDecisionOrCancelRestartsTheGame) {
    struct Case {
        const char* name;
        platform::Key key;
        bool restarts;
    };
    for (const Case& c :
         {Case{"decision", platform::Key::Return, true}, Case{"cancel", platform::Key::Escape, true},
          Case{"a direction", platform::Key::Down, false}, Case{"shift", platform::Key::LShift, false}}) {
        SCOPED_TRACE(c.name);
        TitleGame game(NoLogos());
        game.Game().SetCurrentScene(SceneNumber::GameOver);
        const std::int64_t before = game.Frames();
        game.Frame();
        EXPECT_EQ(game.Frames() - before, 100 + 1);
        EXPECT_EQ(game.player.Screen().Brightness(), 100);
        EXPECT_EQ(game.player.Screen().ScanLine(120)[160], kPictureColour);

        const std::int64_t pressed = game.Frames();
        game.Key(c.key, true);
        if (c.restarts) {
            EXPECT_THROW(game.Frame(), EOrvaleDrawReset);
            EXPECT_EQ(game.Frames() - pressed, 100);
            EXPECT_EQ(game.player.Screen().Brightness(), 0);
            EXPECT_FALSE(game.gameOver->Started);
        } else {
            game.Frame();
            EXPECT_EQ(game.Frames() - pressed, 1);
            EXPECT_EQ(game.player.Screen().Brightness(), 100);
        }
    }
}

TEST(GameOverSceneTest, TheDemosGameOverScreen) {
    TitleGame game(NoLogos());
    const std::filesystem::path folder = game.player.folder.Path() / "game/GameOver";
    std::filesystem::remove(folder / "Fallen.bmp");
    std::filesystem::copy_file(std::string(VANDREL_BINARY_DIR) + "/demo/GameOver/Fallen.xyz", folder / "Fallen.xyz");
    game.Game().SetCurrentScene(SceneNumber::GameOver);
    game.Frame();
    EXPECT_EQ(game.player.Screen().Brightness(), 100);
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "game_over_demo"));
}

TEST(GameOverSceneTest, AMissingPictureNamesItsFile) {
    TitleGame game(NoLogos());
    std::filesystem::remove(game.player.folder.Path() / "game/GameOver/Fallen.bmp");
    game.Game().SetCurrentScene(SceneNumber::GameOver);
    try {
        game.Frame();
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("GameOver/Fallen"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace vandrel
