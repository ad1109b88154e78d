/*
 * Tests the library screen in two parts: how UTF-8 titles become the system graphic's Shift-JIS
 * text, and how key taps move its cursor over twelve games. The fixture builds the screen over a
 * games vector that the tests later change. Each key is fed as a press and a release through the
 * multi-input, followed by one screen update. The tests then read the choice that update returned,
 * along with the cursor and the top row.
 */
#include "app/player/LibraryScreen.h"

#include <gtest/gtest.h>

#include "platform/FreeTypeGlyphs.h"
#include "shell/MultiInput.h"

namespace vandrel::player {
namespace {

TEST(LibraryScreenTest, TextForTheSystemGraphic) {
    const struct {
        const char* utf8;
        std::string shiftJis;
    } cases[] = {
        {"Game", "Game"},
        {"$A and $", "$$A and $$"},  // never a special glyph
        {"夜明け", "\x96\xe9\x96\xbe\x82\xaf"},
        {"Café", "Caf?"},  // Shift-JIS has no é
        {"\xff", "?"},
    };
    // Each UTF-8 string must become the given Shift-JIS bytes. Characters Shift-JIS lacks and
    // bytes that are no UTF-8 become a question mark, and a dollar sign is doubled.
    for (const auto& c : cases) EXPECT_EQ(LibraryText(c.utf8), c.shiftJis) << c.utf8;
}

class LibraryKeys : public ::testing::Test {
protected:
    // Members are built in declaration order, so glyphs_ and games_ exist before graphic_ and
    // screen_ take them. The screen is given games_ while it is still empty, and the tests below
    // change games_ after construction.
    LibraryKeys() : graphic_(glyphs_), screen_(graphic_, games_, "/games") {
        for (int i = 0; i < 12; ++i) {
            LibraryGame game;
            game.Path = "/games/" + std::to_string(i);
            games_.push_back(game);
        }
        // Game 2 is given an error, so there is one entry that cannot be chosen for play.
        games_[2].Error = "Stream read error";
    }
    // Press and release are both queued before a single input update. The input is updated once
    // more after the screen has read it, so the next tap starts from a released key.
    LibraryChoice Tap(platform::Key key) {
        for (const bool down : {true, false}) {
            platform::Event event;
            event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
            event.KeyCode = key;
            input_.OnEvent(event);
        }
        input_.Update();
        const LibraryChoice choice = screen_.Update(input_);
        input_.Update();
        return choice;
    }

    platform::FreeTypeGlyphs glyphs_;
    TLcfSystemGraphic graphic_;
    std::vector<LibraryGame> games_;
    LibraryScreen screen_;
    TMultiInput input_;
};

// With twelve games the screen shows five rows. Up from game 0 wraps to 11 with top row 7, so rows
// 7 to 11 are shown. Right moves five, but from 10 it stops at 11, and Left moves five down to 0.
TEST_F(LibraryKeys, CursorWrapsAndPagesAndScrolls) {
    const struct {
        platform::Key key;
        int cursor;
        int topRow;
    } steps[] = {
        {platform::Key::Up, 11, 7},                                    // from the first to the last
        {platform::Key::Down, 0, 0},                                   // and back
        {platform::Key::Right, 5, 1},                                  // a page
        {platform::Key::Right, 10, 6}, {platform::Key::Right, 11, 7},  // not past the last
        {platform::Key::Left, 6, 6},   {platform::Key::Left, 1, 1},   {platform::Key::Left, 0, 0},
    };
    for (const auto& step : steps) {
        // None of the moving keys chooses anything.
        EXPECT_EQ(Tap(step.key), LibraryChoice::None);
        EXPECT_EQ(screen_.Cursor(), step.cursor);
        EXPECT_EQ(screen_.TopRow(), step.topRow);
    }
}

TEST_F(LibraryKeys, OnlyAPlayableGameIsChosen) {
    // Return on game 0, which has no error, chooses Play.
    EXPECT_EQ(Tap(platform::Key::Return), LibraryChoice::Play);
    static_cast<void>(Tap(platform::Key::Down));
    static_cast<void>(Tap(platform::Key::Down));
    // Two Downs bring the cursor to game 2, and its error keeps Return from choosing it.
    EXPECT_EQ(Tap(platform::Key::Return), LibraryChoice::None) << "the broken game";
    EXPECT_EQ(Tap(platform::Key::Escape), LibraryChoice::Settings);

    // After a refresh the cursor finds its game again wherever it moved.
    std::swap(games_[2], games_[9]);
    // The cursor's game now sits at index 9 and is found again by its path; a path no longer
    // listed puts the cursor back at 0.
    screen_.GamesChanged("/games/2");
    EXPECT_EQ(screen_.Cursor(), 9);
    screen_.GamesChanged("/games/gone");
    EXPECT_EQ(screen_.Cursor(), 0);
}

}  // namespace
}  // namespace vandrel::player
