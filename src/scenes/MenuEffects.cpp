/*
 * Applies an item or skill used from the menu to one actor and reports whether anything changed.
 * Both functions restore HP and SP, remove the states the effect lists and top up an actor they
 * revived.
 */
#include "scenes/MenuEffects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/DataBaseObj.h"
#include "state/LGD_Player.h"

namespace vandrel {

namespace {

// Narrows to 32 bits by clamping, so 3,000,000,000 becomes 2,147,483,647 instead of wrapping.
std::int32_t ToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool UseMedicineOn(const TLcfItemItem& item, TLcfgPlayerItem& actor, const TLcfGameDatabase& database) {
    if (!item.UsableBy(actor.Id)) return false;
    if (item.OnlyKnockedOut && actor.Hp > 0) return false;
    const bool wasDown = actor.Hp == 0;
    bool did = false;
    // Percent of max HP plus a flat amount, worked in 64 bits: max 200 at 50% plus 10 gives 110.
    const std::int64_t hp = std::int64_t{actor.GetMaxHp()} * item.HpRecoveryPercent / 100 + item.HpRecovery;
    if (item.HpRecoveryPercent > 0 || item.HpRecovery > 0) did = actor.GainHp(ToInt(hp)) > 0 || did;
    const std::int64_t sp = std::int64_t{actor.GetMaxSp()} * item.SpRecoveryPercent / 100 + item.SpRecovery;
    if (item.SpRecoveryPercent > 0 || item.SpRecovery > 0) did = actor.GainSp(ToInt(sp)) > 0 || did;
    for (std::int32_t state = 1; state <= database.States().Count(); ++state) {
        if (item.HasState(state) && actor.HasState(state)) {
            actor.RemoveState(state);
            did = true;
        }
    }
    // An actor raised from 0 gets hp − 1 more on top of the first gain; with hp 110 that is 109.
    if (wasDown && actor.Hp > 0) actor.GainHp(ToInt(std::max<std::int64_t>(0, hp - 1)));
    return did;
}

bool UseSkillOn(const TLcfSkillItem& skill, const TLcfgPlayerItem& user, TLcfgPlayerItem& target,
                const TLcfGameDatabase& database, const TDrawFunction& draw) {
    const std::int32_t amount = SkillEffectAmount(database, user, skill, target, draw);
    const bool wasDown = target.Hp == 0;
    bool did = false;
    if (skill.AffectsHp && target.GainHp(amount) > 0) did = true;
    if (skill.AffectsSp && target.GainSp(amount) > 0) did = true;
    for (std::int32_t state = 1; state <= database.States().Count(); ++state) {
        if (skill.HasState(state) && target.HasState(state)) {
            target.RemoveState(state);
            did = true;
        }
    }
    if (wasDown && target.Hp > 0) {
        const std::int64_t more =
            skill.AffectsHp ? std::int64_t{amount} - 1 : std::int64_t{target.GetMaxHp()} * amount / 100 - 1;
        target.GainHp(ToInt(more));
    }
    return did;
}

}  // namespace vandrel
