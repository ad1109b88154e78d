/*
 * Reckons the normal-attack base damage and a skill's effect amount from the two battlers' stats,
 * with all arithmetic in 64-bit and clamped to 32-bit only at the end. Both results pass through
 * the same attribute scaling: for the weapon class and then the magic class, the target's largest
 * rate among the attributes that the attack or skill carries scales the amount as a percentage. A
 * skill's random spread comes last and is drawn through the caller's draw function.
 */
#include "state/EffectFormulas.h"

#include <algorithm>
#include <limits>

#include "data/DataBaseObj.h"
#include "state/LGD_Unit.h"

namespace vandrel {

namespace {

// Saturates instead of wrapping, so a 64-bit intermediate beyond the 32-bit range comes back as
// INT32_MIN or INT32_MAX.
std::int32_t ToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The largest rate against `target` among the attributes of class `kind`
// that `carries` names, or -1 when it names none.
template <class TCarries>
std::int32_t LargestRate(const TLcfGameDatabase& database, const TLcfgUnitItem& target, TAttribClass kind,
                         TCarries&& carries) {
    // -1 means no carried attribute of this class and leaves the amount unscaled, while a real
    // rate of 0 still zeroes it.
    std::int32_t largest = -1;
    const TLcfAttrib& attributes = database.Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
        const TLcfAttribItem* attribute = attributes.Items(i);
        if (attribute->Class != static_cast<std::uint8_t>(kind) || !carries(attribute->Id)) continue;
        largest = std::max(largest, attribute->Rate(target.GetAttributeRate(attribute->Id)));
    }
    return largest;
}

template <class TCarries>
std::int64_t ApplyAttributeRates(const TLcfGameDatabase& database, const TLcfgUnitItem& target, std::int64_t amount,
                                 TCarries&& carries) {
    // The two classes multiply, with truncation after each: amount 100, weapon rate 150 and magic
    // rate 50 give 150, then 75.
    for (TAttribClass kind : {TAttribClass::Weapon, TAttribClass::Magic}) {
        const std::int32_t rate = LargestRate(database, target, kind, carries);
        if (rate >= 0) amount = amount * rate / 100;
    }
    return amount;
}

}  // namespace

std::int32_t NormalAttackBase(const TLcfGameDatabase& database, const TLcfgUnitItem& attacker,
                              const TLcfgUnitItem& target) {
    // Example: attack 100 against defense 60 gives 50 - 15 = 35; a result below 0 is raised to 0.
    const std::int64_t base = std::max<std::int64_t>(0, attacker.GetAttack() / 2 - target.GetDefense() / 4);
    return ToInt(ApplyAttributeRates(database, target, base,
                                     [&](std::int32_t id) { return attacker.HasAttackAttribute(id); }));
}

std::int32_t SkillEffectAmount(const TLcfGameDatabase& database, const TLcfgUnitItem& user, const TLcfSkillItem& skill,
                               const TLcfgUnitItem& target, const TDrawFunction& draw) {
    const std::int64_t fa = skill.AttackInfluence;
    const std::int64_t fs = skill.SpiritInfluence;
    // Each term truncates on its own: BaseEffect 10, attack 40 with fa 5 (10) and spirit 60 with
    // fs 4 (6) give 26.
    std::int64_t x = std::int64_t{skill.BaseEffect} + user.GetAttack() * fa / 20 + user.GetSpirit() * fs / 40;
    // Only enemy-aimed skills that do not ignore defense are reduced, with half the weights
    // applied on the user's side.
    if (skill.TargetsEnemies() && !skill.IgnoresDefense) {
        x -= target.GetDefense() * fa / 40;
        x -= target.GetSpirit() * fs / 80;
    }
    x = std::max<std::int64_t>(x, 0);
    x = ApplyAttributeRates(database, target, x, [&](std::int32_t id) { return skill.HasAttribute(id); });
    if (skill.Variance >= 1) {
        // The spread is Variance tenths of x, at least 1. Example: x 100 and Variance 2 give h 20;
        // draw(21) returns 0..20, and the result lies in 90..110. With no draw function the result
        // is x - h/2.
        const std::int64_t h = std::max<std::int64_t>(1, x * skill.Variance / 10);
        const int n = ToInt(std::min<std::int64_t>(h + 1, std::numeric_limits<std::int32_t>::max()));
        x = x + (n > 0 && draw ? draw(n) : 0) - h / 2;
    }
    return ToInt(x);
}

}  // namespace vandrel
