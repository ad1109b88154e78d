#include "state/LGD_Teleport.h"

#include "data/LD_MapTree.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

void TLcfgTeleportItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&MapId, 0, "mapId"); break;
        case 2: data.Integer(&X, 0, "x"); break;
        case 3: data.Integer(&Y, 0, "y"); break;
        case 4: data.Flag(&SwitchOn, false, "switchOn"); break;
        case 5: data.Integer(&SwitchId, 0, "switchId"); break;
    }
}

void TLcfgTeleportItem::Reset() {
    TCatalogItem::Reset();
    MapId = 0;
    X = 0;
    Y = 0;
    SwitchOn = false;
    SwitchId = 0;
}

TLcfgTeleport::TLcfgTeleport(TLcfgGameContext& context) : context_(context) { Reset(); }

void TLcfgTeleport::Reset() {
    Clear();
    Obtain(0);
}

void TLcfgTeleport::LoadFromStream(ByteStream& stream) {
    try {
        TCatalogOf<TLcfgTeleportItem>::LoadFromStream(stream);
    } catch (...) {
        Obtain(0);
        throw;
    }
    Obtain(0);
}

bool TLcfgTeleport::HoldsOnLoad(std::int32_t id) const {
    return id == 0 || context_.MapTree == nullptr || context_.MapTree->Find(id) != nullptr;
}

std::size_t TLcfgTeleport::MostHeldOnLoad() const {
    if (context_.MapTree == nullptr) return TCatalogOf<TLcfgTeleportItem>::MostHeldOnLoad();
    return static_cast<std::size_t>(context_.MapTree->Count()) + 1;
}

TLcfgTeleportItem& TLcfgTeleport::EscapeTarget() { return Obtain(0); }

const TLcfgTeleportItem& TLcfgTeleport::EscapeTarget() const {
    // Element 0 is created by every path that fills the list; a list emptied
    // by hand reads as having no escape target.
    static const TLcfgTeleportItem none(0);
    const TLcfgTeleportItem* target = Find(0);
    return target != nullptr ? *target : none;
}

void TLcfgTeleport::SetTarget(std::int32_t mapId, std::int32_t x, std::int32_t y, bool switchOn,
                              std::int32_t switchId) {
    // Element 0 is the escape target; map ids start at 1.
    if (mapId <= 0) return;
    TLcfgTeleportItem& target = Obtain(mapId);
    target.MapId = mapId;
    target.X = x;
    target.Y = y;
    target.SwitchOn = switchOn;
    target.SwitchId = switchId;
}

void TLcfgTeleport::SetEscapeTarget(std::int32_t mapId, std::int32_t x, std::int32_t y, bool switchOn,
                                    std::int32_t switchId) {
    TLcfgTeleportItem& target = EscapeTarget();
    target.MapId = mapId;
    target.X = x;
    target.Y = y;
    target.SwitchOn = switchOn;
    target.SwitchId = switchId;
}

void TLcfgTeleport::RemoveTarget(std::int32_t mapId) {
    if (mapId == 0) return;
    int position = -1;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Id == mapId) {
            position = i;
            break;
        }
    }
    if (position < 0) return;
    // The list's deletion renumbers the elements after the removed one; the
    // targets are keyed by map id, so their ids are given back.
    Delete(mapId);
    for (int i = position; i < Count(); ++i) Items(i)->SetId(Items(i)->Id + 1);
}

std::int32_t TLcfgTeleport::DestinationMap(std::int32_t mapId) const {
    if (context_.MapTree == nullptr) return mapId;
    std::int32_t current = mapId;
    // Bounded by the tree's size, so a tree whose parents form a loop cannot hang.
    for (int steps = 0; steps <= context_.MapTree->Count(); ++steps) {
        const TLcfMapIndexItem* entry = context_.MapTree->Find(current);
        if (entry == nullptr || !entry->IsArea()) return current;
        current = entry->ParentId;
    }
    return current;
}

void TLcfgTeleport::GoTo(const TLcfgTeleportItem& target) {
    TLcfgPartyOnMap& party = context_.PartyOnMap();
    if (party.AboardVehicle()) party.LeaveVehicle();
    party.SetPartyPosition(DestinationMap(target.MapId), target.X, target.Y);
    party.SetPartyDirection(2);
    if (target.SwitchOn) context_.System.SetSwitch(target.SwitchId, true);
    context_.Refresh();
}

}  // namespace vandrel
