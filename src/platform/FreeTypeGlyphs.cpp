#include "platform/FreeTypeGlyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Exception.h"
#include "platform/TextCodec.h"

namespace vandrel::platform {

namespace {

// Every font's text line puts its baseline here, so that the bitmap and the
// outline glyphs line up.
constexpr int kBaseline = 10;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

FaceHandle OpenFace(FT_Library library, const std::string& path) {
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    return FaceHandle(face);
}

// Larger is no 12-pixel bitmap font (the full-width ones unpack to about
// half a megabyte); the limit bounds what a damaged file can make us hold.
constexpr std::size_t kMaximumFontBytes = 32u << 20;

// The whole font file, unpacked when it is gzip-compressed; nothing when it
// cannot be read. FreeType reads compressed fonts through a stream that
// inflates from the start of the file again for every glyph behind the last
// one read, which made the first drawing of a character cost up to
// milliseconds; from memory a glyph loads in about a microsecond.
std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::string& path) {
    struct GzCloser {
        void operator()(gzFile file) const { gzclose(file); }
    };
    if (path.empty()) return std::nullopt;
    // gzopen reads an uncompressed file as it is.
    std::unique_ptr<std::remove_pointer_t<gzFile>, GzCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 16];
    for (;;) {
        const int read = gzread(file.get(), block, sizeof block);
        if (read < 0) return std::nullopt;
        if (read == 0) break;
        if (bytes.size() + static_cast<std::size_t>(read) > kMaximumFontBytes) return std::nullopt;
        bytes.insert(bytes.end(), block, block + read);
    }
    return bytes;
}

// A bitmap font at its one size, with its own (JIS) charmap, read from
// `bytes`, which must outlive the face.
FaceHandle OpenBitmapFace(FT_Library library, const std::string& path, std::vector<std::uint8_t>& bytes) {
    FaceHandle face;
    if (auto read = ReadFontFile(path)) {
        bytes = std::move(*read);
        FT_Face opened = nullptr;
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &opened) == 0) {
            face.reset(opened);
        }
    }
    if (!face || face->num_fixed_sizes < 1 || face->num_charmaps < 1 || FT_Select_Size(face.get(), 0) != 0 ||
        FT_Set_Charmap(face.get(), face->charmaps[0]) != 0) {
        throw EFileError("Cannot open font \"" + path + "\"");
    }
    return face;
}

// The wide-coverage bitmap font of translated games, at its one size and
// with its Unicode charmap; nothing when it is missing or not that.
FaceHandle OpenUnicodeFace(FT_Library library, const std::string& path, std::vector<std::uint8_t>& bytes) {
    auto read = ReadFontFile(path);
    if (!read) return nullptr;
    bytes = std::move(*read);
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &opened) != 0) return nullptr;
    FaceHandle face(opened);
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face.get(), 0) != 0 ||
        FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0) {
        return nullptr;
    }
    return face;
}

FaceHandle OpenOutlineFace(FT_Library library, const std::string& path) {
    FaceHandle face = OpenFace(library, path);
    if (face && (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0 ||
                 FT_Set_Pixel_Sizes(face.get(), 0, kGlyphSize) != 0)) {
        return nullptr;
    }
    return face;
}

// Draws the glyph of `code` into `mask`; false when the font has none.
bool DrawGlyph(FT_Face face, std::uint32_t code, GlyphMask& mask) {
    if (face == nullptr) return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = slot->bitmap_left;
    const int top = kBaseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= kGlyphSize) continue;
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < 0 || x >= kGlyphSize) continue;
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[column / 8] & (0x80 >> (column % 8))) != 0
                                                                     : line[column] >= 128;
            if (ink) mask.Ink[static_cast<std::size_t>(y * kGlyphSize + x)] = 1;
        }
    }
    return true;
}

// The right edge of the glyph's ink at the face's current size; nothing
// when the face has no such glyph.
std::optional<int> InkExtent(FT_Face face, std::uint32_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        return std::nullopt;
    }
    return face->glyph->bitmap_left + static_cast<int>(face->glyph->bitmap.width);
}

// Draws `code` from an outline font `size` pixels high into `columns`
// columns: at its own width when it fits, else narrowed until it does, so
// that a wide letter keeps its shape rather than losing its right side.
bool DrawFitted(FT_Face face, std::uint32_t code, int size, int columns, GlyphMask& mask) {
    int width = size;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(size)) != 0) return false;
        const std::optional<int> extent = InkExtent(face, code);
        if (!extent) return false;
        if (*extent <= columns) break;
        width = std::max(1, width * columns / *extent);
    }
    return DrawGlyph(face, code, mask);
}

}  // namespace

struct FreeTypeGlyphs::Fonts {
    LibraryHandle library;
    // The bitmap fonts' files, which their faces read from; declared before
    // the faces so that they outlive them.
    std::vector<std::uint8_t> halfWidthFile;
    std::vector<std::uint8_t> gothicFullFile;
    std::vector<std::uint8_t> minchoFullFile;
    FaceHandle halfWidth;
    FaceHandle gothicFull;
    FaceHandle minchoFull;
    // Opened when a translated game first draws a letter: Japanese games
    // never pay for reading it.
    std::string unicodePath;
    bool unicodeTried = false;
    std::vector<std::uint8_t> unicodeFile;
    FaceHandle unicode;
    FaceHandle gothicOutline;
    FaceHandle minchoOutline;
    FaceHandle chosen;
    int chosenSize = kGlyphSize;
};

GlyphFontFiles GlyphFontFiles::Installed() {
    const std::string misc = "/usr/share/fonts/X11/misc/";
    const std::string opentype = "/usr/share/fonts/opentype/";
    return {misc + "shnm6x12r.pcf.gz",
            misc + "shnmk12.pcf.gz",
            misc + "shnmk12min.pcf.gz",
            opentype + "ipafont-gothic/ipag.ttf",
            opentype + "ipafont-mincho/ipam.ttf",
            misc + "b12.pcf.gz",
            {},
            kGlyphSize};
}

std::uint16_t ShiftJisToJis(std::uint8_t lead, std::uint8_t trail) {
    int row = lead;
    if (row >= 0x81 && row <= 0x9F) {
        row -= 0x81;
    } else if (row >= 0xE0 && row <= 0xEF) {
        row -= 0xE0 - 0x1F;
    } else {
        return 0;
    }
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return 0;
    int jisRow = 0x21 + 2 * row;
    int jisCell = 0;
    if (trail >= 0x9F) {
        ++jisRow;
        jisCell = trail - 0x9F + 0x21;
    } else {
        jisCell = trail - 0x40 + 0x21 - (trail > 0x7F ? 1 : 0);
    }
    return static_cast<std::uint16_t>((jisRow << 8) | jisCell);
}

FreeTypeGlyphs::FreeTypeGlyphs(const GlyphFontFiles& files) : fonts_(std::make_unique<Fonts>()) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw Exception("Cannot start the font renderer");
    fonts_->library.reset(library);
    fonts_->halfWidth = OpenBitmapFace(library, files.HalfWidth, fonts_->halfWidthFile);
    fonts_->gothicFull = OpenBitmapFace(library, files.GothicFull, fonts_->gothicFullFile);
    fonts_->minchoFull = OpenBitmapFace(library, files.MinchoFull, fonts_->minchoFullFile);
    fonts_->gothicOutline = OpenOutlineFace(library, files.GothicOutline);
    fonts_->minchoOutline = OpenOutlineFace(library, files.MinchoOutline);
    fonts_->unicodePath = files.Unicode;
    fonts_->chosen = OpenFace(library, files.Chosen);
    fonts_->chosenSize = files.ChosenSize;
    if (fonts_->chosen && FT_Select_Charmap(fonts_->chosen.get(), FT_ENCODING_UNICODE) != 0) fonts_->chosen.reset();
}

bool FreeTypeGlyphs::ChosenFontOpen() const { return fonts_->chosen != nullptr; }

FreeTypeGlyphs::~FreeTypeGlyphs() = default;

const GlyphMask& FreeTypeGlyphs::Glyph(GlyphStyle style, std::string_view character) {
    if (character.empty() || character.size() > 2) return empty_;
    // The same bytes are other letters in another code page.
    if (const std::uint64_t generation = GameCodePageGeneration(); generation != cacheGeneration_) {
        cache_.clear();
        cacheGeneration_ = generation;
    }
    std::uint32_t key = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 2) key = (key << 8) | static_cast<std::uint8_t>(character[1]);
    key |= (style == GlyphStyle::Mincho ? 1u : 0u) << 16;
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    return cache_.emplace(key, Render(style, character)).first->second;
}

GlyphMask FreeTypeGlyphs::Render(GlyphStyle style, std::string_view character) {
    GlyphMask mask;
    const auto first = static_cast<std::uint8_t>(character[0]);
    FT_Face outline = (style == GlyphStyle::Mincho ? fonts_->minchoOutline : fonts_->gothicOutline).get();
    const CodePage& page = GameCodePage();
    if (fonts_->chosen) {
        // A single byte keeps its half-width column.
        const int columns = character.size() == 1 ? kGlyphSize / 2 : kGlyphSize;
        const auto codePoint = page.CodePointOf(character);
        if (codePoint && DrawFitted(fonts_->chosen.get(), *codePoint, fonts_->chosenSize, columns, mask)) return mask;
    }
    if (!page.IsShiftJis() && (character.size() == 2 || first >= 0x80)) {
        const std::optional<char32_t> codePoint = page.CodePointOf(character);
        if (!fonts_->unicodeTried) {
            fonts_->unicodeTried = true;
            fonts_->unicode = OpenUnicodeFace(fonts_->library.get(), fonts_->unicodePath, fonts_->unicodeFile);
        }
        // Translated text keeps its ASCII in the Japanese half-width font; its
        // other letters come from the wide-coverage font, 6 pixels wide as
        // ASCII is, so a byte is still a half-width column.
        if (codePoint && DrawGlyph(fonts_->unicode.get(), *codePoint, mask)) return mask;
        if (codePoint) DrawGlyph(outline, *codePoint, mask);
        return mask;
    }
    if (character.size() == 1) {
        if (DrawGlyph(fonts_->halfWidth.get(), first, mask)) return mask;
    } else {
        FT_Face full = (style == GlyphStyle::Mincho ? fonts_->minchoFull : fonts_->gothicFull).get();
        const std::uint16_t jis = ShiftJisToJis(first, static_cast<std::uint8_t>(character[1]));
        if (jis != 0 && DrawGlyph(full, jis, mask)) return mask;
    }
    if (const auto codePoint = page.CodePointOf(character)) DrawGlyph(outline, *codePoint, mask);
    return mask;
}

}  // namespace vandrel::platform
