#pragma once
// States (conditions) that battlers can carry. State 1 is the knocked-out
// state and has reset values of its own.

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vandrel {

enum class TStatusRestriction : std::uint8_t { None = 0, CannotAct = 1, ForcedAttack1 = 2, ForcedAttack2 = 3 };

class TLcfStatusItem : public TCatalogItem {
public:
    static constexpr std::int32_t RankCount = 5;
    // The skill limit of a unit that carries no limiting state.
    static constexpr std::int32_t NoSkillLimit = 11;

    explicit TLcfStatusItem(std::int32_t id);

    // 0 ends with the battle, 1 lasts beyond it.
    std::uint8_t Persistence = 0;
    std::int32_t Color = 6;
    std::int32_t Priority = 50;
    std::uint8_t Restriction = 0;
    // Chance in percent to inflict the state on ranks A..E.
    std::array<std::int32_t, RankCount> RankChances{100, 80, 60, 30, 0};
    std::int32_t HoldTurns = 0;
    std::int32_t AutoRecoveryChance = 0;
    std::int32_t DamageRecoveryChance = 0;
    bool HalvesAttack = false;
    bool HalvesDefense = false;
    bool HalvesSpirit = false;
    bool HalvesAgility = false;
    std::int32_t HitRate = 100;
    bool LimitsByAttackInfluence = false;
    std::int32_t AttackInfluenceLimit = 0;
    bool LimitsBySpiritInfluence = false;
    std::int32_t SpiritInfluenceLimit = 0;
    std::string ActorMessage;
    std::string MonsterMessage;
    std::string AlreadyMessage;
    std::string TurnMessage;
    std::string RecoveryMessage;
    std::int32_t HpDamagePercent = 0;
    std::int32_t HpDamage = 0;
    std::int32_t MapHpSteps = 0;
    std::int32_t MapHpDamage = 0;
    std::int32_t SpDamagePercent = 0;
    std::int32_t SpDamage = 0;
    std::int32_t MapSpSteps = 0;
    std::int32_t MapSpDamage = 0;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    void AfterLoad() override;

    // The chance of rank 0..4 (A..E); 0 for other ranks.
    [[nodiscard]] std::int32_t Chance(std::int32_t rank) const;
    [[nodiscard]] TStatusRestriction StatusRestriction() const { return static_cast<TStatusRestriction>(Restriction); }
    // The attack- and spirit-influence limits this state imposes, NoSkillLimit without one.
    [[nodiscard]] std::int32_t AttackLimit() const;
    [[nodiscard]] std::int32_t SpiritLimit() const;

private:
    [[nodiscard]] bool IsKnockout() const { return Id == 1; }
};

class TLcfStatus : public TCatalogOf<TLcfStatusItem> {
public:
    // Raises "Invalid Condition" when no state has that id.
    [[nodiscard]] const TLcfStatusItem& Condition(std::int32_t id) const;
};

}  // namespace vandrel
