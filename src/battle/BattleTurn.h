#pragma once
// The execution phase of a battle turn: every battler acts once, in the
// order of its turn key, with the troop's pages and the end checks between
// actions. A battler whose action no longer holds skips it; states pass
// their turns (wearing off, hurting, speaking) before it acts.

#include <string>
#include <vector>

namespace vandrel {

class GameObjects;
class TLcfBattleActions;
class TLcfBattlePhaseHost;
class TLcfgBattleScripter;
class TLcfgUnitItem;

class TLcfBattleTurn {
public:
    // All four outlive the turn; the scene owns it.
    TLcfBattleTurn(TLcfBattlePhaseHost& host, GameObjects& game, TLcfBattleActions& actions,
                   TLcfgBattleScripter& scripter);

    // Forgets the battlers still to act.
    void Reset() { order_.clear(); }
    // Every battler chooses its action and the order is drawn; the next
    // frame runs the first action.
    void Start();
    // One frame of the execution phase: the troop's pages and the end
    // checks, then the next battler's action or, with none left, the next
    // command phase.
    void Update();
    // The battlers still to act this turn, in order.
    [[nodiscard]] const std::vector<TLcfgUnitItem*>& Order() const { return order_; }

private:
    void Execute(TLcfgUnitItem& battler);
    [[nodiscard]] bool SkipsTurn(const TLcfgUnitItem& battler) const;
    [[nodiscard]] TLcfgUnitItem* ActionTarget(const TLcfgUnitItem& battler) const;
    // False once the battle has ended during one of the state lines.
    bool PassStateTurns(TLcfgUnitItem& battler);
    bool ShowStateLine(const std::string& text);
    void CarryOutAction(TLcfgUnitItem& battler);

    TLcfBattlePhaseHost& host_;
    GameObjects& game_;
    TLcfBattleActions& actions_;
    TLcfgBattleScripter& scripter_;
    std::vector<TLcfgUnitItem*> order_;
};

}  // namespace vandrel
