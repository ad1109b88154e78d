#pragma once
// The effects event commands lay over the whole screen and that survive
// saving: the colour tint (changed gradually), the flash, the shake, rain and
// snow, and a battle animation played on the map. Advanced once per frame by
// the map scene; the battle scene uses the tint and flash too.
//
// Positions are screen pixels unless a name says otherwise; times are
// frames.

#include <array>
#include <cstdint>
#include <optional>

#include "data/Catalog.h"
#include "data/CharacterReference.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TLcfGameDatabase;
class TLcfAnimationItem;
class TRandom;

// The nearest integer, halves to the even neighbour; NaN gives 0 and values
// beyond the int range its ends.
[[nodiscard]] int RoundToInt(double value);

// A flash colour (each 0-31) and its level (0-31).
struct TLcfgFlashColor {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    int Level = 0;
    bool operator==(const TLcfgFlashColor&) const = default;
};

// The picture side of a battle animation played on the map, implemented
// over the animation graphic. The defaults show nothing, flash nothing and
// play nothing.
class TLcfgScreenAnimation {
public:
    virtual ~TLcfgScreenAnimation() = default;
    // Loads the animation's picture and prepares its flash tables.
    virtual void SetAnimation(const TLcfAnimationItem& /*animation*/) {}
    virtual void Clear() {}
    [[nodiscard]] virtual TLcfgFlashColor ScreenFlash(int /*frame*/) const { return {}; }
    [[nodiscard]] virtual TLcfgFlashColor TargetFlash(int /*frame*/) const { return {}; }
    virtual void PlayFrameSounds(int /*frame*/) {}
    // Draws every visible cell of `frame` centred on (x, y).
    virtual void DrawFrame(TOrvaleBoard& /*board*/, int /*x*/, int /*y*/, int /*frame*/) {}
};

// The characters a map animation aims at, named as CharacterReference
// names them. The defaults know no character.
class TLcfgScreenTargets {
public:
    virtual ~TLcfgScreenTargets() = default;
    // The character's ScreenX and ScreenY, or nothing when there is none.
    [[nodiscard]] virtual std::optional<OrvalePoint> TargetPosition(std::int32_t /*target*/) const {
        return std::nullopt;
    }
    // Gives the character a flash of this colour and level with 0 frames.
    virtual void FlashTarget(std::int32_t /*target*/, const TLcfgFlashColor& /*flash*/) {}
};

struct TLcfgWeatherParticle {
    int Life = 0;
    int X = 0;
    int Y = 0;
};

enum class TLcfgWeather : std::int32_t { None = 0, Rain = 1, Snow = 2 };

class TLcfgScreen : public TCatalogBaseItem {
public:
    static constexpr int kParticleCount = 100;
    // The screen-wide layers repeat every 320 x 160 pixels; their offsets are
    // kept in 1/16 pixel below these.
    static constexpr std::int32_t kLayerUnitsX = 5120;
    static constexpr std::int32_t kLayerUnitsY = 2560;

    // The database and the generator belong to the caller and must outlive
    // this object. The particles are placed at random here and on Reset.
    TLcfgScreen(const TLcfGameDatabase& database, TRandom& random);

    // Not owned; nullptr restores the defaults (nothing shown, no targets).
    void SetAnimationGraphic(TLcfgScreenAnimation* animation);
    void SetTargets(TLcfgScreenTargets* targets);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;
    // Brings stored layer offsets back into their ranges.
    void AfterLoad() override;

    // --- effects ---
    // With 0 frames the tint is reached at once.
    void StartTint(int red, int green, int blue, int saturation, int frames);
    void StartFlash(int red, int green, int blue, int strength, int frames);
    void StartShake(int strength, int speed, int frames);
    void SetWeather(int type, int strength);
    // Raises "Invalid Name Of Battle Animations" for an id without a record.
    void ShowMapAnimation(std::int32_t animationId, std::int32_t target, bool wholeScreen);
    // After a save has been read: prepares a playing animation again.
    void ResumeAfterLoad();
    void ClearFlash();
    void StopMapAnimation();

    // Followers of the map's display scrolls (n in 1/16 pixel): the layers
    // stay fixed to the map. Each returns the quotient of its wrap.
    std::int32_t ScrollDown(std::int32_t n);
    std::int32_t ScrollLeft(std::int32_t n);
    std::int32_t ScrollRight(std::int32_t n);
    std::int32_t ScrollUp(std::int32_t n);

    // Once per frame.
    void Update();
    void DrawWeather(TOrvaleBoard& board);
    void DrawMapAnimation(TOrvaleBoard& board);

    // --- current values, rounded ---
    [[nodiscard]] int CurrentRed() const { return RoundToInt(TintRed); }
    [[nodiscard]] int CurrentGreen() const { return RoundToInt(TintGreen); }
    [[nodiscard]] int CurrentBlue() const { return RoundToInt(TintBlue); }
    [[nodiscard]] int CurrentSaturation() const { return RoundToInt(TintSaturation); }
    [[nodiscard]] int CurrentFlashLevel() const { return RoundToInt(FlashStrength); }
    // Gives `sheet` the tint and flash as its screen-wide colour.
    void ColorSheet(TOrvaleSheet& sheet) const;
    // The frame of the map animation that is showing, if one is.
    [[nodiscard]] bool AnimationFrameShown(int& frame) const;

    // --- saved fields ---
    std::int32_t TintTargetRed = 100;
    std::int32_t TintTargetGreen = 100;
    std::int32_t TintTargetBlue = 100;
    std::int32_t TintTargetSaturation = 100;
    double TintRed = 100.0;
    double TintGreen = 100.0;
    double TintBlue = 100.0;
    double TintSaturation = 100.0;
    std::int32_t TintFrames = 0;
    std::int32_t FlashRed = 0;
    std::int32_t FlashGreen = 0;
    std::int32_t FlashBlue = 0;
    double FlashStrength = 0.0;
    std::int32_t FlashFrames = 0;
    std::int32_t ShakeStrength = 0;
    std::int32_t ShakeSpeed = 0;
    std::int32_t ShakeX = 0;
    std::int32_t ShakeY = 0;
    std::int32_t ShakeFrames = 0;
    std::int32_t LayerX = 0;
    std::int32_t LayerY = 0;
    std::int32_t AnimationId = 0;
    std::int32_t AnimationTarget = 0;
    std::int32_t AnimationTicks = 0;
    bool AnimationPlaying = false;
    bool AnimationWholeScreen = false;
    std::int32_t Weather = 0;
    std::int32_t WeatherStrength = 0;

    // --- not saved ---
    // White rain streak (6 x 24) above a 2 x 2 snowflake; index 0 transparent.
    TOrvaleSheet WeatherSheet;
    // Each drawn tiled over the screen; Life 0 is a particle waiting to be
    // born again.
    std::array<TLcfgWeatherParticle, kParticleCount> Particles{};

private:
    void PrepareAnimation();
    void UpdateMapAnimation();
    void UpdateParticles();

    const TLcfGameDatabase& database_;
    TRandom& random_;
    TLcfgScreenAnimation defaultAnimation_;
    TLcfgScreenAnimation* animation_ = &defaultAnimation_;
    TLcfgScreenTargets defaultTargets_;
    TLcfgScreenTargets* targets_ = &defaultTargets_;
    const TLcfAnimationItem* animationRecord_ = nullptr;
};

}  // namespace vandrel
