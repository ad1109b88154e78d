/*
 * Composes the game library screen into an off-screen board and keeps the cursor and scroll state.
 * Update turns each frame's keys into cursor moves and a choice. Draw recomposes only when dirty_
 * is set or the cursor's blink phase changed, then copies the board to the screen. Compose builds
 * the title, list, details and help windows in turn on the single reused sheet window_, stamping
 * each onto composed_ at its place. All text goes through LibraryText, because the system graphic
 * draws Shift-JIS.
 */
#include "app/player/LibraryScreen.h"

#include <algorithm>
#include <ctime>

#include "platform/TextCodec.h"
#include "shell/MultiInput.h"

namespace vandrel::player {
namespace {

constexpr int kTitleHeight = 32;
constexpr int kListWidth = 176;
constexpr int kListHeight = 176;
constexpr int kRowHeight = 32;
constexpr int kDetailsWidth = kScreenWidth - kListWidth;
constexpr int kHelpHeight = kScreenHeight - kTitleHeight - kListHeight;
constexpr int kPictureX = 8;
constexpr int kPictureY = 8;
constexpr int kDetailLineTop = kPictureY + kLibraryPictureHeight + 4;
constexpr int kDetailLines = 4;
constexpr int kGlyphWidth = 6;

// The cursor blink phase is (frame_ / 10) % 2, so it flips every 10 frames, and the screen is
// recomposed at least that often.
constexpr int kCursorFrameLength = 10;
// Text colours of the window skin.
constexpr int kNormalColour = 0;
constexpr int kSystemColour = 1;
constexpr int kErrorColour = 5;
constexpr int kDisabledColour = 3;

// Continuation and invalid bytes count as 1, so the loops that use this always move forward.
std::size_t Utf8SequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Lines of at most `columns` half-width columns, broken at spaces where one
// is near, else anywhere; UTF-8 sequences are kept whole.
std::vector<std::string> WrapText(std::string_view text, std::size_t columns) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = 0;
        std::size_t width = 0;
        std::size_t lastSpace = 0;
        while (end < text.size()) {
            const std::size_t length = Utf8SequenceLength(static_cast<std::uint8_t>(text[end]));
            // Any multi-byte sequence is counted as two columns, single bytes as one.
            const std::size_t advance = length == 1 ? 1 : 2;
            if (width + advance > columns) break;
            if (text[end] == ' ') lastSpace = end;
            width += advance;
            end += length;
        }
        // Breaks after the last space only when it lies beyond half the width, measured as a byte
        // offset. With 20 columns, a space at byte 12 breaks there; a space at byte 5 gives a hard
        // cut at the width.
        if (end < text.size() && lastSpace > columns / 2) end = lastSpace + 1;
        lines.emplace_back(text.substr(0, std::min(end, text.size())));
        text.remove_prefix(std::min(end, text.size()));
        while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
    }
    return lines;
}

// Cuts the text to the widest start that fits in `columns`, never splitting a UTF-8 sequence,
// using the same column count as WrapText.
std::string FirstColumns(std::string_view text, std::size_t columns) {
    std::size_t end = 0;
    std::size_t width = 0;
    while (end < text.size()) {
        const std::size_t length = Utf8SequenceLength(static_cast<std::uint8_t>(text[end]));
        width += length == 1 ? 1 : 2;
        if (width > columns) break;
        end += length;
    }
    return std::string(text.substr(0, std::min(end, text.size())));
}

}  // namespace

// Converts one UTF-8 character at a time, so one unconvertible character costs a single "?" and
// not the whole line.
std::string LibraryText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        // The min stops a sequence cut short at the text's end from reading past it.
        const std::size_t length = std::min(Utf8SequenceLength(static_cast<std::uint8_t>(utf8[at])), utf8.size() - at);
        const std::string_view character = utf8.substr(at, length);
        at += length;
        if (character == "$") {
            text += "$$";
        } else if (const auto converted = platform::Utf8ToShiftJis(character); converted && !converted->empty()) {
            text += *converted;
        } else {
            text += '?';
        }
    }
    return text;
}

// Non-positive seconds, or a time the C library cannot convert, give "never". If strftime does not
// fit the buffer it returns 0, giving an empty string.
std::string PlayedDateText(std::int64_t secondsSince1970) {
    if (secondsSince1970 <= 0) return "never";
    const auto seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return "never";
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

LibraryScreen::LibraryScreen(TLcfSystemGraphic& graphic, const std::vector<LibraryGame>& games, std::string emptyHint)
    : graphic_(graphic), games_(games), emptyHint_(std::move(emptyHint)) {}

// With no games, cursor_ is 0 and not below the size, so this gives nullptr. Callers use that to
// mean an empty library.
const LibraryGame* LibraryScreen::Highlighted() const {
    return cursor_ < static_cast<int>(games_.size()) ? &games_[static_cast<std::size_t>(cursor_)] : nullptr;
}

// frame_ counts every call and drives the cursor blink. Several direction keys in one frame apply
// in the order written.
LibraryChoice LibraryScreen::Update(const TMultiInput& input) {
    ++frame_;
    const int count = static_cast<int>(games_.size());
    if (count > 0) {
        const std::uint16_t repeat = input.KeyRepeat();
        // Down from the last row wraps to 0; Up from 0 wraps to the last row.
        if ((repeat & InputButton::Down) != 0) MoveCursor(cursor_ + 1 < count ? cursor_ + 1 : 0);
        if ((repeat & InputButton::Up) != 0) MoveCursor(cursor_ > 0 ? cursor_ - 1 : count - 1);
        // Page moves stop at the ends: with 12 games and the cursor on 9, Right goes to min(14,
        // 11) = 11.
        if ((repeat & InputButton::Right) != 0) MoveCursor(std::min(cursor_ + kVisibleRows, count - 1));
        if ((repeat & InputButton::Left) != 0) MoveCursor(std::max(cursor_ - kVisibleRows, 0));
    }
    const std::uint16_t pressed = input.NewPress();
    if ((pressed & InputButton::Decision) != 0) {
        // Decision on a game that cannot be played does nothing here, and the cancel check still
        // runs.
        if (const LibraryGame* game = Highlighted(); game != nullptr && game->Playable()) return LibraryChoice::Play;
    }
    if ((pressed & InputButton::Cancel) != 0) return LibraryChoice::Settings;
    return LibraryChoice::None;
}

void LibraryScreen::MoveCursor(int to) {
    if (to == cursor_) return;
    cursor_ = to;
    // Keeps the cursor inside the five visible rows: from topRow_ 0, moving to 7 gives clamp(0, 3,
    // 7) = 3, showing rows 3 to 7.
    topRow_ = std::clamp(topRow_, cursor_ - kVisibleRows + 1, cursor_);
    dirty_ = true;
}

// games_ refers to the library's own list, which may have just been rebuilt. The old index could
// therefore point at another game, so the cursor is looked up by path.
void LibraryScreen::GamesChanged(const std::string& highlightPath) {
    const auto found =
        std::find_if(games_.begin(), games_.end(), [&](const LibraryGame& game) { return game.Path == highlightPath; });
    cursor_ = found == games_.end() ? 0 : static_cast<int>(found - games_.begin());
    // The max with 0 keeps the lower bound valid when the cursor is near the top or the list is
    // empty, where cursor_ and topRow_ both end at 0.
    topRow_ = std::clamp(topRow_, std::max(cursor_ - kVisibleRows + 1, 0), cursor_);
    dirty_ = true;
}

void LibraryScreen::Draw(TOrvaleBoard& screen) {
    const int cursorFrame = (frame_ / kCursorFrameLength) % 2;
    if (dirty_ || cursorFrame != composedCursorFrame_) {
        composedCursorFrame_ = cursorFrame;
        Compose();
        dirty_ = false;
    }
    screen.CopyBoard(0, 0, composed_.GetBounds(), composed_);
}

void LibraryScreen::Compose() {
    composed_.Clear();
    ComposeTitle();
    ComposeList();
    ComposeDetails();
    ComposeHelp();
}

// window_ is shared by all four windows, so each one first resets its size, palette and colour
// table before the skin frame is drawn.
void LibraryScreen::NewWindow(TOrvaleSheet& sheet, int width, int height) {
    sheet.SetSize(width, height);
    sheet.Clear();
    sheet.Palette = graphic_.Skin.Palette;
    sheet.RebuildColorTable();
    graphic_.DrawWindow(sheet, 0, 0, width, height);
}

void LibraryScreen::DrawLine(TOrvaleSheet& sheet, int x, int y, int colour, std::string_view utf8) {
    graphic_.DrawText(sheet, x, y, colour, LibraryText(utf8));
}

void LibraryScreen::ComposeTitle() {
    NewWindow(window_, kScreenWidth, kTitleHeight);
    DrawLine(window_, 8, 8, kNormalColour, "Game library");
    const std::size_t count = games_.size();
    const std::string counted = std::to_string(count) + (count == 1 ? " game" : " games");
    // Right-aligns the count by its byte length; this works because the text is ASCII. "3 games"
    // is 7 glyphs, so it starts at kScreenWidth - 8 - 42.
    DrawLine(window_, kScreenWidth - 8 - kGlyphWidth * static_cast<int>(counted.size()), 8, kSystemColour, counted);
    composed_.DrawSheet(0, 0, window_, window_.GetBounds());
}

void LibraryScreen::ComposeList() {
    NewWindow(window_, kListWidth, kListHeight);
    if (games_.empty()) {
        DrawLine(window_, 12, 10, kNormalColour, "No games found.");
    }
    const int count = static_cast<int>(games_.size());
    // Rows topRow_ to topRow_ + 4 are drawn, 32 pixels apart, starting 8 pixels into the window.
    for (int row = 0; row < kVisibleRows && topRow_ + row < count; ++row) {
        const int index = topRow_ + row;
        const LibraryGame& game = games_[static_cast<std::size_t>(index)];
        const int y = 8 + row * kRowHeight;
        if (index == cursor_)
            graphic_.DrawCursor(window_, {4, y, kListWidth - 4, y + kRowHeight}, composedCursorFrame_);
        DrawLine(window_, 12, y + 2, game.Playable() ? kNormalColour : kDisabledColour, game.Title);
        if (game.Playable()) {
            const std::string date = PlayedDateText(game.LastPlayed);
            // The folder name gives way to the date.
            const std::size_t columns = (kListWidth - 24) / kGlyphWidth - date.size() - 1;
            DrawLine(window_, 12, y + 17, kSystemColour, FirstColumns(game.FolderName, columns));
            DrawLine(window_, kListWidth - 12 - kGlyphWidth * static_cast<int>(date.size()), y + 17, kSystemColour,
                     date);
        } else {
            DrawLine(window_, 12, y + 17, kErrorColour, game.Error);
        }
    }
    composed_.DrawSheet(0, kTitleHeight, window_, window_.GetBounds());
    // The arrows show only when rows are hidden above or below the visible five.
    if (topRow_ > 0) graphic_.DrawUpArrow(composed_, kListWidth / 2 - 8, kTitleHeight);
    if (topRow_ + kVisibleRows < count) {
        graphic_.DrawDownArrow(composed_, kListWidth / 2 - 8, kTitleHeight + kListHeight - 8);
    }
}

void LibraryScreen::ComposeDetails() {
    NewWindow(window_, kDetailsWidth, kListHeight);
    const LibraryGame* game = Highlighted();
    std::vector<std::pair<int, std::string>> lines;
    constexpr std::size_t kColumns = (kDetailsWidth - 16) / kGlyphWidth;
    // With no game there is no picture area, so up to 10 hint lines start at the top. With a game,
    // at most 4 lines start below the picture, at 8 + 96 + 4 = 108.
    if (game == nullptr) {
        lines.emplace_back(kNormalColour, "Put games in");
        for (std::string& line : WrapText(emptyHint_, kColumns)) lines.emplace_back(kSystemColour, std::move(line));
    } else if (game->Playable()) {
        lines.emplace_back(kSystemColour, "Last played");
        lines.emplace_back(kNormalColour, PlayedDateText(game->LastPlayed));
        lines.emplace_back(kSystemColour, "Folder");
        lines.emplace_back(kNormalColour, game->FolderName);
    } else {
        lines.emplace_back(kErrorColour, "Cannot be played:");
        for (std::string& line : WrapText(game->Error, kColumns)) lines.emplace_back(kNormalColour, std::move(line));
    }
    const bool withPicture = game != nullptr && !game->Picture.empty();
    if (game != nullptr && !withPicture) {
        // "No picture" is 10 glyphs, centred in the picture area: 8 + (128 - 60) / 2 = 42.
        DrawLine(window_, kPictureX + (kLibraryPictureWidth - 10 * kGlyphWidth) / 2,
                 kPictureY + kLibraryPictureHeight / 2 - 6, kDisabledColour, "No picture");
    }
    const int top = game == nullptr ? kPictureY : kDetailLineTop;
    for (std::size_t i = 0; i < lines.size() && i < (game == nullptr ? 10U : kDetailLines); ++i) {
        DrawLine(window_, 8, top + 16 * static_cast<int>(i), lines[i].first, lines[i].second);
    }
    composed_.DrawSheet(kListWidth, kTitleHeight, window_, window_.GetBounds());
    // The picture is copied after the window is stamped so that it lands on top. The copy fills
    // picture_ with Picture's entries, which the cache holds to exactly 128 x 96.
    if (withPicture) {
        std::copy(game->Picture.begin(), game->Picture.end(), picture_.Pixels());
        composed_.CopyBoard(kListWidth + kPictureX, kTitleHeight + kPictureY, picture_.GetBounds(), picture_);
    }
}

void LibraryScreen::ComposeHelp() {
    NewWindow(window_, kScreenWidth, kHelpHeight);
    // Stamped below the title and the list.
    DrawLine(window_, 8, 8, kNormalColour, "↑↓ Choose   Enter Play   Esc Settings");
    composed_.DrawSheet(0, kTitleHeight + kListHeight, window_, window_.GetBounds());
}

}  // namespace vandrel::player
