/*
 * Locates the game folder and resolves the files the game names inside it. ChooseGameFolder picks
 * a folder from the command-line option, the executable's folder or the current directory,
 * mounting a zip archive when the option names one, and requires the database there. GameFiles
 * then resolves names in the game folder and, after it, the runtime package, trying the code-page
 * conversion and the raw bytes of each name, and places settings, library and saves under the
 * user's folders.
 */
#include "shell/GameFolder.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "shell/PlayerSettings.h"
#include "shell/Settings.h"

namespace vandrel::shell {
namespace fs = std::filesystem;

namespace {

constexpr const char* GameIniSection = "VANDREL";
constexpr const char* UserIniSection = "VandrelStudio";

// Resolves a relative folder against the current directory, normalizes it and ends it with the
// delimiter, so "game" becomes the current directory's game subfolder with a trailing delimiter.
std::string AbsoluteFolder(const std::string& folder, const std::string& currentDirectory) {
    fs::path path(folder);
    if (path.is_relative()) path = fs::path(currentDirectory) / path;
    std::string text = path.lexically_normal().string();
    return AddPathDelimiter(text);
}

bool HoldsDatabase(const std::string& folder) {
    return !platform::FindFileIgnoringCase(folder, DatabaseFileName).empty();
}

std::string MissingDatabaseMessage(const std::string& where) {
    return std::string(Messages::NoGameDatabase) + " \"" + where + "\"; " + Messages::NameGameFolderHint;
}

// An archive stands for the folder inside it that holds the database: its
// top, or else the first folder there (in byte order) that does.
GameFolderChoice ChooseFolderInArchive(const std::string& archivePath) {
    std::string top;
    try {
        // A mount failure becomes the choice's error text instead of propagating.
        top = platform::MountArchive(archivePath);
    } catch (const Exception& error) {
        return {{}, error.what()};
    }
    if (HoldsDatabase(top)) return {top, {}};
    std::vector<std::string> names = platform::FolderEntries(top);
    // Sorting makes the pick independent of the order the archive lists its entries in.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string folder = top + name + PathDelimiter;
        if (platform::IsDirectory(folder) && HoldsDatabase(folder)) return {folder, {}};
    }
    return {{}, MissingDatabaseMessage(archivePath)};
}

std::string LastComponent(const std::string& folderWithDelimiter) {
    std::string folder = folderWithDelimiter;
    while (!folder.empty() && folder.back() == PathDelimiter) folder.pop_back();
    // A trailing delimiter is stripped first, so "games/Quest/" yields "Quest"; with no delimiter
    // left, find_last_of gives npos and npos + 1 wraps to 0, keeping the whole name.
    return folder.substr(folder.find_last_of(PathDelimiter) + 1);
}

struct NameForm {
    std::string Name;
    platform::NameEncoding Encoding;
};

// Names from the game data are in its code page; a game unpacked on Linux
// usually has UTF-8 file names, one copied byte for byte keeps the raw bytes.
std::vector<NameForm> NameForms(std::string_view name) {
    std::vector<NameForm> forms;
    // The converted form is added only when conversion succeeds and changes the bytes, so a plain
    // ASCII name is tried once; it goes first and the raw bytes last.
    if (const auto utf8 = platform::GameCodePage().ToUtf8(name); utf8 && *utf8 != name) {
        forms.push_back({*utf8, platform::NameEncoding::Utf8});
    }
    forms.push_back({std::string(name), platform::NameEncoding::ShiftJis});
    return forms;
}

}  // namespace

std::string AddPathDelimiter(std::string path) {
    // An empty path becomes the delimiter alone; a path already ending in it is unchanged.
    if (path.empty() || path.back() != PathDelimiter) path.push_back(PathDelimiter);
    return path;
}

bool IsRiffFile(const std::string& path) {
    // Opening a named pipe or device would wait for a writer or read forever.
    if (!platform::IsRegularFile(path)) return false;
    const auto head = platform::ReadFileHead(path, 4);
    // A file shorter than four bytes, or one that cannot be read, does not count as RIFF.
    return head && head->size() == 4 && std::string(head->begin(), head->end()) == "RIFF";
}

GameFolderChoice ChooseGameFolder(const std::optional<std::string>& gameOption, const std::string& executablePath,
                                  const std::string& currentDirectory) {
    std::string folder;
    if (gameOption) {
        folder = AbsoluteFolder(*gameOption, currentDirectory);
        // The folder ends in a delimiter; dropping that one character gives the file path to test
        // as an archive.
        if (const std::string file = folder.substr(0, folder.size() - 1); platform::LooksLikeZipArchive(file)) {
            return ChooseFolderInArchive(file);
        }
    } else {
        const std::string executableFolder =
            executablePath.empty() ? std::string() : AddPathDelimiter(fs::path(executablePath).parent_path().string());
        // Without an option, the executable's folder wins only if it holds the database; otherwise
        // the current directory is used and still checked below.
        folder = !executableFolder.empty() && HoldsDatabase(executableFolder)
                     ? executableFolder
                     : AbsoluteFolder(currentDirectory, currentDirectory);
    }
    if (!HoldsDatabase(folder)) return {{}, MissingDatabaseMessage(folder)};
    return {folder, {}};
}

UserFolders UserFolders::FromEnvironment() { return {platform::UserConfigHome(), platform::UserDataHome()}; }

std::string UserFolders::SettingsFile() const { return (fs::path(ConfigHome) / "vandrel" / "vandrel.ini").string(); }

std::string UserFolders::LibraryFolder() const { return (fs::path(DataHome) / "vandrel" / "games").string(); }

std::string UserFolders::LibraryCacheFile() const {
    return (fs::path(ConfigHome) / "vandrel" / "library.cache").string();
}

std::string UserFolders::LibraryPlayedFile() const {
    return (fs::path(ConfigHome) / "vandrel" / "library-played.txt").string();
}

std::vector<std::string> LibraryFolders(const UserFolders& userFolders, const IniFile& settings,
                                        const std::vector<std::string>& extraFolders) {
    // The user's own library folder always comes first, then the comma-separated setting, then the
    // extra folders; duplicates keep their first position.
    std::vector<std::string> named = {userFolders.LibraryFolder()};
    const std::string setting = settings.ReadString(PlayerIniSection, "Library", "");
    std::string_view listed = setting;
    while (!listed.empty()) {
        // Splits on commas and trims spaces, skipping empty entries: "a, b,,c " gives a, b and c.
        const std::size_t comma = std::min(listed.find(','), listed.size());
        std::string_view entry = listed.substr(0, comma);
        listed.remove_prefix(std::min(comma + 1, listed.size()));
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        if (!entry.empty()) named.emplace_back(entry);
    }
    named.insert(named.end(), extraFolders.begin(), extraFolders.end());
    std::vector<std::string> folders;
    for (const std::string& folder : named) {
        // Trailing delimiters are removed, though a one-character path keeps its one, so "x/" and
        // "x" count as the same folder.
        std::string normal = fs::path(folder).lexically_normal().string();
        while (normal.size() > 1 && normal.back() == PathDelimiter) normal.pop_back();
        if (std::find(folders.begin(), folders.end(), normal) == folders.end()) folders.push_back(normal);
    }
    return folders;
}

// Whether the game folder is writable is decided once here and steers SaveFolder for the object's
// lifetime.
GameFiles::GameFiles(const std::string& gameFolder, std::optional<std::string> runtimePackageOverride,
                     UserFolders userFolders)
    : gameFolder_(AddPathDelimiter(gameFolder)),
      gameFolderName_(LastComponent(gameFolder_)),
      runtimePackageOverride_(std::move(runtimePackageOverride)),
      userFolders_(std::move(userFolders)),
      exeReadOnly_(!platform::IsWritableDirectory(gameFolder_)) {}

std::string GameFiles::UserSettingsFile() const { return userFolders_.SettingsFile(); }

std::string GameFiles::GetRuntimePackagePath() const {
    // An override replaces the setting even when it is empty, giving no package; otherwise the
    // user settings file is read anew on each call.
    const std::string path =
        runtimePackageOverride_
            ? *runtimePackageOverride_
            : IniFile::Load(UserSettingsFile()).ReadString(UserIniSection, "RuntimePackagePath", "");
    return path.empty() ? std::string() : AddPathDelimiter(path);
}

bool GameFiles::ReadFullPackageFlag() const {
    // Each of these readers loads the game's ini file again; nothing is cached.
    return IniFile::Load(GameFilePath(GameIniFileName)).ReadBool(GameIniSection, "FullPackageFlag", false);
}

std::string GameFiles::ReadGameTitle() const {
    return IniFile::Load(GameFilePath(GameIniFileName))
        .ReadString(GameIniSection, "GameTitle", Messages::DefaultGameTitle);
}

std::optional<std::string> GameFiles::ReadCodePageSetting() const {
    return IniFile::Load(GameFilePath(GameIniFileName)).Find(GameIniSection, "Codepage");
}

std::string GameFiles::GameFilePath(std::string_view fileName) const {
    std::string found = platform::FindFileIgnoringCase(gameFolder_, fileName);
    // An unfound name still yields a path in the game folder, so callers always get a path back.
    return found.empty() ? gameFolder_ + std::string(fileName) : found;
}

std::string GameFiles::FindGameFile(std::string_view name, std::string_view folder, ExtensionList extensions) const {
    // An empty name resolves to nothing without touching the disk.
    if (name.empty()) return {};
    std::vector<std::string> roots = {gameFolder_};
    if (const std::string package = GetRuntimePackagePath(); !package.empty() && platform::IsDirectory(package)) {
        roots.push_back(package);
    }
    const std::vector<NameForm> forms = NameForms(name);
    // Search order: every extension and name form in the game folder before any in the package,
    // and within a root every form of one extension before the next extension; the first hit wins.
    for (const std::string& root : roots) {
        for (const char* extension : extensions) {
            for (const NameForm& form : forms) {
                const std::string relative = std::string(folder) + PathDelimiter + form.Name + "." + extension;
                if (std::string found = platform::FindFileIgnoringCase(root, relative, form.Encoding); !found.empty()) {
                    return found;
                }
            }
        }
    }
    return {};
}

std::string GameFiles::RequireGameFile(std::string_view name, std::string_view folder, ExtensionList extensions) const {
    std::string found = FindGameFile(name, folder, extensions);
    // The message names the folder and name as given, without an extension.
    if (found.empty()) {
        throw EFileError("Cannot open file \"" + std::string(folder) + PathDelimiter + std::string(name) +
                         "\": No such file");
    }
    return found;
}

void GameFiles::Notice(std::string_view line) const {
    // Notices go to the stream in notices_, or to standard error when none is set.
    std::ostream& stream = notices_ != nullptr ? *notices_ : std::cerr;
    stream << "vandrel: " << line << std::endl;
}

std::string GameFiles::SaveFolder() const {
    // A writable game folder holds the saves itself; otherwise they go to a per-game folder, named
    // after the game folder's last component, under the user's data home.
    if (!exeReadOnly_) return gameFolder_;
    std::string folder = AddPathDelimiter((fs::path(userFolders_.DataHome) / "vandrel" / gameFolderName_).string());
    // A folder that cannot be created makes the save itself fail with the
    // file's own error, which names the path.
    platform::CreateDirectories(folder);
    return folder;
}

}  // namespace vandrel::shell
