#pragma once
// Screenshots taken with the screenshot key: PNG files named
// "screenshot-0001.png", "screenshot-0002.png", ... in the save folder. The
// next number follows the highest one already there, so deleting an old
// picture never makes a new one take its name, and nothing is overwritten.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::shell {

// "screenshot-" and the number with at least four digits, ".png".
[[nodiscard]] std::string ScreenshotFileName(std::uint32_t number);

// The number of a name ScreenshotFileName could have made (letter case
// ignored, as a Windows share would); nothing for any other name.
[[nodiscard]] std::optional<std::uint32_t> ScreenshotNumber(const std::string& fileName);

// One past the highest screenshot number among the names (1 when none).
[[nodiscard]] std::uint32_t NextScreenshotNumber(const std::vector<std::string>& fileNames);

// Writes `png` into `folder` (ending in the delimiter) under the next free
// screenshot name and returns its path. Raises EFileError when the file
// cannot be written or no name is left.
std::string SaveScreenshot(const std::string& folder, const std::vector<std::uint8_t>& png);

}  // namespace vandrel::shell
