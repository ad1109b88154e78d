#pragma once
// The main menu: the party's status beside the commands Item, Skill,
// Equipment, Save and Quit. Items and skills are used outside battle
// (healing, curing, skill books, seeds, switches, teleport and escape),
// equipment is changed with a preview of the fighting stats, the save screen
// is opened and the game is quit to the title. Every change of sub-screen
// fades the screen out and in.
//
// The menu is set up by its first update after it became current and reset
// whenever it is left, so each visit starts afresh.

#include <cstdint>
#include <functional>

#include "game/GameObjects.h"
#include "scenes/GameWindows.h"
#include "scenes/MenuWindows.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfSkillItem;

class TLcfMenuScene : public TLcfScene {
public:
    enum : std::uint8_t {
        kMain = 0,
        kItemList = 1,
        kItemTarget = 2,
        kSkillList = 3,
        kSkillTarget = 4,
        kTeleport = 5,
        kEquipment = 6,
        kQuit = 7,
    };
    enum : int { kItemCommand = 0, kSkillCommand = 1, kEquipCommand = 2, kSaveCommand = 3, kQuitCommand = 4 };

    // The owner outlives the scene.
    explicit TLcfMenuScene(GameObjects& game);

private:
    // Before the windows, which keep references to the view.
    GameObjects& game_;
    TLcfMenuGameView view_;

public:
    void Reset() override;
    void Update() override;
    void Draw() override;

    std::uint8_t SubScreen = kMain;
    bool Started = false;
    TLcfWindow CommandWindow;
    TLcfGoldWindow GoldWindow;
    TLcfMenuStatusWindow1 StatusWindow;
    TLcfMenuStatusWindow2 TargetWindow;
    TLcfItemWindow ItemWindow;
    TLcfSkillWindow SkillWindow;
    TLcfTeleportWindow TeleportWindow;
    TLcfEquipWindow EquipWindow;
    TLcfEndWindow EndWindow;
    std::int32_t ItemListTop = 0;
    std::int32_t ItemListCursor = 0;
    std::int32_t SkillListTop = 0;
    std::int32_t SkillListCursor = 0;
    std::int32_t UsedItem = 0;
    std::int32_t UsedSkill = 0;

private:
    void SetUpMenu();
    void OpenCommands();
    // Fades out, shows the background, opens the new sub-screen's windows
    // with `open` and fades in.
    void ChangeSubScreen(std::uint8_t subScreen, const std::function<void()>& open);
    void HideAll();
    // FadeOut(`step`), a cleared screen, Reset and the field scene.
    void LeaveMenu(double step);
    void BackToMain();

    void UpdateMain();
    void UpdateItemList();
    void UpdateTarget();
    void UpdateSkillList();
    void UpdateTeleport();
    void UpdateEquipment();
    void UpdateQuit();

    void OpenItemList(bool restorePosition);
    void OpenSkillList(bool restorePosition);
    void OpenTarget(std::uint8_t subScreen, bool wholeParty, bool fixedOnUser);
    void ShowTargetUse();
    // By skill kind: target choice, teleport list, escape or switch.
    void DispatchSkill();
    void Pay(const TLcfSkillItem& skill);
    void UseItemOnTarget();
    bool UseSkillOnTargets();
    void PlaySkillAnimationSound(const TLcfSkillItem& skill);
    // Takes the party to a teleport target after leaving the menu quickly;
    // false (nothing done) when its map is not in the map tree.
    [[nodiscard]] bool TargetMapExists(const TLcfgTeleportItem& target);
    void TravelTo(const TLcfgTeleportItem& target, const TLcfSkillItem& skill);
    [[nodiscard]] TLcfgPlayerItem* ChosenMember();
    [[nodiscard]] const TLcfSkillItem* Skill() const;
    void OpenEquipment(int memberIndex);

    // Which command the status window is choosing a member for.
    int statusCommand_ = kSkillCommand;
    int chosenMember_ = 0;
    int commandCursor_ = 0;
    int lastSlotCursor_ = 0;
};

}  // namespace vandrel
