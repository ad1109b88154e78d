#pragma once
// The window framework: framed rectangles from the system graphic holding a
// grid of selectable items with a blinking cursor, opening and closing with
// a vertical squeeze, scrolling by whole rows. A window is three 8-bit
// sheets that its scene updates once per frame and draws onto the screen.
//
// The text layer (ContentSheet) keeps the item rows in a ring of
// VisibleLines + 1 rows, so a scroll draws one new row only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TLcfGameDatabase;
class TLcfgSystem;
class TMultiInput;

// What every window uses; the objects belong to the game and outlive the
// windows.
struct TLcfWindowServices {
    TLcfgSystem& System;  // system graphic, cursor sound, current scene
    TMultiInput& Input;
    const TLcfGameDatabase& Database;
};

// What the gold and item windows read of the party's inventory.
class TLcfInventoryView {
public:
    virtual ~TLcfInventoryView() = default;
    [[nodiscard]] virtual int Gold() const = 0;
    // Kinds of items held, in list order.
    [[nodiscard]] virtual int ItemKindCount() const = 0;
    // Item id and count of entry `index`; 0 outside the list.
    [[nodiscard]] virtual int ItemIdAt(int index) const = 0;
    [[nodiscard]] virtual int ItemCountAt(int index) const = 0;
    // The item can be used now from the menu by the party as a whole.
    [[nodiscard]] virtual bool CanUseNow(int itemId) const = 0;
};

// What the item and skill windows read of one actor.
class TLcfActorView {
public:
    virtual ~TLcfActorView() = default;
    [[nodiscard]] virtual std::string GetName() const = 0;
    [[nodiscard]] virtual int Level() const = 0;
    [[nodiscard]] virtual std::string GetStateName() const = 0;
    [[nodiscard]] virtual int GetStateColor() const = 0;
    [[nodiscard]] virtual int Hp() const = 0;
    [[nodiscard]] virtual int MaxHp() const = 0;
    [[nodiscard]] virtual int GetHpColor() const = 0;
    [[nodiscard]] virtual int Sp() const = 0;
    [[nodiscard]] virtual int MaxSp() const = 0;
    [[nodiscard]] virtual int GetSpColor() const = 0;
    [[nodiscard]] virtual bool CanUseItem(int itemId) const = 0;
    [[nodiscard]] virtual int SkillCount() const = 0;
    // Skill id of entry `index`; 0 outside the list.
    [[nodiscard]] virtual int SkillIdAt(int index) const = 0;
    [[nodiscard]] virtual bool CanUseSkill(int skillId) const = 0;
    [[nodiscard]] virtual bool HalvesSpCost() const = 0;
};

// Finds actors by id; nullptr for an id without an actor.
class TLcfPartyView {
public:
    virtual ~TLcfPartyView() = default;
    [[nodiscard]] virtual const TLcfActorView* Actor(int actorId) const = 0;
};

class TLcfWindow {
public:
    static constexpr int kLineHeight = 16;
    static constexpr int kMarginX = 8;
    static constexpr int kMarginY = 8;
    static constexpr int kItemHeight = 16;
    static constexpr int kOpenStates = 8;  // OpenState 8 is open
    static constexpr int kCursorFrameLength = 10;
    static constexpr int kArrowBlinkLength = 20;

    explicit TLcfWindow(TLcfWindowServices services);
    virtual ~TLcfWindow() = default;
    TLcfWindow(const TLcfWindow&) = delete;
    TLcfWindow& operator=(const TLcfWindow&) = delete;

    // Rectangle of item `index` on the window / on the content sheet.
    [[nodiscard]] virtual OrvaleRect ItemRect(int index) const;
    [[nodiscard]] virtual OrvaleRect ItemContentRect(int index) const;
    // Draws item `index` into the content sheet at (x, y).
    virtual void DrawItem(int x, int y, int index);
    virtual void ScrollDown();
    virtual void ScrollUp();
    virtual void HandleKeys();
    virtual void ComposeScrolled();
    virtual void Refresh();
    // Closes at once: inactive, both states 0, the sheets freed.
    virtual void Hide();
    // Closes with the squeeze animation (when shown).
    virtual void StartClose();
    // Once per frame, from the owning scene's update.
    virtual void Update();
    // From the owning scene's draw, onto the screen board.
    virtual void Draw(TOrvaleBoard& screen);
    // Text into the content sheet; with `now` (and no scrolling so far) it
    // shows on the window at once, else at the next compose.
    virtual void DrawText(int x, int y, bool now, int colour, std::string_view text);

    // Opens the window at (x, y); note the order of height and width.
    void SetUp(int x, int y, bool animateOpen, int height, int width);
    void SetUpAndRefresh(int x, int y, bool animateOpen, int height, int width);
    // Moves an open window without redrawing it (the battle slides its
    // command windows this way).
    void MoveTo(int x, int y) {
        x_ = x;
        y_ = y;
    }

    [[nodiscard]] bool IsShown() const { return WindowSheet.Width() > 0; }
    [[nodiscard]] bool IsReady() const { return IsShown() && CloseState == 0 && OpenState == kOpenStates; }
    [[nodiscard]] bool IsReadyFramed() const { return IsReady() && !WindowSheet.Transparent; }
    void SetActive(bool active);
    void SetInputEnabled(bool enabled);
    // Selects item `index` (kept within 0 .. ItemCount - 1) and scrolls it
    // into view.
    void SetCursor(int index);
    void SetTopRow(int row);
    // Redraws item `index` from the background, with the cursor when asked
    // (and active), then its text.
    void DrawItemCursor(int index, bool withCursor);

    [[nodiscard]] int X() const { return x_; }
    [[nodiscard]] int Y() const { return y_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] int ColumnWidth() const { return columnWidth_; }
    [[nodiscard]] int ItemWidth() const { return itemWidth_; }
    [[nodiscard]] int CursorCounter() const { return cursorCounter_; }
    [[nodiscard]] int FrameCounter() const { return frameCounter_; }
    // The rectangle of the screen the window covers this frame.
    [[nodiscard]] OrvaleRect ScreenRect() const;

    int Columns = 1;
    TOrvaleSheet WindowSheet;
    TOrvaleSheet BackSheet;
    TOrvaleSheet ContentSheet;
    int VisibleLines = 0;
    int ItemCount = 0;
    int CursorIndex = 0;
    int TopRow = 0;
    int ScrollOffset = 0;
    bool Active = false;
    bool InputEnabled = false;
    int OpenState = 0;
    int CloseState = 0;

protected:
    [[nodiscard]] TLcfgSystem& System() const { return services_.System; }
    [[nodiscard]] const TLcfGameDatabase& Database() const { return services_.Database; }
    [[nodiscard]] TLcfWindowServices Services() const { return services_; }
    // Moves the item grid: its left inset and top on the window and the
    // widths of its cells. SetUp puts back the margins and the widths that
    // follow from the columns.
    void SetItemArea(int itemX, int itemTop, int columnWidth, int itemWidth);
    [[nodiscard]] int ItemX() const { return itemX_; }
    [[nodiscard]] int ItemTop() const { return itemTop_; }

private:
    // Items per visible page and the ring's row count.
    [[nodiscard]] int RingRows() const { return VisibleLines + 1; }

    TLcfWindowServices services_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    int columnWidth_ = 0;
    int itemWidth_ = 0;
    int itemX_ = kMarginX;
    int itemTop_ = kMarginY;
    int cursorCounter_ = 0;
    int frameCounter_ = 0;
};

// The party's gold and the currency unit, drawn as soon as the window is open.
class TLcfGoldWindow : public TLcfWindow {
public:
    TLcfGoldWindow(TLcfWindowServices services, const TLcfInventoryView& inventory);
    void Refresh() override;
    void Update() override;

private:
    const TLcfInventoryView& inventory_;
};

// One line of help text.
class TLcfHelpWindow : public TLcfWindow {
public:
    explicit TLcfHelpWindow(TLcfWindowServices services);
    void Refresh() override;
    void Hide() override;
    // Single-byte spaces become narrow (3-pixel) spaces; refreshes only
    // when the text changes.
    void SetText(std::string_view text);
    [[nodiscard]] const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The inventory in two columns, with a help window for the selected item.
class TLcfItemWindow : public TLcfWindow {
public:
    TLcfItemWindow(TLcfWindowServices services, const TLcfInventoryView& inventory, const TLcfPartyView& party);
    void DrawItem(int x, int y, int index) override;
    void Hide() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;

    // Opens for the actor (0 or less: the party as a whole) below its help
    // line; in the menu the list fills the screen, elsewhere the bottom third.
    void SetUpForActor(int actorId);
    void UpdateHelp();
    // Item id under the cursor; 0 past the end of the list.
    [[nodiscard]] int SelectedItem() const;
    [[nodiscard]] TLcfHelpWindow& HelpWindow() { return help_; }
    [[nodiscard]] int ActorId() const { return actorId_; }

private:
    const TLcfInventoryView& inventory_;
    const TLcfPartyView& party_;
    TLcfHelpWindow help_;
    int actorId_ = 0;
};

// An actor's skills in two columns, with a help window and, in the menu, a
// line with the actor's name, level, state, HP and SP.
class TLcfSkillWindow : public TLcfWindow {
public:
    TLcfSkillWindow(TLcfWindowServices services, const TLcfPartyView& party);
    void DrawItem(int x, int y, int index) override;
    void Hide() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;

    void SetUpForActor(int actorId);
    void UpdateHelp();
    // Skill id under the cursor; 0 past the end of the list.
    [[nodiscard]] int SelectedSkill() const;
    void SelectSkill(int skillId);
    [[nodiscard]] TLcfHelpWindow& HelpWindow() { return help_; }
    [[nodiscard]] TLcfWindow& ActorWindow() { return actorLine_; }
    [[nodiscard]] int ActorId() const { return actorId_; }

private:
    void DrawActorLine(const TLcfActorView& actor);

    const TLcfPartyView& party_;
    TLcfHelpWindow help_;
    TLcfWindow actorLine_;
    int actorId_ = 0;
};

}  // namespace vandrel
