#pragma once
// A value's bits read as another type of the same size. The standard
// library of the web build predates std::bit_cast; the compiler builtin
// beneath it is there in every compiler the project builds with.

#include <type_traits>

namespace vandrel::platform {

template <class To, class From>
[[nodiscard]] constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace vandrel::platform
