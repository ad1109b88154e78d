/*
 * Turns the library's per-game records into one flat byte buffer and back, and reads and writes
 * the played-dates text. CacheWriter appends the magic, the game count, then each game's four
 * strings, two file stamps and picture. CacheReader reads them back in the same order with a
 * sticky failure flag. DecodeLibraryCache then rejects the whole buffer, returning an empty list,
 * if any read fell short, bytes are left over, or a shown string is not valid UTF-8. Played dates
 * are kept as a path-to-seconds map written as one line per path.
 */
#include "app/player/LibraryCache.h"

#include <algorithm>
#include <charconv>

#include "platform/TextCodec.h"

namespace vandrel::player {
namespace {

constexpr std::string_view kCacheMagic = "VLIBCACHE1";
// 128 x 96 = 12288 pixels; besides 0, this is the only picture length the reader accepts.
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kLibraryPictureWidth) * kLibraryPictureHeight;

// Little-endian integers; strings and the picture with their lengths before
// them.
class CacheWriter {
public:
    void Bytes(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // Eight bytes, lowest first: 0x0102 becomes 02 01 00 00 00 00 00 00.
    void Number(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Text(std::string_view text) {
        Number(text.size());
        Bytes(text);
    }
    void Stamp(const platform::FileStamp& stamp) {
        Number(stamp.Size);
        // The signed time goes through uint64_t, and Stamp() in the reader casts it back, so
        // negative values keep their bit pattern.
        Number(static_cast<std::uint64_t>(stamp.ModifiedNs));
    }
    void Picture(const std::vector<std::uint16_t>& pixels) {
        Number(pixels.size());
        for (const std::uint16_t pixel : pixels) {
            bytes_.push_back(static_cast<std::uint8_t>(pixel));
            bytes_.push_back(static_cast<std::uint8_t>(pixel >> 8));
        }
    }
    // Moves the buffer out, so call it once, after every write.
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
    // Take advances past the bytes first, so the comparison looks back from at_ to the span it
    // just consumed.
    [[nodiscard]] bool Expect(std::string_view text) {
        return Take(text.size()) &&
               std::equal(text.begin(), text.end(), bytes_.begin() + static_cast<long>(at_ - text.size()));
    }
    // On a short read this gives 0, and ok_ stays false, so every later read fails too.
    std::uint64_t Number() {
        if (!Take(8)) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes_[at_ - 8 + i]} << (8 * i);
        return value;
    }
    std::string Text() {
        const std::uint64_t size = Number();
        // The length is checked against the bytes left before any string is built, so a huge
        // length from a damaged file fails without allocating.
        if (!Take(size)) return {};
        return {reinterpret_cast<const char*>(bytes_.data()) + (at_ - size), static_cast<std::size_t>(size)};
    }
    platform::FileStamp Stamp() {
        platform::FileStamp stamp;
        stamp.Size = Number();
        stamp.ModifiedNs = static_cast<std::int64_t>(Number());
        return stamp;
    }
    std::vector<std::uint16_t> Picture() {
        const std::uint64_t count = Number();
        // A length other than none or exactly one full picture marks the cache bad. Because of
        // this, count * 2 is at most 24576 and cannot overflow.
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
        // Comparing with the bytes left, rather than adding count to at_, keeps a huge count from
        // wrapping around. at_ never passes size, so the subtraction cannot underflow.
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

}  // namespace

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

// Fields must be read in exactly the order EncodeLibraryCache writes them.
std::vector<LibraryGame> DecodeLibraryCache(std::span<const std::uint8_t> bytes) {
    CacheReader reader(bytes);
    if (!reader.Expect(kCacheMagic)) return {};
    const std::uint64_t count = reader.Number();
    std::vector<LibraryGame> games;
    // Checking Ok() ends the loop at the first fault, so a damaged count cannot make it build
    // games from nothing.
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
    // Path is not UTF-8 checked, because it is a file system path and is not shown as text.
    if (!reader.Ok() || !reader.AtEnd() || !textValid) return {};
    return games;
}

// Splits at the first space, so paths may contain spaces: "86400 games/My Game" gives
// dates["games/My Game"] = 86400. A later line for the same path replaces an earlier one.
PlayedDates ParsePlayedDates(std::string_view text) {
    PlayedDates dates;
    while (!text.empty()) {
        // find gives npos on a last line with no break; the min clamps it to the text's end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space + 1 >= line.size()) continue;
        std::int64_t seconds = 0;
        const auto [stop, error] = std::from_chars(line.data(), line.data() + space, seconds);
        // Rejects text like "12x path", where the number does not fill everything before the
        // space. It also rejects "-5 path", which parses but is not positive.
        if (error != std::errc() || stop != line.data() + space || seconds <= 0) continue;
        dates[std::string(line.substr(space + 1))] = seconds;
    }
    return dates;
}

// Lines come out sorted by path, the map's order.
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

}  // namespace vandrel::player
