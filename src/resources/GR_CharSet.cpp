/*
 * Caches character sheets in a vector of entries, each with a name, a loaded sheet and a used
 * flag, and draws one sprite frame from a cached sheet. A caller acquires a sheet by name to get
 * its index, can mark every entry unused before a pass, acquire again whatever is still shown and
 * then purge the rest. Because a purge shifts later entries down, indices must be looked up again
 * afterwards. DrawCharacter applies the three public drawing settings to the chosen sheet on every
 * call.
 */
#include "resources/GR_CharSet.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "shell/GameFolder.h"

namespace vandrel {

namespace {

[[nodiscard]] bool IsLeadByte(char c) { return platform::IsGameLeadByte(static_cast<unsigned char>(c)); }

// Only A to Z change, so bytes of 0x80 and above pass through untouched whatever the locale.
[[nodiscard]] char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are Shift-JIS: the second byte of a double-byte character may look
// like an ASCII letter without being one, so whole characters compare exactly.
[[nodiscard]] bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Lead bytes are judged from a alone; if b differs there the exact compare fails anyway. A
        // lead byte in the last position falls to the case-insensitive branch.
        if (IsLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

TLcfCharSetGraphic::TLcfCharSetGraphic(const shell::GameFiles& files) : files_(files) {}

// Linear scan, first match wins; AcquireCharSet appends only names with no match, so the cache
// holds no case-insensitive duplicates.
int TLcfCharSetGraphic::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (SameName(entries_[i].Name, name)) return static_cast<int>(i);
    }
    return -1;
}

int TLcfCharSetGraphic::AcquireCharSet(std::string_view name) {
    if (const int index = IndexOf(name); index >= 0) {
        entries_[static_cast<std::size_t>(index)].Used = true;
        return index;
    }
    // Everything that can raise runs before push_back, so a failed name leaves the cache
    // unchanged.
    const std::string path = files_.RequireGameFile(name, "CharSet", shell::ImageExtensions);
    auto sheet = std::make_unique<TOrvaleSheet>();
    sheet->SetSize(kSheetWidth, kSheetHeight);
    sheet->LoadFromFile(path, true);
    entries_.push_back({std::string(name), std::move(sheet), true});
    return Count() - 1;
}

void TLcfCharSetGraphic::MarkAllUnused() {
    for (Entry& entry : entries_) entry.Used = false;
}

// The loop stops one short of the end, so the last entry is never freed. An erase keeps i, because
// the next entry slides into place. With 21 entries and the first three unused, two are erased and
// the third is kept once the count drops to 19.
void TLcfCharSetGraphic::PurgeUnused() {
    std::size_t i = 0;
    while (i + 1 < entries_.size()) {
        if (entries_[i].Used) {
            ++i;
        } else if (Count() < kPurgeThreshold) {
            return;
        } else {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void TLcfCharSetGraphic::Clear() {
    entries_.clear();
    Transparent = false;
    TransparencyLevel = 0;
    GreyMode = false;
}

void TLcfCharSetGraphic::DrawCharacter(TOrvaleBoard& board, int x, int y, int style, int frame, int direction,
                                       int character, int sheetIndex) {
    if (sheetIndex < 0 || sheetIndex >= Count()) return;
    // Frames 0 to 3 are accepted; 3 is folded onto column 1 just below.
    if (character < 0 || character >= kCharacters || frame < 0 || frame > 3) return;
    if (style < 0 || style > 3) return;
    if (frame == 3) frame = 1;
    if (direction < 0 || direction > 3) direction = 0;
    TOrvaleSheet& sheet = Sheet(sheetIndex);
    // Character 5, frame 2, direction 3 gives left 72 + 48 = 120 and top 128 + 96 = 224.
    const int left = 72 * (character % 4) + kSpriteWidth * frame;
    const int top = 128 * (character / 4) + kSpriteHeight * direction;

    sheet.Transparent = Transparent;
    sheet.LocalColor.SetTone(100, 100, 100, GreyMode ? 0 : 100, true);
    // Level 0 gives 255 and level 7 gives 45, with half rounded down to 22; out-of-range levels
    // are clamped first.
    const int full = 255 - 30 * std::clamp(TransparencyLevel, 0, kMaxTransparencyLevel);
    const int half = full / 2;

    // Rows from the top drawn at full opacity; the rest at half.
    static constexpr int kFullRows[] = {kSpriteHeight, 21, 16, 0};
    // Style 0 draws all 32 rows in the first call and skips the second; style 3 skips the first
    // call; style 1 splits at row 21.
    const int fullRows = kFullRows[style];
    // (x, y) is the bottom centre, so the sprite starts 12 pixels left of x and 32 above y.
    const int spriteLeft = x - kSpriteWidth / 2;
    const int spriteTop = y - kSpriteHeight;
    if (fullRows > 0) {
        sheet.SetOpacity(full);
        board.DrawSheet(spriteLeft, spriteTop, sheet, {left, top, left + kSpriteWidth, top + fullRows});
    }
    if (fullRows < kSpriteHeight) {
        sheet.SetOpacity(half);
        board.DrawSheet(spriteLeft, spriteTop + fullRows, sheet,
                        {left, top + fullRows, left + kSpriteWidth, top + kSpriteHeight});
    }
}

}  // namespace vandrel
