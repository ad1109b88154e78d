#pragma once
// Monsters of the database and the actions they choose from.

#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/IdByteArray.h"

namespace vandrel {

enum class TMonsterActKind : std::uint8_t { Basic = 0, Skill = 1, Transform = 2 };

enum class TMonsterActCondition : std::uint8_t {
    Always = 0,
    Switch = 1,
    Turn = 2,
    MonsterCount = 3,
    OwnHp = 4,
    OwnSp = 5,
    PartyLevel = 6,
    PartyExhaustion = 7,
};

// value × 100 ÷ maximum, truncated. A maximum of 0 or below (a monster or
// actor made with no HP) gives 0 instead of dividing by zero.
[[nodiscard]] std::int32_t PercentOf(std::int32_t value, std::int32_t maximum);

// Whether battle turn `turn` matches a turn condition with period `a` and
// first turn `b`: turn b only when a is 0, otherwise every a-th turn from b on.
[[nodiscard]] bool TurnMatches(std::int32_t turn, std::int32_t a, std::int32_t b);

// Integer average of the levels, 1 when it would be 0; an empty party gives 1.
[[nodiscard]] std::int32_t AverageLevel(std::span<const std::int32_t> levels);

// What a monster action's condition looks at, gathered by the battle.
struct TMonsterActFacts {
    bool SwitchOn = false;  // the action's condition switch (chunk 8)
    std::int32_t Turn = 0;
    std::int32_t LivingMonsters = 0;
    std::int32_t Hp = 0;
    std::int32_t MaxHp = 0;
    std::int32_t Sp = 0;
    std::int32_t MaxSp = 0;
    std::int32_t PartyAverageLevel = 1;
    std::int32_t PartyExhaustion = 0;
};

class TLcfMonsterActItem : public TCatalogItem {
public:
    explicit TLcfMonsterActItem(std::int32_t id);

    std::uint8_t Kind = 0;
    std::uint8_t BasicAction = 0;
    std::int32_t SkillId = 1;
    std::int32_t TransformInto = 1;
    std::uint8_t ConditionType = 0;
    std::int32_t ConditionA = 0;
    std::int32_t ConditionB = 0;
    std::int32_t ConditionSwitch = 1;
    bool SetsSwitchOn = false;
    std::int32_t SwitchOnId = 1;
    bool SetsSwitchOff = false;
    std::int32_t SwitchOffId = 1;
    std::int32_t Rating = 50;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    [[nodiscard]] TMonsterActKind ActKind() const { return static_cast<TMonsterActKind>(Kind); }
    [[nodiscard]] TMonsterActCondition ActCondition() const { return static_cast<TMonsterActCondition>(ConditionType); }
    // Whether the condition holds for these facts; unknown types never hold.
    [[nodiscard]] bool ConditionHolds(const TMonsterActFacts& facts) const;
};

class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {};

class TLcfMonsterItem : public TCatalogItem {
public:
    static constexpr std::uint8_t DefaultStateRank = 1;
    static constexpr std::uint8_t DefaultAttributeRank = 2;

    explicit TLcfMonsterItem(std::int32_t id);

    std::string PictureName;
    std::int32_t Hue = 0;
    std::int32_t MaxHp = 10;
    std::int32_t MaxSp = 10;
    std::int32_t Attack = 10;
    std::int32_t Defense = 10;
    std::int32_t Spirit = 10;
    std::int32_t Agility = 10;
    bool Translucent = false;
    std::int32_t Exp = 0;
    std::int32_t Gold = 0;
    std::int32_t DropItem = 0;
    std::int32_t DropChance = 100;
    bool CanCritical = false;
    std::int32_t CriticalOdds = 30;
    bool MissesOften = false;
    // Not used by the player; kept so that saving gives it back.
    bool Unused28 = false;
    TIdByteArray StateRanks{DefaultStateRank};
    TIdByteArray AttributeRanks{DefaultAttributeRank};
    TLcfMonsterAct Actions;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    void BeforeSave() override;
    void AfterLoad() override;

    [[nodiscard]] std::int32_t StateRank(std::int32_t stateId) const { return StateRanks.At(stateId); }
    [[nodiscard]] std::int32_t AttributeRank(std::int32_t attributeId) const { return AttributeRanks.At(attributeId); }
    // As for actors: odds of 0 or below give no critical hits.
    [[nodiscard]] double CriticalChance() const;
    [[nodiscard]] std::int32_t HitRate() const { return MissesOften != 0 ? 70 : 90; }

    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);

private:
    friend class TLcfMonster;
    struct WithoutActions {};
    // Created by the list just before it is loaded: the default action is
    // added after loading, and only when the stream holds no actions.
    TLcfMonsterItem(std::int32_t id, WithoutActions);

    void ResetFields();
};

class TLcfMonster : public TCatalogOf<TLcfMonsterItem> {
public:
    // Raises "Invalid Monster Chara" when no monster has that id.
    [[nodiscard]] const TLcfMonsterItem& Monster(std::int32_t id) const;
    void CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount);

protected:
    TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const override;
};

}  // namespace vandrel
