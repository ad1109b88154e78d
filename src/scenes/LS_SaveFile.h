#pragma once
// The save and load screen: a help line over a scrolling column of the 15
// save slots, three visible at a time, each showing what its save header
// records (slot number, first member's name, level and HP, up to four
// faces). In save mode a slot takes the running game; in load mode a slot
// that holds a game replaces it.
//
// Who opened the screen and in which mode comes from the scene call in the
// script environment (the title's continue, the main menu, an event); the
// screen takes it on its first update.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/GameObjects.h"
#include "orvale/OrvaleSheet.h"
#include "scenes/GameWindows.h"
#include "shell/LS_Base.h"

namespace vandrel {

// One slot: the label, and for a saved game the name, level, HP and faces.
class TLcfSaveFileWindow : public TLcfWindow {
public:
    static constexpr int kFaceCount = 4;
    static constexpr int kFaceSize = 48;

    TLcfSaveFileWindow(TLcfWindowServices services, int slot);

    // Opens the window at (0, 0) for `header` (an empty slot when its time
    // is 0): label in colour 0 when `enabled`, else 3.
    void ShowHeader(const TLcfgSaveHeader& header, bool enabled, const shell::GameFiles& files);
    // Drawn at (X(), `top`) of the screen, unsqueezed, with the faces.
    void DrawAt(TOrvaleBoard& screen, int top);
    void Hide() override;

    [[nodiscard]] int Slot() const { return slot_; }
    [[nodiscard]] bool HoldsSave() const { return Time > 0.0; }

    // The header's save time; 0.0 for an empty or unreadable slot.
    double Time = 0.0;
    std::array<TOrvaleSheet, kFaceCount> Faces;

private:
    int slot_;
};

class TLcfSaveFileScene : public TLcfScene {
public:
    static constexpr int kSlotCount = 15;
    static constexpr int kVisibleSlots = 3;
    static constexpr int kLastFirstVisible = kSlotCount - kVisibleSlots + 1;
    static constexpr int kSlotHeight = 64;
    static constexpr int kSlotsTop = 40;
    static constexpr int kScrollStep = 8;

    // The owner outlives the scene.
    explicit TLcfSaveFileScene(GameObjects& game);

    void Reset() override;
    void Update() override;
    void Draw() override;

    [[nodiscard]] TLcfHelpWindow& HelpWindow() { return help_; }
    // Slot 1 to 15.
    [[nodiscard]] TLcfSaveFileWindow& SlotWindow(int slot) { return *slots_[static_cast<std::size_t>(slot - 1)]; }
    // Screen y of slot `slot`'s window this frame.
    [[nodiscard]] int SlotTop(int slot) const { return (slot - FirstVisible) * kSlotHeight + kSlotsTop - ScrollOffset; }

    bool Open = false;
    bool Saving = false;
    // Cancel and saving return to the menu, whose cursor then waits on the
    // save command.
    bool OpenedFromMenu = false;
    int FirstVisible = 1;
    int Selected = 1;
    int FrameCounter = 0;
    // Pixels of scrolling left to animate, moving 8 toward 0 each frame.
    int ScrollOffset = 0;

private:
    void OpenScreen();
    void Close();
    void Select(int slot);
    void SaveToSelected();
    void LoadSelected();
    // Back to the menu that opened the save screen, or to the field.
    void LeaveSaveScreen(bool fromMenu);
    void Cancel();
    // Runs a save or a load; a failure of the file comes back as its
    // message instead of ending the program.
    static std::optional<std::string> Attempt(const std::function<void()>& fileOperation);

    GameObjects& game_;
    TLcfHelpWindow help_;
    // Shown in the help line when the screen opens again after a failed load.
    std::string pendingMessage_;
    std::array<std::unique_ptr<TLcfSaveFileWindow>, kSlotCount> slots_;
};

}  // namespace vandrel
