#include "app/player/GameLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

constexpr std::string_view kCacheMagic = "VLIBCACHE1";
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kLibraryPictureWidth) * kLibraryPictureHeight;

bool IsLibraryGame(const std::string& path, std::string_view name) {
    if (platform::IsDirectory(path)) {
        return !platform::FindFileIgnoringCase(shell::AddPathDelimiter(path), shell::DatabaseFileName).empty();
    }
    return platform::IsRegularFile(path) && (NamesZipArchive(name) || platform::LooksLikeZipArchive(path));
}

platform::FileStamp StampOrNothing(const std::string& path) {
    try {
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
    return error ? platform::FileStamp{}
                 : platform::FileStamp{0, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

std::string DatabaseFolderOf(const LibraryGame& game, std::string& error) {
    const shell::GameFolderChoice choice = shell::ChooseGameFolder(game.Path, "", "/");
    error = FirstLine(choice.Error);
    return choice.Folder;
}

// The title picture halved onto a board of the picture's size; nothing when
// the database names none or it cannot be read.
std::vector<std::uint16_t> ReadPicture(const TLcfGameDatabase& database, const shell::GameFiles& files) {
    const std::string path = files.FindGameFile(database.System().TitlePicture, "Title", shell::ImageExtensions);
    if (path.empty()) return {};
    try {
        TOrvaleSheet title;
        // The title screen's own size: a larger picture is cut as the title
        // scene cuts it.
        title.SetSize(kScreenWidth, kScreenHeight);
        title.LoadFromFile(path, true);
        TOrvaleBoard picture(kLibraryPictureWidth, kLibraryPictureHeight);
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
        game.Error = FirstLine(error.what());
    }
    const CodePageChoice choice =
        ChooseCodePage(files.ReadCodePageSetting(),
                       game.Playable() ? SampleTexts(database) : std::vector<std::string_view>{});
    if (titleBytes && !titleBytes->empty()) {
        game.Title = choice.Page.ToUtf8(*titleBytes).value_or(platform::DisplayText(*titleBytes));
    }
    if (!game.Playable()) return;
    // Picture names are in the game's code page too; the library's own text
    // is Shift-JIS again afterwards.
    platform::SetGameCodePage(choice.Page, choice.Source);
    game.Picture = ReadPicture(database, files);
    platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default);
}

bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// --- the cache's encoding: little-endian integers, strings and the picture
// with their lengths before them ---

class CacheWriter {
public:
    void Bytes(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void Number(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Text(std::string_view text) {
        Number(text.size());
        Bytes(text);
    }
    void Stamp(const platform::FileStamp& stamp) {
        Number(stamp.Size);
        Number(static_cast<std::uint64_t>(stamp.ModifiedNs));
    }
    void Picture(const std::vector<std::uint16_t>& pixels) {
        Number(pixels.size());
        for (const std::uint16_t pixel : pixels) {
            bytes_.push_back(static_cast<std::uint8_t>(pixel));
            bytes_.push_back(static_cast<std::uint8_t>(pixel >> 8));
        }
    }
    [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Every read checks what is left; the first fault makes the whole cache void.
class CacheReader {
public:
    explicit CacheReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] bool AtEnd() const { return at_ == bytes_.size(); }
    [[nodiscard]] bool Expect(std::string_view text) {
        return Take(text.size()) &&
               std::equal(text.begin(), text.end(), bytes_.begin() + static_cast<long>(at_ - text.size()));
    }
    std::uint64_t Number() {
        if (!Take(8)) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes_[at_ - 8 + i]} << (8 * i);
        return value;
    }
    std::string Text() {
        const std::uint64_t size = Number();
        if (!Take(size)) return {};
        return {reinterpret_cast<const char*>(bytes_.data()) + (at_ - size), size};
    }
    platform::FileStamp Stamp() {
        platform::FileStamp stamp;
        stamp.Size = Number();
        stamp.ModifiedNs = static_cast<std::int64_t>(Number());
        return stamp;
    }
    std::vector<std::uint16_t> Picture() {
        const std::uint64_t count = Number();
        if (count != 0 && count != kPicturePixels) ok_ = false;
        if (!ok_ || !Take(count * 2)) return {};
        std::vector<std::uint16_t> pixels(count);
        const std::uint8_t* from = bytes_.data() + (at_ - count * 2);
        for (std::size_t i = 0; i < count; ++i) {
            pixels[i] = static_cast<std::uint16_t>(from[2 * i] | (from[2 * i + 1] << 8));
        }
        return pixels;
    }

private:
    bool Take(std::uint64_t count) {
        if (!ok_ || count > bytes_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::vector<std::uint8_t> ReadFileOrNothing(const std::string& path) {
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
        platform::CreateDirectories(fs::path(path).parent_path().string());
        platform::WriteWholeFile(path, bytes);
    } catch (const Exception&) {
    }
}

}  // namespace

std::vector<std::string> FindLibraryGames(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        if (!platform::IsDirectory(folder)) continue;
        std::vector<std::string> names = platform::FolderEntries(folder);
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
    game.DatabaseStamp = platform::IsDirectory(game.Path)
                             ? StampOrNothing(platform::FindFileIgnoringCase(shell::AddPathDelimiter(game.Path),
                                                                             shell::DatabaseFileName))
                             : platform::FileStamp{};
}

LibraryGame ReadLibraryGame(const std::string& path, const shell::UserFolders& userFolders) {
    LibraryGame game;
    game.Path = path;
    game.FolderName = platform::DisplayText(fs::path(path).filename().string());
    StampLibraryGame(game);
    try {
        const std::string folder = DatabaseFolderOf(game, game.Error);
        if (game.Playable()) ReadGameFiles(game, folder, userFolders);
    } catch (const std::exception& error) {
        game.Error = FirstLine(error.what());
    }
    if (game.Title.empty()) game.Title = game.FolderName;
    return game;
}

void SortLibrary(std::vector<LibraryGame>& games) {
    std::stable_sort(games.begin(), games.end(), [](const LibraryGame& a, const LibraryGame& b) {
        if (a.LastPlayed != b.LastPlayed) return a.LastPlayed > b.LastPlayed;
        if (LessIgnoringAsciiCase(a.Title, b.Title)) return true;
        if (LessIgnoringAsciiCase(b.Title, a.Title)) return false;
        return a.FolderName < b.FolderName;
    });
}

std::vector<std::uint8_t> EncodeLibraryCache(const std::vector<LibraryGame>& games) {
    CacheWriter writer;
    writer.Bytes(kCacheMagic);
    writer.Number(games.size());
    for (const LibraryGame& game : games) {
        writer.Text(game.Path);
        writer.Text(game.FolderName);
        writer.Text(game.Title);
        writer.Text(game.Error);
        writer.Stamp(game.FolderStamp);
        writer.Stamp(game.DatabaseStamp);
        writer.Picture(game.Picture);
    }
    return writer.Take();
}

std::vector<LibraryGame> DecodeLibraryCache(std::span<const std::uint8_t> bytes) {
    CacheReader reader(bytes);
    if (!reader.Expect(kCacheMagic)) return {};
    const std::uint64_t count = reader.Number();
    std::vector<LibraryGame> games;
    for (std::uint64_t i = 0; i < count && reader.Ok(); ++i) {
        LibraryGame game;
        game.Path = reader.Text();
        game.FolderName = reader.Text();
        game.Title = reader.Text();
        game.Error = reader.Text();
        game.FolderStamp = reader.Stamp();
        game.DatabaseStamp = reader.Stamp();
        game.Picture = reader.Picture();
        games.push_back(std::move(game));
    }
    // Text from the cache is shown as it is: it must be what Encode wrote.
    const bool textValid = std::all_of(games.begin(), games.end(), [](const LibraryGame& game) {
        return platform::IsValidUtf8(game.FolderName) && platform::IsValidUtf8(game.Title) &&
               platform::IsValidUtf8(game.Error);
    });
    if (!reader.Ok() || !reader.AtEnd() || !textValid) return {};
    return games;
}

PlayedDates ParsePlayedDates(std::string_view text) {
    PlayedDates dates;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space + 1 >= line.size()) continue;
        std::int64_t seconds = 0;
        const auto [stop, error] = std::from_chars(line.data(), line.data() + space, seconds);
        if (error != std::errc() || stop != line.data() + space || seconds <= 0) continue;
        dates[std::string(line.substr(space + 1))] = seconds;
    }
    return dates;
}

std::string FormatPlayedDates(const PlayedDates& dates) {
    std::string text;
    for (const auto& [path, seconds] : dates) {
        // A path with a line break could not be read back as one line.
        if (path.find('\n') != std::string::npos) continue;
        text += std::to_string(seconds);
        text += ' ';
        text += path;
        text += '\n';
    }
    return text;
}

GameLibrary::GameLibrary(shell::UserFolders userFolders, std::vector<std::string> folders)
    : userFolders_(std::move(userFolders)), folders_(std::move(folders)) {}

void GameLibrary::Refresh() {
    const std::vector<std::uint8_t> playedBytes = ReadFileOrNothing(userFolders_.LibraryPlayedFile());
    played_ = ParsePlayedDates({reinterpret_cast<const char*>(playedBytes.data()), playedBytes.size()});
    std::map<std::string, LibraryGame> cached;
    for (LibraryGame& game : DecodeLibraryCache(ReadFileOrNothing(userFolders_.LibraryCacheFile()))) {
        std::string path = game.Path;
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
        if (hit != cached.end() && hit->second.FolderStamp == stamped.FolderStamp &&
            hit->second.DatabaseStamp == stamped.DatabaseStamp) {
            games_.push_back(std::move(hit->second));
        } else {
            games_.push_back(ReadLibraryGame(path, userFolders_));
            ++gamesRead_;
        }
        const auto date = played_.find(path);
        games_.back().LastPlayed = date == played_.end() ? 0 : date->second;
    }
    // Games that left the folders leave the cache too.
    if (gamesRead_ > 0 || cached.size() != games_.size()) {
        WriteFileIfPossible(userFolders_.LibraryCacheFile(), EncodeLibraryCache(games_));
    }
    SortLibrary(games_);
}

void GameLibrary::MarkPlayed(const std::string& path, std::int64_t secondsSince1970) {
    played_[path] = secondsSince1970;
    for (LibraryGame& game : games_) {
        if (game.Path == path) game.LastPlayed = secondsSince1970;
    }
    const std::string text = FormatPlayedDates(played_);
    WriteFileIfPossible(userFolders_.LibraryPlayedFile(), {text.begin(), text.end()});
}

}  // namespace vandrel::player
