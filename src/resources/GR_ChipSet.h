#pragma once
// The tileset picture of the current map and the drawing of tile ids.
//
// Tile ids:
//   0-2999       water of kind id div 1000; shape id mod 50, corner bits
//                (id mod 1000) div 50 (1 top-left, 2 top-right, 4
//                bottom-left, 8 bottom-right)
//   3000-3999    animated tile (id - 3000) div 50 (0-2)
//   4000-4999    autotile (id - 4000) div 50 (0-11), shape id mod 50
//   5000-5143    lower-layer tile id - 5000
//   10000-10143  upper-layer tile id - 10000
// Every other id draws nothing and is not opaque.
//
// Picture layout (480 x 256, pixels):
//   water           x 0, 16, 32 are the three animation frames; styles 0-4
//                   are the bands y 0, 16, 32, 48, 64; kind 1 takes styles
//                   0-3 from x 48; kind 2 takes style 4 from y 112; corners
//                   at y 80 (kinds 0, 1) or y 96 (kind 2)
//   animated tiles  16 x 64 strips at (48, 64), (64, 64), (80, 64), four
//                   frames from top to bottom
//   autotiles       48 x 64 blocks, see kAutotileOrigins
//   lower tiles     n < 96 at (192 + 16 (n mod 6), 16 (n div 6)); others at
//                   (288 + 16 (n mod 6), 16 ((n - 96) div 6))
//   upper tiles     u < 48 at (288 + 16 (u mod 6), 128 + 16 (u div 6));
//                   others at (384 + 16 (u mod 6), 16 ((u - 48) div 6))

#include <array>
#include <cstdint>
#include <string>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TLcfChipSetItem;

namespace shell {
class GameFiles;
}

class TLcfChipSetGraphic {
public:
    static constexpr int kSheetWidth = 480;
    static constexpr int kSheetHeight = 256;
    static constexpr int kTileSize = 16;
    // Entries 0-2 water, 3-5 animated tiles, 6-17 autotiles, 18-161 lower tiles.
    static constexpr int kEntries = 162;
    static constexpr int kUpperEntries = 144;
    static constexpr int kFirstAnimatedEntry = 3;
    static constexpr int kFirstAutotileEntry = 6;
    static constexpr int kFirstLowerEntry = 18;

    // Top-left corners of the twelve autotile blocks, pixels.
    static constexpr std::array<std::array<int, 2>, 12> kAutotileOrigins = {{
        {0, 128},
        {48, 128},
        {0, 192},
        {48, 192},
        {96, 0},
        {144, 0},
        {96, 64},
        {144, 64},
        {96, 128},
        {144, 128},
        {96, 192},
        {144, 192},
    }};

    // Origins are in 8-pixel cells of the picture.
    struct TileEntry {
        std::uint8_t X = 0;
        std::uint8_t Y = 0;
        bool Empty = false;   // every pixel is index 0
        bool Opaque = false;  // no pixel is index 0
    };

    // `files` resolves picture names and must outlive this object.
    explicit TLcfChipSetGraphic(const shell::GameFiles& files);
    TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
    TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;

    // Remembers the record (which must outlive its use here, or be replaced)
    // and loads its picture; none gives an empty picture.
    void SetTileset(const TLcfChipSetItem* record);
    [[nodiscard]] const TLcfChipSetItem* Tileset() const { return tileset_; }

    // Loads the picture `name` of the "ChipSet" folders; the name loaded
    // last does nothing. Raises the missing-file or the loader's error and
    // then holds an empty picture. An empty name gives an empty picture.
    void LoadChipset(const std::string& name);
    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    // Recomputes the tile entries from ChipSheet, for a picture put there by
    // other means than LoadChipset.
    void RefreshEntries();

    // Draws tile `id` with its top-left corner at (x, y) as a square of
    // `size` pixels (16 on the map). `counter` is the frame counter that
    // drives water and animated tiles.
    void DrawTile(TOrvaleBoard& board, int x, int y, int id, int counter, int size = kTileSize);
    // The same 16 x 16 tile as palette indices into `target`, whose index 0
    // is left where the picture is see-through; only for a Transparent
    // picture, as the map cache that uses it needs.
    void CopyTile(TOrvaleSheet& target, int x, int y, int id, int counter) const;
    // Which of its pictures tile `id` shows at frame counter `counter`: the
    // water or animation step, 0 for tiles that never change.
    [[nodiscard]] int AnimationStep(int id, int counter) const;
    // Grows whenever the picture, its entries or the tileset record change,
    // so a cache of drawn tiles knows when to start again.
    [[nodiscard]] std::uint32_t Revision() const { return revision_; }

    void SetTransparent(bool transparent) { ChipSheet.Transparent = transparent; }
    // Opacity 255 - 30 level, for characters drawn as a tile.
    void SetOpacityLevel(int level);

    // Whether the id's picture has no see-through pixel (all water ids share
    // one answer); false for ids without a picture.
    [[nodiscard]] bool IsTileOpaque(int id) const;
    // Whether a lower or upper tile id's picture is entirely see-through;
    // false for other ids.
    [[nodiscard]] bool IsTileEmpty(int id) const;

    [[nodiscard]] const TileEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    [[nodiscard]] const TileEntry& UpperEntry(int index) const {
        return upperEntries_[static_cast<std::size_t>(index)];
    }

    TOrvaleSheet ChipSheet;

private:
    // Each quarter's source: top-left corner in pixels.
    using Quarters = std::array<OrvalePoint, 4>;
    // What a tile id shows: nothing, one 16 x 16 square of the picture (at
    // the first quarter's corner), or four 8 x 8 quarters.
    enum class TileShape { None, Square, Quarters };

    [[nodiscard]] TileShape SourceOf(int id, int counter, Quarters& quarters) const;
    [[nodiscard]] Quarters WaterQuarters(int id, int counter) const;
    [[nodiscard]] Quarters AutotileQuarters(int id) const;
    void DrawComposite(TOrvaleBoard& board, int x, int y, const Quarters& quarters, int size);
    void DrawSquare(TOrvaleBoard& board, int x, int y, int sourceX, int sourceY, int size);
    [[nodiscard]] int WaterFrame(int counter) const;

    const shell::GameFiles& files_;
    const TLcfChipSetItem* tileset_ = nullptr;
    std::string fileName_;
    std::array<TileEntry, kEntries> entries_{};
    std::array<TileEntry, kUpperEntries> upperEntries_{};
    std::uint32_t revision_ = 0;
};

}  // namespace vandrel
