/*
 * Evaluates a stored comparison operator on two 64-bit values.
 */
#include "script/Comparison.h"

namespace vandrel {

bool Compare(std::int64_t left, std::int64_t right, std::int32_t how) {
    switch (static_cast<TComparison>(how)) {
        case TComparison::Equal: return left == right;
        case TComparison::AtLeast: return left >= right;
        case TComparison::AtMost: return left <= right;
        case TComparison::Greater: return left > right;
        case TComparison::Less: return left < right;
        case TComparison::NotEqual: return left != right;
    }
    // Reached for any `how` outside 0..5, because the switch has no default.
    return false;
}

}  // namespace vandrel
