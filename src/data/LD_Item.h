/*
 * Declares the item kinds, the item record with its stats, flags and per-id byte arrays, and the
 * item catalog. The record stores its kind as a raw byte and answers kind questions through
 * ItemKind. The slot and armour tests depend on the order of the equipment kinds. UsableBy,
 * HasState and HasAttribute read one byte per id from the matching array and treat non-zero as
 * yes.
 */
#pragma once
// Items of the database: ordinary items, equipment, medicine, skill books,
// seeds, special items and switch items.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/IdByteArray.h"

namespace vandrel {

// Weapon through Accessory must stay consecutive and in this order: EquipmentSlot subtracts Weapon
// and IsArmour tests the range Shield..Accessory.
enum class TItemKind : std::uint8_t {
    Ordinary = 0,
    Weapon = 1,
    Shield = 2,
    Armour = 3,
    Helmet = 4,
    Accessory = 5,
    Medicine = 6,
    SkillBook = 7,
    Seed = 8,
    Special = 9,
    SwitchItem = 10,
};

class TLcfItemItem : public TCatalogItem {
public:
    explicit TLcfItemItem(std::int32_t id);

    std::string Description;
    // Raw byte; a value with no enumerator makes IsWeapon and IsArmour false and EquipmentSlot -1.
    std::uint8_t Kind = 0;
    std::int32_t Price = 0;
    // Uses before one piece is consumed; 0 means never consumed.
    std::int32_t Uses = 1;
    std::int32_t AttackBonus = 0;
    std::int32_t DefenseBonus = 0;
    std::int32_t SpiritBonus = 0;
    std::int32_t AgilityBonus = 0;
    // Only the value 1 counts as two-handed, and only for a weapon.
    std::uint8_t TwoHanded = 0;
    std::int32_t AttackSpCost = 0;
    std::int32_t HitRate = 90;
    std::int32_t CriticalBonus = 0;
    std::int32_t Animation = 1;
    bool ActsFirst = false;
    bool AttacksTwice = false;
    bool AttacksAll = false;
    bool IgnoresEvasion = false;
    bool PreventsCritical = false;
    bool RaisesEvasion = false;
    bool HalvesSpCost = false;
    bool NoTerrainDamage = false;
    std::uint8_t MedicineScope = 0;
    std::int32_t HpRecoveryPercent = 0;
    std::int32_t HpRecovery = 0;
    std::int32_t SpRecoveryPercent = 0;
    std::int32_t SpRecovery = 0;
    bool MapOnly = false;
    bool OnlyKnockedOut = false;
    std::int32_t MaxHpGain = 0;
    std::int32_t MaxSpGain = 0;
    std::int32_t AttackGain = 0;
    std::int32_t DefenseGain = 0;
    std::int32_t SpiritGain = 0;
    std::int32_t AgilityGain = 0;
    // Skill items: non-zero shows the skill's own use messages in battle.
    std::uint8_t ShowSkillMessages = 0;
    std::int32_t SkillId = 1;
    std::int32_t SwitchId = 1;
    bool UsableOnMap = true;
    bool UsableInBattle = false;
    // Not cut before saving, unlike the state and attribute arrays.
    TIdByteArray Actors{1};
    TIdByteArray States{0};
    TIdByteArray Attributes{0};
    std::int32_t StateChance = 0;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    void BeforeSave() override;

    // A plain cast, so bytes above 10 give values with no enumerator.
    [[nodiscard]] TItemKind ItemKind() const { return static_cast<TItemKind>(Kind); }
    // Slot 0..4 of equipment kinds 1..5, otherwise -1.
    [[nodiscard]] std::int32_t EquipmentSlot() const;
    [[nodiscard]] bool IsWeapon() const { return ItemKind() == TItemKind::Weapon; }
    // Kinds 2..5: shields, armour, helmets and accessories. Weapons are not counted as armour.
    [[nodiscard]] bool IsArmour() const {
        return ItemKind() >= TItemKind::Shield && ItemKind() <= TItemKind::Accessory;
    }
    [[nodiscard]] bool IsTwoHandedWeapon() const { return IsWeapon() && TwoHanded == 1; }
    [[nodiscard]] bool UsableBy(std::int32_t actorId) const { return Actors.At(actorId) != 0; }
    [[nodiscard]] bool HasState(std::int32_t stateId) const { return States.At(stateId) != 0; }
    [[nodiscard]] bool HasAttribute(std::int32_t attributeId) const { return Attributes.At(attributeId) != 0; }

    // Cuts States and Attributes to the given counts; Actors is not touched.
    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);
};

class TLcfItem : public TCatalogOf<TLcfItemItem> {
public:
    // Raises "Invalid Item" when no item has that id.
    [[nodiscard]] const TLcfItemItem& Item(std::int32_t id) const;
    // Applies the item version to every item in the catalog.
    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);
};

}  // namespace vandrel
