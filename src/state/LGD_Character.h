#pragma once
// Everything that stands and walks on a map: the base of map events, the
// party and the three vehicles. A step changes the tile at once; the drawn
// position then catches up over several frames.
//
// Units: positions in tiles; movement progress in 1/256 tile, counting down
// from 256 to 0; display coordinates of the map in 1/16 pixel. Directions
// 0 up, 1 right, 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left,
// 7 up-left; the facing takes only 0..3.

#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"
#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TLcfGameDatabase;
class TLcfGroundItem;
class TLcfCharSetGraphic;
class TLcfChipSetGraphic;
class TLcfgMap;
class TRandom;

// What a character asks of the running game above the map state. Every
// default answers as if nothing ran: no interpreter, the hero at 0, 0, no
// screen effects.
class TLcfgCharacterHost {
public:
    virtual ~TLcfgCharacterHost() = default;

    // The map interpreter runs an event that holds the party.
    [[nodiscard]] virtual bool ForegroundEventRunning() const { return false; }
    // Characters keep moving while a message shows.
    [[nodiscard]] virtual bool MessageKeepEvents() const { return false; }
    [[nodiscard]] virtual std::int32_t HeroMapId() const { return 0; }
    [[nodiscard]] virtual std::int32_t HeroX() const { return 0; }
    [[nodiscard]] virtual std::int32_t HeroY() const { return 0; }
    // Route commands 32 and 33: sets the switch; every map event then
    // re-selects its page.
    virtual void SetSwitch(std::int32_t /*id*/, bool /*on*/) {}
    // Route command 35 with its file name and volume, tempo, balance.
    virtual void PlaySound(const TLcfMoveRouteItem& /*command*/) {}
    // Gives `sheet` the screen's tint and flash as its global colour.
    virtual void ColorSheet(TOrvaleSheet& /*sheet*/) const {}
    [[nodiscard]] virtual int ShakeX() const { return 0; }
    [[nodiscard]] virtual int ShakeY() const { return 0; }
    // The global frame counter that animates tiles.
    [[nodiscard]] virtual int FrameCounter() const { return 0; }
    // The airship's shadow from the system graphic, its top-left corner at
    // (x, y), with strength 0..256.
    virtual void DrawAirshipShadow(TOrvaleBoard& /*board*/, int /*x*/, int /*y*/, int /*strength*/) {}
};

// The objects every character of one game shares. All belong to the owner
// of the running game and outlive the characters; the graphics and the host
// may be nullptr (nothing is then drawn, and the host's defaults hold).
struct TLcfgCharacterWorld {
    TLcfgMap& Map;
    const TLcfGameDatabase& Database;
    TRandom& Random;
    TLcfCharSetGraphic* Sprites = nullptr;
    TLcfChipSetGraphic* Tiles = nullptr;
    TLcfgCharacterHost* Host = nullptr;
};

class TLcfgCharacter : public TCatalogItem {
public:
    // fromX of CanMove for a test of the target alone.
    static constexpr std::int32_t kNoOrigin = 2147483647;
    static constexpr std::int32_t kTileSteps = 256;

    TLcfgCharacter(std::int32_t id, TLcfgCharacterWorld& world);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;
    // Brings movement into 0..256 and the flash into a usable state.
    void AfterLoad() override;

    // --- virtual operations, in slot order ---
    [[nodiscard]] virtual bool IsOnScreen() const;
    [[nodiscard]] virtual bool CollidesWith(const TLcfgCharacter& other, bool ownTileBlocks) const;
    [[nodiscard]] virtual bool CanMove(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY);
    virtual void Step(int direction);
    virtual void Advance(std::int32_t amount);
    virtual void Animate();
    virtual void UpdateIdle() = 0;
    virtual void UpdateFacing();
    virtual void SetGraphic(const std::string& name, std::int32_t index);
    virtual void SetPosition(std::int32_t mapId, std::int32_t x, std::int32_t y);
    // Once per frame; the caller clears UpdatedThisFrame before each frame.
    virtual void Update();
    virtual void Draw(TOrvaleBoard& board);

    // --- queries ---
    [[nodiscard]] int ScreenX() const;
    [[nodiscard]] int ScreenY() const;
    // 0 when the tileset or the map has none.
    [[nodiscard]] std::int32_t TerrainId() const;
    // The terrain record under the character, or nullptr.
    [[nodiscard]] const TLcfGroundItem* Terrain() const;
    [[nodiscard]] int BushDepth() const;
    [[nodiscard]] int JumpHeight() const;
    [[nodiscard]] bool SameTileAs(const TLcfgCharacter& other) const;
    [[nodiscard]] bool IsMoving() const { return MovementRemaining > 0; }
    // Speed and frequency as the tables read them: out-of-range values from
    // a file are brought into 1..6 and 1..8.
    [[nodiscard]] int EffectiveSpeed() const;
    [[nodiscard]] int EffectiveFrequency() const;
    // Frames to stand between route commands at a frequency.
    [[nodiscard]] static std::int32_t StopLimitOf(int frequency);

    // --- move routes ---
    void StartForcedRoute(std::span<const TLcfMoveRouteItem> commands, bool repeat, bool skipBlocked,
                          std::int32_t frequency);
    void EndForcedRoute();
    // Runs `route` from `position` (the caller's index) until a command
    // waits, at most one lap per call.
    void RunRoute(const TLcfMoveRoute& route, std::int32_t& position, bool forced);

    void TurnToward(std::int32_t x, std::int32_t y);
    void TurnLeft();
    void TurnRight();
    void TurnAround();
    void TurnRandom90();
    void FaceRandom();
    void FaceHero();
    void FaceAwayFromHero();
    void JumpTo(std::int32_t x, std::int32_t y);
    void StartFlash(std::int32_t red, std::int32_t green, std::int32_t blue, double level, std::int32_t frames);
    void SetThroughFromHidden(bool hidden);

    // Passage side from (ax, ay) to (bx, by) across a looping seam: 0 down,
    // 1 left, 2 right, 3 up, 4 any.
    [[nodiscard]] int SideBetween(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) const;
    // One step of `direction` (0..7) on each axis; 0, 0 for other values.
    static void DirectionDelta(int direction, std::int32_t& dx, std::int32_t& dy);

    // --- saved fields ---
    bool Active = true;
    std::int32_t MapId = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint8_t MoveDirection = 2;
    std::uint8_t Facing = 2;
    std::int32_t AnimationFrame = 1;
    std::int32_t Translucency = 0;
    std::int32_t MovementRemaining = 0;
    std::int32_t Frequency = 2;
    // Not saved: the frequency before a forced route.
    std::int32_t SavedFrequency = 2;
    std::uint8_t Layer = 1;
    bool OverlapForbidden = false;
    std::uint8_t AnimationType = 0;
    bool FacingLocked = false;
    std::int32_t Speed = 3;
    TLcfMoveRoute ForcedRoute;
    bool ForcedRouteActive = false;
    std::int32_t ForcedRoutePosition = 0;
    bool ForcedRouteDone = false;
    bool Hidden = false;
    bool WalkThroughByRoute = false;
    bool AnimationPaused = false;
    bool WalkThrough = false;
    std::int32_t StopCount = 0;
    std::int32_t AnimationCount = 0;
    std::int32_t StopLimit = 0;
    bool Jumping = false;
    std::int32_t JumpOriginX = 0;
    std::int32_t JumpOriginY = 0;
    bool Halted = false;
    bool Aloft = false;
    std::string SpriteName;
    std::int32_t SpriteIndex = 0;
    bool UpdatedThisFrame = false;
    std::int32_t FlashRed = 100;
    std::int32_t FlashGreen = 100;
    std::int32_t FlashBlue = 100;
    double FlashLevel = 0.0;
    std::int32_t FlashFrames = 0;

protected:
    [[nodiscard]] TLcfgCharacterHost& Host() const;
    [[nodiscard]] TLcfgMap& Map() const { return world_.Map; }
    // Draws the sprite (or tile) at the position with the given lift in
    // pixels, including the copies across looping seams.
    void DrawAt(TOrvaleBoard& board, int x, int y, bool withOwnFlash);

    TLcfgCharacterWorld& world_;

private:
    // It steps, turns and changes the character as the route says.
    friend class TLcfgMoveRouteRunner;
};

}  // namespace vandrel
