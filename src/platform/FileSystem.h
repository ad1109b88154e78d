#pragma once
// File-system services for the layers above. Game logic never opens files
// itself; it asks here, so every path the game data names passes one place.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// Writes a whole file through a temporary file in the same folder (the
// name with ".tmp" appended), flushed to the disk before it is renamed over
// the file, so a failed or interrupted write never leaves a half-written
// file behind. Raises EFileError on failure, with the old file unchanged.
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes a file that must not exist yet, never replacing anything: false
// when the name is taken (by a file, a folder or a symbolic link, which is
// not followed). Raises EFileError when the file cannot be created or
// written; a file that could not be written whole is removed.
[[nodiscard]] bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The names of the entries of a folder, in no particular order; nothing
// when the folder cannot be read. Never raises.
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& path);

// The steps of WriteWholeFile, where tests interrupt it.
enum class WriteStep { Create, Write, Flush, Rename };
enum class WriteOutcome {
    Proceed,
    // The step fails as the system would report it (half the bytes
    // written at Write): the temporary file is removed, EFileError raised.
    Fail,
    // The program stops right there, as if killed: the step does not run
    // and nothing is cleaned up; EAbort is raised.
    Die,
};
using WriteSeam = std::function<WriteOutcome(WriteStep step, const std::string& path)>;
// Installs `seam` for this thread's writes (empty: none); returns the one
// before.
WriteSeam SetWriteSeam(WriteSeam seam);

// The file's size and modification time; raises EFileError when it is missing.
[[nodiscard]] FileStamp StampOf(const std::string& path);

[[nodiscard]] bool IsRegularFile(const std::string& path);
[[nodiscard]] bool IsDirectory(const std::string& path);

// Up to `count` bytes from the start of a file; nothing when the file cannot
// be opened or read. Never raises.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t count);

// Finds a file below `root` the way a Windows file system would: `relative`
// may use "\" and "/" as separators and every component matches regardless
// of ASCII letter case (an exact match wins over others; among inexact ones
// the first in byte order). "." and ".." are applied to the name itself.
// Returns the path of the existing regular file, or an empty string when
// there is none, when the name is absolute, or when the name or a symbolic
// link along the way would leave `root`. A name in Shift-JIS bytes keeps
// double-byte characters whose second byte is 0x5C ("\\") whole and compares
// them exactly, whatever ASCII letter their second byte looks like.
enum class NameEncoding { Utf8, ShiftJis };
[[nodiscard]] std::string FindFileIgnoringCase(const std::string& root, std::string_view relative,
                                               NameEncoding encoding = NameEncoding::Utf8);

// The full path of the running executable, or an empty string.
[[nodiscard]] std::string ExecutablePath();
[[nodiscard]] std::string CurrentDirectory();

// Whether files can be created in the folder by this process.
[[nodiscard]] bool IsWritableDirectory(const std::string& path);

// Creates the folder and every missing parent; returns whether the folder
// exists afterwards.
bool CreateDirectories(const std::string& path);

// The per-user folders of the XDG base-directory rules: $XDG_CONFIG_HOME and
// $XDG_DATA_HOME when they hold absolute paths, else ~/.config and
// ~/.local/share. No trailing delimiter.
[[nodiscard]] std::string UserConfigHome();
[[nodiscard]] std::string UserDataHome();

}  // namespace vandrel::platform
