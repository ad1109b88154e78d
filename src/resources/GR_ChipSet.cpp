/*
 * Loads a tileset picture into ChipSheet, records for each tile its sheet position together with
 * empty and solid flags, and turns map tile ids into sheet sources to draw or copy. Ids fall into
 * ranges: water below 3000 built from 8 x 8 quarters, three animated strips from 3000, twelve
 * autotiles from 4000 built from quarters, lower tiles from 5000 and upper tiles from 10000.
 * SourceOf alone maps an id and an animation counter either to one square or to four quarters, and
 * both DrawTile and CopyTile go through it. Every change of the sheet is followed by
 * RefreshEntries, so the flags always describe the pixels currently loaded.
 */
#include "resources/GR_ChipSet.h"

#include <algorithm>

#include "data/LD_ChipSet.h"
#include "shell/GameFolder.h"

namespace vandrel {

namespace {

// Animated tiles and autotiles each take bands of 50 ids; the id within a band selects a shape.
constexpr int kWaterEnd = 3000;
constexpr int kAnimatedEnd = 4000;
constexpr int kAutotileEnd = 5000;
// Ids from 5144 up to 9999 belong to no range and resolve to nothing.
constexpr int kLowerFirst = 5000;
constexpr int kUpperFirst = 10000;
constexpr int kLowerTiles = 144;
constexpr int kAnimatedTiles = 3;
constexpr int kAutotiles = 12;

// Style of the top-left, top-right, bottom-left and bottom-right quarter of
// each water shape: 0 outer corners, 1 left and right shores, 2 top and
// bottom shores, 3 inner corners, 4 open water.
constexpr std::array<std::array<std::uint8_t, 4>, 50> kWaterShapes = {{
    {4, 4, 4, 4}, {3, 4, 4, 4}, {4, 3, 4, 4}, {3, 3, 4, 4}, {4, 4, 4, 3}, {3, 4, 4, 3}, {4, 3, 4, 3}, {3, 3, 4, 3},
    {4, 4, 3, 4}, {3, 4, 3, 4}, {4, 3, 3, 4}, {3, 3, 3, 4}, {4, 4, 3, 3}, {3, 4, 3, 3}, {4, 3, 3, 3}, {3, 3, 3, 3},
    {1, 4, 1, 4}, {1, 3, 1, 4}, {1, 4, 1, 3}, {1, 3, 1, 3}, {2, 2, 4, 4}, {2, 2, 4, 3}, {2, 2, 3, 4}, {2, 2, 3, 3},
    {4, 1, 4, 1}, {4, 1, 3, 1}, {3, 1, 4, 1}, {3, 1, 3, 1}, {4, 4, 2, 2}, {3, 4, 2, 2}, {4, 3, 2, 2}, {3, 3, 2, 2},
    {1, 1, 1, 1}, {2, 2, 2, 2}, {0, 2, 1, 4}, {0, 2, 1, 3}, {2, 0, 4, 1}, {2, 0, 3, 1}, {4, 1, 2, 0}, {3, 1, 2, 0},
    {1, 4, 0, 2}, {1, 3, 0, 2}, {0, 0, 1, 1}, {0, 2, 0, 2}, {1, 1, 0, 0}, {2, 0, 2, 0}, {0, 0, 0, 0}, {4, 4, 4, 4},
    {4, 4, 4, 4}, {0, 0, 0, 0},
}};

// Block (column, row) of the 48 x 64 autotile from which each quarter
// (top-left, top-right, bottom-left, bottom-right) is taken.
struct Block {
    // Both are counted in 16-pixel blocks from the autotile's origin.
    std::uint8_t Column;
    std::uint8_t Row;
};
constexpr std::array<std::array<Block, 4>, 50> kAutotileShapes = {{
    {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}, {{{2, 0}, {1, 2}, {1, 2}, {1, 2}}}, {{{1, 2}, {2, 0}, {1, 2}, {1, 2}}},
    {{{2, 0}, {2, 0}, {1, 2}, {1, 2}}}, {{{1, 2}, {1, 2}, {1, 2}, {2, 0}}}, {{{2, 0}, {1, 2}, {1, 2}, {2, 0}}},
    {{{1, 2}, {2, 0}, {1, 2}, {2, 0}}}, {{{2, 0}, {2, 0}, {1, 2}, {2, 0}}}, {{{1, 2}, {1, 2}, {2, 0}, {1, 2}}},
    {{{2, 0}, {1, 2}, {2, 0}, {1, 2}}}, {{{1, 2}, {2, 0}, {2, 0}, {1, 2}}}, {{{2, 0}, {2, 0}, {2, 0}, {1, 2}}},
    {{{1, 2}, {1, 2}, {2, 0}, {2, 0}}}, {{{2, 0}, {1, 2}, {2, 0}, {2, 0}}}, {{{1, 2}, {2, 0}, {2, 0}, {2, 0}}},
    {{{2, 0}, {2, 0}, {2, 0}, {2, 0}}}, {{{0, 2}, {0, 2}, {0, 2}, {0, 2}}}, {{{0, 2}, {2, 0}, {0, 2}, {0, 2}}},
    {{{0, 2}, {0, 2}, {0, 2}, {2, 0}}}, {{{0, 2}, {2, 0}, {0, 2}, {2, 0}}}, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
    {{{1, 1}, {1, 1}, {1, 1}, {2, 0}}}, {{{1, 1}, {1, 1}, {2, 0}, {1, 1}}}, {{{1, 1}, {1, 1}, {2, 0}, {2, 0}}},
    {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, {{{2, 2}, {2, 2}, {2, 0}, {2, 2}}}, {{{2, 0}, {2, 2}, {2, 2}, {2, 2}}},
    {{{2, 0}, {2, 2}, {2, 0}, {2, 2}}}, {{{1, 3}, {1, 3}, {1, 3}, {1, 3}}}, {{{2, 0}, {1, 3}, {1, 3}, {1, 3}}},
    {{{1, 3}, {2, 0}, {1, 3}, {1, 3}}}, {{{2, 0}, {2, 0}, {1, 3}, {1, 3}}}, {{{0, 2}, {2, 2}, {0, 2}, {2, 2}}},
    {{{1, 1}, {1, 1}, {1, 3}, {1, 3}}}, {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}}, {{{0, 1}, {0, 1}, {0, 1}, {2, 0}}},
    {{{2, 1}, {2, 1}, {2, 1}, {2, 1}}}, {{{2, 1}, {2, 1}, {2, 0}, {2, 1}}}, {{{2, 3}, {2, 3}, {2, 3}, {2, 3}}},
    {{{2, 0}, {2, 3}, {2, 3}, {2, 3}}}, {{{0, 3}, {0, 3}, {0, 3}, {0, 3}}}, {{{0, 3}, {2, 0}, {0, 3}, {0, 3}}},
    {{{0, 1}, {2, 1}, {0, 1}, {2, 1}}}, {{{0, 1}, {0, 1}, {0, 3}, {0, 3}}}, {{{0, 3}, {2, 3}, {0, 3}, {2, 3}}},
    {{{2, 1}, {2, 1}, {2, 3}, {2, 3}}}, {{{0, 1}, {2, 1}, {0, 3}, {2, 3}}}, {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}},
    {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
}};

// Water walks 0, 1, 2, 1 unless the tileset asks for 0, 1, 2.
constexpr std::array<int, 4> kPingPongFrames = {0, 1, 2, 1};

// Takes a width and height and returns right and bottom edges.
[[nodiscard]] OrvaleRect Rect(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// The first 96 lower tiles sit in six columns from x 192, the rest from x 288 starting at the top;
// n = 100 gives (352, 0).
[[nodiscard]] int LowerTileX(int n) { return n < 96 ? 192 + 16 * (n % 6) : 288 + 16 * (n % 6); }
[[nodiscard]] int LowerTileY(int n) { return n < 96 ? 16 * (n / 6) : 16 * ((n - 96) / 6); }
// The first 48 upper tiles start at (288, 128), the rest at x 384 from the top; u = 50 gives (416,
// 0).
[[nodiscard]] int UpperTileX(int u) { return u < 48 ? 288 + 16 * (u % 6) : 384 + 16 * (u % 6); }
[[nodiscard]] int UpperTileY(int u) { return u < 48 ? 128 + 16 * (u / 6) : 16 * ((u - 48) / 6); }

// Counters only grow, but a negative one must not index the frame tables.
[[nodiscard]] int PositiveMod(int value, int modulus) {
    // C++ remainder keeps the sign of the dividend, so -7 mod 4 gives -3 here, corrected to 1.
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

}  // namespace

// Entries are filled against the empty sheet, so the flags are valid before any tileset is set.
TLcfChipSetGraphic::TLcfChipSetGraphic(const shell::GameFiles& files) : files_(files) {
    ChipSheet.SetSize(kSheetWidth, kSheetHeight);
    RefreshEntries();
}

// The record must outlive its use, as WaterFrame reads its animation fields. The revision changes
// even when LoadChipset returns early for the same picture.
void TLcfChipSetGraphic::SetTileset(const TLcfChipSetItem* record) {
    tileset_ = record;
    ++revision_;
    LoadChipset(record ? record->PictureName : std::string());
}

void TLcfChipSetGraphic::LoadChipset(const std::string& name) {
    // An unchanged name, including empty to empty, keeps the sheet and the entries as they are.
    if (name == fileName_) return;
    // Until the new picture is in, the sheet holds nothing of the old one,
    // and a failed load leaves no name that would make a retry do nothing.
    fileName_.clear();
    ChipSheet.SetSize(kSheetWidth, kSheetHeight);
    ChipSheet.Clear();
    // Refreshed against the cleared sheet first, so the flags stay accurate when the name is empty
    // or the load below raises.
    RefreshEntries();
    if (name.empty()) return;
    ChipSheet.LoadFromFile(files_.RequireGameFile(name, "ChipSet", shell::ImageExtensions), true);
    fileName_ = name;
    RefreshEntries();
}

// Positions are stored in 8-pixel units as bytes, so coordinates up to 2040 fit. Every water entry
// gets the same opacity and no position, as water is placed by WaterQuarters.
void TLcfChipSetGraphic::RefreshEntries() {
    ++revision_;
    const TOrvaleSheet& sheet = ChipSheet;
    const bool waterOpaque = sheet.RectIsSolid(Rect(0, 0, 96, 64)) && sheet.RectIsSolid(Rect(0, 64, 48, 64));
    for (int k = 0; k < kFirstAnimatedEntry; ++k) {
        entries_[static_cast<std::size_t>(k)] = {0, 0, false, waterOpaque};
    }
    for (int a = 0; a < kAnimatedTiles; ++a) {
        // Strip a is 16 wide and 64 tall at x 48 + 16a, y 64; a = 2 starts at (80, 64).
        const OrvaleRect strip = Rect(48 + 16 * a, 64, 16, 64);
        entries_[static_cast<std::size_t>(kFirstAnimatedEntry + a)] = {
            static_cast<std::uint8_t>(strip.Left / 8), static_cast<std::uint8_t>(strip.Top / 8),
            sheet.RectIsEmpty(strip), sheet.RectIsSolid(strip)};
    }
    for (int t = 0; t < kAutotiles; ++t) {
        const auto& origin = kAutotileOrigins[static_cast<std::size_t>(t)];
        const OrvaleRect block = Rect(origin[0], origin[1], 48, 64);
        entries_[static_cast<std::size_t>(kFirstAutotileEntry + t)] = {
            static_cast<std::uint8_t>(origin[0] / 8), static_cast<std::uint8_t>(origin[1] / 8),
            sheet.RectIsEmpty(block), sheet.RectIsSolid(block)};
    }
    for (int n = 0; n < kLowerTiles; ++n) {
        const OrvaleRect square = Rect(LowerTileX(n), LowerTileY(n), kTileSize, kTileSize);
        entries_[static_cast<std::size_t>(kFirstLowerEntry + n)] = {
            static_cast<std::uint8_t>(square.Left / 8), static_cast<std::uint8_t>(square.Top / 8),
            sheet.RectIsEmpty(square), sheet.RectIsSolid(square)};
    }
    // Upper entries record only emptiness; their Opaque stays false.
    for (int u = 0; u < kUpperEntries; ++u) {
        const OrvaleRect square = Rect(UpperTileX(u), UpperTileY(u), kTileSize, kTileSize);
        upperEntries_[static_cast<std::size_t>(u)] = {static_cast<std::uint8_t>(square.Left / 8),
                                                      static_cast<std::uint8_t>(square.Top / 8),
                                                      sheet.RectIsEmpty(square), false};
    }
}

// Level 0 gives 255 and level 7 gives 45.
void TLcfChipSetGraphic::SetOpacityLevel(int level) { ChipSheet.SetOpacity(255 - 30 * level); }

bool TLcfChipSetGraphic::IsTileOpaque(int id) const {
    if (id < 0) return false;
    // Every water id returns the same flag, since RefreshEntries fills all water entries alike.
    if (id < kWaterEnd) return entries_[static_cast<std::size_t>(id / 1000)].Opaque;
    if (id < kAnimatedEnd) {
        // Id 3120 gives strip 2; ids from 3150 to 3999 give strip 3 or more and count as not
        // opaque.
        const int a = (id - kWaterEnd) / 50;
        return a < kAnimatedTiles && entries_[static_cast<std::size_t>(kFirstAnimatedEntry + a)].Opaque;
    }
    if (id < kAutotileEnd) {
        const int t = (id - kAnimatedEnd) / 50;
        return t < kAutotiles && entries_[static_cast<std::size_t>(kFirstAutotileEntry + t)].Opaque;
    }
    // Upper tiles and ids outside every range are never reported opaque.
    if (id < kLowerFirst + kLowerTiles) {
        return entries_[static_cast<std::size_t>(kFirstLowerEntry + id - kLowerFirst)].Opaque;
    }
    return false;
}

bool TLcfChipSetGraphic::IsTileEmpty(int id) const {
    // Water, animated tiles and autotiles are never reported empty.
    if (id >= kLowerFirst && id < kLowerFirst + kLowerTiles) {
        return entries_[static_cast<std::size_t>(kFirstLowerEntry + id - kLowerFirst)].Empty;
    }
    if (id >= kUpperFirst && id < kUpperFirst + kUpperEntries) {
        return upperEntries_[static_cast<std::size_t>(id - kUpperFirst)].Empty;
    }
    return false;
}

// ------------------------------------------------------------------ drawing

void TLcfChipSetGraphic::DrawTile(TOrvaleBoard& board, int x, int y, int id, int counter, int size) {
    if (size <= 0) return;
    Quarters quarters;
    switch (SourceOf(id, counter, quarters)) {
        case TileShape::None: break;
        case TileShape::Square: DrawSquare(board, x, y, quarters[0].X, quarters[0].Y, size); break;
        case TileShape::Quarters: DrawComposite(board, x, y, quarters, size); break;
    }
}

// Copies at native size; quarters go to a 2 x 2 grid of 8-pixel cells at (x, y).
void TLcfChipSetGraphic::CopyTile(TOrvaleSheet& target, int x, int y, int id, int counter) const {
    Quarters quarters;
    switch (SourceOf(id, counter, quarters)) {
        case TileShape::None: break;
        case TileShape::Square:
            target.CopyRect(x, y, Rect(quarters[0].X, quarters[0].Y, kTileSize, kTileSize), ChipSheet);
            break;
        case TileShape::Quarters:
            for (int q = 0; q < 4; ++q) {
                const OrvalePoint& quarter = quarters[static_cast<std::size_t>(q)];
                target.CopyRect(x + 8 * (q % 2), y + 8 * (q / 2), Rect(quarter.X, quarter.Y, 8, 8), ChipSheet);
            }
            break;
    }
}

// Animated strips step every 6 counts through 4 rows; counter 20 gives step 3. Autotiles and tiles
// above do not animate.
int TLcfChipSetGraphic::AnimationStep(int id, int counter) const {
    if (id < 0) return 0;
    if (id < kWaterEnd) return WaterFrame(counter);
    if (id < kAnimatedEnd) return PositiveMod(counter / 6, 4);
    return 0;
}

TLcfChipSetGraphic::TileShape TLcfChipSetGraphic::SourceOf(int id, int counter, Quarters& quarters) const {
    // A square is also written as its four quarters, so code that reads the quarters still finds
    // the right pixels.
    const auto square = [&quarters](int sourceX, int sourceY) {
        quarters = {{{sourceX, sourceY}, {sourceX + 8, sourceY}, {sourceX, sourceY + 8}, {sourceX + 8, sourceY + 8}}};
        return TileShape::Square;
    };
    if (id < 0) return TileShape::None;
    if (id < kWaterEnd) {
        quarters = WaterQuarters(id, counter);
        return TileShape::Quarters;
    }
    if (id < kAnimatedEnd) {
        const int a = (id - kWaterEnd) / 50;
        if (a >= kAnimatedTiles) return TileShape::None;
        // Id 3050 at counter 13 is strip 1 at step 2, taken from (64, 96).
        return square(48 + 16 * a, 64 + 16 * AnimationStep(id, counter));
    }
    if (id < kAutotileEnd) {
        // Ids from 4600 on lie past the twelfth band and draw nothing.
        if ((id - kAnimatedEnd) / 50 >= kAutotiles) return TileShape::None;
        quarters = AutotileQuarters(id);
        return TileShape::Quarters;
    }
    const TileEntry* entry = nullptr;
    if (id < kLowerFirst + kLowerTiles) {
        entry = &entries_[static_cast<std::size_t>(kFirstLowerEntry + id - kLowerFirst)];
    } else if (id >= kUpperFirst && id < kUpperFirst + kUpperEntries) {
        entry = &upperEntries_[static_cast<std::size_t>(id - kUpperFirst)];
    }
    // Empty squares are skipped only while the sheet is transparent; on an opaque sheet they still
    // draw.
    if (entry == nullptr || (ChipSheet.Transparent && entry->Empty)) return TileShape::None;
    return square(8 * entry->X, 8 * entry->Y);
}

int TLcfChipSetGraphic::WaterFrame(int counter) const {
    // Without a tileset water animates slowly in the four-step cycle. Slow water at counter 60 is
    // step 2, frame 2; at 72 it is step 3, frame 1.
    const bool fast = tileset_ && tileset_->AnimationSpeed != 0;
    const bool threeStep = tileset_ && tileset_->AnimationCycle != 0;
    const int step = counter / (fast ? 12 : 24);
    return threeStep ? PositiveMod(step, 3) : kPingPongFrames[static_cast<std::size_t>(PositiveMod(step, 4))];
}

TLcfChipSetGraphic::Quarters TLcfChipSetGraphic::WaterQuarters(int id, int counter) const {
    // Id 1234 gives kind 1, shape 34 and corner bits 4, so only the bottom-left quarter (bit 2) is
    // replaced from the corner band.
    const int kind = id / 1000;
    const int shape = id % 50;
    const int corners = (id % 1000) / 50;
    // The corner band starts 80 pixels down for kinds 0 and 1, and 96 for kind 2.
    const int cornerBand = kind == 2 ? 96 : 80;
    Quarters quarters;
    for (int q = 0; q < 4; ++q) {
        const int qx = 8 * (q % 2);
        const int qy = 8 * (q / 2);
        OrvalePoint& quarter = quarters[static_cast<std::size_t>(q)];
        if (kind == 2 && shape == 49) {
            quarter = {qx, 96 + qy};
        } else {
            const int style = kWaterShapes[static_cast<std::size_t>(shape)][static_cast<std::size_t>(q)];
            // The style selects a 16-pixel row; kind 1 moves styles 0 to 3 48 pixels right and
            // kind 2 moves style 4 48 pixels down.
            quarter = {qx + (kind == 1 && style <= 3 ? 48 : 0), 16 * style + qy + (kind == 2 && style == 4 ? 48 : 0)};
        }
        if ((corners & (1 << q)) != 0) quarter = {qx, cornerBand + qy};
    }
    // Applied after the corner swap, so replaced quarters animate too; each frame moves every
    // quarter 16 pixels right.
    const int shift = 16 * WaterFrame(counter);
    for (OrvalePoint& quarter : quarters) quarter.X += shift;
    return quarters;
}

TLcfChipSetGraphic::Quarters TLcfChipSetGraphic::AutotileQuarters(int id) const {
    // Id 4123 takes the origin of band 2 and shape row 23.
    const auto& origin = kAutotileOrigins[static_cast<std::size_t>((id - kAnimatedEnd) / 50)];
    const auto& blocks = kAutotileShapes[static_cast<std::size_t>(id % 50)];
    Quarters quarters;
    for (int q = 0; q < 4; ++q) {
        const Block block = blocks[static_cast<std::size_t>(q)];
        quarters[static_cast<std::size_t>(q)] = {origin[0] + 16 * block.Column + 8 * (q % 2),
                                                 origin[1] + 16 * block.Row + 8 * (q / 2)};
    }
    return quarters;
}

// Four quarters that form one contiguous block are drawn as one square of 2h; an odd size loses a
// pixel, so size 15 draws 14.
void TLcfChipSetGraphic::DrawComposite(TOrvaleBoard& board, int x, int y, const Quarters& quarters, int size) {
    const int h = size / 2;
    const OrvalePoint& first = quarters[0];
    const bool square = quarters[1].X == first.X + 8 && quarters[1].Y == first.Y && quarters[2].X == first.X &&
                        quarters[2].Y == first.Y + 8 && quarters[3].X == first.X + 8 && quarters[3].Y == first.Y + 8;
    if (square) {
        DrawSquare(board, x, y, first.X, first.Y, 2 * h);
        return;
    }
    // When half the size matches half a tile, the board draws the quarters unscaled; otherwise
    // each quarter is stretched into an h by h cell.
    if (h == kTileSize / 2) {
        board.DrawSheetQuarters(x, y, ChipSheet, quarters, h);
        return;
    }
    for (int q = 0; q < 4; ++q) {
        const OrvalePoint& quarter = quarters[static_cast<std::size_t>(q)];
        board.DrawSheetStretched(Rect(x + h * (q % 2), y + h * (q / 2), h, h), ChipSheet,
                                 Rect(quarter.X, quarter.Y, 8, 8));
    }
}

// At the native tile size the square is copied directly; any other size is stretched from the same
// source.
void TLcfChipSetGraphic::DrawSquare(TOrvaleBoard& board, int x, int y, int sourceX, int sourceY, int size) {
    if (size == kTileSize) {
        board.DrawSheet(x, y, ChipSheet, Rect(sourceX, sourceY, kTileSize, kTileSize));
        return;
    }
    board.DrawSheetStretched(Rect(x, y, size, size), ChipSheet, Rect(sourceX, sourceY, kTileSize, kTileSize));
}

}  // namespace vandrel
