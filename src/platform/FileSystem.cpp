/*
 * File access that treats mounted archives and the disk alike. Each query first asks
 * LocateInArchive and answers from the archive when the path lies in one; otherwise it uses stdio,
 * POSIX calls or std::filesystem. Writes go only to disk. WriteWholeFile replaces a file through a
 * temporary file, fsync and rename, and a per-thread seam can fail or abort each step;
 * WriteNewFile only creates. FindFileIgnoringCase resolves a game's relative name component by
 * component, ignoring ASCII letter case and respecting Shift-JIS, and refuses any result outside
 * the root. Failures raise EFileError with the system's message, except where a function returns
 * empty, false or nothing instead.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FolderSync.h"
#include "platform/TextCodec.h"

namespace vandrel::platform {
namespace fs = std::filesystem;

namespace {

// Closes the file on scope exit. Code that must check fclose's result releases the handle first.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// errno must still hold the failing call's code. Callers that call other functions in between save
// and restore it.
[[noreturn]] void RaiseFileError(const std::string& what, const std::string& path) {
    throw EFileError(what + " \"" + path + "\": " + std::strerror(errno));
}

// Raw names are in the running game's code page.
bool IsShiftJisLeadByte(char c) { return IsGameLeadByte(static_cast<unsigned char>(c)); }

// In Shift-JIS text the second byte of a double-byte character may be an
// ASCII letter without being one, so whole characters compare exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b, NameEncoding encoding) {
    // Equal lengths also make b[i + 1] valid below.
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A lead byte and its trail byte must match exactly. A lead byte in the last place is
        // compared like any single byte.
        if (encoding == NameEncoding::ShiftJis && IsShiftJisLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Such names are refused rather than resolved against the root.
bool IsAbsoluteName(std::string_view name) {
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return true;
    // A drive letter such as "C:" is absolute on the system the data came from.
    return name.size() >= 2 && name[1] == ':';
}

// The next separator at or after `start`. In Shift-JIS text the second byte
// of a double-byte character may be "\\" (0x5C) without being one.
std::size_t NextSeparator(std::string_view name, std::size_t start, NameEncoding encoding) {
    for (std::size_t i = start; i < name.size(); ++i) {
        if (name[i] == '/' || name[i] == '\\') return i;
        // Skips the trail byte so it is never taken for a separator.
        if (encoding == NameEncoding::ShiftJis && IsShiftJisLeadByte(name[i])) ++i;
    }
    return name.size();
}

// Splits a Windows- or POSIX-style relative name into components and applies
// "." and "..". Nothing when ".." would climb above the start.
std::optional<std::vector<std::string>> NormalizedComponents(std::string_view name, NameEncoding encoding) {
    std::vector<std::string> components;
    std::size_t start = 0;
    // The loop uses <= so that a name ending in a separator gives one last, empty part before
    // start moves past the end. Example: "a/../b/" gives ["b"], while "../x" gives nothing.
    while (start <= name.size()) {
        const std::size_t end = NextSeparator(name, start, encoding);
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            // Climbing above the start is refused, not clamped.
            if (components.empty()) return std::nullopt;
            components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.emplace_back(part);
        }
        start = end + 1;
    }
    return components;
}

// Works on the disk and in mounted archives alike.
bool HasKind(const fs::path& path, bool wantDirectory) {
    return wantDirectory ? IsDirectory(path.string()) : IsRegularFile(path.string());
}

// The entry of `folder` named `component` regardless of letter case.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& component, bool wantDirectory,
                                  NameEncoding encoding) {
    // The exact name wins without a scan, even when other spellings also exist.
    const fs::path exact = folder / component;
    if (HasKind(exact, wantDirectory)) return exact;
    std::optional<std::string> best;
    for (const std::string& entryName : FolderEntries(folder.string())) {
        if (!EqualsIgnoringAsciiCase(component, entryName, encoding)) continue;
        if (!HasKind(folder / entryName, wantDirectory)) continue;
        // Several entries may match in different case. The smallest by byte order wins, so the
        // result does not depend on listing order. Example: "Data" and "DATA" both match "data",
        // and "DATA" is chosen.
        if (!best || entryName < *best) best = entryName;
    }
    if (!best) return std::nullopt;
    return folder / *best;
}

bool IsInside(const fs::path& path, const fs::path& root) {
    // An archive has no links, and ".." was applied to the name before.
    if (LocateInArchive(root.string())) return true;
    std::error_code error;
    // canonical resolves links and fails for a missing path, which then counts as outside.
    const fs::path realRoot = fs::canonical(root, error);
    if (error) return false;
    const fs::path realPath = fs::canonical(path, error);
    if (error) return false;
    auto rootPart = realRoot.begin();
    auto pathPart = realPath.begin();
    // The path must begin with every root component. Example: root /games/x and path /games/xy/a
    // differ at the root's last component, so the path is outside.
    for (; rootPart != realRoot.end(); ++rootPart, ++pathPart) {
        // A trailing empty component comes from a root given with a delimiter.
        if (rootPart->empty()) continue;
        if (pathPart == realPath.end() || *rootPart != *pathPart) return false;
    }
    return true;
}

std::string HomeDirectory() {
    // HOME first, then the password database, then the file system root.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
    // Relative values are invalid by the base-directory rules and are ignored.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    return (fs::path(HomeDirectory()) / fallbackBelowHome).string();
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    // An archive entry comes whole from the archive, which raises its own errors.
    if (const auto location = LocateInArchive(path)) return location->Archive->Read(location->Name);
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) RaiseFileError("Cannot open file", path);
    std::vector<std::uint8_t> bytes;
    // Room for the whole file at once: grown step by step, a large file
    // would be held twice while the last step copies it.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        // A size of 0 or -1 reserves nothing, and reading still works by growing the vector.
        const long size = std::ftell(file.get());
        if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
        std::rewind(file.get());
    }
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means end of file or an error; ferror tells which.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) RaiseFileError("Cannot read file", path);
    return bytes;
}

namespace {

// thread_local: a seam set on one thread affects only writes made on that thread.
thread_local WriteSeam writeSeam;

// With no seam every step proceeds. A Fail sets errno to EIO, so RaiseFileError reports an I/O
// error.
WriteOutcome AtStep(WriteStep step, const std::string& path) {
    if (!writeSeam) return WriteOutcome::Proceed;
    const WriteOutcome outcome = writeSeam(step, path);
    if (outcome == WriteOutcome::Fail) errno = EIO;
    return outcome;
}

}  // namespace

// Returns the previous seam so the caller can restore it.
WriteSeam SetWriteSeam(WriteSeam seam) {
    WriteSeam before = std::move(writeSeam);
    writeSeam = std::move(seam);
    return before;
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary sits next to the target, so the rename stays within one folder.
    const std::string temporary = path + ".tmp";
    // Closes and deletes the partial temporary before raising.
    const auto fail = [&](FileHandle& file, const char* what) {
        file.reset();
        std::remove(temporary.c_str());
        RaiseFileError(what, path);
    };
    {
        const WriteOutcome create = AtStep(WriteStep::Create, path);
        // Die throws EAbort at once with no cleanup, leaving the files as they are at this step.
        if (create == WriteOutcome::Die) throw EAbort();
        // A Fail at Create skips fopen; errno is already EIO from AtStep.
        FileHandle file(create == WriteOutcome::Proceed ? std::fopen(temporary.c_str(), "wb") : nullptr);
        if (!file) RaiseFileError("Cannot create file", temporary);
        const WriteOutcome write = AtStep(WriteStep::Write, path);
        // An interrupted write leaves its first half behind.
        const std::size_t count = write == WriteOutcome::Proceed ? bytes.size() : bytes.size() / 2;
        const bool written = std::fwrite(bytes.data(), 1, count, file.get()) == count;
        if (write == WriteOutcome::Die) {
            // The half written is flushed before EAbort, and the temporary is left in place.
            std::fflush(file.get());
            throw EAbort();
        }
        if (write == WriteOutcome::Fail || !written) fail(file, "Cannot write file");
        const WriteOutcome flush = AtStep(WriteStep::Flush, path);
        if (flush == WriteOutcome::Die) throw EAbort();
        // fflush hands the data to the kernel and fsync to the device, before the rename replaces
        // the old file. A Fail skips both calls, with errno already EIO.
        if (flush == WriteOutcome::Fail || std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0) {
            fail(file, "Cannot write file");
        }
        // Released first so a failing fclose is not repeated by the handle.
        if (std::fclose(file.release()) != 0) {
            std::remove(temporary.c_str());
            RaiseFileError("Cannot write file", path);
        }
    }
    std::error_code error;
    const WriteOutcome rename = AtStep(WriteStep::Rename, path);
    if (rename == WriteOutcome::Die) throw EAbort();
    if (rename == WriteOutcome::Fail) {
        // A Fail at Rename is reported like a real rename error.
        error = std::make_error_code(std::errc::io_error);
    } else {
        fs::rename(temporary, path, error);
    }
    if (error) {
        std::remove(temporary.c_str());
        throw EFileError("Cannot write file \"" + path + "\": " + error.message());
    }
    SyncFolderOf(path);
}

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // O_EXCL refuses any existing name, a dangling symbolic link included,
    // so the write can never land outside the folder or on another file.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        // An existing name is an ordinary outcome, reported as false rather than raised.
        if (errno == EEXIST) return false;
        RaiseFileError("Cannot create file", path);
    }
    FileHandle file(::fdopen(descriptor, "wb"));
    if (!file) {
        ::close(descriptor);
        // The empty new file is removed, because O_EXCL would refuse a later attempt with the same
        // name.
        std::remove(path.c_str());
        RaiseFileError("Cannot create file", path);
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() && std::fflush(file.get()) == 0;
    // fclose runs even after a failed write, so the descriptor is never kept open.
    const bool closed = std::fclose(file.release()) == 0;
    if (!closed || !written) {
        // remove may change errno, so the write's errno is kept for the message.
        const int reason = errno;
        std::remove(path.c_str());
        errno = reason;
        RaiseFileError("Cannot write file", path);
    }
    return true;
}

std::vector<std::string> FolderEntries(const std::string& path) {
    if (const auto location = LocateInArchive(path)) return location->Archive->FolderEntries(location->Name);
    std::vector<std::string> names;
    std::error_code error;
    // Stops silently at the first error, so an unreadable folder gives the names read so far, or
    // none.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

FileStamp StampOf(const std::string& path) {
    if (const auto location = LocateInArchive(path)) {
        const auto size = location->Archive->FileSize(location->Name);
        // Every entry of one archive takes the archive's modification time, scaled from seconds to
        // nanoseconds. Example: 12 s becomes 12,000,000,000.
        if (!size) throw EFileError("Cannot open file \"" + path + "\": No such file");
        constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
        return FileStamp{*size, location->Archive->ModifiedSeconds() * kNanosecondsPerSecond};
    }
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) throw EFileError("Cannot open file \"" + path + "\": " + error.message());
    const auto time = fs::last_write_time(path, error);
    if (error) throw EFileError("Cannot open file \"" + path + "\": " + error.message());
    // The count of file_time_type ticks since that clock's epoch. Its unit and epoch are the
    // library's own.
    return FileStamp{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

bool IsRegularFile(const std::string& path) {
    if (const auto location = LocateInArchive(path)) return location->Archive->IsFile(location->Name);
    std::error_code error;
    // Any error, a missing path included, gives false.
    return fs::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
    if (const auto location = LocateInArchive(path)) return location->Archive->IsFolder(location->Name);
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::vector<std::uint8_t>> ReadFileHead(const std::string& path, std::size_t count) {
    if (const auto location = LocateInArchive(path)) {
        // An archive read failure gives nothing, like a file that cannot be opened.
        if (!location->Archive->IsFile(location->Name)) return std::nullopt;
        try {
            return location->Archive->Read(location->Name, count);
        } catch (const EFileError&) {
            return std::nullopt;
        }
    }
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    // Example: count 16 on a 10-byte file gives 10 bytes; a read error gives nothing.
    std::vector<std::uint8_t> bytes(count);
    const std::size_t got = std::fread(bytes.data(), 1, count, file.get());
    if (std::ferror(file.get())) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

std::string FindFileIgnoringCase(const std::string& root, std::string_view relative, NameEncoding encoding) {
    // An empty string means not found.
    if (root.empty() || IsAbsoluteName(relative)) return {};
    const auto components = NormalizedComponents(relative, encoding);
    // A name made only of separators or "." has no components and is refused.
    if (!components || components->empty()) return {};
    fs::path current(root);
    for (std::size_t i = 0; i < components->size(); ++i) {
        // Every component but the last must be a folder, and the last must be a regular file.
        const bool last = i + 1 == components->size();
        const auto next = FindEntry(current, (*components)[i], !last, encoding);
        if (!next) return {};
        current = *next;
    }
    // The lookups followed real names, so a link could still lead out of the root; this check
    // compares resolved paths.
    if (!IsInside(current, root)) return {};
    return current.string();
}

std::string ExecutablePath() {
    std::error_code error;
    // Empty when the link cannot be read.
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string CurrentDirectory() {
    std::error_code error;
    const fs::path path = fs::current_path(error);
    return error ? std::string() : path.string();
}

bool IsWritableDirectory(const std::string& path) {
    // Adding entries to a folder needs both write and search permission.
    return IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool CreateDirectories(const std::string& path) {
    std::error_code error;
    // The error is ignored because the result is whether a folder exists afterwards. One that
    // already existed counts as success.
    fs::create_directories(path, error);
    return IsDirectory(path);
}

// Example: with XDG_CONFIG_HOME unset and HOME at /home/u, the result is /home/u/.config.
std::string UserConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace vandrel::platform
