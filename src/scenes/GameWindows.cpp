/*
 * Implements the base window and the gold, help, item and skill windows built on it. A window must
 * be set up (SetUp) before anything is drawn, because most methods do nothing unless the window
 * sheet has a width. After that, the owning scene calls Update and Draw once per frame. Update
 * steps the open and close states, moves the cursor on key repeats, blinks it, and slides a
 * pending scroll. Item text lives in ContentSheet as a ring of VisibleLines + 1 rows: ScrollDown
 * and ScrollUp draw one new row into its slot and set ScrollOffset to ±16, and ComposeScrolled
 * copies the ring onto BackSheet's background in up to two pieces. The item and skill windows own
 * a help window (and the skill window an actor line) and forward Hide, Update and Draw to them.
 */
#include "scenes/GameWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "platform/TextCodec.h"
#include "shell/MultiInput.h"
#include "state/LGD_System.h"

namespace vandrel {

namespace {

// Copies a sheet's size and pixels. A window's sheets share the skin's
// palette, so the per-frame copies leave palette and colour table alone.
void CopyPixels(TOrvaleSheet& target, const TOrvaleSheet& source) {
    // Sizes the target first so it can take Width * Height bytes; the width is widened to size_t
    // before the multiply.
    target.SetSize(source.Width(), source.Height());
    std::copy(source.Pixels(), source.Pixels() + static_cast<std::size_t>(source.Width()) * source.Height(),
              target.Pixels());
}

// Copies a whole sheet's size, pixels and palette.
void CopySheet(TOrvaleSheet& target, const TOrvaleSheet& source) {
    CopyPixels(target, source);
    // The colour table is rebuilt from the new palette, so it must follow the palette copy.
    target.Palette = source.Palette;
    target.RebuildColorTable();
}

void FreeSheet(TOrvaleSheet& sheet) { sheet.FreePixels(); }

// Formats into a 32-byte buffer; snprintf truncates anything longer rather than overrunning it.
std::string Format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The mathematical modulus: never negative for a positive divisor.
int Modulo(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace

// ----------------------------------------------------------------- TLcfWindow

TLcfWindow::TLcfWindow(TLcfWindowServices services) : services_(services) { ContentSheet.Transparent = true; }

// Item cell on the window: column times column width plus the inset, less 4 so the cursor frame
// extends 4 pixels past the text on each side. Example: index 5, two columns, TopRow 1 gives
// column 1 and row 2, so top = (2 - 1) * 16 + 8 = 24.
OrvaleRect TLcfWindow::ItemRect(int index) const {
    const int left = (index % Columns) * columnWidth_ + itemX_ - 4;
    const int top = (index / Columns - TopRow) * kLineHeight + itemTop_;
    return {left, top, left + itemWidth_ + 8, top + kItemHeight};
}

// Same cell on the content sheet, where the row wraps into the ring. Example: VisibleLines 3 gives
// a ring of 4 rows, so index 9 in two columns (row 4) lands in slot 0, with top 8.
OrvaleRect TLcfWindow::ItemContentRect(int index) const {
    const int left = (index % Columns) * columnWidth_ + itemX_ - 4;
    const int top = ((index / Columns) % RingRows()) * kLineHeight + itemTop_;
    return {left, top, left + itemWidth_ + 8, top + kItemHeight};
}

// The base window has no items of its own; it draws nothing here.
void TLcfWindow::DrawItem(int, int, int) {}

// The row entering at the bottom shares a ring slot with the row that already left at the top
// (TopRow + VisibleLines ≡ TopRow - 1 modulo the ring), so the slot is cleared first. Cells past
// ItemCount stay blank. The offset of -16 makes the first composed frame still show the old page;
// Update then slides it 4 pixels a frame.
void TLcfWindow::ScrollDown() {
    for (int k = 0; k < Columns; ++k) {
        const int index = (TopRow + VisibleLines) * Columns + k;
        const OrvaleRect rect = ItemContentRect(index);
        ContentSheet.FillRect(rect, 0);
        if (index < ItemCount) DrawItem(rect.Left + 4, rect.Top, index);
    }
    ++TopRow;
    ScrollOffset = -kLineHeight;
}

// At TopRow 0 there is no row above, so negative indices are skipped.
void TLcfWindow::ScrollUp() {
    for (int k = 0; k < Columns; ++k) {
        const int index = (TopRow - 1) * Columns + k;
        if (index < 0) continue;
        const OrvaleRect rect = ItemContentRect(index);
        ContentSheet.FillRect(rect, 0);
        if (index < ItemCount) DrawItem(rect.Left + 4, rect.Top, index);
    }
    --TopRow;
    ScrollOffset = kLineHeight;
}

// Reads repeat-filtered keys. A single column wraps only when every item fits on one page (count
// 3, VisibleLines 4: Down from 2 goes to 0); otherwise it clamps at the ends. With several
// columns, Down is allowed from the last row only if rows lie below the view, and it lands on the
// last item when the column below is empty.
void TLcfWindow::HandleKeys() {
    // Without items there is nothing to move to (and nothing to divide by).
    if (ItemCount <= 0) return;
    const std::uint16_t keys = services_.Input.KeyRepeat();
    const int count = ItemCount;
    int cursor = CursorIndex;
    if (Columns == 1) {
        const bool allFit = count <= VisibleLines;
        if ((keys & InputButton::Down) != 0) cursor = allFit ? (cursor + 1) % count : std::min(count - 1, cursor + 1);
        if ((keys & InputButton::Up) != 0) cursor = allFit ? (cursor + count - 1) % count : std::max(0, cursor - 1);
    } else {
        if ((keys & InputButton::Down) != 0 &&
            (cursor < count - Columns || (TopRow + VisibleLines) * Columns < count)) {
            cursor = std::min(cursor + Columns, count - 1);
        }
        if ((keys & InputButton::Up) != 0 && cursor >= Columns) cursor -= Columns;
        if ((keys & InputButton::Right) != 0) cursor = std::min(cursor + 1, count - 1);
        if ((keys & InputButton::Left) != 0) cursor = std::max(cursor - 1, 0);
    }
    // Each key moves the cursor at most one row, so one ScrollUp or ScrollDown is enough to bring
    // it back into view. A window with no visible line never scrolls down.
    CursorIndex = std::max(cursor, 0);
    const int row = CursorIndex / Columns;
    if (row < TopRow) {
        ScrollUp();
    } else if (row >= TopRow + VisibleLines && VisibleLines > 0) {
        ScrollDown();
    }
}

// Worked example: VisibleLines 3 (ring 64 pixels), TopRow 3, ScrollOffset 0 gives offset 48. The
// first piece is min(16, 48) = 16 pixels from the ring's end, and the remaining 32 come from its
// start. Ring rows begin at content y 8, which is why the source rectangles add kMarginY.
void TLcfWindow::ComposeScrolled() {
    if (!IsShown()) return;
    CopyPixels(WindowSheet, BackSheet);
    const int ring = kLineHeight * RingRows();
    // The ring wraps: the first visible row may sit at its end.
    const int offset = Modulo(ScrollOffset + kLineHeight * (TopRow % RingRows()), ring);
    const int first = std::min(ring - offset, kLineHeight * VisibleLines);
    WindowSheet.CopyRect(0, kMarginY, {0, offset + kMarginY, width_, offset + kMarginY + first}, ContentSheet);
    const int rest = kLineHeight * VisibleLines - first;
    if (rest > 0) {
        WindowSheet.CopyRect(0, kMarginY + first, {0, kMarginY, width_, kMarginY + rest}, ContentSheet);
    }
}

// Redraws only the visible page into its ring slots. Every cell is then copied to the window
// without the cursor, including blank cells past the last item, so leftovers from an earlier page
// are wiped.
void TLcfWindow::Refresh() {
    if (!IsShown()) return;
    CopyPixels(WindowSheet, BackSheet);
    ContentSheet.FillRect(ContentSheet.GetBounds(), 0);
    for (int k = 0; k < VisibleLines * Columns; ++k) {
        const int index = TopRow * Columns + k;
        if (index < ItemCount) {
            const OrvaleRect rect = ItemContentRect(index);
            DrawItem(rect.Left + 4, rect.Top, index);
        }
        DrawItemCursor(index, false);
    }
}

// SetActive runs before the sheets are freed because it redraws the cursor cell into WindowSheet.
void TLcfWindow::Hide() {
    SetActive(false);
    OpenState = 0;
    CloseState = 0;
    FreeSheet(WindowSheet);
    FreeSheet(BackSheet);
    FreeSheet(ContentSheet);
}

// Refresh and SetActive(false) leave the page without a cursor before CloseState 1 starts the
// seven-step squeeze.
void TLcfWindow::StartClose() {
    if (!IsShown()) return;
    Refresh();
    SetActive(false);
    OpenState = 0;
    CloseState = 1;
}

// A close takes precedence over an open. At CloseState 8 the window hides only if OpenState is 0;
// a SetUp made during the close leaves OpenState non-zero, so the window stays open.
void TLcfWindow::Update() {
    ++frameCounter_;
    if (CloseState >= 1 && CloseState <= 7) {
        ++CloseState;
    } else if (OpenState >= 1 && OpenState <= 7) {
        ++OpenState;
    }
    if (CloseState == 8) {
        if (OpenState == 0) Hide();
        CloseState = 0;
    }
    if (!IsReady() || !Active) return;
    // Keys are read only between scrolls. After a move, the counter is reset to 0, so the check
    // below draws the cursor at once in frame 0, then redraws it every 10 frames to alternate its
    // two frames.
    if (ScrollOffset == 0) {
        if (InputEnabled) {
            const int old = CursorIndex;
            HandleKeys();
            if (CursorIndex != old) {
                services_.System.PlaySystemSound(TLcfSystemSoundKind::Cursor);
                DrawItemCursor(old, false);
                cursorCounter_ = 0;
            }
        }
        if (cursorCounter_ % kCursorFrameLength == 0) DrawItemCursor(CursorIndex, true);
        ++cursorCounter_;
    } else {
        // ±16 reaches 0 in four steps of 4. The final compose and an immediate cursor draw then
        // replace the sliding picture.
        ScrollOffset += ScrollOffset > 0 ? -4 : 4;
        if (ScrollOffset == 0) {
            ComposeScrolled();
            cursorCounter_ = 0;
            DrawItemCursor(CursorIndex, true);
        }
    }
}

// factor is the share of the height cut from both the top and the bottom. Example: height 80 and
// OpenState 4 give (1 - 3/7) / 2 ≈ 0.286, a squeeze of 22, so the window covers y + 22 to y + 58.
// A closed window (both states 0) and CloseState 8 give 0.5, an empty rectangle.
OrvaleRect TLcfWindow::ScreenRect() const {
    double factor = 0.0;
    if (CloseState == 8 || (CloseState == 0 && OpenState == 0)) {
        factor = 0.5;
    } else if (CloseState == 0) {
        factor = (1.0 - (OpenState - 1) / 7.0) / 2.0;
    } else {
        factor = CloseState / 14.0;
    }
    const int squeeze = static_cast<int>(height_ * factor);
    return {x_, y_ + squeeze, x_ + width_, y_ + height_ - squeeze};
}

// While a scroll slides, the window is composed every frame so each offset shows. The arrows are
// drawn in alternate 20-frame spans.
void TLcfWindow::Draw(TOrvaleBoard& screen) {
    if (!IsShown()) return;
    if (ScrollOffset != 0) ComposeScrolled();
    const OrvaleRect rect = ScreenRect();
    if (!rect.IsEmpty()) screen.DrawSheetStretched(rect, WindowSheet, WindowSheet.GetBounds());
    if ((frameCounter_ / kArrowBlinkLength) % 2 != 0) return;
    TLcfSystemGraphic& graphic = services_.System.SystemGraphic;
    if (TopRow > 0) graphic.DrawUpArrow(screen, x_ + width_ / 2 - 8, y_);
    if ((TopRow + VisibleLines) * Columns < ItemCount) {
        graphic.DrawDownArrow(screen, x_ + width_ / 2 - 8, y_ + height_ - 8);
    }
}

// Content rows match window rows only while TopRow is 0, hence that condition for the immediate
// copy. The copied area is estimated at 6 pixels per byte and 13 pixels high.
void TLcfWindow::DrawText(int x, int y, bool now, int colour, std::string_view text) {
    if (!IsShown()) return;
    services_.System.SystemGraphic.DrawText(ContentSheet, x, y, colour, text);
    if (now && TopRow == 0) {
        const int width = 6 * static_cast<int>(text.size()) + 1;
        WindowSheet.CopyRect(x, y + 2, {x, y + 2, x + width, y + 2 + 13}, ContentSheet);
    }
}

// Columns is forced to at least 1 because ItemRect, HandleKeys and SetCursor divide by it.
// Example: height 80 gives (80 - 16) / 16 = 4 visible lines; width 320 in two columns gives cells
// of 160 with 144 for the item. ItemCount defaults to the line count, and the item area returns to
// the margins.
void TLcfWindow::SetUp(int x, int y, bool animateOpen, int height, int width) {
    Columns = std::max(Columns, 1);
    x_ = x;
    y_ = y;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columnWidth_ = width_ / Columns;
    VisibleLines = std::max((height_ - 16) / kLineHeight, 0);
    itemWidth_ = columnWidth_ - 16;
    itemX_ = kMarginX;
    itemTop_ = kMarginY;
    ItemCount = VisibleLines;
    CursorIndex = 0;
    TopRow = 0;
    ScrollOffset = 0;
    Active = false;
    InputEnabled = false;
    cursorCounter_ = 0;
    OpenState = animateOpen ? 1 : kOpenStates;
    // Only a close begun this very frame is called off; one already under
    // way plays to its end and then leaves the window open.
    if (CloseState == 1) CloseState = 0;
    frameCounter_ = 0;

    // BackSheet keeps the bare frame that cursor redraws and composes restore from. ContentSheet
    // is 16 pixels taller so the ring's spare row fits below the margin.
    const TOrvaleSheet& skin = services_.System.SystemGraphic.Skin;
    WindowSheet.SetSize(width_, height_);
    WindowSheet.Clear();
    WindowSheet.Palette = skin.Palette;
    WindowSheet.RebuildColorTable();
    services_.System.SystemGraphic.DrawWindow(WindowSheet, 0, 0, width_, height_);
    CopySheet(BackSheet, WindowSheet);
    ContentSheet.SetSize(width_, height_ + 16);
    ContentSheet.Clear();
    ContentSheet.Palette = skin.Palette;
    ContentSheet.RebuildColorTable();
    ContentSheet.Transparent = true;
}

// Nothing is redrawn here; a Refresh afterwards applies the new grid.
void TLcfWindow::SetItemArea(int itemX, int itemTop, int columnWidth, int itemWidth) {
    itemX_ = itemX;
    itemTop_ = itemTop;
    columnWidth_ = columnWidth;
    itemWidth_ = itemWidth;
}

void TLcfWindow::SetUpAndRefresh(int x, int y, bool animateOpen, int height, int width) {
    SetUp(x, y, animateOpen, height, width);
    Refresh();
}

// Deactivating also turns input off; the cursor cell is redrawn either way, now without the cursor
// if inactive.
void TLcfWindow::SetActive(bool active) {
    Active = active;
    if (!active) InputEnabled = false;
    cursorCounter_ = 0;
    DrawItemCursor(CursorIndex, true);
}

// Enabling input implies an active window. An active window without input shows a steady cursor in
// frame 1.
void TLcfWindow::SetInputEnabled(bool enabled) {
    InputEnabled = enabled;
    if (enabled) Active = true;
    cursorCounter_ = 0;
    DrawItemCursor(CursorIndex, true);
}

// The old cell is cleared first. With ItemCount 0 the clamp gives 0. A row below the page becomes
// the last visible line (VisibleLines 4, row 6 gives TopRow 3), through a full Refresh rather than
// a slide.
void TLcfWindow::SetCursor(int index) {
    DrawItemCursor(CursorIndex, false);
    CursorIndex = std::max(std::min(index, ItemCount - 1), 0);
    const int row = CursorIndex / Columns;
    if (row < TopRow) {
        SetTopRow(row);
    } else if (row >= TopRow + VisibleLines) {
        SetTopRow(std::max(row - VisibleLines + 1, 0));
    }
}

void TLcfWindow::SetTopRow(int row) {
    TopRow = std::max(row, 0);
    Refresh();
}

// Draws three layers in order: the background from BackSheet, the cursor (blinking only while
// input is enabled), then the item's text from its ring slot.
void TLcfWindow::DrawItemCursor(int index, bool withCursor) {
    if (!IsShown() || index < 0) return;
    const OrvaleRect rect = ItemRect(index);
    WindowSheet.CopyRect(rect.Left, rect.Top, rect, BackSheet);
    if (Active && withCursor) {
        const int frame = InputEnabled ? (cursorCounter_ / kCursorFrameLength) % 2 : 1;
        services_.System.SystemGraphic.DrawCursor(WindowSheet, rect, frame);
    }
    WindowSheet.CopyRect(rect.Left, rect.Top, ItemContentRect(index), ContentSheet);
}

// ------------------------------------------------------------- TLcfGoldWindow

TLcfGoldWindow::TLcfGoldWindow(TLcfWindowServices services, const TLcfInventoryView& inventory)
    : TLcfWindow(services), inventory_(inventory) {}

// Right-aligned: the unit ends 8 pixels from the edge, and the six-character number sits 36 pixels
// to its left. It is drawn only when ready; Update refreshes on the change, so the gold appears
// when the opening ends.
void TLcfGoldWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsReady()) return;
    const std::string& unit = Database().Vocabulary().Word(VocabularyWord::Currency);
    const int n = static_cast<int>(unit.size());
    DrawText(Width() - 6 * n - 44, 8, true, 0, Format("%6d", inventory_.Gold()));
    DrawText(Width() - 6 * n - 8, 8, true, 1, unit);
}

void TLcfGoldWindow::Update() {
    const bool wasReady = IsReady();
    TLcfWindow::Update();
    if (IsReady() != wasReady) Refresh();
}

// ------------------------------------------------------------- TLcfHelpWindow

TLcfHelpWindow::TLcfHelpWindow(TLcfWindowServices services) : TLcfWindow(services) {}

void TLcfHelpWindow::Refresh() {
    TLcfWindow::Refresh();
    DrawText(8, 8, true, 0, text_);
}

void TLcfHelpWindow::Hide() {
    TLcfWindow::Hide();
    text_.clear();
}

// Spaces become 0x01 and the trail byte after a lead byte is skipped. The converted text is
// compared, so an unchanged text costs no redraw. Hide clears the stored text, so the same text is
// drawn again after a hide.
void TLcfHelpWindow::SetText(std::string_view text) {
    std::string narrowed(text);
    for (std::size_t i = 0; i < narrowed.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(narrowed[i]);
        if (platform::IsGameLeadByte(b)) {
            ++i;  // a trail byte is part of its character, never a space
        } else if (b == ' ') {
            narrowed[i] = '\x01';
        }
    }
    if (narrowed == text_) return;
    text_ = std::move(narrowed);
    Refresh();
}

// ------------------------------------------------------------- TLcfItemWindow

TLcfItemWindow::TLcfItemWindow(TLcfWindowServices services, const TLcfInventoryView& inventory,
                               const TLcfPartyView& party)
    : TLcfWindow(services), inventory_(inventory), party_(party), help_(services) {
    Columns = 2;
}

// SetUp resets ItemCount, so the real count must follow it. In the menu, 208 pixels give 12 lines;
// elsewhere, 80 pixels give 4.
void TLcfItemWindow::SetUpForActor(int actorId) {
    actorId_ = actorId;
    // Refreshed, so a help text kept from before shows again.
    help_.SetUpAndRefresh(0, 0, false, 32, 320);
    if (System().Scene == SceneNumber::Menu) {
        SetUp(0, 32, false, 208, 320);
    } else {
        SetUp(0, 160, false, 80, 320);
    }
    ItemCount = inventory_.ItemKindCount();
    SetInputEnabled(true);
    Refresh();
    UpdateHelp();
}

// Colour 3 marks an item that can't be used. An actor id of 0 or less asks the inventory, and an
// id with no actor leaves the item unusable.
void TLcfItemWindow::DrawItem(int x, int y, int index) {
    const int itemId = inventory_.ItemIdAt(index);
    bool usable = false;
    if (actorId_ <= 0) {
        usable = inventory_.CanUseNow(itemId);
    } else if (const TLcfActorView* actor = party_.Actor(actorId_)) {
        usable = actor->CanUseItem(itemId);
    }
    const TLcfItemItem* item = Database().Items().Find(itemId);
    DrawText(x, y, false, usable ? 0 : 3, item != nullptr ? item->Name : std::string());
    DrawText(x + 120, y, false, 0, Format(": %2d", inventory_.ItemCountAt(index)));
}

int TLcfItemWindow::SelectedItem() const {
    if (CursorIndex >= ItemCount) return 0;
    return inventory_.ItemIdAt(CursorIndex);
}

// Called on every ready frame; SetText redraws only when the description changes, and an empty
// list or unknown id clears it.
void TLcfItemWindow::UpdateHelp() {
    const TLcfItemItem* item = Database().Items().Find(SelectedItem());
    help_.SetText(item != nullptr && SelectedItem() != 0 ? std::string_view(item->Description) : std::string_view());
}

void TLcfItemWindow::Hide() {
    TLcfWindow::Hide();
    help_.Hide();
}

void TLcfItemWindow::Update() {
    TLcfWindow::Update();
    help_.Update();
    if (IsReady()) UpdateHelp();
}

void TLcfItemWindow::Draw(TOrvaleBoard& screen) {
    TLcfWindow::Draw(screen);
    help_.Draw(screen);
}

// ------------------------------------------------------------ TLcfSkillWindow

TLcfSkillWindow::TLcfSkillWindow(TLcfWindowServices services, const TLcfPartyView& party)
    : TLcfWindow(services), party_(party), help_(services), actorLine_(services) {
    Columns = 2;
}

// The actor line is set up before it is drawn, since DrawText ignores a window that isn't shown.
// Without an actor the list is empty. In the menu, 176 pixels give 10 lines.
void TLcfSkillWindow::SetUpForActor(int actorId) {
    actorId_ = actorId;
    const TLcfActorView* actor = party_.Actor(actorId);
    // Refreshed, so a help text kept from before shows again.
    help_.SetUpAndRefresh(0, 0, false, 32, 320);
    if (System().Scene == SceneNumber::Menu) {
        actorLine_.SetUp(0, 32, false, 32, 320);
        if (actor != nullptr) DrawActorLine(*actor);
        SetUp(0, 64, false, 176, 320);
    } else {
        SetUp(0, 160, false, 80, 320);
    }
    ItemCount = actor != nullptr ? actor->SkillCount() : 0;
    SetInputEnabled(true);
    Refresh();
    UpdateHelp();
}

// Every field is drawn with `now`, so the line shows without a Refresh; colour 1 marks the
// vocabulary labels.
void TLcfSkillWindow::DrawActorLine(const TLcfActorView& actor) {
    const TLcfVocabulary& words = Database().Vocabulary();
    actorLine_.DrawText(8, 8, true, 0, actor.GetName());
    actorLine_.DrawText(88, 8, true, 1, words.Word(VocabularyWord::LevelShort));
    actorLine_.DrawText(100, 8, true, 0, Format("%2d", actor.Level()));
    actorLine_.DrawText(132, 8, true, actor.GetStateColor(), actor.GetStateName());
    actorLine_.DrawText(192, 8, true, 1, words.Word(VocabularyWord::HpShort));
    actorLine_.DrawText(204, 8, true, actor.GetHpColor(), Format("%3d", actor.Hp()));
    actorLine_.DrawText(222, 8, true, 0, Format("/%3d", actor.MaxHp()));
    actorLine_.DrawText(258, 8, true, 1, words.Word(VocabularyWord::SpShort));
    actorLine_.DrawText(270, 8, true, actor.GetSpColor(), Format("%3d", actor.Sp()));
    actorLine_.DrawText(288, 8, true, 0, Format("/%3d", actor.MaxSp()));
}

void TLcfSkillWindow::DrawItem(int x, int y, int index) {
    const TLcfActorView* actor = party_.Actor(actorId_);
    if (actor == nullptr) return;
    const int skillId = actor->SkillIdAt(index);
    const TLcfSkillItem* skill = Database().Skills().Find(skillId);
    if (skill == nullptr) return;
    int cost = skill->SpCost;
    // Halving rounds up: a cost of 7 shows as 4.
    if (actor->HalvesSpCost()) cost = (cost + 1) / 2;
    DrawText(x, y, false, actor->CanUseSkill(skillId) ? 0 : 3, skill->Name);
    DrawText(x + 120, y, false, 0, Format("-%3d", cost));
}

int TLcfSkillWindow::SelectedSkill() const {
    const TLcfActorView* actor = party_.Actor(actorId_);
    if (actor == nullptr || CursorIndex >= ItemCount) return 0;
    return actor->SkillIdAt(CursorIndex);
}

// Moves to the first entry with that id; if none matches, the cursor stays where it is.
void TLcfSkillWindow::SelectSkill(int skillId) {
    const TLcfActorView* actor = party_.Actor(actorId_);
    if (actor == nullptr) return;
    for (int i = 0; i < actor->SkillCount(); ++i) {
        if (actor->SkillIdAt(i) == skillId) {
            SetCursor(i);
            return;
        }
    }
}

void TLcfSkillWindow::UpdateHelp() {
    const TLcfSkillItem* skill = Database().Skills().Find(SelectedSkill());
    help_.SetText(skill != nullptr && SelectedSkill() != 0 ? std::string_view(skill->Description) : std::string_view());
}

void TLcfSkillWindow::Hide() {
    TLcfWindow::Hide();
    help_.Hide();
    actorLine_.Hide();
}

void TLcfSkillWindow::Update() {
    TLcfWindow::Update();
    help_.Update();
    actorLine_.Update();
    if (IsReady()) UpdateHelp();
}

// The help window and actor line are drawn after the list, on top of it.
void TLcfSkillWindow::Draw(TOrvaleBoard& screen) {
    TLcfWindow::Draw(screen);
    help_.Draw(screen);
    actorLine_.Draw(screen);
}

}  // namespace vandrel
