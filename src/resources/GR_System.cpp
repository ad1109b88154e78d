/*
 * Loads the system graphic's skin picture, either a game file from the "System" folders or a
 * built-in resource, and draws from it. Arrows, icons, the airship shadow and the timer digits are
 * blitted onto a board; window backgrounds, frames, cursors and text are written into a
 * palette-indexed sheet. Text is walked one step at a time by NextToken, and DrawText and
 * TextWidth share that walk, so a measured width equals the x that drawing returns. Each character
 * is first rendered into GlyphBoard, from the system font or from the ExFont picture. CopyGlyph
 * then paints its set pixels with colours taken from a skin text-colour cell.
 */
#include "resources/GR_System.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/TextCodec.h"
#include "shell/GameFolder.h"

namespace vandrel {

namespace {

constexpr const char* kGothicFontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // the system default
// SetFont stores one of these two names: the first for option 0, the second for any other option.
constexpr const char* kFontOptionZero = "Fenwiko";
constexpr const char* kFontOptionOther = "Fenwik";

// Timer digits and the colon.
constexpr int kDigitX = 32;
constexpr int kDigitY = 32;
constexpr int kColonX = 112;

[[nodiscard]] bool IsLeadByte(std::uint8_t b) { return platform::IsGameLeadByte(b); }
[[nodiscard]] bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Single bytes that some font draws: ASCII and half-width katakana, or in
// a translated game's code page every byte above ASCII that leads nothing.
[[nodiscard]] bool IsPrintableSingle(std::uint8_t b) {
    if (b >= 0x20 && b <= 0x7E) return true;
    if (platform::GameCodePage().IsShiftJis()) return b >= 0xA1 && b <= 0xDF;
    return b >= 0x80 && !IsLeadByte(b);
}

// NarrowSpace is byte 0x01 and advances 3 pixels. ExFontGlyph is "$" plus a letter. Space advances
// one 6-pixel column and draws nothing.
enum class TokenKind { NarrowSpace, ExFontGlyph, Character, Space };

struct TextToken {
    TokenKind Kind;
    std::size_t Bytes;       // consumed from the text
    int Advance;             // pixels
    // DrawText uses this in its right-edge limit of sheet width - 6 * FitBytes - 6. An ExFont
    // glyph counts as 2 bytes, like a double-byte character.
    int FitBytes;            // the byte count of the right-edge rule
    std::string_view Drawn;  // the character handed to the font
};

// One step of the walk through Shift-JIS text starting at `pos`.
TextToken NextToken(std::string_view text, std::size_t pos) {
    const auto b = static_cast<std::uint8_t>(text[pos]);
    const std::size_t left = text.size() - pos;
    if (b == 0x01) return {TokenKind::NarrowSpace, 1, 3, 1, {}};
    if (b == '$') {
        // "$A" draws ExFont letter 'A' 12 pixels wide. "$$" consumes both bytes and draws one '$'.
        // A lone '$' draws itself.
        if (left >= 2 && IsLetter(text[pos + 1])) return {TokenKind::ExFontGlyph, 2, 12, 2, text.substr(pos + 1, 1)};
        if (left >= 2 && text[pos + 1] == '$') return {TokenKind::Character, 2, 6, 1, text.substr(pos, 1)};
        return {TokenKind::Character, 1, 6, 1, text.substr(pos, 1)};
    }
    if (IsLeadByte(b)) {
        // A lead byte takes the byte after it, whatever that is, as the help
        // window's space narrowing does; only at the very end is it stray
        // and takes one column of space.
        if (left >= 2) return {TokenKind::Character, 2, 12, 2, text.substr(pos, 2)};
        return {TokenKind::Space, 1, 6, 1, {}};
    }
    // Control bytes and bytes that no font draws still take a column, so later characters keep
    // their places.
    if (!IsPrintableSingle(b)) return {TokenKind::Space, 1, 6, 1, {}};
    return {TokenKind::Character, 1, 6, 1, text.substr(pos, 1)};
}

// "、", "。", "，", "．" may sit exactly at the right-edge limit.
[[nodiscard]] bool IsClosingPunctuation(std::string_view c) {
    // Only the double-byte codes 0x81 0x41 to 0x81 0x44, and only when the game's code page is
    // Shift-JIS.
    return platform::GameCodePage().IsShiftJis() && c.size() == 2 && static_cast<std::uint8_t>(c[0]) == 0x81 &&
           static_cast<std::uint8_t>(c[1]) >= 0x41 && static_cast<std::uint8_t>(c[1]) <= 0x44;
}

// Writes the palette index directly, and silently drops points outside the sheet.
void SetPixel(TOrvaleSheet& sheet, int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) return;
    sheet.ScanLine(y)[x] = index;
}

// Reads outside the skin give index 0, so a skin smaller than the layout expects yields index 0
// instead of reading out of bounds.
[[nodiscard]] std::uint8_t SkinPixel(const TOrvaleSheet& skin, int x, int y) {
    if (x < 0 || y < 0 || x >= skin.Width() || y >= skin.Height()) return 0;
    return skin.ScanLine(y)[x];
}

// Copies one 8 x 8 block of the skin. Callers set Skin.Transparent before calling.
void CopyTile(TOrvaleSheet& sheet, int x, int y, const TOrvaleSheet& skin, int sourceX, int sourceY) {
    sheet.CopyRect(x, y, {sourceX, sourceY, sourceX + 8, sourceY + 8}, skin);
}

}  // namespace

TLcfSystemGraphic::TLcfSystemGraphic(platform::Glyphs& glyphs) : glyphs_(glyphs), fontName_(kGothicFontName) {
    // 13 glyphs of 12 pixels per row and 4 rows (A-M, N-Z, a-m, n-z) give 156 x 48.
    ExFont.SetSize(156, 48);
    ExFont.LoadFromBitmapResource(kExFontResource, true);
    Skin.SetSize(kSkinWidth, kSkinHeight);
    Skin.Transparent = true;
    // Starts with the built-in skin so that drawing works before any game skin is loaded.
    LoadSkinFile({});
    GlyphBoard.SetSize(platform::kGlyphSize, platform::kGlyphSize);
}

void TLcfSystemGraphic::LoadSkin(const std::string& name, const shell::GameFiles& files) {
    if (name.empty()) {
        LoadSkinFile({});
        return;
    }
    Skin.LoadFromFile(files.RequireGameFile(name, "System", shell::ImageExtensions), true);
}

void TLcfSystemGraphic::LoadSkinFile(const std::string& path) {
    if (path.empty()) {
        Skin.LoadFromBitmapResource(kDefaultSkinResource, true);
    } else {
        Skin.LoadFromFile(path, true);
    }
}

// The colour comes from the palette of the current skin, so it changes with every LoadSkin.
OrvalePaletteEntry TLcfSystemGraphic::BackgroundColor() const { return Skin.Palette[SkinPixel(Skin, 0, 32)]; }

void TLcfSystemGraphic::SetFont(int option) {
    fontOption_ = option;
    fontName_ = option != 0 ? kFontOptionOther : kFontOptionZero;
    style_ = option != 0 ? platform::GlyphStyle::Mincho : platform::GlyphStyle::Gothic;
}

// ------------------------------------------------------------ screen drawing

void TLcfSystemGraphic::DrawUpArrow(TOrvaleBoard& board, int x, int y) {
    // Skin is a public member whose flag can be changed from outside, so each blit sets it first.
    Skin.Transparent = true;
    board.DrawSheet(x, y, Skin, {40, 8, 56, 16});
}

void TLcfSystemGraphic::DrawDownArrow(TOrvaleBoard& board, int x, int y) {
    Skin.Transparent = true;
    board.DrawSheet(x, y, Skin, {40, 16, 56, 24});
}

void TLcfSystemGraphic::DrawIcon(TOrvaleBoard& board, int x, int y, int column, int row) {
    // Out-of-range cells draw nothing. Example: column 2, row 1 reads (144, 8, 152, 16).
    if (column < 0 || column > 3 || row < 0 || row > 3) return;
    Skin.Transparent = true;
    const int left = 128 + 8 * column;
    const int top = 8 * row;
    board.DrawSheet(x, y, Skin, {left, top, left + 8, top + 8});
}

void TLcfSystemGraphic::DrawAirshipShadow(TOrvaleBoard& board, int x, int y, int strength) {
    Skin.Transparent = true;
    // Example: strength 1023 becomes opacity 255. Both 16 x 16 layers go at the same spot, the
    // second over the first. Opacity is reset to 255 afterwards because the Skin is shared by
    // every other draw.
    Skin.SetOpacity(strength / 4);
    board.DrawSheet(x, y, Skin, {128, 32, 144, 48});
    board.DrawSheet(x, y, Skin, {144, 32, 160, 48});
    Skin.SetOpacity(255);
}

void TLcfSystemGraphic::DrawTimer(TOrvaleBoard& board, int x, int y, int frames) {
    frames = std::clamp(frames, 0, kMaxTimerFrames);
    char text[16];
    // Example: 3725 frames gives 3725 / 3600 = 1 minute and (3725 / 60) % 60 = 2 seconds, so
    // "01:02". The clamp keeps the text at five characters; 359999 gives "99:59".
    std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
    Skin.Transparent = true;
    for (int i = 0; i < 5; ++i) {
        if (i == 2) continue;
        // Character index 2 is the colon, which is skipped. Digit '3' reads from x 32 + 24 = 56.
        const int left = kDigitX + 8 * (text[i] - '0');
        board.DrawSheet(x + 8 * i, y, Skin, {left, kDigitY, left + 8, kDigitY + 16});
    }
    // Example: 3725 % 60 = 5 hides the colon; 35 would show it.
    if (frames % 60 >= 30) board.DrawSheet(x + 16, y, Skin, {kColonX, kDigitY, kColonX + 8, kDigitY + 16});
}

// ------------------------------------------------------------- sheet drawing

void TLcfSystemGraphic::DrawWindow(TOrvaleSheet& sheet, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The background is copied without transparency. The skin column of
    // each sheet column is worked out once; rows are clipped to the sheet.
    // Whether stretched or tiled, the background has at most 32 different
    // rows: each is built once and copied to the rows that repeat it.
    const int firstColumn = std::max(0, -x);
    // firstColumn and lastColumn clip the background to the sheet's width. If the window lies
    // wholly outside, the column list is empty and nothing is copied.
    const int lastColumn = std::min(width, sheet.Width() - x);
    std::vector<int> skinColumns;
    for (int j = firstColumn; j < lastColumn; ++j)
        skinColumns.push_back(BackgroundMode == 0 ? (32 * j) / width : j % 32);
    std::array<const std::uint8_t*, 32> builtRows{};
    for (int i = std::max(0, -y); i < height && y + i < sheet.Height(); ++i) {
        const int skinY = BackgroundMode == 0 ? (32 * i) / height : i % 32;
        std::uint8_t* target = sheet.ScanLine(y + i) + x + firstColumn;
        // The first row built for each skin row stays in the sheet. Later rows with the same skin
        // row copy those bytes instead of reading the skin again.
        const std::uint8_t*& built = builtRows[static_cast<std::size_t>(skinY)];
        if (built != nullptr) {
            std::memcpy(target, built, skinColumns.size());
            continue;
        }
        for (std::size_t k = 0; k < skinColumns.size(); ++k) target[k] = SkinPixel(Skin, skinColumns[k], skinY);
        built = target;
    }
    // Windows under 8 pixels in either direction get the background only.
    if (width <= 7 || height <= 7) return;
    Skin.Transparent = true;
    const int nx = (width + 7) / 8;
    const int ny = (height + 7) / 8;
    if (width > 16) {
        // Edge tiles alternate between skin offsets 16 (odd k) and 8 (even k). Windows 16 pixels
        // or narrower get corners only.
        for (int k = 1; k <= nx - 2; ++k) {
            const int e = k % 2 == 1 ? 16 : 8;
            CopyTile(sheet, x + 8 * k, y, Skin, 32 + e, 0);
            CopyTile(sheet, x + 8 * k, y + height - 8, Skin, 32 + e, 24);
        }
    }
    if (height > 16) {
        for (int k = 1; k <= ny - 2; ++k) {
            const int e = k % 2 == 1 ? 16 : 8;
            CopyTile(sheet, x, y + 8 * k, Skin, 32, e);
            CopyTile(sheet, x + width - 8, y + 8 * k, Skin, 56, e);
        }
    }
    // Corners go last so that they cover any edge tile overhanging them. For example, at width 20
    // the edge tile at x + 8 reaches x + 16, but the right corner starts at x + 12.
    CopyTile(sheet, x, y, Skin, 32, 0);
    CopyTile(sheet, x + width - 8, y, Skin, 56, 0);
    CopyTile(sheet, x, y + height - 8, Skin, 32, 24);
    CopyTile(sheet, x + width - 8, y + height - 8, Skin, 56, 24);
}

void TLcfSystemGraphic::DrawCursor(TOrvaleSheet& sheet, const OrvaleRect& rect, int frame) {
    const int width = rect.Width();
    const int height = rect.Height();
    // Nothing is drawn for a cursor under 8 pixels wide or high.
    if (width < 8 || height < 8) return;
    Skin.Transparent = true;
    // Frame 0 reads the block at x 64; any other frame reads x 96. The block's right column is at
    // tileX + 24.
    const int tileX = 64 + 32 * (frame != 0 ? 1 : 0);
    const int nx = (width + 7) / 8;
    const int ny = (height + 7) / 8;
    auto offset = [](int k) { return k % 2 == 1 ? 16 : 8; };
    // The interior is drawn first, then the edges, then the corners, so each later layer
    // overwrites cells of the rectangle that are not a multiple of 8.
    for (int i = 1; i <= ny - 2; ++i) {
        for (int j = 1; j <= nx - 2; ++j) {
            CopyTile(sheet, rect.Left + 8 * j, rect.Top + 8 * i, Skin, tileX + offset(j), offset(i));
        }
    }
    for (int j = 1; j <= nx - 2; ++j) {
        CopyTile(sheet, rect.Left + 8 * j, rect.Top, Skin, tileX + offset(j), 0);
        CopyTile(sheet, rect.Left + 8 * j, rect.Bottom - 8, Skin, tileX + offset(j), 24);
    }
    for (int i = 1; i <= ny - 2; ++i) {
        CopyTile(sheet, rect.Left, rect.Top + 8 * i, Skin, tileX, offset(i));
        CopyTile(sheet, rect.Right - 8, rect.Top + 8 * i, Skin, tileX + 24, offset(i));
    }
    CopyTile(sheet, rect.Left, rect.Top, Skin, tileX, 0);
    CopyTile(sheet, rect.Right - 8, rect.Top, Skin, tileX + 24, 0);
    CopyTile(sheet, rect.Left, rect.Bottom - 8, Skin, tileX, 24);
    CopyTile(sheet, rect.Right - 8, rect.Bottom - 8, Skin, tileX + 24, 24);
}

int TLcfSystemGraphic::DrawText(TOrvaleSheet& sheet, int x, int y, int colour, std::string_view text) {
    colour = std::clamp(colour, 0, kTextColors - 1);
    // Example: colour 13 gives cell (16 * 3 + 2, 48 + 16 + 4) = (50, 68). Each glyph pixel takes
    // the skin pixel at the same offset in that cell.
    const int cellX = 16 * (colour % 10) + 2;
    const int cellY = 48 + 16 * ((colour / 10) % 2) + 4;
    const std::uint8_t shadow = SkinPixel(Skin, 16, 32);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TextToken token = NextToken(text, pos);
        if (token.Kind == TokenKind::ExFontGlyph || token.Kind == TokenKind::Character) {
            const int limit = sheet.Width() - 6 * token.FitBytes - 6;
            // Example on a 320-pixel sheet: a double-byte character has limit 302, so it draws
            // only when x < 302. At exactly 302 it draws only if it is closing punctuation.
            // Characters that are not drawn still advance x.
            if (x < limit || (x == limit && IsClosingPunctuation(token.Drawn))) {
                if (token.Kind == TokenKind::ExFontGlyph) {
                    RenderExFontGlyph(token.Drawn[0]);
                } else {
                    RenderGlyph(token.Drawn);
                }
                CopyGlyph(sheet, x, y, cellX, cellY, shadow);
            }
        }
        pos += token.Bytes;
        x += token.Advance;
    }
    // The return value equals the starting x plus TextWidth(text), whether or not characters were
    // cut at the edge.
    return x;
}

int TLcfSystemGraphic::TextWidth(std::string_view text) {
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const TextToken token = NextToken(text, pos);
        pos += token.Bytes;
        width += token.Advance;
    }
    return width;
}

void TLcfSystemGraphic::RenderGlyph(std::string_view bytes) {
    GlyphBoard.Clear();
    // CopyGlyph treats any non-zero board pixel as ink; 0xFFFF marks the set ones.
    const platform::GlyphMask& mask = glyphs_.Glyph(style_, bytes);
    for (int i = 0; i < platform::kGlyphSize; ++i) {
        std::uint16_t* row = GlyphBoard.ScanLine(i);
        for (int j = 0; j < platform::kGlyphSize; ++j) {
            if (mask.At(j, i)) row[j] = 0xFFFF;
        }
    }
}

void TLcfSystemGraphic::RenderExFontGlyph(char letter) {
    GlyphBoard.Clear();
    // Rows: "A"-"M", "N"-"Z", "a"-"m", "n"-"z".
    const bool lower = letter >= 'a';
    // Example: 'P' gives index 15, row 1, column 2, so the cell (24, 12). 'c' gives index 2, row
    // 2, column 2. NextToken only passes letters here.
    const int index = letter - (lower ? 'a' : 'A');
    const int row = (lower ? 2 : 0) + index / 13;
    const int column = index % 13;
    // Not transparent, so the whole 12 x 12 cell, blank pixels included, replaces the cleared
    // board.
    ExFont.Transparent = false;
    GlyphBoard.DrawSheet(0, 0, ExFont, {12 * column, 12 * row, 12 * column + 12, 12 * row + 12});
}

void TLcfSystemGraphic::CopyGlyph(TOrvaleSheet& sheet, int x, int y, int cellX, int cellY, std::uint8_t shadow) {
    for (int i = 0; i < platform::kGlyphSize; ++i) {
        const std::uint16_t* row = GlyphBoard.ScanLine(i);
        for (int j = 0; j < platform::kGlyphSize; ++j) {
            // Glyph pixels go 2 rows below y, and their shadow goes one pixel further right and
            // down. The shadow lands on a row whose glyph pixels are written later, so glyph
            // pixels always cover shadow.
            if (row[j] == 0) continue;
            if (shadow != 0) SetPixel(sheet, x + j + 1, y + i + 3, shadow);
            SetPixel(sheet, x + j, y + i + 2, SkinPixel(Skin, cellX + j, cellY + i));
        }
    }
}

}  // namespace vandrel
