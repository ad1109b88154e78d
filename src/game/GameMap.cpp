/*
 * Builds the map world from the save data and the map file and serves as host to the map state.
 * The four saved objects are created in the save data, with the panorama built on the map state.
 * The map state is then handed them and this object as host, and the map file gets this object as
 * its graphics. Party, event and character questions are forwarded to the attached party host, or
 * to a party-less host while none is attached. Tileset, sprite-sheet and animation work goes to
 * the graphics objects held here.
 */
#include "game/GameMap.h"

namespace vandrel {

GameMap::GameMap(TLcfgSaveData& save, TLcfMap& map, const TLcfMapIndex& mapTree, const TLcfGameDatabase& database,
                 const shell::GameFiles& files, TRandom& random)
    : state_(save.Create<TLcfgMap>(TSavedObjectId::MapState, map, mapTree, database)),
      panorama_(save.Create<TLcfgPanorama>(TSavedObjectId::Panorama, state_, files)),
      screen_(save.Create<TLcfgScreen>(TSavedObjectId::Screen, database, random)),
      pictures_(save.Create<TLcfgPicture>(TSavedObjectId::Pictures, files)),
      chipSet_(files),
      charSets_(files),
      animation_(files) {
    state_.Attach(&panorama_, &screen_, &pictures_);
    state_.SetHost(this);
    map.SetGraphics(this);
    // The screen draws, flashes and sounds its map animation through screenAnimation_, which wraps
    // animation_.
    screen_.SetAnimationGraphic(&screenAnimation_);
}

// The screen belongs to the save data, which may outlive the map world.
GameMap::~GameMap() { screen_.SetAnimationGraphic(nullptr); }

namespace {

// Copies the four flash channels in order: red, green, blue and level.
TLcfgFlashColor ToFlashColor(const TLcfAnimationGraphic::Flash& flash) {
    return {flash.Red, flash.Green, flash.Blue, flash.Level};
}

}  // namespace

void GameMap::ScreenAnimation::SetAnimation(const TLcfAnimationItem& animation) {
    graphic_.SetAnimation(&animation, false);
}

void GameMap::ScreenAnimation::Clear() { graphic_.Clear(); }

TLcfgFlashColor GameMap::ScreenAnimation::ScreenFlash(int frame) const {
    return ToFlashColor(graphic_.ScreenFlash(frame));
}

TLcfgFlashColor GameMap::ScreenAnimation::TargetFlash(int frame) const {
    return ToFlashColor(graphic_.TargetFlash(frame));
}

void GameMap::ScreenAnimation::PlayFrameSounds(int frame) { graphic_.PlayFrameSounds(frame); }

void GameMap::ScreenAnimation::DrawFrame(TOrvaleBoard& board, int x, int y, int frame) {
    graphic_.DrawFrame(board, x, y, frame);
}

void GameMap::PrepareChipSet(const TLcfChipSetItem& chipSet) { chipSet_.SetTileset(&chipSet); }

// A preload runs in three steps, from BeginSpritePreload through PreloadSprite to
// EndSpritePreload. First every sheet is marked unused, then each named sheet is acquired, and at
// the end the sheets still marked unused are purged.
void GameMap::BeginSpritePreload() { charSets_.MarkAllUnused(); }

void GameMap::PreloadSprite(const std::string& sheetName) { charSets_.AcquireCharSet(sheetName); }

void GameMap::EndSpritePreload() { charSets_.PurgeUnused(); }

// With no host attached, every party question goes to noParty_. That member is mutable because
// this const method hands out a non-const reference.
TLcfgMapHost& GameMap::Party() const { return partyHost_ != nullptr ? *partyHost_ : noParty_; }

std::int32_t GameMap::PartyMapId() const { return Party().PartyMapId(); }
std::int32_t GameMap::PartyX() const { return Party().PartyX(); }
std::int32_t GameMap::PartyY() const { return Party().PartyY(); }
std::int32_t GameMap::PartyMapSaveCounter() const { return Party().PartyMapSaveCounter(); }
void GameMap::PartyEntersMap() { Party().PartyEntersMap(); }

void GameMap::MapGraphicsLoaded() {
    // The tileset is made transparent before the party side hears that the map graphics are
    // loaded.
    chipSet_.SetTransparent(true);
    Party().MapGraphicsLoaded();
}

// Unlike PrepareChipSet, this path takes a pointer and passes it on as given, nullptr included.
void GameMap::ChipSetChanged(const TLcfChipSetItem* chipSet) { chipSet_.SetTileset(chipSet); }

TCatalog* GameMap::EventList() { return Party().EventList(); }
void GameMap::BuildEvents(const TLcfMap& map) { Party().BuildEvents(map); }
int GameMap::EventCount() const { return Party().EventCount(); }
TLcfgMapEventView GameMap::Event(int index) const { return Party().Event(index); }
void GameMap::VisitEventsAt(std::int32_t x, std::int32_t y,
                            const std::function<void(const TLcfgMapEventView&)>& visit) const {
    Party().VisitEventsAt(x, y, visit);
}
int GameMap::CharacterCount() const { return Party().CharacterCount(); }
TLcfgCharacter* GameMap::CharacterAt(int index) const { return Party().CharacterAt(index); }
void GameMap::VisitCharactersAt(std::int32_t x, std::int32_t y,
                                const std::function<bool(TLcfgCharacter&)>& visit) const {
    Party().VisitCharactersAt(x, y, visit);
}

}  // namespace vandrel
