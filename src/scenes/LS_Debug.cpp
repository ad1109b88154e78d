/*
 * Runs the test-play debug screen that views and edits switches and variables. The left window
 * lists ten id ranges of one page, the right window shows the ten entries of the selected range,
 * and the value window edits one variable as a sign and six digits. The scene's Update lets only
 * one window take keys per frame: left first, then right, then the value editor. Focus passes
 * between them by enabling and disabling input. All three windows read the scene's shared
 * TLcfDebugMemory, so a change to a mode or group shows after their next Refresh.
 */
#include "scenes/LS_Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "orvale/OrvaleDraw.h"
#include "shell/MultiInput.h"

namespace vandrel {
namespace {

// Builds the text with snprintf into a 64-byte buffer, so longer output is cut to 63 characters; b
// is passed even to formats that read only one number.
std::string Format(const char* format, long long a, long long b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Picks the group of the list now shown: the switch group in mode 0 and the variable group
// otherwise.
std::int32_t GroupOf(const TLcfDebugMemory& memory) {
    return memory.DebugMode == 0 ? memory.SwitchGroup : memory.VariableGroup;
}

TLcfWindowServices ServicesOf(GameObjects& game) {
    return TLcfWindowServices{game.System(), game.Input(), game.Database()};
}

}  // namespace

// ------------------------------------------------------------ the windows

TLcfDebugLeftWindow::TLcfDebugLeftWindow(TLcfWindowServices services, const TLcfDebugMemory& memory)
    : TLcfWindow(services), memory_(memory) {}

void TLcfDebugLeftWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    // Only the page counts here, so every group on one page draws the same labels.
    const std::int32_t page = GroupOf(memory_) / 10;
    const char* format = memory_.DebugMode == 0 ? "S\001[\001%.4lld-%.4lld\001]" : "V\001[\001%.4lld-%.4lld\001]";
    // Every row of the page, whether or not the list reaches it.
    for (int row = 0; row < TLcfDebugScene::kRows; ++row) {
        // Row r of page p covers ids 100 p + 10 r + 1 to that plus 9; for group 23, page 2, row 3
        // reads 231 to 240.
        const long long first = 100LL * page + 10LL * row + 1;
        DrawText(8, 16 * row + 8, true, 0, Format(format, first, first + 9));
    }
}

TLcfDebugRightWindow::TLcfDebugRightWindow(TLcfWindowServices services, const TLcfDebugMemory& memory)
    : TLcfWindow(services), memory_(memory) {}

void TLcfDebugRightWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    const std::int32_t group = GroupOf(memory_);
    const bool switches = memory_.DebugMode == 0;
    const int count = switches ? Database().Switches().Count() : Database().Variables().Count();
    for (int row = 0; row < TLcfDebugScene::kRows; ++row) {
        // Row r of group g shows id 10 g + r + 1; for group 5 with 53 switches, rows 0 to 2 show
        // ids 51 to 53 and rows 3 to 9 stay blank.
        const std::int32_t id = 10 * group + row + 1;
        if (id > count) continue;
        const int y = 16 * row + 8;
        const TCatalogItem* entry = switches ? static_cast<const TCatalogItem*>(Database().Switches().Find(id))
                                             : static_cast<const TCatalogItem*>(Database().Variables().Find(id));
        // An id the database cannot find still shows its number, with an empty name.
        DrawText(8, y, true, 0, Format("%.4lld:", id) + (entry != nullptr ? entry->Name : std::string()));
        if (switches) {
            DrawText(180, y, true, 0, System().Switch(id) ? "[ ON ]" : "[\001OFF\001]");
        } else {
            DrawText(168, y, true, 0, Format("%8lld", System().Variable(id)));
        }
    }
}

void TLcfDebugValueWindow::Open(std::int32_t value) {
    // The clamp keeps the magnitude within six digits, so Shown always yields seven characters.
    EditedValue = std::clamp(value, -999999, 999999);
    // Seven columns give the sign cell plus kDigits digit cells; cursor index 0 is the sign.
    Columns = 7;
    SetUp(120, 104, false, 32, 94);
    SetItemArea(8, 8, 12, 6);
    ItemCount = 7;
    CursorIndex = kDigits;
    SetInputEnabled(true);
    Refresh();
}

std::string TLcfDebugValueWindow::Shown() const {
    // Zero gets a '+' because only negative values take '-'.
    std::string shown(1, EditedValue < 0 ? '-' : '+');
    // The value is widened to long long before llabs, then padded to six digits, giving "+000042"
    // for 42.
    shown += Format("%.6lld", std::llabs(static_cast<long long>(EditedValue)));
    return shown;
}

void TLcfDebugValueWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    const std::string shown = Shown();
    // Remembers what the sheets now hold so Draw can tell when an edit needs a redraw.
    drawn_ = shown;
    // Each character goes into its own 12-pixel cell, matching the item width given in Open.
    for (int i = 0; i <= kDigits; ++i) DrawText(8 + 12 * i, 8, true, 0, shown.substr(static_cast<std::size_t>(i), 1));
}

void TLcfDebugValueWindow::Update() {
    TLcfWindow::Update();
    if (!IsShown() || !IsReady() || !InputEnabled) return;
    const std::uint16_t keys = Services().Input.KeyRepeat();
    const bool up = (keys & InputButton::Up) != 0;
    const bool down = (keys & InputButton::Down) != 0;
    if (!up && !down) return;
    System().PlaySystemSound(TLcfSystemSoundKind::Cursor);
    // On the sign cell, up and down both negate; negating 0 keeps 0, which still shows as '+'.
    if (CursorIndex == 0) {
        EditedValue = -EditedValue;
        return;
    }
    std::string shown = Shown();
    // Cursor index and string index line up because character 0 is the sign.
    const auto position = static_cast<std::size_t>(std::clamp(CursorIndex, 1, kDigits));
    const int digit = shown[position] - '0';
    // Up decides when both come in one frame; a digit wraps without carrying.
    shown[position] = static_cast<char>('0' + (up ? (digit + 1) % 10 : (digit + 9) % 10));
    // strtol reads the leading sign; for "+000042" with the cursor on the last digit, up gives
    // "+000043" and 43. Pressing down on a 0 gives 9, so "+000040" becomes 49.
    EditedValue = static_cast<std::int32_t>(std::strtol(shown.c_str(), nullptr, 10));
}

void TLcfDebugValueWindow::Draw(TOrvaleBoard& screen) {
    if (!IsShown()) return;
    // The text is drawn anew only after an edit; the cursor blinks by itself.
    if (Shown() != drawn_) {
        Refresh();
        // The cursor is redrawn after Refresh so the cell stays marked while the window is active.
        if (Active) DrawItemCursor(CursorIndex, true);
    }
    TLcfWindow::Draw(screen);
}

// ------------------------------------------------------------------ scene

TLcfDebugScene::TLcfDebugScene(GameObjects& game)
    : TLcfScene(game),
      game_(game),
      left_(ServicesOf(game), Memory),
      right_(ServicesOf(game), Memory),
      value_(ServicesOf(game)) {}

int TLcfDebugScene::Count(int mode) const {
    return mode == 0 ? game_.Database().Switches().Count() : game_.Database().Variables().Count();
}

// Returns a reference so callers can move the stored group of a mode directly.
std::int32_t& TLcfDebugScene::Group(int mode) { return mode == 0 ? Memory.SwitchGroup : Memory.VariableGroup; }

void TLcfDebugScene::Reset() {
    TLcfScene::Reset();
    // Clearing Started makes the next Update rebuild the windows from Memory.
    Started = false;
    left_.Hide();
    right_.Hide();
    value_.Hide();
}

void TLcfDebugScene::SetUpDebugWindows() {
    Started = true;
    left_.SetUp(0, 32, false, 176, 96);
    left_.ItemCount = kRows;
    // The left cursor is the row of the stored group within its page, so group 37 opens on row 7.
    left_.CursorIndex = Group(Memory.DebugMode) % 10;
    left_.SetInputEnabled(true);
    left_.Refresh();
    right_.SetUp(96, 32, false, 176, 224);
    right_.ItemCount = kRows;
    // The kept right row is clamped to the ten rows before it is used.
    right_.CursorIndex = std::clamp<std::int32_t>(Memory.DebugRightCursor, 0, kRows - 1);
    // The right window opens inactive; the left one takes the keys first.
    right_.SetActive(false);
    right_.Refresh();
}

void TLcfDebugScene::LeaveDebug() {
    // The right row is saved before Reset so the next opening returns to it.
    Memory.DebugRightCursor = right_.CursorIndex;
    Reset();
    // A troop with members means the screen was opened from a battle, so it goes back there, and
    // to the field otherwise.
    game_.SetCurrentScene(game_.Troop().Count() > 0 ? SceneNumber::Battle : SceneNumber::Field);
    game_.Context().Refresh();
}

void TLcfDebugScene::RefreshBoth() {
    left_.Refresh();
    right_.Refresh();
    // Every left or right move ends here, so the left window keeps the keys after a page or mode
    // change.
    left_.SetInputEnabled(true);
}

void TLcfDebugScene::Update() {
    if (!Started) SetUpDebugWindows();
    left_.Update();
    right_.Update();
    value_.Update();
    if (left_.InputEnabled) {
        UpdateLeft();
    } else if (right_.InputEnabled) {
        UpdateRight();
    } else if (value_.InputEnabled) {
        UpdateValue();
    }
}

// Handles page turns and mode flips with left and right keys, decision to enter the right window,
// and cancel to leave the screen.
void TLcfDebugScene::UpdateLeft() {
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    const int mode = Memory.DebugMode;
    std::int32_t& group = Group(mode);
    if (group % 10 != left_.CursorIndex) {
        // Keeps the page and takes the cursor row; group 37 with the cursor on row 2 becomes 32.
        group = (group / 10) * 10 + left_.CursorIndex;
        right_.Refresh();
    }
    const int other = 1 - mode;
    if ((input.KeyRepeat() & InputButton::Right) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
        // The last page of a list of n entries is (n - 1) / 100, so 250 switches give pages 0 to
        // 2. Past the last page the other list opens on page 0 at the same row.
        if (group / 10 < (Count(mode) - 1) / kPage) {
            group += 10;
        } else {
            Memory.DebugMode = static_cast<std::uint8_t>(other);
            Group(other) = left_.CursorIndex;
        }
        RefreshBoth();
    } else if ((input.KeyRepeat() & InputButton::Left) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
        if (group / 10 > 0) {
            group -= 10;
        } else {
            Memory.DebugMode = static_cast<std::uint8_t>(other);
            // Stepping left from page 0 opens the other list on its last page. With 250 entries
            // and row 4, the group becomes 24; the max keeps an empty list on page 0.
            Group(other) = (std::max(Count(other) - 1, 0) / kPage) * 10 + left_.CursorIndex;
        }
        RefreshBoth();
    } else if ((input.NewPress() & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        // The left window loses the keys but stays active, so its cursor still shows the chosen
        // range.
        left_.SetInputEnabled(false);
        left_.SetActive(true);
        right_.SetInputEnabled(true);
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        LeaveDebug();
    }
}

void TLcfDebugScene::UpdateRight() {
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    const int mode = Memory.DebugMode;
    // The id under the right cursor uses the same 10 g + r + 1 rule as the right window's drawing.
    const std::int32_t id = 10 * Group(mode) + right_.CursorIndex + 1;
    if ((input.NewPress() & InputButton::Decision) != 0) {
        // A row past the end of the list shows nothing and takes nothing.
        if (id > Count(mode)) return;
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        if (mode == 0) {
            // A switch flips at once and the right window keeps the keys for further toggles.
            system.SetSwitch(id, !system.Switch(id));
            right_.Refresh();
            right_.SetInputEnabled(true);
        } else {
            right_.SetInputEnabled(false);
            right_.SetActive(true);
            // For a variable, the right window hands off its keys but stays highlighted while the
            // editor opens with the current value.
            value_.Open(system.Variable(id));
        }
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        left_.SetInputEnabled(true);
        // Cancel gives the keys back to the left window and removes the right cursor.
        right_.SetActive(false);
    }
}

void TLcfDebugScene::UpdateValue() {
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if ((input.NewPress() & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        // The value is read before Hide. The editor only opens in variable mode, so the id below
        // uses the variable group.
        const std::int32_t edited = value_.EditedValue;
        value_.Hide();
        system.SetVariable(10 * Memory.VariableGroup + right_.CursorIndex + 1, edited);
        right_.Refresh();
        right_.SetInputEnabled(true);
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        // Cancel discards the edit; the variable keeps its old value.
        value_.Hide();
        right_.SetInputEnabled(true);
    }
}

void TLcfDebugScene::Draw() {
    // Nothing is drawn until the first Update has set up the windows.
    if (!Started) return;
    DrawSystemBackground();
    left_.Draw(Screen());
    right_.Draw(Screen());
    // The value window is drawn last so it lies over the right window.
    value_.Draw(Screen());
}

}  // namespace vandrel
