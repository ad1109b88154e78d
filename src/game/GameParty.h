#pragma once
// The party and the three vehicles of the running game, and what the map's
// characters ask of it: the keys of the input object, music and sounds of
// the system state, the screen's colour and shake, the party members, and
// the roster of every character on the party's map. The four saved objects
// live in the save data; this object lives as long as the owner.
//
// The map events and the map interpreter belong to the game's events,
// which attach themselves; until then the event list is empty and no
// foreground event ever runs.

#include <cstdint>
#include <functional>
#include <string>

#include "data/LD_MapTree.h"
#include "game/FieldHosts.h"
#include "game/GameMap.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/LGD_Character.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Screen.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"
#include "state/SaveData.h"

namespace vandrel {

class GameEvents;

class GameParty final : public TLcfgCharacterHost,
                        public TLcfgPartyHost,
                        public TLcfgMapHost,
                        public TLcfgScreenTargets,
                        public TLcfgPartyOnMap {
public:
    // Creates the party (chunk 104) and the boat, ship and airship (105 to
    // 107) in `save`, and attaches itself to the map world. Everything given
    // must outlive this object.
    GameParty(TLcfgSaveData& save, GameMap& world, TLcfMap& mapFile, const TLcfMapIndex& mapTree,
              TLcfgGameContext& context, TMultiInput& input, const shell::RunFlags& flags);
    ~GameParty() override;
    GameParty(const GameParty&) = delete;
    GameParty& operator=(const GameParty&) = delete;

    [[nodiscard]] TLcfgParty& Hero() { return hero_; }
    [[nodiscard]] const TLcfgParty& Hero() const { return hero_; }
    // Kind 1 boat, 2 ship, 3 airship.
    [[nodiscard]] TLcfgShip& Vehicle(std::int32_t kind);
    [[nodiscard]] TLcfgCharacterWorld& CharacterWorld() { return characters_; }
    // The game's events (nullptr: none); they outlive their attachment.
    void SetEvents(GameEvents* events) { events_ = events; }

    // TLcfgPartyOnMap.
    [[nodiscard]] bool AboardVehicle() const override { return hero_.Aboard; }
    [[nodiscard]] bool Aloft() const override { return hero_.Aloft; }
    void LeaveVehicle() override { hero_.LeaveVehicle(); }
    void SetPartyPosition(int mapId, int x, int y) override { hero_.SetPosition(mapId, x, y); }
    void SetPartyDirection(int direction) override;

    // The map scene's battle start, for random encounters; connected once
    // (GameObjects::ConnectField) and outliving this object's use of it.
    void ConnectBattleStart(BattleStart& start) { battleStart_ = &start; }

    // TLcfgCharacterHost.
    [[nodiscard]] bool ForegroundEventRunning() const override;
    [[nodiscard]] bool MessageKeepEvents() const override;
    [[nodiscard]] std::int32_t HeroMapId() const override { return hero_.MapId; }
    [[nodiscard]] std::int32_t HeroX() const override { return hero_.X; }
    [[nodiscard]] std::int32_t HeroY() const override { return hero_.Y; }
    void SetSwitch(std::int32_t id, bool on) override;
    void PlaySound(const TLcfMoveRouteItem& command) override;
    void ColorSheet(TOrvaleSheet& sheet) const override;
    [[nodiscard]] int ShakeX() const override;
    [[nodiscard]] int ShakeY() const override;
    [[nodiscard]] int FrameCounter() const override;
    void DrawAirshipShadow(TOrvaleBoard& board, int x, int y, int strength) override;

    // TLcfgPartyHost.
    [[nodiscard]] std::uint16_t Held() const override { return input_.Held(); }
    [[nodiscard]] std::uint16_t NewPress() const override { return input_.NewPress(); }
    [[nodiscard]] int HeldDirection() const override { return input_.HeldDirection(); }
    [[nodiscard]] bool TestPlayMode() const override { return flags_.TestPlayMode; }
    [[nodiscard]] bool MenuAllowed() const override;
    [[nodiscard]] bool CommonEventWantsAutostart() const override;
    [[nodiscard]] bool MapEventPending() const override;
    void OpenMenu() override;
    // Through the connected battle start; a logic error without one.
    bool StartBattle(const TLcfgEncounter& encounter) override;
    void StepTaken() override;
    void TerrainDamage(std::int32_t d) override;
    bool FirstMemberSprite(std::string& name, std::int32_t& index, bool& translucent) const override;
    void PlayVehicleMusic(std::int32_t kind) override;
    void RestoreMusicBeforeVehicle() override;
    void PlayMapMusic(const TLcfMusic& music) override;
    void StoreMusicBeforeVehicle(const TLcfMusic& music) override;
    void SetTeleportAllowed(bool allowed) override;
    void SetEscapeAllowed(bool allowed) override;
    void SetSaveAllowed(bool allowed) override;
    void SetBattleBackdropOverride(const std::string& name) override;
    [[nodiscard]] std::int32_t MapSaveCounter() const override;
    bool StartEvents(std::int32_t x, std::int32_t y, int trigger, bool byAction, bool heroLevel) override;
    [[nodiscard]] bool EventWithPageAt(std::int32_t x, std::int32_t y, bool heroLevelOnly) const override;

    // TLcfgMapHost, the party's side.
    [[nodiscard]] std::int32_t PartyMapId() const override { return hero_.MapId; }
    [[nodiscard]] std::int32_t PartyX() const override { return hero_.X; }
    [[nodiscard]] std::int32_t PartyY() const override { return hero_.Y; }
    [[nodiscard]] std::int32_t PartyMapSaveCounter() const override { return hero_.MapSaveCounter; }
    void PartyEntersMap() override;
    void MapGraphicsLoaded() override;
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

    // TLcfgScreenTargets: map events by id, the hero and the vehicles.
    [[nodiscard]] std::optional<OrvalePoint> TargetPosition(std::int32_t target) const override;
    void FlashTarget(std::int32_t target, const TLcfgFlashColor& flash) override;

private:
    // The vehicles on the party's map, in boat, ship, airship order.
    [[nodiscard]] int VehiclesHere(std::array<TLcfgShip*, 3>& here) const;
    [[nodiscard]] TLcfgCharacter* Target(std::int32_t target) const;
    [[nodiscard]] TLcfgSystem& System() const { return context_.System; }

    GameMap& world_;
    TLcfMap& mapFile_;
    TLcfgGameContext& context_;
    TMultiInput& input_;
    const shell::RunFlags& flags_;
    TLcfgCharacterWorld characters_;
    TLcfgParty& hero_;
    TLcfgShip& boat_;
    TLcfgShip& ship_;
    TLcfgShip& airship_;
    GameEvents* events_ = nullptr;
    BattleStart* battleStart_ = nullptr;
};

}  // namespace vandrel
