/*
 * Tests the game's list, help, gold, item and skill windows by driving them frame by frame and
 * reading their sheets, the skin, the glyph requests and the audio calls. The fakes stand in for
 * the inventory, one actor and the party, so usability, costs and list contents come from a few
 * fixed values. WindowTest fills a database before StartSystem and feeds key events through
 * TMultiInput; each frame updates the input before the window, so a key pressed with Key takes
 * effect on the next Frame. A last test draws an item menu with the FreeType fonts and compares it
 * with a golden image.
 */
#include "scenes/GameWindows.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/DataBaseObj.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"
#include "resources/FakeGlyphs.h"
#include "resources/GoldenImage.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "state/LGD_System.h"
#include "state/SystemStateFixture.h"

namespace vandrel {
namespace {

// A list whose item k fills its content rectangle with index 100 + k, so a
// window pixel tells which item shows there.
class FilledList : public TLcfWindow {
public:
    using TLcfWindow::TLcfWindow;
    // The fill reaches 4 pixels past each side of the item and is 16 rows tall, so any pixel in an
    // item's row identifies it as 100 + index.
    void DrawItem(int x, int y, int index) override {
        drawn.push_back(index);
        ContentSheet.FillRect({x - 4, y, x - 4 + ItemWidth() + 8, y + 16}, static_cast<std::uint8_t>(100 + index));
    }
    std::vector<int> drawn;
};

class FakeInventory : public TLcfInventoryView {
public:
    [[nodiscard]] int Gold() const override { return gold; }
    [[nodiscard]] int ItemKindCount() const override { return static_cast<int>(items.size()); }
    [[nodiscard]] int ItemIdAt(int index) const override {
        // An index outside the list returns item id 0 instead of reading past the vector.
        return index >= 0 && index < ItemKindCount() ? items[static_cast<std::size_t>(index)].first : 0;
    }
    [[nodiscard]] int ItemCountAt(int index) const override {
        return index >= 0 && index < ItemKindCount() ? items[static_cast<std::size_t>(index)].second : 0;
    }
    // Only item 1 can be used outside battle; the menu case of the item window test relies on
    // this.
    [[nodiscard]] bool CanUseNow(int itemId) const override { return itemId == 1; }

    int gold = 1234;
    std::vector<std::pair<int, int>> items;
};

// Fixed stats: the skill test looks for this name and for HP 12 of 30 in the glyph requests.
class FakeActor : public TLcfActorView {
public:
    [[nodiscard]] std::string GetName() const override { return "Ann"; }
    [[nodiscard]] int Level() const override { return 7; }
    [[nodiscard]] std::string GetStateName() const override { return "Fine"; }
    [[nodiscard]] int GetStateColor() const override { return 0; }
    [[nodiscard]] int Hp() const override { return 12; }
    [[nodiscard]] int MaxHp() const override { return 30; }
    [[nodiscard]] int GetHpColor() const override { return 0; }
    [[nodiscard]] int Sp() const override { return 5; }
    [[nodiscard]] int MaxSp() const override { return 9; }
    [[nodiscard]] int GetSpColor() const override { return 0; }
    // Only item 2 is usable by this actor, which the battle case expects. Every skill except skill
    // 2 can be used.
    [[nodiscard]] bool CanUseItem(int itemId) const override { return itemId == 2; }
    [[nodiscard]] int SkillCount() const override { return static_cast<int>(skills.size()); }
    [[nodiscard]] int SkillIdAt(int index) const override {
        return index >= 0 && index < SkillCount() ? skills[static_cast<std::size_t>(index)] : 0;
    }
    [[nodiscard]] bool CanUseSkill(int skillId) const override { return skillId != 2; }
    [[nodiscard]] bool HalvesSpCost() const override { return halves; }

    std::vector<int> skills;
    bool halves = false;
};

class FakeParty : public TLcfPartyView {
public:
    // Only actor id 1 exists; any other id returns nullptr, which the skill window treats as an
    // empty list.
    [[nodiscard]] const TLcfActorView* Actor(int actorId) const override { return actorId == 1 ? &actor : nullptr; }
    FakeActor actor;
};

class WindowTest : public testing::SystemStateFixture {
protected:
    // The cursor sound file is written and assigned to system sound 0 so cursor moves produce
    // PlaySound calls. Word 95 is the gold unit "G". Skills 1 to 3 cost 3, 5 and 7 SP.
    WindowTest() {
        game_.Write("Sound/cursor.wav");
        database_.System().SystemSound(0).FileName = "cursor";
        database_.Vocabulary().SetWord(95, "G");
        for (int id = 1; id <= 3; ++id) {
            TLcfItemItem& item = database_.Items().Obtain(id);
            item.Name = "item" + std::to_string(id);
            item.Description = "about item " + std::to_string(id);
            TLcfSkillItem& skill = database_.Skills().Obtain(id);
            skill.Name = "skill" + std::to_string(id);
            skill.Description = "about skill " + std::to_string(id);
            skill.SpCost = 2 * id + 1;
        }
        // StartSystem comes last so the system starts with the database filled in above.
        StartSystem();
    }

    [[nodiscard]] TLcfWindowServices Services() { return {*system_, input_, database_}; }

    // Holds `key` down (from the next update on) or releases it.
    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        input_.OnEvent(event);
    }

    // One frame: input, then the window.
    void Frame(TLcfWindow& window) {
        // Input is updated first so the window sees this frame's key state.
        input_.Update();
        window.Update();
    }

    // Presses and releases `key` over one frame each, then lets any scroll finish.
    void Tap(TLcfWindow& window, platform::Key key) {
        // The key is down for exactly one frame. The five frames after it let a one-row scroll
        // finish before the test reads TopRow.
        Key(key, true);
        Frame(window);
        Key(key, false);
        for (int i = 0; i < 5; ++i) Frame(window);
    }

    [[nodiscard]] int CursorSounds() const {
        int count = 0;
        // Only audio calls that start with "PlaySound" are counted.
        for (const std::string& call : audio_->Calls()) count += call.starts_with("PlaySound") ? 1 : 0;
        return count;
    }

    TMultiInput input_;
};

TEST_F(WindowTest, GeometryFollowsTheSizeAndColumns) {
    FilledList window(Services());
    const struct {
        int height;
        int columns;
        int visibleLines;
        int index;
        OrvaleRect itemRect;
        OrvaleRect contentRect;
    } cases[] = {
        {64, 1, 3, 0, {4, 8, 156, 24}, {4, 8, 156, 24}},
        {32, 1, 1, 0, {4, 8, 156, 24}, {4, 8, 156, 24}},
        {80, 2, 4, 5, {84, 40, 156, 56}, {84, 40, 156, 56}},
        // Row 5 with TopRow 0 lies below the window; in the ring it takes row 0.
        {64, 1, 3, 4, {4, 72, 156, 88}, {4, 8, 156, 24}},
        {10, 1, 0, 0, {4, 8, 156, 24}, {4, 8, 156, 24}},
    };
    // The same window is set up again for each case. The visible line count is (height - 16) / 16,
    // truncated: 64 gives 3, 80 gives 4, and 10 gives 0. ItemCount is reset to that count, and the
    // content sheet is always one 16-pixel row taller than the window.
    for (const auto& c : cases) {
        window.Columns = c.columns;
        window.SetUp(0, 0, false, c.height, 160);
        EXPECT_EQ(window.VisibleLines, c.visibleLines) << c.height;
        EXPECT_EQ(window.ItemCount, c.visibleLines) << c.height;
        EXPECT_EQ(window.ItemRect(c.index), c.itemRect) << c.height << " " << c.index;
        EXPECT_EQ(window.ItemContentRect(c.index), c.contentRect) << c.height << " " << c.index;
        EXPECT_EQ(window.ContentSheet.Height(), c.height + 16);
    }
}

TEST_F(WindowTest, OpeningAndClosingTakeSevenUpdates) {
    FilledList window(Services());
    window.SetUp(0, 0, true, 64, 160);
    // Rectangle heights on the screen after each update of the opening.
    const int opening[] = {0, 10, 20, 28, 38, 46, 56, 64};
    for (int update = 0; update <= 7; ++update) {
        EXPECT_EQ(window.ScreenRect().Height(), opening[update]) << "opening, update " << update;
        EXPECT_EQ(window.IsReady(), update == 7) << update;
        window.Update();
    }
    window.StartClose();
    const int closing[] = {56, 46, 38, 28, 20, 10};
    for (int update = 0; update < 6; ++update) {
        EXPECT_EQ(window.ScreenRect().Height(), closing[update]) << "closing, update " << update;
        window.Update();
        EXPECT_TRUE(window.IsShown()) << update;
    }
    window.Update();
    // The window frees its sheet on the seventh update after StartClose, which leaves WindowSheet
    // with a width of 0.
    EXPECT_FALSE(window.IsShown()) << "freed 7 updates after StartClose";
    EXPECT_EQ(window.WindowSheet.Width(), 0);

    // Setting up again while a close has just started keeps the window open.
    window.SetUp(0, 0, false, 64, 160);
    window.StartClose();
    // SetUp comes before any update of the close, so the close is abandoned and ten updates leave
    // the window ready.
    window.SetUp(0, 0, false, 64, 160);
    for (int update = 0; update < 10; ++update) window.Update();
    EXPECT_TRUE(window.IsReady());

    // A close already under way plays to its end, then the window set up
    // again stays open.
    window.StartClose();
    window.Update();
    window.Update();  // CloseState 3
    window.SetUp(0, 0, false, 64, 160);
    EXPECT_EQ(window.CloseState, 3);
    // A close already at state 3 is not reset by SetUp, so the height stays at 38. The window only
    // becomes ready, at full height, on the fifth update after SetUp.
    EXPECT_EQ(window.ScreenRect().Height(), 64 - 2 * (64 * 3 / 14));
    for (int update = 0; update < 4; ++update) {
        window.Update();
        EXPECT_FALSE(window.IsReady()) << update;
    }
    window.Update();
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.IsReady());
    EXPECT_EQ(window.ScreenRect().Height(), 64);
}

TEST_F(WindowTest, SingleColumnMovesWrapOnlyWhenEverythingFits) {
    const struct {
        const char* name;
        int items;
        int start;
        platform::Key key;
        int cursor;
        int topRow;
    } cases[] = {
        {"3 items: down from the last wraps", 3, 2, platform::Key::Down, 0, 0},
        {"3 items: up from the first wraps", 3, 0, platform::Key::Up, 2, 0},
        {"5 items: down from the last visible scrolls", 5, 2, platform::Key::Down, 3, 1},
        {"5 items: down from the last stays", 5, 4, platform::Key::Down, 4, 2},
        {"5 items: up from the first stays", 5, 0, platform::Key::Up, 0, 0},
        {"no items: nothing moves", 0, 0, platform::Key::Down, 0, 0},
        {"no items: nothing moves up", 0, 0, platform::Key::Up, 0, 0},
    };
    // With a height of 64 the window shows 3 lines, so only the 3-item list wraps. With 5 items,
    // moving down from the last item keeps TopRow at 2, where SetCursor placed it.
    for (const auto& c : cases) {
        FilledList window(Services());
        window.SetUp(0, 0, false, 64, 160);
        window.ItemCount = c.items;
        window.SetInputEnabled(true);
        window.SetCursor(c.start);
        // Calls are cleared after SetCursor so that only a sound from the tap is counted, and a
        // sound is expected only if the cursor moved.
        audio_->ClearCalls();
        Tap(window, c.key);
        EXPECT_EQ(window.CursorIndex, c.cursor) << c.name;
        EXPECT_EQ(window.TopRow, c.topRow) << c.name;
        EXPECT_EQ(CursorSounds(), c.start != c.cursor ? 1 : 0) << c.name;
    }
}

TEST_F(WindowTest, TwoColumnsStopAtTheEdges) {
    const struct {
        const char* name;
        int items;
        int start;
        platform::Key key;
        int cursor;
    } cases[] = {
        {"right on the last item stays", 5, 4, platform::Key::Right, 4},
        {"right moves to the next item", 5, 2, platform::Key::Right, 3},
        {"left on the first stays", 5, 0, platform::Key::Left, 0},
        {"down on the last row stays", 5, 4, platform::Key::Down, 4},
        {"down into a short last row takes its last item", 6, 3, platform::Key::Down, 5},
        {"down from above a missing item stays", 5, 3, platform::Key::Down, 3},
        {"up from the first row stays", 5, 1, platform::Key::Up, 1},
        {"up moves a row", 5, 3, platform::Key::Up, 1},
    };
    // Items fill rows of two. With 5 items, index 3 has no item 5 below it, so Down leaves the
    // cursor at 3.
    for (const auto& c : cases) {
        FilledList window(Services());
        window.Columns = 2;
        window.SetUp(0, 0, false, 64, 160);
        window.ItemCount = c.items;
        window.SetInputEnabled(true);
        window.SetCursor(c.start);
        Tap(window, c.key);
        EXPECT_EQ(window.CursorIndex, c.cursor) << c.name;
    }
}

TEST_F(WindowTest, SetCursorStaysInsideTheList) {
    FilledList window(Services());
    window.SetUp(0, 0, false, 64, 160);
    const struct {
        int items;
        int index;
        int cursor;
        int topRow;
    } cases[] = {{0, 3, 0, 0}, {0, -5, 0, 0}, {5, -2, 0, 0}, {5, 9, 4, 2}, {10, 5, 5, 3}, {10, 1, 1, 1}};
    // The window is reused, so TopRow carries over between cases. The cursor is clamped to the
    // list, or 0 when the list is empty, and TopRow moves only enough to show the cursor in the 3
    // lines. With 10 items, index 5 puts TopRow at 3; index 1 then lies above TopRow 3, so TopRow
    // becomes 1.
    for (const auto& c : cases) {
        window.ItemCount = c.items;
        window.SetCursor(c.index);
        EXPECT_EQ(window.CursorIndex, c.cursor) << c.items << " " << c.index;
        EXPECT_EQ(window.TopRow, c.topRow) << c.items << " " << c.index;
    }
}

TEST_F(WindowTest, ScrollingSlidesByFourPixelsAFrameAcrossTheRing) {
    FilledList window(Services());
    window.SetUp(0, 0, false, 64, 160);  // 3 lines, a ring of 4 rows
    window.ItemCount = 8;
    window.SetInputEnabled(true);
    window.Refresh();
    TOrvaleBoard screen(320, 240);
    // The item shown at window row y (x = 20, inside every item).
    auto itemAt = [&](int y) { return window.WindowSheet.ScanLine(y)[20] - 100; };

    Key(platform::Key::Down, true);
    // Down is held: it repeats on the first frame and from the 24th on, so
    // the cursor runs down to the last item and the list scrolls a row at a
    // time, wrapping the ring when TopRow reaches 4.
    std::vector<int> topRows;
    for (int frame = 0; frame < 60; ++frame) {
        Frame(window);
        window.Draw(screen);
        if (window.ScrollOffset != 0) {
            // Mid-scroll the rows slide up: `offset` pixels of the row above
            // TopRow still show at the top.
            const int shown = -window.ScrollOffset;
            EXPECT_EQ(itemAt(8), window.TopRow - 1) << frame;
            EXPECT_EQ(itemAt(8 + shown), window.TopRow) << frame;
            EXPECT_EQ(itemAt(8 + shown + 16), window.TopRow + 1) << frame;
        } else {
            for (int line = 0; line < 3; ++line) EXPECT_EQ(itemAt(8 + 16 * line + 8), window.TopRow + line) << frame;
        }
        // Only changes of TopRow are recorded. With 8 items and 3 lines TopRow can reach 5, so the
        // record ends at 5 even though Down is held until the cursor stops at 7.
        if (topRows.empty() || topRows.back() != window.TopRow) topRows.push_back(window.TopRow);
    }
    EXPECT_EQ(window.CursorIndex, 7);
    EXPECT_EQ(topRows, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Key(platform::Key::Down, false);
}

TEST_F(WindowTest, HeldKeysRepeatAfterAPause) {
    FilledList window(Services());
    // With 14 lines and 14 items the list never scrolls, so each repeat moves the cursor at once
    // and its frame can be recorded.
    window.SetUp(0, 0, false, 240, 160);  // 14 lines: no scrolling
    window.ItemCount = 14;
    window.SetInputEnabled(true);
    Key(platform::Key::Down, true);
    std::vector<int> movedOnFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = window.CursorIndex;
        Frame(window);
        if (window.CursorIndex != before) movedOnFrames.push_back(frame);
    }
    // After the first press the key repeats from the 24th frame and then every 4 frames, so 40
    // frames hold six moves.
    EXPECT_EQ(movedOnFrames, (std::vector<int>{1, 24, 28, 32, 36, 40}));
}

TEST_F(WindowTest, CursorBlinksEveryTenFramesAndTextWaitsForTheCompose) {
    FilledList window(Services());
    window.SetUp(0, 0, false, 64, 160);
    window.ItemCount = 5;
    window.SetInputEnabled(true);
    const OrvaleRect rect = window.ItemRect(0);
    // Two skin pixels, at x 65 and 97 on row 1, sample the two cursor frames. The assertion makes
    // sure they differ, so the test can tell which frame is drawn.
    const int cursorFrame0 = system_->SystemGraphic.Skin.ScanLine(1)[64 + 1];
    const int cursorFrame1 = system_->SystemGraphic.Skin.ScanLine(1)[96 + 1];
    ASSERT_NE(cursorFrame0, cursorFrame1);
    std::vector<int> frames;
    for (int frame = 0; frame < 30; ++frame) {
        window.Update();
        // Each frame reads the pixel just inside item 0's top-left corner and records which cursor
        // frame shows there.
        frames.push_back(window.WindowSheet.ScanLine(rect.Top + 1)[rect.Left + 1] == cursorFrame0 ? 0 : 1);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,
                                        1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // An inactive window shows no cursor; a disabled one the second frame.
    window.SetInputEnabled(false);
    EXPECT_EQ(window.WindowSheet.ScanLine(rect.Top + 1)[rect.Left + 1], cursorFrame1);
}

TEST_F(WindowTest, TextDrawnNowWaitsForTheComposeOnceScrolled) {
    TLcfWindow window(Services());
    window.SetUp(0, 0, false, 64, 160);
    window.ItemCount = 5;
    window.DrawText(8, 40, true, 0, "a");
    // Text drawn with scroll at 0 reaches the window sheet at once; the check compares it with the
    // back sheet.
    EXPECT_NE(window.WindowSheet.ScanLine(42)[8], window.BackSheet.ScanLine(42)[8]) << "shown at once";
    window.SetTopRow(1);
    // Content row 24 is the ring row of item row 1, the first visible one.
    window.DrawText(8, 24, true, 0, "a");
    EXPECT_EQ(window.WindowSheet.ScanLine(26)[8], window.BackSheet.ScanLine(26)[8]) << "not yet";
    EXPECT_EQ(window.WindowSheet.ScanLine(10)[8], window.BackSheet.ScanLine(10)[8]) << "not yet";
    window.ComposeScrolled();
    EXPECT_NE(window.WindowSheet.ScanLine(10)[8], window.BackSheet.ScanLine(10)[8]) << "after the compose";
}

TEST_F(WindowTest, ScrollArrowsBlinkWhileRowsAreHidden) {
    FilledList window(Services());
    window.SetUp(100, 100, false, 64, 160);
    window.ItemCount = 8;
    window.SetTopRow(1);
    // The up arrow's pixel is sampled from skin (47, 10) as a screen colour; the assertion makes
    // sure that sample is not index 0.
    const std::uint16_t arrowPixel =
        system_->SystemGraphic.Skin.ColorTable[system_->SystemGraphic.Skin.ScanLine(10)[47]];
    ASSERT_NE(system_->SystemGraphic.Skin.ScanLine(10)[47], 0);
    auto arrows = [&] {
        TOrvaleBoard screen(320, 240);
        window.Draw(screen);
        // (47 - 40, 10 - 8) inside the up arrow, (47 - 40, 21 - 16) inside the down arrow.
        return std::pair{screen.ScanLine(100 + 2)[172 + 7] == arrowPixel, screen.ScanLine(156 + 2)[172 + 7] != 0};
    };
    // With TopRow 1 and 8 items, rows are hidden above and below, so both arrows show. Twenty
    // updates reach the phase where they are hidden.
    EXPECT_EQ(arrows(), (std::pair{true, true}));
    for (int i = 0; i < 20; ++i) window.Update();
    EXPECT_EQ(arrows().first, false) << "hidden for the next 20 frames";
    window.SetTopRow(0);
    for (int i = 0; i < 20; ++i) window.Update();
    // After twenty more updates, TopRow 0 leaves no rows above, so the up arrow stays hidden.
    EXPECT_EQ(arrows().first, false) << "no rows above";
}

TEST_F(WindowTest, HelpTextSpacesBecomeNarrow) {
    TLcfHelpWindow help(Services());
    help.SetUp(0, 0, false, 32, 320);
    const std::string text = "Heals 50 HP";
    help.SetText(text);
    EXPECT_EQ(help.Text(),
              "Heals\x01"
              "50\x01"
              "HP");
    // Each narrowed space is 3 pixels narrower: two spaces make the 6-pixel difference.
    EXPECT_EQ(TLcfSystemGraphic::TextWidth(text) - TLcfSystemGraphic::TextWidth(help.Text()), 6);
    // A trail byte is never taken for a space, nor a lead byte's neighbour.
    help.SetText("\x82\x20 \x81\x40");
    // The \x20 after the lead byte \x82 is its trail byte and is kept; only the space standing
    // alone becomes \x01.
    EXPECT_EQ(help.Text(), "\x82\x20\x01\x81\x40");
    help.Hide();
    // Hide clears the text as well as hiding the window.
    EXPECT_TRUE(help.Text().empty());
    EXPECT_FALSE(help.IsShown());
}

TEST_F(WindowTest, GoldShowsOnceTheWindowIsOpen) {
    FakeInventory inventory;
    TLcfGoldWindow gold(Services(), inventory);
    gold.SetUpAndRefresh(160, 208, true, 32, 160);
    glyphs_.requests.clear();
    // The window was set up with the opening animation, so nothing is drawn during the first six
    // updates; the text appears on the seventh, when the opening ends.
    for (int i = 0; i < 6; ++i) gold.Update();
    EXPECT_TRUE(glyphs_.requests.empty());
    gold.Update();
    // The gold is padded to six characters, so 1234 is requested as two spaces and four digits,
    // followed by the unit.
    EXPECT_EQ(glyphs_.requests, (std::vector<std::string>{" ", " ", "1", "2", "3", "4", "G"}));
    // "  1234" ends 44 pixels before the unit, which ends at the margin.
    EXPECT_NE(gold.ContentSheet.ScanLine(10)[160 - 6 - 8], 0);
    EXPECT_NE(gold.ContentSheet.ScanLine(10)[160 - 6 - 44 + 12], 0);
    // The window is 160 wide with a 6-pixel right margin, so x 146 falls inside the unit and x 122
    // inside the number. Column 109 must stay blank.
    EXPECT_EQ(gold.ContentSheet.ScanLine(10)[160 - 6 - 44 - 1], 0);
}

TEST_F(WindowTest, ItemWindowListsTheInventoryForTheScene) {
    FakeInventory inventory;
    inventory.items = {{1, 3}, {2, 12}, {3, 1}};
    FakeParty party;
    TLcfItemWindow items(Services(), inventory, party);
    // Skin pixels at (2, 52) and (50, 52) give the colours of usable and unusable items; the
    // assertion makes sure they differ.
    const std::uint8_t colour0 = system_->SystemGraphic.Skin.ScanLine(52)[2];
    const std::uint8_t colour3 = system_->SystemGraphic.Skin.ScanLine(52)[48 + 2];
    ASSERT_NE(colour0, colour3);
    const struct {
        std::uint8_t scene;
        int actorId;
        OrvaleRect list;
        std::uint8_t firstColours[3];
    } cases[] = {
        {SceneNumber::Menu, 0, {0, 32, 320, 240}, {colour0, colour3, colour3}},     // the party: item 1 usable
        {SceneNumber::Battle, 1, {0, 160, 320, 240}, {colour3, colour0, colour3}},  // actor 1: item 2 usable
    };
    for (const auto& c : cases) {
        system_->Scene = c.scene;
        // Actor 0 in the menu checks the inventory's CanUseNow, so item 1 is usable. Actor 1 in
        // battle checks the actor's CanUseItem, so item 2 is usable instead. The list's rectangle
        // also depends on the scene.
        items.SetUpForActor(c.actorId);
        EXPECT_EQ((OrvaleRect{items.X(), items.Y(), items.X() + items.Width(), items.Y() + items.Height()}), c.list);
        EXPECT_EQ(items.ItemCount, 3);
        EXPECT_TRUE(items.InputEnabled);
        EXPECT_TRUE(items.HelpWindow().IsReady());
        EXPECT_EQ(items.HelpWindow().Y(), 0);
        for (int i = 0; i < 3; ++i) {
            const OrvaleRect rect = items.ItemContentRect(i);
            EXPECT_EQ(items.ContentSheet.ScanLine(rect.Top + 2)[rect.Left + 4], c.firstColours[i]) << i;
        }
    }
    EXPECT_EQ(items.SelectedItem(), 1);
    EXPECT_EQ(items.HelpWindow().Text(),
              "about\x01item\x01"
              "1");
    // Set up a second time with the same selection, the help text still shows.
    const TLcfHelpWindow& help = items.HelpWindow();
    // After a second SetUpForActor with the same selection, the help window still differs from its
    // back sheet, so its text was drawn again.
    EXPECT_FALSE(std::equal(help.WindowSheet.Pixels(), help.WindowSheet.Pixels() + 320 * 32, help.BackSheet.Pixels()));
    // Right moves the cursor to the next item, so the help text follows to item 2.
    Tap(items, platform::Key::Right);
    EXPECT_EQ(items.SelectedItem(), 2);
    EXPECT_EQ(items.HelpWindow().Text(),
              "about\x01item\x01"
              "2");

    inventory.items.clear();
    // An empty inventory gives selection 0 and empty help text, even after Down.
    items.SetUpForActor(0);
    Tap(items, platform::Key::Down);
    EXPECT_EQ(items.SelectedItem(), 0);
    EXPECT_EQ(items.HelpWindow().Text(), "");
    items.Hide();
    // Hiding the item window hides its help window too.
    EXPECT_FALSE(items.HelpWindow().IsShown());
}

TEST_F(WindowTest, SkillWindowShowsCostsAndTheActorLineInTheMenu) {
    FakeParty party;
    party.actor.skills = {1, 2, 3};
    party.actor.halves = true;
    TLcfSkillWindow skills(Services(), party);
    system_->Scene = SceneNumber::Menu;
    glyphs_.requests.clear();
    skills.SetUpForActor(1);
    // In the menu the list sits below the actor line: it starts at y 64 and reaches the bottom at
    // 64 + 176 = 240, with the actor window at y 32.
    EXPECT_EQ(skills.Y(), 64);
    EXPECT_EQ(skills.Height(), 176);
    EXPECT_TRUE(skills.ActorWindow().IsShown());
    EXPECT_EQ(skills.ActorWindow().Y(), 32);
    EXPECT_EQ(skills.ItemCount, 3);
    // Costs 3, 5, 7 halved rounding up: 2, 3, 4.
    std::string text;
    // The glyph requests are joined in order, so each line's text can be searched for as a whole.
    for (const std::string& c : glyphs_.requests) text += c;
    EXPECT_NE(text.find("Ann"), std::string::npos);
    EXPECT_NE(text.find(" 12/ 30"), std::string::npos);
    // Each line holds the name, a dash, and the cost padded to three characters.
    EXPECT_NE(text.find("skill1-  2"), std::string::npos);
    EXPECT_NE(text.find("skill3-  4"), std::string::npos);

    skills.SelectSkill(3);
    // SelectSkill looks up the skill id: skill 3 sits at index 2.
    EXPECT_EQ(skills.CursorIndex, 2);
    EXPECT_EQ(skills.SelectedSkill(), 3);
    // The help text is refreshed only on Update.
    skills.Update();
    EXPECT_EQ(skills.HelpWindow().Text(),
              "about\x01skill\x01"
              "3");

    system_->Scene = SceneNumber::Battle;
    skills.Hide();
    EXPECT_FALSE(skills.ActorWindow().IsShown());
    skills.SetUpForActor(1);
    // In battle the list starts at y 160 and the actor line is not shown.
    EXPECT_EQ(skills.Y(), 160);
    EXPECT_FALSE(skills.ActorWindow().IsShown());
    skills.SetUpForActor(5);  // no such actor: an empty list
    EXPECT_EQ(skills.ItemCount, 0);
    EXPECT_EQ(skills.SelectedSkill(), 0);
}

}  // namespace
}  // namespace vandrel

#include "platform/FreeTypeGlyphs.h"

namespace vandrel {
namespace {

// The item menu as a player sees it: our own skin, the installed fonts.
TEST(WindowPictureTest, ItemMenuWithGold) {
    testing::TempFolder game;
    testing::TempFolder user;
    // The game and user folders are both temporary, so nothing outside the test's own files
    // reaches the picture.
    shell::GameFiles files(game.Path().string(), std::nullopt, shell::UserFolders{user / "config", user / "data"});
    TLcfGameDatabase database;
    database.Vocabulary().SetWord(95, "G");
    const char* names[] = {"Potion",       "Hi-Potion", "Ether",      "Antidote", "Tent", "\x96\xf2\x91\x90" /* 薬草 */,
                           "Phoenix Down", "Elixir",    "Smoke Bomb", "Rope"};
    for (int id = 1; id <= 10; ++id) {
        TLcfItemItem& item = database.Items().Obtain(id);
        item.Name = names[id - 1];
        item.Description = "Restores 50 HP to one member";
    }
    platform::FreeTypeGlyphs glyphs;
    shell::Cantrel cantrel(std::make_unique<platform::HeadlessAudio>());
    TLcfgSystem system(database, cantrel, files, glyphs);
    system.Scene = SceneNumber::Menu;
    TMultiInput input;
    const TLcfWindowServices services{system, input, database};

    FakeInventory inventory;
    // Counts run from 1 to 11. Example: item 1 gets 4, and item 10 gets 31 mod 11 + 1 = 10.
    for (int id = 1; id <= 10; ++id) inventory.items.emplace_back(id, id * 3 % 11 + 1);
    FakeParty party;
    TLcfItemWindow items(services, inventory, party);
    items.SetUpForActor(0);
    // The cursor is put on the fourth item; Update then draws the cursor and that item's help text
    // before the picture is taken.
    items.SetCursor(3);
    items.Update();
    TLcfGoldWindow gold(services, inventory);
    // The gold window is set up without the opening animation, so its text is already drawn when
    // it is drawn onto the screen after the item window.
    gold.SetUpAndRefresh(0, 208, false, 32, 160);
    TOrvaleBoard screen(320, 240);
    items.Draw(screen);
    gold.Draw(screen);
    EXPECT_TRUE(testing::MatchesGolden(screen, "item_menu_with_gold"));
}

}  // namespace
}  // namespace vandrel
