/*
 * Finds the games in the library folders: folders that contain the database file, and zip
 * archives. For each game it reads the title, title picture and error line, and keeps these in a
 * cache keyed by path. Refresh loads the played dates and the cache, stamps each path found, and
 * reuses a cached entry only when both stamps match; every other game is read from its files. It
 * then rewrites the cache when anything changed and sorts the games by last play and title.
 * MarkPlayed updates the played dates and writes them out at once.
 */
#include "app/player/GameLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/player/CommandLine.h"
#include "data/DataBaseObj.h"
#include "game/GameCodePage.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleSheet.h"
#include "platform/ArchiveMounts.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "shell/Settings.h"

namespace vandrel::player {
namespace {

namespace fs = std::filesystem;

// Width times height, multiplied as std::size_t: the number of 16-bit pixels copied out of the
// picture board.
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kLibraryPictureWidth) * kLibraryPictureHeight;

bool IsLibraryGame(const std::string& path, std::string_view name) {
    // The database name is matched ignoring letter case.
    if (platform::IsDirectory(path)) {
        return !platform::FindFileIgnoringCase(shell::AddPathDelimiter(path), shell::DatabaseFileName).empty();
    }
    // A file counts when its name ends in ".zip" in any case; only when it does not is
    // LooksLikeZipArchive asked, so an archive with another name is also listed.
    return platform::IsRegularFile(path) && (NamesZipArchive(name) || platform::LooksLikeZipArchive(path));
}

platform::FileStamp StampOrNothing(const std::string& path) {
    try {
        // A file that cannot be stamped gives an empty stamp rather than an error, so one
        // unreadable entry does not stop the scan.
        return platform::StampOf(path);
    } catch (const Exception&) {
        return {};
    }
}

// A folder has no size worth comparing; its time changes when a file is
// added, removed or renamed in it.
platform::FileStamp FolderOrArchiveStamp(const std::string& path) {
    if (!platform::IsDirectory(path)) return StampOrNothing(path);
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    // The folder's write time, counted in the file clock's ticks, goes into the stamp's second
    // field; a failure to read it gives an empty stamp.
    return error ? platform::FileStamp{}
                 : platform::FileStamp{0, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

// Without a newline the whole text is kept; "a\nb" gives "a".
std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

std::string DatabaseFolderOf(const LibraryGame& game, std::string& error) {
    const shell::GameFolderChoice choice = shell::ChooseGameFolder(game.Path, "", "/");
    // The first line of the choice's error goes straight into the caller's string, which
    // ReadLibraryGame passes as game.Error.
    error = FirstLine(choice.Error);
    return choice.Folder;
}

// The title picture halved onto a board of the picture's size; nothing when
// the database names none or it cannot be read.
std::vector<std::uint16_t> ReadPicture(const TLcfGameDatabase& database, const shell::GameFiles& files) {
    // An empty path means the database names no title picture or none was found, so the game gets
    // no picture.
    const std::string path = files.FindGameFile(database.System().TitlePicture, "Title", shell::ImageExtensions);
    if (path.empty()) return {};
    try {
        TOrvaleSheet title;
        // The title screen's own size: a larger picture is cut as the title
        // scene cuts it.
        title.SetSize(kScreenWidth, kScreenHeight);
        title.LoadFromFile(path, true);
        TOrvaleBoard picture(kLibraryPictureWidth, kLibraryPictureHeight);
        // The whole title sheet is stretched onto the smaller library board.
        picture.DrawSheetStretched(picture.GetBounds(), title, title.GetBounds());
        return {picture.Pixels(), picture.Pixels() + kPicturePixels};
    } catch (const Exception&) {
        return {};
    }
}

// The game's code page decides how its title's bytes read; the same choice
// the game makes when it starts, so the library shows what the title bar will.
void ReadGameFiles(LibraryGame& game, const std::string& folder, const shell::UserFolders& userFolders) {
    const shell::GameFiles files(folder, std::nullopt, userFolders);
    const std::optional<std::string> titleBytes =
        shell::IniFile::Load(files.GameFilePath(shell::GameIniFileName)).Find("VANDREL", "GameTitle");
    TLcfGameDatabase database;
    try {
        database.Load(folder);
    } catch (const Exception& error) {
        // A database that fails to load leaves only its error's first line; the code page and
        // title are still worked out below.
        game.Error = FirstLine(error.what());
    }
    const CodePageChoice choice =
        ChooseCodePage(files.ReadCodePageSetting(),
                       game.Playable() ? SampleTexts(database) : std::vector<std::string_view>{});
    if (titleBytes && !titleBytes->empty()) {
        // When the bytes do not decode in the chosen page, the title falls back to the display
        // conversion of the raw bytes.
        game.Title = choice.Page.ToUtf8(*titleBytes).value_or(platform::DisplayText(*titleBytes));
    }
    if (!game.Playable()) return;
    // Picture names are in the game's code page too; the library's own text
    // is Shift-JIS again afterwards.
    platform::SetGameCodePage(choice.Page, choice.Source);
    game.Picture = ReadPicture(database, files);
    // ReadPicture catches its own Exceptions, so this reset runs after a picture that fails to
    // load.
    platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default);
}

bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compares byte by byte after tolower, so "apple" sorts before "Banana".
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::uint8_t> ReadFileOrNothing(const std::string& path) {
    // A missing file gives empty bytes, as on a first run with no cache and no played dates yet.
    if (!platform::IsRegularFile(path)) return {};
    try {
        return platform::ReadWholeFile(path);
    } catch (const Exception&) {
        return {};
    }
}

// Writing is a convenience: a library that cannot be cached or remember
// dates still lists and plays its games.
void WriteFileIfPossible(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    try {
        // Parent folders are created first, so the first write into a new user folder succeeds.
        platform::CreateDirectories(fs::path(path).parent_path().string());
        platform::WriteWholeFile(path, bytes);
    } catch (const Exception&) {
    }
}

}  // namespace

std::vector<std::string> FindLibraryGames(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        // A folder that does not exist or is not a folder is skipped.
        if (!platform::IsDirectory(folder)) continue;
        std::vector<std::string> names = platform::FolderEntries(folder);
        // Sorted in byte order, so "Zeta" comes before "alpha".
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string path = shell::AddPathDelimiter(folder) + name;
            if (IsLibraryGame(path, name)) paths.push_back(std::move(path));
        }
    }
    return paths;
}

void StampLibraryGame(LibraryGame& game) {
    game.FolderStamp = FolderOrArchiveStamp(game.Path);
    // An archive has no separate database stamp; its own stamp in FolderStamp is its only change
    // marker.
    game.DatabaseStamp = platform::IsDirectory(game.Path)
                             ? StampOrNothing(platform::FindFileIgnoringCase(shell::AddPathDelimiter(game.Path),
                                                                             shell::DatabaseFileName))
                             : platform::FileStamp{};
}

LibraryGame ReadLibraryGame(const std::string& path, const shell::UserFolders& userFolders) {
    LibraryGame game;
    game.Path = path;
    game.FolderName = platform::DisplayText(fs::path(path).filename().string());
    // Stamped before any reading, so a change made during the read differs from the stamp at the
    // next Refresh.
    StampLibraryGame(game);
    try {
        const std::string folder = DatabaseFolderOf(game, game.Error);
        if (game.Playable()) ReadGameFiles(game, folder, userFolders);
    } catch (const std::exception& error) {
        game.Error = FirstLine(error.what());
    }
    // A game without a readable title is listed under its folder or archive name.
    if (game.Title.empty()) game.Title = game.FolderName;
    return game;
}

void SortLibrary(std::vector<LibraryGame>& games) {
    std::stable_sort(games.begin(), games.end(), [](const LibraryGame& a, const LibraryGame& b) {
        // Later dates come first; games never played have date 0 and sort after all played ones.
        if (a.LastPlayed != b.LastPlayed) return a.LastPlayed > b.LastPlayed;
        if (LessIgnoringAsciiCase(a.Title, b.Title)) return true;
        if (LessIgnoringAsciiCase(b.Title, a.Title)) return false;
        // Titles equal apart from ASCII case, such as "alpha" and "Alpha", are ordered by folder
        // name; stable_sort keeps scan order for full ties.
        return a.FolderName < b.FolderName;
    });
}

// Nothing is read here; the list stays empty until Refresh.
GameLibrary::GameLibrary(shell::UserFolders userFolders, std::vector<std::string> folders)
    : userFolders_(std::move(userFolders)), folders_(std::move(folders)) {}

void GameLibrary::Refresh() {
    // The played dates are reloaded at each Refresh and also replace the dates stored in cached
    // entries below.
    const std::vector<std::uint8_t> playedBytes = ReadFileOrNothing(userFolders_.LibraryPlayedFile());
    played_ = ParsePlayedDates({reinterpret_cast<const char*>(playedBytes.data()), playedBytes.size()});
    std::map<std::string, LibraryGame> cached;
    for (LibraryGame& game : DecodeLibraryCache(ReadFileOrNothing(userFolders_.LibraryCacheFile()))) {
        std::string path = game.Path;
        // emplace keeps the first entry for a path that appears twice in the cache.
        cached.emplace(std::move(path), std::move(game));
    }

    games_.clear();
    gamesRead_ = 0;
    const std::vector<std::string> paths = FindLibraryGames(folders_);
    games_.reserve(paths.size());
    for (const std::string& path : paths) {
        LibraryGame stamped;
        stamped.Path = path;
        StampLibraryGame(stamped);
        const auto hit = cached.find(path);
        // Both stamps must match; a changed folder time or database stamp sends the game back to
        // be read from its files.
        if (hit != cached.end() && hit->second.FolderStamp == stamped.FolderStamp &&
            hit->second.DatabaseStamp == stamped.DatabaseStamp) {
            // The entry is moved out, leaving a moved-from value in the map, which is only counted
            // afterwards.
            games_.push_back(std::move(hit->second));
        } else {
            games_.push_back(ReadLibraryGame(path, userFolders_));
            ++gamesRead_;
        }
        const auto date = played_.find(path);
        // Games with no played date get 0, which SortLibrary places last.
        games_.back().LastPlayed = date == played_.end() ? 0 : date->second;
    }
    // Games that left the folders leave the cache too.
    if (gamesRead_ > 0 || cached.size() != games_.size()) {
        // Written before sorting, so the cache holds the games in scan order; if the cache had 5
        // games and 4 remain, all cached, 5 != 4 triggers the rewrite.
        WriteFileIfPossible(userFolders_.LibraryCacheFile(), EncodeLibraryCache(games_));
    }
    SortLibrary(games_);
}

void GameLibrary::MarkPlayed(const std::string& path, std::int64_t secondsSince1970) {
    // Every listed entry with this path is updated; the list is not sorted again until the next
    // Refresh.
    played_[path] = secondsSince1970;
    for (LibraryGame& game : games_) {
        if (game.Path == path) game.LastPlayed = secondsSince1970;
    }
    const std::string text = FormatPlayedDates(played_);
    // The whole map is written each time, so the file always holds every date known to this run.
    WriteFileIfPossible(userFolders_.LibraryPlayedFile(), {text.begin(), text.end()});
}

}  // namespace vandrel::player
