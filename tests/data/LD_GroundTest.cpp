/*
 * Checks that a terrain record saves only chunk 11 while untouched, saves a chunk for each field
 * set here, and reads them back so that a second save repeats the first byte for byte. It also
 * checks that looking up a terrain id the list lacks throws "Invalid Terrain".
 */
#include "data/LD_Ground.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::ChunkIds;
using testing::RoundTrip;

TEST(LD_Ground, SavesAndLoads) {
    TLcfGroundItem terrain(2);
    EXPECT_EQ(ChunkIds(terrain.SaveToBytes()), std::vector<int>{11});
    terrain.Name = "Swamp";
    terrain.Damage = -5;
    terrain.EncounterRate = 150;
    terrain.BattleBackground = "Marsh";
    terrain.BoatPasses = true;
    terrain.ShipPasses = true;
    terrain.AirshipPasses = false;
    terrain.AirshipLands = false;
    terrain.CharacterDrawing = 2;
    const auto first = terrain.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 11}));
    TLcfGroundItem copy(2);
    EXPECT_EQ(RoundTrip(terrain, copy), first);
    EXPECT_EQ(copy.Damage, -5);
    EXPECT_FALSE(copy.AirshipLands);
}

TEST(LD_Ground, LookupOfAMissingTerrainRaisesInvalidTerrain) {
    TLcfGround terrains;
    terrains.Append();
    // One Append leaves id 2 without an entry.
    EXPECT_EQ(testing::MessageOf([&] { (void)terrains.Terrain(2); }), "Invalid Terrain");
}

}  // namespace
}  // namespace vandrel
