/*
 * Keeps the screen pictures: each item holds a file name, position, zoom, transparency, tint and
 * an effect, and eases these toward target values over a frame count. The list owns ids 1 to
 * kPictureCount, all created on Reset and refilled from a save by copying saved items onto fresh
 * ones and reloading their images. Show sets current and target values alike so nothing is
 * pending; Move sets only targets and Frames, which Update then works through one call at a time.
 * The scroll calls shift scrolling pictures by a sixteenth of their argument, and a transfer to a
 * different map erases every picture.
 */
#include "state/LGD_Picture.h"

#include <cmath>

#include "shell/OptionalImage.h"
#include "state/LGD_Screen.h"

namespace vandrel {

namespace {

// A frames-left counter as a divisor, a negative count taken as 0.
double StepsLeft(std::int32_t frames) { return std::max(frames, 0) + 1.0; }

// round(angle) mod 256 as a byte angle, for any angle however large.
std::uint8_t ByteAngle(double angle) {
    // A NaN or infinite angle gives 0, since fmod would give no usable byte for it.
    if (!std::isfinite(angle)) return 0;
    double turned = std::fmod(std::nearbyint(angle), 256.0);
    // fmod keeps the sign, so a negative remainder is lifted into 0..255: for -3.4, nearbyint
    // gives -3 (halves go to the even neighbour in the default rounding mode) and the result is
    // 253.
    if (turned < 0) turned += 256.0;
    return static_cast<std::uint8_t>(turned);
}

}  // namespace

// --------------------------------------------------------------- one picture

TLcfgPictureItem::TLcfgPictureItem(std::int32_t id) : TCatalogItem(id) { TLcfgPictureItem::Reset(); }

// Each case binds one field to its chunk id and name; the reading flag is unnamed, so the binding
// is the same in both directions.
void TLcfgPictureItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&FileName, true, "fileName"); break;
        case 2: data.Double(&ShownX, 0.0, "shownX"); break;
        case 3: data.Double(&ShownY, 0.0, "shownY"); break;
        case 4: data.Double(&X, 0.0, "x"); break;
        case 5: data.Double(&Y, 0.0, "y"); break;
        case 6: data.Flag(&Scrolls, false, "scrolls"); break;
        case 7: data.Double(&Magnification, 100.0, "magnification"); break;
        case 8: data.Double(&Transparency, 0.0, "transparency"); break;
        case 9: data.Flag(&ColorZeroTransparent, false, "colorZeroTransparent"); break;
        case 11: data.Double(&Red, 100.0, "red"); break;
        case 12: data.Double(&Green, 100.0, "green"); break;
        case 13: data.Double(&Blue, 100.0, "blue"); break;
        case 14: data.Double(&Saturation, 100.0, "saturation"); break;
        case 15: data.Integer(&Effect, 0, "effect"); break;
        case 16: data.Double(&EffectSpeed, 0.0, "effectSpeed"); break;
        case 31: data.Double(&TargetX, 0.0, "targetX"); break;
        case 32: data.Double(&TargetY, 0.0, "targetY"); break;
        case 33: data.Integer(&TargetMagnification, 100, "targetMagnification"); break;
        case 34: data.Integer(&TargetTransparency, 0, "targetTransparency"); break;
        case 41: data.Integer(&TargetRed, 100, "targetRed"); break;
        case 42: data.Integer(&TargetGreen, 100, "targetGreen"); break;
        case 43: data.Integer(&TargetBlue, 100, "targetBlue"); break;
        case 44: data.Integer(&TargetSaturation, 100, "targetSaturation"); break;
        case 46: data.Integer(&TargetEffectSpeed, 0, "targetEffectSpeed"); break;
        case 51: data.Integer(&Frames, 0, "frames"); break;
        case 52: data.Double(&Angle, 0.0, "angle"); break;
        case 53: data.Integer(&WavePhase, 0, "wavePhase"); break;
    }
}

// Also frees the pixels, so a reset picture has no image loaded.
void TLcfgPictureItem::Reset() {
    TCatalogItem::Reset();
    FileName.clear();
    ShownX = ShownY = X = Y = 0.0;
    Scrolls = false;
    Magnification = 100.0;
    Transparency = 0.0;
    ColorZeroTransparent = false;
    Red = Green = Blue = Saturation = 100.0;
    Effect = 0;
    EffectSpeed = 0.0;
    TargetX = TargetY = 0.0;
    TargetMagnification = 100;
    TargetTransparency = 0;
    TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
    TargetEffectSpeed = 0;
    Frames = 0;
    Angle = 0.0;
    WavePhase = 0;
    Sheet.FreePixels();
}

// Pixels are freed first, so an empty name or a failed load leaves no earlier image behind; the
// result of the load is not checked.
void TLcfgPictureItem::LoadImage(const shell::GameFiles& files) {
    Sheet.FreePixels();
    Sheet.Transparent = ColorZeroTransparent;
    if (FileName.empty()) return;
    // The name stays: a save keeps it, and the picture shows again once the
    // file is back.
    (void)shell::LoadOptionalImage(Sheet, files, FileName, "Picture");
}

// Each call decrements Frames and then moves every value by 1/(Frames+1) of its remaining
// distance. With X 0, TargetX 30 and Frames 3: X becomes 10, then 20, then 30. With Frames already
// 0 the values reach their targets at once.
void TLcfgPictureItem::Update() {
    if (Frames > 0) --Frames;
    const double steps = StepsLeft(Frames);
    X += (TargetX - X) / steps;
    Y += (TargetY - Y) / steps;
    Magnification += (TargetMagnification - Magnification) / steps;
    Transparency += (TargetTransparency - Transparency) / steps;
    Red += (TargetRed - Red) / steps;
    Green += (TargetGreen - Green) / steps;
    Blue += (TargetBlue - Blue) / steps;
    Saturation += (TargetSaturation - Saturation) / steps;
    switch (Effect) {
        case static_cast<std::int32_t>(TLcfgPictureEffect::Rotation):
            EffectSpeed += (TargetEffectSpeed - EffectSpeed) / steps;
            // Angle grows without bound here; ByteAngle reduces it when drawing.
            Angle += EffectSpeed;
            break;
        case static_cast<std::int32_t>(TLcfgPictureEffect::Wave):
            EffectSpeed += (TargetEffectSpeed - EffectSpeed) / steps;
            // Wraps at 2^32, a multiple of the 256 steps of a wave.
            WavePhase = static_cast<std::int32_t>(static_cast<std::uint32_t>(WavePhase) + 8u);
            break;
        case static_cast<std::int32_t>(TLcfgPictureEffect::None): {
            // A rotation switched off keeps turning until it completes its
            // last turn near the end of the move, then rests at angle 0.
            const double speed = std::trunc(EffectSpeed);
            if (!(speed > 0)) break;
            // Frames one full turn of 256 takes, 0 for speeds above 256: speed 10 gives 25.
            const std::int64_t framesPerTurn = speed > 256 ? 0 : 256 / static_cast<std::int64_t>(speed);
            // Keeps turning while more frames are left than one turn needs, or while the angle has
            // not yet returned to 0.
            if (framesPerTurn < Frames || Angle > 0) {
                // Drops whole turns so the angle stays below 256 before the speed is added.
                Angle -= std::trunc(Angle / 256) * 256;
                Angle += EffectSpeed;
                // Within the last turn, crossing 256 rests at 0. Speed 10, Frames 20, Angle 250:
                // 25 >= 20, the angle reaches 260 and becomes 0, and later calls skip the branch.
                if (framesPerTurn >= Frames && Angle >= 256) Angle = 0;
            }
            break;
        }
        default: break;
    }
}

void TLcfgPictureItem::Draw(TOrvaleBoard& board, const TLcfgScreen& screen) {
    if (Sheet.Width() <= 0) return;
    // The rounded tint and saturation are combined with the screen flash colour and its current
    // level.
    Sheet.GlobalColor.SetColor(RoundToInt(Red), RoundToInt(Green), RoundToInt(Blue), RoundToInt(Saturation),
                               screen.FlashRed, screen.FlashGreen, screen.FlashBlue, screen.CurrentFlashLevel(), true);
    // Transparency percent becomes opacity: 0 gives 255, 100 gives 0, 50 gives 127.5 before
    // rounding.
    Sheet.SetOpacity(RoundToInt(255 - Transparency * 255 / 100));
    // The position is rounded to whole pixels first; the shake offset is added afterwards.
    const double cx = static_cast<double>(RoundToInt(X)) + screen.ShakeX;
    const double cy = static_cast<double>(RoundToInt(Y)) + screen.ShakeY;
    const double zoom = Magnification / 100;
    const double halfWidth = Sheet.Width() / 2.0;
    const double halfHeight = Sheet.Height() / 2.0;
    const std::uint8_t angle = ByteAngle(Angle);
    switch (Effect) {
        case static_cast<std::int32_t>(TLcfgPictureEffect::None):
            // A None picture with a non-zero angle is one whose switched-off rotation is still
            // finishing its turn, so it is drawn rotated.
            if (angle == 0) {
                board.DrawSheetZoomed(cx, cy, zoom, halfHeight, halfWidth, Sheet.GetBounds(), Sheet);
            } else {
                board.DrawSheetRotated(cx, cy, zoom, angle, halfHeight, halfWidth, Sheet.GetBounds(), Sheet);
            }
            break;
        case static_cast<std::int32_t>(TLcfgPictureEffect::Rotation):
            board.DrawSheetRotated(cx, cy, zoom, angle, halfHeight, halfWidth, Sheet.GetBounds(), Sheet);
            break;
        case static_cast<std::int32_t>(TLcfgPictureEffect::Wave):
            // The wave amplitude is four times the current effect speed, rounded.
            board.DrawSheetWaved(cx, cy, zoom, WavePhase, kWavePeriod, RoundToInt(EffectSpeed * 4), halfHeight,
                                 halfWidth, Sheet.GetBounds(), Sheet);
            break;
        default: break;
    }
}

// ---------------------------------------------------------------- the list

TLcfgPicture::TLcfgPicture(const shell::GameFiles& files) : files_(files) { Reset(); }

// Creates every id from 1 to kPictureCount, so Find returns a picture for each of them afterwards.
void TLcfgPicture::Reset() {
    Clear();
    for (std::int32_t id = 1; id <= kPictureCount; ++id) Obtain(id);
}

namespace {

// The pictures a save lists, of which only 1 to 20 are built.
class TSavedPictures final : public TCatalogOf<TLcfgPictureItem> {
protected:
    // Saved entries with ids outside 1..kPictureCount are not kept.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t id) const override {
        return id >= 1 && id <= TLcfgPicture::kPictureCount;
    }
    [[nodiscard]] std::size_t MostHeldOnLoad() const override { return TLcfgPicture::kPictureCount; }
};

}  // namespace

// The save is read into a temporary catalog before Reset, so pictures the save lacks stay at their
// defaults; every image is reloaded, and an empty name just leaves no image.
void TLcfgPicture::LoadFromStream(ByteStream& stream) {
    TSavedPictures loaded;
    loaded.LoadFromStream(stream);
    Reset();
    for (std::int32_t id = 1; id <= kPictureCount; ++id) {
        // Dereferenced without a check because Reset above has created every id in range.
        TLcfgPictureItem& picture = *Find(id);
        if (const TLcfgPictureItem* saved = loaded.Find(id)) picture.Assign(*saved);
        picture.LoadImage(files_);
    }
}

TLcfgPictureItem* TLcfgPicture::Picture(std::int32_t id) {
    if (id < 1 || id > kPictureCount) return nullptr;
    return Find(id);
}

void TLcfgPicture::Show(std::int32_t id, const std::string& file, double x, double y, bool scrolls, int magnification,
                        int transparency, bool colorZeroTransparent, int red, int green, int blue, int saturation,
                        int effect, int speed) {
    TLcfgPictureItem* picture = Picture(id);
    if (picture == nullptr) return;
    TLcfgPictureItem& p = *picture;
    p.FileName = file;
    // Shown, current and target positions match, so no move is pending and the scroll distance
    // Move measures starts at 0.
    p.ShownX = p.X = p.TargetX = x;
    p.ShownY = p.Y = p.TargetY = y;
    p.Scrolls = scrolls;
    p.Magnification = magnification;
    p.Transparency = transparency;
    p.ColorZeroTransparent = colorZeroTransparent;
    p.Red = red;
    p.Green = green;
    p.Blue = blue;
    p.Saturation = saturation;
    p.Effect = effect;
    // The None effect always starts with speed 0, whatever speed is passed.
    p.EffectSpeed = effect == static_cast<int>(TLcfgPictureEffect::None) ? 0 : speed;
    // Targets are integers, so they are the rounded current values.
    p.TargetMagnification = RoundToInt(p.Magnification);
    p.TargetTransparency = RoundToInt(p.Transparency);
    p.TargetRed = RoundToInt(p.Red);
    p.TargetGreen = RoundToInt(p.Green);
    p.TargetBlue = RoundToInt(p.Blue);
    p.TargetSaturation = RoundToInt(p.Saturation);
    p.TargetEffectSpeed = RoundToInt(p.EffectSpeed);
    p.Frames = 0;
    p.Angle = 0;
    p.WavePhase = 0;
    p.LoadImage(files_);
}

void TLcfgPicture::Move(std::int32_t id, double x, double y, int magnification, int transparency, int red, int green,
                        int blue, int saturation, int effect, int speed, int frames) {
    TLcfgPictureItem* picture = Picture(id);
    if (picture == nullptr) return;
    TLcfgPictureItem& p = *picture;
    // A scrolling picture keeps the distance the map has carried it since
    // it was shown.
    p.TargetX = p.Scrolls ? x + p.TargetX - p.ShownX : x;
    // Example: shown at x 100, scrolled by 5 so TargetX is 105; Move to 200 gives TargetX 205.
    p.TargetY = p.Scrolls ? y + p.TargetY - p.ShownY : y;
    p.TargetMagnification = magnification;
    p.TargetTransparency = transparency;
    p.TargetRed = red;
    p.TargetGreen = green;
    p.TargetBlue = blue;
    p.TargetSaturation = saturation;
    constexpr int kNone = static_cast<int>(TLcfgPictureEffect::None);
    constexpr int kRotation = static_cast<int>(TLcfgPictureEffect::Rotation);
    constexpr int kWave = static_cast<int>(TLcfgPictureEffect::Wave);
    const int current = p.Effect;
    // Same effect: only the target speed changes. Wave to None eases the speed to 0 while the
    // effect stays Wave. Rotation to None switches at once but keeps EffectSpeed, so Update's None
    // branch finishes the turn. Rotation and Wave swap with the new speed at once. From None no
    // effect starts.
    if (effect == current && current != kNone) {
        p.TargetEffectSpeed = speed;
    } else if (current == kWave && effect == kNone) {
        p.TargetEffectSpeed = 0;
    } else if (current == kRotation && effect == kNone) {
        p.Effect = kNone;
    } else if ((current == kRotation && effect == kWave) || (current == kWave && effect == kRotation)) {
        p.Effect = effect;
        p.EffectSpeed = speed;
        p.TargetEffectSpeed = speed;
    }
    // A negative count becomes 0, so the move completes on the next Update.
    p.Frames = std::max(frames, 0);
}

// Only the name and pixels are cleared; position, tint and effect values stay until the next Show.
void TLcfgPicture::Erase(std::int32_t id) {
    TLcfgPictureItem* picture = Picture(id);
    if (picture == nullptr) return;
    picture->FileName.clear();
    picture->Sheet.FreePixels();
}

void TLcfgPicture::EraseAll() {
    for (std::int32_t id = 1; id <= kPictureCount; ++id) Erase(id);
}

void TLcfgPicture::UpdateAll() {
    for (std::int32_t id = 1; id <= kPictureCount; ++id) {
        if (TLcfgPictureItem* picture = Picture(id)) picture->Update();
    }
}

void TLcfgPicture::DrawAll(TOrvaleBoard& board, const TLcfgScreen& screen) {
    for (std::int32_t id = 1; id <= kPictureCount; ++id) {
        if (TLcfgPictureItem* picture = Picture(id)) picture->Draw(board, screen);
    }
}

// Current and target both move, so a running move keeps its course; ShownX and ShownY stay put, so
// their difference from the target is the distance scrolled.
void TLcfgPicture::MoveScrolling(double dx, double dy) {
    for (std::int32_t id = 1; id <= kPictureCount; ++id) {
        TLcfgPictureItem* picture = Picture(id);
        if (picture == nullptr || !picture->Scrolls) continue;
        picture->X += dx;
        picture->TargetX += dx;
        picture->Y += dy;
        picture->TargetY += dy;
    }
}

// n counts sixteenths: n 32 shifts scrolling pictures by 2.0, here upward.
void TLcfgPicture::ScrollDown(std::int32_t n) { MoveScrolling(0, -n / 16.0); }

void TLcfgPicture::ScrollLeft(std::int32_t n) { MoveScrolling(n / 16.0, 0); }

void TLcfgPicture::ScrollRight(std::int32_t n) { MoveScrolling(-n / 16.0, 0); }

void TLcfgPicture::ScrollUp(std::int32_t n) { MoveScrolling(0, n / 16.0); }

void ClearEffectsForTransfer(TLcfgScreen& screen, TLcfgPicture& pictures, std::int32_t fromMapId,
                             std::int32_t toMapId) {
    // Within the same map the flash, pictures and map animation are left as they are.
    if (fromMapId == toMapId) return;
    screen.ClearFlash();
    pictures.EraseAll();
    screen.StopMapAnimation();
}

}  // namespace vandrel
