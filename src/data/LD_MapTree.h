#pragma once
// The map tree (VANDREL.lmt): every map and area with the settings children
// inherit from their parents, the editor's tree order, and the start
// positions of the party and the vehicles.
//
//   header      the string "BGUPQCKPVI"
//   entries     a list of TLcfMapIndexItem
//   tree order  a count, then that many map ids
//   selected    one compressed integer, the editor's selected map
//   start       one TLcfMapStartPosition record

#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace vandrel {

// A troop that can be met on a map.
class TLcfEncountItem : public TCatalogItem {
public:
    explicit TLcfEncountItem(std::int32_t id) : TCatalogItem(id) { TLcfEncountItem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    std::int32_t TroopId = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

// The rectangle of an area, in tiles: left and top inclusive, right and
// bottom exclusive. Stored as four little-endian 32-bit values.
struct TMapArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
};
static_assert(sizeof(TMapArea) == 16 && std::endian::native == std::endian::little,
              "the area block is read straight into TMapArea");

// The inheritable settings: 0 defers to the parent entry.
enum class TMapMusicSetting : std::uint8_t { Inherit = 0, Keep = 1, Play = 2 };
enum class TMapBattleBackSetting : std::uint8_t { Inherit = 0, Terrain = 1, Picture = 2 };
// Teleport, escape and save: 0 inherit, 1 allowed, anything else forbidden.
enum class TMapPermission : std::uint8_t { Inherit = 0, Allowed = 1, Forbidden = 2 };

[[nodiscard]] constexpr bool PermissionAllows(std::uint8_t setting) {
    return static_cast<TMapPermission>(setting) == TMapPermission::Allowed;
}

// One map or area of the tree; Id is the map id.
class TLcfMapIndexItem : public TCatalogItem {
public:
    static constexpr std::uint8_t kAreaKind = 2;

    explicit TLcfMapIndexItem(std::int32_t id) : TCatalogItem(id) { TLcfMapIndexItem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    // Resets the settings; name, place in the tree, kind, editor view and
    // area rectangle keep their values.
    void Reset() override;

    [[nodiscard]] bool IsArea() const { return Kind == kAreaKind; }
    [[nodiscard]] TMapMusicSetting MapMusicSetting() const { return static_cast<TMapMusicSetting>(MusicSetting); }
    [[nodiscard]] TMapBattleBackSetting MapBattleBackSetting() const {
        return static_cast<TMapBattleBackSetting>(BattleBackSetting);
    }

    std::int32_t ParentId = 0;
    std::int32_t Depth = 0;
    std::uint8_t Kind = 0;
    std::int32_t ScrollX = 0;
    std::int32_t ScrollY = 0;
    bool Expanded = false;
    std::uint8_t MusicSetting = 0;
    TLcfMusic Music;
    std::uint8_t BattleBackSetting = 0;
    std::string BattleBackName;
    std::uint8_t TeleportSetting = 0;
    std::uint8_t EscapeSetting = 0;
    std::uint8_t SaveSetting = 0;
    TLcfEncount Encounters;
    std::int32_t EncounterSteps = 25;
    TMapArea Area;
};

class TLcfMapStartPosition : public TCatalogBaseItem {
public:
    TLcfMapStartPosition() { TLcfMapStartPosition::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;

    // Map id 0: no start position.
    std::int32_t PartyMapId = 0, PartyX = 0, PartyY = 0;
    std::int32_t BoatMapId = 0, BoatX = 0, BoatY = 0;
    std::int32_t ShipMapId = 0, ShipX = 0, ShipY = 0;
    std::int32_t AirshipMapId = 0, AirshipX = 0, AirshipY = 0;
};

class TLcfMapIndex : public TCatalogOf<TLcfMapIndexItem> {
public:
    static constexpr const char* kHeader = "BGUPQCKPVI";
    static constexpr const char* kFileName = "VANDREL.lmt";

    // Loads `gameFolder`/VANDREL.lmt (the name matched regardless of letter
    // case). EFileError when it cannot be read; EReadError ("Stream read
    // error") for a wrong header or damaged content; "Invalid Map" when the
    // tree order names a map without an entry.
    void Load(const std::string& gameFolder);
    void LoadFile(const std::string& path);
    void LoadFromBytes(std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::vector<std::uint8_t> SaveToBytes();
    void Save(const std::string& path);

    // Raise "Invalid Map" when there is no such entry.
    [[nodiscard]] const TLcfMapIndexItem& EntryAt(int index) const;
    [[nodiscard]] const TLcfMapIndexItem& Entry(std::int32_t id) const;

    // Walks from the entry `mapId` up through its parents and returns the
    // first entry for which `decides` holds, or nullptr. The walk ends after
    // the root (id 0), at a parent without an entry, and after as many steps
    // as there are entries, so a damaged tree whose parents form a cycle
    // cannot hold it.
    [[nodiscard]] const TLcfMapIndexItem* FindInherited(
        std::int32_t mapId, const std::function<bool(const TLcfMapIndexItem&)>& decides) const;

    // The editor's tree order (map ids) and selected map; the player does not
    // use them but they are written back.
    std::vector<std::int32_t> TreeOrder;
    std::int32_t SelectedMapId = 0;
    TLcfMapStartPosition StartPosition;
};

}  // namespace vandrel
