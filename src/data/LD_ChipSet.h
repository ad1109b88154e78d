#pragma once
// Tilesets: the terrain and passage flags of each chip of a tileset picture,
// and the pace of its animated tiles.

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vandrel {

// Passage flag bits of a chip.
namespace ChipFlag {
inline constexpr std::uint8_t Down = 1;
inline constexpr std::uint8_t Left = 2;
inline constexpr std::uint8_t Right = 4;
inline constexpr std::uint8_t Up = 8;
inline constexpr std::uint8_t Star = 16;
inline constexpr std::uint8_t Square = 32;
}  // namespace ChipFlag

class TLcfChipSetItem : public TCatalogItem {
public:
    static constexpr std::int32_t LowerChips = 162;
    static constexpr std::int32_t UpperChips = 144;
    static constexpr std::uint16_t DefaultTerrain = 1;
    static constexpr std::uint8_t DefaultFlags = 15;
    // Upper chip 0 is the empty chip, drawn above characters.
    static constexpr std::uint8_t DefaultUpperChip0Flags = 31;

    explicit TLcfChipSetItem(std::int32_t id);

    std::string PictureName;
    // Terrain id of each lower chip, unsigned 16-bit little-endian.
    std::array<std::uint8_t, LowerChips * 2> TerrainIds{};
    std::array<std::uint8_t, LowerChips> LowerFlags{};
    std::array<std::uint8_t, UpperChips> UpperFlags{};
    // 0 cycles frames 1, 2, 3, 2; other values 1, 2, 3.
    std::int32_t AnimationCycle = 0;
    // 0 advances every 24 frames, other values every 12.
    std::int32_t AnimationSpeed = 0;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    // The chip index of a map tile id: 0..161 for lower tiles, 0..143 for
    // tile ids of 10000 and above (upper chips); -1 for negative ids.
    [[nodiscard]] static std::int32_t ChipIndex(std::int32_t tileId);

    // Lookups by chip index; 0 outside 0..161 (lower) or 0..143 (upper).
    [[nodiscard]] std::int32_t TerrainOfChip(std::int32_t chip) const;
    [[nodiscard]] std::uint8_t LowerFlagsOfChip(std::int32_t chip) const;
    [[nodiscard]] std::uint8_t UpperFlagsOfChip(std::int32_t chip) const;
    void SetTerrainOfChip(std::int32_t chip, std::uint16_t terrainId);

    // Lookups by map tile id.
    [[nodiscard]] std::int32_t TerrainOfTile(std::int32_t tileId) const;
    [[nodiscard]] std::uint8_t LowerFlagsOfTile(std::int32_t tileId) const;
    [[nodiscard]] std::uint8_t UpperFlagsOfTile(std::int32_t tileId) const;

    [[nodiscard]] std::int32_t AnimationFrameTicks() const { return AnimationSpeed == 0 ? 24 : 12; }

protected:
    // The three tables, left out while at their reset values.
    [[nodiscard]] std::span<const std::int16_t> ChunkIdsDescribedSometimes() const override;

private:
    [[nodiscard]] bool TerrainsAtReset() const;
    [[nodiscard]] bool LowerFlagsAtReset() const;
    [[nodiscard]] bool UpperFlagsAtReset() const;
};

class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
public:
    // Raises "Invalid ChipSet Name" when no tileset has that id.
    [[nodiscard]] const TLcfChipSetItem& ChipSet(std::int32_t id) const;
};

}  // namespace vandrel
