#pragma once
// The twenty pictures event commands show, move and erase above the map.
// Each has a current state and a target state between which it moves frame
// by frame, and may rotate or waver. Saved with every game; the images are
// loaded again after reading.
//
// Positions are screen pixels of the picture's centre; magnification,
// transparency and colours are percentages.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "orvale/OrvaleSheet.h"

namespace vandrel {

namespace shell {
class GameFiles;
}
class TLcfgScreen;

enum class TLcfgPictureEffect : std::int32_t { None = 0, Rotation = 1, Wave = 2 };

class TLcfgPictureItem : public TCatalogItem {
public:
    static constexpr int kWavePeriod = 32;

    explicit TLcfgPictureItem(std::int32_t id);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;

    // The file named by FileName, from "Picture", with the colour-0 flag;
    // an empty name, or a file that is missing or unreadable, leaves the
    // sheet empty and the picture undrawn (the latter two with a notice).
    void LoadImage(const shell::GameFiles& files);
    // Once per frame: moves toward the targets and turns or waves.
    void Update();
    // Only a picture with an image is drawn; the screen gives the flash and
    // the shake.
    void Draw(TOrvaleBoard& board, const TLcfgScreen& screen);

    std::string FileName;
    double ShownX = 0.0;
    double ShownY = 0.0;
    double X = 0.0;
    double Y = 0.0;
    bool Scrolls = false;
    double Magnification = 100.0;
    double Transparency = 0.0;
    bool ColorZeroTransparent = false;
    double Red = 100.0;
    double Green = 100.0;
    double Blue = 100.0;
    double Saturation = 100.0;
    std::int32_t Effect = 0;
    double EffectSpeed = 0.0;
    double TargetX = 0.0;
    double TargetY = 0.0;
    std::int32_t TargetMagnification = 100;
    std::int32_t TargetTransparency = 0;
    std::int32_t TargetRed = 100;
    std::int32_t TargetGreen = 100;
    std::int32_t TargetBlue = 100;
    std::int32_t TargetSaturation = 100;
    std::int32_t TargetEffectSpeed = 0;
    std::int32_t Frames = 0;
    // In 1/256 turns, accumulating.
    double Angle = 0.0;
    std::int32_t WavePhase = 0;

    // Not saved.
    TOrvaleSheet Sheet;
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
public:
    static constexpr int kPictureCount = 20;

    // The resolver belongs to the caller and must outlive this object.
    explicit TLcfgPicture(const shell::GameFiles& files);

    // Exactly the pictures 1 to 20, at their defaults.
    void Reset();
    // Reads the list; whatever ids it holds, pictures 1 to 20 come out of
    // it (others are dropped, missing ones are at their defaults), and
    // those with a file name load their image.
    void LoadFromStream(ByteStream& stream) override;

    // The picture with `id`, or nullptr outside 1..20. The commands below
    // ignore ids without a picture.
    [[nodiscard]] TLcfgPictureItem* Picture(std::int32_t id);

    void Show(std::int32_t id, const std::string& file, double x, double y, bool scrolls, int magnification,
              int transparency, bool colorZeroTransparent, int red, int green, int blue, int saturation, int effect,
              int speed);
    void Move(std::int32_t id, double x, double y, int magnification, int transparency, int red, int green, int blue,
              int saturation, int effect, int speed, int frames);
    // Empties the file name and the image; the other values stay.
    void Erase(std::int32_t id);
    void EraseAll();
    void UpdateAll();
    void DrawAll(TOrvaleBoard& board, const TLcfgScreen& screen);

    // Followers of the map's display scrolls (n in 1/16 pixel): pictures
    // that scroll with the map move the other way.
    void ScrollDown(std::int32_t n);
    void ScrollLeft(std::int32_t n);
    void ScrollRight(std::int32_t n);
    void ScrollUp(std::int32_t n);

private:
    void MoveScrolling(double dx, double dy);

    const shell::GameFiles& files_;
};

// What a transfer does to the screen and the pictures: arriving on another
// map clears the flash, erases every picture and stops the map animation;
// a transfer within the same map keeps them.
void ClearEffectsForTransfer(TLcfgScreen& screen, TLcfgPicture& pictures, std::int32_t fromMapId, std::int32_t toMapId);

}  // namespace vandrel
