// vandrel-kit unpack and pack: a game folder to a source tree and back (the
// layout is described in SourceTree.h and docs/source-trees.md).
//
// Both commands walk their input folder without following symbolic links
// and write their output through folder handles opened without following
// them either, so neither a link in the input nor one planted in the output
// makes them read or write anywhere else.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/kit/KitArchive.h"
#include "app/kit/KitCodePage.h"
#include "app/kit/KitCommands.h"
#include "app/kit/KitFormats.h"
#include "app/kit/SourceTree.h"
#include "orvale/OrvaleImage.h"
#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace vandrel::kit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// From is the folder read and To the folder written. Force lets To already hold files. Each
// Excludes pattern is matched by MatchesAny against a path relative to From.
struct Options {
    std::string From;
    std::string To;
    bool Force = false;
    std::vector<std::string> Excludes;
};

// Problems make the command end with status 1 (the output is written as far
// as it could be); notes only inform.
class Report {
public:
    // The stream is held by reference, so it must outlive the report.
    explicit Report(std::ostream& err) : err_(err) {}
    // Each problem adds one to the count that Run turns into exit status 1.
    void Problem(const std::string& path, const std::string& message) {
        err_ << "vandrel-kit: " << platform::DisplayText(path) << ": " << message << "\n";
        ++problems_;
    }
    void Note(const std::string& path, const std::string& message) {
        err_ << "vandrel-kit: note: " << platform::DisplayText(path) << ": " << message << "\n";
    }
    [[nodiscard]] int Problems() const { return problems_; }

private:
    std::ostream& err_;
    int problems_ = 0;
};

// The message of the exception being handled; call only inside a catch.
std::string CurrentError() {
    // Rethrowing the exception being handled lets the catch clauses sort it by type, in order. An
    // EReadError gets its detail in brackets, so message "bad" with detail "x" becomes "bad (x)".
    // Running out of memory gets the fixed OutOfMemory text, and any other std::exception gives
    // its what().
    try {
        throw;
    } catch (const EReadError& error) {
        std::string message = error.what();
        if (!error.Detail().empty()) message += " (" + error.Detail() + ")";
        return message;
    } catch (const Json::exception& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return Messages::OutOfMemory;
    } catch (const std::exception& error) {
        return error.what();
    }
}

// "1 image", "3 images".
std::string Count(int count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder stands for the walk's root, so Join("", "a") is "a" while Join("maps", "a")
    // is "maps/a".
    return folder.empty() ? name : folder + "/" + name;
}

// errno is read at the moment of the call, so this must follow the failing call before anything
// else can change errno.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// A regular file's bytes. O_NONBLOCK keeps a FIFO put in place of the file
// from stalling the open; anything but a regular file is refused.
Bytes ReadInputFile(const std::string& path) {
    // A path inside a mounted archive is read through the platform layer instead of open().
    if (platform::LocateInArchive(path)) return platform::ReadWholeFile(path);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EFileError(SystemError("cannot be read"));
    struct stat info {};
    Bytes bytes;
    std::string failure;
    if (::fstat(fd, &info) != 0) {
        failure = SystemError("cannot be read");
    } else if (!S_ISREG(info.st_mode)) {
        failure = "is not a regular file";
    } else {
        // The buffer is sized from fstat and filled until it is full or read reports end of file.
        // The resize after the loop trims it to the bytes actually read. A file that shrank
        // meanwhile therefore yields fewer bytes, and one that grew is cut at the fstat size.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                failure = SystemError("cannot be read");
                break;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    // The failure is kept as text so that the descriptor is closed on every path before the throw.
    if (!failure.empty()) throw EFileError(failure);
    return bytes;
}

// The folder a command writes into, held open; every folder and file below
// it is reached from this handle one name at a time, never through a link.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& root) {
        fd_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) throw EFileError(SystemError("cannot be opened as a folder"));
    }
    ~OutputFolder() { ::close(fd_); }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // OpenFolder creates every missing part of the path. The handle it returns is not needed here,
    // so it is closed at once.
    void MakeFolder(const std::string& relative) { ::close(OpenFolder(relative)); }

    // Writes through a hidden temporary name in the same folder, renamed over
    // the file at the end, so that an interrupted run leaves no half file
    // under the real name. The rename replaces a link rather than following it.
    void Write(const std::string& relative, const Bytes& bytes) {
        // For "maps/Map0001.lmu" the folder is "maps", the name is "Map0001.lmu" and the temporary
        // is ".Map0001.lmu.vandrel-tmp". A name with no slash gives an empty folder, for which
        // OpenFolder returns a copy of the root handle.
        const std::size_t slash = relative.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
        const std::string temporary = "." + name + ".vandrel-tmp";
        const int dir = OpenFolder(folder);
        std::string failure;
        ::unlinkat(dir, temporary.c_str(), 0);
        // Any temporary left by an earlier run was removed just above. O_EXCL and O_NOFOLLOW then
        // make this open fail on anything that appears under that name meanwhile, instead of
        // writing through it.
        const int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            failure = SystemError("cannot be written");
        } else {
            std::size_t done = 0;
            // write may take fewer bytes than asked, so the loop carries on from where it stopped
            // until every byte is written or a call fails.
            while (done < bytes.size() && failure.empty()) {
                const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) failure = SystemError("cannot be written");
                else done += static_cast<std::size_t>(put);
            }
            // A failing close also counts as a failed write, so the rename happens only after
            // every step has succeeded.
            if (::close(fd) != 0 && failure.empty()) failure = SystemError("cannot be written");
            if (failure.empty() && ::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
                failure = SystemError("cannot be written");
            }
            // On any failure the temporary is removed, and the file under the real name stays as
            // it was.
            if (!failure.empty()) ::unlinkat(dir, temporary.c_str(), 0);
        }
        ::close(dir);
        if (!failure.empty()) throw EFileError(failure);
    }

private:
    int OpenFolder(const std::string& relative) {
        // Starts from a duplicate so that fd_ itself is never closed here. Each step opens the
        // next part from the current handle and closes the one before. For "a/b" that means the
        // root copy, then "a", then "b", whose handle is returned for the caller to close. An
        // empty path returns the root copy itself.
        int current = ::dup(fd_);
        if (current < 0) throw EFileError(SystemError("cannot be opened"));
        std::size_t start = 0;
        while (start < relative.size()) {
            std::size_t end = relative.find('/', start);
            if (end == std::string::npos) end = relative.size();
            const std::string part = relative.substr(start, end - start);
            ::mkdirat(current, part.c_str(), 0777);
            // The mkdirat result is ignored because it fails with EEXIST for a folder that already
            // exists; this open decides instead. O_NOFOLLOW with O_DIRECTORY makes a link give
            // ELOOP and a file give ENOTDIR.
            const int next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int error = errno;
            ::close(current);
            if (next < 0) {
                const std::string folder = relative.substr(0, end);
                if (error == ELOOP || error == ENOTDIR) {
                    throw EFileError("the folder \"" + platform::DisplayText(folder) +
                                     "\" is a symbolic link or not a folder; nothing is written through it");
                }
                // errno is saved before the close and put back here, so SystemError describes the
                // failed open and not the close.
                errno = error;
                throw EFileError(SystemError("the folder \"" + platform::DisplayText(folder) + "\" cannot be made"));
            }
            current = next;
            start = end + 1;
        }
        return current;
    }

    int fd_ = -1;
};

// What the walk of the input folder hands to a command for each entry.
class TreeWalk {
public:
    // Walk calls Folder for a subfolder before walking into it, File once per regular file with
    // its bytes, and Hidden for each hidden name. The default Hidden ignores the name.
    virtual ~TreeWalk() = default;
    virtual void Folder(const std::string& relative) = 0;
    virtual void File(const std::string& relative, const std::string& name, const Bytes& bytes) = 0;
    // A hidden name passed over.
    virtual void Hidden(const std::string& /*relative*/) {}
};

// Walks depth first, one folder per call, and reports problems entry by entry so that one bad
// entry does not stop the rest. Names are sorted byte-wise first. As a result, the order of the
// Folder and File calls, and which of two clashing files comes first, does not depend on how the
// system lists the folder.
void Walk(const std::string& root, const std::string& relative, const Options& options, Report& report,
          TreeWalk& walk) {
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    const bool inArchive = platform::LocateInArchive(folder).has_value();
    std::vector<std::string> names;
    std::error_code error;
    if (inArchive) {
        names = platform::FolderEntries(folder);
    } else {
        // Stops at the first listing error, which is then reported for the whole folder while the
        // other folders go on.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
    }
    if (error) {
        report.Problem(folder, "cannot be listed: " + error.message());
        return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = Join(relative, name);
        std::string full = root;
        full.append("/").append(path);
        // Hidden names go to Hidden before the excludes are checked, so they are noted even when a
        // pattern would also leave them out.
        if (IsHiddenName(name)) {
            walk.Hidden(path);
            continue;
        }
        // Patterns see the path relative to the root of the walk, such as "maps/Map0001.lmu".
        if (MatchesAny(options.Excludes, path)) continue;
        // An archive holds only folders and regular files.
        const fs::file_status status =
            !inArchive
                ? fs::symlink_status(full, error)
                : fs::file_status(platform::IsDirectory(full) ? fs::file_type::directory : fs::file_type::regular);
        // symlink_status examines an entry without following it, so a link is seen, and refused,
        // as a link.
        if (error) {
            report.Problem(full, "cannot be examined: " + error.message());
        } else if (fs::is_symlink(status)) {
            report.Problem(full, "is a symbolic link; it is not followed");
        } else if (fs::is_directory(status)) {
            // If the matching output folder cannot be made, the whole subtree is skipped.
            try {
                walk.Folder(path);
            } catch (...) {
                report.Problem(full, CurrentError());
                continue;
            }
            Walk(root, path, options, report, walk);
        } else if (!fs::is_regular_file(status)) {
            report.Problem(full, "is not a regular file; it is left out");
        } else {
            Bytes bytes;
            try {
                // An unreadable file is reported and passed over, and the walk goes on with the
                // next name.
                bytes = ReadInputFile(full);
            } catch (...) {
                report.Problem(full, CurrentError());
                continue;
            }
            walk.File(path, name, bytes);
        }
    }
}

// The member of a tree's data document that names the code page of its text
// when that is not Shift-JIS. A game that does not name its code page in
// VANDREL.ini has it guessed from its database, which the tree holds only as
// JSON; the member keeps the guess with the text it applies to.
constexpr const char* kCodePageMember = "codepage";

// The running code page for a scope, restored after it.
class CodePageScope {
public:
    // Takes the running code page and where it came from. The destructor sets both back, including
    // when the scope is left by an exception.
    CodePageScope() : page_(platform::GameCodePage()), source_(platform::GameCodePageSource()) {}
    ~CodePageScope() { platform::SetGameCodePage(page_, source_); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    platform::CodePage page_;
    platform::CodePageSource source_;
};

// A data file's dump as the tree keeps it.
Json TreeDocument(const DataFileKind& kind, const Bytes& bytes) {
    // A Shift-JIS dump is kept as it is. Otherwise each member is moved into a new object, and the
    // code page member is added right after "format" has been moved.
    Json json = kind.Dump(bytes);
    if (platform::GameCodePage().IsShiftJis()) return json;
    Json document = Json::object();
    for (auto it = json.begin(); it != json.end(); ++it) {
        document[it.key()] = std::move(*it);
        if (it.key() == "format") document[kCodePageMember] = platform::GameCodePage().Name();
    }
    return document;
}

// The data file a tree's document describes, its text in the code page the
// document names, else in the running one.
Bytes BuildTreeDocument(const DataFileKind& kind, Json json) {
    // Without the member, the file is built in the running code page. With it, the value must be a
    // string naming a code page this system knows, or JsonFormatError is raised. The member is
    // erased before Build because a kind's builder may refuse unknown members, as BuildMapTree
    // does.
    const auto member = json.find(kCodePageMember);
    if (member == json.end()) return kind.Build(json);
    const std::optional<platform::CodePage> page =
        member->is_string() ? platform::CodePage::Named(member->get<std::string>()) : std::nullopt;
    if (!page) throw JsonFormatError(std::string(kCodePageMember) + ": not a code page this system can convert");
    json.erase(member);
    // The scope is made before the code page is switched, so the earlier page is back whether
    // Build returns or throws.
    const CodePageScope scope;
    platform::SetGameCodePage(*page, platform::CodePageSource::Setting);
    return kind.Build(json);
}

// The first folder named on a command line, where the game's code page
// setting is looked for.
std::string FirstFolder(const Arguments& args) {
    // Skips options, and the pattern that follows "--exclude", so ["--exclude", "*.bak", "game",
    // "src"] gives "game". Returns an empty string when no folder is named.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--exclude") {
            ++i;
        } else if (!args[i].starts_with("--")) {
            return args[i];
        }
    }
    return {};
}

// Parses the command's arguments; false after printing the usage.
bool ParseOptions(const Arguments& args, const char* usage, Options& options, std::ostream& err) {
    // Options may appear anywhere among the two folders. A trailing "--exclude" with no pattern
    // falls into the unknown-option branch. Any count of non-option arguments other than two
    // prints the usage.
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            options.Force = true;
        } else if (args[i] == "--exclude" && i + 1 < args.size()) {
            options.Excludes.push_back(args[++i]);
        } else if (args[i].starts_with("--")) {
            err << "vandrel-kit: unknown option \"" << args[i] << "\"\n" << usage;
            return false;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) {
        err << usage;
        return false;
    }
    options.From = positional[0];
    options.To = positional[1];
    return true;
}

bool Within(const fs::path& inner, const fs::path& outer) {
    // Compares path components, not characters: Within("/x/a/b", "/x/a") is true but
    // Within("/x/ab", "/x/a") is false. The second test lets a trailing empty component count, so
    // an outer "/x/a/" still contains "/x/a/b".
    const auto [innerEnd, outerEnd] = std::mismatch(inner.begin(), inner.end(), outer.begin(), outer.end());
    return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

// Checks the two folders before anything is written: the input must be a
// folder, the output an empty or new folder (any folder with --force), and
// neither may lie inside the other, or the walk would read what it writes.
// Returns 0 when the command may go on, else its exit status.
int Prepare(const Options& options, const char* what, std::ostream& err) {
    // Returns 1 when a folder is missing, is not a folder or cannot be made. Returns 2 when the
    // folders overlap, or when the output is not empty and --force is not given.
    std::error_code error;
    if (!platform::IsDirectory(options.From)) {
        err << "vandrel-kit: " << options.From << ": no such folder\n";
        return 1;
    }
    // Nothing can be written into an archive, so only folders can overlap.
    const bool fromArchive = platform::LocateInArchive(options.From).has_value();
    // weakly_canonical resolves "..", links and the part of To that does not exist yet, so
    // "src/../game" and "game" compare as the same folder.
    const fs::path from = fs::weakly_canonical(options.From, error);
    const fs::path to = fs::weakly_canonical(options.To, error);
    if (!fromArchive && (error || Within(from, to) || Within(to, from))) {
        err << "vandrel-kit: " << options.From << " and " << options.To << ": one folder lies inside the other\n";
        return 2;
    }
    if (fs::exists(fs::symlink_status(options.To, error))) {
        if (!fs::is_directory(options.To, error)) {
            err << "vandrel-kit: " << options.To << ": not a folder\n";
            return 1;
        }
        if (!options.Force && !fs::is_empty(options.To, error)) {
            err << "vandrel-kit: " << options.To << ": the folder is not empty; " << what
                << " writes only into a new or empty folder unless --force is given (files of the same name are "
                   "then replaced, others kept)\n";
            return 2;
        }
    }
    // Makes the output folder and any missing parents before OutputFolder opens it.
    if (!platform::CreateDirectories(options.To)) {
        err << "vandrel-kit: " << options.To << ": the folder cannot be made\n";
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------------ unpack

class Unpacker : public TreeWalk {
public:
    Unpacker(const Options& options, OutputFolder& output, Report& report)
        : options_(options), output_(output), report_(report) {}

    void Folder(const std::string& relative) override { output_.MakeFolder(relative); }

    void Hidden(const std::string& relative) override {
        report_.Note(Join(options_.From, relative), "hidden names are left out of source trees");
    }

    // folder keeps its trailing slash: "maps/Map0001.lmu" with the name "Map0001.lmu" gives
    // "maps/", and a file at the top gives "".
    void File(const std::string& relative, const std::string& name, const Bytes& bytes) override {
        const std::string source = options_.From + "/" + relative;
        const std::string folder = relative.substr(0, relative.size() - name.size());
        if (!CanCopyUnderOwnName(name)) {
            report_.Problem(source, "its name would be read back as the source of \"" + ReadTreeName(name).GameName +
                                        "\"; rename it to keep it in a source tree");
            return;
        }
        try {
            // Data files and images are converted when their form allows it. When a conversion
            // gives up by returning false, the file falls through to a plain copy under its own
            // name.
            switch (WantedForm(name)) {
                case TreeForm::Data:
                    if (UnpackData(source, folder, name, bytes)) return;
                    break;
                case TreeForm::Image:
                    if (UnpackImage(source, folder, name, bytes)) return;
                    break;
                case TreeForm::Copy: break;
            }
            output_.Write(relative, bytes);
            ++copied_;
        } catch (...) {
            // Errors reaching this point, such as a failed write, are shown under the output path.
            report_.Problem(options_.To + "/" + relative, CurrentError());
        }
    }

    [[nodiscard]] std::string Summary() const {
        return Count(data_, "data file") + " as JSON, " + Count(images_, "image") + " as PNG, " +
               Count(copied_, "file") + " copied";
    }

private:
    // False when the file is kept as it is instead.
    bool UnpackData(const std::string& source, const std::string& folder, const std::string& name, const Bytes& bytes) {
        // The data kind is recovered by turning the game name into its tree name and reading that
        // name back.
        const DataFileKind* kind = ReadTreeName(TreeNameOf(name, TreeForm::Data)).Kind;
        std::string text;
        try {
            text = TreeJsonText(TreeDocument(*kind, bytes));
        } catch (...) {
            report_.Problem(source, "cannot be read as a " + std::string(kind->Format) + " file: " + CurrentError() +
                                        "; it is kept as it is");
            return false;
        }
        // Reparses the written text and rebuilds the file from it. Only a byte-equal result counts
        // as exact. A failure to rebuild only means the file is not exact; the JSON is still
        // written.
        bool exact = false;
        try {
            exact = BuildTreeDocument(*kind, Json::parse(text)) == bytes;
        } catch (...) {
        }
        output_.Write(folder + TreeNameOf(name, TreeForm::Data), Bytes(text.begin(), text.end()));
        ++data_;
        if (!exact) {
            report_.Note(source,
                         "not in the form our writer gives it; pack will write the same data, not the same bytes");
        }
        return true;
    }

    bool UnpackImage(const std::string& source, const std::string& folder, const std::string& name,
                     const Bytes& bytes) {
        // The format the image must be written back in is recovered from its tree name in the same
        // way.
        const OrvaleImageFormat format = ReadTreeName(TreeNameOf(name, TreeForm::Image)).Format;
        Bytes png;
        try {
            const OrvaleImage image = ReadImage(bytes);
            // Only 8-bit images are converted; an image of any other depth is kept as a plain
            // copy.
            if (image.BitsPerPixel != 8) {
                report_.Problem(source, "is a " + std::to_string(image.BitsPerPixel) +
                                            "-bit image, which the player does not show; it is kept as it is");
                return false;
            }
            png = WriteImage(image, OrvaleImageFormat::Png);
        } catch (...) {
            report_.Problem(source, "cannot be read as an image: " + CurrentError() + "; it is kept as it is");
            return false;
        }
        bool exact = false;
        try {
            // The PNG is decoded and then encoded in the original format, to see whether pack
            // would give back the same bytes.
            exact = WriteImage(ReadImage(png), format) == bytes;
        } catch (...) {
        }
        output_.Write(folder + TreeNameOf(name, TreeForm::Image), png);
        ++images_;
        if (!exact) {
            report_.Note(source,
                         "not in the form our writer gives it; pack will write the same pixels and palette, not the "
                         "same bytes");
        }
        return true;
    }

    const Options& options_;
    OutputFolder& output_;
    Report& report_;
    int data_ = 0;
    int images_ = 0;
    int copied_ = 0;
};

// -------------------------------------------------------------------- pack

class Packer : public TreeWalk {
public:
    Packer(const Options& options, OutputFolder& output, Report& report)
        : options_(options), output_(output), report_(report) {}

    void Folder(const std::string& relative) override { output_.MakeFolder(relative); }

    void File(const std::string& relative, const std::string& name, const Bytes& bytes) override {
        const std::string source = options_.From + "/" + relative;
        const std::string folder = relative.substr(0, relative.size() - name.size());
        const TreeFile file = ReadTreeName(name);
        const std::string target = folder + file.GameName;
        // made_ maps each game path to the first source that produced it. Since Walk goes in
        // sorted order, the source with the lower name wins, and a later source giving the same
        // game name is left out.
        const auto [earlier, fresh] = made_.try_emplace(target, relative);
        if (!fresh) {
            report_.Problem(source, "gives \"" + target + "\", which \"" + earlier->second +
                                        "\" gives already; it is left out");
            return;
        }
        try {
            switch (file.Form) {
                case TreeForm::Data:
                    output_.Write(target, BuildData(file, bytes));
                    ++data_;
                    return;
                case TreeForm::Image:
                    output_.Write(target, BuildImage(file, bytes));
                    ++images_;
                    return;
                case TreeForm::Copy:
                    output_.Write(target, bytes);
                    ++copied_;
                    return;
            }
        } catch (const EFileError& error) {
            report_.Problem(options_.To + "/" + target, error.what());
        } catch (...) {
            report_.Problem(source, CurrentError());
        }
    }

    [[nodiscard]] std::string Summary() const {
        return Count(data_, "data file") + " built, " + Count(images_, "image") + " converted, " +
               Count(copied_, "file") + " copied";
    }

private:
    static Bytes BuildData(const TreeFile& file, const Bytes& bytes) {
        // parse throws on text that is not JSON. File catches the exception, and CurrentError
        // gives the parser's message.
        const Json json = Json::parse(bytes.begin(), bytes.end());
        if (!json.is_object() || !json.contains("format") || !json["format"].is_string()) {
            throw JsonFormatError("no \"format\" member");
        }
        const std::string format = json["format"].get<std::string>();
        // The document's kind must match the kind its file name asks for. A map document under a
        // map tree name is therefore refused rather than written.
        if (format != file.Kind->Format) {
            throw JsonFormatError("holds a \"" + format + "\" document, but its name asks for a " + file.Kind->Format +
                                  " file (" + file.Kind->Extension + ")");
        }
        return BuildTreeDocument(*file.Kind, json);
    }

    static Bytes BuildImage(const TreeFile& file, const Bytes& bytes) {
        const OrvaleImage image = ReadImage(bytes);
        // Only an image that decodes as 8-bit is written back, whatever the target format.
        if (image.BitsPerPixel != 8) {
            throw EInvalidGraphic("is a " + std::to_string(image.BitsPerPixel) +
                                  "-bit image; an XYZ or BMP picture needs 256 palette colours (save it as an "
                                  "indexed PNG)");
        }
        return WriteImage(image, file.Format);
    }

    const Options& options_;
    OutputFolder& output_;
    Report& report_;
    std::map<std::string, std::string> made_;
    int data_ = 0;
    int images_ = 0;
    int copied_ = 0;
};

// The steps run in a fixed order. OpenArchiveArgument runs first. The code page is taken next,
// because it is looked for in the first folder named. Only then are the options parsed, since
// ParseOptions refuses any option it does not know, --codepage included. Prepare checks the
// folders before any output is opened.
template <typename Command>
int Run(const Arguments& args, const char* usage, const char* what, std::ostream& out, std::ostream& err) {
    // The game's code page, as dump and build find it: --codepage, else the
    // input folder's VANDREL.ini, else a guess from its database.
    Arguments rest = args;
    if (!OpenArchiveArgument(rest, err)) return 1;
    if (!TakeCodePage(rest, err, FirstFolder)) return 2;
    Options options;
    if (!ParseOptions(rest, usage, options, err)) return 2;
    if (const int status = Prepare(options, what, err); status != 0) return status;
    Report report(err);
    try {
        OutputFolder output(options.To);
        Command command(options, output, report);
        Walk(options.From, "", options, report, command);
        // what supplies the verb, so "unpack" prints "unpacked" and "pack" prints "packed".
        out << what << "ed " << options.From << " into " << options.To << ": " << command.Summary() << "\n";
    } catch (...) {
        // A failure to open the output, or any error escaping the walk, is reported as a problem
        // under the output folder.
        report.Problem(options.To, CurrentError());
    }
    // Any problem makes the status 1, even though the summary was printed and the output was
    // written as far as it went.
    if (report.Problems() > 0) {
        err << "vandrel-kit: " << report.Problems() << (report.Problems() == 1 ? " problem" : " problems") << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunUnpack(const Arguments& args, std::ostream& out, std::ostream& err) {
    // Unpack and pack share Run and differ only in the walker type, the usage text and the verb.
    return Run<Unpacker>(
        args, "usage: vandrel-kit unpack GAMEDIR|GAME.zip SRCDIR [--force] [--exclude PATTERN]... [--codepage NAME]\n",
        "unpack", out, err);
}

int RunPack(const Arguments& args, std::ostream& out, std::ostream& err) {
    return Run<Packer>(args,
                       "usage: vandrel-kit pack SRCDIR GAMEDIR [--force] [--exclude PATTERN]... [--codepage NAME]\n",
                       "pack", out, err);
}

}  // namespace vandrel::kit
