/*
 * Reads and writes one frame's branch byte through a weak reference, so both do nothing once the
 * frame's storage is gone.
 */
#include "script/SceneCalls.h"

#include <algorithm>
#include <cstddef>

namespace vandrel {

void TLcfgBranchResult::Store(std::uint8_t value) const {
    const std::shared_ptr<TLcfgBranchBytes> bytes = bytes_.lock();
    if (!bytes) return;
    const auto index = static_cast<std::size_t>(std::clamp(indent_, 0, kMaxIndent));
    if (bytes->size() <= index) bytes->resize(index + 1, 0);
    (*bytes)[index] = value;
}

std::optional<std::uint8_t> TLcfgBranchResult::Value() const {
    const std::shared_ptr<TLcfgBranchBytes> bytes = bytes_.lock();
    if (!bytes) return std::nullopt;
    const auto index = static_cast<std::size_t>(std::clamp(indent_, 0, kMaxIndent));
    // An index past the end reads as 0, the same value Store pads the buffer with.
    return index < bytes->size() ? (*bytes)[index] : 0;
}

}  // namespace vandrel
