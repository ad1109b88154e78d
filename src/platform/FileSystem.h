#pragma once
// File-system services for the layers above. Game logic never opens files
// itself; it asks here, so every path the game data names passes one place.

#include <cstdint>
#include <string>
#include <vector>

namespace vandrel::platform {

// Size and modification time of a file, used only as a change marker.
struct FileStamp {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Reads a whole file. Raises EFileError naming the file when it cannot be
// opened or read.
[[nodiscard]] std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Writes a whole file through a temporary file in the same folder and a
// rename, so a failed write never leaves a half-written file behind.
// Raises EFileError on failure.
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The file's size and modification time; raises EFileError when it is missing.
[[nodiscard]] FileStamp StampOf(const std::string& path);

[[nodiscard]] bool IsRegularFile(const std::string& path);
[[nodiscard]] bool IsDirectory(const std::string& path);

}  // namespace vandrel::platform
