#pragma once
// One game of the game library as the list shows it, and what tells that
// its files changed since it was read.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace vandrel::player {

// The small picture of a game's title screen: a 320x240 title halved and
// a little more, so that it and the list fit the screen side by side.
inline constexpr int kLibraryPictureWidth = 128;
inline constexpr int kLibraryPictureHeight = 96;

struct LibraryGame {
    // The game's folder or zip archive as found in its library folder; the
    // key of the cache and of the played dates, never a name from game data.
    std::string Path;
    std::string FolderName;  // UTF-8, for people to read
    std::string Title;       // UTF-8; the folder name when the game names none
    std::string Error;       // one line; empty when the game can be played
    // RGB565, kLibraryPictureWidth x kLibraryPictureHeight; empty when the
    // game has no title picture that can be read.
    std::vector<std::uint16_t> Picture;
    std::int64_t LastPlayed = 0;  // seconds since 1970; 0: never played
    // What the cache compares to tell that the game changed.
    platform::FileStamp FolderStamp;
    platform::FileStamp DatabaseStamp;

    [[nodiscard]] bool Playable() const { return Error.empty(); }
};

}  // namespace vandrel::player
