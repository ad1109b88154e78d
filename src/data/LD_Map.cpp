/*
 * Tile layers and map units. A layer keeps width × height 16-bit ids row by row and refuses sizes
 * over kMaxCells before allocating. It answers lookups with optional wrapping and converts to and
 * from little-endian bytes. A map reads its layer chunks into raw buffers; AfterLoad builds the
 * layers once Width and Height are final, and BeforeSave resizes the layers and turns them back
 * into buffers. LoadMap finds the file and parses it after checking the header. It then hands the
 * tileset and each event page's character sheet to the graphics interface.
 */
#include "data/LD_Map.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_ChipSet.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel {

// ------------------------------------------------------------------- layer

namespace {

// Brings `value` into 0 .. size − 1 for a size above 0; a size of 0 or less
// has no position to bring it to.
std::int32_t Wrap(std::int32_t value, std::int32_t size) {
    // % keeps the sign of the dividend: for size 20, -1 % 20 is -1 and becomes 19, while 45 gives
    // 5.
    const std::int32_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

// The product is taken in 64 bits, so even 100000 × 100000 is counted exactly before any limit
// check. A side of 0 or less counts as no cells.
std::int64_t CellCount(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    return std::int64_t{width} * std::int64_t{height};
}

// kMaxCells is 1 << 20 = 1048576: 1024 × 1024 passes and 1025 × 1024 raises.
void CheckSize(std::int32_t width, std::int32_t height) {
    if (CellCount(width, height) > TLcfMapLayer::kMaxCells) {
        throw EReadError("map layer of " + std::to_string(width) + " x " + std::to_string(height) +
                         " tiles is larger than any map can be");
    }
}

}  // namespace

std::int32_t TLcfMapLayer::Tile(std::int32_t x, std::int32_t y) const {
    // Checked first so Wrap is never called with a size of 0, which would divide by zero.
    if (width_ <= 0 || height_ <= 0) return -1;
    if (HorizontalWrap && (x < 0 || x >= width_)) x = Wrap(x, width_);
    if (VerticalWrap && (y < 0 || y >= height_)) y = Wrap(y, height_);
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return -1;
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void TLcfMapLayer::SetTile(std::int32_t x, std::int32_t y, std::uint16_t id) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = id;
}

// The size check comes before the new vector, so an oversized request raises with the layer
// unchanged.
void TLcfMapLayer::Resize(std::int32_t width, std::int32_t height) {
    CheckSize(width, height);
    const std::int64_t cells = CellCount(width, height);
    std::vector<std::uint16_t> resized(static_cast<std::size_t>(cells), fillValue_);
    const std::int32_t keepWidth = std::min(width, width_);
    const std::int32_t keepHeight = std::min(height, height_);
    // A side of 0 or less on either layer leaves nothing to keep.
    for (std::int32_t y = 0; y < keepHeight && keepWidth > 0; ++y) {
        const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::copy(from, from + keepWidth, resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    cells_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void TLcfMapLayer::Fill() { std::fill(cells_.begin(), cells_.end(), fillValue_); }

void TLcfMapLayer::ResetTo(std::int32_t width, std::int32_t height) {
    CheckSize(width, height);
    cells_.assign(static_cast<std::size_t>(CellCount(width, height)), fillValue_);
    width_ = width;
    height_ = height;
}

std::vector<std::uint8_t> TLcfMapLayer::ToBytes() const {
    std::vector<std::uint8_t> bytes(cells_.size() * 2);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // Low byte first: 10000 (0x2710) becomes 0x10, 0x27.
        bytes[2 * i] = static_cast<std::uint8_t>(cells_[i]);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(cells_[i] >> 8);
    }
    return bytes;
}

bool TLcfMapLayer::AssignBytes(std::span<const std::uint8_t> bytes) {
    // Compared with the current cell count, so width and height must be set before this is called.
    if (bytes.size() != cells_.size() * 2) return false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells_[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return true;
}

// --------------------------------------------------------------------- map

void TLcfMap::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&ChipSetId, 1, "chipSetId"); break;
        case 2: data.Integer(&Width, 20, "width"); break;
        case 3: data.Integer(&Height, 15, "height"); break;
        case 11: data.Block(&LoopType, 1, "loopType"); break;
        case 31: data.Flag(&PanoramaEnabled, false, "panoramaEnabled"); break;
        case 32: data.String(&PanoramaName, true, "panoramaName"); break;
        case 33: data.Flag(&PanoramaScrollH, false, "panoramaScrollH"); break;
        case 34: data.Flag(&PanoramaScrollV, false, "panoramaScrollV"); break;
        case 35: data.Flag(&PanoramaAutoH, false, "panoramaAutoH"); break;
        case 36: data.Integer(&PanoramaSpeedH, 0, "panoramaSpeedH"); break;
        case 37: data.Flag(&PanoramaAutoV, false, "panoramaAutoV"); break;
        case 38: data.Integer(&PanoramaSpeedV, 0, "panoramaSpeedV"); break;
        // The layers are described as buffers of whatever length is stored
        // and checked against the final width and height after loading:
        // nothing is allocated from a size the data merely claims.
        case 71: data.Buffer(&lowerBytes_, "lowerLayer"); break;
        case 72: data.Buffer(&upperBytes_, "upperLayer"); break;
        case 81: data.List(&Events, "events"); break;
        case 91: data.Integer(&SaveCounter, 0, "saveCounter"); break;
        default: break;
    }
}

// The raw layer buffers are cleared too, so a file without layer chunks does not pick up the
// previous map's bytes.
void TLcfMap::Reset() {
    TCatalogItem::Reset();
    ChipSetId = 1;
    Width = 20;
    Height = 15;
    LoopType = 0;
    PanoramaEnabled = false;
    PanoramaName.clear();
    PanoramaScrollH = PanoramaScrollV = PanoramaAutoH = PanoramaAutoV = false;
    PanoramaSpeedH = PanoramaSpeedV = 0;
    Lower.Reset();
    Upper.Reset();
    lowerBytes_.clear();
    upperBytes_.clear();
    Events.Clear();
    SaveCounter = 0;
    ApplyLoopType();
}

void TLcfMap::ResizeLayers() {
    Lower.Resize(Width, Height);
    Upper.Resize(Width, Height);
}

void TLcfMap::AfterLoad() {
    // Loading starts from layers of fill values; a layer chunk of the wrong
    // size is ignored and the layer keeps its fill.
    Lower.ResetTo(Width, Height);
    Upper.ResetTo(Width, Height);
    Lower.AssignBytes(lowerBytes_);
    Upper.AssignBytes(upperBytes_);
    lowerBytes_.clear();
    upperBytes_.clear();
    ApplyLoopType();
}

void TLcfMap::BeforeSave() {
    // The layers always have the map's size when they are written.
    ResizeLayers();
    lowerBytes_ = Lower.ToBytes();
    upperBytes_ = Upper.ToBytes();
}

void TLcfMap::ApplyLoopType() {
    // LoopType 1 wraps vertically, 2 horizontally and 3 both; 0 or any other byte wraps neither.
    // Both layers always get the same flags.
    const bool horizontal = LoopType == 2 || LoopType == 3;
    const bool vertical = LoopType == 1 || LoopType == 3;
    Lower.HorizontalWrap = Upper.HorizontalWrap = horizontal;
    Lower.VerticalWrap = Upper.VerticalWrap = vertical;
}

std::string TLcfMap::FileNameOf(std::int32_t id) {
    char name[32];
    // %.4d pads to at least four digits: 7 gives Map0007.lmu and 12345 gives Map12345.lmu.
    std::snprintf(name, sizeof name, "Map%.4d.lmu", static_cast<int>(id));
    return name;
}

void TLcfMap::LoadMap(std::int32_t id) {
    const std::string fileName = FileNameOf(id);
    std::string path = platform::FindFileIgnoringCase(gameFolder_, fileName);
    if (path.empty()) {
        // With no case-insensitive match the plain joined path is used, adding a slash only when
        // the folder is non-empty and does not end in one.
        path = gameFolder_ + (gameFolder_.empty() || gameFolder_.back() == '/' ? "" : "/") + fileName;
    }
    LoadFromFile(path);
    // Id is assigned only after the file has loaded without raising.
    Id = id;
    HandOverGraphics();
}

void TLcfMap::HandOverGraphics() {
    // The tileset is looked up whenever tilesets are set, even without graphics, so an unknown
    // ChipSetId still raises.
    if (chipSets_ != nullptr) {
        const TLcfChipSetItem& chipSet = chipSets_->ChipSet(ChipSetId);
        if (graphics_ != nullptr) graphics_->PrepareChipSet(chipSet);
    }
    if (graphics_ == nullptr) return;
    graphics_->BeginSpritePreload();
    for (int e = 0; e < Events.Count(); ++e) {
        const TLcfEventPage& pages = Events.Items(e)->Pages;
        for (int p = 0; p < pages.Count(); ++p) {
            const std::string& sheet = pages.Items(p)->CharsetName;
            // Empty sheet names are skipped; a sheet named on several pages is passed once per
            // page.
            if (!sheet.empty()) graphics_->PreloadSprite(sheet);
        }
    }
    graphics_->EndSpritePreload();
}

void TLcfMap::LoadFromFile(const std::string& path) {
    ByteStream stream = ByteStream::FromFile(path);
    Parse(stream);
}

void TLcfMap::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    ByteStream stream = ByteStream::Over(bytes);
    Parse(stream);
}

void TLcfMap::Parse(ByteStream& stream) {
    // Reset comes before the header check, so a file with the wrong header leaves a default map
    // behind.
    Reset();
    if (ReadLcfString(stream) != kHeader) throw EReadError("not a map unit: wrong header");
    LoadFromStream(stream);
}

std::vector<std::uint8_t> TLcfMap::SaveToBytes(SaveCounterMode mode) {
    // Incremented before writing, so the saved bytes carry the new count.
    if (mode == SaveCounterMode::Increase) ++SaveCounter;
    ByteStream stream;
    WriteLcfString(stream, kHeader);
    SaveToStream(stream);
    return stream.TakeBytes();
}

void TLcfMap::SaveToFile(const std::string& path) { platform::WriteWholeFile(path, SaveToBytes()); }

}  // namespace vandrel
