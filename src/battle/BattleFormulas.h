#pragma once
// The battle's numbers: the base damage of a normal attack, a skill's
// amount with its variance, the miss and critical chances, a skill's
// success rate, and the random draws they take. The damage formulas are
// also the game context's battle formulas, so the automatic action choice
// weighs with the same numbers the battle deals.

#include <cstdint>
#include <functional>

#include "state/GameHosts.h"

namespace vandrel {

class TLcfSkillItem;
class TLcfgUnitItem;
struct TLcfgGameContext;

class TLcfBattleFormulas final : public TLcfgBattleFormulas {
public:
    // An integer from 0 to n - 1 (0 when n <= 0).
    using TDraw = std::function<int(int n)>;

    // Sets itself as the context's battle formulas; the context must
    // outlive this object, which releases them when it goes.
    explicit TLcfBattleFormulas(TLcfgGameContext& context);
    ~TLcfBattleFormulas() override;
    TLcfBattleFormulas(const TLcfBattleFormulas&) = delete;
    TLcfBattleFormulas& operator=(const TLcfBattleFormulas&) = delete;

    // Where random numbers come from; the game's generator by default.
    void SetDraw(TDraw draw);
    int Draw(int n);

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
    TLcfgGameContext& context_;
    TDraw draw_;
};

}  // namespace vandrel
