#pragma once
// Terrains: what stepping on a tile costs, how often battles happen there,
// which vehicles may pass, and how characters are drawn on it.

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vandrel {

class TLcfGroundItem : public TCatalogItem {
public:
    explicit TLcfGroundItem(std::int32_t id);

    // HP taken per step (negative: given back).
    std::int32_t Damage = 0;
    // Encounter-rate factor in percent.
    std::int32_t EncounterRate = 100;
    std::string BattleBackground;
    bool BoatPasses = false;
    bool ShipPasses = false;
    bool AirshipPasses = true;
    bool AirshipLands = true;
    // 0 whole sprite; 1 and 2 draw the lowest 11 or 16 sprite rows in the second style.
    std::uint8_t CharacterDrawing = 0;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
};

class TLcfGround : public TCatalogOf<TLcfGroundItem> {
public:
    // Raises "Invalid Terrain" when no terrain has that id.
    [[nodiscard]] const TLcfGroundItem& Terrain(std::int32_t id) const;
};

}  // namespace vandrel
