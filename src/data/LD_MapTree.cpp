/*
 * Reads and writes the map tree file in this order: a header, the catalog of map entries, the tree
 * order of map ids, the selected map id and the start positions of the party and vehicles. Each
 * entry carries its place in the tree and inheritable settings such as music, battle background
 * and encounters. FindInherited walks from a map up through its parents to find the first entry a
 * predicate accepts.
 */
#include "data/LD_MapTree.h"

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"

namespace vandrel {

void TLcfEncountItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    if (id == 1) data.Integer(&TroopId, 0, "troopId");
}

void TLcfEncountItem::Reset() {
    TCatalogItem::Reset();
    TroopId = 1;
}

void TLcfMapIndexItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.Integer(&ParentId, 0, "parentId"); break;
        case 3: data.Integer(&Depth, 0, "depth"); break;
        case 4: data.Block(&Kind, 1, "kind"); break;
        case 5: data.Integer(&ScrollX, 0, "scrollX"); break;
        case 6: data.Integer(&ScrollY, 0, "scrollY"); break;
        case 7: data.Flag(&Expanded, false, "expanded"); break;
        case 11: data.Block(&MusicSetting, 1, "musicSetting"); break;
        case 12: data.Record(&Music, "music"); break;
        case 21: data.Block(&BattleBackSetting, 1, "battleBackSetting"); break;
        case 22: data.String(&BattleBackName, true, "battleBackName"); break;
        case 31: data.Block(&TeleportSetting, 1, "teleportSetting"); break;
        case 32: data.Block(&EscapeSetting, 1, "escapeSetting"); break;
        case 33: data.Block(&SaveSetting, 1, "saveSetting"); break;
        case 41: data.List(&Encounters, "encounters"); break;
        case 44: data.Integer(&EncounterSteps, 25, "encounterSteps"); break;
        // The area is read as one block of the struct's size.
        case 51: data.Block(&Area, sizeof(TMapArea), "area"); break;
        default: break;
    }
}

// Only the inheritable settings and encounters return to defaults; ParentId, Depth, Kind, scroll
// position, Expanded and Area are left as they were.
void TLcfMapIndexItem::Reset() {
    // The base would clear the name, which an entry keeps across a reset.
    MusicSetting = 0;
    Music.Reset();
    BattleBackSetting = 0;
    BattleBackName.clear();
    TeleportSetting = 0;
    EscapeSetting = 0;
    SaveSetting = 0;
    Encounters.Clear();
    EncounterSteps = 25;
}

void TLcfMapStartPosition::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&PartyMapId, 0, "partyMapId"); break;
        case 2: data.Integer(&PartyX, 0, "partyX"); break;
        case 3: data.Integer(&PartyY, 0, "partyY"); break;
        case 11: data.Integer(&BoatMapId, 0, "boatMapId"); break;
        case 12: data.Integer(&BoatX, 0, "boatX"); break;
        case 13: data.Integer(&BoatY, 0, "boatY"); break;
        case 21: data.Integer(&ShipMapId, 0, "shipMapId"); break;
        case 22: data.Integer(&ShipX, 0, "shipX"); break;
        case 23: data.Integer(&ShipY, 0, "shipY"); break;
        case 31: data.Integer(&AirshipMapId, 0, "airshipMapId"); break;
        case 32: data.Integer(&AirshipX, 0, "airshipX"); break;
        case 33: data.Integer(&AirshipY, 0, "airshipY"); break;
        default: break;
    }
}

// All twelve values go to 0, the same as their chunk defaults.
void TLcfMapStartPosition::Reset() {
    PartyMapId = PartyX = PartyY = 0;
    BoatMapId = BoatX = BoatY = 0;
    ShipMapId = ShipX = ShipY = 0;
    AirshipMapId = AirshipX = AirshipY = 0;
}

void TLcfMapIndex::Load(const std::string& gameFolder) {
    std::string path = platform::FindFileIgnoringCase(gameFolder, kFileName);
    // Same fallback as LoadMap when no case-insensitive match is found.
    if (path.empty()) path = gameFolder + (gameFolder.empty() || gameFolder.back() == '/' ? "" : "/") + kFileName;
    LoadFile(path);
}

void TLcfMapIndex::LoadFile(const std::string& path) { LoadFromBytes(platform::ReadWholeFile(path)); }

void TLcfMapIndex::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    // Cleared first, so a raise partway through never leaves old ids mixed with new ones.
    TreeOrder.clear();
    ByteStream stream = ByteStream::Over(bytes);
    if (ReadLcfString(stream) != kHeader) throw EReadError("not a map tree: wrong header");
    LoadFromStream(stream);

    const std::size_t countAt = stream.Position();
    const std::int32_t count = ReadCompressedInt(stream);
    // Every id takes at least one byte, so a count above the remaining bytes cannot be right.
    // Checking it first keeps reserve from allocating for a claimed size; for example, 1000 maps
    // with 40 bytes left raises.
    if (count < 0 || static_cast<std::size_t>(count) > stream.Remaining()) {
        throw EReadError("offset " + std::to_string(countAt) + ": tree order of " + std::to_string(count) +
                         " maps with " + std::to_string(stream.Remaining()) + " bytes left");
    }
    TreeOrder.reserve(static_cast<std::size_t>(count));
    // Each id goes through Entry, which raises the invalid-map message for an id without a record,
    // so TreeOrder holds only ids the catalog has.
    for (std::int32_t i = 0; i < count; ++i) TreeOrder.push_back(Entry(ReadCompressedInt(stream)).Id);

    // Read after the tree order, matching the order SaveToBytes writes.
    SelectedMapId = ReadCompressedInt(stream);
    StartPosition.LoadFromStream(stream);
}

// Mirrors LoadFromBytes: header, entries, order count and ids, selected map, start position.
std::vector<std::uint8_t> TLcfMapIndex::SaveToBytes() {
    ByteStream stream;
    WriteLcfString(stream, kHeader);
    SaveToStream(stream);
    WriteCompressedInt(stream, static_cast<std::int32_t>(TreeOrder.size()));
    for (std::int32_t id : TreeOrder) WriteCompressedInt(stream, id);
    WriteCompressedInt(stream, SelectedMapId);
    StartPosition.SaveToStream(stream);
    return stream.TakeBytes();
}

void TLcfMapIndex::Save(const std::string& path) { platform::WriteWholeFile(path, SaveToBytes()); }

// Looks up by position, not id; a null from Items becomes the invalid-map exception.
const TLcfMapIndexItem& TLcfMapIndex::EntryAt(int index) const {
    const TLcfMapIndexItem* entry = Items(index);
    if (entry == nullptr) throw Exception(Messages::InvalidMap);
    return *entry;
}

const TLcfMapIndexItem& TLcfMapIndex::Entry(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidMap); }

const TLcfMapIndexItem* TLcfMapIndex::FindInherited(std::int32_t mapId,
                                                    const std::function<bool(const TLcfMapIndexItem&)>& decides) const {
    const TLcfMapIndexItem* entry = Find(mapId);
    // Count() caps the steps, so a loop in ParentId ends instead of cycling. An entry with Id 0
    // ends the walk after it has been tested, and a missing parent returns nullptr. Example: map 5
    // with parent 2, whose parent is 0, tests 5, then 2, then entry 0 if it exists.
    for (int steps = 0; entry != nullptr && steps < Count(); ++steps) {
        if (decides(*entry)) return entry;
        if (entry->Id == 0) break;
        entry = Find(entry->ParentId);
    }
    return nullptr;
}

}  // namespace vandrel
