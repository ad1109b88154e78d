/*
 * Drives the save-file scene through a headless game. One helper writes saves with fixed clock
 * times. Another posts a save call to the event environment and switches to the scene. The tests
 * then read the scene's fields, its slot windows' sheets and the screen board. Opening picks the
 * selected slot and the first of three visible rows, either from the saves or from the last slot
 * saved to; keys move the cursor but wait for the scroll; Return saves or loads and Escape leaves,
 * each with its own sound, fade frames and next scene. Failed loads and saves are forced with a
 * truncated file and a failing write seam.
 */
#include "scenes/LS_SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "scenes/TitleGameFixture.h"
#include "state/LGD_Party.h"

namespace vandrel {
namespace {

using testing::InkColours;
using testing::NoLogos;
using testing::TitleGame;

// A new game saved into each slot with its save time.
void SaveSlots(TitleGame& game, const std::vector<std::pair<int, double>>& slots) {
    // NewGame comes first, so every slot holds the same new party and the slots differ only in the
    // time their clock returns.
    game.NewGame();
    for (const auto& [slot, savedAt] : slots) {
        // A copy for the clock: capturing a structured binding is not
        // understood by every compiler that checks this code.
        const double time = savedAt;
        // Each save reads SaveClock, so setting it just before SaveGame stamps that slot with its
        // own time; the loading tests use these times to find the newest slot.
        game.Game().SaveClock = [time] { return time; };
        game.Game().SaveGame(slot);
    }
}

// Opens the screen as the title, the menu or an event does; returns the
// frames the opening took.
std::int64_t OpenScreen(TitleGame& game, bool saving, bool fromMenu) {
    // The screen takes this request on its first update and clears it, as the first test checks,
    // so a later visit to the scene does not see it again.
    game.Game().Events().Environment().Calls.Save = TLcfgSaveCall{.Saving = saving, .OpenedFromMenu = fromMenu};
    game.Game().SetCurrentScene(SceneNumber::SaveFile);
    const std::int64_t before = game.Frames();
    // One Frame can cover several waited frames, because Frames() also counts the frames the scene
    // waits by itself, such as its fade-in; the difference is the length of the opening.
    game.Frame();
    return game.Frames() - before;
}

TLcfSaveFileScene& Screen(TitleGame& game) {
    // The reference dynamic_cast throws std::bad_cast if the scene in that slot is of another
    // type, so a wrong scene fails the test instead of being read as this one.
    return dynamic_cast<TLcfSaveFileScene&>(game.Game().Scene(SceneNumber::SaveFile));
}

// The screen board's pixels of `area` after drawing `paint` on a board of
// the background colour.
bool AreaLooksLike(TitleGame& game, OrvaleRect area, const std::function<void(TOrvaleBoard&)>& paint) {
    TOrvaleBoard expected(kScreenWidth, kScreenHeight);
    const BackgroundRgb background = game.Game().BackgroundColor();
    // Both boards start from the game's background colour, so wherever paint draws nothing the
    // screen must show bare background.
    expected.FillRectColor({0, 0, kScreenWidth, kScreenHeight}, background.Red, background.Green, background.Blue);
    paint(expected);
    const TOrvaleBoard& screen = game.player.Screen();
    // Only the half-open area is compared, from Top and Left up to but not including Bottom and
    // Right; pixels outside it may differ.
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            if (screen.ScanLine(y)[x] != expected.ScanLine(y)[x]) return false;
        }
    }
    return true;
}

TEST(SaveFileSceneTest, LoadingSelectsTheNewestSlotWithTwoAboveIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> saves;
        int selected;
        int firstVisible;
    };
    // The first visible row is the selected slot less two, but never below 1: slot 9 gives 7, slot
    // 4 gives 2, and slot 1 and the empty case stay at 1. In the tie both clocks read 50.0, and
    // slot 4 wins although slot 6 was saved first.
    const Case cases[] = {
        {"slot 9 newest", {{2, 100.0}, {9, 300.5}, {12, 200.0}}, 9, 7},
        {"a tie goes to the first slot", {{6, 50.0}, {4, 50.0}}, 4, 2},
        {"slot 1 newest", {{1, 80.0}, {2, 20.0}}, 1, 1},
        {"no save", {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleGame game(NoLogos());
        SaveSlots(game, c.saves);
        // Fades in at 20 percent a frame.
        EXPECT_EQ(OpenScreen(game, false, false), 5 + 1);
        TLcfSaveFileScene& screen = Screen(game);
        EXPECT_TRUE(screen.Open);
        EXPECT_FALSE(screen.Saving);
        EXPECT_EQ(screen.Selected, c.selected);
        EXPECT_EQ(screen.FirstVisible, c.firstVisible);
        EXPECT_EQ(screen.HelpWindow().Text(), "Load\x01which?");
        EXPECT_TRUE(screen.SlotWindow(c.selected).Active);
        // Rows are 64 pixels apart starting at y 40, so the third visible row begins at 40 + 2 *
        // 64 = 168.
        EXPECT_EQ(screen.SlotTop(c.firstVisible), 40);
        EXPECT_EQ(screen.SlotTop(c.firstVisible + 2), 168);
        // The call was taken: a later visit does not see it again.
        EXPECT_FALSE(game.Game().Events().Environment().Calls.Save.has_value());
        for (int slot = 1; slot <= 15; ++slot) {
            bool saved = false;
            // A slot holds a save only if this case wrote it; every other slot up to 15 must show
            // as empty.
            for (const auto& save : c.saves) saved = saved || save.first == slot;
            EXPECT_EQ(screen.SlotWindow(slot).HoldsSave(), saved) << slot;
            // Slots that cannot be loaded are greyed out.
            EXPECT_EQ(InkColours(screen.SlotWindow(slot).ContentSheet, {0, 8, 320, 24}), std::set<int>{saved ? 0 : 3})
                << slot;
        }
    }
}

TEST(SaveFileSceneTest, SavingOpensAtTheSlotLastSavedToWithOnlyTheArrowsThatLeadSomewhere) {
    struct Case {
        const char* name;
        int lastSlot;
        int firstVisible;
        bool upArrow;
        bool downArrow;
    };
    for (const Case& c :
         {Case{"slot 15", 15, 13, true, false}, Case{"slot 1", 1, 1, false, true}, Case{"slot 8", 8, 6, true, true}}) {
        SCOPED_TRACE(c.name);
        TitleGame game(NoLogos());
        game.NewGame();
        game.Game().System().LastSaveSlot = c.lastSlot;
        OpenScreen(game, true, false);
        TLcfSaveFileScene& screen = Screen(game);
        EXPECT_EQ(screen.Selected, c.lastSlot);
        EXPECT_EQ(screen.FirstVisible, c.firstVisible);
        EXPECT_EQ(screen.HelpWindow().Text(), "Save\x01where?");
        // Every slot takes a save, so none is greyed out.
        EXPECT_EQ(InkColours(screen.SlotWindow(2).ContentSheet, {0, 8, 320, 24}), std::set<int>{0});

        // One more frame draws the arrows before the board is read.
        game.Frame();
        TLcfSystemGraphic& graphic = game.Game().System().SystemGraphic;
        // The up arrow sits at y 32, just above the first row; the down arrow sits at y 232, where
        // the third row ends (168 + 64). Each lambda draws nothing when its case expects no arrow.
        auto up = [&](TOrvaleBoard& board) {
            if (c.upArrow) graphic.DrawUpArrow(board, 152, 32);
        };
        auto down = [&](TOrvaleBoard& board) {
            if (c.downArrow) graphic.DrawDownArrow(board, 152, 232);
        };
        EXPECT_TRUE(AreaLooksLike(game, {0, 32, 320, 40}, up));
        EXPECT_TRUE(AreaLooksLike(game, {0, 232, 320, 240}, down));
        // The arrows blink: 20 frames on, 20 off.
        game.Frames(20);
        EXPECT_TRUE(AreaLooksLike(game, {0, 32, 320, 40}, [](TOrvaleBoard&) {}));
        EXPECT_TRUE(AreaLooksLike(game, {0, 232, 320, 240}, [](TOrvaleBoard&) {}));
    }
}

TEST(SaveFileSceneTest, ASlotShowsTheFirstMembersNameLevelAndHpAndFourFaces) {
    TitleGame game(NoLogos());
    SaveSlots(game, {{3, 10.0}});
    OpenScreen(game, false, false);
    TLcfSaveFileWindow& window = Screen(game).SlotWindow(3);
    const TOrvaleSheet& text = window.ContentSheet;
    EXPECT_EQ(InkColours(text, {0, 8, 320, 24}), std::set<int>{0});
    EXPECT_EQ(InkColours(text, {0, 24, 320, 40}), std::set<int>{0});
    // Level and HP words in the system colour, their numbers after them.
    EXPECT_EQ(InkColours(text, {8, 40, 14, 56}), std::set<int>{1});
    EXPECT_EQ(InkColours(text, {20, 40, 32, 56}), std::set<int>{0});
    EXPECT_EQ(InkColours(text, {50, 40, 56, 56}), std::set<int>{1});
    EXPECT_EQ(InkColours(text, {62, 40, 80, 56}), std::set<int>{0});
    // "File" is 4 bytes: the cursor is 4 * 6 + 15 pixels wide.
    EXPECT_EQ(window.ItemRect(0).Width(), 39);
    EXPECT_EQ(window.Width(), 320);
    EXPECT_EQ(window.Height(), 64);

    // Faces 5 and 6 of the set for the two members, none for the others.
    ASSERT_EQ(window.Faces[0].Width(), 48);
    // Face f lies at column f % 4 and row f / 4 of the set. So the top-left pixel of face 5 is at
    // (48, 48), which gives index kFaceIndex + 1 + 4, and the bottom-right pixel of face 6 is at
    // (143, 95), which gives kFaceIndex + 2 + 4.
    EXPECT_EQ(window.Faces[0].ScanLine(0)[0], testing::kFaceIndex + 5);
    EXPECT_EQ(window.Faces[1].ScanLine(47)[47], testing::kFaceIndex + 6);
    EXPECT_EQ(window.Faces[2].Width(), 0);
    EXPECT_EQ(window.Faces[3].Width(), 0);
    game.Frame();
    const TOrvaleBoard& screen = game.player.Screen();
    const int top = Screen(game).SlotTop(3);
    // Face pictures give index c the colour (c, 0, 255). The lambda packs c >> 3 into the top five
    // bits, green as 0, and 255 >> 3 = 0x1F into the low five. For kFaceIndex + 5 = 125 that is
    // (15 << 11) | 31.
    auto rgb = [](int c) { return static_cast<std::uint16_t>(((c >> 3) << 11) | 0x1F); };
    EXPECT_EQ(screen.ScanLine(top + 8)[96], rgb(testing::kFaceIndex + 5));
    // The second face starts 56 pixels after the first, which is its 48-pixel width plus 8. Both
    // faces start 8 pixels below the slot's top.
    EXPECT_EQ(screen.ScanLine(top + 8 + 47)[96 + 56 + 47], rgb(testing::kFaceIndex + 6));
}

// A name of any length stops short of the faces, which begin 96 pixels
// into the window: 14 letters of 6 pixels from x 8.
TEST(SaveFileSceneTest, ALongNameStopsShortOfTheFaces) {
    TitleGame game(NoLogos());
    game.NewGame();
    // 200 letters, far more than the 14 that fit before the faces.
    game.Game().Party().Member(0)->SetName(std::string(200, 'W'));
    game.Game().SaveGame(3);
    OpenScreen(game, false, false);
    const TLcfSaveFileWindow& window = Screen(game).SlotWindow(3);
    for (const TOrvaleSheet* sheet : {&window.ContentSheet, &window.WindowSheet}) {
        // Letter 14 covers x 86 to 92, so ink there shows the name reached 14 letters. The band
        // from 96 to 320, where the faces go, must hold no ink on either sheet.
        EXPECT_EQ(InkColours(*sheet, {8 + 13 * 6, 24, 8 + 14 * 6, 40}), std::set<int>{0});
        EXPECT_EQ(InkColours(*sheet, {96, 24, 320, 40}), std::set<int>{});
    }
}

TEST(SaveFileSceneTest, TheCursorStopsAtBothEndsAndKeysWaitForTheScroll) {
    TitleGame game(NoLogos());
    game.NewGame();
    OpenScreen(game, true, false);
    TLcfSaveFileScene& screen = Screen(game);
    // This call empties the sound log, so only the presses that follow are counted.
    game.Sounds();
    // Up on slot 1 neither moves the cursor nor plays the cursor sound.
    game.Press(platform::Key::Up);
    EXPECT_EQ(screen.Selected, 1);
    EXPECT_TRUE(game.Sounds().empty());

    game.Press(platform::Key::Down);
    game.Press(platform::Key::Down);
    EXPECT_EQ(screen.Selected, 3);
    EXPECT_EQ(screen.FirstVisible, 1);
    EXPECT_EQ(game.Sounds(), (std::vector<std::string>{"cursor", "cursor"}));
    // Slot 4 lies below the third visible row, so the view moves down one row and ScrollOffset
    // starts at minus one row height, 64.
    game.Press(platform::Key::Down);
    EXPECT_EQ(screen.Selected, 4);
    EXPECT_EQ(screen.FirstVisible, 2);
    EXPECT_EQ(screen.ScrollOffset, -64);
    // While scrolling, slot 2 is drawn 64 pixels below its new place at 40, at 104, and slides up
    // as the offset nears 0.
    EXPECT_EQ(screen.SlotTop(2), 104);
    // Seven more frames of scrolling ignore the keys.
    for (int i = 0; i < 7; ++i) game.Press(platform::Key::Down);
    EXPECT_EQ(screen.Selected, 4);
    EXPECT_EQ(screen.ScrollOffset, -8);
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"cursor"});
    // This press comes after the scroll has ended, so the cursor moves again.
    game.Press(platform::Key::Down);
    EXPECT_EQ(screen.Selected, 5);

    // The fields are set directly, putting the cursor on the last slot with no scroll running.
    screen.Selected = 15;
    screen.FirstVisible = 13;
    screen.ScrollOffset = 0;
    game.Sounds();
    game.Press(platform::Key::Down);
    EXPECT_EQ(screen.Selected, 15);
    EXPECT_TRUE(game.Sounds().empty());
}

TEST(SaveFileSceneTest, SavingWritesTheSlotAndReturnsToWhereTheScreenWasOpenedFrom) {
    // The screen fades out at 20 percent a frame; the map then fades in
    // by itself over 10 frames (the menu of this test stands still).
    struct Case {
        const char* name;
        bool fromMenu;
        int scene;
        int frames;
    };
    for (const Case& c :
         {Case{"event", false, SceneNumber::Field, 5 + 10 + 1}, Case{"menu", true, SceneNumber::Menu, 5 + 1}}) {
        SCOPED_TRACE(c.name);
        TitleGame game(NoLogos());
        game.NewGame();
        const std::int32_t saves = game.Game().System().SaveCount;
        OpenScreen(game, true, c.fromMenu);
        // The save goes to the slot under the cursor after this Down; the checks below expect slot
        // 2.
        game.Press(platform::Key::Down);
        game.Sounds();
        const std::int64_t before = game.Frames();
        game.Press(platform::Key::Return);
        EXPECT_EQ(game.Sounds(), std::vector<std::string>{"decision"});
        EXPECT_EQ(game.Game().CurrentScene(), c.scene);
        EXPECT_EQ(game.Frames() - before, c.frames);
        EXPECT_FALSE(Screen(game).Open);
        EXPECT_EQ(game.Game().System().LastSaveSlot, 2);
        // A save raises SaveCount by exactly one and records its slot as LastSaveSlot.
        EXPECT_EQ(game.Game().System().SaveCount, saves + 1);
        EXPECT_TRUE(std::filesystem::exists(game.Game().SlotPath(2)));
        // The header is read back from the written file, and its name is that of the party's first
        // member.
        ASSERT_TRUE(game.Game().LoadHeader(2));
        EXPECT_EQ(game.Game().SaveHeader().Name, "Ann");
    }
}

TEST(SaveFileSceneTest, LoadingReplacesTheGameAndFadesTheMapIn) {
    TitleGame game(NoLogos());
    game.NewGame();
    // The hero is saved at 5, 6; then he is moved and a variable is changed, so the checks after
    // loading show whether the game was replaced from the file.
    game.Game().Walkers().Hero().SetPosition(1, 5, 6);
    game.Game().SaveClock = [] { return 40.0; };
    game.Game().SaveGame(2);
    game.Game().Walkers().Hero().SetPosition(1, 1, 1);
    game.Game().System().SetVariable(7, 9);

    OpenScreen(game, false, false);
    // The only save is the newest, so loading opens on slot 2.
    ASSERT_EQ(Screen(game).Selected, 2);
    game.Sounds();
    const std::int64_t before = game.Frames();
    game.Press(platform::Key::Return);
    EXPECT_TRUE(game.AudioCalled("FadeOutMusic 800"));
    EXPECT_TRUE(game.AudioCalled("StopMusic"));
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"decision"});
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    // Fade-out 5, 48 + 16 frames around stopping the music, the map's
    // FadeIn(3) 34, the map's first frame.
    EXPECT_EQ(game.Frames() - before, 5 + 48 + 16 + 34 + 1);
    // Brightness 100 shows that the map's fade-in ran to its end within the counted frames.
    EXPECT_EQ(game.player.Screen().Brightness(), 100);
    EXPECT_EQ(game.Game().Walkers().Hero().X, 5);
    EXPECT_EQ(game.Game().Walkers().Hero().Y, 6);
    // Variable 7 is back to 0, its value when the save was written.
    EXPECT_EQ(game.Game().System().Variable(7), 0);
}

TEST(SaveFileSceneTest, AnEmptySlotCannotBeLoaded) {
    TitleGame game(NoLogos());
    SaveSlots(game, {{1, 10.0}});
    // An unreadable file shows as empty as well.
    game.player.folder.Write("game/Save02.lsd", "not a save");
    OpenScreen(game, false, false);
    EXPECT_FALSE(Screen(game).SlotWindow(2).HoldsSave());
    // Slot 1 is the newest save, so the cursor opens there and Down selects slot 2.
    game.Press(platform::Key::Down);
    game.Sounds();
    game.Press(platform::Key::Return);
    // Only the buzzer plays, and the scene stays on the save-file screen.
    EXPECT_EQ(game.Sounds(), std::vector<std::string>{"buzzer"});
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::SaveFile);
    EXPECT_TRUE(Screen(game).Open);
}

TEST(SaveFileSceneTest, ASaveThatFailsKeepsTheOldFileAndSaysWhy) {
    TitleGame game(NoLogos());
    SaveSlots(game, {{1, 10.0}});
    const std::vector<std::uint8_t> before = platform::ReadWholeFile(game.Game().SlotPath(1));
    const std::int32_t saves = game.Game().System().SaveCount;
    const std::int32_t lastSlot = game.Game().System().LastSaveSlot;
    OpenScreen(game, true, false);
    ASSERT_EQ(Screen(game).Selected, 1);
    // The seam fails the Write step and lets every other step proceed. The seam it replaces is
    // kept so it can be put back.
    const platform::WriteSeam kept = platform::SetWriteSeam([](platform::WriteStep step, const std::string&) {
        return step == platform::WriteStep::Write ? platform::WriteOutcome::Fail : platform::WriteOutcome::Proceed;
    });
    game.Sounds();
    game.Press(platform::Key::Return);
    // The old seam is restored right after the press, so the failing write touches only this one
    // save.
    platform::SetWriteSeam(kept);
    EXPECT_EQ(game.Sounds(), (std::vector<std::string>{"decision", "buzzer"}));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::SaveFile);
    EXPECT_TRUE(Screen(game).Open);
    // The help line now shows a message: it is not empty and differs from vocabulary word 146.
    EXPECT_NE(Screen(game).HelpWindow().Text(), game.Game().Database().Vocabulary().Word(146));
    EXPECT_FALSE(Screen(game).HelpWindow().Text().empty());
    EXPECT_EQ(game.Game().System().SaveCount, saves);
    EXPECT_EQ(game.Game().System().LastSaveSlot, lastSlot);
    // The file still holds the bytes read before, so a failed write leaves the old save in place,
    // just as SaveCount and LastSaveSlot stay unchanged.
    EXPECT_EQ(platform::ReadWholeFile(game.Game().SlotPath(1)), before);
}

TEST(SaveFileSceneTest, ALoadThatFailsLeavesTheGameAsItWasAndSaysWhy) {
    TitleGame game(NoLogos());
    game.NewGame();
    game.Game().SaveClock = [] { return 40.0; };
    game.Game().SaveGame(2);
    // The header still reads, but the file stops inside its last chunk.
    std::vector<std::uint8_t> bytes = platform::ReadWholeFile(game.Game().SlotPath(2));
    // Cutting three bytes ends the file inside its last chunk while the header stays readable, so
    // the slot still counts as saved and is offered as the newest.
    bytes.resize(bytes.size() - 3);
    game.player.folder.Write("game/Save02.lsd", std::string(bytes.begin(), bytes.end()));
    game.Game().Walkers().Hero().SetPosition(1, 3, 4);
    game.Game().System().SetVariable(7, 9);

    OpenScreen(game, false, false);
    ASSERT_EQ(Screen(game).Selected, 2);
    game.Sounds();
    game.Press(platform::Key::Return);
    game.Frame();
    EXPECT_EQ(game.Sounds(), (std::vector<std::string>{"decision", "buzzer"}));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::SaveFile);
    EXPECT_TRUE(Screen(game).Open);
    EXPECT_FALSE(Screen(game).Saving);
    // The help line keeps its spaces narrow.
    std::string shown = Messages::StreamReadError;
    // The expected text is the error message with each space turned into '\x01'.
    std::replace(shown.begin(), shown.end(), ' ', '\x01');
    EXPECT_EQ(Screen(game).HelpWindow().Text(), shown);
    // The hero and variable 7 keep the values set after the save, so nothing from the broken file
    // was applied.
    EXPECT_EQ(game.Game().Walkers().Hero().X, 3);
    EXPECT_EQ(game.Game().Walkers().Hero().Y, 4);
    EXPECT_EQ(game.Game().System().Variable(7), 9);
}

TEST(SaveFileSceneTest, CancelReturnsToTheTitleTheMenuOrTheMap) {
    // The screen's FadeOut(20), then the next scene's first frame: the
    // title's FadeIn(3) (this title was never left, so it is a first
    // visit), the map's FadeIn(10), this test's still menu.
    struct Case {
        const char* name;
        bool saving;
        bool fromMenu;
        int scene;
        int frames;
    };
    // Loading has no caller to return to, so cancelling goes to the title. Saving goes back to the
    // map or the menu, depending on where the screen was opened from.
    for (const Case& c : {Case{"load", false, false, SceneNumber::Title, 5 + 34 + 1},
                          Case{"save from an event", true, false, SceneNumber::Field, 5 + 10 + 1},
                          Case{"save from the menu", true, true, SceneNumber::Menu, 5 + 1}}) {
        SCOPED_TRACE(c.name);
        TitleGame game(NoLogos());
        SaveSlots(game, {{1, 10.0}});
        OpenScreen(game, c.saving, c.fromMenu);
        game.Sounds();
        const std::int64_t before = game.Frames();
        game.Press(platform::Key::Escape);
        EXPECT_EQ(game.Frames() - before, c.frames);
        EXPECT_EQ(game.Sounds(), std::vector<std::string>{"cancel"});
        EXPECT_EQ(game.Game().CurrentScene(), c.scene);
        EXPECT_FALSE(Screen(game).Open);
        // Closing also hides the help window, not just the scene.
        EXPECT_FALSE(Screen(game).HelpWindow().IsShown());
    }
}

}  // namespace
}  // namespace vandrel
