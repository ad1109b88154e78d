/*
 * Resets, loads and looks up states. State 1 is the knocked-out state: Reset gives it its own
 * persistence, colour, priority and restriction, and AfterLoad clears two of its messages. The
 * five per-rank chances sit in chunk ids 11..15, which are handled before the switch. The attack
 * and spirit limits fall back to NoSkillLimit whenever their flag is off.
 */
#include "data/LD_Status.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

namespace {
// Chances for ranks A..E, also used as the DescribeChunk defaults for chunks 11..15.
constexpr std::array<std::int32_t, TLcfStatusItem::RankCount> DefaultChances{100, 80, 60, 30, 0};
// Field names in the same rank order as DefaultChances.
constexpr const char* ChanceNames[TLcfStatusItem::RankCount] = {"chanceA", "chanceB", "chanceC", "chanceD", "chanceE"};
}  // namespace

TLcfStatusItem::TLcfStatusItem(std::int32_t id) : TCatalogItem(id) { TLcfStatusItem::Reset(); }

void TLcfStatusItem::Reset() {
    TCatalogItem::Reset();
    // IsKnockout reads Id, which the constructor passes to the base before Reset runs. State 1
    // gets persistence 1, colour 5, priority 100 and restriction 1 (CannotAct). Every other state
    // gets 0, 6, 50 and 0.
    Persistence = IsKnockout() ? 1 : 0;
    Color = IsKnockout() ? 5 : 6;
    Priority = IsKnockout() ? 100 : 50;
    Restriction = IsKnockout() ? 1 : 0;
    // Restores all five chances at once from the shared defaults.
    RankChances = DefaultChances;
    HoldTurns = 0;
    AutoRecoveryChance = 0;
    DamageRecoveryChance = 0;
    HalvesAttack = false;
    HalvesDefense = false;
    HalvesSpirit = false;
    HalvesAgility = false;
    HitRate = 100;
    LimitsByAttackInfluence = false;
    AttackInfluenceLimit = 0;
    LimitsBySpiritInfluence = false;
    SpiritInfluenceLimit = 0;
    ActorMessage.clear();
    MonsterMessage.clear();
    AlreadyMessage.clear();
    TurnMessage.clear();
    RecoveryMessage.clear();
    HpDamagePercent = 0;
    HpDamage = 0;
    MapHpSteps = 0;
    MapHpDamage = 0;
    SpDamagePercent = 0;
    SpDamage = 0;
    MapSpSteps = 0;
    MapSpDamage = 0;
}

void TLcfStatusItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Chunks 11..15 map to ranks 0..4. For example, chunk 13 gives rank 2 (C), with default 60 and
    // the name "chanceC".
    if (id >= 11 && id < 11 + RankCount) {
        const auto rank = static_cast<std::size_t>(id - 11);
        data.Integer(&RankChances[rank], DefaultChances[rank], ChanceNames[rank]);
        return;
    }
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        // Persistence and Restriction are read as single raw bytes, not as integers.
        case 2: data.Block(&Persistence, 1, "persistence"); break;
        case 3: data.Integer(&Color, 6, "color"); break;
        case 4: data.Integer(&Priority, 50, "priority"); break;
        case 5: data.Block(&Restriction, 1, "restriction"); break;
        case 21: data.Integer(&HoldTurns, 0, "holdTurns"); break;
        case 22: data.Integer(&AutoRecoveryChance, 0, "autoRecoveryChance"); break;
        case 23: data.Integer(&DamageRecoveryChance, 0, "damageRecoveryChance"); break;
        case 31: data.Flag(&HalvesAttack, false, "halvesAttack"); break;
        case 32: data.Flag(&HalvesDefense, false, "halvesDefense"); break;
        case 33: data.Flag(&HalvesSpirit, false, "halvesSpirit"); break;
        case 34: data.Flag(&HalvesAgility, false, "halvesAgility"); break;
        case 35: data.Integer(&HitRate, 100, "hitRate"); break;
        case 41: data.Flag(&LimitsByAttackInfluence, false, "limitsByAttackInfluence"); break;
        case 42: data.Integer(&AttackInfluenceLimit, 0, "attackInfluenceLimit"); break;
        case 43: data.Flag(&LimitsBySpiritInfluence, false, "limitsBySpiritInfluence"); break;
        case 44: data.Integer(&SpiritInfluenceLimit, 0, "spiritInfluenceLimit"); break;
        case 51: data.String(&ActorMessage, true, "actorMessage"); break;
        case 52: data.String(&MonsterMessage, true, "monsterMessage"); break;
        case 53: data.String(&AlreadyMessage, true, "alreadyMessage"); break;
        case 54: data.String(&TurnMessage, true, "turnMessage"); break;
        case 55: data.String(&RecoveryMessage, true, "recoveryMessage"); break;
        case 61: data.Integer(&HpDamagePercent, 0, "hpDamagePercent"); break;
        case 62: data.Integer(&HpDamage, 0, "hpDamage"); break;
        case 63: data.Integer(&MapHpSteps, 0, "mapHpSteps"); break;
        case 64: data.Integer(&MapHpDamage, 0, "mapHpDamage"); break;
        case 65: data.Integer(&SpDamagePercent, 0, "spDamagePercent"); break;
        case 66: data.Integer(&SpDamage, 0, "spDamage"); break;
        case 67: data.Integer(&MapSpSteps, 0, "mapSpSteps"); break;
        case 68: data.Integer(&MapSpDamage, 0, "mapSpDamage"); break;
        default: break;
    }
}

// Runs after the chunks are read, so the clearing below replaces whatever the file held for state
// 1.
void TLcfStatusItem::AfterLoad() {
    TCatalogItem::AfterLoad();
    // The knocked-out state never shows these two messages.
    if (IsKnockout()) {
        AlreadyMessage.clear();
        TurnMessage.clear();
    }
}

std::int32_t TLcfStatusItem::Chance(std::int32_t rank) const {
    // Ranks outside 0..4 give 0 instead of indexing past the array.
    if (rank < 0 || rank >= RankCount) return 0;
    return RankChances[static_cast<std::size_t>(rank)];
}

std::int32_t TLcfStatusItem::AttackLimit() const {
    // With the flag off the result is 11 (NoSkillLimit). With the flag on, the stored limit
    // applies, even when it is 0.
    return LimitsByAttackInfluence != 0 ? AttackInfluenceLimit : NoSkillLimit;
}

std::int32_t TLcfStatusItem::SpiritLimit() const {
    return LimitsBySpiritInfluence != 0 ? SpiritInfluenceLimit : NoSkillLimit;
}

// Raises with Messages::InvalidCondition when no state has the id.
const TLcfStatusItem& TLcfStatus::Condition(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidCondition);
}

}  // namespace vandrel
