#pragma once
// Troops: the monsters that appear together, where they stand, the terrains
// where they can be met, and the troop's battle event pages.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/IdByteArray.h"
#include "data/LD_Event.h"

namespace vandrel {

class TLcfMonGroupMonsterItem : public TCatalogItem {
public:
    explicit TLcfMonGroupMonsterItem(std::int32_t id);

    std::int32_t MonsterId = 1;
    // Battler anchor on the battle screen, pixels.
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool Hidden = false;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
};

class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {};

// Condition flag bits of a battle event page.
namespace BattleEventFlag {
inline constexpr std::uint8_t SwitchA = 0x01;
inline constexpr std::uint8_t SwitchB = 0x02;
inline constexpr std::uint8_t Variable = 0x04;
inline constexpr std::uint8_t Turn = 0x08;
inline constexpr std::uint8_t Exhaustion = 0x10;
inline constexpr std::uint8_t MonsterHp = 0x20;
inline constexpr std::uint8_t ActorHp = 0x40;
}  // namespace BattleEventFlag

// What a battle event page's condition looks at, gathered by the battle.
struct TBattleEventFacts {
    bool SwitchAOn = false;
    bool SwitchBOn = false;
    std::int32_t VariableValue = 0;
    std::int32_t Turn = 0;
    std::int32_t PartyExhaustion = 0;
    std::int32_t MonsterHp = 0;
    std::int32_t MonsterMaxHp = 0;
    std::int32_t ActorHp = 0;
    std::int32_t ActorMaxHp = 0;
};

class TLcfBattleEventTrigger : public TCatalogBaseItem {
public:
    TLcfBattleEventTrigger();

    std::uint8_t Flags = 0;
    std::int32_t SwitchA = 1;
    std::int32_t SwitchB = 1;
    std::int32_t VariableId = 1;
    std::int32_t VariableThreshold = 0;
    std::int32_t TurnA = 0;
    std::int32_t TurnB = 0;
    std::int32_t ExhaustionLow = 0;
    std::int32_t ExhaustionHigh = 100;
    // 0-based position in the battle's monster list.
    std::int32_t MonsterIndex = 0;
    std::int32_t MonsterHpLow = 0;
    std::int32_t MonsterHpHigh = 100;
    std::int32_t ActorId = 1;
    std::int32_t ActorHpLow = 0;
    std::int32_t ActorHpHigh = 100;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    // All set conditions must hold; a page with no condition set never starts.
    [[nodiscard]] bool Holds(const TBattleEventFacts& facts) const;
};

class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
public:
    explicit TLcfBattleEventPageItem(std::int32_t id);

    TLcfBattleEventTrigger Trigger;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
};

// Pages are tried in id order.
class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {};

class TLcfMonGroupItem : public TCatalogItem {
public:
    explicit TLcfMonGroupItem(std::int32_t id);

    TLcfMonGroupMonster Members;
    // Not cut before saving: it is kept exactly as read.
    TIdByteArray Terrains{1};
    TLcfBattleEventPage Pages;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    void AfterLoad() override;

    [[nodiscard]] bool CanMeetOn(std::int32_t terrainId) const { return Terrains.At(terrainId) != 0; }
    // The member at a 0-based position, or nothing.
    [[nodiscard]] const TLcfMonGroupMonsterItem* Member(std::int32_t index) const;
    // The page with that id, or nothing.
    [[nodiscard]] const TLcfBattleEventPageItem* Page(std::int32_t id) const;

private:
    friend class TLcfMonGroup;
    struct WithoutPages {};
    // Created by the list just before it is loaded: the default page is
    // added after loading, and only when the stream holds no pages.
    TLcfMonGroupItem(std::int32_t id, WithoutPages);

    void ResetFields();
};

class TLcfMonGroup : public TCatalogOf<TLcfMonGroupItem> {
public:
    // Raises "Invalid Monsters Group" when no troop has that id.
    [[nodiscard]] const TLcfMonGroupItem& Group(std::int32_t id) const;

protected:
    TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const override;
};

}  // namespace vandrel
