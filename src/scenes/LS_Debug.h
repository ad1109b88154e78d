#pragma once
// The debug screen of test plays: every switch and variable of the running
// game by pages of 100 in ranges of 10, a switch toggled by the decision
// key, a variable changed in a small editor of sign and six digits. It is
// left to the battle when a troop is set up, else to the field, and the
// map's events re-select their pages at once.
//
// Which list and which range were shown, and the row of the right window,
// are kept for the whole run (not saved, not touched by a new game).

#include <cstdint>
#include <string>

#include "game/GameObjects.h"
#include "scenes/GameWindows.h"
#include "shell/LS_Base.h"

namespace vandrel {

// What the debug screen remembers from one opening to the next.
struct TLcfDebugMemory {
    // 0 switches, 1 variables.
    std::uint8_t DebugMode = 0;
    // Group g holds the ids 10 g + 1 to 10 g + 10; its page is g div 10.
    std::int32_t SwitchGroup = 0;
    std::int32_t VariableGroup = 0;
    std::int32_t DebugRightCursor = 0;
};

// The ten ranges of ids of one page.
class TLcfDebugLeftWindow : public TLcfWindow {
public:
    TLcfDebugLeftWindow(TLcfWindowServices services, const TLcfDebugMemory& memory);
    void Refresh() override;

private:
    const TLcfDebugMemory& memory_;
};

// The ten switches or variables of the selected range.
class TLcfDebugRightWindow : public TLcfWindow {
public:
    TLcfDebugRightWindow(TLcfWindowServices services, const TLcfDebugMemory& memory);
    void Refresh() override;

private:
    const TLcfDebugMemory& memory_;
};

// Sign and six digits of one variable.
class TLcfDebugValueWindow : public TLcfWindow {
public:
    static constexpr int kDigits = 6;
    using TLcfWindow::TLcfWindow;
    void Refresh() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;
    // Opens at its place with the cursor on the last digit.
    void Open(std::int32_t value);
    // "+" or "-" and the magnitude as six digits.
    [[nodiscard]] std::string Shown() const;

    std::int32_t EditedValue = 0;

private:
    // The text the sheets hold.
    std::string drawn_;
};

class TLcfDebugScene : public TLcfScene {
public:
    static constexpr int kRows = 10;
    static constexpr int kPage = 100;

    // The owner outlives the scene.
    explicit TLcfDebugScene(GameObjects& game);

    void Reset() override;
    void Update() override;
    void Draw() override;
    void SetUpDebugWindows();
    void LeaveDebug();

    [[nodiscard]] TLcfDebugLeftWindow& LeftWindow() { return left_; }
    [[nodiscard]] TLcfDebugRightWindow& RightWindow() { return right_; }
    [[nodiscard]] TLcfDebugValueWindow& ValueWindow() { return value_; }
    // Switches in mode 0, variables in mode 1: the database's list length.
    [[nodiscard]] int Count(int mode) const;
    [[nodiscard]] std::int32_t& Group(int mode);

    bool Started = false;
    TLcfDebugMemory Memory;

private:
    void UpdateLeft();
    void UpdateRight();
    void UpdateValue();
    void RefreshBoth();

    GameObjects& game_;
    TLcfDebugLeftWindow left_;
    TLcfDebugRightWindow right_;
    TLcfDebugValueWindow value_;
};

}  // namespace vandrel
