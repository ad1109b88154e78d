/*
 * Checks the library cache's byte encoding and the played-dates text format by round trips. A game
 * with every cached field set is encoded, decoded and compared field by field. The same bytes are
 * then cut short, lengthened or changed in one byte, and each damaged copy must decode to an empty
 * list rather than to part of one. The played-dates parser must drop lines it cannot read, and
 * formatting then parsing must give back the same map.
 */
#include "app/player/LibraryCache.h"

#include <gtest/gtest.h>

namespace vandrel::player {
namespace {

// Sets every field the cache stores, with a non-ASCII title, a negative stamp part and a last
// pixel unlike the others, so a record read back short or shifted would not compare equal.
LibraryGame CachedGame() {
    LibraryGame game;
    game.Path = "/games/a";
    game.FolderName = "a";
    game.Title = "夜明け";
    game.Error = "Stream read error";
    game.FolderStamp = {0, 123456789};
    game.DatabaseStamp = {42, -5};
    game.Picture.assign(std::size_t{kLibraryPictureWidth} * kLibraryPictureHeight, 0x1234);
    game.Picture.back() = 0xBEEF;
    return game;
}

TEST(LibraryCacheTest, WhatIsWrittenReadsBack) {
    LibraryGame plain;
    plain.Path = "/games/b.zip";
    // A second game with only a path shows that empty fields, among them an empty picture, read
    // back correctly after a full record.
    const std::vector<LibraryGame> decoded = DecodeLibraryCache(EncodeLibraryCache({CachedGame(), plain}));
    ASSERT_EQ(decoded.size(), 2U);
    const LibraryGame expected = CachedGame();
    EXPECT_EQ(decoded[0].Path, expected.Path);
    EXPECT_EQ(decoded[0].Title, expected.Title);
    EXPECT_EQ(decoded[0].Error, expected.Error);
    EXPECT_EQ(decoded[0].FolderStamp, expected.FolderStamp);
    EXPECT_EQ(decoded[0].DatabaseStamp, expected.DatabaseStamp);
    EXPECT_EQ(decoded[0].Picture, expected.Picture);
    EXPECT_EQ(decoded[1].Path, "/games/b.zip");
    EXPECT_TRUE(decoded[1].Picture.empty());
}

TEST(LibraryCacheTest, ADamagedCacheGivesNothing) {
    const std::vector<std::uint8_t> good = EncodeLibraryCache({CachedGame()});
    // Cuts through the header and the first record byte by byte, then all
    // along the picture.
    for (std::size_t size = 0; size < good.size(); size += size < 80 ? 1 : 97) {
        // Every length shorter than the whole must decode to nothing: below 80 bytes each length
        // is tried, beyond that every 97th.
        EXPECT_TRUE(DecodeLibraryCache(std::span(good).first(size)).empty()) << "cut to " << size;
    }
    // One byte too many is damage too, so the decoder has to use up its input exactly.
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Magic (10 bytes), count (8), then the path's length (8) and bytes.
    const std::size_t pathLength = 18;
    // The title text starts at 18 for the magic and count, plus 8 for the path's length, 8 for
    // "/games/a", 8 for the folder name's length, 1 for "a" and 8 for the title's length, 51 in
    // all.
    const std::size_t titleText = 18 + 8 + 8 + 8 + 1 + 8;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"trailing byte", longer},
        {"another version", changed(9, '2')},
        {"more games than written", changed(10, 2)},
        {"a length past the end", changed(pathLength + 7, 0x80)},
        {"a title that is no UTF-8", changed(titleText, 0xFF)},
    };
    for (const auto& c : cases) EXPECT_TRUE(DecodeLibraryCache(c.bytes).empty()) << c.name;
}

TEST(LibraryCacheTest, PlayedDatesSkipLinesThatDoNotRead) {
    // A line is kept only as a number, one space and a path, and a path with a space is kept
    // whole; a non-number, a negative number, a number without a path and a number joined to its
    // path are each dropped.
    EXPECT_EQ(ParsePlayedDates("100 /games/a\nx /games/b\n-5 /games/c\n200\n300 /games/with space\n7/games/d\n"),
              (PlayedDates{{"/games/a", 100}, {"/games/with space", 300}}));
    const PlayedDates dates{{"/games/a", 100}, {"/games/b", 5}};
    // Formatting and then parsing must give back the same map.
    EXPECT_EQ(ParsePlayedDates(FormatPlayedDates(dates)), dates);
}

}  // namespace
}  // namespace vandrel::player
