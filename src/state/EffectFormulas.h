#pragma once
// The amounts that a skill and a normal attack deal, reckoned from the
// battlers alone. The battle deals them, the menu heals with the same skill
// amount, and the automatic action choice weighs with both: one place for
// each, so that they cannot tell different numbers.

#include <cstdint>
#include <functional>

namespace vandrel {

class TLcfGameDatabase;
class TLcfSkillItem;
class TLcfgUnitItem;

// An integer from 0 to n - 1 (0 when n <= 0).
using TDrawFunction = std::function<int(int n)>;

// Base damage of a normal attack before the spread and criticals.
[[nodiscard]] std::int32_t NormalAttackBase(const TLcfGameDatabase& database, const TLcfgUnitItem& attacker,
                                            const TLcfgUnitItem& target);

// The amount of `skill`'s effect used by `user` on `target`, with its
// variance drawn from `draw`.
[[nodiscard]] std::int32_t SkillEffectAmount(const TLcfGameDatabase& database, const TLcfgUnitItem& user,
                                             const TLcfSkillItem& skill, const TLcfgUnitItem& target,
                                             const TDrawFunction& draw);

}  // namespace vandrel
