#include "state/SaveData.h"

#include <algorithm>

namespace vandrel {

bool TLcfgSaveData::Complete() const {
    return std::all_of(objects_.begin(), objects_.end(), [](const auto& object) { return object != nullptr; });
}

void TLcfgSaveData::ResetAll() {
    for (const auto& object : objects_) {
        if (object) object->Reset();
    }
}

}  // namespace vandrel
