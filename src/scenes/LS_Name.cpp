/*
 * Builds the name input screen: fixed tables of grid cells, conversions between plain names and a
 * two-bytes-per-cell form, the window that shows the name in progress, the grid window and the
 * scene that drives them. The first Update after Reset runs SetUpScene, which consumes a pending
 * name call, loads the face, converts the actor's current name if asked and opens both windows.
 * Each later Update moves the grid cursor with key repeat, and Decision either appends the current
 * cell, switches page, or stores the name through FromCells and returns to the field. Both windows
 * and MoveCursor read cells only through Cell, which picks a table by the game's code page.
 */
#include "scenes/LS_Name.h"

#include <algorithm>

#include "orvale/OrvaleDraw.h"
#include "platform/TextCodec.h"
#include "shell/MultiInput.h"

namespace vandrel {
namespace name_cells {
namespace {

// Lead bytes are judged by the game's code page, while trail bytes use a fixed range of 0x40 to
// 0xFC without 0x7F.
bool IsLeadByte(unsigned char b) { return platform::IsGameLeadByte(b); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Page 0: letters, digits and signs, each followed by its space. The page
// switch's label names page 1 and is filled in by the code page.
constexpr std::array<std::array<std::string_view, kColumns>, kRows> kLatin = {{
    {"A ", "B ", "C ", "D ", "E ", "F ", "G ", "H ", "I ", "J "},
    {"K ", "L ", "M ", "N ", "O ", "P ", "Q ", "R ", "S ", "T "},
    {"U ", "V ", "W ", "X ", "Y ", "Z ", "  ", "  ", "  ", "  "},
    {"a ", "b ", "c ", "d ", "e ", "f ", "g ", "h ", "i ", "j "},
    {"k ", "l ", "m ", "n ", "o ", "p ", "q ", "r ", "s ", "t "},
    {"u ", "v ", "w ", "x ", "y ", "z ", "  ", "  ", "  ", "  "},
    {"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "0 "},
    {"  ", "  ", "  ", "  ", "  ", ". ", "! ", "* ", "= ", "- "},
    {", ", "$ ", "; ", "@ ", "& ", "? ", "", "", "<Done>", ""},
}};

// Page 1 of a Shift-JIS game: half-width katakana (single bytes, each
// followed by its space) in the upper rows, full-width letters and digits
// (double-byte, a cell each) in the lower rows.
constexpr std::array<std::array<std::string_view, kColumns>, kRows> kKana = {{
    {"\xC0 ", "\xC1 ", "\xC2 ", "\xC3 ", "\xC4 ", "\xC5 ", "\xA8 ", "\xC6 ", "\xC7 ", "\xC8 "},
    {"\xC9 ", "\xCA ", "\xCB ", "\xCC ", "\xCD ", "\xCE ", "\xCF ", "\xD0 ", "\xD1 ", "\xD2 "},
    {"\xD3 ", "\xD4 ", "\xD5 ", "\xD6 ", "\xD7 ", "\xD8 ", "\xD9 ", "\xDA ", "\xDB ", "\xDC "},
    {"\xDD ", "\xDE ", "\xDF ", "  ", "  ", "  ", "  ", "  ", "  ", "  "},
    {"\x82\x60", "\x82\x61", "\x82\x62", "\x82\x63", "\x82\x64", "\x82\x65", "\xB8 ", "\x82\x66", "\x82\x67",
     "\x82\x68"},
    {"\x82\x69", "\x82\x6A", "\x82\x6B", "\x82\x6C", "\x82\x6D", "\x82\x6E", "\x82\x6F", "\x82\x70", "\x82\x71",
     "\x82\x72"},
    {"\x82\x73", "\x82\x74", "\x82\x75", "\x82\x76", "\x82\x77", "\x82\x78", "\x82\x79", "\x82\x4F", "\x82\x50",
     "\x82\x51"},
    {"\x82\x52", "\x82\x53", "\x82\x54", "  ", "  ", ". ", "! ", "* ", "= ", "- "},
    {"  ", "  ", "  ", "  ", "  ", "? ", "<Engl>", "", "<Done>", ""},
}};

// Page 1 of a game in a code page of single bytes: its upper half, capitals
// in the upper rows and small letters in the lower ones (in 1251 the
// Cyrillic alphabet with Yo in its place; in 1252 the accented Latin
// letters).
constexpr std::array<std::array<std::string_view, kColumns>, kRows> kUpperHalf = {{
    {"\xC0 ", "\xC1 ", "\xC2 ", "\xC3 ", "\xC4 ", "\xC5 ", "\xA8 ", "\xC6 ", "\xC7 ", "\xC8 "},
    {"\xC9 ", "\xCA ", "\xCB ", "\xCC ", "\xCD ", "\xCE ", "\xCF ", "\xD0 ", "\xD1 ", "\xD2 "},
    {"\xD3 ", "\xD4 ", "\xD5 ", "\xD6 ", "\xD7 ", "\xD8 ", "\xD9 ", "\xDA ", "\xDB ", "\xDC "},
    {"\xDD ", "\xDE ", "\xDF ", "  ", "  ", "  ", "  ", "  ", "  ", "  "},
    {"\xE0 ", "\xE1 ", "\xE2 ", "\xE3 ", "\xE4 ", "\xE5 ", "\xB8 ", "\xE6 ", "\xE7 ", "\xE8 "},
    {"\xE9 ", "\xEA ", "\xEB ", "\xEC ", "\xED ", "\xEE ", "\xEF ", "\xF0 ", "\xF1 ", "\xF2 "},
    {"\xF3 ", "\xF4 ", "\xF5 ", "\xF6 ", "\xF7 ", "\xF8 ", "\xF9 ", "\xFA ", "\xFB ", "\xFC "},
    {"\xFD ", "\xFE ", "\xFF ", "  ", "  ", ". ", "! ", "* ", "= ", "- "},
    {"  ", "  ", "  ", "  ", "  ", "? ", "<Engl>", "", "<Done>", ""},
}};

// The page counts as single-byte when none of the bytes 0x80 to 0xFF is a lead byte; one lead byte
// anywhere makes it double-byte, which selects kKana for page 1.
bool IsSingleByteCodePage(const platform::CodePage& page) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (page.IsLeadByte(static_cast<std::uint8_t>(b))) return false;
    }
    return true;
}

// The label of page 0's switch, readable in the game's code page: "Russ" in
// Cyrillic letters for 1251, the page's first capitals in other code pages
// of single bytes.
std::string_view SecondPageLabel(const platform::CodePage& page) {
    if (!IsSingleByteCodePage(page)) return "<Kana>";
    // Chosen by comparing the code page's name string.
    if (page.Name() == "1251") return "<\xD0\xF3\xF1\xF1>";
    return "<\xC0\xC1\xC2>";
}

}  // namespace

// Out-of-range coordinates give an empty view, the same as a blank cell, so MoveCursor treats them
// as unselectable. Any page other than 1 reads as page 0.
std::string_view Cell(int page, int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return {};
    const platform::CodePage& codePage = platform::GameCodePage();
    // On page 0 the switch label replaces the table's empty entry at that cell; page 1 uses the
    // label stored in its own table.
    if (page != 1 && column == kPageSwitchColumn && row == kLastRow) return SecondPageLabel(codePage);
    // A double-byte game gets kKana for page 1; a game with no lead bytes above 0x7F gets
    // kUpperHalf.
    const auto& table = page != 1 ? kLatin : IsSingleByteCodePage(codePage) ? kUpperHalf : kKana;
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// A lead byte must be followed by a trail byte; any other first byte makes a cell only with a
// padding space. For example 'A',' ' is whole, while 'A','B' is not.
bool IsWholeCell(unsigned char first, unsigned char second) {
    if (IsLeadByte(first)) return IsTrailByte(second);
    return second == ' ';
}

// Steps two bytes at a time and stops at the first pair that is not a whole cell or at kMaxBytes,
// dropping that pair and everything after it. For example "A B C" (5 bytes) keeps "A B ", since no
// pair is left for the final 'C'.
std::string KeepWholeCells(std::string_view text) {
    std::size_t kept = 0;
    while (kept + 2 <= text.size() && kept < static_cast<std::size_t>(kMaxBytes) &&
           IsWholeCell(static_cast<unsigned char>(text[kept]), static_cast<unsigned char>(text[kept + 1]))) {
        kept += 2;
    }
    return std::string(text.substr(0, kept));
}

// The size check runs before each addition and every addition is two bytes, so the result stays
// even and never exceeds 12 bytes; a seven-letter name keeps its first six letters.
std::string ToCells(std::string_view name) {
    std::string cells;
    for (std::size_t i = 0; i < name.size() && cells.size() < static_cast<std::size_t>(kMaxBytes);) {
        const auto b = static_cast<unsigned char>(name[i]);
        // A lead byte with a trail byte copies both bytes as one cell; a lead byte followed by a
        // non-trail byte ends the conversion there.
        if (IsLeadByte(b) && i + 1 < name.size()) {
            if (!IsTrailByte(static_cast<unsigned char>(name[i + 1]))) break;
            cells += name.substr(i, 2);
            i += 2;
        } else if (b < 0x20 || IsLeadByte(b)) {
            // Control bytes and a cut double-byte character have no cell.
            break;
        } else {
            // Any other byte of 0x20 or more becomes a cell with its padding space.
            cells += static_cast<char>(b);
            cells += ' ';
            ++i;
        }
    }
    return cells;
}

// Reads one cell per two bytes: a lead byte keeps both bytes, any other first byte keeps itself
// and drops the pad, and an odd last byte is ignored. For example "A B " becomes "AB".
std::string FromCells(std::string_view cells) {
    std::string name;
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
        if (IsLeadByte(static_cast<unsigned char>(cells[i]))) {
            name += cells.substr(i, 2);
        } else {
            name += cells[i];
        }
    }
    // A space typed last would only pad the name.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace name_cells

// ------------------------------------------------------------ the windows

void TLcfNameViewWindow::Refresh() {
    // Draws six boxes 16 pixels apart from x 48; a position past the end of the text shows "__".
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    for (int i = 0; i < name_cells::kMaxBytes / 2; ++i) {
        const auto start = static_cast<std::size_t>(2 * i);
        const std::string box = text_.size() >= start + 2 ? text_.substr(start, 2) : std::string("__");
        DrawText(48 + 16 * i, 8, true, 0, box);
    }
    if (Active) DrawItemCursor(0, true);
}

void TLcfNameViewWindow::SetText(std::string_view text) {
    text_ = name_cells::KeepWholeCells(text);
    DrawItemCursor(0, false);
    // The cursor goes to the box after the last whole cell: with 4 bytes (two cells) it sits at 48
    // + 32 = 80, the third box.
    const int cursorX = static_cast<int>(text_.size() / 2) * 16 + 48;
    SetItemArea(cursorX + 4, 8, Width(), 12 - 8);
    Refresh();
}

void TLcfNameInputWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    for (int row = 0; row < name_cells::kRows; ++row) {
        for (int column = 0; column < name_cells::kColumns; ++column) {
            const std::string_view cell = name_cells::Cell(GridPage, column, row);
            if (cell.empty()) continue;
            // Columns after the fifth are moved 6 pixels further right, so the grid shows two
            // blocks of five; MoveTo uses the same x so cursor and text line up.
            DrawText(24 * column + (column > 4 ? 14 : 8), 16 * row + 8, true, 0, cell);
        }
    }
    if (Active) DrawItemCursor(0, true);
}

void TLcfNameInputWindow::MoveTo(int column, int row) {
    DrawItemCursor(0, false);
    Column = column;
    Row = row;
    const int x = 24 * column + (column > 4 ? 14 : 8);
    // Cells starting with '<' are the labels (page switch, Done) and get a cursor 36 wide instead
    // of 12.
    const int width = CurrentCell().starts_with('<') ? 36 : 12;
    SetItemArea(x + 4, 16 * row + 8, Width(), width - 8);
    DrawItemCursor(0, true);
}

void TLcfNameInputWindow::SetPage(int page) {
    // Any page other than 1 falls back to 0, as in Cell.
    GridPage = page == 1 ? 1 : 0;
    Refresh();
}

// ------------------------------------------------------------------ scene

TLcfNameScene::TLcfNameScene(GameObjects& game)
    : TLcfScene(game),
      game_(game),
      faceFrame_(TLcfWindowServices{game.System(), game.Input(), game.Database()}),
      view_(TLcfWindowServices{game.System(), game.Input(), game.Database()}),
      grid_(TLcfWindowServices{game.System(), game.Input(), game.Database()}) {}

// Clearing Started makes the next Update run SetUpScene again, and zeroing ActorId sends a visit
// with no pending name call straight back to the field.
void TLcfNameScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    faceFrame_.Hide();
    view_.Hide();
    grid_.Hide();
    Face.FreePixels();
    ActorId = 0;
    Page = 0;
    ShowCurrentName = false;
}

std::string TLcfNameScene::CurrentName() const { return game_.Actors().GetById(ActorId).GetName(); }

void TLcfNameScene::SetUpScene() {
    // The call is reset once read, so it acts only once; without a call, an ActorId already set on
    // the scene is used as it stands.
    std::optional<TLcfgNameCall>& call = game_.Events().Environment().Calls.Name;
    if (call) {
        ActorId = call->ActorId;
        Page = call->InitialPage == 1 ? 1 : 0;
        ShowCurrentName = call->StartFromCurrentName;
        call.reset();
    } else if (ActorId == 0) {
        // Reached without an event naming an actor (a save file's scene
        // byte): there is nobody to name.
        game_.SetCurrentScene(SceneNumber::Field);
        return;
    }
    // An actor the database lacks raises "Invalid Hero" before anything opens.
    const TLcfgPlayerItem& actor = game_.Actors().GetById(ActorId);
    Face.FreePixels();
    const std::string faceName = actor.GetFace();
    const int faceIndex = actor.GetFaceIndex();
    // Face sets are cut as a 4 x 4 sheet of 48-pixel faces: index 6 is column 2, row 1, so the
    // face is taken from (96, 48). A missing name, an index outside 0 to 15 or an unfound file
    // leaves Face without pixels, and Draw then skips it by its zero width.
    if (!faceName.empty() && faceIndex >= 0 && faceIndex < 16) {
        const std::string path = game_.Files().FindGameFile(faceName, "FaceSet", shell::ImageExtensions);
        if (!path.empty()) {
            Face.SetSize(48, 48);
            Face.Transparent = true;
            Face.LoadFromFile(path, (faceIndex % 4) * 48, (faceIndex / 4) * 48, false);
        }
    }
    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    game_.Draw().Present();
    Started = true;

    faceFrame_.SetUp(32, 8, false, 64, 64);
    view_.SetUp(96, 40, false, 32, 192);
    view_.ItemCount = 1;
    view_.SetActive(true);
    grid_.SetUp(32, 72, false, 160, 256);
    grid_.ItemCount = 1;
    // MoveTo runs while GridPage is still 0, so the cursor starts on the first cell; SetPage then
    // redraws the grid for the page the call asked for.
    grid_.SetInputEnabled(true);
    grid_.GridPage = 0;
    grid_.MoveTo(0, 0);
    grid_.SetPage(Page);
    // The actor's name goes through ToCells so that SetText's whole-cell cut keeps it.
    view_.SetText(ShowCurrentName ? name_cells::ToCells(actor.GetName()) : std::string());
    FadeIn(20);
}

void TLcfNameScene::Update() {
    if (!Started) {
        SetUpScene();
        return;
    }
    faceFrame_.Update();
    view_.Update();
    grid_.Update();
    // Decision is checked before Cancel, so a frame with both presses only decides.
    MoveCursor();
    const TMultiInput& input = game_.Input();
    if ((input.NewPress() & InputButton::Decision) != 0) {
        Decide();
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        game_.System().PlaySystemSound(TLcfSystemSoundKind::Cancel);
        const std::string& text = view_.Text();
        // Cancel removes one cell, two bytes; with nothing typed it only plays the sound.
        if (text.size() > 1) view_.SetText(std::string_view(text).substr(0, text.size() - 2));
    }
}

void TLcfNameScene::MoveCursor() {
    using namespace name_cells;
    // Up and down wrap over the nine rows, left and right over the ten columns; a held key
    // repeats.
    const std::uint16_t keys = game_.Input().KeyRepeat();
    int column = grid_.Column;
    int row = grid_.Row;
    int horizontal = 0;
    if ((keys & InputButton::Down) != 0) row = (row + 1) % kRows;
    if ((keys & InputButton::Up) != 0) row = (row + kRows - 1) % kRows;
    if ((keys & InputButton::Right) != 0) {
        column = (column + 1) % kColumns;
        horizontal = 1;
    }
    if ((keys & InputButton::Left) != 0) {
        column = (column + kColumns - 1) % kColumns;
        horizontal = -1;
    }
    const int page = grid_.GridPage;
    // An empty target skips one more cell in the direction of travel; if that one is also empty,
    // or the move was vertical, the cursor steps one column left. For example, on page 0, moving
    // right from the switch at [8][6] hits empty [8][7] and lands on Done at [8][8], and moving
    // down from [7][7] hits empty [8][7] and lands on the switch.
    if (Cell(page, column, row).empty()) {
        if (horizontal != 0) column = (column + horizontal + kColumns) % kColumns;
        if (Cell(page, column, row).empty()) column = (column + kColumns - 1) % kColumns;
    }
    // No sound and no redraw when the position did not change.
    if (column == grid_.Column && row == grid_.Row) return;
    game_.System().PlaySystemSound(TLcfSystemSoundKind::Cursor);
    grid_.MoveTo(column, row);
}

void TLcfNameScene::Decide() {
    using namespace name_cells;
    TLcfgSystem& system = game_.System();
    const std::string text = view_.Text();
    if (grid_.Column == kDoneColumn && grid_.Row == kLastRow) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        // With nothing typed, Done fills in the actor's current name instead of storing an empty
        // one.
        if (text.empty()) {
            view_.SetText(ToCells(CurrentName()));
            return;
        }
        // The padding spaces are dropped before the name is stored; then the scene fades out,
        // clears the screen, resets and hands over to the field.
        game_.Actors().GetById(ActorId).SetName(FromCells(text));
        FadeOut(20);
        if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
        game_.Draw().Present();
        Reset();
        game_.SetCurrentScene(SceneNumber::Field);
        return;
    }
    if (grid_.Column == kPageSwitchColumn && grid_.Row == kLastRow) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        Page = 1 - Page;
        grid_.SetPage(Page);
        return;
    }
    // With kMaxBytes 12 this buzzes once all six cells (12 bytes) are filled; a blank cell is
    // typed like any other.
    if (text.size() > static_cast<std::size_t>(kMaxBytes - 2)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    view_.SetText(text + std::string(grid_.CurrentCell()));
    // Filling the sixth cell moves the cursor to Done.
    if (view_.Text().size() == static_cast<std::size_t>(kMaxBytes)) grid_.MoveTo(kDoneColumn, kLastRow);
}

void TLcfNameScene::Draw() {
    if (!Started) return;
    DrawSystemBackground();
    faceFrame_.Draw(Screen());
    view_.Draw(Screen());
    grid_.Draw(Screen());
    // The face is drawn last, inside the face frame set up at (32, 8).
    if (Face.Width() > 0) Screen().DrawSheet(40, 16, Face, Face.GetBounds());
}

}  // namespace vandrel
