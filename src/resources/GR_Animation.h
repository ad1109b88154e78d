#pragma once
// One battle animation: its picture of 96 x 96 cells (five to a row, cell p
// at (96 (p mod 5), 96 (p div 5))), the drawing of its frames, the sounds of
// its timings and the flash colours it casts on its target and the screen.

#include <functional>
#include <string>
#include <vector>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

class TLcfAnimationItem;
class TLcfSound;

namespace shell {
class GameFiles;
}

class TLcfAnimationGraphic {
public:
    // Colour 0-31 per channel and level 0-31, as the colour controls take them.
    struct Flash {
        int Red = 0;
        int Green = 0;
        int Blue = 0;
        int Level = 0;
        bool operator==(const Flash&) const = default;
    };
    // Plays one sound record of a timing; installed by the owner of the
    // audio (a name of "(OFF)" never reaches it).
    using SoundPlayer = std::function<void(const TLcfSound& sound)>;

    static constexpr int kCellSize = 96;
    // A flash lasts this many frames, fading from 7/6 of its strength.
    static constexpr int kFlashFrames = 6;
    // The tables run this many entries past the last frame.
    static constexpr int kFlashTail = 10;
    static constexpr int kMaxFlashLevel = 31;
    static constexpr int kMaxLastTimingFrame = 20;

    // `files` resolves picture names and must outlive this object.
    explicit TLcfAnimationGraphic(const shell::GameFiles& files);
    TLcfAnimationGraphic(const TLcfAnimationGraphic&) = delete;
    TLcfAnimationGraphic& operator=(const TLcfAnimationGraphic&) = delete;

    // Points at `record` (which must outlive its use here; none clears),
    // loads its picture from the "Battle" folders unless that name is loaded
    // (raising the missing-file or the loader's error) and builds the flash
    // tables, which stay all zero with `noFlash`.
    void SetAnimation(const TLcfAnimationItem* record, bool noFlash);
    [[nodiscard]] const TLcfAnimationItem* Animation() const { return animation_; }
    // Forgets the record and the picture.
    void Clear();

    // Every visible cell of frame `frame` (0-based) in list order, tinted by
    // the screen flash of that frame, with (x, y) the anchor of the cells'
    // offsets.
    void DrawFrame(TOrvaleBoard& board, int x, int y, int frame);
    // Cell `cell` (0-based) of frame `frame`: its pattern centred on
    // (x + its x, y + its y), zoomed, toned and see-through as the cell says;
    // with `tint` under the screen flash of the frame. Indices outside the
    // record draw nothing.
    void DrawCell(TOrvaleBoard& board, int x, int y, bool tint, int cell, int frame);

    // Plays the sound of every timing of frame number frame + 1.
    void PlayFrameSounds(int frame) const;

    // The table entries of a 0-based frame; all zero outside the table.
    [[nodiscard]] Flash TargetFlash(int frame) const;
    [[nodiscard]] Flash ScreenFlash(int frame) const;
    // 0 without timings, else the frame number of the last timing in the
    // list, at most 20.
    [[nodiscard]] int LastTimingFrame() const;

    SoundPlayer PlaySound;
    TOrvaleSheet Sheet;

private:
    void BuildFlashTables(bool noFlash);

    const shell::GameFiles& files_;
    const TLcfAnimationItem* animation_ = nullptr;
    std::string fileName_;
    std::vector<Flash> targetFlashes_;
    std::vector<Flash> screenFlashes_;
};

}  // namespace vandrel
