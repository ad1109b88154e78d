#pragma once
// What the game library keeps between runs: the cache of what it read of
// each game, and the dates games were last played. Both files are untrusted
// input: what does not read back as written is dropped, never trusted.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/player/LibraryGame.h"

namespace vandrel::player {

// The cache file's bytes and back. Decoding anything but what Encode wrote
// (cut short, wrong version, sizes that do not add up) gives nothing, so a
// damaged cache is rebuilt rather than trusted in part.
[[nodiscard]] std::vector<std::uint8_t> EncodeLibraryCache(const std::vector<LibraryGame>& games);
[[nodiscard]] std::vector<LibraryGame> DecodeLibraryCache(std::span<const std::uint8_t> bytes);

// The played dates file: one "SECONDS PATH" line a game. Lines that do not
// read so are skipped.
using PlayedDates = std::map<std::string, std::int64_t>;
[[nodiscard]] PlayedDates ParsePlayedDates(std::string_view text);
[[nodiscard]] std::string FormatPlayedDates(const PlayedDates& dates);

}  // namespace vandrel::player
