#pragma once
// Actors of the database: the playable characters with their parameter
// curves, resistances and the skills they learn by level.

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/IdByteArray.h"

namespace vandrel {

// One skill an actor learns on reaching a level.
class TLcfPlayerLearningItem : public TCatalogItem {
public:
    explicit TLcfPlayerLearningItem(std::int32_t id);

    std::int32_t Level = 1;
    std::int32_t SkillId = 1;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
};

// Read in list order: the order in which skills are learned at one level.
class TLcfPlayerLearning : public TCatalogOf<TLcfPlayerLearningItem> {};

enum class TParameter : std::int32_t {
    MaxHp = 0,
    MaxSp = 1,
    Attack = 2,
    Defense = 3,
    Spirit = 4,
    Agility = 5,
};

class TLcfPlayerItem : public TCatalogItem {
public:
    static constexpr std::int32_t ParameterCount = 6;
    static constexpr std::int32_t CurveLevels = 50;
    static constexpr std::int32_t EquipmentSlots = 5;
    // A state or attribute rank of 2 is rank C, the neutral one.
    static constexpr std::uint8_t DefaultRank = 2;
    using TCurveBytes = std::array<std::uint8_t, ParameterCount * CurveLevels * 2>;

    explicit TLcfPlayerItem(std::int32_t id);

    std::string Title;
    std::string CharSetName;
    std::int32_t CharIndex = 0;
    bool Translucent = false;
    std::int32_t InitialLevel = 1;
    std::int32_t MaxLevel = 50;
    bool CanCritical = true;
    // One in this many attacks lands a critical hit.
    std::int32_t CriticalOdds = 30;
    std::string FaceName;
    std::int32_t FaceIndex = 0;
    bool TwoWeapons = false;
    bool LockEquipment = false;
    bool AutoBattle = false;
    bool StrongDefense = false;
    // Six curves of 50 unsigned 16-bit little-endian values, parameter-major.
    TCurveBytes ParameterCurves{};
    std::int32_t ExpBase = 30;
    std::int32_t ExpGrowth = 30;
    std::int32_t ExpCorrection = 0;
    // Five unsigned 16-bit little-endian item ids in slot order.
    std::array<std::uint8_t, EquipmentSlots * 2> InitialEquipmentIds{};
    std::int32_t UnarmedAnimation = 1;
    TLcfPlayerLearning Learning;
    bool UseOwnSkillCommand = false;
    std::string SkillCommandName;
    TIdByteArray StateRanks{DefaultRank};
    TIdByteArray AttributeRanks{DefaultRank};

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    void BeforeSave() override;

    // The curve value of parameter p (0..5) at level 1..50; 0 outside.
    [[nodiscard]] std::int32_t Parameter(std::int32_t p, std::int32_t level) const;
    void SetParameter(std::int32_t p, std::int32_t level, std::uint16_t value);
    // The item id of slot 0..4 (weapon, shield, armour, helmet, accessory); 0 outside.
    [[nodiscard]] std::int32_t InitialEquipment(std::int32_t slot) const;
    void SetInitialEquipment(std::int32_t slot, std::uint16_t itemId);
    // Ranks 0..4 are A..E; ids not stored read as rank C.
    [[nodiscard]] std::int32_t StateRank(std::int32_t stateId) const;
    [[nodiscard]] std::int32_t AttributeRank(std::int32_t attributeId) const;
    // Critical-hit chance in percent: 100 / odds when critical hits are on.
    // Odds of 0 or below cannot come from the editor; they give no critical
    // hits rather than a division by zero.
    [[nodiscard]] double CriticalChance() const;

    // Shortens both rank arrays to the database's state and attribute counts.
    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);
};

class TLcfPlayer : public TCatalogOf<TLcfPlayerItem> {
public:
    // Raises "Invalid Hero" when no actor has that id.
    [[nodiscard]] const TLcfPlayerItem& Hero(std::int32_t id) const;
    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);
};

// The reset value of parameter p at level 1..50.
[[nodiscard]] std::uint16_t DefaultParameterCurve(std::int32_t p, std::int32_t level);

}  // namespace vandrel
