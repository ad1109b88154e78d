#pragma once
// Carries out a battler's action for the battle scene: attacks with their
// hit, miss and critical rules, defending, charging, self-destruction and
// escape of monsters, skills on every scope, items and transformations,
// and the effect primitives (damage, healing, stat changes, absorption,
// states, attribute resistance) that write their lines into the battle's
// message window and pause between steps. The damage formulas are also
// the game context's battle formulas, so the automatic action choice weighs
// with the same numbers the battle deals.

#include <cstdint>
#include <functional>

#include "state/GameHosts.h"

namespace vandrel {

class TLcfBattleStage;
class TLcfSkillItem;
class TLcfgUnitItem;
struct TLcfgGameContext;

class TLcfBattleActions final : public TLcfgBattleFormulas {
public:
    // An integer from 0 to n - 1 (0 when n <= 0).
    using TDraw = std::function<int(int n)>;

    // Stat numbers of LowerStat and RaiseStat.
    enum : int { kStatSp = 1, kStatAttack = 2, kStatDefense = 3, kStatSpirit = 4, kStatAgility = 5 };
    // Amounts beyond this are dealt and shown as this.
    static constexpr std::int32_t kMaxEffect = 999;

    // Sets itself as the context's battle formulas; both must outlive this
    // object, which releases them when it goes.
    TLcfBattleActions(TLcfgGameContext& context, TLcfBattleStage& stage);
    ~TLcfBattleActions() override;
    TLcfBattleActions(const TLcfBattleActions&) = delete;
    TLcfBattleActions& operator=(const TLcfBattleActions&) = delete;

    // Where random numbers come from; the game's generator by default.
    void SetDraw(TDraw draw);

    // --- the actions, by the battler's Action ---
    void DoBasicAction(TLcfgUnitItem& battler);
    void DoSkill(TLcfgUnitItem& battler);
    void DoItem(TLcfgUnitItem& battler);
    void DoTransform(TLcfgUnitItem& battler);

    // --- effect primitives; each returns whether it had an effect ---
    // releaseChance in tenths: the chance that the blow wakes states up.
    bool DamageHp(TLcfgUnitItem& target, std::int32_t amount, int releaseChance, int successRate);
    bool HealHp(TLcfgUnitItem& target, std::int32_t amount, int successRate);
    bool LowerStat(TLcfgUnitItem& target, int stat, int successRate, std::int32_t amount);
    bool RaiseStat(TLcfgUnitItem& target, int stat, int successRate, std::int32_t amount);
    bool AbsorbHp(TLcfgUnitItem& user, TLcfgUnitItem& target, int successRate, std::int32_t amount);
    bool AbsorbSp(TLcfgUnitItem& user, TLcfgUnitItem& target, int successRate, std::int32_t amount);
    bool InflictState(TLcfgUnitItem& target, std::int32_t stateId, int chance);
    bool CureState(TLcfgUnitItem& target, std::int32_t stateId, int chance);
    bool LowerAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance);
    bool RaiseAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance);
    void ShowKnockOut(TLcfgUnitItem& target, int line);
    void ReleaseStatesByDamage(TLcfgUnitItem& target, int line);

    // Moves a single target that has fallen to the first living one of its
    // side; whether the final single target is alive (true for area targets).
    bool Retarget(TLcfgUnitItem& battler);

    // --- formulas ---
    // Base damage of a normal attack before the spread and criticals.
    [[nodiscard]] std::int32_t NormalAttackBase(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const;
    // The amount of a skill's effect with its variance (draws a random number).
    [[nodiscard]] std::int32_t SkillEffectAmount(const TLcfgUnitItem& user, std::int32_t skillId,
                                                 const TLcfgUnitItem& target);
    // Miss chance in percent of a normal attack.
    [[nodiscard]] double AttackMissChance(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const;
    // Critical chance in percent of a normal attack.
    [[nodiscard]] double CriticalChance(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const;
    // A skill's success rate against `target` (the hit rule for evadable skills).
    [[nodiscard]] int SkillSuccessRate(const TLcfgUnitItem& user, const TLcfSkillItem& skill,
                                       const TLcfgUnitItem& target) const;

    // TLcfgBattleFormulas.
    [[nodiscard]] int SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target, int skillId) override {
        return SkillEffectAmount(user, skillId, target);
    }
    [[nodiscard]] int AttackDamage(const TLcfgUnitItem& user, const TLcfgUnitItem& target) override {
        return NormalAttackBase(user, target);
    }

private:
    int Draw(int n);
    void Attack(TLcfgUnitItem& attacker);
    void Strike(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
    void SelfDestruct(TLcfgUnitItem& monster);
    void RunSkill(TLcfgUnitItem& user, bool showMessages);
    void SkillOnTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target);
    void MedicineOn(TLcfgUnitItem& member, std::int32_t itemId);

    TLcfgGameContext& context_;
    TLcfBattleStage& stage_;
    TDraw draw_;
};

}  // namespace vandrel
