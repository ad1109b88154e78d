/*
 * Looks up event command descriptions in kEventCodes. Lookup by number uses a binary search and
 * lookup by name a linear scan; both return null when nothing matches. A compile-time check proves
 * the table strictly ascending, which the binary search depends on.
 */
#include "script/EventCode.h"

#include <algorithm>
#include <iterator>

namespace vandrel {

namespace {

constexpr bool SortedByCode() {
    for (std::size_t i = 1; i < std::size(kEventCodes); ++i) {
        // Equal neighbours fail the check too, so a duplicate code stops the build.
        if (CodeNumber(kEventCodes[i - 1].Code) >= CodeNumber(kEventCodes[i].Code)) return false;
    }
    return true;
}
static_assert(SortedByCode(), "FindEventCode searches the table by code");

}  // namespace

const TEventCodeInfo* FindEventCode(std::int32_t code) {
    // The table is sorted by code.
    const auto* found = std::lower_bound(std::begin(kEventCodes), std::end(kEventCodes), code,
                                         [](const TEventCodeInfo& entry, std::int32_t wanted) {
                                             return CodeNumber(entry.Code) < wanted;
                                         });
    // lower_bound yields the first entry whose code is not below the one sought. It counts only if
    // equal, so a number falling in a gap returns null.
    return found != std::end(kEventCodes) && CodeNumber(found->Code) == code ? found : nullptr;
}

const TEventCodeInfo* FindEventCodeByName(std::string_view name) {
    const auto* found = std::find_if(std::begin(kEventCodes), std::end(kEventCodes),
                                     [name](const TEventCodeInfo& entry) { return entry.Name == name; });
    // If names repeat, the first entry in table order wins.
    return found != std::end(kEventCodes) ? found : nullptr;
}

}  // namespace vandrel
