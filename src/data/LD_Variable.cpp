/*
 * Reads each variable's name from chunk 1, and looks a variable up by id, raising the
 * invalid-variable message when absent.
 */
#include "data/LD_Variable.h"

#include "platform/Messages.h"

namespace vandrel {

void TLcfVariableItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    if (id == 1) data.String(&Name, true, "name");
}

const TLcfVariableItem& TLcfVariable::Variable(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidVariable);
}

}  // namespace vandrel
