/*
 * Keeps the screen-wide effects that event commands start and advances them once per Update: the
 * tint eases toward its target, the flash fades toward zero, the shake swings ShakeX along a sine
 * table, and rain or snow particles move and are reborn at random. Layer offsets, in 1/16 pixel,
 * follow the map's scrolls and wrap within one period. DrawWeather and DrawMapAnimation tile their
 * output from those offsets plus the shake. A map animation's picture, sounds and flashes go
 * through a TLcfgScreenAnimation and its aim through a TLcfgScreenTargets, each either given by
 * the caller or a do-nothing default. The animation record pointer is not saved, so
 * ResumeAfterLoad must look it up again after loading.
 */
#include "state/LGD_Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/DataBaseObj.h"
#include "shell/Random.h"

namespace vandrel {

namespace {

constexpr int kWeatherHeight = 160;
constexpr int kRainLife = 12;
constexpr int kSnowLife = 30;
constexpr OrvaleRect kRainRect{0, 0, 6, 24};
constexpr OrvaleRect kSnowRect{0, 24, 2, 26};

// Unlike %, the result is never negative for a positive size: FloorMod(-3, 16) is 13, where -3 %
// 16 is -3.
std::int64_t FloorMod(std::int64_t value, std::int64_t size) {
    const std::int64_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

// Rounds toward minus infinity: FloorDiv(-3, 16) is (-3 - 13) / 16 = -1, where -3 / 16 is 0.
std::int64_t FloorDiv(std::int64_t value, std::int64_t size) { return (value - FloorMod(value, size)) / size; }

// Saturates instead of wrapping: anything outside the int32 range becomes its minimum or maximum.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A frames-left counter as a divisor: a negative count from a damaged save
// counts as 0 rather than dividing by zero.
double StepsLeft(std::int32_t frames) { return std::max(frames, 0) + 1.0; }

}  // namespace

// The range checks come before the cast because converting an out-of-range double to int is
// undefined behaviour. With the default rounding mode, nearbyint sends 2.5 to 2 and 3.5 to 4.
int RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

TLcfgScreen::TLcfgScreen(const TLcfGameDatabase& database, TRandom& random) : database_(database), random_(random) {
    WeatherSheet.SetSize(6, 26);
    // Row i of the 24-row streak gets one pixel at column 5 - i / 4: rows 0-3 use column 5 and
    // rows 20-23 use column 0, so the streak leans left toward its bottom.
    for (int i = 0; i < 24; ++i) WeatherSheet.ScanLine(i)[5 - i / 4] = 1;
    for (int y = 24; y < 26; ++y) WeatherSheet.ScanLine(y)[0] = WeatherSheet.ScanLine(y)[1] = 1;
    WeatherSheet.SetPaletteColor(1, 255, 255, 255);
    WeatherSheet.Transparent = true;
    WeatherSheet.RebuildColorTable();
    // Runs only after the sheet is built; it draws on random_ and calls animation_->Clear(), both
    // set up by the member initialisers.
    TLcfgScreen::Reset();
}

// A nullptr falls back to the member default, so animation_ is never null. Reset, Update and the
// drawing code call through it without a check.
void TLcfgScreen::SetAnimationGraphic(TLcfgScreenAnimation* animation) {
    animation_ = animation != nullptr ? animation : &defaultAnimation_;
}

void TLcfgScreen::SetTargets(TLcfgScreenTargets* targets) {
    targets_ = targets != nullptr ? targets : &defaultTargets_;
}

// The same table serves reading and writing. Each default argument matches the value Reset gives
// the field.
void TLcfgScreen::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&TintTargetRed, 100, "tintRed"); break;
        case 2: data.Integer(&TintTargetGreen, 100, "tintGreen"); break;
        case 3: data.Integer(&TintTargetBlue, 100, "tintBlue"); break;
        case 4: data.Integer(&TintTargetSaturation, 100, "tintSaturation"); break;
        case 11: data.Double(&TintRed, 100.0, "currentRed"); break;
        case 12: data.Double(&TintGreen, 100.0, "currentGreen"); break;
        case 13: data.Double(&TintBlue, 100.0, "currentBlue"); break;
        case 14: data.Double(&TintSaturation, 100.0, "currentSaturation"); break;
        case 15: data.Integer(&TintFrames, 0, "tintFrames"); break;
        case 21: data.Integer(&FlashRed, 0, "flashRed"); break;
        case 22: data.Integer(&FlashGreen, 0, "flashGreen"); break;
        case 23: data.Integer(&FlashBlue, 0, "flashBlue"); break;
        case 24: data.Double(&FlashStrength, 0.0, "flashStrength"); break;
        case 25: data.Integer(&FlashFrames, 0, "flashFrames"); break;
        case 31: data.Integer(&ShakeStrength, 0, "shakeStrength"); break;
        case 32: data.Integer(&ShakeSpeed, 0, "shakeSpeed"); break;
        case 33: data.Integer(&ShakeX, 0, "shakeX"); break;
        case 34: data.Integer(&ShakeY, 0, "shakeY"); break;
        case 35: data.Integer(&ShakeFrames, 0, "shakeFrames"); break;
        case 41: data.Integer(&LayerX, 0, "layerX"); break;
        case 42: data.Integer(&LayerY, 0, "layerY"); break;
        case 43: data.Integer(&AnimationId, 0, "animationId"); break;
        case 44: data.Integer(&AnimationTarget, 0, "animationTarget"); break;
        case 45: data.Integer(&AnimationTicks, 0, "animationTicks"); break;
        case 46: data.Flag(&AnimationPlaying, false, "animationPlaying"); break;
        case 47: data.Flag(&AnimationWholeScreen, false, "animationWholeScreen"); break;
        case 48: data.Integer(&Weather, 0, "weather"); break;
        case 49: data.Integer(&WeatherStrength, 0, "weatherStrength"); break;
    }
}

void TLcfgScreen::Reset() {
    TintTargetRed = TintTargetGreen = TintTargetBlue = TintTargetSaturation = 100;
    TintRed = TintGreen = TintBlue = TintSaturation = 100.0;
    TintFrames = 0;
    FlashRed = FlashGreen = FlashBlue = 0;
    FlashStrength = 0.0;
    FlashFrames = 0;
    ShakeStrength = ShakeSpeed = ShakeX = ShakeY = ShakeFrames = 0;
    LayerX = LayerY = 0;
    AnimationId = AnimationTarget = AnimationTicks = 0;
    AnimationPlaying = false;
    AnimationWholeScreen = false;
    animationRecord_ = nullptr;
    animation_->Clear();
    Weather = 0;
    WeatherStrength = 0;
    // A Life drawn here can be above kRainLife or kSnowLife. Such a particle counts down without
    // being drawn, because DrawWeather skips it.
    for (TLcfgWeatherParticle& particle : Particles) {
        particle.Life = random_.Next(40);
        particle.X = random_.Next(kScreenWidth);
        particle.Y = random_.Next(kWeatherHeight);
    }
}

void TLcfgScreen::AfterLoad() {
    // Wraps damaged or negative saved offsets into one period: a LayerX of -16 becomes 5104.
    LayerX = static_cast<std::int32_t>(FloorMod(LayerX, kLayerUnitsX));
    LayerY = static_cast<std::int32_t>(FloorMod(LayerY, kLayerUnitsY));
}

// ------------------------------------------------------------------ effects

void TLcfgScreen::StartTint(int red, int green, int blue, int saturation, int frames) {
    TintTargetRed = red;
    TintTargetGreen = green;
    TintTargetBlue = blue;
    TintTargetSaturation = saturation;
    // A negative frame count behaves like 0. The current values then jump to the target here;
    // otherwise Update moves them there.
    TintFrames = std::max(frames, 0);
    if (TintFrames == 0) {
        TintRed = red;
        TintGreen = green;
        TintBlue = blue;
        TintSaturation = saturation;
    }
}

void TLcfgScreen::StartFlash(int red, int green, int blue, int strength, int frames) {
    FlashRed = red;
    FlashGreen = green;
    FlashBlue = blue;
    FlashStrength = strength;
    // Even with 0 frames, the strength lasts until the next Update, which subtracts strength / 1.
    FlashFrames = std::max(frames, 0);
}

void TLcfgScreen::StartShake(int strength, int speed, int frames) {
    ShakeStrength = strength;
    ShakeSpeed = speed;
    ShakeFrames = std::max(frames, 0);
}

void TLcfgScreen::SetWeather(int type, int strength) {
    Weather = type;
    WeatherStrength = strength;
}

void TLcfgScreen::ShowMapAnimation(std::int32_t animationId, std::int32_t target, bool wholeScreen) {
    // The lookup raises for an unknown id before any field is changed, so a failed call leaves the
    // previous animation untouched.
    const TLcfAnimationItem& record = database_.Animations().Animation(animationId);
    AnimationId = animationId;
    AnimationTarget = target;
    AnimationWholeScreen = wholeScreen;
    AnimationTicks = 0;
    animationRecord_ = &record;
    animation_->SetAnimation(record);
    AnimationPlaying = true;
}

void TLcfgScreen::ResumeAfterLoad() {
    // With an id of 0 or below, animationRecord_ stays null. AnimationFrameShown then answers
    // false, and the next UpdateMapAnimation stops the animation.
    if (!AnimationPlaying || AnimationId <= 0) return;
    animationRecord_ = &database_.Animations().Animation(AnimationId);
    animation_->SetAnimation(*animationRecord_);
}

void TLcfgScreen::ClearFlash() {
    FlashRed = FlashGreen = FlashBlue = 0;
    FlashStrength = 0.0;
    FlashFrames = 0;
}

void TLcfgScreen::StopMapAnimation() {
    AnimationPlaying = false;
    animationRecord_ = nullptr;
}

// ------------------------------------------------------------------ scrolls

std::int32_t TLcfgScreen::ScrollDown(std::int32_t n) {
    // The sum is computed in 64 bits so that LayerY - n cannot overflow. Adding one period biases
    // the quotient: it is 1 when no wrap happens. For example, LayerY 100 with n 200 gives value
    // 2460, so LayerY becomes 2460 and the call returns 0.
    const std::int64_t value = std::int64_t{LayerY} - n + kLayerUnitsY;
    LayerY = static_cast<std::int32_t>(FloorMod(value, kLayerUnitsY));
    return ToInt32(FloorDiv(value, kLayerUnitsY));
}

std::int32_t TLcfgScreen::ScrollLeft(std::int32_t n) {
    // Mirrors ScrollRight, adding n where ScrollRight subtracts it; the same one-period bias
    // applies.
    const std::int64_t value = std::int64_t{LayerX} + n + kLayerUnitsX;
    LayerX = static_cast<std::int32_t>(FloorMod(value, kLayerUnitsX));
    return ToInt32(FloorDiv(value, kLayerUnitsX));
}

std::int32_t TLcfgScreen::ScrollRight(std::int32_t n) {
    const std::int64_t value = std::int64_t{LayerX} - n + kLayerUnitsX;
    LayerX = static_cast<std::int32_t>(FloorMod(value, kLayerUnitsX));
    return ToInt32(FloorDiv(value, kLayerUnitsX));
}

std::int32_t TLcfgScreen::ScrollUp(std::int32_t n) {
    const std::int64_t value = std::int64_t{LayerY} + n + kLayerUnitsY;
    LayerY = static_cast<std::int32_t>(FloorMod(value, kLayerUnitsY));
    return ToInt32(FloorDiv(value, kLayerUnitsY));
}

// ------------------------------------------------------------------- update

void TLcfgScreen::Update() {
    // The counters drop before the divisors are taken, so the last frame of an effect divides by 1
    // and lands exactly on the target.
    if (TintFrames > 0) --TintFrames;
    if (FlashFrames > 0) --FlashFrames;
    if (ShakeFrames > 0) --ShakeFrames;

    const double tintSteps = StepsLeft(TintFrames);
    // Tint 100 toward 0 over 4 frames: steps 4 gives 75, steps 3 gives 50, steps 2 gives 25, steps
    // 1 gives 0, an equal share each frame.
    TintRed += (TintTargetRed - TintRed) / tintSteps;
    TintGreen += (TintTargetGreen - TintGreen) / tintSteps;
    TintBlue += (TintTargetBlue - TintBlue) / tintSteps;
    TintSaturation += (TintTargetSaturation - TintSaturation) / tintSteps;

    // Strength 30 over 3 frames fades 30, 20, 10, 0 in equal steps.
    FlashStrength -= FlashStrength / StepsLeft(FlashFrames);

    if (ShakeFrames <= 0) {
        ShakeX = 0;
    } else {
        // The sine index is reduced factor by factor so that no product of
        // saved values can overflow.
        const std::int64_t index =
            FloorMod(FloorMod(ShakeFrames, 256) * FloorMod(std::int64_t{ShakeSpeed} + 2, 256) * 4, 256);
        // Each factor stays below 256, so the index is exact. ShakeFrames 10 with speed 3 gives 10
        // * 5 * 4 = 200.
        const double swing =
            SineTable()[static_cast<std::size_t>(index)] * static_cast<double>(std::int64_t{ShakeStrength} * 2 + 1);
        const std::int64_t target = static_cast<std::int64_t>(std::trunc(swing));
        // This caps how far ShakeX moves per frame. Strength 5 with speed 3 gives 15 / 4 + 1 = 4.
        const std::int64_t step = std::int64_t{ShakeStrength} * ShakeSpeed / 4 + 1;
        // ShakeX moves toward the target by at most one step: from 0 toward 9 with step 4, it
        // becomes 4.
        ShakeX = ToInt32(std::max(ShakeX - step, std::min(ShakeX + step, target)));
    }
    // The shake is horizontal only, and even a nonzero saved ShakeY is cleared.
    ShakeY = 0;

    // The fade runs before this call, so a flash set by an animation cell this frame shows at full
    // strength until the next Update.
    UpdateMapAnimation();
    UpdateParticles();
}

bool TLcfgScreen::AnimationFrameShown(int& frame) const {
    if (!AnimationPlaying || animationRecord_ == nullptr || AnimationTicks < 0) return false;
    // Two ticks per frame, compared in 64 bits. With 3 frames, ticks 0-5 show frames 0, 0, 1, 1,
    // 2, 2, and tick 6 ends the animation.
    if (std::int64_t{AnimationTicks} >= 2 * std::int64_t{animationRecord_->FrameCount()}) return false;
    frame = AnimationTicks / 2;
    return true;
}

void TLcfgScreen::UpdateMapAnimation() {
    if (!AnimationPlaying) return;
    // The tick rises before the check, so the first Update after ShowMapAnimation shows tick 1,
    // which is frame 0. The cap keeps the counter from overflowing.
    if (AnimationTicks < std::numeric_limits<std::int32_t>::max()) ++AnimationTicks;
    int frame = 0;
    if (!AnimationFrameShown(frame)) {
        AnimationPlaying = false;
        return;
    }
    const TLcfgFlashColor flash = animation_->ScreenFlash(frame);
    StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
    targets_->FlashTarget(AnimationTarget, animation_->TargetFlash(frame));
    // Ticks are positive here, so odd ticks 1, 3, 5 play the sounds of frames 0, 1, 2, each once.
    if (AnimationTicks % 2 == 1) animation_->PlayFrameSounds(frame);
}

void TLcfgScreen::UpdateParticles() {
    // Positions are never wrapped, because drawing tiles them. Under any other weather value the
    // particles stay where they are.
    if (Weather == static_cast<std::int32_t>(TLcfgWeather::Rain)) {
        for (TLcfgWeatherParticle& particle : Particles) {
            if (particle.Life > 0) {
                --particle.Life;
                --particle.X;
                particle.Y += 4;
            } else if (random_.Next(10) == 0) {
                particle.Life = kRainLife;
                particle.X = random_.Next(kScreenWidth);
                particle.Y = random_.Next(kWeatherHeight);
            }
        }
    } else if (Weather == static_cast<std::int32_t>(TLcfgWeather::Snow)) {
        for (TLcfgWeatherParticle& particle : Particles) {
            if (particle.Life > 0) {
                --particle.Life;
                particle.X -= random_.Next(2);
                particle.Y += random_.Next(2) + 2;
            } else if (random_.Next(20) == 0) {
                particle.Life = kSnowLife;
                particle.X = random_.Next(kScreenWidth);
                particle.Y = random_.Next(kWeatherHeight);
            }
        }
    }
}

// ------------------------------------------------------------------ drawing

void TLcfgScreen::ColorSheet(TOrvaleSheet& sheet) const {
    sheet.GlobalColor.SetColor(CurrentRed(), CurrentGreen(), CurrentBlue(), CurrentSaturation(), FlashRed, FlashGreen,
                               FlashBlue, CurrentFlashLevel(), true);
}

void TLcfgScreen::DrawWeather(TOrvaleBoard& board) {
    const bool rain = Weather == static_cast<std::int32_t>(TLcfgWeather::Rain);
    const bool snow = Weather == static_cast<std::int32_t>(TLcfgWeather::Snow);
    if (!rain && !snow) return;
    // More than the particles there are cannot be drawn.
    const auto count =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{WeatherStrength} * 40 + 20, 0, kParticleCount));
    // The life bound lets particles with a longer Life from Reset wait until they count down into
    // range.
    const int life = rain ? kRainLife : kSnowLife;
    const std::int64_t weight = std::int64_t{WeatherStrength} + (rain ? 5 : 7);
    const OrvaleRect source = rain ? kRainRect : kSnowRect;
    ColorSheet(WeatherSheet);
    // The layer offsets are in 1/16 pixel, so dividing by 16 turns them into whole pixels.
    const int originX = LayerX / 16 + ShakeX;
    const int originY = LayerY / 16 + ShakeY;
    for (int i = 0; i < count; ++i) {
        const TLcfgWeatherParticle& particle = Particles[static_cast<std::size_t>(i)];
        if (particle.Life < 1 || particle.Life > life) continue;
        // The opacity fades with Life. Rain at strength 0 with Life 12 gives 12 * 5 = 60. Snow at
        // strength 2 with Life 30 gives 270, clamped to 255.
        WeatherSheet.SetOpacity(static_cast<int>(std::clamp<std::int64_t>(particle.Life * weight, 0, 255)));
        for (int k = -1; k <= 1; ++k) {
            for (int j = -1; j <= 2; ++j) {
                // Each particle is drawn 3 x 4 times, shifted by -1..1 screen widths and -1..2
                // weather heights. This keeps the repeating pattern on screen as the origin moves
                // by up to 319 by 159 pixels and particles drift.
                board.DrawSheet(originX + k * kScreenWidth + particle.X, originY + j * kWeatherHeight + particle.Y,
                                WeatherSheet, source);
            }
        }
    }
}

void TLcfgScreen::DrawMapAnimation(TOrvaleBoard& board) {
    int frame = 0;
    if (!AnimationFrameShown(frame)) return;
    if (AnimationWholeScreen) {
        for (int k = -1; k <= 1; ++k) {
            for (int j = -1; j <= 2; ++j) {
                animation_->DrawFrame(board, LayerX / 16 + k * kScreenWidth + ShakeX,
                                      LayerY / 16 + j * kWeatherHeight + ShakeY, frame);
            }
        }
        return;
    }
    // animationRecord_ is non-null here because AnimationFrameShown returned true.
    if (animationRecord_->AnimationScope() == TAnimationScope::Screen) {
        animation_->DrawFrame(board, 160 + ShakeX, 120 + ShakeY, frame);
        return;
    }
    const std::optional<OrvalePoint> at = targets_->TargetPosition(AnimationTarget);
    if (!at) return;
    int raise = 0;
    // A top anchor draws 24 pixels above the target, a middle anchor 12, and any other anchor at
    // the target itself.
    if (animationRecord_->AnimationAnchor() == TAnimationAnchor::Top) raise = 24;
    if (animationRecord_->AnimationAnchor() == TAnimationAnchor::Middle) raise = 12;
    animation_->DrawFrame(board, at->X + ShakeX, at->Y - raise + ShakeY, frame);
}

}  // namespace vandrel
