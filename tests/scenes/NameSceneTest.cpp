/*
 * Tests the name-entry scene and its cell helpers, which store a name as two-byte cells (a single
 * byte padded with a space, or a two-byte pair), convert names to and from cells, and look up the
 * character table by page, column and row. The scene tests build a fresh ShopGame, open the scene
 * with OpenName(actor, page, flag), and drive it with key presses. They then check the cursor
 * position, the view's text, the screen rectangles and the sounds played. Calling Sounds() between
 * steps discards earlier sounds, so later expectations see only the new ones. The code-page tests
 * swap the game's code page through a guard that restores the default code page on destruction.
 */
#include "scenes/LS_Name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "resources/GoldenImage.h"
#include "scenes/ShopGameFixture.h"

namespace vandrel {
namespace {

using testing::ShopGame;
using Strings = std::vector<std::string>;

// Moves the grid's cursor to (column, row) by the arrow keys, right and
// down only, so the skipping rules stay out of the way on the way there.
void GoTo(ShopGame& game, int column, int row) {
    TLcfNameInputWindow& grid = game.name->CharacterGrid();
    // Row first, then column, so the horizontal moves happen on the target row. The bound of 20
    // stops a loop that never reaches its target, and the asserts below then fail.
    for (int i = 0; i < 20 && grid.Row != row; ++i) game.Down();
    for (int i = 0; i < 20 && grid.Column != column; ++i) game.Right();
    ASSERT_EQ(grid.Column, column);
    ASSERT_EQ(grid.Row, row);
    // Drops the cursor sounds of the walk so the caller sees only its own.
    game.Sounds();
}

TEST(NameSceneTest, CellsAreKeptWholeAndNamesGoBackAndForth) {
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    };
    // A cell is either one byte plus a space or a lead/trail pair. In "A nnB " the second cell
    // "nn" is neither, so the name ends after "A ". A trailing lone byte, or 0x82 followed by a
    // space, is cut the same way. Six cells (12 bytes) is the limit.
    const Case cases[] = {
        {"single-byte cells", "A n n ", "A n n "},
        {"full-width letters", "\x82\x60\x82\x61", "\x82\x60\x82\x61"},
        {"half-width kana", "\xC0 \xC1 ", "\xC0 \xC1 "},
        {"a cell without its space ends the name", "A nnB ", "A "},
        {"an odd byte at the end goes", "A n", "A "},
        {"a lead byte without its trail byte goes", "A \x82 ", "A "},
        {"seven cells keep six", "A B C D E F G ", "A B C D E F "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_cells::KeepWholeCells(c.text), c.kept);
    }
    // ToCells pads each single byte with a space, leaves pairs unchanged and stops at six cells,
    // so "Alexandra" keeps "Alexan".
    EXPECT_EQ(name_cells::ToCells("Ann"), "A n n ");
    EXPECT_EQ(name_cells::ToCells("\x82\x60z"), "\x82\x60z ");
    EXPECT_EQ(name_cells::ToCells("Alexandra"), "A l e x a n ");
    // FromCells strips each padding space. In "A   B " the middle cell is a space padded with a
    // space, so one space survives: "A B".
    EXPECT_EQ(name_cells::FromCells("A n n "), "Ann");
    EXPECT_EQ(name_cells::FromCells("A   B "), "A B");
    EXPECT_EQ(name_cells::FromCells("\xC0 \x82\x60"), "\xC0\x82\x60");
    // The table's cells: two bytes each, the labels aside.
    EXPECT_EQ(name_cells::Cell(0, 0, 0), "A ");
    // Arguments are page, column, row. Row 8 holds the page switch at column 6, an empty cell at
    // column 7 and Done at column 8.
    EXPECT_EQ(name_cells::Cell(0, 6, 8), "<Kana>");
    EXPECT_EQ(name_cells::Cell(0, 7, 8), "");
    EXPECT_EQ(name_cells::Cell(0, 8, 8), "<Done>");
    EXPECT_EQ(name_cells::Cell(1, 0, 0), "\xC0 ");
    EXPECT_EQ(name_cells::Cell(1, 6, 8), "<Engl>");
    // Every ordinary cell of both pages, doubled, must come through KeepWholeCells unchanged.
    // Empty cells and the '<' labels are skipped.
    for (int page = 0; page < 2; ++page) {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 10; ++column) {
                const std::string cell(name_cells::Cell(page, column, row));
                if (cell.empty() || cell[0] == '<') continue;
                SCOPED_TRACE(std::to_string(page) + ": " + std::to_string(column) + ", " + std::to_string(row));
                EXPECT_EQ(name_cells::KeepWholeCells(cell + cell), cell + cell);
            }
        }
    }
}

TEST(NameSceneTest, OpeningShowsFaceEmptyBoxesAndTheGridAtTheirPlaces) {
    ShopGame game;
    game.OpenName(1, 0, false);
    TLcfNameScene& scene = *game.name;
    ASSERT_TRUE(scene.Started);
    // Rectangles read as left, top, right, bottom: the face frame is 64 x 64 at (32, 8).
    EXPECT_EQ(scene.FaceFrame().ScreenRect(), (OrvaleRect{32, 8, 96, 72}));
    EXPECT_EQ(scene.NameView().ScreenRect(), (OrvaleRect{96, 40, 288, 72}));
    EXPECT_EQ(scene.CharacterGrid().ScreenRect(), (OrvaleRect{32, 72, 288, 232}));
    EXPECT_EQ(scene.NameView().Text(), "");
    // The view's cursor waits over the first box, 12 x 16 at (48, 8).
    EXPECT_EQ(scene.NameView().ItemRect(0), (OrvaleRect{48, 8, 60, 24}));
    // Item rectangles are window-local. The grid's first character sits at (8, 8).
    EXPECT_EQ(scene.CharacterGrid().ItemRect(0), (OrvaleRect{8, 8, 20, 24}));
    // Ann's face 5 of the face set: palette index 120 + 5 at (40, 16).
    EXPECT_EQ(scene.Face.Width(), 48);
    EXPECT_EQ(scene.Face.ScanLine(0)[0], testing::kFaceIndex + 5);
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "name_input_opened"));
}

TEST(NameSceneTest, TheCursorSkipsEmptyCellsAroundDoneAndThePageSwitch) {
    struct Case {
        const char* name;
        int column;
        int row;
        platform::Key key;
        int toColumn;
        int toRow;
    };
    // Column 9 of row 8 counts as empty like column 7. So Down from (9, 7) lands on Done, and
    // Right from Done wraps straight to column 0.
    const Case cases[] = {
        {"right from the page switch skips to Done", 6, 8, platform::Key::Right, 8, 8},
        {"left from Done skips back to the page switch", 8, 8, platform::Key::Left, 6, 8},
        {"down from column 9 of row 7 lands on Done", 9, 7, platform::Key::Down, 8, 8},
        {"right from the last column wraps", 9, 0, platform::Key::Right, 0, 0},
        {"up from the top row wraps to the bottom", 3, 0, platform::Key::Up, 3, 8},
        {"right from Done skips to the first column", 8, 8, platform::Key::Right, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame game;
        game.OpenName(1, 0, false);
        TLcfNameInputWindow& grid = game.name->CharacterGrid();
        // MoveTo places the cursor without a sound, so each fresh game hears only the press.
        grid.MoveTo(c.column, c.row);
        game.Press(c.key);
        EXPECT_EQ(grid.Column, c.toColumn);
        EXPECT_EQ(grid.Row, c.toRow);
        EXPECT_EQ(game.Sounds(), (Strings{"cursor"}));
    }
    // The labels get a 36-pixel cursor, the characters 12; columns above 4
    // sit six pixels further right.
    ShopGame game;
    game.OpenName(1, 0, false);
    TLcfNameInputWindow& grid = game.name->CharacterGrid();
    grid.MoveTo(8, 8);
    // The cell pitch is 24 across and 16 down, plus 6 for columns above 4. Done at (8, 8) gives x
    // = 8 + 8*24 + 6 = 206 and y = 8 + 8*16 = 136.
    EXPECT_EQ(grid.ItemRect(0), (OrvaleRect{206, 136, 242, 152}));
    grid.MoveTo(5, 1);
    EXPECT_EQ(grid.ItemRect(0), (OrvaleRect{134, 24, 146, 40}));
    grid.MoveTo(4, 1);
    EXPECT_EQ(grid.ItemRect(0), (OrvaleRect{104, 24, 116, 40}));
}

TEST(NameSceneTest, AFullNameRefusesMoreAndCancelRemovesOneCell) {
    ShopGame game;
    game.OpenName(1, 0, false);
    TLcfNameScene& scene = *game.name;
    // "A" six times: the sixth jumps the cursor to Done.
    for (int i = 0; i < 6; ++i) {
        scene.CharacterGrid().MoveTo(0, 0);
        game.Decide();
    }
    EXPECT_EQ(scene.NameView().Text(), "A A A A A A ");
    EXPECT_EQ(scene.CharacterGrid().Column, 8);
    EXPECT_EQ(scene.CharacterGrid().Row, 8);
    game.Sounds();
    // Column 1 of row 0 on page 0 is "B".
    scene.CharacterGrid().MoveTo(1, 0);
    game.Decide();
    EXPECT_EQ(game.Sounds(), (Strings{"buzzer"}));
    EXPECT_EQ(scene.NameView().Text(), "A A A A A A ");
    // Cancel removes the last cell but leaves the grid's cursor on "B", which the Decide below
    // appends.
    game.Cancel();
    EXPECT_EQ(game.Sounds(), (Strings{"cancel"}));
    EXPECT_EQ(scene.NameView().Text(), "A A A A A ");
    // The view's cursor stands on the next free box.
    EXPECT_EQ(scene.NameView().ItemRect(0), (OrvaleRect{128, 8, 140, 24}));
    game.Decide();
    EXPECT_EQ(scene.NameView().Text(), "A A A A A B ");
}

TEST(NameSceneTest, DoneWithAnEmptyNameRefillsItAndDoneWithANameStoresIt) {
    ShopGame game;
    game.OpenName(2, 0, false);
    TLcfNameScene& scene = *game.name;
    // Done with nothing typed fills the view with the actor's current name and stays in the scene.
    scene.CharacterGrid().MoveTo(8, 8);
    game.Decide();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Name);
    EXPECT_EQ(scene.NameView().Text(), "B o b ");
    // Cancel twice, then a full-width letter from the second page.
    game.Cancel();
    // Two cancels leave "B ".
    game.Cancel();
    scene.CharacterGrid().MoveTo(6, 8);
    game.Decide();
    EXPECT_EQ(scene.CharacterGrid().GridPage, 1);
    // Under the default code page, page 1's row 4 holds full-width letters: column 0 is 0x82 0x60
    // and column 1 is 0x82 0x61.
    scene.CharacterGrid().MoveTo(1, 4);
    game.Decide();
    scene.CharacterGrid().MoveTo(0, 0);
    game.Decide();
    EXPECT_EQ(scene.NameView().Text(), "B \x82\x61\xC0 ");
    scene.CharacterGrid().MoveTo(8, 8);
    // Done with a name stores FromCells of the view on the actor, returns to the field and clears
    // Started.
    game.Decide();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_EQ(game.Bob().GetName(), "B\x82\x61\xC0");
    EXPECT_FALSE(scene.Started);
}

// The running game's code page for one test; Shift-JIS again afterwards.
class GameCodePageFor {
public:
    explicit GameCodePageFor(const char* name) {
        // Dereferences the lookup directly, so the name must be one that Named knows.
        platform::SetGameCodePage(*platform::CodePage::Named(name), platform::CodePageSource::Setting);
    }
    ~GameCodePageFor() { platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default); }
    // Copying is deleted so the default code page is restored only once.
    GameCodePageFor(const GameCodePageFor&) = delete;
    GameCodePageFor& operator=(const GameCodePageFor&) = delete;
};

TEST(NameSceneTest, PageOneOffersTheUpperHalfOfACodePageOfSingleBytes) {
    struct Case {
        const char* page;
        std::string label;        // page 0's switch
        std::string capitalA;     // page 1, column 0 of row 0
        std::string sixthOfRow0;  // between the fifth and sixth capital
        std::string smallA;       // page 1, column 0 of row 4
        std::string last;         // page 1, column 2 of row 7
    };
    // Under single-byte pages, page 1 runs through the upper half of the byte range: capitals from
    // 0xC0, 0xA8 slotted into row 0, small letters from 0xE0, and the last one 0xFF at (2, 7).
    // Under 932 the small letters give way to full-width pairs.
    const Case cases[] = {
        {"1252", "<\xC0\xC1\xC2>", "\xC0 ", "\xA8 ", "\xE0 ", "\xFF "},
        {"1250", "<\xC0\xC1\xC2>", "\xC0 ", "\xA8 ", "\xE0 ", "\xFF "},
        {"1251", "<\xD0\xF3\xF1\xF1>", "\xC0 ", "\xA8 ", "\xE0 ", "\xFF "},
        {"932", "<Kana>", "\xC0 ", "\xA8 ", "\x82\x60", "\x82\x54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        GameCodePageFor codePage(c.page);
        EXPECT_EQ(name_cells::Cell(0, 6, 8), c.label);
        EXPECT_EQ(name_cells::Cell(1, 6, 8), "<Engl>");
        EXPECT_EQ(name_cells::Cell(1, 0, 0), c.capitalA);
        EXPECT_EQ(name_cells::Cell(1, 6, 0), c.sixthOfRow0);
        EXPECT_EQ(name_cells::Cell(1, 0, 4), c.smallA);
        EXPECT_EQ(name_cells::Cell(1, 2, 7), c.last);
        // The cell after the last character is a blank space cell, and (5, 8) is the question
        // mark.
        EXPECT_EQ(name_cells::Cell(1, 3, 7), "  ");
        EXPECT_EQ(name_cells::Cell(1, 5, 8), "? ");
    }
}

TEST(NameSceneTest, AnAccentedNameTypedInAWesternGameIsTheActorsName) {
    ShopGame game;
    // After the game's start, which takes the code page its database asks for.
    GameCodePageFor codePage("1252");
    game.OpenName(2, 0, false);
    TLcfNameScene& scene = *game.name;
    // On page 0, column 4 of row 0 is "E" and column 0 of row 3 is "a". On page 1, column 0 of row
    // 5 is 0xE9.
    scene.CharacterGrid().MoveTo(4, 0);
    game.Decide();
    scene.CharacterGrid().MoveTo(6, 8);
    game.Decide();
    scene.CharacterGrid().MoveTo(0, 5);  // e acute
    game.Decide();
    scene.CharacterGrid().MoveTo(6, 8);
    game.Decide();
    scene.CharacterGrid().MoveTo(0, 3);
    game.Decide();
    EXPECT_EQ(scene.NameView().Text(), "E \xE9 a ");
    scene.CharacterGrid().MoveTo(8, 8);
    game.Decide();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_EQ(game.Bob().GetName(),
              "E\xE9"
              "a");
}

TEST(NameSceneTest, ThePageSwitchKeepsTheCursorAndTheCurrentNameCanStartTheView) {
    ShopGame game;
    // The page argument 1 opens the grid on page 1, and true starts the view with the actor's
    // current name. Three cells move the view's cursor to 48 + 3*16 = 96.
    game.OpenName(1, 1, true);
    TLcfNameScene& scene = *game.name;
    EXPECT_EQ(scene.CharacterGrid().GridPage, 1);
    EXPECT_EQ(scene.NameView().Text(), "A n n ");
    EXPECT_EQ(scene.NameView().ItemRect(0), (OrvaleRect{96, 8, 108, 24}));
    GoTo(game, 6, 8);
    // The page switch plays "decision" and flips to page 0 while leaving the cursor on the switch.
    game.Decide();
    EXPECT_EQ(game.Sounds(), (Strings{"decision"}));
    EXPECT_EQ(scene.CharacterGrid().GridPage, 0);
    EXPECT_EQ(scene.CharacterGrid().Column, 6);
    EXPECT_EQ(scene.CharacterGrid().Row, 8);
    EXPECT_EQ(scene.NameView().Text(), "A n n ");
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "name_input_current_name"));
}

TEST(NameSceneTest, AnActorTheDatabaseLacksIsAnErrorAndNoActorAtAllReturnsToTheMap) {
    ShopGame game;
    // Actor 9 is not in the database, so the scene's first frame throws with "Invalid Hero".
    game.Game().Events().Environment().Calls.Name = TLcfgNameCall{9, 0, false};
    game.Game().SetCurrentScene(SceneNumber::Name);
    try {
        game.Frame();
        ADD_FAILURE() << "actor 9 was named";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Invalid Hero");
    }
    // A save file's scene byte can lead here without any event.
    ShopGame loaded;
    // No name call is set, so the frame returns to the field without starting the scene.
    loaded.Game().SetCurrentScene(SceneNumber::Name);
    loaded.Frame();
    EXPECT_EQ(loaded.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_FALSE(loaded.name->Started);
}

}  // namespace
}  // namespace vandrel
