/*
 * Terrain records: Reset puts every field back to the value the header initialises it with,
 * DescribeChunk binds each stored chunk id to one field for loading and saving, and the terrain
 * catalog looks a record up by id, raising when none has it.
 */
#include "data/LD_Ground.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

// Qualified so the call names this class's Reset, which clears the base part before the terrain
// fields.
TLcfGroundItem::TLcfGroundItem(std::int32_t id) : TCatalogItem(id) { TLcfGroundItem::Reset(); }

void TLcfGroundItem::Reset() {
    TCatalogItem::Reset();
    Damage = 0;
    EncounterRate = 100;
    BattleBackground.clear();
    BoatPasses = false;
    ShipPasses = false;
    AirshipPasses = true;
    AirshipLands = true;
    CharacterDrawing = 0;
}

void TLcfGroundItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.Integer(&Damage, 0, "damage"); break;
        case 3: data.Integer(&EncounterRate, 100, "encounterRate"); break;
        case 4: data.String(&BattleBackground, true, "battleBackground"); break;
        case 5: data.Flag(&BoatPasses, false, "boatPasses"); break;
        case 6: data.Flag(&ShipPasses, false, "shipPasses"); break;
        case 7: data.Flag(&AirshipPasses, true, "airshipPasses"); break;
        case 9: data.Flag(&AirshipLands, true, "airshipLands"); break;
        case 11: data.Block(&CharacterDrawing, 1, "characterDrawing"); break;
        // Ids without a case, such as 8 and 10, bind nothing.
        default: break;
    }
}

const TLcfGroundItem& TLcfGround::Terrain(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidTerrain); }

}  // namespace vandrel
