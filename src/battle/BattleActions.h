#pragma once
// Carries out a battler's action for the battle scene: attacks with their
// hit, miss and critical rules, defending, charging, self-destruction and
// escape of monsters, skills on every scope, items and transformations.
// The numbers come from its formulas and the lines, pauses and changes
// from its effects. If the battle ends during a pause (the stage's Wait
// answers false), the action stops there.

#include <cstdint>

#include "battle/BattleEffects.h"
#include "battle/BattleFormulas.h"

namespace vandrel {

class TLcfBattleStage;
class TLcfSkillItem;
class TLcfgUnitItem;
struct TLcfgGameContext;

class TLcfBattleActions {
public:
    // Installs the formulas as the context's hooks; both must outlive this
    // object, which takes the hooks back when it goes.
    TLcfBattleActions(TLcfgGameContext& context, TLcfBattleStage& stage);
    TLcfBattleActions(const TLcfBattleActions&) = delete;
    TLcfBattleActions& operator=(const TLcfBattleActions&) = delete;

    [[nodiscard]] TLcfBattleFormulas& Formulas() { return formulas_; }
    [[nodiscard]] TLcfBattleEffects& Effects() { return effects_; }

    // --- the actions, by the battler's Action ---
    void DoBasicAction(TLcfgUnitItem& battler);
    void DoSkill(TLcfgUnitItem& battler);
    void DoItem(TLcfgUnitItem& battler);
    void DoTransform(TLcfgUnitItem& battler);

    // Moves a single target that has fallen to the first living one of its
    // side; whether the final single target is alive (true for area targets).
    bool Retarget(TLcfgUnitItem& battler);

private:
    void Attack(TLcfgUnitItem& attacker);
    void Strike(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
    void SelfDestruct(TLcfgUnitItem& battler);
    void RunSkill(TLcfgUnitItem& user, bool showMessages);
    void SkillOnTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target);
    void MedicineOn(TLcfgUnitItem& member, std::int32_t itemId);
    // Pauses until the attack or skill animation is over; false when the
    // battle ended meanwhile.
    bool WaitForAnimation();

    TLcfgGameContext& context_;
    TLcfBattleStage& stage_;
    TLcfBattleFormulas formulas_;
    TLcfBattleEffects effects_;
};

}  // namespace vandrel
