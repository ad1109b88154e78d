/*
 * Holds the database's monsters and their actions, plus the condition helpers that battle event
 * triggers in the troop code also call. PercentOf, TurnMatches and AverageLevel compute in 64 bits
 * and clamp back to 32 so large values cannot overflow. A monster built by the list for loading
 * has no actions, and AfterLoad adds the default action only when none were loaded; Reset leaves
 * exactly one. Before saving, each monster cuts its state and attribute rank arrays, and
 * TLcfMonster::CutIdArrays trims every monster's arrays to given counts.
 */
#include "data/LD_Monster.h"

#include <algorithm>
#include <limits>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

namespace {

// Saturates instead of wrapping: anything above INT32_MAX becomes INT32_MAX, anything below
// INT32_MIN becomes INT32_MIN.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Inclusive at both ends; a low above the high never holds.
bool Between(std::int32_t value, std::int32_t low, std::int32_t high) { return low <= value && value <= high; }

}  // namespace

// The product is formed in 64 bits: value 30,000,000 times 100 is 3,000,000,000, past the 32-bit
// range, then divided. Values above the maximum exceed 100 (150 of 100 gives 150), and division
// truncates toward zero (-5 of 3 gives -166).
std::int32_t PercentOf(std::int32_t value, std::int32_t maximum) {
    if (maximum <= 0) return 0;
    return ClampToInt32(std::int64_t{value} * 100 / maximum);
}

// Example with a 3 and b 2: turns 2, 5, 8 and so on match; turn 1 fails the turn >= b test. A
// negative period behaves like its positive value, since the sign of % follows the dividend.
bool TurnMatches(std::int32_t turn, std::int32_t a, std::int32_t b) {
    if (a == 0) return turn == b;
    // In 64 bits, so that a period of -1 cannot trap on the lowest turn value.
    const std::int64_t period = a;
    return turn >= b && std::int64_t{turn} % period == std::int64_t{b} % period;
}

// The sum is 64-bit, so many high levels cannot overflow before dividing. Levels {1, 2} sum to 3,
// and 3 / 2 truncates to 1; levels {0, 1} average 0, which becomes 1. A negative average is
// returned as it is.
std::int32_t AverageLevel(std::span<const std::int32_t> levels) {
    if (levels.empty()) return 1;
    std::int64_t sum = 0;
    for (const auto level : levels) sum += level;
    const auto average = ClampToInt32(sum / static_cast<std::int64_t>(levels.size()));
    return average == 0 ? 1 : average;
}

TLcfMonsterActItem::TLcfMonsterActItem(std::int32_t id) : TCatalogItem(id) { TLcfMonsterActItem::Reset(); }

// These values match the defaults passed in DescribeChunk; change both together.
void TLcfMonsterActItem::Reset() {
    TCatalogItem::Reset();
    Kind = 0;
    BasicAction = 0;
    SkillId = 1;
    TransformInto = 1;
    ConditionType = 0;
    ConditionA = 0;
    ConditionB = 0;
    ConditionSwitch = 1;
    SetsSwitchOn = false;
    SwitchOnId = 1;
    SetsSwitchOff = false;
    SwitchOffId = 1;
    Rating = 50;
}

void TLcfMonsterActItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        // Kind, BasicAction and ConditionType are read as 1-byte blocks.
        case 1: data.Block(&Kind, 1, "kind"); break;
        case 2: data.Block(&BasicAction, 1, "basicAction"); break;
        case 3: data.Integer(&SkillId, 1, "skillId"); break;
        case 4: data.Integer(&TransformInto, 1, "transformInto"); break;
        case 5: data.Block(&ConditionType, 1, "conditionType"); break;
        case 6: data.Integer(&ConditionA, 0, "conditionA"); break;
        case 7: data.Integer(&ConditionB, 0, "conditionB"); break;
        case 8: data.Integer(&ConditionSwitch, 1, "conditionSwitch"); break;
        case 9: data.Flag(&SetsSwitchOn, false, "setsSwitchOn"); break;
        case 10: data.Integer(&SwitchOnId, 1, "switchOnId"); break;
        case 11: data.Flag(&SetsSwitchOff, false, "setsSwitchOff"); break;
        case 12: data.Integer(&SwitchOffId, 1, "switchOffId"); break;
        case 13: data.Integer(&Rating, 50, "rating"); break;
        default: break;
    }
}

// ConditionA and ConditionB mean a range for the counting conditions and period and first turn for
// Turn; Switch uses neither. Example, OwnHp with range 0..50: Hp 30 of MaxHp 80 gives 3000 / 80 =
// 37, which lies in range, so the action may be chosen.
bool TLcfMonsterActItem::ConditionHolds(const TMonsterActFacts& facts) const {
    const auto a = ConditionA;
    const auto b = ConditionB;
    switch (ActCondition()) {
        case TMonsterActCondition::Always: return true;
        case TMonsterActCondition::Switch: return facts.SwitchOn;
        case TMonsterActCondition::Turn: return TurnMatches(facts.Turn, a, b);
        case TMonsterActCondition::MonsterCount: return Between(facts.LivingMonsters, a, b);
        case TMonsterActCondition::OwnHp: return Between(PercentOf(facts.Hp, facts.MaxHp), a, b);
        case TMonsterActCondition::OwnSp: return Between(PercentOf(facts.Sp, facts.MaxSp), a, b);
        case TMonsterActCondition::PartyLevel: return Between(facts.PartyAverageLevel, a, b);
        case TMonsterActCondition::PartyExhaustion: return Between(facts.PartyExhaustion, a, b);
    }
    // Reached only when ConditionType holds a value outside the enum, since every enumerator
    // returns above.
    return false;
}

TLcfMonsterItem::TLcfMonsterItem(std::int32_t id) : TCatalogItem(id) { TLcfMonsterItem::Reset(); }

// Only the fields are reset, so Actions stays empty for the stream to fill.
TLcfMonsterItem::TLcfMonsterItem(std::int32_t id, WithoutActions) : TCatalogItem(id) { ResetFields(); }

// Fields first, then Actions replaced by a single default action.
void TLcfMonsterItem::Reset() {
    ResetFields();
    Actions.ResetToOneDefault();
}

void TLcfMonsterItem::AfterLoad() { Actions.AddDefaultUnlessLoaded(); }

// Actions is left alone here so that each constructor can decide whether a default action exists.
void TLcfMonsterItem::ResetFields() {
    TCatalogItem::Reset();
    PictureName.clear();
    Hue = 0;
    MaxHp = 10;
    MaxSp = 10;
    Attack = 10;
    Defense = 10;
    Spirit = 10;
    Agility = 10;
    Translucent = false;
    Exp = 0;
    Gold = 0;
    DropItem = 0;
    DropChance = 100;
    CanCritical = false;
    CriticalOdds = 30;
    MissesOften = false;
    Unused28 = false;
    StateRanks.Clear();
    AttributeRanks.Clear();
}

// Ids with no case (15 to 20, 23 to 25 and others) are skipped; each rank array is a count chunk
// followed by a bytes chunk.
void TLcfMonsterItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.String(&PictureName, true, "pictureName"); break;
        case 3: data.Integer(&Hue, 0, "hue"); break;
        case 4: data.Integer(&MaxHp, 10, "maxHp"); break;
        case 5: data.Integer(&MaxSp, 10, "maxSp"); break;
        case 6: data.Integer(&Attack, 10, "attack"); break;
        case 7: data.Integer(&Defense, 10, "defense"); break;
        case 8: data.Integer(&Spirit, 10, "spirit"); break;
        case 9: data.Integer(&Agility, 10, "agility"); break;
        case 10: data.Flag(&Translucent, false, "translucent"); break;
        case 11: data.Integer(&Exp, 0, "exp"); break;
        case 12: data.Integer(&Gold, 0, "gold"); break;
        case 13: data.Integer(&DropItem, 0, "dropItem"); break;
        case 14: data.Integer(&DropChance, 100, "dropChance"); break;
        case 21: data.Flag(&CanCritical, false, "canCritical"); break;
        case 22: data.Integer(&CriticalOdds, 30, "criticalOdds"); break;
        case 26: data.Flag(&MissesOften, false, "missesOften"); break;
        case 28: data.Flag(&Unused28, false, "unused28"); break;
        case 31: data.Integer(&StateRanks.Count, 0, "stateRankCount"); break;
        case 32: data.Buffer(&StateRanks.Bytes, "stateRanks"); break;
        case 33: data.Integer(&AttributeRanks.Count, 0, "attributeRankCount"); break;
        case 34: data.Buffer(&AttributeRanks.Bytes, "attributeRanks"); break;
        case 42: data.List(&Actions, "actions"); break;
        default: break;
    }
}

// The rank arrays are cut before writing, whereas troop terrains are written as read.
void TLcfMonsterItem::BeforeSave() {
    TCatalogItem::BeforeSave();
    StateRanks.Cut();
    AttributeRanks.Cut();
}

// Example: odds 30 give 100 / 30, about 3.33; the odds test also keeps the division away from
// zero.
double TLcfMonsterItem::CriticalChance() const {
    if (CanCritical == 0 || CriticalOdds <= 0) return 0.0;
    return 100.0 / CriticalOdds;
}

// Trims both arrays to the given database sizes.
void TLcfMonsterItem::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    StateRanks.Cut(stateCount);
    AttributeRanks.Cut(attributeCount);
}

// Builds the monster in the storage the catalog provides, using the action-less constructor so no
// default action exists before loading.
TCatalogItem* TLcfMonster::PlaceItemForLoading(void* storage, std::int32_t id) const {
    return new (storage) TLcfMonsterItem(id, TLcfMonsterItem::WithoutActions{});
}

const TLcfMonsterItem& TLcfMonster::Monster(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidMonsterChara);
}

// Visits each monster by position, 0 to Count() - 1.
void TLcfMonster::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    for (std::int32_t i = 0; i < Count(); ++i) Items(i)->CutIdArrays(stateCount, attributeCount);
}

}  // namespace vandrel
