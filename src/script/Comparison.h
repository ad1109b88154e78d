#pragma once
// The comparison operators of the event commands that test a variable
// (the conditional branch, the battle's conditional branch), by the number
// the command stores.

#include <cstdint>

namespace vandrel {

enum class TComparison : std::int32_t { Equal = 0, AtLeast = 1, AtMost = 2, Greater = 3, Less = 4, NotEqual = 5 };

// Whether `left` stands to `right` as the stored operator `how` asks; an
// operator outside the table never holds.
[[nodiscard]] bool Compare(std::int64_t left, std::int64_t right, std::int32_t how);

}  // namespace vandrel
