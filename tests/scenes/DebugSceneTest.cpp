/*
 * Drives the debug scene through the shop game fixture with simulated keys and checks its windows,
 * its cursor memory, its sounds and the switches and variables it edits. TextAt compares a
 * window's text layer with what the system graphic draws for the given text at the same place, and
 * RowEmpty checks that a list row is blank. OpenDebug enters the scene, runs one frame and drains
 * the sounds, so each test hears only its own. The cases cover paging between switches and
 * variables, toggling, the value editor, leaving to the field or a battle, cursor memory kept
 * across a new game, and F9 opening the scene only on a new press.
 */
#include "scenes/LS_Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/GoldenImage.h"
#include "scenes/ShopGameFixture.h"

namespace vandrel {
namespace {

using testing::ShopGame;
using Strings = std::vector<std::string>;

// Whether `text` in colour 0 at (x, y) of the window's text layer looks
// exactly as the system graphic draws it there.
::testing::AssertionResult TextAt(ShopGame& game, const TLcfWindow& window, int x, int y, const std::string& text) {
    const TOrvaleSheet& sheet = window.ContentSheet;
    TOrvaleSheet expected;
    expected.SetSize(sheet.Width(), sheet.Height());
    expected.Clear();
    // The expected text goes onto a blank sheet the same size as the window's, so any index the
    // window draws differently inside the text's span counts as a mismatch.
    const int right = game.Game().System().SystemGraphic.DrawText(expected, x, y, 0, text);
    for (int row = y; row < y + 16; ++row) {
        // Only the 16 text rows and the columns from x to the returned end are compared, clipped
        // to the sheet's width; the max keeps at least one column even when the text is empty.
        for (int column = x; column < std::min(sheet.Width(), std::max(right, x + 1)); ++column) {
            if (sheet.ScanLine(row)[column] != expected.ScanLine(row)[column]) {
                return ::testing::AssertionFailure() << "'" << text << "' differs at (" << column << ", " << row << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool RowEmpty(const TLcfWindow& window, int row) {
    const TOrvaleSheet& sheet = window.ContentSheet;
    // List rows are 16 pixels high below an 8-pixel top margin, so row 0 spans y 8 to 23 and row 9
    // spans 152 to 167; any nonzero index makes the row count as drawn.
    for (int y = 8 + 16 * row; y < 24 + 16 * row; ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
            if (sheet.ScanLine(y)[x] != 0) return false;
        }
    }
    return true;
}

void OpenDebug(ShopGame& game) {
    game.Game().SetCurrentScene(SceneNumber::Debug);
    // The first frame starts the scene; draining the sounds afterwards keeps anything played while
    // opening out of later sound checks.
    game.Frame();
    game.Sounds();
}

TEST(DebugSceneTest, TheFirstOpeningShowsSwitchesOfPageZero) {
    ShopGame game;
    // Switch 2 is set before opening, so row 1 shows "[ ON ]" while switch 1 in row 0 shows the
    // OFF marker.
    game.Game().System().SetSwitch(2, true);
    OpenDebug(game);
    TLcfDebugScene& debug = *game.debug;
    ASSERT_TRUE(debug.Started);
    EXPECT_EQ(debug.LeftWindow().ScreenRect(), (OrvaleRect{0, 32, 96, 208}));
    EXPECT_EQ(debug.RightWindow().ScreenRect(), (OrvaleRect{96, 32, 320, 208}));
    EXPECT_EQ(debug.LeftWindow().CursorIndex, 0);
    EXPECT_TRUE(debug.LeftWindow().InputEnabled);
    EXPECT_FALSE(debug.RightWindow().Active);
    EXPECT_TRUE(TextAt(game, debug.LeftWindow(), 8, 8, "S\001[\0010001-0010\001]"));
    // Row 9 at y 152 shows 0091-0100, so the first page covers switches 1 to 100 in ten groups of
    // ten.
    EXPECT_TRUE(TextAt(game, debug.LeftWindow(), 8, 152, "S\001[\0010091-0100\001]"));
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 8, 8, "0001:S1"));
    // Byte 01 is a 3-pixel space, so the OFF marker is 6 + 3 + 18 + 3 + 6 = 36 pixels wide, the
    // same as "[ ON ]".
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 180, 8, "[\001OFF\001]"));
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 180, 24, "[ ON ]"));
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 8, 152, "0010:S10"));
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "debug_switches"));
}

TEST(DebugSceneTest, PagesRunFromSwitchesToVariablesAndBackAtTheSameRow) {
    ShopGame game;
    OpenDebug(game);
    TLcfDebugScene& debug = *game.debug;
    for (int i = 0; i < 5; ++i) game.Down();
    // Down moves the left list one row, which is one group of ten switches.
    EXPECT_EQ(debug.Memory.SwitchGroup, 5);
    // 150 switches: page 1 lists 0101-0110 to 0191-0200; row 5 begins above 150.
    game.Right();
    EXPECT_EQ(debug.Memory.DebugMode, 0);
    // Right keeps the row and moves a page of ten groups, from group 5 to 15, whose ids 151-160
    // lie past the 150 switches, hence the empty first row.
    EXPECT_EQ(debug.Memory.SwitchGroup, 15);
    EXPECT_TRUE(TextAt(game, debug.LeftWindow(), 8, 8, "S\001[\0010101-0110\001]"));
    EXPECT_TRUE(RowEmpty(debug.RightWindow(), 0));
    game.Up();
    EXPECT_EQ(debug.Memory.SwitchGroup, 14);
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 8, 8, "0141:S141"));
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 8, 152, "0150:S150"));
    // The last page: right goes on to the variables' first page, same row.
    game.Right();
    EXPECT_EQ(debug.Memory.DebugMode, 1);
    // From the switches' last page, right goes to the variables' page 0 with the row kept, so
    // switch group 14 becomes variable group 4.
    EXPECT_EQ(debug.Memory.VariableGroup, 4);
    EXPECT_TRUE(TextAt(game, debug.LeftWindow(), 8, 8, "V\001[\0010001-0010\001]"));
    // 30 variables: row 4 (ids 41-50) is past them.
    EXPECT_TRUE(RowEmpty(debug.RightWindow(), 0));
    // Left from the variables' first page: the switches' last page.
    game.Left();
    EXPECT_EQ(debug.Memory.DebugMode, 0);
    EXPECT_EQ(debug.Memory.SwitchGroup, 14);
    game.Left();
    EXPECT_EQ(debug.Memory.SwitchGroup, 4);
    // Left from the switches' first page: the variables' last page (page 0).
    game.Left();
    EXPECT_EQ(debug.Memory.DebugMode, 1);
    EXPECT_EQ(debug.Memory.VariableGroup, 4);
    // Five downs, two rights, one up and three lefts give 11 cursor sounds, the page changes
    // included.
    EXPECT_EQ(game.Sounds(), (Strings(11, "cursor")));
}

TEST(DebugSceneTest, DecisionTogglesASwitchAndARowPastTheListTakesNothing) {
    ShopGame game;
    OpenDebug(game);
    TLcfDebugScene& debug = *game.debug;
    game.Decide();
    // Decision hands input to the right list while the left window stays active.
    EXPECT_FALSE(debug.LeftWindow().InputEnabled);
    EXPECT_TRUE(debug.LeftWindow().Active);
    EXPECT_TRUE(debug.RightWindow().InputEnabled);
    game.Down();
    game.Decide();
    EXPECT_TRUE(game.Game().System().Switch(2));
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 180, 24, "[ ON ]"));
    game.Decide();
    EXPECT_FALSE(game.Game().System().Switch(2));
    // The first decision enters the right list and each later one toggles switch 2, every step
    // playing one sound.
    EXPECT_EQ(game.Sounds(), (Strings{"decision", "cursor", "decision", "decision"}));
    // Back to the ranges, on to page 1, row 5: ids 151-160 do not exist.
    game.Cancel();
    EXPECT_TRUE(debug.LeftWindow().InputEnabled);
    EXPECT_FALSE(debug.RightWindow().Active);
    for (int i = 0; i < 5; ++i) game.Down();
    game.Right();
    game.Decide();
    game.Sounds();
    // On a row whose ids lie past the list, decision plays no sound and leaves input with the
    // right list.
    game.Decide();
    EXPECT_TRUE(game.Sounds().empty());
    EXPECT_TRUE(debug.RightWindow().InputEnabled);
}

// Opens the editor on variable 1 holding `value`.
void EditVariableOne(ShopGame& game, int value) {
    game.Game().System().SetVariable(1, value);
    OpenDebug(game);
    // Writing the scene's memory selects the variables' first page directly; the refreshes make
    // both windows show variables before the two decisions enter the right list and open the
    // editor on row 0, variable 1.
    game.debug->Memory.DebugMode = 1;
    game.debug->Memory.VariableGroup = 0;
    game.debug->LeftWindow().Refresh();
    game.debug->RightWindow().Refresh();
    game.Decide();
    game.Decide();
    game.Sounds();
}

TEST(DebugSceneTest, TheEditorChangesSignAndDigitsWithoutCarrying) {
    ShopGame game;
    EditVariableOne(game, -42);
    TLcfDebugValueWindow& value = game.debug->ValueWindow();
    ASSERT_TRUE(value.IsShown());
    EXPECT_EQ(value.ScreenRect(), (OrvaleRect{120, 104, 214, 136}));
    // The editor shows a sign and six digits, index 0 being the sign and 6 the last digit, where
    // the cursor starts.
    EXPECT_EQ(value.Shown(), "-000042");
    EXPECT_EQ(value.CursorIndex, 6);
    EXPECT_TRUE(TextAt(game, value, 8, 8, "-"));
    EXPECT_TRUE(TextAt(game, value, 80, 8, "2"));
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "debug_value_editor"));
    game.Up();
    // Up raises the digit under the cursor in the value's magnitude, so -42 becomes -43, not -41.
    EXPECT_EQ(value.EditedValue, -43);
    for (int i = 0; i < 6; ++i) game.Left();
    EXPECT_EQ(value.CursorIndex, 0);
    game.Up();
    // Up on the sign negates the value: -43 becomes 43.
    EXPECT_EQ(value.EditedValue, 43);
    // Up and down never move the cursor; left stops at the sign.
    game.Left();
    EXPECT_EQ(value.CursorIndex, 0);
    game.Decide();
    EXPECT_FALSE(value.IsShown());
    EXPECT_EQ(game.Game().System().Variable(1), 43);
    EXPECT_TRUE(game.debug->RightWindow().InputEnabled);
    // Variables are drawn right-aligned in eight 6-pixel cells from x 168, so 43 follows six
    // spaces.
    EXPECT_TRUE(TextAt(game, game.debug->RightWindow(), 168, 8, "      43"));

    struct Case {
        const char* name;
        int start;
        std::vector<platform::Key> keys;
        int edited;
        std::string shown;
    };
    const Case cases[] = {
        {"negating 0 leaves 0",
         0,
         {platform::Key::Left, platform::Key::Left, platform::Key::Left, platform::Key::Left, platform::Key::Left,
          platform::Key::Left, platform::Key::Up},
         0,
         "+000000"},
        {"up on 9 gives 0 without carrying", 19, {platform::Key::Up}, 10, "+000010"},
        {"down on 0 gives 9", 10, {platform::Key::Down}, 19, "+000019"},
        {"a negative value's digit", -5, {platform::Key::Left, platform::Key::Down}, -95, "-000095"},
        {"the largest value",
         999999,
         {platform::Key::Left, platform::Key::Left, platform::Key::Left, platform::Key::Left, platform::Key::Left,
          platform::Key::Left, platform::Key::Down},
         -999999,
         "-999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new game, so no value or cursor carries over from the previous
        // case.
        ShopGame fresh;
        EditVariableOne(fresh, c.start);
        for (platform::Key key : c.keys) fresh.Press(key);
        EXPECT_EQ(fresh.debug->ValueWindow().EditedValue, c.edited);
        EXPECT_EQ(fresh.debug->ValueWindow().Shown(), c.shown);
        // Cancel keeps the old value.
        fresh.Cancel();
        EXPECT_FALSE(fresh.debug->ValueWindow().IsShown());
        EXPECT_EQ(fresh.Game().System().Variable(1), c.start);
        EXPECT_TRUE(fresh.debug->RightWindow().InputEnabled);
    }
}

// Counts the refreshes of the map events and passes them on.
struct CountedRefreshes final : TLcfgEventPages {
    explicit CountedRefreshes(TLcfgEventPages& events) : Events(events) {}
    void RefreshAll() override {
        ++Count;
        Events.RefreshAll();
    }
    TLcfgEventPages& Events;
    int Count = 0;
};

TEST(DebugSceneTest, LeavingReturnsToTheBattleOrTheFieldAndRefreshesTheMapEvents) {
    for (const bool battle : {false, true}) {
        SCOPED_TRACE(battle ? "battle" : "field");
        ShopGame game;
        // With troop 1 obtained, leaving is expected to return to the battle instead of the field.
        if (battle) game.Game().Troop().Obtain(1);
        CountedRefreshes pages(game.Game().Events());
        GameObjects& running = game.Game();
        // The hosts are reconnected with the counting pages, so the scene's refresh reaches the
        // counter.
        running.Context().Connect(TLcfgGameHosts{
            .PartyOnMap = running.Walkers(), .Screen = running.World(), .EventPages = pages});
        OpenDebug(game);
        // The press is read and one scene update is run by hand instead of a whole frame, so
        // exactly one update sees X before it is released.
        game.Key(platform::Key::X, true);
        game.player.input.Update();
        game.debug->Update();
        game.Key(platform::Key::X, false);
        EXPECT_EQ(game.Game().CurrentScene(), battle ? SceneNumber::Battle : SceneNumber::Field);
        // Leaving must refresh the map events exactly once and stop the scene.
        EXPECT_EQ(pages.Count, 1);
        EXPECT_FALSE(game.debug->Started);
    }
}

TEST(DebugSceneTest, TheRowAndPageAreTheSameAtTheNextOpeningEvenAfterANewGame) {
    ShopGame game;
    OpenDebug(game);
    game.Down();
    game.Right();
    game.Decide();
    game.Down();
    game.Down();
    game.Cancel();
    game.Cancel();
    ASSERT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    // The first cancel returned to the ranges and the second left the scene; a new game must not
    // reset the left list's group 11 in row 1 or the right list's row 2.
    game.Game().NewGame();
    OpenDebug(game);
    TLcfDebugScene& debug = *game.debug;
    EXPECT_EQ(debug.Memory.SwitchGroup, 11);
    EXPECT_EQ(debug.LeftWindow().CursorIndex, 1);
    EXPECT_EQ(debug.RightWindow().CursorIndex, 2);
    EXPECT_TRUE(TextAt(game, debug.RightWindow(), 8, 8, "0111:S111"));
}

TEST(DebugSceneTest, F9OpensTheScreenOnANewPressOnlySoHoldingItWhileLeavingStaysOnTheMap) {
    ShopGame game;
    ASSERT_TRUE(game.Game().Flags().TestPlayMode);
    game.Key(platform::Key::F9, true);
    game.Frame();
    ASSERT_EQ(game.Game().CurrentScene(), SceneNumber::Debug);
    game.Frame();
    // Left with F9 still held: the map stays.
    game.Cancel();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    game.Frames(5);
    // With F9 still held, five more frames keep the map, since only a new press opens the scene.
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    game.Key(platform::Key::F9, false);
    game.Frame();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    game.Key(platform::Key::F9, true);
    // Released and then pressed again, F9 opens the scene on the next frame.
    game.Frame();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Debug);
}

}  // namespace
}  // namespace vandrel
