#include "platform/ArchiveMounts.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/FileSystem.h"

namespace vandrel::platform {
namespace {

struct MountTable {
    std::mutex Mutex;
    // By the mount folder, with its trailing "/".
    std::map<std::string, std::shared_ptr<const ZipArchive>, std::less<>> Archives;
};

MountTable& Mounts() {
    static MountTable table;
    return table;
}

std::string MountFolderOf(const std::string& archivePath) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(archivePath, error);
    if (error) absolute = archivePath;
    return absolute.lexically_normal().string() + "/";
}

std::string TrimSlashes(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    return std::string(name);
}

}  // namespace

std::string MountArchive(const std::string& archivePath) {
    std::string folder = MountFolderOf(archivePath);
    MountTable& table = Mounts();
    {
        const std::scoped_lock lock(table.Mutex);
        if (table.Archives.contains(folder)) return folder;
    }
    std::shared_ptr<const ZipArchive> archive = ZipArchive::Open(archivePath);
    const std::scoped_lock lock(table.Mutex);
    table.Archives.try_emplace(folder, std::move(archive));
    return folder;
}

void UnmountArchive(const std::string& archivePath) {
    MountTable& table = Mounts();
    const std::scoped_lock lock(table.Mutex);
    table.Archives.erase(MountFolderOf(archivePath));
}

bool LooksLikeZipArchive(const std::string& path) {
    if (!IsRegularFile(path)) return false;
    const auto head = ReadFileHead(path, 4);
    // A local file header, or the end record of an empty archive.
    return head && head->size() == 4 && (*head)[0] == 'P' && (*head)[1] == 'K' &&
           (((*head)[2] == 3 && (*head)[3] == 4) || ((*head)[2] == 5 && (*head)[3] == 6));
}

std::optional<ArchiveLocation> LocateInArchive(const std::string& path) {
    MountTable& table = Mounts();
    const std::scoped_lock lock(table.Mutex);
    if (table.Archives.empty()) return std::nullopt;
    // The mount folder that sorts last at or before the path is the only one
    // that can be its prefix, as no mount lies inside another. The archive's
    // own path, without the "/", stays the file it is.
    auto it = table.Archives.upper_bound(path);
    if (it == table.Archives.begin()) return std::nullopt;
    --it;
    if (path.compare(0, it->first.size(), it->first) != 0) return std::nullopt;
    return ArchiveLocation{it->second, TrimSlashes(std::string_view(path).substr(it->first.size()))};
}

}  // namespace vandrel::platform
