#pragma once
// The game library: the games found in the library folders, each with what
// the list shows of it. A game's title, picture and error are read from its
// files once and then taken from the cache while the game's folder (or
// archive) and database keep their change markers.

#include <cstdint>
#include <string>
#include <vector>

#include "app/player/LibraryCache.h"
#include "app/player/LibraryGame.h"
#include "shell/GameFolder.h"

namespace vandrel::player {

// The entries of `folders` that are games: folders holding the database and
// zip archives (whatever they hold: a damaged one is listed with its error).
// Paths in byte order within each folder; a folder that cannot be read
// adds nothing.
[[nodiscard]] std::vector<std::string> FindLibraryGames(const std::vector<std::string>& folders);

// The change markers of a game: its folder's (or archive's) modification
// time and its database's stamp. Missing files give empty stamps.
void StampLibraryGame(LibraryGame& game);

// Reads title, picture and error of the game at `path` from its files; the
// stamps are taken first, so a change while reading shows at the next scan.
// Never raises: what goes wrong becomes the game's error line. The runtime
// package of `userFolders`' settings supplies a title picture the game lacks.
[[nodiscard]] LibraryGame ReadLibraryGame(const std::string& path, const shell::UserFolders& userFolders);

// Most recently played first; games never played after them by title
// (ASCII letters in any case alike), then by folder name.
void SortLibrary(std::vector<LibraryGame>& games);

// The library of one run: scans the folders with the cache, and keeps the
// cache and the played dates in the user's folders up to date.
class GameLibrary {
public:
    GameLibrary(shell::UserFolders userFolders, std::vector<std::string> folders);

    // Scans anew: games unchanged since the cache come from it, the others
    // are read; the cache is written again when anything was read.
    void Refresh();
    [[nodiscard]] const std::vector<LibraryGame>& Games() const { return games_; }
    [[nodiscard]] const std::vector<std::string>& Folders() const { return folders_; }
    // Games read from their files (not the cache) by the last Refresh.
    [[nodiscard]] int GamesRead() const { return gamesRead_; }

    // Notes that the game at `path` starts now; written at once, so a game
    // that crashes the player still counts as played.
    void MarkPlayed(const std::string& path, std::int64_t secondsSince1970);

private:
    shell::UserFolders userFolders_;
    std::vector<std::string> folders_;
    std::vector<LibraryGame> games_;
    PlayedDates played_;
    int gamesRead_ = 0;
};

}  // namespace vandrel::player
