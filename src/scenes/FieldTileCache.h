#pragma once
// The map's tile layers as palette indices for the cells the field draws,
// so that a frame costs a blit per row of cells instead of one per tile.
// One sheet holds the tiles drawn beneath the characters, the other the
// tiles the tileset marks as drawn above them. Each frame every cell is
// compared with the map and redrawn when its tile (after substitution) or
// the tile's animation step changed; a grid that starts at another cell,
// another tileset picture or another tileset record redraws them all.

#include <array>
#include <cstdint>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TLcfChipSetGraphic;
class TLcfChipSetItem;
class TLcfgMap;
class TLcfgPanorama;

class FieldTileCache {
public:
    // The field's grid: the 20 x 15 cells of the screen and one more on
    // each side for the cells a scroll shows in part.
    static constexpr int kColumns = 22;
    static constexpr int kRows = 17;
    static constexpr int kCellSize = 16;

    FieldTileCache();

    // Brings the cells up to date for the grid whose first cell (one up and
    // one left of the screen's) is map cell (column, row); `counter` drives
    // water and animated tiles.
    void Refresh(const TLcfgMap& map, const TLcfChipSetGraphic& chips, int column, int row, int counter);
    // Forgets every cell; the next Refresh redraws them all.
    void Invalidate();

    // The part of the map beneath the characters, the grid's first cell at
    // (-16 - offsetX, -16 - offsetY): for each row not marked hidden, the
    // panorama under the cells whose lower tile lets it through, then the
    // tiles. shakeX and shakeY are the screen shake the panorama follows.
    void DrawBelow(TOrvaleBoard& board, TLcfChipSetGraphic& chips, TLcfgPanorama& panorama, int offsetX, int offsetY,
                   int shakeX, int shakeY, const std::array<bool, kRows>& hiddenRows);
    // The tiles drawn above the characters, in every row.
    void DrawStars(TOrvaleBoard& board, TLcfChipSetGraphic& chips, int offsetX, int offsetY);

private:
    struct Cell {
        std::int32_t Lower = -1;
        std::int32_t Upper = -1;
        int LowerStep = 0;
        int UpperStep = 0;
        bool Valid = false;
        // Derived when the cell is drawn.
        bool ShowsPanorama = false;
        bool HasStars = false;

        [[nodiscard]] bool Shows(const Cell& other) const {
            return Lower == other.Lower && Upper == other.Upper && LowerStep == other.LowerStep &&
                   UpperStep == other.UpperStep;
        }
    };

    [[nodiscard]] Cell& At(int column, int row) { return cells_[static_cast<std::size_t>(row * kColumns + column)]; }
    void DrawCell(int column, int row, Cell& cell, const TLcfgMap& map, const TLcfChipSetGraphic& chips, int counter);
    // Whether the panorama can be read as one picture that repeats, which
    // lets the tiles go over it in the same blit.
    [[nodiscard]] bool PanoramaWraps(const TLcfgPanorama& panorama) const;
    // The cells `cells` of the lower sheet over the panorama, at (x, y).
    void DrawOverPanorama(TOrvaleBoard& board, TLcfgPanorama& panorama, int x, int y, const OrvaleRect& cells,
                          int shakeX, int shakeY);
    // Blits rows [first, last) of `sheet`, coloured as the tileset picture.
    void DrawRows(TOrvaleBoard& board, TOrvaleSheet& sheet, TLcfChipSetGraphic& chips, int offsetX, int offsetY,
                  int first, int last);

    std::array<Cell, static_cast<std::size_t>(kColumns* kRows)> cells_{};
    std::array<int, kRows> starCells_{};
    TOrvaleSheet below_;
    TOrvaleSheet stars_;
    int column_ = 0;
    int row_ = 0;
    std::uint32_t revision_ = 0;
    const TLcfChipSetItem* tileset_ = nullptr;
    bool panoramaShown_ = false;
};

}  // namespace vandrel
