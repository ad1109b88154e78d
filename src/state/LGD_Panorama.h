#pragma once
// The parallax background drawn behind the lower tile layer. It follows the
// map's display at half its speed on a scrolling axis, pans proportionally
// across its extra size on a fixed one, and may scroll by itself. Saved as an
// empty record: reading it reloads the picture for the map state read just
// before it.
//
// Offsets are in 1/32 pixel and always lie in 0 .. size × 32 − 1.

#include <cstdint>

#include "data/Catalog.h"
#include "orvale/OrvaleSheet.h"

namespace vandrel {

namespace shell {
class GameFiles;
}
class TLcfgMap;

class TLcfgPanorama : public TCatalogBaseItem {
public:
    // Width of the wrap margins on the right and at the bottom of the sheet.
    static constexpr int kMargin = 16;
    static constexpr int kCellSize = 16;

    // The map state and the resolver belong to the caller and must outlive
    // this object.
    TLcfgPanorama(const TLcfgMap& map, const shell::GameFiles& files);

    void DescribeChunk(int, TCatalogVarData&, bool) override {}
    // Offsets 0 and no picture.
    void Reset() override;
    // Keeps the offsets (the record holds nothing) and reloads the picture.
    void LoadFromStream(ByteStream& stream) override;
    void AfterLoad() override { Reload(); }

    // The picture the map state names, in "Panorama", with its wrap margins;
    // then SyncToMap. A picture that is missing or unreadable leaves no
    // panorama (size 0), with a notice naming the file.
    void Reload();
    void SetX(std::int32_t value);
    void SetY(std::int32_t value);
    // Followers of the map's scrolls (n in 1/16 pixel): on a scrolling axis
    // the offset moves by n, else SyncToMap.
    void MoveDown(std::int32_t n);
    void MoveLeft(std::int32_t n);
    void MoveRight(std::int32_t n);
    void MoveUp(std::int32_t n);
    // Places a non-scrolling, non-looping axis in proportion to the display.
    void SyncToMap();
    // Once per frame.
    void AutoScroll();
    // Copies the 16 x 16 block under screen cell (sx, sy) to (sx, sy) of
    // `board`; offX, offY are the screen shake.
    void DrawCell(TOrvaleBoard& board, int sx, int sy, int offX, int offY);
    // The pixels of `count` DrawCell calls for the cells from (sx, sy)
    // rightwards, in as few blits as the picture's wrap allows.
    void DrawCells(TOrvaleBoard& board, int sx, int sy, int count, int offX, int offY);

    std::int32_t X = 0;
    std::int32_t Y = 0;
    // The picture with kMargin pixels of wrap on the right and at the bottom.
    TOrvaleSheet Sheet;
    // The picture's size in pixels: 0 without a panorama, 16 for an enabled
    // panorama without a picture.
    std::int32_t Width = 0;
    std::int32_t Height = 0;

private:
    // The named picture with its margins, or false when there is none.
    bool LoadPicture();
    void StoreX(std::int64_t value);
    void StoreY(std::int64_t value);

    const TLcfgMap& map_;
    const shell::GameFiles& files_;
};

}  // namespace vandrel
