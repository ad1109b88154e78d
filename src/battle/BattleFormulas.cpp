/*
 * Computes the battle's numbers by passing the game database and this object's random draw to the
 * shared effect formulas, and adds the hit and critical rules for normal attacks and evadable
 * skills. Construction registers the object with the context and destruction releases it. Draws
 * come from the function given to SetDraw when one is set, otherwise from the context's generator.
 * SkillEffectAmount routes its variance through Draw, so a set function decides the skill's spread
 * too.
 */
#include "battle/BattleFormulas.h"

#include <algorithm>
#include <cstdint>

#include "battle/BattleText.h"
#include "data/DataBaseObj.h"
#include "shell/Random.h"
#include "state/EffectFormulas.h"
#include "state/LGD_Unit.h"

namespace vandrel {

using namespace battletext;

namespace {

// An agility of 0 (a halved 1) takes part in a ratio as 1.
double RatioAgility(const TLcfgUnitItem& battler) { return std::max(1, battler.GetAgility()); }

// The miss chance's factor for the target's speed against the attacker's.
double SpeedFactor(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) {
    // Divides as doubles because RatioAgility returns double. For example, target 60 against
    // attacker 30 gives (2 - 1) / 2 + 1 = 1.5, equal agilities give 1, and target 15 against
    // attacker 30 gives 0.75, so only half of the speed difference counts.
    return (RatioAgility(target) / RatioAgility(attacker) - 1) / 2 + 1;
}

}  // namespace

TLcfBattleFormulas::TLcfBattleFormulas(TLcfgGameContext& context) : context_(context) {
    context_.SetBattleFormulas(*this);
}

// Another battle's formulas may have taken the context over since.
TLcfBattleFormulas::~TLcfBattleFormulas() { context_.ReleaseBattleFormulas(*this); }

void TLcfBattleFormulas::SetDraw(TDraw draw) { draw_ = std::move(draw); }

int TLcfBattleFormulas::Draw(int n) {
    if (n <= 0) return 0;
    // n <= 0 returns 0 before either source is asked, so neither is called with an empty range. An
    // empty draw_ falls back to the context's generator.
    return draw_ ? draw_(n) : context_.Random.Next(n);
}

std::int32_t TLcfBattleFormulas::NormalAttackBase(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
    return vandrel::NormalAttackBase(context_.Database, attacker, target);
}

std::int32_t TLcfBattleFormulas::SkillEffectAmount(const TLcfgUnitItem& user, std::int32_t skillId,
                                                   const TLcfgUnitItem& target) {
    // Draw is passed as the variance source, so a draw set with SetDraw also decides the spread
    // here.
    return vandrel::SkillEffectAmount(context_.Database, user, context_.Database.Skills().Skill(skillId), target,
                                      [this](int n) { return Draw(n); });
}

double TLcfBattleFormulas::AttackMissChance(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
    // A target that cannot act is always hit.
    if (!target.CanAct()) return 0;
    // The hit rate is truncated to whole percent before the speed factor.
    const std::int64_t hit = std::int64_t{attacker.GetHitRate()} * attacker.GetStateHitRate() / 100;
    // For example, hit rate 90 and state hit rate 100 give hit 90 and miss 10. Against a target
    // twice as agile the factor 1.5 makes it 15, and 40 when the target raises evasion.
    auto miss = static_cast<double>(100 - hit);
    if (!attacker.IgnoresEvasion()) {
        miss *= SpeedFactor(attacker, target);
        if (target.RaisesEvasion()) miss += 25;
    }
    return miss;
}

double TLcfBattleFormulas::CriticalChance(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
    // Critical hits never land on the attacker's own side or on a target that prevents them.
    if (target.PreventsCritical() || attacker.IsSameSide(target)) return 0;
    return attacker.GetCriticalChance();
}

int TLcfBattleFormulas::SkillSuccessRate(const TLcfgUnitItem& user, const TLcfSkillItem& skill,
                                         const TLcfgUnitItem& target) const {
    const int rate = skill.SuccessRate;
    // Only enemy-targeting skills with FailureMessage 3 use the hit rule. Any other skill returns
    // its raw success rate, even against a target that cannot act.
    if (skill.FailureMessage != 3 || !skill.TargetsEnemies()) return rate;
    const std::int64_t hit = std::int64_t{rate} * user.GetStateHitRate() / 100;
    auto miss = static_cast<double>(100 - hit);
    if (!user.IgnoresEvasion()) {
        miss *= SpeedFactor(user, target);
        if (target.RaisesEvasion()) miss += 25;
    }
    // This is set after the evasion steps, so a target that cannot act gives exactly 100.
    if (!target.CanAct()) miss = 0;
    // The miss is truncated toward zero before the subtraction: a miss of 12.5 gives 88.
    return ToInt(100 - static_cast<std::int64_t>(miss));
}

}  // namespace vandrel
