#pragma once
// Name input: the actor's face in a small frame, the name being built in
// six boxes, and a 10 x 9 grid of character cells on two pages with a page
// switch and a Done cell. Done stores the name on the actor and returns to
// the map.
//
// Every cell is two bytes: a single-byte character followed by a space, or
// one double-byte character. The name being built is kept in that cell
// form, so it always splits into whole cells (at most six, 12 bytes); the
// padding spaces are dropped when the name is stored on the actor, and an
// actor's name is turned back into cells when it is shown.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/GameObjects.h"
#include "orvale/OrvaleSheet.h"
#include "scenes/GameWindows.h"
#include "shell/LS_Base.h"

namespace vandrel {

namespace name_cells {
inline constexpr int kMaxBytes = 12;
inline constexpr int kPages = 2;
inline constexpr int kRows = 9;
inline constexpr int kColumns = 10;
inline constexpr int kDoneColumn = 8;
inline constexpr int kPageSwitchColumn = 6;
inline constexpr int kLastRow = 8;
// The cell's text in the running game's code page; empty for a cell with
// nothing in it.
[[nodiscard]] std::string_view Cell(int page, int column, int row);
// Whether bytes (first, second) are one whole cell.
[[nodiscard]] bool IsWholeCell(unsigned char first, unsigned char second);
// `text` cut after its last whole cell (at most six).
[[nodiscard]] std::string KeepWholeCells(std::string_view text);
// A name in cell form: a single-byte character gets its padding space.
[[nodiscard]] std::string ToCells(std::string_view name);
// The name a cell text stands for: padding spaces dropped.
[[nodiscard]] std::string FromCells(std::string_view cells);
}  // namespace name_cells

// The six boxes of the name being built.
class TLcfNameViewWindow : public TLcfWindow {
public:
    using TLcfWindow::TLcfWindow;
    void Refresh() override;
    // Keeps whole cells only, then moves the cursor to the next free box.
    void SetText(std::string_view text);
    [[nodiscard]] const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The grid of character cells.
class TLcfNameInputWindow : public TLcfWindow {
public:
    using TLcfWindow::TLcfWindow;
    void Refresh() override;
    void MoveTo(int column, int row);
    void SetPage(int page);
    [[nodiscard]] std::string_view CurrentCell() const { return name_cells::Cell(GridPage, Column, Row); }

    int Column = 0;
    int Row = 0;
    int GridPage = 0;
};

class TLcfNameScene : public TLcfScene {
public:
    // The owner outlives the scene.
    explicit TLcfNameScene(GameObjects& game);

    void Reset() override;
    void Update() override;
    void Draw() override;

    [[nodiscard]] TLcfWindow& FaceFrame() { return faceFrame_; }
    [[nodiscard]] TLcfNameViewWindow& NameView() { return view_; }
    [[nodiscard]] TLcfNameInputWindow& CharacterGrid() { return grid_; }

    bool Started = false;
    TOrvaleSheet Face;
    std::int32_t ActorId = 0;
    std::int32_t Page = 0;
    bool ShowCurrentName = false;

private:
    void SetUpScene();
    void MoveCursor();
    void Decide();
    [[nodiscard]] std::string CurrentName() const;

    GameObjects& game_;
    TLcfWindow faceFrame_;
    TLcfNameViewWindow view_;
    TLcfNameInputWindow grid_;
};

}  // namespace vandrel
