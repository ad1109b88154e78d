#pragma once
// The live state of every actor of the database, in the party or not:
// level and experience, stat bonuses, learned skills, the five equipment
// slots and the overrides of name, title, map graphic and face. Saved with
// the game.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/LGD_Unit.h"

namespace vandrel {

class TLcfItemItem;
class TLcfPlayerItem;

class TLcfgPlayerItem : public TLcfgUnitItem {
public:
    static constexpr int kSlots = 5;
    static constexpr std::int32_t kMaxExp = 999999;
    // What ExpForLevel answers for a level that cannot be reached.
    static constexpr std::int32_t kUnreachableExp = 1000000;
    static constexpr std::int32_t kMaxBonus = 999;
    static constexpr std::int32_t kMaxParameter = 999;
    // Above every level the editor offers. Bounds the experience table, so
    // that a damaged maximum level cannot make the level search run for
    // billions of steps.
    static constexpr std::int32_t kLevelCeiling = 99;
    // The override texts hold this one byte while the database's text applies.
    static constexpr char kDatabaseMarker = '\x01';
    static constexpr const char* kDatabaseText = "\x01";

    enum : int { kWeapon = 0, kShield = 1, kArmour = 2, kHelmet = 3, kAccessory = 4 };

    explicit TLcfgPlayerItem(std::int32_t id);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // Unattached, only the battler base resets; attached, the actor starts
    // from the database (level, experience, HP, SP, skills, equipment).
    void Reset() override;
    void AfterLoad() override;
    void BeforeSave() override;
    // Keeps every value read from a save within its range and drops skills
    // and equipment the database does not have. Needs the context.
    void FitToDatabase();

    // The database record of this actor ("Invalid Hero" when missing).
    [[nodiscard]] const TLcfPlayerItem& Record() const;

    // --- battler answers ---
    void GetName(std::string& text) const override;
    [[nodiscard]] std::int32_t GetMaxHp() const override;
    [[nodiscard]] std::int32_t GetMaxSp() const override;
    [[nodiscard]] std::int32_t GetBaseAttack() const override;
    [[nodiscard]] std::int32_t GetBaseDefense() const override;
    [[nodiscard]] std::int32_t GetBaseSpirit() const override;
    [[nodiscard]] std::int32_t GetBaseAgility() const override;
    [[nodiscard]] std::int32_t GetAttributeRank(std::int32_t attributeId) const override;
    [[nodiscard]] std::int32_t GetStateRank(std::int32_t stateId) const override;
    [[nodiscard]] bool HasAttackAttribute(std::int32_t attributeId) const override;
    [[nodiscard]] std::int32_t GetAttackStateChance(std::int32_t stateId) const override;
    [[nodiscard]] std::int32_t GetStateResistance(std::int32_t stateId) const override;
    [[nodiscard]] double GetCriticalChance() const override;
    [[nodiscard]] std::int32_t GetHitRate() const override;
    [[nodiscard]] bool HasStrongDefense() const override;
    [[nodiscard]] bool HasFirstStrike() const override;
    [[nodiscard]] bool HasDoubleAttack() const override;
    [[nodiscard]] bool HasAttackAll() const override;
    [[nodiscard]] bool IgnoresEvasion() const override;
    [[nodiscard]] bool PreventsCritical() const override;
    [[nodiscard]] bool RaisesEvasion() const override;
    [[nodiscard]] bool HalvesSpCost() const override;
    [[nodiscard]] bool NoTerrainDamage() const override;
    [[nodiscard]] std::int32_t GetAttackSpCost() const override;
    [[nodiscard]] bool IsSameSide(const TLcfgUnitItem& other) const override;
    [[nodiscard]] bool IsActor() const override { return true; }
    [[nodiscard]] bool IsMonster() const override { return false; }
    [[nodiscard]] bool CanUseItem(std::int32_t itemId) const override;
    void ChooseAutoAction() override;

    // --- names and graphics ---
    [[nodiscard]] std::string GetName() const { return DisplayName(); }
    void SetName(const std::string& text);
    [[nodiscard]] std::string GetTitle() const;
    void SetTitle(const std::string& text);
    [[nodiscard]] std::string GetCharset() const;
    [[nodiscard]] std::int32_t GetCharsetIndex() const;
    [[nodiscard]] std::int32_t GetCharsetTransparency() const;
    void SetCharset(const std::string& name, std::int32_t index, bool transparent);
    [[nodiscard]] std::string GetFace() const;
    [[nodiscard]] std::int32_t GetFaceIndex() const;
    void SetFace(const std::string& name, std::int32_t index);
    [[nodiscard]] std::string GetSkillCommandName() const;
    [[nodiscard]] bool HasTwoWeapons() const;
    [[nodiscard]] bool HasFixedEquipment() const;
    [[nodiscard]] bool IsComputerControlled() const;

    // --- experience and level ---
    // The experience level L needs: 0 for L <= 1, 1000000 when out of reach.
    [[nodiscard]] std::int32_t ExpForLevel(std::int32_t level) const;
    // The highest level up to the database's final level needing at most 999999.
    [[nodiscard]] std::int32_t GetMaxLevel() const;
    [[nodiscard]] std::int32_t GetExpForNextLevel() const { return ExpForLevel(Level + 1); }
    // With `announce`, one level-up line, a line per learned skill and an
    // end-of-page mark go to the message pool.
    void GainExp(std::int32_t amount, bool announce);
    void LoseExp(std::int32_t amount);
    void RaiseLevel(std::int32_t levels, bool announce);
    void LowerLevel(std::int32_t levels);
    // Stat 0..5: max HP, max SP, attack, defense, spirit, agility.
    void ChangeBonus(int stat, std::int32_t amount);
    void LowerBonus(int stat, std::int32_t amount);

    // --- skills ("Invalid Skill" for a skill the database does not have) ---
    [[nodiscard]] int GetSkillCount() const { return static_cast<int>(Skills.size()); }
    [[nodiscard]] std::int32_t GetSkill(int index) const;
    void LearnSkill(std::int32_t skillId);
    void ForgetSkill(std::int32_t skillId);
    [[nodiscard]] bool KnowsSkill(std::int32_t skillId) const;

    // --- equipment; slots 0..4 ---
    [[nodiscard]] std::int32_t GetEquipment(int slot) const;
    [[nodiscard]] bool IsEquipped(std::int32_t itemId) const;
    [[nodiscard]] bool CanEquip(int slot, std::int32_t itemId) const;
    // Trades with the party's inventory; a two-handed weapon empties the other hand.
    void Equip(int slot, std::int32_t itemId);
    void Unequip(int slot) { Equip(slot, 0); }
    // For stat previews: no inventory change.
    void SetEquipmentDirect(int slot, std::int32_t itemId);
    [[nodiscard]] int CountEquippable(int slot) const;
    [[nodiscard]] std::int32_t GetEquippable(int slot, int index) const;

    [[nodiscard]] std::int32_t GetStatSum() const;
    [[nodiscard]] std::int32_t GetAttackAnimation() const;
    [[nodiscard]] std::int32_t GetSecondAttackAnimation() const;
    [[nodiscard]] bool CanReceiveCommands() const;
    // One step of the party on the map: the states' map damage.
    void ApplyWalkingStateEffects();

    // --- saved fields ---
    std::string NameOverride{kDatabaseMarker};
    std::string TitleOverride{kDatabaseMarker};
    std::string CharsetOverride;
    std::int32_t CharsetIndexOverride = 0;
    std::int32_t CharsetTransparency = 0;
    std::string FaceOverride;
    std::int32_t FaceIndexOverride = 0;
    std::int32_t Level = 1;
    std::int32_t Exp = 0;
    std::int32_t MaxHpBonus = 0;
    std::int32_t MaxSpBonus = 0;
    std::int32_t AttackBonus = 0;
    std::int32_t DefenseBonus = 0;
    std::int32_t SpiritBonus = 0;
    std::int32_t AgilityBonus = 0;
    // Ascending, no repeats.
    std::vector<std::uint16_t> Skills;
    std::array<std::uint16_t, kSlots> Equipment{};

private:
    [[nodiscard]] std::int32_t Curve(int parameter) const;
    [[nodiscard]] std::int32_t BaseStat(int parameter, std::int32_t bonus,
                                        std::int32_t TLcfItemItem::*equipmentBonus) const;
    // The database item in a slot, or nullptr for an empty slot.
    [[nodiscard]] const TLcfItemItem* SlotItem(int slot) const;
    [[nodiscard]] const TLcfItemItem* WeaponIn(int slot) const;
    [[nodiscard]] bool AnyWeapon(bool TLcfItemItem::*flag) const;
    [[nodiscard]] bool AnyArmour(bool TLcfItemItem::*flag) const;
    [[nodiscard]] bool SlotAccepts(int slot, const TLcfItemItem& item) const;
    void ApplyTwoHandedRule(int changedSlot, bool tradeWithInventory);
    void SetLevelFromExp(std::int32_t oldLevel, bool announce);

    // Raw chunk storage of the skill and state arrays.
    std::int32_t skillCountChunk_ = 0;
    std::vector<std::uint8_t> skillBytes_;
    std::int32_t stateCountChunk_ = 0;
    std::vector<std::uint8_t> stateBytes_;
};

// One TLcfgPlayerItem per database actor, in id order.
class TLcfgPlayer : public TCatalogOf<TLcfgPlayerItem> {
public:
    // The context must outlive the list. Creates every actor (see Reset).
    explicit TLcfgPlayer(TLcfgGameContext& context);

    // A new game: one freshly reset actor per database actor.
    void Reset();
    // The saved actors, kept in range, then a fresh actor for every database
    // actor the save lacks; saved actors the database lacks are dropped.
    void LoadFromStream(ByteStream& stream) override;
    // The list's copy, with every copied actor attached to this list's context.
    void Assign(const TCatalog& source) override;

    // "Invalid Hero" when missing.
    [[nodiscard]] TLcfgPlayerItem& GetByPosition(int index);
    [[nodiscard]] TLcfgPlayerItem& GetById(std::int32_t id);

protected:
    // Saved actors the database lacks are passed over.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t id) const override;
    [[nodiscard]] std::size_t MostHeldOnLoad() const override;

private:
    TLcfgGameContext& context_;
};

}  // namespace vandrel
