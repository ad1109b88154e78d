#pragma once
// Zip archives seen as read-only folders. Mounting an archive makes the
// file-system services of FileSystem.h treat "ARCHIVE/NAME" (the archive's
// own path, then a name inside it) as a file or folder of the archive, so
// that layers above read a game the same way from a folder or an archive.
// No real path can lie below a regular file, so these paths never clash
// with the disk. Mounts last until the program ends; the archive must not
// change meanwhile.

#include <memory>
#include <optional>
#include <string>

#include "platform/ZipArchive.h"

namespace vandrel::platform {

// Opens and checks the archive (raising as ZipArchive::Open does) unless it
// is mounted already; returns the folder that stands for its top: its
// absolute path with a trailing "/".
std::string MountArchive(const std::string& archivePath);

// Forgets a mounted archive, so that its path is an ordinary file again (a
// program that opens many archives in turn, as a fuzzer does, would
// otherwise keep them all). Entries read from it before stay valid.
void UnmountArchive(const std::string& archivePath);

// Whether the file starts as a zip archive does. Never raises.
[[nodiscard]] bool LooksLikeZipArchive(const std::string& path);

struct ArchiveLocation {
    std::shared_ptr<const ZipArchive> Archive;
    std::string Name;  // inside the archive, without leading or trailing "/"
};

// The mounted archive `path` points into, with the name inside it; nothing
// for a path outside every mounted archive.
[[nodiscard]] std::optional<ArchiveLocation> LocateInArchive(const std::string& path);

}  // namespace vandrel::platform
