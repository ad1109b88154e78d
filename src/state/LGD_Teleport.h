#pragma once
// The places the party can teleport to (teleport skill) and the one place it
// escapes to (escape skill). Saved with the game.
//
// Element 0 always exists and is the escape target (map id 0: none set).
// Every other element is a teleport target keyed by its map id: element id =
// map id. Removing a target leaves the ids of the others as they are, so a
// target stays under its map id for as long as it exists.

#include <cstdint>

#include "data/Catalog.h"

namespace vandrel {

struct TLcfgGameContext;

class TLcfgTeleportItem : public TCatalogItem {
public:
    explicit TLcfgTeleportItem(std::int32_t id) : TCatalogItem(id) { TLcfgTeleportItem::Reset(); }

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;

    std::int32_t MapId = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool SwitchOn = false;
    std::int32_t SwitchId = 0;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
public:
    // The context must outlive this object.
    explicit TLcfgTeleport(TLcfgGameContext& context);

    // A new game: only the empty escape target.
    void Reset();
    // Element 0 is created when the saved list lacks it.
    void LoadFromStream(ByteStream& stream) override;

    [[nodiscard]] TLcfgTeleportItem& EscapeTarget();
    [[nodiscard]] const TLcfgTeleportItem& EscapeTarget() const;
    // The element at list position i, or nullptr.
    [[nodiscard]] const TLcfgTeleportItem* Target(int index) const { return Items(index); }

    // Obtains the element keyed by mapId and writes the five fields; map ids
    // below 1 are ignored (element 0 stays the escape target).
    void SetTarget(std::int32_t mapId, std::int32_t x, std::int32_t y, bool switchOn, std::int32_t switchId);
    void SetEscapeTarget(std::int32_t mapId, std::int32_t x, std::int32_t y, bool switchOn, std::int32_t switchId);
    // Deletes the target of mapId; the escape target (0) is never removed.
    void RemoveTarget(std::int32_t mapId);

    // Takes the party to the target: off its vehicle, to the map (the parent
    // map of an area) at x, y, facing down; then the switch and a refresh of
    // the map events.
    void GoTo(const TLcfgTeleportItem& target);
    // The map a target's map id leads to: an area's parent map, else itself.
    [[nodiscard]] std::int32_t DestinationMap(std::int32_t mapId) const;

protected:
    // The escape target and one target per entry of the map tree.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t id) const override;
    [[nodiscard]] std::size_t MostHeldOnLoad() const override;

private:
    TLcfgGameContext& context_;
};

}  // namespace vandrel
