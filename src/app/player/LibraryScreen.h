#pragma once
// What the game library shows and how it answers the keys: a title line, a
// scrolling list of the games (title, then folder name and last played date
// or the error), the highlighted game's picture and details, and a help
// line. Drawn in the player's own window style and font, as no game is
// loaded. The screen is composed only when something on it changed, so a
// frame is one copy of the board.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/player/GameLibrary.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleSheet.h"
#include "resources/GR_System.h"

namespace vandrel {
class TMultiInput;
}

namespace vandrel::player {

enum class LibraryChoice { None, Play, Settings };

class LibraryScreen {
public:
    static constexpr int kVisibleRows = 5;

    // `graphic` and `games` must outlive the screen; `emptyHint` names the
    // folder games go into, shown when there are none.
    LibraryScreen(TLcfSystemGraphic& graphic, const std::vector<LibraryGame>& games, std::string emptyHint);

    // One frame of keys: up and down move (with repeat, wrapping at the
    // ends), left and right move a page, decision plays the highlighted
    // game when it can be played, cancel asks for the settings.
    [[nodiscard]] LibraryChoice Update(const TMultiInput& input);
    void Draw(TOrvaleBoard& screen);

    // The games changed (a refresh): the cursor goes to the game at
    // `highlightPath` when it is listed, else to the first.
    void GamesChanged(const std::string& highlightPath);

    [[nodiscard]] int Cursor() const { return cursor_; }
    [[nodiscard]] int TopRow() const { return topRow_; }
    [[nodiscard]] const LibraryGame* Highlighted() const;

private:
    void MoveCursor(int to);
    void Compose();
    void ComposeTitle();
    void ComposeList();
    void ComposeDetails();
    void ComposeHelp();
    void NewWindow(TOrvaleSheet& sheet, int width, int height);
    void DrawLine(TOrvaleSheet& sheet, int x, int y, int colour, std::string_view utf8);

    TLcfSystemGraphic& graphic_;
    const std::vector<LibraryGame>& games_;
    std::string emptyHint_;
    int cursor_ = 0;
    int topRow_ = 0;
    int frame_ = 0;
    bool dirty_ = true;
    int composedCursorFrame_ = -1;
    TOrvaleSheet window_;
    TOrvaleBoard composed_{kScreenWidth, kScreenHeight};
    TOrvaleBoard picture_{kLibraryPictureWidth, kLibraryPictureHeight};
};

// Text for the system graphic (Shift-JIS, "$" doubled so it is no special
// glyph) from UTF-8; a character Shift-JIS lacks shows as "?".
[[nodiscard]] std::string LibraryText(std::string_view utf8);

// "2026-12-14" in local time, or "never".
[[nodiscard]] std::string PlayedDateText(std::int64_t secondsSince1970);

}  // namespace vandrel::player
