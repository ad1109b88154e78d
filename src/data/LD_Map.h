#pragma once
// Map units (MapNNNN.lmu): the header string "BGUPQCKPVI" and one TLcfMap
// record with the tileset, size, loop type, panorama settings, two tile
// layers and the map's events. One TLcfMap lives for the whole run and is
// reloaded in place on every map change.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace vandrel {

class TLcfChipSet;
class TLcfChipSetItem;

// A tile layer: width × height unsigned 16-bit tile ids, row by row, x
// fastest. A width or height of 0 or less gives a layer without cells.
class TLcfMapLayer {
public:
    // Beyond this many cells a map is taken as damaged: four times the
    // editor's largest map (500 x 500), so a few bytes claiming a huge size
    // cannot make every load allocate and fill megabytes.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 20;

    explicit TLcfMapLayer(std::uint16_t fillValue) : fillValue_(fillValue) { Reset(); }

    [[nodiscard]] std::int32_t Width() const { return width_; }
    [[nodiscard]] std::int32_t Height() const { return height_; }
    [[nodiscard]] std::uint16_t FillValue() const { return fillValue_; }

    // The tile id at (x, y); a wrapping axis brings the coordinate into range.
    // −1 when the point is off the layer.
    [[nodiscard]] std::int32_t Tile(std::int32_t x, std::int32_t y) const;
    // Ignored off the layer (no wrapping).
    void SetTile(std::int32_t x, std::int32_t y, std::uint16_t id);

    // New cells take the fill value; the overlap with the old content stays.
    // Raises EReadError when width × height exceeds kMaxCells.
    void Resize(std::int32_t width, std::int32_t height);
    void Fill();
    // width × height cells of the fill value, reusing the storage it has
    // (a map is reloaded in place on every transfer). Raises EReadError when
    // width × height exceeds kMaxCells.
    void ResetTo(std::int32_t width, std::int32_t height);
    // 20 × 15 cells of the fill value.
    void Reset() { ResetTo(20, 15); }

    [[nodiscard]] std::span<const std::uint16_t> Cells() const { return cells_; }
    [[nodiscard]] std::span<std::uint16_t> Cells() { return cells_; }
    // The cells as little-endian bytes (the layer chunk's payload).
    [[nodiscard]] std::vector<std::uint8_t> ToBytes() const;
    // Takes the cells from little-endian bytes; returns false and leaves the
    // layer unchanged unless there are exactly width × height × 2 of them.
    bool AssignBytes(std::span<const std::uint8_t> bytes);

    bool HorizontalWrap = false;
    bool VerticalWrap = false;

private:
    std::uint16_t fillValue_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint16_t> cells_;
};

// What loading a map hands to the graphics layer: the tileset to prepare and
// the character sheets that the map's event pages name. The tileset renderer
// and the sprite cache implement it; the map only calls it.
class MapGraphics {
public:
    virtual ~MapGraphics() = default;
    virtual void PrepareChipSet(const TLcfChipSetItem& chipSet) = 0;
    // A preload bracket: sheets not named between Begin and End may be
    // dropped from the cache at End.
    virtual void BeginSpritePreload() = 0;
    virtual void PreloadSprite(const std::string& sheetName) = 0;
    virtual void EndSpritePreload() = 0;
};

// The file-level behaviour of a map unit.
class TLcfBaseMapUnit : public TCatalogItem {
public:
    using TCatalogItem::TCatalogItem;
    virtual void LoadFromFile(const std::string& path) = 0;
    virtual void SaveToFile(const std::string& path) = 0;
};

enum class TMapLoopType : std::uint8_t { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

class TLcfMap : public TLcfBaseMapUnit {
public:
    static constexpr const char* kHeader = "BGUPQCKPVI";

    // What saving does to the map's save counter.
    enum class SaveCounterMode {
        Increase,  // the editor's save
        Keep,      // reproduce the data as it is (vandrel-kit build)
    };

    TLcfMap() : TLcfBaseMapUnit(0) { TLcfMap::Reset(); }

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;
    // Builds both layers from the stored layer bytes and the final width and
    // height, whatever order the chunks came in, and sets the wrap flags.
    void AfterLoad() override;
    void BeforeSave() override;

    // Where LoadMap looks: the game folder, the tilesets of the database and
    // the graphics to prepare. Without tilesets the tileset is not looked up;
    // without graphics nothing is handed over.
    void SetGameFolder(std::string folder) { gameFolder_ = std::move(folder); }
    void SetChipSets(const TLcfChipSet* chipSets) { chipSets_ = chipSets; }
    void SetGraphics(MapGraphics* graphics) { graphics_ = graphics; }

    // Loads "Map%.4d.lmu" for `id` from the game folder (the name matched
    // regardless of letter case) and sets Id. Raises EFileError for a missing
    // file, EReadError ("Stream read error") for damaged content and
    // "Invalid ChipSet Name" for a tileset id without a record.
    void LoadMap(std::int32_t id);
    [[nodiscard]] static std::string FileNameOf(std::int32_t id);

    void LoadFromFile(const std::string& path) override;
    void LoadFromBytes(std::span<const std::uint8_t> bytes);
    void SaveToFile(const std::string& path) override;
    [[nodiscard]] std::vector<std::uint8_t> SaveToBytes(SaveCounterMode mode = SaveCounterMode::Increase);

    [[nodiscard]] std::int32_t LowerTile(std::int32_t x, std::int32_t y) const { return Lower.Tile(x, y); }
    [[nodiscard]] std::int32_t UpperTile(std::int32_t x, std::int32_t y) const { return Upper.Tile(x, y); }
    [[nodiscard]] bool LoopsHorizontally() const { return Lower.HorizontalWrap; }
    [[nodiscard]] bool LoopsVertically() const { return Lower.VerticalWrap; }
    // Gives both layers the size of Width and Height, keeping their overlap.
    void ResizeLayers();

    std::int32_t ChipSetId = 1;
    std::int32_t Width = 20;
    std::int32_t Height = 15;
    std::uint8_t LoopType = 0;
    bool PanoramaEnabled = false;
    std::string PanoramaName;
    bool PanoramaScrollH = false;
    bool PanoramaScrollV = false;
    bool PanoramaAutoH = false;
    std::int32_t PanoramaSpeedH = 0;
    bool PanoramaAutoV = false;
    std::int32_t PanoramaSpeedV = 0;
    TLcfMapLayer Lower{0};
    TLcfMapLayer Upper{10000};
    TLcfEvent Events;
    std::int32_t SaveCounter = 0;

private:
    void Parse(ByteStream& stream);
    void ApplyLoopType();
    void HandOverGraphics();

    // The layer chunks as read or about to be written; empty otherwise.
    std::vector<std::uint8_t> lowerBytes_;
    std::vector<std::uint8_t> upperBytes_;
    std::string gameFolder_;
    const TLcfChipSet* chipSets_ = nullptr;
    MapGraphics* graphics_ = nullptr;
};

}  // namespace vandrel
