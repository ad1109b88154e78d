/*
 * Resets, loads and trims skill records, and looks skills up by id in the skill list.
 * DescribeChunk binds chunk ids to fields with defaults that match Reset. Kind and Scope are
 * single raw bytes read through Block. The state and attribute sets each arrive as a count chunk
 * plus a byte buffer. BeforeSave and CutIdArrays pass through to Cut on those two arrays, and the
 * list version does this for every skill.
 */
#include "data/LD_Skill.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

TLcfSkillItem::TLcfSkillItem(std::int32_t id) : TCatalogItem(id) { TLcfSkillItem::Reset(); }

void TLcfSkillItem::Reset() {
    TCatalogItem::Reset();
    Description.clear();
    UseMessage1.clear();
    UseMessage2.clear();
    FailureMessage = 0;
    Kind = 0;
    SpCost = 0;
    Scope = 0;
    // SwitchId and Animation reset to 1, not 0, as in their DescribeChunk defaults.
    SwitchId = 1;
    Animation = 1;
    // TLcfSound::Reset sets the file name to kOffFileName, volume and tempo to 100 and balance to
    // 50.
    Sound.Reset();
    UsableOnMap = true;
    UsableInBattle = false;
    AttackInfluence = 0;
    // Non-zero resets: spirit influence 3, variance 4 and success rate 100, each repeated as a
    // DescribeChunk default.
    SpiritInfluence = 3;
    Variance = 4;
    BaseEffect = 0;
    SuccessRate = 100;
    AffectsHp = false;
    AffectsSp = false;
    AffectsAttack = false;
    AffectsDefense = false;
    AffectsSpirit = false;
    AffectsAgility = false;
    Absorbs = false;
    IgnoresDefense = false;
    States.Clear();
    Attributes.Clear();
    ShiftsResistance = false;
}

void TLcfSkillItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.String(&Description, true, "description"); break;
        case 3: data.String(&UseMessage1, true, "useMessage1"); break;
        case 4: data.String(&UseMessage2, true, "useMessage2"); break;
        case 7: data.Integer(&FailureMessage, 0, "failureMessage"); break;
        // One raw byte written straight into Kind. SkillKind casts it to TSkillKind, which names
        // the values 0..3.
        case 8: data.Block(&Kind, 1, "kind"); break;
        case 11: data.Integer(&SpCost, 0, "spCost"); break;
        case 12: data.Block(&Scope, 1, "scope"); break;
        case 13: data.Integer(&SwitchId, 1, "switchId"); break;
        case 14: data.Integer(&Animation, 1, "animation"); break;
        // A nested record: TLcfSound::DescribeChunk reads the chunks inside it.
        case 16: data.Record(&Sound, "sound"); break;
        case 18: data.Flag(&UsableOnMap, true, "usableOnMap"); break;
        case 19: data.Flag(&UsableInBattle, false, "usableInBattle"); break;
        case 21: data.Integer(&AttackInfluence, 0, "attackInfluence"); break;
        case 22: data.Integer(&SpiritInfluence, 3, "spiritInfluence"); break;
        case 23: data.Integer(&Variance, 4, "variance"); break;
        case 24: data.Integer(&BaseEffect, 0, "baseEffect"); break;
        case 25: data.Integer(&SuccessRate, 100, "successRate"); break;
        case 31: data.Flag(&AffectsHp, false, "affectsHp"); break;
        case 32: data.Flag(&AffectsSp, false, "affectsSp"); break;
        case 33: data.Flag(&AffectsAttack, false, "affectsAttack"); break;
        case 34: data.Flag(&AffectsDefense, false, "affectsDefense"); break;
        case 35: data.Flag(&AffectsSpirit, false, "affectsSpirit"); break;
        case 36: data.Flag(&AffectsAgility, false, "affectsAgility"); break;
        case 37: data.Flag(&Absorbs, false, "absorbs"); break;
        case 38: data.Flag(&IgnoresDefense, false, "ignoresDefense"); break;
        // The count and the buffer are separate chunks, 41 and 42, and the attributes follow the
        // same pattern in 43 and 44.
        case 41: data.Integer(&States.Count, 0, "stateCount"); break;
        case 42: data.Buffer(&States.Bytes, "states"); break;
        case 43: data.Integer(&Attributes.Count, 0, "attributeCount"); break;
        case 44: data.Buffer(&Attributes.Bytes, "attributes"); break;
        case 45: data.Flag(&ShiftsResistance, false, "shiftsResistance"); break;
        default: break;
    }
}

// The base hook runs first. The argument-less Cut then runs on both sets before saving.
void TLcfSkillItem::BeforeSave() {
    TCatalogItem::BeforeSave();
    States.Cut();
    Attributes.Cut();
}

// Cuts the state set to stateCount and the attribute set to attributeCount.
void TLcfSkillItem::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    States.Cut(stateCount);
    Attributes.Cut(attributeCount);
}

// Raises with Messages::InvalidSkill when no skill has the id.
const TLcfSkillItem& TLcfSkill::Skill(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidSkill); }

void TLcfSkill::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    // Cuts every skill in the list, by index.
    for (std::int32_t i = 0; i < Count(); ++i) Items(i)->CutIdArrays(stateCount, attributeCount);
}

}  // namespace vandrel
