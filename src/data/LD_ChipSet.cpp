/*
 * Tileset records: reset to default tables, chunk description for loading and saving, and lookups
 * from a map tile id to a chip's terrain and passage flags. Terrain ids sit in TerrainIds as byte
 * pairs, low byte first, and are read and written only through TerrainOfChip and SetTerrainOfChip.
 * The three tables are written only when they differ from their reset values, which the private
 * *AtReset checks decide; reading always describes them. Lookups by tile id first turn the id into
 * a chip index, and the per-chip lookups give 0 for any index out of range.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

TLcfChipSetItem::TLcfChipSetItem(std::int32_t id) : TCatalogItem(id) { TLcfChipSetItem::Reset(); }

void TLcfChipSetItem::Reset() {
    TCatalogItem::Reset();
    PictureName.clear();
    // SetTerrainOfChip is used so both bytes of each pair are set: DefaultTerrain 1 becomes bytes
    // 1 and 0.
    for (std::int32_t chip = 0; chip < LowerChips; ++chip) SetTerrainOfChip(chip, DefaultTerrain);
    LowerFlags.fill(DefaultFlags);
    UpperFlags.fill(DefaultFlags);
    // Upper chip 0 alone gets 31 instead of 15, which is why UpperFlagsAtReset starts its check at
    // chip 1.
    UpperFlags[0] = DefaultUpperChip0Flags;
    AnimationCycle = 0;
    AnimationSpeed = 0;
}

bool TLcfChipSetItem::TerrainsAtReset() const {
    for (std::int32_t chip = 0; chip < LowerChips; ++chip)
        if (TerrainOfChip(chip) != DefaultTerrain) return false;
    return true;
}

bool TLcfChipSetItem::LowerFlagsAtReset() const {
    return std::all_of(LowerFlags.begin(), LowerFlags.end(), [](std::uint8_t flags) { return flags == DefaultFlags; });
}

bool TLcfChipSetItem::UpperFlagsAtReset() const {
    // Chip 0 is not looked at: a file that leaves the block out gets 31 there.
    return std::all_of(UpperFlags.begin() + 1, UpperFlags.end(),
                       [](std::uint8_t flags) { return flags == DefaultFlags; });
}

std::span<const std::int16_t> TLcfChipSetItem::ChunkIdsDescribedSometimes() const {
    static constexpr std::int16_t kTables[] = {3, 4, 5};
    return kTables;
}

void TLcfChipSetItem::DescribeChunk(int id, TCatalogVarData& data, bool reading) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.String(&PictureName, true, "pictureName"); break;
        case 3:
            // When writing, the block is skipped while every terrain still equals DefaultTerrain;
            // when reading, the chunk is always described.
            if (reading || !TerrainsAtReset())
                data.Block(TerrainIds.data(), static_cast<std::int32_t>(TerrainIds.size()), "terrainIds");
            break;
        case 4:
            if (reading || !LowerFlagsAtReset())
                data.Block(LowerFlags.data(), static_cast<std::int32_t>(LowerFlags.size()), "lowerFlags");
            break;
        case 5:
            if (reading || !UpperFlagsAtReset())
                data.Block(UpperFlags.data(), static_cast<std::int32_t>(UpperFlags.size()), "upperFlags");
            break;
        case 11: data.Integer(&AnimationCycle, 0, "animationCycle"); break;
        case 12: data.Integer(&AnimationSpeed, 0, "animationSpeed"); break;
        default: break;
    }
}

// Worked values: 2500 gives 2500 / 1000 = 2; 4120 gives 120 / 50 + 6 = 8; 5000 gives 18 and 5143
// gives 161; 10005 gives 5. Ids from 5144 to 9999 give indexes past 161, which the lower lookups
// answer with 0.
std::int32_t TLcfChipSetItem::ChipIndex(std::int32_t tileId) {
    if (tileId < 0) return -1;
    if (tileId < 3000) return tileId / 1000;
    if (tileId < 4000) return (tileId - 3000) / 50 + 3;
    if (tileId < 5000) return (tileId - 4000) / 50 + 6;
    if (tileId < 10000) return tileId - 4982;
    // Upper ids past 10143 all map to chip 143.
    return std::min(tileId - 10000, UpperChips - 1);
}

std::int32_t TLcfChipSetItem::TerrainOfChip(std::int32_t chip) const {
    if (chip < 0 || chip >= LowerChips) return 0;
    // Chip 5 reads bytes 10 and 11; bytes 1 and 0 give 1 | (0 << 8) = 1.
    const auto offset = static_cast<std::size_t>(chip) * 2;
    return TerrainIds[offset] | (TerrainIds[offset + 1] << 8);
}

void TLcfChipSetItem::SetTerrainOfChip(std::int32_t chip, std::uint16_t terrainId) {
    if (chip < 0 || chip >= LowerChips) return;
    const auto offset = static_cast<std::size_t>(chip) * 2;
    TerrainIds[offset] = static_cast<std::uint8_t>(terrainId & 0xFF);
    TerrainIds[offset + 1] = static_cast<std::uint8_t>(terrainId >> 8);
}

std::uint8_t TLcfChipSetItem::LowerFlagsOfChip(std::int32_t chip) const {
    if (chip < 0 || chip >= LowerChips) return 0;
    return LowerFlags[static_cast<std::size_t>(chip)];
}

std::uint8_t TLcfChipSetItem::UpperFlagsOfChip(std::int32_t chip) const {
    if (chip < 0 || chip >= UpperChips) return 0;
    return UpperFlags[static_cast<std::size_t>(chip)];
}

std::int32_t TLcfChipSetItem::TerrainOfTile(std::int32_t tileId) const { return TerrainOfChip(ChipIndex(tileId)); }

std::uint8_t TLcfChipSetItem::LowerFlagsOfTile(std::int32_t tileId) const {
    return LowerFlagsOfChip(ChipIndex(tileId));
}

std::uint8_t TLcfChipSetItem::UpperFlagsOfTile(std::int32_t tileId) const {
    // A negative id (-1 marks "no tile") names no chip at all.
    if (tileId < 0) return 0;
    // Unlike ChipIndex, ids below 10000 clamp to chip 0, so tile 9000 reads upper chip 0's flags;
    // 10200 clamps to chip 143.
    const auto chip = std::clamp<std::int32_t>(tileId - 10000, 0, UpperChips - 1);
    return UpperFlagsOfChip(static_cast<std::int32_t>(chip));
}

const TLcfChipSetItem& TLcfChipSet::ChipSet(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidChipSetName);
}

}  // namespace vandrel
