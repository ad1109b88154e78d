#pragma once
// The live state of the map the party stands on: the display (camera)
// position, the save's overrides of the map file's settings (tileset,
// encounter steps, panorama and its scrolling, tile substitutions), and the
// queries every moving thing asks of the map: is a point inside it, how do
// coordinates wrap, which tile lies where, can a tile be left or entered on a
// given side. One object for the whole run, saved with every game.
//
// Units: map coordinates are whole tiles; display positions are 1/16 pixel,
// 256 to a 16-pixel tile. The screen shows 20 x 15 tiles.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/Catalog.h"

namespace vandrel {

class TLcfMap;
class TLcfMapIndex;
class TLcfChipSetItem;
class TLcfGameDatabase;
class TLcfgPanorama;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgCharacter;

// A live map event as the map's queries see it.
struct TLcfgMapEventView {
    std::int32_t Id = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool WalkThrough = false;
    // 0 below the hero, 1 at the hero's level, 2 above.
    std::int32_t Layer = 1;
    // The event has no sprite name and shows upper tile 10000 + TileIndex.
    bool ShowsTile = false;
    std::int32_t TileIndex = 0;
};

// What the map state asks of the objects built on top of it: the party, the
// live map events and the map's graphics. Every default answers as if there
// were none yet (party on map 0, no events, no graphics), so the map state
// can be used before they exist.
class TLcfgMapHost {
public:
    virtual ~TLcfgMapHost() = default;

    // --- the party ---
    [[nodiscard]] virtual std::int32_t PartyMapId() const { return 0; }
    [[nodiscard]] virtual std::int32_t PartyX() const { return 0; }
    [[nodiscard]] virtual std::int32_t PartyY() const { return 0; }
    // The map save counter stored with the party in the save being read.
    [[nodiscard]] virtual std::int32_t PartyMapSaveCounter() const { return 0; }
    // A map was entered: the party takes its sprite from the first member
    // and both its screen pans become (kPartyPanX, kPartyPanY).
    virtual void PartyEntersMap() {}

    // --- the map's graphics ---
    // The map file was loaded: the tileset graphic and the sprite cache
    // treat colour index 0 as transparent from now on.
    virtual void MapGraphicsLoaded() {}
    // The tileset in use changed; nullptr when its id has no record.
    virtual void ChipSetChanged(const TLcfChipSetItem* /*chipSet*/) {}

    // --- the live map events ---
    // The saved event list, or nullptr while there is none.
    [[nodiscard]] virtual TCatalog* EventList() { return nullptr; }
    // Empties the list and creates one live event per event of `map`, in
    // the map's order.
    virtual void BuildEvents(const TLcfMap& /*map*/) {}
    [[nodiscard]] virtual int EventCount() const { return 0; }
    // Event at list position 0 .. EventCount() - 1.
    [[nodiscard]] virtual TLcfgMapEventView Event(int /*index*/) const { return {}; }
    // Calls `visit` with the view of each event standing on (x, y), in list
    // order. Every step asks this of a map with possibly thousands of events,
    // so a host holding them compares positions before it builds a view.
    virtual void VisitEventsAt(std::int32_t x, std::int32_t y,
                               const std::function<void(const TLcfgMapEventView&)>& visit) const {
        for (int i = 0; i < EventCount(); ++i) {
            const TLcfgMapEventView view = Event(i);
            if (view.X == x && view.Y == y) visit(view);
        }
    }

    // --- every character on the map ---
    // The map events in list order, then the party, then the boat, the ship
    // and the airship, each of these four only while it is on the party's
    // map.
    [[nodiscard]] virtual int CharacterCount() const { return 0; }
    // nullptr outside 0 .. CharacterCount() - 1.
    [[nodiscard]] virtual TLcfgCharacter* CharacterAt(int /*index*/) const { return nullptr; }
    // Calls `visit` with each character standing on (x, y), in CharacterAt
    // order, until it returns false; a character is looked at when its turn
    // comes, so one that a visit moves counts where it then stands. Every
    // step asks this, so a host holding many events compares positions
    // without going through CharacterAt.
    virtual void VisitCharactersAt(std::int32_t x, std::int32_t y,
                                   const std::function<bool(TLcfgCharacter&)>& visit) const;
};

class TLcfgMap : public TCatalogBaseItem {
public:
    static constexpr int kSubstitutionCount = 144;
    static constexpr std::int32_t kTileUnits = 256;
    static constexpr std::int32_t kScreenUnitsX = 20 * kTileUnits;
    static constexpr std::int32_t kScreenUnitsY = 15 * kTileUnits;
    // Where the hero stands on the screen: tile column 9, row 7.
    static constexpr std::int32_t kPartyPanX = 9 * kTileUnits;
    static constexpr std::int32_t kPartyPanY = 7 * kTileUnits;
    static constexpr int kLowerLayer = 0;
    static constexpr int kUpperLayer = 1;
    // Sides of IsPassable: their bit in the passage flags is 1 << side.
    static constexpr int kSideDown = 0;
    static constexpr int kSideLeft = 1;
    static constexpr int kSideRight = 2;
    static constexpr int kSideUp = 3;
    static constexpr int kAnySide = 4;

    // The map file, the map tree and the database belong to the caller and
    // must outlive this object.
    TLcfgMap(TLcfMap& map, const TLcfMapIndex& mapTree, const TLcfGameDatabase& database);
    ~TLcfgMap() override;

    // The followers of display scrolls and the panorama that SetPanorama
    // reloads; each may be nullptr. Not owned.
    void Attach(TLcfgPanorama* panorama, TLcfgScreen* screen, TLcfgPicture* pictures);
    // nullptr restores the defaults of TLcfgMapHost. Not owned.
    void SetHost(TLcfgMapHost* host);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // Display 0, 0; no overrides; identity substitutions. The live events
    // are left alone: EnterMap builds them.
    void Reset() override;
    // A stored display position goes through SetDisplayX/Y again, and the
    // tileset in use is resolved (and handed on when overridden).
    void AfterLoad() override;

    // --- display ---
    // Wrapped on a looping axis, else clamped to the map (see the .cpp).
    void SetDisplayX(std::int32_t value);
    void SetDisplayY(std::int32_t value);
    // Move the display by n units; true when it moved, and then the
    // panorama, the screen-wide layers and the pictures follow.
    bool ScrollDown(std::int32_t n);
    bool ScrollLeft(std::int32_t n);
    bool ScrollRight(std::int32_t n);
    bool ScrollUp(std::int32_t n);

    // --- settings with overrides ---
    [[nodiscard]] std::int32_t EncounterSteps() const;
    void SetEncounterSteps(std::int32_t steps) { EncounterStepsOverride = steps; }
    [[nodiscard]] std::int32_t ChipsetId() const;
    // Sets the override, resolves the record and hands it on.
    void SetChipset(std::int32_t id);
    // The record of the tileset in use; nullptr when its id has none.
    [[nodiscard]] const TLcfChipSetItem* ChipSet() const { return chipSet_; }

    // The panorama in effect: the override while its name is not empty,
    // else the map file's settings.
    [[nodiscard]] bool PanoramaEnabled() const;
    [[nodiscard]] const std::string& PanoramaName() const;
    [[nodiscard]] bool PanoramaHorizontalScroll() const;
    [[nodiscard]] bool PanoramaVerticalScroll() const;
    [[nodiscard]] bool PanoramaHorizontalAutoScroll() const;
    [[nodiscard]] std::int32_t PanoramaHorizontalSpeed() const;
    [[nodiscard]] bool PanoramaVerticalAutoScroll() const;
    [[nodiscard]] std::int32_t PanoramaVerticalSpeed() const;
    void SetPanoramaHorizontalScroll(bool on) { HorizontalScroll = on; }
    void SetPanoramaVerticalScroll(bool on) { VerticalScroll = on; }
    void SetPanoramaHorizontalAutoScroll(bool on) { HorizontalAutoScroll = on; }
    void SetPanoramaHorizontalSpeed(std::int32_t speed) { HorizontalSpeed = speed; }
    void SetPanoramaVerticalAutoScroll(bool on) { VerticalAutoScroll = on; }
    void SetPanoramaVerticalSpeed(std::int32_t speed) { VerticalSpeed = speed; }
    // A different picture than the one in effect becomes the override, is
    // loaded, and the offsets are normalised for its size; the same one is
    // only stored as the override.
    void SetPanorama(const std::string& name);

    // --- the map file ---
    [[nodiscard]] std::int32_t Width() const;
    [[nodiscard]] std::int32_t Height() const;
    // A map without cells (a side of 0 or less) never loops.
    [[nodiscard]] bool LoopsHorizontally() const;
    [[nodiscard]] bool LoopsVertically() const;
    [[nodiscard]] bool InsideMap(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] std::int32_t WrapX(std::int32_t x) const;
    [[nodiscard]] std::int32_t WrapY(std::int32_t y) const;

    // Tile ids with the substitutions applied; -1 off the map.
    [[nodiscard]] std::int32_t LowerTileAt(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] std::int32_t UpperTileAt(std::int32_t x, std::int32_t y) const;
    // Every entry of the layer's table that now shows `oldChip` shows
    // `newChip`. Layers other than 0 and 1, and chips outside 0..143, do
    // nothing.
    void ReplaceTile(int layer, std::int32_t oldChip, std::int32_t newChip);

    // --- events ---
    // The last event in list order standing on (x, y), or 0.
    [[nodiscard]] std::int32_t EventAt(std::int32_t x, std::int32_t y) const;
    // 10000 + tile index of the last tile-showing event below the hero on
    // (x, y) that is not walk-through and not `excludeId`, or 0.
    [[nodiscard]] std::int32_t EventTileAt(std::int32_t x, std::int32_t y, std::int32_t excludeId) const;
    // Whether the tile can be left or entered on `side` (kSideDown ..
    // kSideUp, or kAnySide).
    [[nodiscard]] bool IsPassable(std::int32_t x, std::int32_t y, std::int32_t excludeId, int side) const;
    // The roster of the field scene and of collision tests (see TLcfgMapHost).
    [[nodiscard]] int CharacterCount() const { return host_->CharacterCount(); }
    [[nodiscard]] TLcfgCharacter* CharacterAt(int index) const { return host_->CharacterAt(index); }
    void VisitCharactersAt(std::int32_t x, std::int32_t y, const std::function<bool(TLcfgCharacter&)>& visit) const {
        host_->VisitCharactersAt(x, y, visit);
    }

    // Builds the state for the party's map: with `reset` the defaults
    // first; then the map file is loaded, the display centred on the party,
    // the panorama reloaded, the tileset resolved and the live events built.
    // Raises "Invalid Map" when the party's map id is 0.
    void EnterMap(bool reset);

    // --- saved fields ---
    std::int32_t DisplayX = 0;
    std::int32_t DisplayY = 0;
    // -1: the map tree's value.
    std::int32_t EncounterStepsOverride = -1;
    // 0: the map file's tileset.
    std::int32_t ChipsetOverride = 0;
    // Entry i is the chip drawn and tested in place of chip i.
    std::array<std::uint8_t, kSubstitutionCount> LowerSubstitution{};
    std::array<std::uint8_t, kSubstitutionCount> UpperSubstitution{};
    // Empty: the map file's panorama and the six settings below are unused.
    std::string PanoramaOverrideName;
    bool HorizontalScroll = false;
    bool VerticalScroll = false;
    bool HorizontalAutoScroll = false;
    std::int32_t HorizontalSpeed = 0;
    bool VerticalAutoScroll = false;
    std::int32_t VerticalSpeed = 0;

private:
    void StoreDisplayX(std::int64_t value);
    void StoreDisplayY(std::int64_t value);
    void ResolveChipSet();
    [[nodiscard]] bool OverridesPanorama() const { return !PanoramaOverrideName.empty(); }

    TLcfMap& map_;
    const TLcfMapIndex& mapTree_;
    const TLcfGameDatabase& database_;
    TLcfgMapHost defaultHost_;
    TLcfgMapHost* host_ = &defaultHost_;
    TLcfgPanorama* panorama_ = nullptr;
    TLcfgScreen* screen_ = nullptr;
    TLcfgPicture* pictures_ = nullptr;
    const TLcfChipSetItem* chipSet_ = nullptr;
    // Written as the event list while no live events exist.
    std::unique_ptr<TCatalog> noEvents_;
};

}  // namespace vandrel
