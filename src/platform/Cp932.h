#pragma once
// Code page 932, the Shift-JIS of games that are not translated, converted
// through one table made at build time, so every build reads a game's text
// alike whatever its C library's converters know.

#include <optional>
#include <string>
#include <string_view>

namespace vandrel::platform::cp932 {

// Nothing when a byte is no character or a lead byte lacks its trail byte.
[[nodiscard]] std::optional<std::string> ToUtf8(std::string_view shiftJis);

// Nothing when the text is not UTF-8 or holds a character code page 932
// cannot encode.
[[nodiscard]] std::optional<std::string> FromUtf8(std::string_view utf8);

}  // namespace vandrel::platform::cp932
