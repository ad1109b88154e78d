/*
 * A single version string constant for this build to report.
 */
#pragma once

namespace vandrel::platform {

inline constexpr const char* kVersion = "0.1.0";

}  // namespace vandrel::platform
