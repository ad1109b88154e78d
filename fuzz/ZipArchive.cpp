// Opens arbitrary bytes as a game in a zip archive. A refused archive or a
// damaged entry raises the file error; anything else (a crash, a hang,
// another exception) is a finding. What opens must list each name once,
// as a file or as a folder, never both; read every file at its recorded
// size within the size cap or refuse it; and, mounted, resolve its plain
// names to themselves in any letter case, never to a place outside it.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/ZipArchive.h"

namespace {

using vandrel::platform::ZipArchive;

// Small enough that an input cannot make the fuzzer slow by asking for
// hundreds of megabytes, large enough for deflate to reach it from 64 KiB.
constexpr std::uint64_t LargestEntry = 1 << 20;

// Each process writes its inputs to a file of its own, as the archive
// reader opens a path, and removes it when it exits.
class InputFolder {
public:
    InputFolder()
        : folder_(std::filesystem::temp_directory_path() / ("vandrel-fuzz-zip-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~InputFolder() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    [[nodiscard]] std::string Archive() const { return (folder_ / "Game.zip").string(); }

private:
    std::filesystem::path folder_;
};

const std::string& InputPath() {
    static const InputFolder folder;
    static const std::string path = folder.Archive();
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) __builtin_trap();
}

// Every file below `folder`, by its full name; a name listed twice, or as
// both a file and a folder, is a finding.
void CollectFiles(const ZipArchive& archive, const std::string& folder, std::vector<std::string>& files) {
    const std::vector<std::string> entries = archive.FolderEntries(folder);
    if (std::set<std::string>(entries.begin(), entries.end()).size() != entries.size()) __builtin_trap();
    for (const std::string& entry : entries) {
        std::string name = folder;
        if (!name.empty()) name += '/';
        name += entry;
        const bool isFile = archive.IsFile(name);
        if (isFile == archive.IsFolder(name)) __builtin_trap();
        if (isFile) {
            files.push_back(name);
        } else {
            CollectFiles(archive, name, files);
        }
    }
}

void CheckRead(const ZipArchive& archive, const std::string& name) {
    const auto size = archive.FileSize(name);
    if (!size || *size > LargestEntry) __builtin_trap();
    try {
        if (archive.Read(name, 16).size() != std::min<std::uint64_t>(*size, 16)) __builtin_trap();
        if (archive.Read(name).size() != *size) __builtin_trap();
    } catch (const vandrel::EFileError&) {
        // A damaged entry or one whose size lies is refused when it is read.
    }
}

// Names the game data could use unchanged: printable ASCII without the
// Windows separator, and no empty, "." or ".." part.
bool IsPlainName(const std::string& name) {
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; })) {
        return false;
    }
    const std::string padded = "/" + name + "/";
    return padded.find("//") == std::string::npos && padded.find("/./") == std::string::npos &&
           padded.find("/../") == std::string::npos;
}

std::string Upper(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name;
}

void CheckResolution(const std::string& top, const std::string& name) {
    using vandrel::platform::FindFileIgnoringCase, vandrel::platform::LocateInArchive;
    using vandrel::platform::NameEncoding;
    for (const std::string& asked : {name, Upper(name)}) {
        const std::string found = FindFileIgnoringCase(top, asked, NameEncoding::ShiftJis);
        const auto location = LocateInArchive(found);
        if (!location || Upper(location->Name) != Upper(name)) __builtin_trap();
        if (asked == name && location->Name != name) __builtin_trap();
    }
    if (!FindFileIgnoringCase(top, "../" + name, NameEncoding::ShiftJis).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrel;
    WriteInput(data, size);
    std::unique_ptr<ZipArchive> archive;
    try {
        archive = ZipArchive::Open(InputPath(), platform::ArchiveLimits{LargestEntry});
    } catch (const EFileError&) {
        return 0;
    }
    std::vector<std::string> files;
    CollectFiles(*archive, "", files);
    for (const std::string& name : files) CheckRead(*archive, name);

    const std::string top = platform::MountArchive(InputPath());
    for (const std::string& name : files) {
        if (IsPlainName(name)) CheckResolution(top, name);
    }
    platform::UnmountArchive(InputPath());
    return 0;
}
