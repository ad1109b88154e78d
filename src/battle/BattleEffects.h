#pragma once
// The effect primitives of the battle's actions: damage, healing, stat
// changes, absorption, states and attribute resistance. Each draws its
// chance, changes the battler and writes its line into the battle's message
// window with the pauses between. If the battle ends during one of those
// pauses, the primitive stops at once and the stage's BattleOver says so.

#include <cstdint>
#include <string>

namespace vandrel {

class TLcfBattleFormulas;
class TLcfBattleStage;
class TLcfgUnitItem;
struct TLcfgGameContext;

class TLcfBattleEffects {
public:
    // Stat numbers of LowerStat and RaiseStat.
    enum : int { kStatSp = 1, kStatAttack = 2, kStatDefense = 3, kStatSpirit = 4, kStatAgility = 5 };
    // Amounts beyond this are dealt and shown as this.
    static constexpr std::int32_t kMaxEffect = 999;

    // All three must outlive this object.
    TLcfBattleEffects(TLcfgGameContext& context, TLcfBattleStage& stage, TLcfBattleFormulas& formulas);

    // Each returns whether it had an effect.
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

private:
    // Writes `text` on the current line after the short pause, then pauses
    // for the line to be read; false when the battle ended meanwhile.
    bool ShowLine(const std::string& text, int readMax);
    bool ShiftAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance, bool raise);

    TLcfgGameContext& context_;
    TLcfBattleStage& stage_;
    TLcfBattleFormulas& formulas_;
};

}  // namespace vandrel
