#pragma once
// The hero on the map: turns the direction keys into steps, starts map
// events by touch and by the decision button, counts steps towards random
// battles, carries the camera and pans it, changes maps, and boards and
// leaves the vehicles. One object for the whole run, saved with every game.

#include <array>
#include <cstdint>
#include <string>

#include "state/LGD_Character.h"

namespace vandrel {

class TLcfMapIndex;
class TLcfMusic;
class TLcfgPanorama;
class TLcfgShip;

// A random battle about to start.
struct TLcfgEncounter {
    std::int32_t TroopId = 0;
    // The background of the terrain under the party; the system's override
    // set on map entry, when there is one, wins over it.
    std::string TerrainBackground;
    bool FirstStrike = false;
};

// What the party asks of the running game: input, the map events and the
// interpreter, music and permissions, the party members. Every default
// answers as if nothing were there (no keys, no events, nothing playing).
class TLcfgPartyHost {
public:
    virtual ~TLcfgPartyHost() = default;

    // --- input (bits of InputButton) ---
    [[nodiscard]] virtual std::uint16_t Held() const { return 0; }
    [[nodiscard]] virtual std::uint16_t NewPress() const { return 0; }
    // 0 none, 2 down, 4 left, 6 right, 8 up.
    [[nodiscard]] virtual int HeldDirection() const { return 0; }
    [[nodiscard]] virtual bool TestPlayMode() const { return false; }

    // --- interpreter, windows, scenes ---
    [[nodiscard]] virtual bool MessageWindowOpen() const { return false; }
    [[nodiscard]] virtual bool MessageWindowBusy() const { return false; }
    [[nodiscard]] virtual bool MenuAllowed() const { return true; }
    [[nodiscard]] virtual bool CommonEventWantsAutostart() const { return false; }
    // A map event was started and has not run yet.
    [[nodiscard]] virtual bool MapEventPending() const { return false; }
    // Switches to the main menu and plays the decision sound.
    virtual void OpenMenu() {}
    // Hands the battle to the battle scene; true when the scene became it.
    virtual bool StartBattle(const TLcfgEncounter& /*encounter*/) { return false; }

    // --- map events ---
    // Starts every active event with a selected page standing on (x, y)
    // whose page trigger is `trigger`: those at the hero's level (layer 1)
    // when `heroLevel`, the others otherwise. Returns whether one started.
    virtual bool StartEvents(std::int32_t /*x*/, std::int32_t /*y*/, int /*trigger*/, bool /*byAction*/,
                             bool /*heroLevel*/) {
        return false;
    }
    // An active event with a selected page stands on (x, y); with
    // `heroLevelOnly` only one on layer 1 counts.
    [[nodiscard]] virtual bool EventWithPageAt(std::int32_t /*x*/, std::int32_t /*y*/, bool /*heroLevelOnly*/) const {
        return false;
    }

    // --- the party members ---
    // The step counter advances and every member takes its per-step state
    // effects.
    virtual void StepTaken() {}
    // Terrain damage `d` (negative heals) for every member, with the screen
    // flash for each member hurt.
    virtual void TerrainDamage(std::int32_t /*d*/) {}
    // The first member's sprite; false for an empty party.
    virtual bool FirstMemberSprite(std::string& /*name*/, std::int32_t& /*index*/, bool& /*translucent*/) const {
        return false;
    }

    // --- music and the map's settings ---
    // Copies the playing music into MusicBeforeVehicle and plays the
    // vehicle's music (kind 1 boat, 2 ship, 3 airship).
    virtual void PlayVehicleMusic(std::int32_t /*kind*/) {}
    // Plays MusicBeforeVehicle with fade-in 0.
    virtual void RestoreMusicBeforeVehicle() {}
    virtual void PlayMapMusic(const TLcfMusic& /*music*/) {}
    virtual void StoreMusicBeforeVehicle(const TLcfMusic& /*music*/) {}
    virtual void SetTeleportAllowed(bool /*allowed*/) {}
    virtual void SetEscapeAllowed(bool /*allowed*/) {}
    virtual void SetSaveAllowed(bool /*allowed*/) {}
    // Empty clears the system's battle-background override.
    virtual void SetBattleBackdropOverride(const std::string& /*name*/) {}
    // The save counter of the map file in use.
    [[nodiscard]] virtual std::int32_t MapSaveCounter() const { return 0; }
};

class TLcfgParty : public TLcfgCharacter {
public:
    static constexpr std::int32_t kVehicleNone = 0;
    static constexpr std::int32_t kVehicleBoat = 1;
    static constexpr std::int32_t kVehicleShip = 2;
    static constexpr std::int32_t kVehicleAirship = 3;
    // 1/16 pixel per frame, by pan speed 1..6.
    static constexpr std::array<std::int32_t, 6> kPanSpeeds = {4, 8, 16, 32, 64, 128};
    // Page triggers.
    static constexpr int kTriggerAction = 0;
    static constexpr int kTriggerTouched = 1;
    static constexpr int kTriggerTouching = 2;
    // Upper-tile flag of a counter.
    static constexpr std::uint8_t kCounterFlag = 64;

    // The map tree belongs to the caller and must outlive this object.
    TLcfgParty(TLcfgCharacterWorld& world, const TLcfMapIndex& mapTree);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;
    // Fills the two save counters from the map file and the database.
    void BeforeSave() override;

    // Not owned; nullptr restores the defaults of TLcfgPartyHost.
    void SetHost(TLcfgPartyHost* host);
    // The three vehicles (boat, ship, airship), not owned, and the panorama
    // a same-map transfer moves; any may be nullptr.
    void SetVehicles(TLcfgShip* boat, TLcfgShip* ship, TLcfgShip* airship);
    void SetPanorama(TLcfgPanorama* panorama) { panorama_ = panorama; }
    // Kind 1..3; nullptr for others or when not set.
    [[nodiscard]] TLcfgShip* Vehicle(std::int32_t kind) const;

    [[nodiscard]] bool CollidesWith(const TLcfgCharacter& other, bool ownTileBlocks) const override;
    [[nodiscard]] bool CanMove(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) override;
    void Step(int direction) override;
    void Advance(std::int32_t amount) override;
    void UpdateIdle() override;
    // The transfer.
    void SetPosition(std::int32_t mapId, std::int32_t x, std::int32_t y) override;
    void Update() override;
    // Only on foot and not hidden.
    void Draw(TOrvaleBoard& board) override;

    void RefreshSprite();
    void StopAnimation();
    void SetPanOffset(std::int32_t x);
    void SetPanOffsetY(std::int32_t y);
    // direction 0 up, 1 right, 2 down, 3 left; speed 1..6.
    void StartPan(int direction, std::int32_t tiles, int speed);
    void ResetPan(int speed);
    [[nodiscard]] std::int32_t PanFramesLeft() const;
    void LeaveVehicle();
    bool CheckHere(int trigger, bool byAction);
    bool CheckAhead(int trigger, bool byAction);
    // Boards or leaves a vehicle on the decision button; true when it acted.
    bool BoardOrLeave();
    [[nodiscard]] bool CanLand() const;
    // The chance of a battle after the next step at the current counter,
    // for a terrain rate in percent.
    [[nodiscard]] double EncounterProbability(std::int32_t terrainRate) const;
    // Adds the terrain's rate to the counter and may make a battle pending.
    void TestEncounter();
    // Draws a troop of the map and its areas; true when the battle scene
    // took over.
    bool StartEncounter();

    // --- saved fields ---
    bool Boarding = false;
    bool Aboard = false;
    std::int32_t VehicleKind = 0;
    bool Disembarking = false;
    std::int32_t SavedSpeed = 4;
    bool MenuRequested = false;
    bool CameraFollows = true;
    std::int32_t PanX = 2304;
    std::int32_t PanY = 1792;
    std::int32_t TargetPanX = 2304;
    std::int32_t TargetPanY = 1792;
    std::int32_t PanSpeed = 16;
    std::int32_t EncounterCounter = 0;
    bool EncounterPending = false;
    std::int32_t MapSaveCounter = 0;
    std::int32_t DatabaseSaveCounter = 0;

private:
    [[nodiscard]] TLcfgPartyHost& PartyHost() const;
    [[nodiscard]] TLcfgShip* RiddenVehicle() const;
    [[nodiscard]] bool CtrlWalkThrough() const;
    // The party's move direction with diagonals on both axes; wrapped.
    void TileAhead(std::int32_t& x, std::int32_t& y) const;
    void Land();
    void ApplyMapTreeSettings();

    const TLcfMapIndex& mapTree_;
    TLcfgPartyHost defaultHost_;
    TLcfgPartyHost* host_ = &defaultHost_;
    std::array<TLcfgShip*, 3> vehicles_{};
    TLcfgPanorama* panorama_ = nullptr;
};

}  // namespace vandrel
