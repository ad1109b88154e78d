/*
 * Common event records: the script goes through the page base under length chunk 21 and bytes
 * chunk 22, and the other chunks give name, trigger and switch condition. Reset leaves a called
 * event (trigger 5) with no switch and switch 1.
 */
#include "data/LD_CmnEvent.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

TLcfCommonEventItem::TLcfCommonEventItem(std::int32_t id) : TLcfBaseEventPageItem(id, 21, 22) {
    TLcfCommonEventItem::Reset();
}

void TLcfCommonEventItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Script chunks are tried first, so ids 21 and 22 never reach the switch.
    if (DescribeScript(id, data)) return;
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 11: data.Block(&Trigger, 1, "trigger"); break;
        case 12: data.Flag(&UseSwitch, false, "useSwitch"); break;
        case 13: data.Integer(&SwitchId, 1, "switchId"); break;
        default: break;
    }
}

void TLcfCommonEventItem::Reset() {
    TLcfBaseEventPageItem::Reset();
    Trigger = 5;
    UseSwitch = false;
    SwitchId = 1;
}

// Looks up by position in the list, where Event looks up by id; both raise InvalidCommonEvent.
const TLcfCommonEventItem& TLcfCommonEvent::EventAt(int index) const {
    const TLcfCommonEventItem* event = Items(index);
    if (event == nullptr) throw Exception(Messages::InvalidCommonEvent);
    return *event;
}

const TLcfCommonEventItem& TLcfCommonEvent::Event(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidCommonEvent);
}

}  // namespace vandrel
