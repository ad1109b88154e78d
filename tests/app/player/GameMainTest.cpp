/*
 * Tests the player's main frame loop, its game objects and the player program run in-process.
 * FrameLoopTest puts a ScriptedScene in every slot of a SceneTable and runs OrvaleDrawMain on a
 * HeadlessGame. The run ends when the draw's frame-end hook throws EOrvaleDrawAbort after a set
 * number of frame waits. Each scene records its resets, its updates, the frame each update ran in
 * and its draws, and an OnUpdate script can switch scenes. Other tests drive the loop through
 * player.draw.Run, where closing the window ends it with a status. RunPlayerTest writes a small
 * game into a temporary folder and calls RunPlayer with command-line arguments, checking the exit
 * status, the error text and the dumped state.
 */
#include "app/player/GameMain.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

#include "app/player/SceneSet.h"
#include "battle/LS_Battle.h"
#include "game/GameTestSupport.h"
#include "platform/AudioFixtures.h"
#include "platform/Messages.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Title.h"
#include "script/EventCode.h"
#include "shell/LS_Base.h"

namespace vandrel::player {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;
using vandrel::testing::HeadlessGame;

// Only the type and key are set; every other field keeps its default.
Event KeyEvent(EventType type, Key key) {
    Event event;
    event.Type = type;
    event.KeyCode = key;
    return event;
}

// A scene whose update runs a script and which records when it ran.
class ScriptedScene final : public TLcfScene {
public:
    // Each scene gets its own grey so that what it drew can be told apart.
    ScriptedScene(GameObjects& game, std::uint8_t shade) : TLcfScene(game), shade_(shade) {}
    // A reset clears the update count and log, so each run of the main routine records from
    // scratch; draws is not cleared, so tests clear it themselves.
    void Reset() override {
        TLcfScene::Reset();
        ++resets;
        updates = 0;
        updateFrames.clear();
    }
    void Update() override {
        ++updates;
        // The frame-wait count at the time of the update, compared by tests against frame numbers.
        updateFrames.push_back(Host().Draw().FramesWaited());
        // The script receives 1 on the first update after a reset.
        if (OnUpdate) OnUpdate(updates);
    }
    void Draw() override {
        ++draws;
        Screen().FillRectColor({0, 0, 320, 240}, shade_, shade_, shade_);
    }
    // Lets a test choose whether the scene asks for lagging frames to be drawn.
    [[nodiscard]] bool FrameDrawRequested() const override { return drawRequested; }

    std::function<void(int update)> OnUpdate;
    int resets = 0;
    int updates = 0;
    int draws = 0;
    bool drawRequested = false;
    std::vector<std::int64_t> updateFrames;

private:
    std::uint8_t shade_;
};

class FrameLoopTest : public ::testing::Test {
protected:
    explicit FrameLoopTest(shell::RunFlags flags = {.Seed = 7}) : player(std::move(flags)) {
        for (int n = 0; n < kSceneCount; ++n) {
            // Shades run 20, 40, 60 and so on. The table holds raw pointers, while scenes_ owns
            // the scenes for the whole test.
            scenes_[n] = std::make_unique<ScriptedScene>(*player.game, static_cast<std::uint8_t>(20 * (n + 1)));
            table[n] = scenes_[n].get();
        }
    }
    ScriptedScene& Scene(int n) { return *scenes_[n]; }
    // Runs the main routine until `frames` frame waits have passed, calling
    // OnFrame with the number of each frame of this run as it ends.
    void RunFrames(std::int64_t frames) {
        // Frames are counted from this run's start, so RunFrames can be called again within one
        // test.
        const std::int64_t start = player.draw.FramesWaited();
        player.draw.OnFrameEnd = [this, frames, start](std::int64_t frame) {
            if (OnFrame) OnFrame(frame - start);
            // frame - start counts from 0, so RunFrames(23) ends after the frame numbered 22.
            if (frame - start + 1 >= frames) throw EOrvaleDrawAbort();
        };
        // The abort is the only way out of the main routine here.
        EXPECT_THROW(OrvaleDrawMain(*player.game, table), EOrvaleDrawAbort);
    }

    std::function<void(std::int64_t frame)> OnFrame;

    HeadlessGame player;
    SceneTable table{};

private:
    std::array<std::unique_ptr<ScriptedScene>, kSceneCount> scenes_;
};

TEST_F(FrameLoopTest, ResetWaitsTwentyFramesThenStartsTheTitle) {
    // Frames 0 to 19 are the reset wait. The title updates in frames 20, 21 and 22, and
    // FrameCounter counts only those three. Every scene but Debug is reset once.
    RunFrames(23);
    for (int n = 0; n < kSceneCount; ++n) {
        EXPECT_EQ(Scene(n).resets, n == SceneNumber::Debug ? 0 : 1) << "scene " << n;
    }
    EXPECT_EQ(Scene(SceneNumber::Title).updateFrames, (std::vector<std::int64_t>{20, 21, 22}));
    EXPECT_EQ(Scene(SceneNumber::Title).draws, 3);
    EXPECT_EQ(player.game->FrameCounter(), 3);
    EXPECT_EQ(player.Screen().Brightness(), 0);  // the title fades in by itself
}

TEST_F(FrameLoopTest, ASceneSwitchRunsTheNewSceneAtOnceWithoutDrawing) {
    // Title -> map -> menu in the first frame: three updates, one draw.
    int presentsAtTitle = -1;
    int presentsAtMenu = -1;
    Scene(SceneNumber::Title).OnUpdate = [&](int) {
        // The present count when the title runs, compared with the count at the menu's first
        // update.
        presentsAtTitle = player.display.PresentCount();
        player.game->SetCurrentScene(SceneNumber::Field);
    };
    Scene(SceneNumber::Field).OnUpdate = [&](int) { player.game->SetCurrentScene(SceneNumber::Menu); };
    Scene(SceneNumber::Menu).OnUpdate = [&](int update) {
        if (update == 1) presentsAtMenu = player.display.PresentCount();
    };
    // In frame 20 the title, map and menu all update and only the menu draws; in frame 21 the menu
    // updates and draws again. That makes FrameCounter 4, one per update.
    RunFrames(22);
    EXPECT_EQ(Scene(SceneNumber::Title).updateFrames, (std::vector<std::int64_t>{20}));
    EXPECT_EQ(Scene(SceneNumber::Field).updateFrames, (std::vector<std::int64_t>{20}));
    EXPECT_EQ(Scene(SceneNumber::Menu).updateFrames, (std::vector<std::int64_t>{20, 21}));
    // No present happens between the title's update and the menu's first one, so all three updates
    // share one frame.
    EXPECT_EQ(presentsAtMenu, presentsAtTitle);
    EXPECT_EQ(Scene(SceneNumber::Title).draws + Scene(SceneNumber::Field).draws, 0);
    EXPECT_EQ(Scene(SceneNumber::Menu).draws, 2);
    EXPECT_EQ(player.game->FrameCounter(), 4);
}

TEST_F(FrameLoopTest, ScenesHandingOverForeverStillLetFramesPassAndTheWindowClose) {
    Scene(SceneNumber::Title).OnUpdate = [&](int) { player.game->SetCurrentScene(SceneNumber::Field); };
    // Title and map hand over to each other on every update, so a frame would never end without
    // the limit on switches.
    Scene(SceneNumber::Field).OnUpdate = [&](int) { player.game->SetCurrentScene(SceneNumber::Title); };
    player.draw.OnFrameEnd = [&](std::int64_t frame) {
        if (frame == 25) player.events.Push(Event{});  // the user closes the window
    };
    // The close pushed at frame 25 makes the loop throw the abort by itself.
    EXPECT_THROW(OrvaleDrawMain(*player.game, table), EOrvaleDrawAbort);
    const int updates = Scene(SceneNumber::Title).updates + Scene(SceneNumber::Field).updates;
    // Frames 20 to 25 are six frames, each running kMaxSceneSwitchesPerFrame + 1 updates.
    EXPECT_EQ(updates, 6 * (kMaxSceneSwitchesPerFrame + 1));
}

TEST_F(FrameLoopTest, ASceneNumberOutsideTheTableRunsTheTitle) {
    // The title's first update switches to the map, and the map switches to the bad number, which
    // runs the title again in the same frame. Frame 21 then brings the title's third update.
    for (int bad : {9, 200, -1}) {
        Scene(SceneNumber::Title).OnUpdate = [&](int update) {
            if (update == 1) player.game->SetCurrentScene(SceneNumber::Field);
        };
        Scene(SceneNumber::Field).OnUpdate = [&](int) { player.game->SetCurrentScene(bad); };
        // Each run of the main routine resets the scenes first, so the counts do not build up
        // across bad numbers.
        RunFrames(22);
        EXPECT_EQ(Scene(SceneNumber::Title).updates, 3) << bad;
        EXPECT_EQ(player.game->CurrentScene(), SceneNumber::Title) << bad;
    }
}

TEST_F(FrameLoopTest, LaggingFramesAreDrawnOnlyWhenTheMapAsksForIt) {
    const struct {
        const char* name;
        int scene;
        bool requested;
        bool drawn;
    } cases[] = {
        {"title", SceneNumber::Title, false, false},
        {"title asking", SceneNumber::Title, true, false},
        {"map", SceneNumber::Field, false, false},
        {"map asking", SceneNumber::Field, true, true},
    };
    for (const auto& c : cases) {
        ScriptedScene& scene = Scene(c.scene);
        scene.drawRequested = c.requested;
        // Draws survive a reset, so each case clears them.
        scene.draws = 0;
        Scene(SceneNumber::Title).OnUpdate = [&](int) { player.game->SetCurrentScene(c.scene); };
        // A 15-frame stall before the first frame of the game.
        OnFrame = [&](std::int64_t frame) {
            // The stall comes at frame 19, the last reset frame, so the game's first frame starts
            // 15 frames late.
            if (frame == 19) player.Stall(15);
        };
        RunFrames(21);
        // The switch frame itself draws nothing, so a draw here can only be a lagging frame, which
        // only the map asking for it gets.
        EXPECT_EQ(scene.draws, c.drawn ? 1 : 0) << c.name;
        // Clears the lag the stall left, so it does not reach the next case.
        player.draw.ResetTiming();
    }
}

TEST_F(FrameLoopTest, F12HeldAcrossAResetKeepsTheScreenBlackUntilReleased) {
    // Indexed by frame number, up to frame 100 when the window closes.
    std::vector<bool> blackAtFrame(101);
    bool pressed = false;
    // The title shows itself at once (instead of fading in).
    Scene(SceneNumber::Title).OnUpdate = [&](int) { player.Screen().SetBrightness(100); };
    player.draw.OnFrameEnd = [&](std::int64_t frame) {
        const auto& board = player.display.LastBoard();
        // A frame counts as black when every pixel of the last presented board is 0.
        blackAtFrame[frame] = std::all_of(board.begin(), board.end(), [](std::uint16_t p) { return p == 0; });
        // The wait that a reset interrupts ends no frame: frame 30 comes again.
        if (frame == 30 && !pressed) player.events.Push(KeyEvent(EventType::KeyDown, Key::F12));
        // The key goes down only once, although frame 30 comes again after the reset.
        pressed = pressed || frame == 30;
        if (frame == 60) player.events.Push(KeyEvent(EventType::KeyUp, Key::F12));
        // Closing the window makes Run return 0.
        if (frame == 100) player.events.Push(Event{});
    };
    // Run drives the main routine itself, so no abort is expected here.
    player.draw.OnMain = [&] { OrvaleDrawMain(*player.game, table); };
    EXPECT_EQ(player.draw.Run(), 0);

    const auto& title = Scene(SceneNumber::Title);
    // The title is reset twice: at the start and by F12.
    EXPECT_EQ(title.resets, 2);
    // The key went down during the wait that ended frame 30 and up during
    // the one that ended frame 60; the title starts 20 frames later.
    ASSERT_FALSE(title.updateFrames.empty());
    EXPECT_EQ(title.updateFrames.front(), 81);
    EXPECT_FALSE(blackAtFrame[29]);
    // Frames 31 to 80 cover the time the key is held plus the 20 reset frames after its release.
    for (int frame = 31; frame <= 80; ++frame) EXPECT_TRUE(blackAtFrame[frame]) << frame;
    EXPECT_FALSE(blackAtFrame[81]);
}

class BattleTestLoopTest : public FrameLoopTest {
protected:
    // Battle test mode on troop "1" with the logos off, so the battle scene starts the game.
    BattleTestLoopTest()
        : FrameLoopTest(
              {.BattleTestMode = true, .TestPlayMode = true, .ShowLogos = false, .BattleTestTroop = "1", .Seed = 7}) {}
};

TEST_F(BattleTestLoopTest, TheWindowClosesWhenTheBattleHandsOver) {
    Scene(SceneNumber::Battle).OnUpdate = [&](int update) {
        // In battle test mode, handing over to the map on the third update ends the run instead of
        // running the map.
        if (update == 3) player.game->SetCurrentScene(SceneNumber::Field);
    };
    player.draw.OnMain = [&] { OrvaleDrawMain(*player.game, table); };
    EXPECT_EQ(player.draw.Run(), 0);
    // The battle starts right after the 20 reset frames; neither the title nor the map ever runs.
    EXPECT_EQ(Scene(SceneNumber::Battle).updateFrames, (std::vector<std::int64_t>{20, 21, 22}));
    EXPECT_EQ(Scene(SceneNumber::Field).updates, 0);
    EXPECT_EQ(Scene(SceneNumber::Title).updates, 0);
    // Once Run returns, there is no screen board left.
    EXPECT_EQ(player.draw.ScreenBoard(), nullptr);
}

TEST(GameObjectsTest, ShowLoadsTheGameAndTheScenesGoInTheirSlots) {
    HeadlessGame player;
    player.game->Show();
    EXPECT_FALSE(player.game->ScenesCreated());
    // Show loads the game but creates no scenes, and the map scene is connected only by
    // InstallScenes.
    EXPECT_FALSE(player.game->FieldConnected());
    player::InstallScenes(*player.game);
    ASSERT_TRUE(player.game->ScenesCreated());
    EXPECT_TRUE(player.game->FieldConnected()) << "new games and encounters go through the map scene";
    // Each slot holds a scene of its real type.
    EXPECT_NE(dynamic_cast<TLcfFieldScene*>(&player.game->Scene(SceneNumber::Field)), nullptr);
    EXPECT_NE(dynamic_cast<TLcfTitleScene*>(&player.game->Scene(SceneNumber::Title)), nullptr);
    EXPECT_NE(dynamic_cast<TLcfBattleScene*>(&player.game->Scene(SceneNumber::Battle)), nullptr);
    const auto scenes = player.game->Scenes();
    for (int n = 0; n < kSceneCount; ++n) EXPECT_EQ(scenes[n], &player.game->Scene(n)) << n;
    // Scene numbers outside the table, such as 9 and 255, give the title scene, as in the frame
    // loop.
    EXPECT_EQ(&player.game->Scene(9), scenes[SceneNumber::Title]);
    EXPECT_EQ(&player.game->Scene(255), scenes[SceneNumber::Title]);
    // No map is loaded yet, so the map Id is 0.
    EXPECT_EQ(player.game->Map().Id, 0);
}

TEST(GameObjectsTest, ASeedRepeatsTheRandomSequence) {
    const auto firstDraws = [] {
        HeadlessGame player;
        player.game->Show();
        std::vector<int> values;
        values.reserve(8);
        for (int i = 0; i < 8; ++i) values.push_back(player.game->Random().Next(1000));
        return values;
    };
    // Two players built the same way draw the same first eight values of Next(1000).
    EXPECT_EQ(firstDraws(), firstDraws());
}

// The player program on a small game folder, in-process.
class RunPlayerTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> arguments) {
        // The program name, game folder and headless switch come first, so each test passes only
        // its own options; argv points into arguments, which lives until RunPlayer returns.
        arguments.insert(arguments.begin(), {"vandrel", "--game", folder_ / "game", "--headless"});
        std::vector<char*> argv;
        argv.reserve(arguments.size());
        for (auto& argument : arguments) argv.push_back(argument.data());
        return RunPlayer(static_cast<int>(argv.size()), argv.data(), out_, err_);
    }
    // New Game on the title, whose window has opened after the logos.
    std::string NewGameInput() {
        // At frame 370 a decision is tapped, choosing New Game on the title.
        folder_.Write("newgame.input", "370 tap decision\n");
        return folder_ / "newgame.input";
    }
    void SetUp() override {
        std::filesystem::create_directories(folder_.Path() / "game");
        // The true flag gives a game with a start position; the start-position test writes the
        // game again with false.
        vandrel::testing::WriteSmallGame(folder_ / "game", true);
    }

    vandrel::testing::TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(RunPlayerTest, RunsItsFramesAndEnds) {
    EXPECT_EQ(Run({"--frames", "600", "--seed", "1", "--input", NewGameInput(), "--dump-state",
                   folder_ / "state.json"}),
              0);
    EXPECT_EQ(err_.str(), "");
    // New Game is chosen at frame 370; the title fades out over 5 frames,
    // waits 48 and 16, and the new game's map fades in over 34 frames of 3
    // percent, so the map's own frames run from 473 to 599.
    const auto bytes = platform::ReadWholeFile(folder_ / "state.json");
    const auto state = nlohmann::json::parse(bytes.begin(), bytes.end());
    EXPECT_EQ(state["frame"], 600);
    EXPECT_EQ(state["scene"], 0);
    // FrameCounter counts only the map's frames, from 473 to 599.
    EXPECT_EQ(state["frameCounter"], 600 - 473);
    // By the end no music is playing, and its name is empty.
    EXPECT_EQ(state["music"], nlohmann::json::parse(R"({"name": "", "playing": false})"));
}

TEST_F(RunPlayerTest, AGameWithoutAStartPositionEndsWithItsMessage) {
    // This writes over the game from SetUp, leaving out the start position.
    vandrel::testing::WriteSmallGame(folder_ / "game", false);
    EXPECT_EQ(Run({"--frames", "500", "--input", NewGameInput()}), 1);
    // The run exits with 1, and the error text is the message once.
    EXPECT_EQ(err_.str(), std::string(Messages::CreateStartPartyPosition) + "\n");
}

TEST_F(RunPlayerTest, FilesTheGameNamesButLacksAreNamedOnceAtStartAndPlayGoesOn) {
    TLcfMapIndex tree;
    tree.LoadFile(folder_ / "game/VANDREL.lmt");
    tree.Obtain(1).MusicSetting = static_cast<std::uint8_t>(TMapMusicSetting::Play);
    // Map 1 now plays Dungeon, a file that neither the game nor any runtime package provides.
    tree.Obtain(1).Music.FileName = "Dungeon";
    tree.Save(folder_ / "game/VANDREL.lmt");
    // Two events that would knock, never started: the name counts once.
    TLcfMap map;
    map.ResizeLayers();
    for (const std::int32_t id : {1, 2}) {
        // Each event's first page gets a PlaySound line for Knock.
        TLcfEventScriptList& script = map.Events.Obtain(id).Pages.Obtain(1).Script;
        script.Clear();
        TLcfEventScriptLine& knock = script.AddLine();
        knock.Code = static_cast<std::int32_t>(TEventCode::PlaySound);
        knock.Text = "Knock";
        script.AddLine();
    }
    map.SaveToFile(folder_ / "game/Map0001.lmu");

    // Play goes on through all 600 frames despite the missing files, so the exit status is 0.
    EXPECT_EQ(Run({"--frames", "600", "--input", NewGameInput()}), 0) << err_.str();
    // rfind with position 0 checks that the error text begins with this report: two files, each
    // named once under its kind.
    EXPECT_EQ(err_.str().rfind("2 files the game names are in neither the game folder nor the runtime package:\n"
                               "  Music: Dungeon\n"
                               "  Sound: Knock\n"
                               "Install the runtime package and name its folder with RuntimePackagePath in the section "
                               "[VandrelStudio] of the user settings file, or with --rtp DIR.\n",
                               0),
              0u)
        << err_.str();
}

TEST_F(RunPlayerTest, BrokenGameFilesEndWithTheirMessage) {
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"database with a wrong header", "VANDREL.ldb", std::string("\x0b") + "BGUPQCKPVIX"},
        {"database cut short", "VANDREL.ldb", std::string("\x0b") + "BGUPQCKPVIO\x0b\x7f"},
        {"map tree with a wrong header", "VANDREL.lmt", std::string("\x0a") + "XGUPQCKPVI"},
    };
    for (const auto& c : cases) {
        // SetUp writes the small game again, so each case breaks just one file of an otherwise
        // good game.
        SetUp();
        folder_.Write(std::string("game/") + c.file, c.bytes);
        // Clears the previous case's error text.
        err_.str("");
        EXPECT_EQ(Run({"--frames", "10"}), 1) << c.name;
        // Whichever file is broken, the run exits with 1 and the same stream read message.
        EXPECT_EQ(err_.str(), std::string(Messages::StreamReadError) + "\n") << c.name;
    }
}

}  // namespace
}  // namespace vandrel::player
