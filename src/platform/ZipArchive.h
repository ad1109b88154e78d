#pragma once
// A zip archive read in place: its entries are checked when it is opened and
// read one at a time when asked for, so memory holds only the list of names,
// never the archive's contents. Names are kept as the archive stores them
// (Shift-JIS or UTF-8 bytes, "/" between folders); folders that only appear
// in the names of files count as folders.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vandrel::platform {

struct ArchiveLimits {
    // No game file comes near this (the largest are movies and streamed
    // music of some tens of megabytes), and an entry is held whole in memory
    // while it is used, so a larger one is taken for a zip bomb.
    std::uint64_t LargestEntry = 256ull << 20;
};

class ZipArchive {
public:
    // Opens and checks the archive. Raises EFileError ("Cannot open archive
    // \"PATH\": REASON") for a file that is not a whole zip archive, and for
    // one holding a name that is absolute or climbs out with "..", the same
    // name twice, an encrypted entry, an entry in a compression method this
    // build cannot read, or one larger than `limits.LargestEntry`.
    [[nodiscard]] static std::unique_ptr<ZipArchive> Open(const std::string& path, ArchiveLimits limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // `name` is a path inside the archive without leading or trailing "/";
    // the empty name is the top folder.
    [[nodiscard]] bool IsFile(std::string_view name) const;
    [[nodiscard]] bool IsFolder(std::string_view name) const;
    // The names of the files and folders directly in a folder.
    [[nodiscard]] std::vector<std::string> FolderEntries(std::string_view folder) const;
    [[nodiscard]] std::optional<std::uint64_t> FileSize(std::string_view name) const;
    [[nodiscard]] std::int64_t ModifiedSeconds() const { return modifiedSeconds_; }

    // The whole entry, or its first `limit` bytes. Raises EFileError naming
    // the entry when it is missing, damaged (a failed check sum or
    // decompression) or when its data is longer or shorter than its
    // recorded size.
    [[nodiscard]] std::vector<std::uint8_t> Read(std::string_view name,
                                                 std::optional<std::uint64_t> limit = std::nullopt) const;

    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    struct Entry {
        std::uint64_t Index = 0;
        std::uint64_t Size = 0;
    };
    struct Handle;

    ZipArchive(std::string path, std::unique_ptr<Handle> handle);
    // The file, if any, named as one of the folders `name` lies in.
    [[nodiscard]] std::optional<std::string> FileAmongFoldersOf(const std::string& name) const;
    void AddEntry(std::string name, std::uint64_t index, std::uint64_t size);
    void AddFolder(const std::string& name);
    [[noreturn]] void RaiseEntryError(std::string_view name, const std::string& reason) const;

    std::string path_;
    std::unique_ptr<Handle> handle_;
    std::int64_t modifiedSeconds_ = 0;
    std::unordered_map<std::string, Entry> files_;
    std::unordered_map<std::string, std::vector<std::string>> folders_;
    // libzip's archive handle is not safe to share between threads.
    mutable std::mutex readMutex_;
};

}  // namespace vandrel::platform
