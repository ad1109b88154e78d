/*
 * The live state of the current map: display position, encounter and chipset overrides, tile
 * substitution tables, panorama overrides and passage queries. It reads the map file, map tree and
 * database by reference, and asks the host for the party's map and position, the event list and
 * the events on a square; SetHost with nullptr falls back to a default host. Scrolling moves the
 * display and passes the same step to any attached panorama, screen and pictures. EnterMap loads
 * the party's map, places the display, reloads the panorama, resolves the chipset and has the host
 * build events; AfterLoad does the display and chipset part after a save is read.
 */
#include "state/LGD_Map.h"

#include <algorithm>
#include <limits>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "state/LGD_Character.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"

namespace vandrel {

namespace {

// Lower chips are counted from 5000 and upper chips from 10000; kSideBits holds the four low bits,
// one per side.
constexpr std::int32_t kLowerTileBase = 5000;
constexpr std::int32_t kUpperTileBase = 10000;
constexpr std::uint8_t kSideBits = 15;

// Variants e mod 50 of a wall-shaped auto tile whose square bit lets it be
// passed although no side bit is set.
constexpr std::array<bool, 50> kWallShape = [] {
    // Built at compile time; every entry not listed stays false.
    std::array<bool, 50> table{};
    for (int i : {20, 21, 22, 23, 33, 34, 35, 36, 37, 42, 43, 45, 46}) table[static_cast<std::size_t>(i)] = true;
    return table;
}();

// A remainder in 0 .. size - 1 whatever the sign of `value`.
std::int64_t FloorMod(std::int64_t value, std::int64_t size) {
    // For example value -3 and size 20 give rest -3, then 17; size must not be 0, which the
    // looping tests guarantee.
    const std::int64_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

// Clamps rather than wraps, so an out-of-range product such as a far party position times
// kTileUnits pins at the int32 limit.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// One display axis: wrapped on a looping map; otherwise clamped, the upper
// bound tested first, so that a map narrower than the screen keeps its
// negative upper bound for any value from 0 on.
std::int32_t DisplayOnAxis(std::int64_t value, std::int32_t tiles, std::int32_t screenUnits, bool loops) {
    const std::int64_t size = std::int64_t{tiles} * TLcfgMap::kTileUnits;
    if (loops) return static_cast<std::int32_t>(FloorMod(value, size));
    const std::int64_t bound = size - screenUnits;
    // For example, with a size of 4000 and 5000 screen units the bound is -1000: value 300 gives
    // -1000, while value -5 gives 0.
    std::int64_t result = value > bound ? bound : value;
    if (value < 0) result = 0;
    return ToInt32(result);
}

std::int32_t Substitute(std::int32_t tile, std::int32_t base, const std::array<std::uint8_t, 144>& table) {
    // For example, tile 5003 with base 5000 is chip 3 and becomes 5000 + table[3]; with the
    // identity table Reset writes, that is 5003 again.
    const std::int32_t chip = tile - base;
    // Ids past the table's end have no entry and stay as they are.
    if (chip < 0 || chip >= TLcfgMap::kSubstitutionCount) return tile;
    return base + table[static_cast<std::size_t>(chip)];
}

// Written in place of the live events while there are none.
class TNoEventItem : public TCatalogItem {
public:
    using TCatalogItem::TCatalogItem;
    void DescribeChunk(int, TCatalogVarData&, bool) override {}
};

}  // namespace

void TLcfgMapHost::VisitCharactersAt(std::int32_t x, std::int32_t y,
                                     const std::function<bool(TLcfgCharacter&)>& visit) const {
    // Slots that hold no character are skipped; visiting ends at the first call that returns
    // false.
    for (int i = 0; i < CharacterCount(); ++i) {
        TLcfgCharacter* character = CharacterAt(i);
        if (character != nullptr && character->X == x && character->Y == y && !visit(*character)) return;
    }
}

TLcfgMap::TLcfgMap(TLcfMap& map, const TLcfMapIndex& mapTree, const TLcfGameDatabase& database)
    : map_(map), mapTree_(mapTree), database_(database), noEvents_(std::make_unique<TCatalogOf<TNoEventItem>>()) {
    TLcfgMap::Reset();
}

TLcfgMap::~TLcfgMap() = default;

// Any pointer may be null; the scroll methods skip the ones that are.
void TLcfgMap::Attach(TLcfgPanorama* panorama, TLcfgScreen* screen, TLcfgPicture* pictures) {
    panorama_ = panorama;
    screen_ = screen;
    pictures_ = pictures;
}

// host_ is never left null, so the methods below call it without checking.
void TLcfgMap::SetHost(TLcfgMapHost* host) { host_ = host != nullptr ? host : &defaultHost_; }

void TLcfgMap::DescribeChunk(int id, TCatalogVarData& data, bool reading) {
    switch (id) {
        case 1: data.Integer(&DisplayX, 0, "displayX"); break;
        case 2: data.Integer(&DisplayY, 0, "displayY"); break;
        case 3: data.Integer(&EncounterStepsOverride, -1, "encounterSteps"); break;
        case 5: data.Integer(&ChipsetOverride, 0, "chipSet"); break;
        case 11: {
            TCatalog* events = host_->EventList();
            if (!reading) {
                data.List(events != nullptr ? events : noEvents_.get(), "events");
            } else if (events != nullptr && host_->PartyMapSaveCounter() == map_.SaveCounter) {
                // A map edited since the save keeps the fresh events EnterMap built.
                data.List(events, "events");
            }
            break;
        }
        case 21: data.Block(LowerSubstitution.data(), kSubstitutionCount, "lowerTiles"); break;
        case 22: data.Block(UpperSubstitution.data(), kSubstitutionCount, "upperTiles"); break;
        case 32: data.String(&PanoramaOverrideName, true, "panorama"); break;
        case 33: data.Flag(&HorizontalScroll, false, "panoramaScrollH"); break;
        case 34: data.Flag(&VerticalScroll, false, "panoramaScrollV"); break;
        case 35: data.Flag(&HorizontalAutoScroll, false, "panoramaAutoH"); break;
        case 36: data.Integer(&HorizontalSpeed, 0, "panoramaSpeedH"); break;
        case 37: data.Flag(&VerticalAutoScroll, false, "panoramaAutoV"); break;
        case 38: data.Integer(&VerticalSpeed, 0, "panoramaSpeedV"); break;
    }
}

// Each substitution entry maps a chip to itself, so Substitute leaves every tile unchanged until
// ReplaceTile edits the table.
void TLcfgMap::Reset() {
    DisplayX = 0;
    DisplayY = 0;
    EncounterStepsOverride = -1;
    ChipsetOverride = 0;
    for (int i = 0; i < kSubstitutionCount; ++i) {
        LowerSubstitution[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        UpperSubstitution[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    PanoramaOverrideName.clear();
    HorizontalScroll = false;
    VerticalScroll = false;
    HorizontalAutoScroll = false;
    HorizontalSpeed = 0;
    VerticalAutoScroll = false;
    VerticalSpeed = 0;
}

void TLcfgMap::AfterLoad() {
    // Going through the setters clamps or wraps the saved display to the map now loaded.
    SetDisplayX(DisplayX);
    SetDisplayY(DisplayY);
    ResolveChipSet();
    // The host hears of the chipset only when an override is in effect.
    if (ChipsetOverride != 0) host_->ChipSetChanged(chipSet_);
}

// ------------------------------------------------------------------ display

void TLcfgMap::StoreDisplayX(std::int64_t value) {
    // Takes int64 so a scroll of DisplayX + n cannot overflow before it is clamped or wrapped.
    DisplayX = DisplayOnAxis(value, Width(), kScreenUnitsX, LoopsHorizontally());
}

void TLcfgMap::StoreDisplayY(std::int64_t value) {
    DisplayY = DisplayOnAxis(value, Height(), kScreenUnitsY, LoopsVertically());
}

void TLcfgMap::SetDisplayX(std::int32_t value) { StoreDisplayX(value); }

void TLcfgMap::SetDisplayY(std::int32_t value) { StoreDisplayY(value); }

bool TLcfgMap::ScrollDown(std::int32_t n) {
    const std::int32_t before = DisplayY;
    StoreDisplayY(std::int64_t{DisplayY} + n);
    // At an edge of a non-looping map the display does not move; then nothing else is scrolled and
    // the result is false.
    if (DisplayY == before) return false;
    if (panorama_ != nullptr) panorama_->MoveDown(n);
    if (screen_ != nullptr) (void)screen_->ScrollDown(n);
    if (pictures_ != nullptr) pictures_->ScrollDown(n);
    return true;
}

bool TLcfgMap::ScrollLeft(std::int32_t n) {
    const std::int32_t before = DisplayX;
    StoreDisplayX(std::int64_t{DisplayX} - n);
    if (DisplayX == before) return false;
    if (panorama_ != nullptr) panorama_->MoveLeft(n);
    if (screen_ != nullptr) (void)screen_->ScrollLeft(n);
    if (pictures_ != nullptr) pictures_->ScrollLeft(n);
    return true;
}

bool TLcfgMap::ScrollRight(std::int32_t n) {
    const std::int32_t before = DisplayX;
    StoreDisplayX(std::int64_t{DisplayX} + n);
    if (DisplayX == before) return false;
    if (panorama_ != nullptr) panorama_->MoveRight(n);
    if (screen_ != nullptr) (void)screen_->ScrollRight(n);
    if (pictures_ != nullptr) pictures_->ScrollRight(n);
    return true;
}

bool TLcfgMap::ScrollUp(std::int32_t n) {
    const std::int32_t before = DisplayY;
    StoreDisplayY(std::int64_t{DisplayY} - n);
    if (DisplayY == before) return false;
    if (panorama_ != nullptr) panorama_->MoveUp(n);
    if (screen_ != nullptr) (void)screen_->ScrollUp(n);
    if (pictures_ != nullptr) pictures_->ScrollUp(n);
    return true;
}

// ----------------------------------------------------------------- settings

std::int32_t TLcfgMap::EncounterSteps() const {
    // -1 means no override; the map tree's entry for the party's map applies.
    if (EncounterStepsOverride != -1) return EncounterStepsOverride;
    return mapTree_.Entry(host_->PartyMapId()).EncounterSteps;
}

// 0 means no override, so SetChipset(0) goes back to the map file's chipset.
std::int32_t TLcfgMap::ChipsetId() const { return ChipsetOverride != 0 ? ChipsetOverride : map_.ChipSetId; }

void TLcfgMap::SetChipset(std::int32_t id) {
    ChipsetOverride = id;
    ResolveChipSet();
    host_->ChipSetChanged(chipSet_);
}

// When the database has no such chipset chipSet_ is null; IsPassable then reads all flags as 0 and
// finds every square impassable.
void TLcfgMap::ResolveChipSet() { chipSet_ = database_.ChipSets().Find(ChipsetId()); }

// Each panorama getter below takes the saved override fields while OverridesPanorama holds and the
// map file's settings otherwise.
bool TLcfgMap::PanoramaEnabled() const { return OverridesPanorama() || map_.PanoramaEnabled; }

const std::string& TLcfgMap::PanoramaName() const {
    return OverridesPanorama() ? PanoramaOverrideName : map_.PanoramaName;
}

bool TLcfgMap::PanoramaHorizontalScroll() const {
    return OverridesPanorama() ? HorizontalScroll : map_.PanoramaScrollH;
}

bool TLcfgMap::PanoramaVerticalScroll() const { return OverridesPanorama() ? VerticalScroll : map_.PanoramaScrollV; }

bool TLcfgMap::PanoramaHorizontalAutoScroll() const {
    return OverridesPanorama() ? HorizontalAutoScroll : map_.PanoramaAutoH;
}

std::int32_t TLcfgMap::PanoramaHorizontalSpeed() const {
    return OverridesPanorama() ? HorizontalSpeed : map_.PanoramaSpeedH;
}

bool TLcfgMap::PanoramaVerticalAutoScroll() const {
    return OverridesPanorama() ? VerticalAutoScroll : map_.PanoramaAutoV;
}

std::int32_t TLcfgMap::PanoramaVerticalSpeed() const {
    return OverridesPanorama() ? VerticalSpeed : map_.PanoramaSpeedV;
}

void TLcfgMap::SetPanorama(const std::string& name) {
    // Compared before the override changes what is in effect.
    const bool differs = !PanoramaEnabled() || PanoramaName() != name;
    PanoramaOverrideName = name;
    if (!differs || panorama_ == nullptr) return;
    panorama_->Reload();
    // Setting the panorama to its own coordinates re-applies its position after the reload.
    panorama_->SetX(panorama_->X);
    panorama_->SetY(panorama_->Y);
}

// ------------------------------------------------------------------ the map

std::int32_t TLcfgMap::Width() const { return map_.Width; }

std::int32_t TLcfgMap::Height() const { return map_.Height; }

// Looping also needs a non-zero width and height, so FloorMod in WrapX, WrapY and DisplayOnAxis
// never takes a size of 0.
bool TLcfgMap::LoopsHorizontally() const { return map_.LoopsHorizontally() && map_.Width > 0 && map_.Height > 0; }

bool TLcfgMap::LoopsVertically() const { return map_.LoopsVertically() && map_.Width > 0 && map_.Height > 0; }

bool TLcfgMap::InsideMap(std::int32_t x, std::int32_t y) const {
    // On a looping axis any coordinate counts as inside, since WrapX or WrapY brings it onto the
    // map.
    const bool insideX = LoopsHorizontally() || (x >= 0 && x < Width());
    const bool insideY = LoopsVertically() || (y >= 0 && y < Height());
    return insideX && insideY;
}

std::int32_t TLcfgMap::WrapX(std::int32_t x) const {
    return LoopsHorizontally() ? static_cast<std::int32_t>(FloorMod(x, Width())) : x;
}

std::int32_t TLcfgMap::WrapY(std::int32_t y) const {
    return LoopsVertically() ? static_cast<std::int32_t>(FloorMod(y, Height())) : y;
}

std::int32_t TLcfgMap::LowerTileAt(std::int32_t x, std::int32_t y) const {
    const std::int32_t tile = map_.LowerTile(x, y);
    // Water and auto tiles (below 5000) are never substituted.
    return tile < kLowerTileBase ? tile : Substitute(tile, kLowerTileBase, LowerSubstitution);
}

std::int32_t TLcfgMap::UpperTileAt(std::int32_t x, std::int32_t y) const {
    const std::int32_t tile = map_.UpperTile(x, y);
    // Upper tiles below 10000 are likewise never substituted.
    return tile < kUpperTileBase ? tile : Substitute(tile, kUpperTileBase, UpperSubstitution);
}

void TLcfgMap::ReplaceTile(int layer, std::int32_t oldChip, std::int32_t newChip) {
    if (layer != kLowerLayer && layer != kUpperLayer) return;
    // A byte table cannot hold a chip beyond it without turning it into another one.
    if (oldChip < 0 || oldChip >= kSubstitutionCount || newChip < 0 || newChip >= kSubstitutionCount) return;
    // Every entry currently showing oldChip is redirected, not only entry oldChip: replacing 3 by
    // 7 and then 7 by 9 leaves entries 3 and 7 both showing chip 9.
    auto& table = layer == kLowerLayer ? LowerSubstitution : UpperSubstitution;
    for (std::uint8_t& entry : table) {
        if (entry == oldChip) entry = static_cast<std::uint8_t>(newChip);
    }
}

// ------------------------------------------------------------------- events

std::int32_t TLcfgMap::EventAt(std::int32_t x, std::int32_t y) const {
    std::int32_t found = 0;
    // The last event the host visits on the square wins; 0 when there is none.
    host_->VisitEventsAt(x, y, [&](const TLcfgMapEventView& event) { found = event.Id; });
    return found;
}

std::int32_t TLcfgMap::EventTileAt(std::int32_t x, std::int32_t y, std::int32_t excludeId) const {
    std::int32_t found = 0;
    // Only an event that blocks, lies on layer 0, shows a tile and is not excludeId counts; its
    // tile index is turned into an upper tile id, and the last match wins.
    host_->VisitEventsAt(x, y, [&](const TLcfgMapEventView& event) {
        if (!event.WalkThrough && event.Layer == 0 && event.ShowsTile && event.Id != excludeId) {
            found = kUpperTileBase + event.TileIndex;
        }
    });
    return found;
}

bool TLcfgMap::IsPassable(std::int32_t x, std::int32_t y, std::int32_t excludeId, int side) const {
    // A side outside kSideDown..kAnySide is never passable; kAnySide tests all four side bits at
    // once.
    if (side < kSideDown || side > kAnySide) return false;
    const std::int32_t lower = LowerTileAt(x, y);
    std::int32_t upper = UpperTileAt(x, y);
    const std::int32_t eventTile = EventTileAt(x, y, excludeId);
    // A tile-shaped event lying below the hero stands in for the upper tile,
    // unless it is itself drawn above characters.
    if (eventTile > 0 && chipSet_ != nullptr && (chipSet_->UpperFlagsOfTile(eventTile) & ChipFlag::Star) == 0) {
        upper = eventTile;
    }
    const std::uint8_t lowerFlags = chipSet_ != nullptr ? chipSet_->LowerFlagsOfTile(lower) : 0;
    const std::uint8_t upperFlags = chipSet_ != nullptr ? chipSet_->UpperFlagsOfTile(upper) : 0;
    const std::uint8_t bits = side == kAnySide ? kSideBits : static_cast<std::uint8_t>(1 << side);
    // An upper tile that blocks the side always blocks, starred or not.
    if ((upperFlags & bits) == 0) return false;
    if ((upperFlags & ChipFlag::Star) == 0) return true;
    // The upper tile is drawn above characters and does not decide.
    if ((lowerFlags & bits) != 0) return true;
    if ((lowerFlags & ChipFlag::Square) == 0) return false;
    // A lower tile that blocks the side still lets it be passed when its square bit is set and its
    // variant is wall-shaped; the lower >= 0 test keeps the index non-negative.
    return lower >= 0 && kWallShape[static_cast<std::size_t>(lower % 50)];
}

// ---------------------------------------------------------------- lifecycle

void TLcfgMap::EnterMap(bool reset) {
    if (reset) Reset();
    const std::int32_t mapId = host_->PartyMapId();
    // A party map id of 0 is refused before anything is loaded.
    if (mapId == 0) throw Exception(Messages::InvalidMap);
    // Loaded first: the display setters, the chipset fallback and BuildEvents all read the map
    // file's size, looping and settings.
    map_.LoadMap(mapId);
    host_->MapGraphicsLoaded();
    host_->PartyEntersMap();
    // Places the display so the party's square sits kPartyPanX units from its left edge (and
    // kPartyPanY from its top below), then clamps or wraps it.
    SetDisplayX(ToInt32(std::int64_t{host_->PartyX()} * kTileUnits - kPartyPanX));
    SetDisplayY(ToInt32(std::int64_t{host_->PartyY()} * kTileUnits - kPartyPanY));
    if (panorama_ != nullptr) {
        panorama_->Reload();
        panorama_->SetX(DisplayX);
        panorama_->SetY(DisplayY);
        panorama_->SyncToMap();
    }
    ResolveChipSet();
    if (ChipsetOverride != 0) host_->ChipSetChanged(chipSet_);
    // Events are built last, after the map, display and chipset are in place.
    host_->BuildEvents(map_);
}

}  // namespace vandrel
