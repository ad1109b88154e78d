// Draws the demo game's pictures as 8-bit BMP files at build time:
//
//   ChipSet/Town.bmp      480 x 256 tileset: water of three kinds, animated
//                         tiles, twelve autotiles, lower and upper tiles
//   CharSet/People.bmp    288 x 256: a hero and seven townsfolk
//   CharSet/Vehicles.bmp  288 x 256: boat, ship and airship
//   Panorama/Sky.bmp      320 x 240: sky, clouds, hills
//   FaceSet/Faces.bmp     192 x 192: room for sixteen 48 x 48 faces; the two
//                         heroes and the People sheet's townsfolk
//   CharSet/Objects.bmp   288 x 256: a spinning wheel whose four facings
//                         show its spokes turned by a quarter of their gap
//   Backdrop/Meadow.bmp   320 x 160: sky and grassland behind a battle
//   Backdrop/Hollow.bmp   320 x 160: the cave under the marsh
//   Monster/Wisp.bmp      48 x 48, Monster/Toad.bmp 64 x 48 and
//   Monster/Warden.bmp    96 x 112: the demo's monsters, on colour 0 that
//                         shows the backdrop through
//
// Every picture is computed from this file alone: shapes, shading and a
// fixed hash for texture, so the output is the same on every build.
// demo/ChipSet/README.md lists what each tile id shows.
//
// Usage: DemoArt OUTDIR

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A palette entry. Bmp writes it out as blue, green, red and a zero byte.
struct Rgb {
    std::uint8_t R, G, B;
};

// An 8-bit indexed canvas. Pixels hold palette indices, and the palette grows one ramp at a time,
// so drawing code works with a ramp's first index plus an offset.
class Picture {
public:
    // Every pixel starts at index 0, so anything never painted stays see-through.
    Picture(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, 0) {
        palette_.push_back({0, 0, 0});  // index 0: see-through
    }

    // A ramp of colours from dark to light; returns the index of the first.
    int Ramp(std::initializer_list<Rgb> colours) {
        // Ramp colours are appended one after another, so base + k addresses the k-th colour from
        // dark to light. For example, a ramp returning 5 puts its third colour at 7.
        const int first = static_cast<int>(palette_.size());
        for (const Rgb& c : colours) palette_.push_back(c);
        // Pixels are stored as single bytes and the BMP palette has 256 entries, so a 257th colour
        // ends the process.
        if (palette_.size() > 256) {
            std::cerr << "DemoArt: more than 256 colours\n";
            std::exit(1);
        }
        return first;
    }

    void Put(int x, int y, int index) {
        // Out-of-range positions are dropped, so shapes may run past a picture's edges. A negative
        // index leaves the pixel as it was, which painters use for a gap.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || index < 0) return;
        pixels_[std::size_t(y) * width_ + x] = static_cast<std::uint8_t>(index);
    }
    [[nodiscard]] int At(int x, int y) const {
        // Reads outside the picture count as see-through.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return pixels_[std::size_t(y) * width_ + x];
    }
    void Fill(int x, int y, int w, int h, int index) {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) Put(i, j, index);
        }
    }
    // Calls paint(localX, localY) for every pixel of a w x h area at (x, y)
    // and puts what it returns (a negative value leaves the pixel).
    void Paint(int x, int y, int w, int h, const std::function<int(int, int)>& paint) {
        // paint receives coordinates local to the area, so one painter can be used at any
        // position.
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) Put(x + i, y + j, paint(i, j));
        }
    }

    [[nodiscard]] std::vector<std::uint8_t> Bmp() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::vector<Rgb> palette_;
};

// Little-endian: low byte first, as BMP fields are stored.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<std::uint8_t> Picture::Bmp() const {
    // BMP rows are padded to a multiple of 4 bytes. A width of 48 stays 48 and a width of 30
    // becomes 32.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width_) + 3) & ~3u;
    // 14-byte file header, 40-byte info header, and 256 palette entries of 4 bytes each: 1078
    // bytes before the pixels.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    // The whole file size, followed by the reserved field and the pixel data offset.
    Put32(out, offset + stride * height_);
    Put32(out, 0);
    Put32(out, offset);
    // Info header size, width, and a positive height, which marks the rows as stored bottom-up.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width_));
    Put32(out, static_cast<std::uint32_t>(height_));
    // One plane at 8 bits per pixel, uncompressed, followed by the pixel data size.
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, stride * height_);
    // Horizontal and vertical resolution in pixels per metre, then 256 colours used, with 0 for
    // the important-colour count.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // Entries past the palette's end are written black, so the table always has 256 entries.
    for (std::size_t i = 0; i < 256; ++i) {
        const Rgb c = i < palette_.size() ? palette_[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.B, c.G, c.R, 0});
    }
    // Rows go out last row first to match the positive height.
    for (int y = height_ - 1; y >= 0; --y) {
        const std::uint8_t* row = pixels_.data() + std::size_t(y) * width_;
        out.insert(out.end(), row, row + width_);
        out.insert(out.end(), stride - width_, 0);
    }
    return out;
}

// A fixed hash of a position: the texture of every surface.
std::uint32_t Hash(int x, int y, int seed) {
    // The same position and seed always give the same value, and unsigned arithmetic wraps instead
    // of overflowing. Textures use different seeds so that their speckles do not line up.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// True for roughly percent of all positions. With 10, a position passes when its hash modulo 100
// is below 10.
bool Chance(int x, int y, int seed, int percent) { return static_cast<int>(Hash(x, y, seed) % 100) < percent; }

// C++ % keeps the sign of v, so the second modulo brings negatives into 0..n-1: Wrap(-1, 16) is
// 15.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// ------------------------------------------------------------------ tileset

struct Palette {
    // The first index of each tileset ramp, as returned by Picture::Ramp.
    int grass, dirt, sand, water, deep, stone, brick, wood, roof, blue, leaf, flower, dark, carpet, snow, swamp, fire,
        ink, white, glass;
};

// The order of the Ramp calls fixes every index. Tileset calls this on a fresh picture, so grass
// starts at 1 and the twenty ramps take 81 entries.
Palette TilesetPalette(Picture& p) {
    Palette c{};
    c.grass = p.Ramp({{34, 85, 34}, {52, 110, 44}, {74, 140, 58}, {104, 168, 72}, {140, 196, 96}});
    c.dirt = p.Ramp({{92, 64, 40}, {124, 88, 54}, {156, 116, 72}, {184, 146, 98}, {210, 180, 130}});
    c.sand = p.Ramp({{176, 150, 100}, {206, 182, 128}, {226, 206, 154}, {240, 226, 184}});
    c.water = p.Ramp({{16, 40, 96}, {24, 64, 140}, {40, 96, 180}, {64, 132, 208}, {110, 172, 232}, {190, 226, 248}});
    c.deep = p.Ramp({{8, 20, 60}, {12, 32, 88}, {20, 48, 120}});
    c.stone = p.Ramp({{40, 40, 48}, {72, 72, 84}, {104, 104, 116}, {140, 140, 150}, {176, 176, 186}, {210, 210, 216}});
    c.brick = p.Ramp({{96, 48, 36}, {136, 72, 52}, {168, 100, 72}, {196, 136, 100}});
    c.wood = p.Ramp({{64, 40, 24}, {100, 64, 36}, {136, 92, 52}, {172, 124, 76}, {204, 160, 104}});
    c.roof = p.Ramp({{96, 24, 28}, {140, 40, 40}, {180, 64, 56}, {216, 100, 80}});
    c.blue = p.Ramp({{28, 40, 88}, {44, 64, 128}, {68, 96, 168}, {104, 136, 200}});
    c.leaf = p.Ramp({{20, 56, 28}, {32, 84, 40}, {48, 112, 52}, {72, 144, 64}, {104, 176, 84}});
    c.flower = p.Ramp({{220, 60, 70}, {240, 210, 80}, {245, 245, 235}, {240, 150, 180}, {150, 100, 200}});
    c.dark = p.Ramp({{16, 14, 22}, {30, 28, 40}, {48, 44, 60}, {68, 64, 84}, {92, 88, 110}});
    c.carpet = p.Ramp({{110, 20, 40}, {150, 36, 52}, {190, 60, 70}, {220, 170, 90}});
    c.snow = p.Ramp({{150, 166, 196}, {184, 200, 224}, {214, 226, 240}, {244, 248, 255}});
    c.swamp = p.Ramp({{40, 60, 40}, {60, 84, 48}, {88, 110, 60}, {120, 70, 130}, {160, 110, 170}});
    c.fire = p.Ramp({{200, 60, 20}, {240, 140, 40}, {255, 220, 110}});
    c.ink = p.Ramp({{20, 16, 24}});
    c.white = p.Ramp({{255, 255, 255}});
    c.glass = p.Ramp({{90, 140, 190}, {150, 200, 236}});
    return c;
}

// Ground textures, by position inside a 16 x 16 tile so that they tile.
int Grass(const Palette& c, int x, int y) {
    // Wrapping makes the texture repeat every 16 pixels, even when a caller passes coordinates
    // from a neighbouring tile or shifted ones.
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    // The first test that passes wins, so each later test only paints what the earlier ones left.
    if (Chance(x, y, 1, 10)) return c.grass + 3;
    if (Chance(x, y, 2, 8)) return c.grass + 1;
    // Small tufts.
    if ((x == 4 && (y == 5 || y == 6)) || (x == 11 && (y == 12 || y == 13))) return c.grass + 1;
    if ((x == 3 && y == 5) || (x == 5 && y == 5) || (x == 10 && y == 12) || (x == 12 && y == 12)) return c.grass + 3;
    return c.grass + 2;
}

int Dirt(const Palette& c, int x, int y) {
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    if (Chance(x, y, 3, 12)) return c.dirt + 1;
    if (Chance(x, y, 4, 10)) return c.dirt + 3;
    return c.dirt + 2;
}

int Sand(const Palette& c, int x, int y) {
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    if (Chance(x, y, 5, 10)) return c.sand + 0;
    if (Chance(x, y, 6, 12)) return c.sand + 3;
    return c.sand + 2;
}

int Cobbles(const Palette& c, int x, int y) {
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    // Stones are 4 rows high, each row shifted right by 3 from the row above it, and 6 wide.
    // Mortar fills the bottom row of each stone and its last column.
    const int row = y / 4;
    const int cx = Wrap(x + (row % 2) * 3, 16);
    if (y % 4 == 3 || cx % 6 == 5) return c.stone + 1;
    if (y % 4 == 0 && cx % 6 < 4) return c.stone + 4;
    // The shade is hashed on the stone's column and row, not on the pixel, so a whole stone takes
    // one shade.
    return Chance(cx / 6, row, 7, 50) ? c.stone + 3 : c.stone + 2;
}

// Blades in short vertical strokes, each column at its own height.
int TallGrass(const Palette& c, int x, int y) {
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    // Each column's stroke starts at its own hashed height, and k steps through 0 to 5 down the
    // column. For example, with an offset of 2, row 4 gives k 0, the light tip.
    const int k = Wrap(y + static_cast<int>(Hash(x, 0, 36) % 6), 6);
    if (k == 0) return c.leaf + 4;
    if (k == 1) return c.leaf + 3;
    if (k == 5) return c.leaf + 1;
    return c.leaf + 2;
}

int Water(const Palette& c, int x, int y, int frame) {
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    // Sparkles drift 5 pixels left per frame. The ripple bands on rows 3 and 11 move 4 pixels per
    // frame: at frame 1 on row 3, Wrap(x + 4, 16) < 4 holds for x 12 to 15.
    const int shifted = Wrap(x - 5 * frame, 16);
    if (y % 8 == 3 && Wrap(x + 4 * frame + (y / 8) * 7, 16) < 4) return c.water + 4;
    // A darker line trails one pixel behind the ripple on the row below it.
    if (y % 8 == 4 && Wrap(x + 4 * frame + (y / 8) * 7 - 1, 16) < 4) return c.water + 3;
    if (Chance(shifted, y, 8, 4)) return c.water + 4;
    return Chance(x, y, 9, 15) ? c.water + 1 : c.water + 2;
}

int DeepWater(const Palette& c, int x, int y, int frame) {
    x = Wrap(x, 16);
    y = Wrap(y, 16);
    // The same ripple scheme as Water, 3 pixels wide and on rows 5 and 13, in light water over the
    // deep ramp.
    if (y % 8 == 5 && Wrap(x + 3 * frame + (y / 8) * 9, 16) < 3) return c.water + 1;
    if (Chance(Wrap(x + 5 * frame, 16), y, 10, 5)) return c.deep + 2;
    return Chance(x, y, 11, 20) ? c.deep + 0 : c.deep + 1;
}

// Region shapes in a tile's own coordinates (which may run past 0-15 so
// that edges can look at their neighbours). True inside the region.
using Mask = std::function<bool(int, int)>;

// Both shapes keep 3 pixels clear of each tile edge and round their corners with radius 5.
constexpr int kMargin = 3;
constexpr int kRadius = 5;

// A rounded rectangle [m, size - m) with corner radius r.
bool RoundedRect(int x, int y, int size, int m, int r) {
    // The pixel centre is clamped into the inner rectangle [lo, hi], and the pixel is inside when
    // it lies within r of that clamped point. With size 16, lo and hi are both 8, so the shape is
    // a disc of radius 5. Pixel (3, 8) lies 4.5 away and is inside; (3, 3) lies about 6.4 away and
    // is outside.
    if (x < m || y < m || x >= size - m || y >= size - m) return false;
    const int lo = m + r;
    const int hi = size - m - r;
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double cx = px < lo ? lo : (px > hi ? hi : px);
    const double cy = py < lo ? lo : (py > hi ? hi : py);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// The offset picks which 16 x 16 piece of a size x size shape a tile shows. Autotile uses this to
// cut one 48 x 48 rounded area into nine tiles.
Mask Island(int size, int offsetX, int offsetY) {
    return [=](int x, int y) { return RoundedRect(x + offsetX, y + offsetY, size, kMargin, kRadius); };
}
Mask VerticalStrip() {
    return [](int x, int) { return x >= kMargin && x < 16 - kMargin; };
}
Mask HorizontalStrip() {
    return [](int, int y) { return y >= kMargin && y < 16 - kMargin; };
}
// Inner corners: the region everywhere but a small square in each corner.
Mask Notched() {
    // The region is outside only where x and y are both within the margin of an edge, which leaves
    // 3 x 3 notches at the corners. Wrap lets the neighbour tests at -1 or 16 see the far side.
    return [](int x, int y) {
        const bool left = Wrap(x, 16) < kMargin;
        const bool right = Wrap(x, 16) >= 16 - kMargin;
        const bool top = Wrap(y, 16) < kMargin;
        const bool bottom = Wrap(y, 16) >= 16 - kMargin;
        return !((left || right) && (top || bottom));
    };
}
Mask Everywhere() {
    return [](int, int) { return true; };
}

// Painters for the two sides of a mask, plus optional single colours for the one-pixel rims where
// the sides meet.
struct Surface {
    std::function<int(int, int)> inside;
    std::function<int(int, int)> outside;
    int innerEdge;  // inside pixels next to the outside; -1 for none
    int outerEdge;  // outside pixels next to the inside; -1 for none
};

// Four-neighbour test. It calls the mask at -1 or 16 on tile borders, which is why masks must
// accept coordinates outside 0-15.
bool TouchesOutside(const Mask& mask, int x, int y) {
    return !mask(x - 1, y) || !mask(x + 1, y) || !mask(x, y - 1) || !mask(x, y + 1);
}
bool TouchesInside(const Mask& mask, int x, int y) {
    return mask(x - 1, y) || mask(x + 1, y) || mask(x, y - 1) || mask(x, y + 1);
}

// An inside pixel touching the outside takes innerEdge, and an outside pixel touching the inside
// takes outerEdge. A rim of -1 falls back to the ordinary painter for that side.
void PaintRegion(Picture& p, int left, int top, int w, int h, const Mask& mask, const Surface& s) {
    p.Paint(left, top, w, h, [&](int x, int y) {
        if (mask(x, y)) return TouchesOutside(mask, x, y) && s.innerEdge >= 0 ? s.innerEdge : s.inside(x, y);
        return TouchesInside(mask, x, y) && s.outerEdge >= 0 ? s.outerEdge : s.outside(x, y);
    });
}

// The water bands of one kind: styles 0 to `styles` - 1 at y 0, 16, ... in
// three frames side by side from `left`. Foam lines the water's edge.
void WaterBands(Picture& p, const Palette& c, int left, int styles, const std::function<int(int, int)>& shore,
                int shoreEdge) {
    // The style number indexes this array: island, vertical strip, horizontal strip, inner
    // corners, open water. With styles 4, the last one is left out.
    const std::array<Mask, 5> masks = {Island(16, 0, 0), VerticalStrip(), HorizontalStrip(), Notched(), Everywhere()};
    for (int frame = 0; frame < 3; ++frame) {
        for (int style = 0; style < styles; ++style) {
            const Mask& mask = masks[static_cast<std::size_t>(style)];
            p.Paint(left + 16 * frame, 16 * style, 16, 16, [&](int x, int y) {
                if (mask(x, y)) {
                    // Water pixels on the edge become foam. Frame is part of the hash, so the foam
                    // flickers between frames.
                    if (TouchesOutside(mask, x, y)) return Chance(x + frame, y, 13, 70) ? c.water + 5 : c.water + 4;
                    return Water(c, x, y, frame);
                }
                // The ground pixels next to the water take shoreEdge as a rim, and all others take
                // the shore texture.
                return TouchesInside(mask, x, y) ? shoreEdge : shore(x, y);
            });
        }
    }
}

// Corner quarters: the fill with a patch of `patch` in each corner.
void CornerBand(Picture& p, int top, const std::function<int(int, int, int)>& fill,
                const std::function<int(int, int, int)>& patch) {
    for (int frame = 0; frame < 3; ++frame) {
        p.Paint(16 * frame, top, 16, 16, [&](int x, int y) {
            // dx and dy are the distances to the nearest vertical and horizontal edges, and a sum
            // under 5 marks a corner triangle. (0, 0) and (2, 2) get the patch; (3, 2) gets the
            // fill.
            const int dx = std::min(x, 15 - x);
            const int dy = std::min(y, 15 - y);
            return dx + dy < 5 ? patch(x, y, frame) : fill(x, y, frame);
        });
    }
}

void DrawWater(Picture& p, const Palette& c) {
    auto grass = [&](int x, int y) { return Grass(c, x, y); };
    auto quay = [&](int x, int y) {
        x = Wrap(x, 16);
        y = Wrap(y, 16);
        if (x % 8 == 7 || y % 8 == 7) return c.stone + 2;
        return (x + y) % 5 == 0 ? c.stone + 4 : c.stone + 3;
    };
    // Kind 0 against grass with a sandy rim; kind 1 against a stone quay.
    WaterBands(p, c, 0, 5, grass, c.sand + 1);
    WaterBands(p, c, 48, 4, quay, c.stone + 1);
    // Deep sea: corners of deep water in open water and the reverse.
    auto open = [&](int x, int y, int f) { return Water(c, x, y, f); };
    auto deep = [&](int x, int y, int f) { return DeepWater(c, x, y, f); };
    // Rows 80 and 96 hold the two corner bands and row 112 the plain deep water, each in three
    // frames across x 0-47.
    CornerBand(p, 80, open, deep);
    CornerBand(p, 96, deep, open);
    for (int frame = 0; frame < 3; ++frame) {
        p.Paint(16 * frame, 112, 16, 16, [&](int x, int y) { return DeepWater(c, x, y, frame); });
    }
}

void DrawAnimatedTiles(Picture& p, const Palette& c) {
    // Each animation has four frames stacked at rows 64, 80, 96 and 112, in the columns at x 48,
    // 64 and 80.
    for (int f = 0; f < 4; ++f) {
        // 0: a sparkling pool.
        p.Paint(48, 64 + 16 * f, 16, 16, [&](int x, int y) {
            const double d = std::hypot(x - 7.5, y - 7.5);
            if (d > 7.5) return c.stone + 2;
            if (d > 6.3) return c.stone + 4;
            // A ring is highlighted where int(d * 1.3) equals f modulo 4, so the bright rings move
            // one step outwards per frame.
            const int ring = static_cast<int>(d * 1.3) - f;
            if (Wrap(ring, 4) == 0) return c.water + 4;
            return Chance(x, y + f, 20, 6) ? c.water + 5 : c.water + 2;
        });
        // 1: a waterfall.
        p.Paint(64, 64 + 16 * f, 16, 16, [&](int x, int y) {
            // The two side columns on each edge are stone, and their shade alternates by row.
            if (x < 2 || x > 13) return x < 2 ? c.stone + 1 + (y % 3 == 0) : c.stone + 2 - (y % 4 == 0);
            // Subtracting 4f moves each streak 4 pixels down per frame. The x % 3 term staggers
            // the columns.
            const int streak = Wrap(y - 4 * f + (x % 3) * 5, 16);
            if (streak < 3) return c.water + 5;
            if (streak < 7) return c.water + 4;
            return (x % 4 == 0) ? c.water + 2 : c.water + 3;
        });
        // 2: flowers nodding in the wind.
        p.Paint(80, 64 + 16 * f, 16, 16, [&](int x, int y) {
            static constexpr int kSway[] = {0, 1, 0, -1};
            const std::array<std::array<int, 3>, 4> blooms = {{{3, 4, 0}, {11, 3, 1}, {6, 11, 3}, {13, 12, 2}}};
            for (std::size_t b = 0; b < blooms.size(); ++b) {
                // Adding b puts each bloom at a different point of the four-step sway.
                const int bx = blooms[b][0] + kSway[Wrap(f + static_cast<int>(b), 4)];
                const int by = blooms[b][1];
                // A diamond of radius 1 around the swayed centre: the middle pixel takes flower +
                // 1 and the petals take the bloom's own colour.
                if (std::abs(x - bx) + std::abs(y - by) <= 1)
                    return x == bx && y == by ? c.flower + 1 : c.flower + blooms[b][2];
                // The stem uses the unswayed x, so only the head nods.
                if (x == blooms[b][0] && y > by && y <= by + 3) return c.leaf + 2;
            }
            return Grass(c, x, y);
        });
    }
}

// One 48 x 64 autotile: (0, 0) and (1, 0) a small patch, (2, 0) the inner
// corners, rows 1-3 a 48 x 48 area with its edges.
void Autotile(Picture& p, int left, int top, const Surface& s) {
    // The two patch tiles are the same small disc.
    PaintRegion(p, left, top, 16, 16, Island(16, 0, 0), s);
    PaintRegion(p, left + 16, top, 16, 16, Island(16, 0, 0), s);
    PaintRegion(p, left + 32, top, 16, 16, Notched(), s);
    for (int by = 0; by < 3; ++by) {
        for (int bx = 0; bx < 3; ++bx) {
            // The nine pieces come from one 48 x 48 rounded area, so rims and rounded corners
            // appear only along that area's outer edge and the pieces join seamlessly.
            PaintRegion(p, left + 16 * bx, top + 16 + 16 * by, 16, 16, Island(48, 16 * bx, 16 * by), s);
        }
    }
}

void DrawAutotiles(Picture& p, const Palette& c) {
    auto grass = [&](int x, int y) { return Grass(c, x, y); };
    // A plain dark floor with sparse lighter specks, used outside the dungeon surfaces.
    auto darkness = [&](int x, int y) { return Chance(Wrap(x, 16), Wrap(y, 16), 30, 6) ? c.dark + 1 : c.dark + 0; };
    // Each entry is the top left of a 48 x 64 block. The first four sit below the water at x 0-95
    // and rows 128-255; the other eight fill x 96-191.
    const std::array<std::array<int, 2>, 12> origins = {{{0, 128},
                                                         {48, 128},
                                                         {0, 192},
                                                         {48, 192},
                                                         {96, 0},
                                                         {144, 0},
                                                         {96, 64},
                                                         {144, 64},
                                                         {96, 128},
                                                         {144, 128},
                                                         {96, 192},
                                                         {144, 192}}};
    // The entries follow the order of origins. A rim of -1 leaves that side without an edge
    // colour.
    const std::array<Surface, 12> surfaces = {{
        // 0 dirt path, 1 sand, 2 tall grass, 3 town plaza.
        {[&](int x, int y) { return Dirt(c, x, y); }, grass, c.dirt + 1, c.grass + 1},
        {[&](int x, int y) { return Sand(c, x, y); }, grass, c.sand + 1, c.grass + 1},
        {[&](int x, int y) { return TallGrass(c, x, y); }, grass, c.leaf + 1, -1},
        {[&](int x, int y) { return Cobbles(c, x, y); }, grass, c.stone + 1, c.grass + 1},
        // 4 stone wall top, 5 hedge.
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             return ((wx / 4 + wy / 4) % 2 == 0) ? c.stone + 2 : c.stone + 1;
         },
         grass, c.stone + 4, c.ink},
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             if (Chance(wx, wy, 31, 18)) return c.leaf + 4;
             if (Chance(wx, wy, 32, 22)) return c.leaf + 1;
             return c.leaf + 2;
         },
         grass, c.leaf + 0, c.grass + 0},
        // 6 flower bed, 7 dungeon floor.
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             if ((wx % 4 == 1) && (wy % 4 == 1)) return c.flower + ((wx / 4 + wy / 4) % 5);
             if ((wx % 4 == 1 && wy % 4 != 3) || (wy % 4 == 1 && wx % 4 != 3)) return c.leaf + 3;
             return c.dirt + 1;
         },
         grass, c.wood + 2, -1},
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             if (wy % 8 == 7 || Wrap(wx + (wy / 8) * 4, 8) == 7) return c.dark + 1;
             return Chance(wx, wy, 33, 12) ? c.dark + 4 : c.dark + 3;
         },
         darkness, c.dark + 2, -1},
        // 8 dungeon wall top, 9 snow.
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             return (wx + wy) % 6 == 0 ? c.dark + 3 : c.dark + 2;
         },
         darkness, c.dark + 4, -1},
        {[&](int x, int y) { return Chance(Wrap(x, 16), Wrap(y, 16), 34, 14) ? c.snow + 2 : c.snow + 3; }, grass,
         c.snow + 1, c.snow + 0},
        // 10 swamp, 11 carpet.
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             if (Chance(wx, wy, 35, 6)) return c.swamp + 4;
             return (Wrap(wx + wy * 2, 9) < 2) ? c.swamp + 3 : c.swamp + 1;
         },
         grass, c.swamp + 0, c.swamp + 2},
        {[&](int x, int y) {
             const int wx = Wrap(x, 16);
             const int wy = Wrap(y, 16);
             if ((wx + wy) % 8 == 0 || Wrap(wx - wy, 8) == 0) return c.carpet + 2;
             return c.carpet + 1;
         },
         [&](int x, int) { return Wrap(x, 16) % 8 == 0 ? c.wood + 1 : c.wood + 3; }, c.carpet + 3, c.carpet + 0},
    }};
    // surfaces[t] lands at origins[t].
    for (std::size_t t = 0; t < surfaces.size(); ++t) Autotile(p, origins[t][0], origins[t][1], surfaces[t]);
}

// ------------------------------------------------------------ single tiles

using TilePainter = std::function<int(int, int)>;

void Tile(Picture& p, int left, int top, const TilePainter& paint) { p.Paint(left, top, 16, 16, paint); }

// Tiles 0-95 fill x 192-287 six to a row; higher numbers go to x 288-383 from row 0. Tile 7 lands
// at (208, 16), and only tiles 0-35 are drawn here.
int LowerX(int n) { return n < 96 ? 192 + 16 * (n % 6) : 288 + 16 * (n % 6); }
int LowerY(int n) { return n < 96 ? 16 * (n / 6) : 16 * ((n - 96) / 6); }
// Upper tiles 0-47 fill x 288-383 from row 128; higher numbers go to x 384-479. Tile 36 lands at
// (288, 224).
int UpperX(int u) { return u < 48 ? 288 + 16 * (u % 6) : 384 + 16 * (u % 6); }
int UpperY(int u) { return u < 48 ? 128 + 16 * (u / 6) : 16 * ((u - 48) / 6); }

// Tests the pixel's centre against an ellipse with centre (cx, cy) and radii rx and ry.
bool InEllipse(int x, int y, double cx, double cy, double rx, double ry) {
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Bricks are 4 rows high and 8 wide, and every other row is offset by 4. The mortar uses base
// itself and the top row uses base + 3, so base needs a ramp of at least four colours: brick and
// dark both have that.
int Bricks(const Palette& c, int x, int y, int base) {
    const int row = y / 4;
    const int bx = Wrap(x + (row % 2) * 4, 8);
    if (y % 4 == 3 || bx == 7) return base;
    if (y % 4 == 0) return base + 3;
    // The hash is taken per brick, not per pixel, so each brick has a single shade.
    return Chance(Wrap(x + (row % 2) * 4, 16) / 8, row, 40, 30) ? base + 1 : base + 2;
    (void)c;
}

// vertical swaps the axes. Boards are 4 pixels wide with a dark seam at across % 4 == 3, and their
// end joints are staggered 6 pixels from board to board.
int Planks(const Palette& c, int x, int y, bool vertical) {
    const int along = vertical ? y : x;
    const int across = vertical ? x : y;
    if (across % 4 == 3) return c.wood + 0;
    if (Wrap(along + (across / 4) * 6, 16) == 0) return c.wood + 1;
    return (across % 4 == 0) ? c.wood + 3 : c.wood + 2;
}

// A thing standing on grass: paint returns -1 where the grass shows.
TilePainter OnGrass(const Palette& c, const TilePainter& thing) {
    // The painter captures thing by value, so it outlives this call. The thing's own references to
    // the palette stay valid because every tile is painted before DrawLowerTiles returns.
    return [=](int x, int y) {
        const int v = thing(x, y);
        return v >= 0 ? v : Grass(c, x, y);
    };
}

// Shades a round shape: light from the top left.
int Shade(int base, int x, int y, double cx, double cy, double r) {
    // d measures the pixel's position along the diagonal in units of r, and lower values are
    // lighter. With centre (8, 8) and r 7, pixel (2, 2) gives -1.57, so base + 3; pixel (8, 8)
    // gives 0.14, so base + 1.
    const double d = ((x + 0.5 - cx) + (y + 0.5 - cy)) / r;
    if (d < -0.6) return base + 3;
    if (d < 0.1) return base + 2;
    if (d < 0.8) return base + 1;
    return base;
}

void DrawLowerTiles(Picture& p, const Palette& c) {
    // The push order is the tile number that LowerX and LowerY place.
    std::vector<TilePainter> tiles;
    // 0-5: grounds.
    tiles.push_back([&](int x, int y) { return Grass(c, x, y); });
    tiles.push_back([&](int x, int y) {
        // Grass shifted by (5, 3) with diagonal light streaks; the shifted coordinates wrap back
        // inside the tile.
        if ((x + 2 * y) % 7 == 0 && y % 3 != 0) return c.grass + 4;
        return Grass(c, x + 5, y + 3);
    });
    tiles.push_back([&](int x, int y) {
        // Five flowers, each a centre pixel with four petals in the colour given by its third
        // value.
        const std::array<std::array<int, 3>, 5> dots = {{{3, 3, 0}, {10, 2, 1}, {7, 8, 2}, {2, 12, 3}, {12, 11, 0}}};
        for (const auto& d : dots) {
            if (x == d[0] && y == d[1]) return c.flower + 1;
            if (std::abs(x - d[0]) + std::abs(y - d[1]) == 1) return c.flower + d[2];
        }
        return Grass(c, x, y);
    });
    tiles.push_back([&](int x, int y) { return Dirt(c, x, y); });
    tiles.push_back([&](int x, int y) { return Sand(c, x, y); });
    tiles.push_back([&](int x, int y) { return Cobbles(c, x, y); });
    // 6-11: floors.
    tiles.push_back([&](int x, int y) { return Planks(c, x, y, false); });
    tiles.push_back([&](int x, int y) {
        if (x % 8 == 0 || y % 8 == 0) return c.stone + 2;
        return (x % 8 == 1 || y % 8 == 1) ? c.stone + 5 : c.stone + 4;
    });
    tiles.push_back([&](int x, int y) {
        if (y % 8 == 7 || Wrap(x + (y / 8) * 4, 8) == 7) return c.dark + 1;
        return Chance(x, y, 41, 12) ? c.dark + 4 : c.dark + 3;
    });
    tiles.push_back([&](int x, int y) {
        if (x == 0 || x == 15) return c.carpet + 3;
        return (x + y) % 8 == 0 ? c.carpet + 2 : c.carpet + 1;
    });
    tiles.push_back([&](int x, int y) { return ((x / 8 + y / 8) % 2 == 0) ? c.stone + 5 : c.stone + 1; });
    tiles.push_back([&](int x, int y) {  // stairs down
        if (x < 2 || x > 13) return c.stone + 2;
        const int step = y / 4;
        // Each step is 4 rows deep. The lip row darkens step by step, and from the fourth step on
        // the tread is the darkest colour, the opening going down.
        if (y % 4 == 0) return c.stone + 4 - std::min(step, 3);
        return step >= 3 ? c.dark + 0 : c.stone + 2 - std::min(step, 2);
    });
    // 12-17: walls.
    tiles.push_back([&](int x, int y) { return Bricks(c, x, y, c.brick); });
    tiles.push_back([&](int x, int y) {
        if (x >= 3 && x <= 12 && y >= 3 && y <= 11) {
            if (x == 3 || x == 12 || y == 3 || y == 11) return c.wood + 1;
            if (x == 7 || x == 8 || y == 7) return c.wood + 2;
            return (x + y < 14) ? c.glass + 1 : c.glass + 0;
        }
        return Bricks(c, x, y, c.brick);
    });
    tiles.push_back([&](int x, int y) { return Planks(c, x, y, true); });
    tiles.push_back([&](int x, int y) {
        if (x >= 4 && x <= 11 && y >= 4 && y <= 11) {
            if (x == 4 || x == 11 || y == 4 || y == 11) return c.wood + 0;
            if (x == 7 || x == 8 || y == 7) return c.wood + 1;
            return (x < 7 && y < 7) ? c.glass + 1 : c.glass + 0;
        }
        return Planks(c, x, y, true);
    });
    tiles.push_back([&](int x, int y) {  // door
        if (x < 2 || x > 13 || y < 2) return c.stone + ((x + y) % 3 == 0 ? 1 : 3);
        if (x == 2 || x == 13) return c.wood + 0;
        // A single bright pixel for the handle.
        if (x == 11 && y == 9) return c.fire + 2;
        if (x == 8) return c.wood + 1;
        return (y % 5 == 0) ? c.wood + 1 : c.wood + 3;
    });
    tiles.push_back([&](int x, int y) { return Bricks(c, x, y, c.dark); });
    // 18-23: things on grass.
    tiles.push_back(OnGrass(c, [&](int x, int y) {  // bush
        // Outside the bush, the flatter ellipse below it casts a dark grass shadow; elsewhere -1
        // lets OnGrass fill in plain grass.
        if (!InEllipse(x, y, 8, 8.5, 7, 6.5)) return InEllipse(x, y, 8.5, 14, 6, 2) ? c.grass + 0 : -1;
        if (Chance(x, y, 42, 15)) return c.leaf + 4;
        return Shade(c.leaf, x, y, 8, 8.5, 7);
    }));
    tiles.push_back(OnGrass(c, [&](int x, int y) {  // rock
        if (!InEllipse(x, y, 8, 9, 6.5, 5.5)) return InEllipse(x, y, 8.5, 13.5, 6.5, 2) ? c.grass + 0 : -1;
        return Shade(c.stone + 1, x, y, 8, 9, 6.5);
    }));
    tiles.push_back(OnGrass(c, [&](int x, int y) {  // stump
        // The top is an ellipse with a lighter inner ring, and the trunk below has a dark stripe
        // on every third column.
        if (InEllipse(x, y, 8, 6, 5, 2.5)) return InEllipse(x, y, 8, 6, 3, 1.3) ? c.wood + 3 : c.wood + 4;
        if (x >= 3 && x <= 12 && y >= 6 && y <= 12) return (x % 3 == 0) ? c.wood + 0 : c.wood + 1;
        return -1;
    }));
    tiles.push_back(OnGrass(c, [&](int x, int y) {  // fence
        if ((x == 2 || x == 13) && y >= 2 && y <= 14) return x == 2 ? c.wood + 3 : c.wood + 1;
        if ((y == 5 || y == 6 || y == 10 || y == 11)) return (y == 5 || y == 10) ? c.wood + 4 : c.wood + 2;
        return -1;
    }));
    tiles.push_back(OnGrass(c, [&](int x, int y) {  // well
        if (!InEllipse(x, y, 8, 8, 7.5, 7.5)) return -1;
        // The opening shows water in its lower part and darkness at its upper rim.
        if (InEllipse(x, y, 8, 8, 4.5, 4.5)) return InEllipse(x, y, 8, 9, 3.5, 3) ? c.water + 0 : c.dark + 0;
        return ((x + y / 2) % 4 == 0) ? c.stone + 2 : c.stone + 4;
    }));
    tiles.push_back(OnGrass(c, [&](int x, int y) {  // sign post
        if (x >= 2 && x <= 13 && y >= 2 && y <= 8) {
            if (y == 2 || y == 8 || x == 2 || x == 13) return c.wood + 1;
            return (y == 5 && x > 4 && x < 11 && x % 2) ? c.wood + 0 : c.wood + 4;
        }
        if ((x == 7 || x == 8) && y > 8 && y < 15) return x == 7 ? c.wood + 2 : c.wood + 1;
        return -1;
    }));
    // 24-29: cliffs, bridges, stairs, tall grass.
    tiles.push_back([&](int x, int y) {
        // Cracks run in diagonal lines every 11 steps, and every sixth row is a light ledge.
        const int crack = Wrap(x * 2 + y / 3 * 5, 11);
        if (crack == 0) return c.dirt + 0;
        return (y % 6 == 0) ? c.dirt + 3 : (crack < 4 ? c.dirt + 1 : c.dirt + 2);
    });
    tiles.push_back([&](int x, int y) {
        // The top four rows are grass with a dark lip, then the cliff face continues below.
        if (y < 4) return y == 3 ? c.grass + 0 : Grass(c, x, y);
        const int crack = Wrap(x * 2 + y / 3 * 5, 11);
        return crack == 0 ? c.dirt + 0 : (crack < 4 ? c.dirt + 1 : c.dirt + 2);
    });
    tiles.push_back([&](int x, int y) {  // bridge across
        // Lower tiles are not animated, so the water under the bridge is frame 0 of the animated
        // water.
        if (y < 2 || y > 13) return Water(c, x, y, 0);
        if (y == 2 || y == 13) return c.wood + 0;
        return Planks(c, x, y, true);
    });
    tiles.push_back([&](int x, int y) {  // bridge along
        if (x < 2 || x > 13) return Water(c, x, y, 0);
        if (x == 2 || x == 13) return c.wood + 0;
        return Planks(c, x, y, false);
    });
    tiles.push_back([&](int x, int y) {  // stairs up
        if (x < 1 || x > 14) return c.stone + 1;
        return (y % 4 == 0) ? c.stone + 5 : (y % 4 == 3 ? c.stone + 2 : c.stone + 4);
    });
    tiles.push_back([&](int x, int y) { return TallGrass(c, x, y); });
    // 30-35: snow, flower field, dungeon extras.
    tiles.push_back([&](int x, int y) { return Chance(x, y, 43, 12) ? c.snow + 2 : c.snow + 3; });
    tiles.push_back([&](int x, int y) {
        if ((x % 4 == 1) && (y % 4 == 2)) return c.flower + ((x / 4 + y / 4 * 2) % 5);
        return Grass(c, x, y);
    });
    tiles.push_back([&](int x, int y) {  // dungeon floor with rubble
        if (InEllipse(x, y, 5, 10, 2.5, 2) || InEllipse(x, y, 11, 5, 2, 1.5)) return c.dark + 4;
        return Chance(x, y, 44, 12) ? c.dark + 3 : c.dark + 2;
    });
    tiles.push_back([&](int x, int y) {  // pit
        if (!InEllipse(x, y, 8, 8, 7, 6)) return Chance(x, y, 45, 12) ? c.dark + 4 : c.dark + 3;
        return InEllipse(x, y, 8, 9, 6, 4.5) ? c.ink : c.dark + 1;
    });
    tiles.push_back([&](int x, int y) {  // lava
        const int swirl = Wrap(x + (y / 4) * 5, 8);
        return swirl < 2 ? c.fire + 2 : (swirl < 5 ? c.fire + 1 : c.fire + 0);
    });
    tiles.push_back([&](int x, int y) { return ((x + y) % 2 == 0) ? c.dark + 0 : c.dark + 1; });  // black
    // Tile n goes to the position LowerX and LowerY give for n.
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        Tile(p, LowerX(static_cast<int>(n)), LowerY(static_cast<int>(n)), tiles[n]);
    }
}

// Roof pieces: ridge on top (row 0) and eaves below (row 1), left, middle,
// right; `base` is a four-colour ramp.
TilePainter Roof(const Palette& c, int base, int row, int column) {
    // base, row and column are captured by value, so each roof tile keeps its own piece after the
    // loop that makes it moves on.
    return [=](int x, int y) {
        if (column == 0 && x < 1) return c.ink;
        if (column == 2 && x > 14) return c.ink;
        if (row == 0 && y < 2) return y == 0 ? c.ink : base + 3;
        // Eaves: row 13 dark, row 14 the wooden edge, row 15 outline.
        if (row == 1 && y > 12) return y == 15 ? c.ink : (y == 13 ? base + 0 : c.wood + 1);
        // A shingle row is 4 pixels high with a gap on its last row, and each row's joints shift
        // by 3. Shingles take base + 3 on their first row and base + 2 below; joints take base + 1
        // and gaps base + 0.
        const int shingle = (y % 4 == 3) ? 0 : (Wrap(x + (y / 4) * 3, 6) == 0 ? 1 : 2);
        return base + (shingle == 2 && y % 4 == 0 ? 3 : shingle == 2 ? 2 : shingle);
    };
}

void DrawUpperTiles(Picture& p, const Palette& c) {
    // Pairs of tile number and painter, since the numbers are not pushed in order.
    std::vector<std::pair<int, TilePainter>> tiles;
    // Index 0 is see-through, so tile 0 stays empty.
    auto none = [](int, int) { return 0; };
    tiles.push_back({0, none});
    // Above row 3, two stone chains hang from a wooden bar on row 0.
    tiles.push_back({1, [&](int x, int y) {  // hanging sign
                         if (y < 3)
                             return (x == 4 || x == 11) ? c.stone + 1 : (y == 0 && x > 1 && x < 14 ? c.wood + 0 : 0);
                         if (x >= 2 && x <= 13 && y >= 3 && y <= 11) {
                             if (x == 2 || x == 13 || y == 3 || y == 11) return c.wood + 1;
                             if (y >= 5 && y <= 9 && x >= 5 && x <= 10)
                                 return (y == 5 || x == 5) ? c.fire + 2 : c.fire + 1;
                             return c.wood + 3;
                         }
                         return 0;
                     }});
    tiles.push_back({2, [&](int x, int y) {  // barrel
                         if (!InEllipse(x, y, 8, 8.5, 6, 7.5)) return 0;
                         if (y == 4 || y == 12) return c.stone + 1;
                         if (y < 3) return c.wood + 4;
                         // y is held at 8, so the shade changes only across the barrel and reads
                         // as upright staves.
                         return Shade(c.wood + 0, x, 8, 8, 8, 6);
                     }});
    tiles.push_back({3, [&](int x, int y) {  // crate
                         if (x < 1 || x > 14 || y < 2 || y > 15) return 0;
                         if (x == 1 || x == 14 || y == 2 || y == 15) return c.wood + 0;
                         // Two diagonals: x == y, and x == 17 - y.
                         if (x == y || x == 17 - y) return c.wood + 1;
                         return c.wood + 3;
                     }});
    tiles.push_back({4, [&](int x, int y) {  // pot
                         if (y < 4 && InEllipse(x, y, 8, 4, 3, 2)) return c.brick + 0;
                         if (!InEllipse(x, y, 8, 10, 6, 5.5)) return 0;
                         return Shade(c.brick, x, y, 8, 10, 6);
                     }});
    tiles.push_back({5, [&](int x, int y) {  // lamp
                         if (x >= 7 && x <= 8 && y >= 9) return c.ink;
                         if (x >= 4 && x <= 11 && y >= 1 && y <= 8) {
                             if (x == 4 || x == 11 || y == 1 || y == 8) return c.ink;
                             return InEllipse(x, y, 8, 5, 2, 2) ? c.fire + 2 : c.fire + 1;
                         }
                         return 0;
                     }});
    // Tiles 6-8 are red ridges, 9-11 blue ridges, 12-14 red eaves and 15-17 blue eaves, each as
    // left, middle and right.
    for (int column = 0; column < 3; ++column) {
        tiles.push_back({6 + column, Roof(c, c.roof, 0, column)});
        tiles.push_back({9 + column, Roof(c, c.blue, 0, column)});
        tiles.push_back({12 + column, Roof(c, c.roof, 1, column)});
        tiles.push_back({15 + column, Roof(c, c.blue, 1, column)});
    }
    // A round tree in 2 x 2 tiles (18, 19 over 24, 25) and a fir (20 over 26).
    static constexpr int kTreeTiles[] = {18, 19, 24, 25};
    for (int q = 0; q < 4; ++q) {
        // q is captured by value because the painter runs after the loop ends. (gx, gy) place each
        // quarter in one 32 x 32 tree.
        tiles.push_back({kTreeTiles[q], [&, q](int x, int y) {
                             const int gx = x + 16 * (q % 2);
                             const int gy = y + 16 * (q / 2);
                             // The trunk spans the bottom middle of the lower tiles and shows
                             // below the crown.
                             if (gy >= 22 && gx >= 13 && gx <= 18) return gx < 15 ? c.wood + 2 : c.wood + 1;
                             if (!InEllipse(gx, gy, 16, 13, 15, 12.5)) return 0;
                             const bool lump = InEllipse(gx, gy, 10, 8, 5, 4) || InEllipse(gx, gy, 21, 10, 5, 4);
                             if (lump && Chance(gx, gy, 46, 40)) return c.leaf + 4;
                             if (Chance(gx, gy, 47, 10)) return c.leaf + 0;
                             return Shade(c.leaf, gx, gy, 16, 13, 15);
                         }});
    }
    for (int half = 0; half < 2; ++half) {
        // half is captured by value for the same reason. The fir spans 32 rows across tiles 20 and
        // 26.
        tiles.push_back({20 + 6 * half, [&, half](int x, int y) {
                             const int gy = y + 16 * half;
                             if (gy >= 27) return (x >= 7 && x <= 8) ? c.wood + 1 : 0;
                             // The width grows within each 9-row tier and drops back at the next
                             // tier. gy 8 gives 1 + 6 = 7; gy 9 gives 1 + 0 + 1 = 2.
                             const int width = 1 + (gy % 9) * 7 / 9 + gy / 9;
                             if (std::abs(2 * x - 15) > 2 * width) return 0;
                             return (x < 8) ? c.leaf + 2 : c.leaf + 1;
                         }});
    }
    // 21-23: counter (left, middle, right); 27-29: table, stool, bookshelf.
    for (int part = 0; part < 3; ++part) {
        // part decides which end gets the outline column: the left piece at x 0, the right piece
        // at x 15.
        tiles.push_back({21 + part, [&, part](int x, int y) {
                             if (y < 2 || (part == 0 && x < 1) || (part == 2 && x > 14)) return c.ink;
                             if (y < 6) return (y == 2) ? c.wood + 4 : c.wood + 3;
                             if (y == 6) return c.wood + 0;
                             return (x % 8 == 0) ? c.wood + 0 : c.wood + 1;
                         }});
    }
    tiles.push_back({27, [&](int x, int y) {  // table
                         if (y >= 2 && y <= 9 && x >= 1 && x <= 14) return y == 2 ? c.wood + 4 : c.wood + 3;
                         if (y > 9 && (x == 2 || x == 13)) return c.wood + 0;
                         return 0;
                     }});
    tiles.push_back({28, [&](int x, int y) {  // stool
                         if (InEllipse(x, y, 8, 8, 5, 2.5)) return c.wood + 4;
                         if (y > 9 && y < 15 && (x == 4 || x == 11)) return c.wood + 0;
                         return 0;
                     }});
    tiles.push_back(
        {29, [&](int x, int y) {  // bookshelf
             if (x < 1 || x > 14) return c.wood + 0;
             if (y % 5 == 0) return c.wood + 1;
             const int book = x / 2;
             // Books are 2 pixels wide and shelves 5 rows apart. The colour steps along the
             // four-colour cycle by book and by shelf.
             return std::array<int, 4>{c.roof + 2, c.blue + 2, c.leaf + 3, c.carpet + 3}[Wrap(book + y / 5, 4)];
         }});
    // 30 and 36: bed (head over foot); 31-34: flower pot, chest, open chest, torch.
    tiles.push_back({30, [&](int x, int y) {
                         if (x < 1 || x > 14 || y < 1) return 0;
                         if (y < 4) return c.wood + 1;
                         if (y < 10 && x > 2 && x < 13) return c.flower + 2;
                         return c.blue + 2;
                     }});
    tiles.push_back({36, [&](int x, int y) {
                         if (x < 1 || x > 14) return 0;
                         if (y > 12) return c.wood + 1;
                         return (y % 4 == 0) ? c.blue + 1 : c.blue + 2;
                     }});
    tiles.push_back({31, [&](int x, int y) {
                         if (y >= 9 && x >= 4 && x <= 11) return y == 9 ? c.brick + 3 : c.brick + 1;
                         if (InEllipse(x, y, 8, 5, 4, 4)) return (Wrap(x + y, 3) == 0) ? c.flower + 0 : c.leaf + 3;
                         return 0;
                     }});
    tiles.push_back({32, [&](int x, int y) {
                         if (x < 1 || x > 14 || y < 4 || y > 14) return 0;
                         if (x == 1 || x == 14 || y == 4 || y == 14 || y == 8) return c.wood + 0;
                         if ((x == 7 || x == 8) && y >= 7 && y <= 10) return c.fire + 2;
                         return y < 8 ? c.wood + 3 : c.wood + 2;
                     }});
    tiles.push_back({33, [&](int x, int y) {
                         if (x < 1 || x > 14 || y < 1 || y > 14) return 0;
                         if (y < 7) return (x == 1 || x == 14 || y == 1) ? c.wood + 0 : c.wood + 3;
                         if (x == 1 || x == 14 || y == 14 || y == 7) return c.wood + 0;
                         return y < 10 ? c.fire + 2 : c.wood + 2;
                     }});
    tiles.push_back({34, [&](int x, int y) {
                         if ((x == 7 || x == 8) && y >= 7 && y <= 14) return c.wood + 1;
                         if (InEllipse(x, y, 8, 4.5, 2.5, 4))
                             return InEllipse(x, y, 8, 5.5, 1.2, 2) ? c.fire + 2 : c.fire + 1;
                         return 0;
                     }});
    // Each painter is drawn at the place UpperX and UpperY give for its number.
    for (const auto& [u, paint] : tiles) Tile(p, UpperX(u), UpperY(u), paint);
}

Picture Tileset() {
    // The tileset palette must be built first, because every painter works from its indices. The
    // drawing steps below write separate areas, so their order does not change the result.
    Picture p(480, 256);
    const Palette c = TilesetPalette(p);
    DrawWater(p, c);
    DrawAnimatedTiles(p, c);
    DrawAutotiles(p, c);
    DrawLowerTiles(p, c);
    DrawUpperTiles(p, c);
    return p;
}

// --------------------------------------------------------------- characters

struct Look {
    // Each colour becomes a two-shade ramp in AddLook.
    Rgb skin, hair, coat, trim, legs;
    // Used by Person and Face alike; any value above 2 draws the hood.
    int hairStyle;  // 0 short, 1 long, 2 bald with a hat, 3 hood
};

// outline, eye and shoe are single shared entries. The other five are ramp bases, with + 1 for the
// light shade.
struct CharPalette {
    int outline, eye, shoe;
    int skin, hair, coat, trim, legs;  // two shades each: dark, light
};

// Each channel scaled to 70%, rounded down: (200, 100, 50) becomes (140, 70, 35).
Rgb Darker(Rgb c) {
    return {static_cast<std::uint8_t>(c.R * 7 / 10), static_cast<std::uint8_t>(c.G * 7 / 10),
            static_cast<std::uint8_t>(c.B * 7 / 10)};
}

// One 24 x 32 frame. direction 0 up, 1 right, 2 down, 3 left; step -1, 0, 1.
void Person(Picture& p, int left, int top, const CharPalette& c, int hairStyle, int direction, int step) {
    // Facing left is facing right mirrored: put maps x to 23 - x.
    const bool side = direction == 1 || direction == 3;
    const bool mirror = direction == 3;
    auto put = [&](int x, int y, int index) { p.Put(left + (mirror ? 23 - x : x), top + y, index); };
    // Body, arms, head and eyes are one row lower on step frames; the legs are not.
    const int bob = step == 0 ? 0 : 1;  // the body dips on a step
    // Legs.
    for (int y = 24; y < 31; ++y) {
        if (side) {
            // The legs splay with the step. At y 30 with step 1, the offset (30 - 23) / 3 is 2, so
            // the front leg is at 13 and the back leg at 10. Step -1 swaps them, since integer
            // division truncates -7 / 3 to -2.
            const int front = 11 + step * (y - 23) / 3;
            const int back = 12 - step * (y - 23) / 3;
            for (int x = back - 1; x <= back + 1; ++x) put(x, y, c.legs);
            for (int x = front - 1; x <= front + 1; ++x) put(x, y, y > 28 ? c.shoe : c.legs + 1);
        } else {
            // Seen from the front or back, the lifted leg ends 2 rows higher, and its shoe moves
            // up with it.
            const int liftLeft = step < 0 ? 2 : 0;
            const int liftRight = step > 0 ? 2 : 0;
            if (y < 31 - liftLeft) {
                for (int x = 8; x <= 10; ++x) put(x, y, y >= 29 - liftLeft ? c.shoe : c.legs + (x == 8));
            }
            if (y < 31 - liftRight) {
                for (int x = 13; x <= 15; ++x) put(x, y, y >= 29 - liftRight ? c.shoe : c.legs + (x == 13));
            }
        }
    }
    // Body.
    for (int y = 15 + bob; y < 25; ++y) {
        // The shoulders are 10 pixels wide and the body below 12.
        const int half = y < 18 ? 5 : 6;
        for (int x = 12 - half; x < 12 + half; ++x) {
            int colour = (x < 12 - half + 2) ? c.coat : c.coat + 1;
            if (y == 24) colour = c.trim;
            // A light stripe down the middle of the front and back views.
            if (!side && (x == 11 || x == 12) && y > 17) colour = c.trim + 1;
            if (x == 12 - half || x == 12 + half - 1) colour = c.outline;
            put(x, y, colour);
        }
    }
    // Arms swing against the legs.
    if (side) {
        // Seen from the side, the arm leans against the legs' swing, and the hand sits at its
        // lower end.
        const int swing = -step;
        for (int y = 17 + bob; y < 23 + bob; ++y) put(12 + swing * (y - 16) / 3, y, c.coat);
        put(12 + swing * 2, 23 + bob, c.skin + 1);
    } else {
        for (int y = 17 + bob; y < 23 + bob; ++y) {
            // Each arm drops one pixel when the opposite leg lifts.
            put(5, y + (step > 0 ? 1 : 0), c.coat);
            put(18, y + (step < 0 ? 1 : 0), c.coat);
        }
        put(5, 23 + bob + (step > 0), c.skin + 1);
        put(18, 23 + bob + (step < 0), c.skin + 1);
    }
    // Head: a round face, hair by style and direction.
    const double cx = 11.5;
    const double cy = 9.5 + bob;
    for (int y = 1; y < 17 + bob; ++y) {
        for (int x = 3; x < 21; ++x) {
            const double dx = x + 0.5 - (cx + 0.5);
            const double dy = y + 0.5 - (cy + 0.5);
            // An ellipse with radii 7.2 and 6.8 around (11.5, 9.5 + bob); d is above 1 outside it.
            const double d = dx * dx / (7.2 * 7.2) + dy * dy / (6.8 * 6.8);
            if (d > 1.0) continue;
            // The outer part of the ellipse is drawn as outline, whatever the hair test gives.
            const bool rim = d > 0.8;
            bool hair = false;
            switch (hairStyle) {
                // Facing up shows the back of the head, so styles 0, 1 and 3 draw it as all hair.
                // Seen from the side, hair fills the half behind the face.
                case 0: hair = dy < -2.0 || (direction == 0) || (side && dx < -2.5 && dy < 2); break;
                case 1:
                    hair = dy < -2.5 || direction == 0 || (side && dx < -1.5) || (!side && std::abs(dx) > 4.5);
                    break;
                case 2: hair = dy < -3.5; break;
                default: hair = dy < -1.5 || direction == 0 || std::abs(dx) > 4.0 || (side && dx < 0); break;
            }
            // The upper left of the hair and the face away from the right side take the light
            // shade.
            int colour = hair ? (dx + dy < -4 ? c.hair + 1 : c.hair) : (dx < 2.5 ? c.skin + 1 : c.skin);
            if (rim) colour = c.outline;
            put(x, y, colour);
        }
    }
    // A hat brim for the hatted style.
    if (hairStyle == 2) {
        // The brim and hat band are drawn after the head, over it.
        for (int x = 3; x < 21; ++x) put(x, 6 + bob, c.outline);
        for (int x = 5; x < 19; ++x) put(x, 5 + bob, c.hair + 1);
    }
    // Eyes.
    if (direction == 2) {
        put(9, 10 + bob, c.eye);
        put(14, 10 + bob, c.eye);
        put(9, 11 + bob, c.eye);
        put(14, 11 + bob, c.eye);
    } else if (side) {
        put(16, 10 + bob, c.eye);
        put(16, 11 + bob, c.eye);
    }
}

// Five two-colour ramps, dark then light, so each look adds 10 palette entries.
CharPalette AddLook(Picture& p, const Look& look, int outline, int eye, int shoe) {
    CharPalette c{outline, eye, shoe, 0, 0, 0, 0, 0};
    c.skin = p.Ramp({Darker(look.skin), look.skin});
    c.hair = p.Ramp({Darker(look.hair), look.hair});
    c.coat = p.Ramp({Darker(look.coat), look.coat});
    c.trim = p.Ramp({Darker(look.trim), look.trim});
    c.legs = p.Ramp({Darker(look.legs), look.legs});
    return c;
}

// Character blocks are 72 x 128: four across and two down. Inside a block, frames with steps -1, 0
// and 1 run across and directions down. Character 5 starts at (72, 128).
void CharacterBlock(int character, const std::function<void(int, int, int, int)>& frame) {
    const int left = 72 * (character % 4);
    const int top = 128 * (character / 4);
    static constexpr int kSteps[] = {-1, 0, 1};
    for (int direction = 0; direction < 4; ++direction) {
        for (int f = 0; f < 3; ++f) frame(left + 24 * f, top + 32 * direction, direction, kSteps[f]);
    }
}

Picture People() {
    Picture p(288, 256);
    const int outline = p.Ramp({{28, 22, 30}});
    const int eye = p.Ramp({{20, 20, 36}});
    const int shoe = p.Ramp({{60, 40, 30}});
    const std::array<Look, 8> looks = {{
        {{248, 208, 168}, {220, 120, 40}, {40, 96, 200}, {240, 200, 80}, {70, 60, 90}, 0},      // hero
        {{240, 196, 160}, {120, 60, 30}, {200, 60, 80}, {250, 240, 230}, {120, 50, 70}, 1},     // girl
        {{236, 200, 164}, {90, 80, 70}, {110, 120, 60}, {180, 150, 90}, {80, 70, 50}, 2},       // farmer
        {{250, 216, 180}, {230, 230, 236}, {120, 80, 150}, {220, 190, 110}, {80, 60, 100}, 1},  // old woman
        {{196, 144, 104}, {30, 28, 36}, {150, 110, 60}, {90, 60, 30}, {60, 50, 40}, 0},         // merchant
        {{240, 200, 160}, {60, 60, 70}, {150, 160, 176}, {90, 96, 120}, {60, 64, 80}, 2},       // guard
        {{230, 190, 150}, {250, 220, 110}, {60, 150, 90}, {230, 230, 200}, {50, 90, 60}, 0},    // boy
        {{220, 180, 150}, {70, 50, 100}, {60, 50, 110}, {200, 180, 240}, {40, 36, 70}, 3},      // mage
    }};
    // With 3 shared entries plus 10 per look, the sheet uses 83 palette entries.
    for (int character = 0; character < 8; ++character) {
        const Look& look = looks[static_cast<std::size_t>(character)];
        const CharPalette c = AddLook(p, look, outline, eye, shoe);
        CharacterBlock(character, [&](int x, int y, int direction, int step) {
            Person(p, x, y, c, look.hairStyle, direction, step);
        });
    }
    return p;
}

// Fills only character blocks 0 to 2.
Picture Vehicles() {
    Picture p(288, 256);
    const int ink = p.Ramp({{28, 22, 30}});
    const int wood = p.Ramp({{90, 56, 30}, {130, 84, 44}, {170, 118, 68}, {206, 160, 100}});
    const int sail = p.Ramp({{200, 196, 180}, {240, 238, 226}});
    const int foam = p.Ramp({{200, 230, 250}});
    const int balloon = p.Ramp({{150, 40, 40}, {210, 70, 60}, {240, 130, 100}});
    const int metal = p.Ramp({{110, 110, 124}, {170, 170, 184}});
    // 0: a rowing boat; 1: a sailing ship; 2: an airship.
    CharacterBlock(0, [&](int left, int top, int direction, int step) {
        const bool across = direction == 1 || direction == 3;
        // The hull's long axis follows the heading: wide when crossing, tall when moving up or
        // down.
        const double rx = across ? 10.5 : 6.5;
        const double ry = across ? 6 : 10;
        p.Paint(left, top, 24, 32, [&](int x, int y) {
            const double cx = 11.5;
            const double cy = 21.5;
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) {
                // A thin ring just outside the hull shows foam on every third diagonal, shifted by
                // the step.
                const bool wake = d < 1.35 && ((x + y + step) % 3 == 0);
                return wake ? foam : 0;
            }
            if (d > 0.75) return ink;
            if (d > 0.45) return wood + 3;
            const bool bench = across ? (x == 11 || x == 12) : (y == 21 || y == 22);
            if (bench) return wood + 2;
            return wood + 1;
        });
        // Oars dip with the step.
        const int dip = step == 0 ? 0 : 2;
        if (across) {
            // The oar on each side of centre moves by dip / 2, that is 1 pixel, in opposite
            // directions on step frames.
            for (int y = 13; y < 31; ++y) p.Put(left + 12, top + y - (y < 22 ? dip : -dip) / 2, wood);
        } else {
            for (int x = 2; x < 22; ++x) p.Put(left + x, top + 21 + (x < 12 ? dip : -dip) / 2, wood);
        }
    });
    CharacterBlock(1, [&](int left, int top, int direction, int step) {
        const bool across = direction == 1 || direction == 3;
        p.Paint(left, top, 24, 32, [&](int x, int y) {
            // Hull in the lower half, a sail above.
            const double hx = (x - 11.5) / (across ? 11.5 : 7.5);
            const double hy = (y - 25.5) / 5.5;
            // Only the lower half of the hull ellipse is drawn, with an outline on its outer part.
            if (hx * hx + hy * hy <= 1.0 && y >= 21) return (hx * hx + hy * hy > 0.7) ? ink : wood + 1 + (y % 3 == 0);
            if ((x == 11 || x == 12) && y >= 2 && y < 24) return wood + 0;
            const int sailWidth = across ? 5 : 8;
            // The sail narrows at the top: for y below 8, its half-width loses 8 - y. At y 4 with
            // width 8, |2x - 23| <= 12 keeps x 6 to 17.
            if (y >= 4 && y <= 19 && std::abs(2 * x - 23) <= 2 * sailWidth - (y < 8 ? 8 - y : 0)) {
                // From behind, the sail shows one plain colour without the step's creases.
                if (direction == 0) return sail + 0;
                return (y + step) % 6 == 0 ? sail + 0 : sail + 1;
            }
            if (y == 31 && (x + step) % 3 == 0) return foam;
            return 0;
        });
    });
    CharacterBlock(2, [&](int left, int top, int direction, int step) {
        const bool across = direction == 1 || direction == 3;
        p.Paint(left, top, 24, 32, [&](int x, int y) {
            const double bx = (x - 11.5) / (across ? 11.5 : 8.5);
            const double by = (y - 10.5) / 9.5;
            const double b = bx * bx + by * by;
            if (b <= 1.0) {
                if (b > 0.85) return ink;
                // The stripes run across the balloon's long axis.
                if ((across ? x : y) % 6 == 0) return balloon + 0;
                return b < 0.3 && x < 12 ? balloon + 2 : balloon + 1;
            }
            if (y >= 20 && y <= 22 && (x == 6 || x == 17)) return metal + 0;
            if (y >= 23 && y <= 28 && x >= 5 && x <= 18) {
                if (y == 23 || y == 28 || x == 5 || x == 18) return ink;
                return wood + 2;
            }
            // Propeller, turning with the step.
            if (y == 26 && ((direction == 1 && x > 18) || (direction == 3 && x < 5))) {
                return (x + step) % 2 == 0 ? metal + 1 : 0;
            }
            return 0;
        });
    });
    return p;
}

// -------------------------------------------------------------------- faces

// One 48 x 48 portrait: head and shoulders in front of a soft backdrop.
void Face(Picture& p, int left, int top, const CharPalette& c, int hairStyle, int backdrop) {
    auto put = [&](int x, int y, int index) { p.Put(left + x, top + y, index); };
    for (int y = 0; y < 48; ++y) {
        // The upper half of the backdrop takes its lighter colour.
        for (int x = 0; x < 48; ++x) put(x, y, backdrop + (y < 24 ? 1 : 0));
    }
    // Shoulders and coat with its trim at the neck.
    for (int y = 36; y < 48; ++y) {
        // The shoulders widen by one pixel per row on each side, from a half-width of 10.
        const int half = 10 + (y - 36);
        for (int x = 24 - half; x < 24 + half; ++x) {
            int colour = x < 24 - half + 3 ? c.coat : c.coat + 1;
            if (std::abs(x - 24) < 3 && y < 42) colour = c.trim + 1;
            if (x == 24 - half || x == 24 + half - 1 || y == 36) colour = c.outline;
            put(x, y, colour);
        }
    }
    // Long hair falls behind the shoulders.
    if (hairStyle == 1 || hairStyle == 3) {
        for (int y = 14; y < 44; ++y) {
            for (int x = 9; x < 39; ++x) {
                if (std::abs(x - 24) > 11 && std::abs(x - 24) < 16) put(x, y, c.hair);
            }
        }
    }
    // Neck and head.
    for (int y = 30; y < 37; ++y) {
        for (int x = 20; x < 28; ++x) put(x, y, c.skin);
    }
    const double cx = 24.0;
    const double cy = 21.0;
    for (int y = 3; y < 37; ++y) {
        for (int x = 8; x < 40; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            // An ellipse with radii 12.5 and 14 around (24, 21); its outer tenth becomes the
            // outline.
            const double d = dx * dx / (12.5 * 12.5) + dy * dy / (14.0 * 14.0);
            if (d > 1.0) continue;
            bool hair = false;
            switch (hairStyle) {
                case 0: hair = dy < -6.0 || (std::abs(dx) > 10.0 && dy < 2.0); break;
                case 1: hair = dy < -7.0 || (std::abs(dx) > 9.5 && dy < 8.0); break;
                case 2: hair = dy < -9.0; break;
                default: hair = dy < -5.0 || std::abs(dx) > 8.5; break;
            }
            int colour = hair ? (dx + dy < -10 ? c.hair + 1 : c.hair) : (dx < 5.0 ? c.skin + 1 : c.skin);
            if (d > 0.9) colour = c.outline;
            put(x, y, colour);
        }
    }
    // Drawn last, so the crown and brim cover the top of the head.
    if (hairStyle == 2) {  // a hat with a brim
        for (int x = 6; x < 42; ++x) put(x, 11, c.outline);
        for (int y = 2; y < 11; ++y) {
            for (int x = 13; x < 35; ++x) put(x, y, y == 2 || x == 13 || x == 34 ? c.outline : c.hair + 1);
        }
    }
    // Eyes with a highlight, brows, a smile.
    for (const int ex : {18, 29}) {
        for (int y = 20; y < 24; ++y) {
            put(ex, y, c.eye);
            put(ex + 1, y, c.eye);
        }
        put(ex + 1, 20, c.skin + 1);
        for (int x = ex - 1; x < ex + 3; ++x) put(x, 18, c.hair);
    }
    // The corners of the mouth sit on row 28 and the middle on row 29.
    for (int x = 21; x < 27; ++x) put(x, x == 21 || x == 26 ? 28 : 29, c.outline);
    put(16, 26, c.trim + 1);
    put(31, 26, c.trim + 1);
}

Picture Faces() {
    // Six shared entries plus 10 for each of nine looks: 96 palette entries.
    Picture p(192, 192);
    const int outline = p.Ramp({{28, 22, 30}});
    const int eye = p.Ramp({{20, 20, 36}});
    const int backdrop = p.Ramp({{196, 214, 228}, {226, 236, 244}});
    const int warm = p.Ramp({{236, 214, 184}, {248, 236, 216}});
    // The two heroes (Maren, and Tobin, who walks as the boy of the People
    // sheet), then the People sheet's townsfolk.
    const std::array<Look, 9> looks = {{
        {{248, 208, 168}, {220, 120, 40}, {40, 96, 200}, {240, 200, 80}, {70, 60, 90}, 1},      // Maren
        {{230, 190, 150}, {250, 220, 110}, {60, 150, 90}, {230, 230, 200}, {50, 90, 60}, 0},    // Tobin
        {{240, 196, 160}, {120, 60, 30}, {200, 60, 80}, {250, 240, 230}, {120, 50, 70}, 1},     // girl
        {{236, 200, 164}, {90, 80, 70}, {110, 120, 60}, {180, 150, 90}, {80, 70, 50}, 2},       // farmer
        {{250, 216, 180}, {230, 230, 236}, {120, 80, 150}, {220, 190, 110}, {80, 60, 100}, 1},  // old woman
        {{196, 144, 104}, {30, 28, 36}, {150, 110, 60}, {90, 60, 30}, {60, 50, 40}, 0},         // merchant
        {{240, 200, 160}, {60, 60, 70}, {150, 160, 176}, {90, 96, 120}, {60, 64, 80}, 2},       // guard
        {{230, 190, 150}, {250, 220, 110}, {60, 150, 90}, {230, 230, 200}, {50, 90, 60}, 0},    // boy
        {{220, 180, 150}, {70, 50, 100}, {60, 50, 110}, {200, 180, 240}, {40, 36, 70}, 3},      // mage
    }};
    for (int face = 0; face < 9; ++face) {
        const Look& look = looks[static_cast<std::size_t>(face)];
        // Faces draw no shoes, so the shoe slot just reuses the outline.
        const CharPalette c = AddLook(p, look, outline, eye, outline);
        // Four faces per row; face 8 starts the third row at (0, 96). The first two faces get the
        // warm backdrop.
        Face(p, 48 * (face % 4), 48 * (face / 4), c, look.hairStyle, face < 2 ? warm : backdrop);
    }
    return p;
}

// ------------------------------------------------------------------ objects

Picture Objects() {
    Picture p(288, 256);
    const int ink = p.Ramp({{40, 28, 20}});
    const int wood = p.Ramp({{110, 70, 40}, {150, 100, 56}, {190, 136, 80}});
    const int wool = p.Ramp({{220, 210, 190}, {246, 240, 226}});
    // A spinning wheel: a rim on a stand with a basket of wool. Facing f
    // turns the four spokes by f x 22.5 degrees, so stepping the facing
    // round and round spins the wheel.
    CharacterBlock(0, [&](int left, int top, int direction, int) {
        // One facing turns the wheel by pi / 8, that is 22.5 degrees.
        const double turn = direction * 3.14159265358979 / 8;
        p.Paint(left, top, 24, 32, [&](int x, int y) {
            const double dx = x + 0.5 - 12.0;
            const double dy = y + 0.5 - 13.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            // The rim is 2 pixels thick: wood inside, outline outside.
            if (r >= 8.0 && r < 10.0) return r < 9.0 ? wood + 2 : ink;
            if (r < 2.0) return ink;
            if (r < 8.0) {
                const double a = std::atan2(dy, dx) - turn;
                const double spoke = std::abs(std::sin(2.0 * a));  // 0 on the four spokes
                // Near a spoke, spoke * r is about twice the distance from the spoke's line, so
                // the spokes stay about a pixel wide at every radius.
                if (spoke * r < 1.2) return wood + 1;
                return 0;
            }
            // The stand's two legs, then a base with a dark bottom row, then the wool basket at
            // the right.
            if (y >= 22 && y < 30 && (x == 6 || x == 7 || x == 16 || x == 17)) return wood + 0;
            if (y >= 28 && y < 31 && x >= 4 && x < 20) return y == 30 ? ink : wood + 1;
            if (x >= 17 && x < 23 && y >= 24 && y < 28) return (x + y) % 3 == 0 ? wool + 0 : wool + 1;
            return 0;
        });
    });
    return p;
}

// ------------------------------------------------------------------ panorama

Picture Panorama() {
    Picture p(320, 240);
    const int sky = p.Ramp({{58, 92, 176},
                            {72, 112, 196},
                            {92, 136, 214},
                            {118, 162, 228},
                            {150, 190, 238},
                            {186, 214, 244},
                            {220, 234, 250}});
    const int cloud = p.Ramp({{196, 206, 228}, {232, 238, 248}, {255, 255, 255}});
    const int far = p.Ramp({{110, 120, 170}, {130, 142, 186}});
    const int hill = p.Ramp({{52, 104, 70}, {70, 128, 80}, {96, 150, 92}});
    p.Paint(0, 0, 320, 240, [&](int x, int y) {
        // An ordered dither between the sky bands.
        static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        // The band number times 16, plus a threshold from the 4 x 4 matrix. At y 130, 52 + b gives
        // sky + 3 for b below 12 and sky + 4 otherwise. At y 239 the level peaks at 110, and the
        // min keeps it at the seventh colour.
        const int level = y * 6 * 16 / 240 + kBayer[y % 4][x % 4];
        return sky + std::min(6, level / 16);
    });
    // Clouds: clusters of ellipses, repeating every 320 pixels across.
    const std::array<std::array<int, 3>, 6> clouds = {
        {{40, 40, 26}, {150, 24, 20}, {250, 56, 30}, {110, 92, 18}, {300, 110, 16}, {200, 130, 22}}};
    for (const auto& cl : clouds) {
        for (int part = -2; part <= 2; ++part) {
            // Five overlapping ellipses per cloud, spaced along it, the middle ones higher and
            // larger.
            const double cx = cl[0] + part * cl[2] * 0.55;
            const double cy = cl[1] - (2 - std::abs(part)) * cl[2] * 0.18;
            const double r = cl[2] * (0.55 - std::abs(part) * 0.08);
            for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
                for (int x = static_cast<int>(cx - 2 * r); x <= static_cast<int>(cx + 2 * r); ++x) {
                    if (!InEllipse(x, y, cx, cy, 2 * r * 0.8, r * 0.8)) continue;
                    // Measured from the part's centre in radii; lower pixels take darker cloud
                    // colours.
                    const double shade = (y - cy) / r;
                    // x wraps at 320, so a cloud crossing the right edge continues on the left and
                    // the panorama tiles across. Rows are not wrapped.
                    p.Put(Wrap(x, 320), y, shade > 0.35 ? cloud + 0 : (shade > -0.2 ? cloud + 1 : cloud + 2));
                }
            }
        }
    }
    // Far mountains and near hills, both periodic across the width.
    for (int x = 0; x < 320; ++x) {
        // t covers one full turn across the width, and the sines use whole frequencies, so both
        // ends of each ridge line meet.
        const double t = x * 2 * 3.14159265358979 / 320;
        const int mountain = 150 - static_cast<int>(22 * std::sin(t * 3 + 0.5) + 12 * std::sin(t * 7 + 1.3));
        const int hills = 190 - static_cast<int>(10 * std::sin(t * 2 + 2.0) + 6 * std::sin(t * 5));
        for (int y = mountain; y < 240; ++y) {
            // Only peaks that rise above row 135 get a 4-row snow cap.
            const bool snowy = y < mountain + 4 && mountain < 135;
            p.Put(x, y, snowy ? cloud + 1 : far + (Chance(x, y, 51, 12) ? 0 : 1));
        }
        // The hills are drawn after the mountains and cover their lower part.
        for (int y = hills; y < 240; ++y) {
            const int depth = y - hills;
            p.Put(x, y, depth < 2 ? hill + 2 : (Chance(x, y, 50, 15) ? hill + 0 : hill + 1));
        }
    }
    return p;
}

// ------------------------------------------------------------ battle art

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A dithered step from `base` through `steps` colours as `t` runs 0 to 1.
int Dither(int base, int steps, double t, int x, int y) {
    // t is scaled to (steps - 1) * 16 and a matrix threshold is added. For 6 steps at t 0.5, the
    // level is 40 + b: half of the pixels get base + 2 and half base + 3.
    const int level = static_cast<int>(std::clamp(t, 0.0, 1.0) * (steps - 1) * 16) + kBayer[Wrap(y, 4)][Wrap(x, 4)];
    return base + std::min(steps - 1, level / 16);
}

// Backdrop/Meadow.bmp, 320 x 160: a morning sky over rolling grassland, the
// ground the battlers stand on from about row 100.
Picture MeadowBackdrop() {
    Picture p(320, 160);
    const int sky =
        p.Ramp({{86, 128, 200}, {104, 146, 212}, {126, 166, 224}, {152, 188, 234}, {184, 210, 240}, {214, 230, 246}});
    const int far = p.Ramp({{96, 130, 150}, {116, 150, 160}});
    const int hill = p.Ramp({{50, 100, 60}, {66, 122, 70}, {88, 144, 80}});
    const int field = p.Ramp({{54, 108, 48}, {68, 126, 56}, {84, 144, 64}, {104, 164, 76}, {132, 186, 92}});
    const int flower = p.Ramp({{236, 226, 120}, {240, 244, 236}});
    // The sky reaches its lightest colour by row 80, because Dither clamps t above 1; the ground
    // covers everything below that.
    p.Paint(0, 0, 320, 160, [&](int x, int y) { return Dither(sky, 6, y / 80.0, x, y); });
    for (int x = 0; x < 320; ++x) {
        const double t = x * 2 * 3.14159265358979 / 320;
        // Two layers of sine ridges, both periodic across the width like the panorama's.
        const int ridge = 70 - static_cast<int>(8 * std::sin(t * 2 + 1.0) + 5 * std::sin(t * 5 + 0.3));
        const int hills = 88 - static_cast<int>(6 * std::sin(t * 3 + 2.2) + 3 * std::sin(t * 7));
        for (int y = ridge; y < 160; ++y) p.Put(x, y, far + (Chance(x, y, 60, 10) ? 0 : 1));
        for (int y = hills; y < 160; ++y) p.Put(x, y, y - hills < 2 ? hill + 2 : hill + (Chance(x, y, 61, 20) ? 0 : 1));
        for (int y = 98; y < 160; ++y) {
            // Lighter towards the viewer, with blades as short strokes.
            const double near = (y - 98) / 62.0;
            int colour = Dither(field, 4, 0.2 + near * 0.7, x, y);
            // Each column has a hashed offset, and one row in seven takes the lightest colour as a
            // blade tip.
            if (Wrap(y + static_cast<int>(Hash(x, 0, 62) % 7), 7) == 0) colour = field + 4;
            // Flowers appear in about 1% of 2 x 2 cells below row 110, in one of two colours.
            if (Chance(x / 2, y / 2, 63, 1) && y > 110) colour = flower + static_cast<int>(Hash(x, y, 64) % 2);
            p.Put(x, y, colour);
        }
    }
    return p;
}

// Backdrop/Hollow.bmp, 320 x 160: a cave under the marsh, walls of dark
// rock with hanging stones, a pale glow from the water at the back.
Picture HollowBackdrop() {
    Picture p(320, 160);
    const int rock = p.Ramp({{14, 14, 20}, {24, 24, 34}, {36, 36, 50}, {52, 52, 70}, {72, 72, 92}});
    const int glow = p.Ramp({{30, 60, 70}, {50, 100, 110}, {90, 150, 150}});
    const int mud = p.Ramp({{40, 34, 28}, {56, 48, 38}, {74, 64, 50}, {96, 84, 66}});
    p.Paint(0, 0, 320, 160, [&](int x, int y) {
        const double dx = (x - 160) / 160.0;
        const double dy = (y - 70) / 70.0;
        // Light falls off from (160, 70), with the distance scaled by 160 across and 70 down, so
        // the glow is wider than it is tall.
        const double light = 1.0 - std::min(1.0, std::sqrt(dx * dx + dy * dy));
        // Dark specks are hashed per 3 x 3 cell, which makes them chunky.
        return Chance(x / 3, y / 3, 70, 18) ? rock + 0 : Dither(rock, 5, light * 0.9, x, y);
    });
    // The pool at the back, glowing.
    for (int y = 74; y < 92; ++y) {
        for (int x = 96; x < 224; ++x) {
            if (!InEllipse(x, y, 160, 83, 64, 9)) continue;
            // Brightest along the pool's middle row, 83, and fading towards its top and bottom.
            p.Put(x, y, Dither(glow, 3, 1.0 - std::abs(y - 83) / 9.0, x, y));
        }
    }
    // Hanging stones along the roof.
    for (int i = 0; i < 14; ++i) {
        // Fourteen stones, 23 pixels apart, each moved right by 0 to 8 pixels and 14 to 39 rows
        // long. The first is centred between x 12 and 20.
        const int cx = 12 + i * 23 + static_cast<int>(Hash(i, 0, 71) % 9);
        const int length = 14 + static_cast<int>(Hash(i, 1, 71) % 26);
        for (int y = 0; y < length; ++y) {
            // Each stone narrows from a half-width of 5 at the roof to a point at its tip, with a
            // lighter left edge.
            const int half = std::max(0, 5 - y * 5 / length);
            for (int x = cx - half; x <= cx + half; ++x) p.Put(x, y, x == cx - half ? rock + 1 : rock + 3);
        }
    }
    // The muddy floor the battlers stand on.
    for (int x = 0; x < 320; ++x) {
        // A wavy edge a few rows either side of row 104.
        const int edge = 104 + static_cast<int>(4 * std::sin(x * 0.05) + 3 * std::sin(x * 0.13 + 1));
        for (int y = edge; y < 160; ++y) {
            int colour = Dither(mud, 4, (y - edge) / 56.0, x, y);
            if (Chance(x / 2, y / 2, 72, 6)) colour = rock + 2;
            // The edge row takes the lightest mud colour as the lip of the floor.
            p.Put(x, y, y == edge ? mud + 3 : colour);
        }
    }
    return p;
}

// Monster/Wisp.bmp, 48 x 48: a glowing orb trailing a wisp of light.
Picture WispMonster() {
    Picture p(48, 48);
    const int light = p.Ramp({{40, 110, 120}, {70, 170, 170}, {130, 220, 210}, {210, 250, 240}, {255, 255, 255}});
    const int eye = p.Ramp({{20, 30, 40}});
    p.Paint(0, 0, 48, 48, [&](int x, int y) {
        // The tail: a band curling down to the left.
        const double tx = x - (14 + 6 * std::sin(y * 0.25));
        // Below row 26, the tail's half-width shrinks to 0 at row 46, and its centre sways with y.
        if (y > 26 && std::abs(tx) < (46 - y) * 0.3) return light + (y % 4 < 2 ? 0 : 1);
        const double d = std::hypot(x - 24.5, y - 20.5);
        // Picture starts at index 0, so -1 leaves the pixels outside the orb and tail see-through.
        if (d > 15) return -1;
        // The added 0.1 makes the centre reach the lightest colour before d gets to 0.
        return Dither(light, 5, 1.0 - d / 15.0 + 0.1, x, y);
    });
    // Eyes are 2 x 3 blocks at x 18-19 and 28-29, rows 18 to 20.
    for (int side : {-1, 1}) p.Fill(24 + side * 5 - 1, 18, 2, 3, eye);
    return p;
}

// Monster/Toad.bmp, 64 x 48: a warty marsh toad, crouched.
Picture ToadMonster() {
    Picture p(64, 48);
    const int skin = p.Ramp({{40, 64, 30}, {62, 92, 40}, {88, 120, 52}, {120, 150, 70}});
    const int belly = p.Ramp({{176, 170, 110}, {206, 200, 140}});
    const int eye = p.Ramp({{230, 180, 40}, {16, 16, 16}});
    p.Paint(0, 0, 64, 48, [&](int x, int y) {
        const bool body = InEllipse(x, y, 32, 32, 27, 14);
        const bool head = InEllipse(x, y, 32, 20, 18, 11);
        const bool legs = InEllipse(x, y, 10, 40, 9, 6) || InEllipse(x, y, 54, 40, 9, 6);
        if (!body && !head && !legs) return -1;
        // The lower middle of the body is belly, with the darker shade on its bottom rows.
        if (body && y > 34 && std::abs(x - 32) < 16) return belly + (y > 40 ? 0 : 1);
        if (Chance(x / 2, y / 2, 80, 12)) return skin + 0;
        return Dither(skin, 4, 1.0 - y / 48.0 + 0.2, x, y);
    });
    for (int side : {-1, 1}) {
        const int cx = 32 + side * 10;
        // Painted over the head, inside 8 x 8 boxes at x 18-25 and 38-45. -1 keeps the head's
        // pixels outside each round eye.
        p.Paint(cx - 4, 8, 8, 8, [&](int x, int y) {
            const double d = std::hypot(x - 3.5, y - 3.5);
            if (d > 4) return -1;
            return d < 1.6 ? eye + 1 : eye + 0;
        });
    }
    p.Fill(22, 27, 20, 1, skin + 0);  // the mouth
    return p;
}

// Monster/Warden.bmp, 96 x 112: the bog's warden, a hooded mound of moss
// and roots with two pale eyes.
Picture WardenMonster() {
    Picture p(96, 112);
    const int moss = p.Ramp({{24, 40, 24}, {36, 58, 32}, {52, 78, 40}, {72, 100, 52}, {96, 124, 64}});
    const int root = p.Ramp({{52, 36, 24}, {78, 56, 36}, {104, 78, 50}});
    const int eye = p.Ramp({{170, 230, 200}, {240, 255, 240}});
    p.Paint(0, 0, 96, 112, [&](int x, int y) {
        // A hood narrowing to the top, wide at the ground, ragged at the hem.
        const double half = 14 + (y - 8) * 0.34 + 2 * std::sin(y * 0.7);
        // The hem drops to between row 104 and row 110, a different depth for each 4-pixel column.
        const int hem = 104 + static_cast<int>(Hash(x / 4, 0, 90) % 7);
        if (y < 8 || y > hem || std::abs(x - 47.5) > half) return -1;
        // The dark hollow of the face.
        if (InEllipse(x, y, 48, 30, 11, 10)) return moss + 0;
        // Root lines every 13 pixels, shifted for each 6-row band so that they zigzag.
        if (Wrap(x + static_cast<int>(Hash(y / 6, 0, 91) % 5), 13) == 0) return root + (y % 3 == 0 ? 2 : 1);
        const double edge = std::abs(x - 47.5) / half;
        // The moss darkens towards the sides; hashed 2 x 2 flecks take the lightest colour.
        return Chance(x / 2, y / 2, 92, 10) ? moss + 4 : Dither(moss, 5, 0.95 - edge * 0.7, x, y);
    });
    for (int side : {-1, 1}) {
        // Eyes are 3 x 3 blocks at x 41-43 and 51-53, rows 28 to 30, each with a brighter centre.
        p.Fill(48 + side * 5 - 2, 28, 3, 3, eye + 0);
        p.Put(48 + side * 5 - 1, 29, eye + 1);
    }
    // Roots reaching out as arms.
    for (int side : {-1, 1}) {
        for (int i = 0; i < 30; ++i) {
            // Thirty 2 x 3 blocks per side, from 20 pixels out from the centre onwards, sloping
            // down as they go. Put drops the ones that pass the picture's edges.
            const int x = 48 + side * (20 + i);
            const int y = 56 + static_cast<int>(i * 0.8 + 3 * std::sin(i * 0.4));
            p.Fill(x, y, 2, 3, root + (i % 4 == 0 ? 2 : 0));
        }
    }
    return p;
}

// Creates the folder as needed, and reports on stderr if the stream fails after writing.
bool Save(const Picture& picture, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = picture.Bmp();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << path.string() << ": cannot write\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or extra argument prints the usage line and exits with 2.
    if (argc != 2) {
        std::cerr << "usage: DemoArt OUTDIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // The && chain stops at the first failed write, so later pictures are not written and the exit
    // code is 1.
    const bool ok =
        Save(Tileset(), out / "ChipSet" / "Town.bmp") && Save(People(), out / "CharSet" / "People.bmp") &&
        Save(Vehicles(), out / "CharSet" / "Vehicles.bmp") && Save(Panorama(), out / "Panorama" / "Sky.bmp") &&
        Save(Faces(), out / "FaceSet" / "Faces.bmp") && Save(Objects(), out / "CharSet" / "Objects.bmp") &&
        Save(MeadowBackdrop(), out / "Backdrop" / "Meadow.bmp") &&
        Save(HollowBackdrop(), out / "Backdrop" / "Hollow.bmp") && Save(WispMonster(), out / "Monster" / "Wisp.bmp") &&
        Save(ToadMonster(), out / "Monster" / "Toad.bmp") && Save(WardenMonster(), out / "Monster" / "Warden.bmp");
    return ok ? 0 : 1;
}
