/*
 * Indexes a zip archive through libzip once when it opens, then answers name and folder queries
 * from two maps. Open rejects empty, absolute or climbing names, repeated names, encrypted
 * entries, unreadable compression methods and entries over the size limit. files_ maps each file
 * name to its archive index and expanded size. folders_ maps each folder, the empty top folder
 * included, to the leaf names directly inside it. Read opens one entry by index under a mutex and
 * checks its length against the recorded size; the libzip handle stays open for the archive's
 * whole life.
 */
#include "platform/ZipArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include "platform/Exception.h"

namespace vandrel::platform {

// Keeps libzip's type out of the header; zip_discard closes the archive without writing anything
// back.
struct ZipArchive::Handle {
    struct Closer {
        void operator()(zip_t* archive) const { zip_discard(archive); }
    };
    std::unique_ptr<zip_t, Closer> Archive;
};

namespace {

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// zip_open fails before any archive handle exists, so its error code is turned into text through a
// zip_error_t.
std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

[[noreturn]] void RaiseArchiveError(const std::string& path, const std::string& reason) {
    std::string message = "Cannot open archive \"";
    message.append(path).append("\": ").append(reason);
    throw EFileError(message);
}

// Splits on every "/" and keeps empty parts: "a//b/" gives "a", "", "b", "". The loop runs while
// start <= size, so a trailing slash still yields its final empty part.
std::vector<std::string_view> Components(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Zip names separate folders with "/" only; "\\" may be the second byte of a
// Shift-JIS character, so it never counts as a separator here.
std::optional<std::string> Problem(std::string_view name) {
    // Rejected first because Open later reads name.back().
    if (name.empty()) return "an entry without a name";
    // A ':' as second byte catches drive names such as "C:x".
    if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return "an absolute name";
    for (const std::string_view part : Components(name)) {
        // Only a whole ".." part counts, so "a..b" passes.
        if (part == "..") return "a name that climbs out of the archive";
    }
    return std::nullopt;
}

// Built by appending: GCC 12 at -O3 warns falsely on a literal + a temporary.
std::string Quoted(std::string_view name) {
    std::string quoted = "\"";
    quoted.append(name).append("\"");
    return quoted;
}

// ParentOf("a/b/c") is "a/b"; a name without "/" has the empty top folder as its parent.
std::string ParentOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string LeafOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The archive file's modification time in seconds as stat reports it; zero when stat fails.
std::int64_t ModifiedSecondsOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_mtime) : 0;
}

}  // namespace

ZipArchive::ZipArchive(std::string path, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), handle_(std::move(handle)), modifiedSeconds_(ModifiedSecondsOf(path_)) {
    // The top folder exists even in an archive with no entries, so IsFolder("") is true.
    folders_[""];
}

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, ArchiveLimits limits) {
    int code = 0;
    // Stricter checks make a cut archive or one whose local headers
    // disagree with its directory fail here rather than in play.
    zip_t* opened = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (opened == nullptr) {
        // ZIP_ER_EXISTS is reported as a repeated name; any other code gets libzip's own text.
        RaiseArchiveError(path, code == ZIP_ER_EXISTS ? "a name is there twice" : ErrorText(code));
    }
    auto handle = std::make_unique<Handle>();
    handle->Archive.reset(opened);
    // The archive owns the handle from here, so any error raised below discards the libzip archive
    // with it.
    std::unique_ptr<ZipArchive> archive(new ZipArchive(path, std::move(handle)));

    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t status;
        zip_stat_init(&status);
        // ZIP_FL_ENC_RAW gives the name's bytes as stored, without conversion to UTF-8, so
        // Shift-JIS names stay as they are.
        if (zip_stat_index(opened, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &status) != 0) {
            RaiseArchiveError(path, zip_strerror(opened));
        }
        std::string name = status.name != nullptr ? status.name : "";
        if (const auto problem = Problem(name)) RaiseArchiveError(path, *problem + " " + Quoted(name));
        if (status.encryption_method != ZIP_EM_NONE)
            RaiseArchiveError(path, std::string("the entry ").append(Quoted(name)).append(" is encrypted"));
        // A trailing "/" marks a folder entry; stripping it makes "a/" and the files under "a"
        // share the key "a".
        const bool isFolder = name.back() == '/';
        if (isFolder) name.pop_back();
        // A file may not stand where a later name needs a folder.
        if (const auto file = archive->FileAmongFoldersOf(name)) {
            RaiseArchiveError(path, std::string("the name ").append(Quoted(*file)).append(" is there twice"));
        }
        if (isFolder) {
            // A folder entry after a file of the same name is a repeated name.
            if (archive->files_.contains(name))
                RaiseArchiveError(path, std::string("the name ").append(Quoted(name)).append(" is there twice"));
            // AddFolder does nothing for a folder already implied by earlier files, so "a/" after
            // "a/x" is accepted.
            archive->AddFolder(name);
            continue;
        }
        if (!zip_compression_method_supported(status.comp_method, 0)) {
            RaiseArchiveError(path, std::string("the entry ")
                                        .append(Quoted(name))
                                        .append(" is compressed in a method this player cannot read"));
        }
        if (status.size > limits.LargestEntry) {
            RaiseArchiveError(path, std::string("the entry ")
                                        .append(Quoted(name))
                                        .append(" expands to ")
                                        .append(std::to_string(status.size))
                                        .append(" bytes, more than the ")
                                        .append(std::to_string(limits.LargestEntry))
                                        .append(" a game file may have"));
        }
        // Both maps are checked: a file "a" after a file "a/x", which made "a" a folder, is a
        // repeated name too.
        if (archive->files_.contains(name) || archive->folders_.contains(name)) {
            RaiseArchiveError(path, std::string("the name ").append(Quoted(name)).append(" is there twice"));
        }
        archive->AddEntry(std::move(name), static_cast<std::uint64_t>(index), status.size);
    }
    return archive;
}

std::optional<std::string> ZipArchive::FileAmongFoldersOf(const std::string& name) const {
    // Walks up from the direct parent: for "a/b/c" it checks "a/b", then "a", and stops at the
    // empty top name.
    for (std::string folder = ParentOf(name); !folder.empty(); folder = ParentOf(folder)) {
        if (files_.contains(folder)) return folder;
    }
    return std::nullopt;
}

void ZipArchive::AddFolder(const std::string& name) {
    // The recursion ends at a known folder, and the top folder "" is present from the constructor,
    // so every chain of parents ends there.
    if (folders_.contains(name)) return;
    const std::string parent = ParentOf(name);
    // Parents are added before the child, and a folder's leaf is listed in its parent only the
    // first time it is seen, so no folder is listed twice.
    AddFolder(parent);
    folders_[name];
    folders_[parent].push_back(LeafOf(name));
}

void ZipArchive::AddEntry(std::string name, std::uint64_t index, std::uint64_t size) {
    const std::string parent = ParentOf(name);
    AddFolder(parent);
    folders_[parent].push_back(LeafOf(name));
    files_.emplace(std::move(name), Entry{index, size});
}

bool ZipArchive::IsFile(std::string_view name) const { return files_.contains(std::string(name)); }

bool ZipArchive::IsFolder(std::string_view name) const { return folders_.contains(std::string(name)); }

// Returns a copy; an unknown name, or a file's name, gives an empty list rather than an error.
std::vector<std::string> ZipArchive::FolderEntries(std::string_view folder) const {
    const auto found = folders_.find(std::string(folder));
    return found == folders_.end() ? std::vector<std::string>() : found->second;
}

std::optional<std::uint64_t> ZipArchive::FileSize(std::string_view name) const {
    const auto found = files_.find(std::string(name));
    if (found == files_.end()) return std::nullopt;
    return found->second.Size;
}

void ZipArchive::RaiseEntryError(std::string_view name, const std::string& reason) const {
    std::string message = "Cannot read file ";
    message.append(Quoted(name)).append(" in the archive \"").append(path_).append("\": ").append(reason);
    throw EFileError(message);
}

std::vector<std::uint8_t> ZipArchive::Read(std::string_view name, std::optional<std::uint64_t> limit) const {
    const auto found = files_.find(std::string(name));
    if (found == files_.end()) RaiseEntryError(name, "No such file");
    const Entry& entry = found->second;
    // With a limit of 100 on a 1000-byte entry, 100 bytes are read and the end checks below are
    // skipped.
    const std::uint64_t wanted = limit ? std::min(*limit, entry.Size) : entry.Size;

    // file is declared after the lock and so is closed before the lock is released.
    const std::scoped_lock lock(readMutex_);
    zip_t* archive = handle_->Archive.get();
    EntryHandle file(zip_fopen_index(archive, entry.Index, 0));
    if (!file) RaiseEntryError(name, zip_strerror(archive));
    std::vector<std::uint8_t> bytes(wanted);
    std::uint64_t got = 0;
    // zip_fread may return fewer bytes than asked, so it loops; a zero return before `wanted`
    // bytes means the stored data ended early.
    while (got < wanted) {
        const zip_int64_t read = zip_fread(file.get(), bytes.data() + got, wanted - got);
        if (read < 0) RaiseEntryError(name, zip_file_strerror(file.get()));
        if (read == 0) RaiseEntryError(name, "the data is shorter than the recorded size");
        got += static_cast<std::uint64_t>(read);
    }
    if (wanted < entry.Size) return bytes;
    // Reading past the end also makes libzip compare the check sum.
    std::uint8_t extra = 0;
    const zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (more < 0) RaiseEntryError(name, zip_file_strerror(file.get()));
    // Any byte after the recorded size means the data is longer than the directory says.
    if (more > 0) RaiseEntryError(name, "the data is longer than the recorded size");
    return bytes;
}

}  // namespace vandrel::platform
