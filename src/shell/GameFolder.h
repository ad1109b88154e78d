#pragma once
// The game folder and the runtime package folder, and the services that turn
// names from the game data into paths: the resource resolver, the save
// folder and the RIFF check.

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::shell {

class IniFile;

inline constexpr char PathDelimiter = '/';

inline constexpr std::array<const char*, 3> ImageExtensions = {"bmp", "png", "xyz"};
// A name that several files answer resolves to the first extension listed.
inline constexpr std::array<const char*, 6> MusicExtensions = {"mid", "wav", "mp3", "ogg", "opus", "flac"};
inline constexpr std::array<const char*, 5> SoundExtensions = {"wav", "mp3", "ogg", "opus", "flac"};
inline constexpr std::array<const char*, 2> MovieExtensions = {"avi", "mpg"};
using ExtensionList = std::span<const char* const>;

inline constexpr const char* DatabaseFileName = "VANDREL.ldb";
inline constexpr const char* MapTreeFileName = "VANDREL.lmt";
inline constexpr const char* GameIniFileName = "VANDREL.ini";

// The path unchanged if it ends in the delimiter, else with one appended.
[[nodiscard]] std::string AddPathDelimiter(std::string path);

// Whether the file starts with the four bytes "RIFF". Never raises: a
// missing, unreadable or short file gives false.
[[nodiscard]] bool IsRiffFile(const std::string& path);

struct GameFolderChoice {
    std::string Folder;  // absolute, ending in the delimiter; empty on error
    std::string Error;   // the message for the user; empty on success
};

// The game folder: the --game option if given; else the executable's folder
// when it holds the database; else the current folder. The chosen folder
// must hold the database. A --game that names a zip archive mounts it (see
// platform/ArchiveMounts.h) and chooses the folder in it that holds the
// database; a hostile or damaged archive gives its reason as the error.
[[nodiscard]] GameFolderChoice ChooseGameFolder(const std::optional<std::string>& gameOption,
                                                const std::string& executablePath, const std::string& currentDirectory);

// Where the per-user settings and data live; tests point these at
// temporary folders.
struct UserFolders {
    std::string ConfigHome;  // holds vandrel/vandrel.ini
    std::string DataHome;    // holds vandrel/<game folder name>/ for saves on read-only media and archives
    [[nodiscard]] static UserFolders FromEnvironment();

    [[nodiscard]] std::string SettingsFile() const;
    // The game library's own folder, vandrel/games in the data folder.
    [[nodiscard]] std::string LibraryFolder() const;
    // What the library remembers between runs, beside the settings: titles
    // and pictures (rebuilt when lost) and the dates games were last played.
    [[nodiscard]] std::string LibraryCacheFile() const;
    [[nodiscard]] std::string LibraryPlayedFile() const;
};

// The folders the game library lists, each once and in this order: the
// user's own, those the settings file names in "[Player] Library" (separated
// by commas), then `extraFolders` (the --library options).
[[nodiscard]] std::vector<std::string> LibraryFolders(const UserFolders& userFolders, const IniFile& settings,
                                                      const std::vector<std::string>& extraFolders);

class GameFiles {
public:
    // `gameFolder` must be an existing folder. `runtimePackageOverride` is
    // the --rtp option, which wins over the settings file.
    GameFiles(const std::string& gameFolder, std::optional<std::string> runtimePackageOverride,
              UserFolders userFolders);

    // Always ends in the delimiter.
    [[nodiscard]] const std::string& GameFolder() const { return gameFolder_; }
    [[nodiscard]] const std::string& GameFolderName() const { return gameFolderName_; }
    // The game folder is not writable, so saves go to the user's data folder.
    [[nodiscard]] bool ExeReadOnly() const { return exeReadOnly_; }
    void SetExeReadOnly(bool readOnly) { exeReadOnly_ = readOnly; }

    // The runtime package folder with a trailing delimiter, or an empty
    // string when none is configured. Read again on every call.
    [[nodiscard]] std::string GetRuntimePackagePath() const;
    [[nodiscard]] std::string UserSettingsFile() const;

    // "FullPackageFlag" of the game's settings file.
    [[nodiscard]] bool ReadFullPackageFlag() const;
    // "GameTitle" of the game's settings file, as Shift-JIS bytes.
    [[nodiscard]] std::string ReadGameTitle() const;
    // "Codepage" of the game's settings file, as written; nothing when the
    // key is absent.
    [[nodiscard]] std::optional<std::string> ReadCodePageSetting() const;

    // A file of the game folder itself (database, map tree, maps, settings),
    // matched regardless of letter case; the plain path when it is missing,
    // so the loader names it in its error.
    [[nodiscard]] std::string GameFilePath(std::string_view fileName) const;

    // Resolves a resource name of the game data (bytes in the game's code
    // page, "\" or "/" inside) in `folder`: the game folder before the runtime package, the
    // extensions in list order, letter case ignored. An empty string when the
    // name is empty or nothing matches.
    [[nodiscard]] std::string FindGameFile(std::string_view name, std::string_view folder,
                                           ExtensionList extensions) const;
    // FindGameFile for a resource the game cannot do without. When nothing
    // resolves it raises EFileError naming the file as written
    // ("Cannot open file \"Folder/name\": No such file"), and opens nothing:
    // loaders open only what this returns.
    [[nodiscard]] std::string RequireGameFile(std::string_view name, std::string_view folder,
                                              ExtensionList extensions) const;

    // The folder for save files, ending in the delimiter; created with its
    // parents on each call.
    [[nodiscard]] std::string SaveFolder() const;

    // One line for the person running the game about a resource it names
    // but does without (a picture file that is missing). The lines go to
    // stderr unless `stream`, which must outlive this object, is set.
    void SetNoticeStream(std::ostream& stream) { notices_ = &stream; }
    void Notice(std::string_view line) const;

private:
    std::string gameFolder_;
    std::string gameFolderName_;
    std::optional<std::string> runtimePackageOverride_;
    UserFolders userFolders_;
    bool exeReadOnly_ = false;
    std::ostream* notices_ = nullptr;
};

}  // namespace vandrel::shell
