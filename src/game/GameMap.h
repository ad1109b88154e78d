#pragma once
// The map world of the running game: the map state with its panorama,
// screen effects and pictures (saved objects, held by the save data), and
// the graphics the map is drawn with: the tileset, the character sheets and
// the battle animation on the map. It hands the loaded map file's tileset
// and sheets to the graphics, and answers the map state's questions about
// them; the party's answers come from the party once it is attached.

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "resources/GR_Animation.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_ChipSet.h"
#include "shell/GameFolder.h"
#include "shell/Random.h"
#include "state/GameHosts.h"
#include "state/LGD_Map.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/SaveData.h"

namespace vandrel {

class TLcfGameDatabase;

class GameMap final : public MapGraphics, public TLcfgMapHost, public TLcfgScreenFlash {
public:
    // Creates the four saved objects in `save`. Everything given must
    // outlive this object; the map file gets this object as its graphics.
    GameMap(TLcfgSaveData& save, TLcfMap& map, const TLcfMapIndex& mapTree, const TLcfGameDatabase& database,
            const shell::GameFiles& files, TRandom& random);
    ~GameMap() override;
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;

    [[nodiscard]] TLcfgMap& State() { return state_; }
    [[nodiscard]] TLcfgPanorama& Panorama() { return panorama_; }
    [[nodiscard]] TLcfgScreen& Screen() { return screen_; }
    [[nodiscard]] TLcfgPicture& Pictures() { return pictures_; }
    [[nodiscard]] TLcfChipSetGraphic& ChipSet() { return chipSet_; }
    [[nodiscard]] TLcfCharSetGraphic& CharSets() { return charSets_; }
    [[nodiscard]] TLcfAnimationGraphic& Animation() { return animation_; }

    // The map state's questions about the party, events and characters go
    // to `host` (nullptr: none yet); this object keeps the graphics' part.
    void SetPartyHost(TLcfgMapHost* host) { partyHost_ = host; }

    // MapGraphics: the loaded map file's tileset and sheets.
    void PrepareChipSet(const TLcfChipSetItem& chipSet) override;
    void BeginSpritePreload() override;
    void PreloadSprite(const std::string& sheetName) override;
    void EndSpritePreload() override;

    // TLcfgMapHost.
    [[nodiscard]] std::int32_t PartyMapId() const override;
    [[nodiscard]] std::int32_t PartyX() const override;
    [[nodiscard]] std::int32_t PartyY() const override;
    [[nodiscard]] std::int32_t PartyMapSaveCounter() const override;
    void PartyEntersMap() override;
    void MapGraphicsLoaded() override;
    void ChipSetChanged(const TLcfChipSetItem* chipSet) override;
    [[nodiscard]] TCatalog* EventList() override;
    void BuildEvents(const TLcfMap& map) override;
    [[nodiscard]] int EventCount() const override;
    [[nodiscard]] TLcfgMapEventView Event(int index) const override;
    void VisitEventsAt(std::int32_t x, std::int32_t y,
                       const std::function<void(const TLcfgMapEventView&)>& visit) const override;
    [[nodiscard]] int CharacterCount() const override;
    [[nodiscard]] TLcfgCharacter* CharacterAt(int index) const override;
    void VisitCharactersAt(std::int32_t x, std::int32_t y,
                           const std::function<bool(TLcfgCharacter&)>& visit) const override;

    // TLcfgScreenFlash.
    void FlashScreen(int red, int green, int blue, int strength, int frames) override {
        screen_.StartFlash(red, green, blue, strength, frames);
    }

private:
    // The screen's map animation drawn, flashed and sounded by the
    // animation graphic.
    class ScreenAnimation final : public TLcfgScreenAnimation {
    public:
        explicit ScreenAnimation(TLcfAnimationGraphic& graphic) : graphic_(graphic) {}
        void SetAnimation(const TLcfAnimationItem& animation) override;
        void Clear() override;
        [[nodiscard]] TLcfgFlashColor ScreenFlash(int frame) const override;
        [[nodiscard]] TLcfgFlashColor TargetFlash(int frame) const override;
        void PlayFrameSounds(int frame) override;
        void DrawFrame(TOrvaleBoard& board, int x, int y, int frame) override;

    private:
        TLcfAnimationGraphic& graphic_;
    };

    // The party's side of the host: the attached one, or one without a party.
    [[nodiscard]] TLcfgMapHost& Party() const;

    TLcfgMap& state_;
    TLcfgPanorama& panorama_;
    TLcfgScreen& screen_;
    TLcfgPicture& pictures_;
    TLcfChipSetGraphic chipSet_;
    TLcfCharSetGraphic charSets_;
    TLcfAnimationGraphic animation_;
    ScreenAnimation screenAnimation_{animation_};
    mutable TLcfgMapHost noParty_;
    TLcfgMapHost* partyHost_ = nullptr;
};

}  // namespace vandrel
