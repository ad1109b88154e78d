/*
 * Binds chunk 1 to each switch's name and looks switches up by id, raising Messages::InvalidSwitch
 * when none matches.
 */
#include "data/LD_Switch.h"

#include "platform/Messages.h"

namespace vandrel {

void TLcfSwitchItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    if (id == 1) data.String(&Name, true, "name");
}

const TLcfSwitchItem& TLcfSwitch::Switch(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidSwitch); }

}  // namespace vandrel
