#pragma once
// The system graphic in use (window skin, cursor, arrows, icons, timer
// digits, text colours) and the text renderer for Shift-JIS text.
//
// Skin layout (x, y, width, height):
//   (0, 0, 32, 32)     window background
//   (32, 0, 32, 32)    window frame: 8x8 corners, edge tiles at offsets 8 and 16;
//                      up arrow (40, 8, 16, 8), down arrow (40, 16, 16, 8)
//   (64, 0, 32, 32)    cursor frame 0; (96, 0, 32, 32) cursor frame 1
//   (128, 0, 32, 32)   8x8 icons, 4 x 4
//   pixel (0, 32)      the background colour scenes clear the screen with
//   pixel (16, 32)     palette index of the text shadow; 0 means none
//   (32, 32, 80, 16)   timer digits 0-9, 8x16; colon at (112, 32, 8, 16)
//   (128, 32, 32, 16)  the two 16x16 layers of the airship's shadow
//   (0, 48, 160, 32)   20 text colours as 16x16 cells

#include <string>
#include <string_view>

#include "orvale/OrvaleSheet.h"
#include "platform/Glyphs.h"

namespace vandrel {

namespace shell {
class GameFiles;
}

class TLcfSystemGraphic {
public:
    static constexpr int kSkinWidth = 160;
    static constexpr int kSkinHeight = 80;
    static constexpr int kTextColors = 20;
    // Frames the timer can show: 99:59 and 59 frames.
    static constexpr int kMaxTimerFrames = 359999;
    // The program resources: the special glyphs and our own window skin.
    static constexpr const char* kExFontResource = "EXFONT";
    static constexpr const char* kDefaultSkinResource = "DefaultSystem";

    // Loads the special glyphs (raises when the resource is missing) and our
    // own skin. `glyphs` must outlive this object.
    explicit TLcfSystemGraphic(platform::Glyphs& glyphs);
    TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
    TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

    // Loads the system graphic `name` from the "System" folders; raises the
    // loader's error when it is missing or unreadable. An empty name (a game
    // without a system graphic) takes our own skin.
    void LoadSkin(const std::string& name, const shell::GameFiles& files);
    // Loads an image file by path, or our own skin for an empty path.
    void LoadSkinFile(const std::string& path);

    [[nodiscard]] OrvalePaletteEntry BackgroundColor() const;
    // 0 selects the gothic text, any other value the mincho text.
    void SetFont(int option);
    [[nodiscard]] int FontOption() const { return fontOption_; }
    [[nodiscard]] const std::string& FontName() const { return fontName_; }

    // Onto a board (the screen).
    void DrawUpArrow(TOrvaleBoard& board, int x, int y);
    void DrawDownArrow(TOrvaleBoard& board, int x, int y);
    void DrawIcon(TOrvaleBoard& board, int x, int y, int column, int row);
    // `strength` 0-1023 becomes the opacity strength div 4.
    void DrawAirshipShadow(TOrvaleBoard& board, int x, int y, int strength);
    // "mm:ss" of `frames` (clamped to 0..kMaxTimerFrames); the colon shows
    // in the second half of every second.
    void DrawTimer(TOrvaleBoard& board, int x, int y, int frames);

    // Into a window's sheets. Everything is clipped to the sheet.
    void DrawWindow(TOrvaleSheet& sheet, int x, int y, int width, int height);
    void DrawCursor(TOrvaleSheet& sheet, const OrvaleRect& rect, int frame);
    // Draws Shift-JIS `text` at (x, y) in text colour `colour` (clamped to
    // 0..19). Returns the x after the last character.
    int DrawText(TOrvaleSheet& sheet, int x, int y, int colour, std::string_view text);

    // Pixels `text` advances x by, without drawing.
    [[nodiscard]] static int TextWidth(std::string_view text);

    TOrvaleSheet Skin;
    TOrvaleSheet ExFont;
    TOrvaleBoard GlyphBoard;
    // 0 stretches the window background, any other value tiles it.
    int BackgroundMode = 0;

private:
    // Renders the character of `bytes` into GlyphBoard.
    void RenderGlyph(std::string_view bytes);
    void RenderExFontGlyph(char letter);
    void CopyGlyph(TOrvaleSheet& sheet, int x, int y, int cellX, int cellY, std::uint8_t shadow);

    platform::Glyphs& glyphs_;
    int fontOption_ = 0;
    std::string fontName_;
    platform::GlyphStyle style_ = platform::GlyphStyle::Gothic;
};

}  // namespace vandrel
