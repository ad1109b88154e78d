/*
 * Holds skill records as loaded, together with typed views of some fields. Kind and Scope stay raw
 * bytes; SkillKind and SkillScope cast them to enums, and the targeting tests compare the scope
 * against the enum's numeric order. HasState and HasAttribute read the byte arrays, where any
 * nonzero byte means the id is set.
 */
#pragma once
// Skills of the database.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/IdByteArray.h"
#include "data/LD_System.h"

namespace vandrel {

// The values stored in the Kind byte.
enum class TSkillKind : std::uint8_t { Ordinary = 0, Teleport = 1, Escape = 2, Switch = 3 };
// The numeric order matters: TargetsEnemies and TargetsAllies compare by value, so enemy scopes
// must stay at 0..1 and ally scopes at 2..4.
enum class TSkillScope : std::uint8_t { OneEnemy = 0, AllEnemies = 1, User = 2, OneAlly = 3, AllAllies = 4 };

class TLcfSkillItem : public TCatalogItem {
public:
    explicit TLcfSkillItem(std::int32_t id);

    std::string Description;
    std::string UseMessage1;
    std::string UseMessage2;
    // Vocabulary 24 + this value (0..3) is shown when the skill fails.
    std::int32_t FailureMessage = 0;
    std::uint8_t Kind = 0;
    std::int32_t SpCost = 0;
    std::uint8_t Scope = 0;
    std::int32_t SwitchId = 1;
    std::int32_t Animation = 1;
    TLcfSound Sound;
    bool UsableOnMap = true;
    bool UsableInBattle = false;
    std::int32_t AttackInfluence = 0;
    std::int32_t SpiritInfluence = 3;
    std::int32_t Variance = 4;
    std::int32_t BaseEffect = 0;
    std::int32_t SuccessRate = 100;
    bool AffectsHp = false;
    bool AffectsSp = false;
    bool AffectsAttack = false;
    bool AffectsDefense = false;
    bool AffectsSpirit = false;
    bool AffectsAgility = false;
    bool Absorbs = false;
    bool IgnoresDefense = false;
    // Built with default byte 0, so state and attribute ids without a stored byte read as not set.
    TIdByteArray States{0};
    TIdByteArray Attributes{0};
    bool ShiftsResistance = false;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    void BeforeSave() override;

    [[nodiscard]] TSkillKind SkillKind() const { return static_cast<TSkillKind>(Kind); }
    [[nodiscard]] TSkillScope SkillScope() const { return static_cast<TSkillScope>(Scope); }
    // True for scopes 0 and 1. A stored byte above 4, such as 5, makes both this and TargetsAllies
    // false.
    [[nodiscard]] bool TargetsEnemies() const { return SkillScope() <= TSkillScope::AllEnemies; }
    // Covers User (2) through AllAllies (4).
    [[nodiscard]] bool TargetsAllies() const {
        return SkillScope() >= TSkillScope::User && SkillScope() <= TSkillScope::AllAllies;
    }
    // Any nonzero byte counts as present.
    [[nodiscard]] bool HasState(std::int32_t stateId) const { return States.At(stateId) != 0; }
    [[nodiscard]] bool HasAttribute(std::int32_t attributeId) const { return Attributes.At(attributeId) != 0; }

    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);
};

class TLcfSkill : public TCatalogOf<TLcfSkillItem> {
public:
    // Raises "Invalid Skill" when no skill has that id.
    [[nodiscard]] const TLcfSkillItem& Skill(std::int32_t id) const;
    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);
};

}  // namespace vandrel
