#pragma once
// The character sheets of the map, cached by name, and the drawing of one
// 24 x 32 frame of a character.
//
// A 288 x 256 sheet holds eight characters: character c (0-7) at
// (72 (c mod 4), 128 (c div 4)), 72 x 128; inside it frame f (0-2) is the
// 24-pixel column f and direction d (0 up, 1 right, 2 down, 3 left) the
// 32-pixel row d. Frame 3 is drawn as frame 1, so a four-step walk shows
// columns 0, 1, 2, 1.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

namespace shell {
class GameFiles;
}

class TLcfCharSetGraphic {
public:
    static constexpr int kSheetWidth = 288;
    static constexpr int kSheetHeight = 256;
    static constexpr int kSpriteWidth = 24;
    static constexpr int kSpriteHeight = 32;
    static constexpr int kCharacters = 8;
    // A purge frees unused sheets only while at least this many are cached.
    static constexpr int kPurgeThreshold = 20;
    static constexpr int kMaxTransparencyLevel = 7;

    // `files` resolves sheet names and must outlive this object.
    explicit TLcfCharSetGraphic(const shell::GameFiles& files);
    TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
    TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;

    // The index of sheet `name` (letter case ignored), marked used; a name
    // not cached yet is loaded from the "CharSet" folders and appended. A
    // name that does not resolve or load raises and caches nothing.
    int AcquireCharSet(std::string_view name);
    // The index of a cached sheet, or -1; marks nothing.
    [[nodiscard]] int IndexOf(std::string_view name) const;

    void MarkAllUnused();
    // Frees unused sheets from the front while at least kPurgeThreshold are
    // cached, never the last one. Sheets after a freed one move down, so an
    // index taken before a purge must be looked up again after it.
    void PurgeUnused();
    // Frees every sheet; the flags and the level return to their defaults.
    void Clear();

    // Draws frame `frame` of `character` facing `direction` from the sheet at
    // `sheetIndex`, with (x, y) the bottom centre of the sprite. Styles: 0
    // whole, 1 the bottom 11 rows at half opacity, 2 the bottom 16 rows at
    // half opacity, 3 all at half opacity; other styles draw nothing. A
    // direction outside 0-3 uses row 0; a character outside 0-7, a frame
    // outside 0-3 or an index outside the cache draws nothing.
    void DrawCharacter(TOrvaleBoard& board, int x, int y, int style, int frame, int direction, int character,
                       int sheetIndex);

    [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
    // The sheet at a valid index, for callers that draw a part themselves.
    [[nodiscard]] TOrvaleSheet& Sheet(int index) { return *entries_[static_cast<std::size_t>(index)].Sheet; }
    [[nodiscard]] const std::string& Name(int index) const { return entries_[static_cast<std::size_t>(index)].Name; }
    [[nodiscard]] bool IsUsed(int index) const { return entries_[static_cast<std::size_t>(index)].Used; }

    // Given to a sheet's Transparent before each draw.
    bool Transparent = false;
    // 0-7: opacity 255 - 30 level.
    int TransparencyLevel = 0;
    // Draws with saturation 0.
    bool GreyMode = false;

private:
    struct Entry {
        std::string Name;
        std::unique_ptr<TOrvaleSheet> Sheet;
        bool Used = false;
    };

    const shell::GameFiles& files_;
    std::vector<Entry> entries_;
};

}  // namespace vandrel
