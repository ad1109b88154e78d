#pragma once
// Files compiled into the program from the assets/ folder at build time.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vandrel {

// The bytes of the program resource `name`: a file of assets/ named by its
// path inside that folder ("logo/LOGO1.xyz") or, ignoring case, by its file
// name without the extension ("LOGO1"). Empty when there is none.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view name);

}  // namespace vandrel
