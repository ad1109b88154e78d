/*
 * Item records and their catalog. Reset restores the defaults the header gives each member.
 * DescribeChunk ties chunk ids to fields, storing each id array as a count chunk followed by a
 * byte-buffer chunk. Before saving, the state and attribute arrays are cut; CutIdArrays cuts them
 * to counts the caller gives, and the catalog's version applies this to every item. EquipmentSlot
 * turns an equipment kind into a slot number.
 */
#include "data/LD_Item.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

TLcfItemItem::TLcfItemItem(std::int32_t id) : TCatalogItem(id) { TLcfItemItem::Reset(); }

void TLcfItemItem::Reset() {
    // Every value below matches both the member's initialiser in the header and the second
    // argument passed for its chunk in DescribeChunk, for example Uses 1, HitRate 90 and SkillId
    // 1.
    TCatalogItem::Reset();
    Description.clear();
    Kind = 0;
    Price = 0;
    Uses = 1;
    AttackBonus = 0;
    DefenseBonus = 0;
    SpiritBonus = 0;
    AgilityBonus = 0;
    TwoHanded = 0;
    AttackSpCost = 0;
    HitRate = 90;
    CriticalBonus = 0;
    Animation = 1;
    ActsFirst = false;
    AttacksTwice = false;
    AttacksAll = false;
    IgnoresEvasion = false;
    PreventsCritical = false;
    RaisesEvasion = false;
    HalvesSpCost = false;
    NoTerrainDamage = false;
    MedicineScope = 0;
    HpRecoveryPercent = 0;
    HpRecovery = 0;
    SpRecoveryPercent = 0;
    SpRecovery = 0;
    MapOnly = false;
    OnlyKnockedOut = false;
    MaxHpGain = 0;
    MaxSpGain = 0;
    AttackGain = 0;
    DefenseGain = 0;
    SpiritGain = 0;
    AgilityGain = 0;
    ShowSkillMessages = 0;
    SkillId = 1;
    SwitchId = 1;
    UsableOnMap = true;
    UsableInBattle = false;
    Actors.Clear();
    States.Clear();
    Attributes.Clear();
    StateChance = 0;
}

void TLcfItemItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.String(&Description, true, "description"); break;
        // Kind stays a raw byte here; ItemKind converts it only when asked.
        case 3: data.Block(&Kind, 1, "kind"); break;
        case 5: data.Integer(&Price, 0, "price"); break;
        case 6: data.Integer(&Uses, 1, "uses"); break;
        case 11: data.Integer(&AttackBonus, 0, "attackBonus"); break;
        case 12: data.Integer(&DefenseBonus, 0, "defenseBonus"); break;
        case 13: data.Integer(&SpiritBonus, 0, "spiritBonus"); break;
        case 14: data.Integer(&AgilityBonus, 0, "agilityBonus"); break;
        case 15: data.Block(&TwoHanded, 1, "twoHanded"); break;
        case 16: data.Integer(&AttackSpCost, 0, "attackSpCost"); break;
        case 17: data.Integer(&HitRate, 90, "hitRate"); break;
        case 18: data.Integer(&CriticalBonus, 0, "criticalBonus"); break;
        case 20: data.Integer(&Animation, 1, "animation"); break;
        case 21: data.Flag(&ActsFirst, false, "actsFirst"); break;
        case 22: data.Flag(&AttacksTwice, false, "attacksTwice"); break;
        case 23: data.Flag(&AttacksAll, false, "attacksAll"); break;
        case 24: data.Flag(&IgnoresEvasion, false, "ignoresEvasion"); break;
        case 25: data.Flag(&PreventsCritical, false, "preventsCritical"); break;
        case 26: data.Flag(&RaisesEvasion, false, "raisesEvasion"); break;
        case 27: data.Flag(&HalvesSpCost, false, "halvesSpCost"); break;
        case 28: data.Flag(&NoTerrainDamage, false, "noTerrainDamage"); break;
        case 31: data.Block(&MedicineScope, 1, "medicineScope"); break;
        case 32: data.Integer(&HpRecoveryPercent, 0, "hpRecoveryPercent"); break;
        case 33: data.Integer(&HpRecovery, 0, "hpRecovery"); break;
        case 34: data.Integer(&SpRecoveryPercent, 0, "spRecoveryPercent"); break;
        case 35: data.Integer(&SpRecovery, 0, "spRecovery"); break;
        case 37: data.Flag(&MapOnly, false, "mapOnly"); break;
        case 38: data.Flag(&OnlyKnockedOut, false, "onlyKnockedOut"); break;
        case 41: data.Integer(&MaxHpGain, 0, "maxHpGain"); break;
        case 42: data.Integer(&MaxSpGain, 0, "maxSpGain"); break;
        case 43: data.Integer(&AttackGain, 0, "attackGain"); break;
        case 44: data.Integer(&DefenseGain, 0, "defenseGain"); break;
        case 45: data.Integer(&SpiritGain, 0, "spiritGain"); break;
        case 46: data.Integer(&AgilityGain, 0, "agilityGain"); break;
        case 51: data.Block(&ShowSkillMessages, 1, "showSkillMessages"); break;
        case 53: data.Integer(&SkillId, 1, "skillId"); break;
        case 55: data.Integer(&SwitchId, 1, "switchId"); break;
        case 57: data.Flag(&UsableOnMap, true, "usableOnMap"); break;
        case 58: data.Flag(&UsableInBattle, false, "usableInBattle"); break;
        // Each id array takes two chunks: its count here and its bytes under the next id. The same
        // pairing holds for 63/64 and 65/66.
        case 61: data.Integer(&Actors.Count, 0, "actorCount"); break;
        case 62: data.Buffer(&Actors.Bytes, "actors"); break;
        case 63: data.Integer(&States.Count, 0, "stateCount"); break;
        case 64: data.Buffer(&States.Bytes, "states"); break;
        case 65: data.Integer(&Attributes.Count, 0, "attributeCount"); break;
        case 66: data.Buffer(&Attributes.Bytes, "attributes"); break;
        case 67: data.Integer(&StateChance, 0, "stateChance"); break;
        default: break;
    }
}

// The base step runs first. Only States and Attributes are cut here, through the argument-less
// Cut, unlike CutIdArrays, which passes explicit counts.
void TLcfItemItem::BeforeSave() {
    TCatalogItem::BeforeSave();
    States.Cut();
    Attributes.Cut();
}

// Relies on Weapon through Accessory being consecutive: Kind 1 gives 0, Kind 3 (Armour) gives 2
// and Kind 5 gives 4. Ordinary, Medicine, later kinds and any byte above 10 give -1.
std::int32_t TLcfItemItem::EquipmentSlot() const {
    if (ItemKind() < TItemKind::Weapon || ItemKind() > TItemKind::Accessory) return -1;
    return Kind - static_cast<std::uint8_t>(TItemKind::Weapon);
}

// Cuts both arrays to counts the caller supplies; Actors is left out, as in BeforeSave.
void TLcfItemItem::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    States.Cut(stateCount);
    Attributes.Cut(attributeCount);
}

// Returns a reference into the catalog and raises with the invalid-item message instead of
// returning null.
const TLcfItemItem& TLcfItem::Item(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidItem); }

void TLcfItem::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    // Visits items by index 0 .. Count() − 1 and passes the same two counts to each one.
    for (std::int32_t i = 0; i < Count(); ++i) Items(i)->CutIdArrays(stateCount, attributeCount);
}

}  // namespace vandrel
