#pragma once
// The windows only the battle uses: the party's status rows, the list of
// monsters to aim at and the four-line battle message window, all in the
// 80-pixel band at the bottom of the screen; the views through which the
// shared item and skill windows read the running game's party; and the set
// of eight windows a battle shows.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/GameWindows.h"

namespace vandrel {

class TOrvaleBoard;
class TLcfgMonster;
class TLcfgPartyInfo;
class TLcfgPlayer;
class TLcfgPlayerItem;

// Every battle window sits at y 160 and is 80 pixels high.
inline constexpr int kBattleWindowTop = 160;
inline constexpr int kBattleWindowHeight = 80;

// A column of commands: the party's (Fight, Auto, Escape) and an actor's
// (Attack, its skill command, Defend, Item).
class TLcfBattleCommandWindow : public TLcfWindow {
public:
    static constexpr int kWidth = 76;

    struct TCommand {
        std::string Text;
        int Colour = 0;
    };

    explicit TLcfBattleCommandWindow(TLcfWindowServices services);

    // Opens at (x, 160), 76 x 80, with one row per command and the cursor on
    // the first.
    void Open(int x, std::vector<TCommand> commands);
    void DrawItem(int x, int y, int index) override;
    [[nodiscard]] const std::vector<TCommand>& Commands() const { return commands_; }

private:
    std::vector<TCommand> commands_;
};

// One row per party member: name, state, HP with its maximum, SP.
class TLcfBattleStatusWindow : public TLcfWindow {
public:
    static constexpr int kX = 76;
    static constexpr int kWidth = 244;
    // Columns of a row, from the window's left edge.
    static constexpr int kNameX = 8;
    static constexpr int kStateX = 90;
    static constexpr int kHpLabelX = 146;
    static constexpr int kHpX = 158;
    static constexpr int kMaxHpX = 176;
    static constexpr int kSpLabelX = 206;
    static constexpr int kSpX = 218;

    // The party outlives the window.
    TLcfBattleStatusWindow(TLcfWindowServices services, const TLcfgPartyInfo& party);

    // Opens at (76, 160) with one row per member and draws them; the
    // battle moves the window sideways afterwards.
    void Refresh() override;
    void DrawItem(int x, int y, int index) override;

private:
    const TLcfgPartyInfo& party_;
};

// The monsters that can be aimed at: visible ones with HP, in troop order.
class TLcfBattleMonsterWindow : public TLcfWindow {
public:
    static constexpr int kWidth = 136;

    // The troop outlives the window.
    TLcfBattleMonsterWindow(TLcfWindowServices services, const TLcfgMonster& troop);

    // Opens at (0, 160), lists the monsters, activates the cursor.
    void Open();
    void DrawItem(int x, int y, int index) override;
    // The troop position (0-based) under the cursor; -1 with an empty list.
    [[nodiscard]] int Selected() const;
    [[nodiscard]] const std::vector<int>& Positions() const { return positions_; }

private:
    const TLcfgMonster& troop_;
    // Sized to the troop, so a troop of any size fits.
    std::vector<int> positions_;
};

// Four lines of battle text across the whole width.
class TLcfBattleMessageWindow : public TLcfWindow {
public:
    static constexpr int kLines = 4;

    explicit TLcfBattleMessageWindow(TLcfWindowServices services);

    // Opens at (0, 160), 320 x 80, with four empty lines (clearing the window).
    void Open();
    // Line `line` (0..3) becomes `text` and the window redraws; other
    // lines are ignored.
    void SetLine(int line, std::string_view text);
    void DrawItem(int x, int y, int index) override;
    [[nodiscard]] const std::string& Line(int line) const;

private:
    std::vector<std::string> lines_ = std::vector<std::string>(kLines);
};

// The running game's party, inventory and actors as the item and skill
// windows read them.
class TLcfGameActorView final : public TLcfActorView {
public:
    // Looks the actor up at every question, so a reloaded actor list is
    // never read through a stale reference; the list outlives the view.
    TLcfGameActorView(const TLcfgPlayer& actors, int actorId) : actors_(actors), actorId_(actorId) {}
    [[nodiscard]] std::string GetName() const override;
    [[nodiscard]] int Level() const override;
    [[nodiscard]] std::string GetStateName() const override;
    [[nodiscard]] int GetStateColor() const override;
    [[nodiscard]] int Hp() const override;
    [[nodiscard]] int MaxHp() const override;
    [[nodiscard]] int GetHpColor() const override;
    [[nodiscard]] int Sp() const override;
    [[nodiscard]] int MaxSp() const override;
    [[nodiscard]] int GetSpColor() const override;
    [[nodiscard]] bool CanUseItem(int itemId) const override;
    [[nodiscard]] int SkillCount() const override;
    [[nodiscard]] int SkillIdAt(int index) const override;
    [[nodiscard]] bool CanUseSkill(int skillId) const override;
    [[nodiscard]] bool HalvesSpCost() const override;

private:
    [[nodiscard]] const TLcfgPlayerItem* Get() const;

    const TLcfgPlayer& actors_;
    int actorId_;
};

class TLcfGamePartyView final : public TLcfPartyView, public TLcfInventoryView {
public:
    // Both outlive the view.
    TLcfGamePartyView(TLcfgPlayer& actors, TLcfgPartyInfo& party) : actors_(actors), party_(party) {}
    [[nodiscard]] const TLcfActorView* Actor(int actorId) const override;
    [[nodiscard]] int Gold() const override;
    [[nodiscard]] int ItemKindCount() const override;
    [[nodiscard]] int ItemIdAt(int index) const override;
    [[nodiscard]] int ItemCountAt(int index) const override;
    [[nodiscard]] bool CanUseNow(int itemId) const override;

private:
    TLcfgPlayer& actors_;
    TLcfgPartyInfo& party_;
    // One view per actor asked for, kept so the windows may hold on to it.
    mutable std::vector<std::unique_ptr<TLcfGameActorView>> views_;
};

// The eight windows of a battle, updated and drawn together in this order
// (later ones on top).
struct TLcfBattleWindows {
    // The party, troop and views outlive the windows.
    TLcfBattleWindows(TLcfWindowServices services, TLcfgPartyInfo& party, const TLcfgMonster& troop,
                      TLcfGamePartyView& views);

    void HideAll();
    void UpdateAll();
    void DrawAll(TOrvaleBoard& screen);

    TLcfBattleStatusWindow StatusWindow;
    TLcfBattleCommandWindow PartyCommandWindow;
    TLcfBattleCommandWindow ActorCommandWindow;
    TLcfSkillWindow SkillWindow;
    TLcfItemWindow ItemWindow;
    TLcfBattleStatusWindow TargetStatusWindow;
    TLcfBattleMonsterWindow MonsterWindow;
    TLcfBattleMessageWindow MessageWindow;

private:
    [[nodiscard]] std::array<TLcfWindow*, 8> All();
};

}  // namespace vandrel
