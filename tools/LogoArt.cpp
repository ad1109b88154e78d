// Draws a start-up logo from its text description into an XYZ image at
// build time. A description is a list of drawing commands, painted in order
// over a black picture; colours are 8-bit red, green and blue.
//
//   # a comment
//   size WIDTH HEIGHT
//   gradient X Y WIDTH HEIGHT STEPS R G B R G B   top colour to bottom colour in STEPS bands
//   rect X Y WIDTH HEIGHT R G B
//   disc CENTREX CENTREY RADIUS R G B
//   hills BASEY AMPLITUDE PERIOD PHASE R G B      fills below a sine line to the bottom
//   stars COUNT SEED X Y WIDTH HEIGHT R G B       single pixels at fixed pseudo-random places
//   shadow DX DY R G B                            later text casts this shadow ("shadow off" ends it)
//   text CENTREX TOP SCALE "TEXT" R G B [R G B]   lower-case letters, digits, space and . , - ' :
//                                                 a second colour shades the letters from top to bottom
//
// The picture may hold at most 256 different colours. Usage: LogoArt IN.logo OUT.xyz

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Letters advance by kGlyphWidth + 1 cells, leaving one blank column between them.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;  // rows 0-6 above the baseline, 7-8 descenders

// Each row is exactly kGlyphWidth characters: '#' marks ink and '.' leaves the canvas untouched.
// Row 0 is the top.
struct Glyph {
    char letter;
    std::array<const char*, kGlyphHeight> rows;
};

// Our own 5 x 9 letterforms.
constexpr Glyph kGlyphs[] = {
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####.", ".....", "....."}},
    {'c', {".....", ".....", ".####", "#....", "#....", "#....", ".####", ".....", "....."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", ".....", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".####", ".....", "....."}},
    {'f', {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#...", ".....", "....."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "####."}},
    {'h', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", ".....", "....."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."}},
    {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", ".....", "....."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", ".....", "....."}},
    {'t', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##.", ".....", "....."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", ".....", "....."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", ".....", "....."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", ".....", "....."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", "....."}},
    {'y', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", ".....", "....."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", ".....", "....."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", ".....", "....."}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####.", ".....", "....."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", ".....", "....."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", ".....", "....."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", ".....", "....."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", ".....", "....."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", ".....", "....."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", ".....", "....."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#..", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".....", ".....", "..#..", ".#...", "....."}},
    {'-', {".....", ".....", ".....", ".....", ".###.", ".....", ".....", ".....", "....."}},
    {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {':', {".....", ".....", "..#..", ".....", ".....", ".....", "..#..", ".....", "....."}},
};

// The defaulted comparison orders by r, then g, then b, which lets Xyz use colours as `std::map`
// keys. The default is black.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    auto operator<=>(const Rgb&) const = default;
};

// Pixels are stored row-major from the top-left and start empty (0 x 0). Put clips, so commands
// may draw partly or wholly off the canvas.
class Canvas {
public:
    // Resets every pixel to black, so a later `size` line erases everything drawn before it.
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * height, Rgb{});
    }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Writes outside the canvas are silently dropped.
    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    }
    // A non-positive w or h draws nothing, and each pixel is clipped on its own.
    void Fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) Put(i, j, c);
        }
    }
    [[nodiscard]] const std::vector<Rgb>& Pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// Set by a `shadow` line and applied to each later `text` line until `shadow off`.
struct Shadow {
    bool on = false;
    int dx = 0, dy = 0;
    Rgb colour;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    std::cerr << file << ":" << line << ": " << what << "\n";
    std::exit(1);
}

// Integer blend: step 0 gives a and step steps - 1 gives b. For example, 0 to 255 at step 3 of 7
// gives 255 * 3 / 6 = 127. Multiplying before dividing keeps the precision, and a falling channel
// truncates toward zero.
Rgb Mix(Rgb a, Rgb b, int step, int steps) {
    if (steps <= 1) return a;
    auto channel = [&](int from, int to) { return static_cast<std::uint8_t>(from + (to - from) * step / (steps - 1)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Linear search; it returns null for a character without a letterform. Paint rejects such text
// before calling DrawGlyphs.
const Glyph* FindGlyph(char letter) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.letter == letter) return &glyph;
    }
    return nullptr;
}

// Letter n starts at left + n * 6 * scale, and each ink cell becomes a scale x scale square. With
// scale 2, letters start every 12 pixels.
void DrawGlyphs(Canvas& canvas, int left, int top, int scale, const std::string& text, Rgb top_colour,
                Rgb bottom_colour) {
    for (std::size_t n = 0; n < text.size(); ++n) {
        const Glyph* glyph = FindGlyph(text[n]);
        const int x0 = left + static_cast<int>(n) * (kGlyphWidth + 1) * scale;
        for (int row = 0; row < kGlyphHeight; ++row) {
            // Shaded over the seven rows above the baseline; descenders keep the last shade.
            const Rgb colour = Mix(top_colour, bottom_colour, std::min(row, 6), 7);
            for (int column = 0; column < kGlyphWidth; ++column) {
                if (glyph->rows[static_cast<std::size_t>(row)][column] != '#') continue;
                canvas.Fill(x0 + column * scale, top + row * scale, scale, scale, colour);
            }
        }
    }
}

// Any missing or non-numeric value, or one outside 0..255, sets failbit and returns black. Callers
// check the stream afterwards, and since failbit stays set, a second ReadRgb on the same stream
// fails too.
Rgb ReadRgb(std::istringstream& words) {
    int r = -1, g = -1, b = -1;
    words >> r >> g >> b;
    if (!words || r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255) {
        words.setstate(std::ios::failbit);
        return {};
    }
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Commands are painted in file order, so later ones cover earlier ones. `number` counts every
// physical line for error messages.
Canvas Paint(const std::string& file) {
    std::ifstream in(file);
    if (!in) Fail(file, 0, "cannot open");
    Canvas canvas;
    Shadow shadow;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Only a '#' in the first column makes a comment. A line of spaces has an empty keyword
        // and is reported as an unknown command, or as "size must come first" before any size.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        // The canvas width stays 0 until a valid `size`, so any drawing command before it stops
        // here.
        if (keyword != "size" && canvas.Width() == 0) Fail(file, number, "size must come first");
        if (keyword == "size") {
            int w = 0, h = 0;
            words >> w >> h;
            // The 4096 limit also keeps width and height within the 16-bit fields that Xyz writes.
            if (!words || w <= 0 || h <= 0 || w > 4096 || h > 4096) Fail(file, number, "bad size");
            canvas.SetSize(w, h);
        } else if (keyword == "gradient") {
            int x = 0, y = 0, w = 0, h = 0, steps = 0;
            words >> x >> y >> w >> h >> steps;
            const Rgb from = ReadRgb(words);
            const Rgb to = ReadRgb(words);
            if (!words || w <= 0 || h <= 0 || steps <= 0) Fail(file, number, "bad gradient");
            // Row j gets band j * steps / h. With h = 10 and steps = 4, rows 0-2 get band 0, rows
            // 3-4 band 1, rows 5-7 band 2 and rows 8-9 band 3, which is the bottom colour.
            for (int j = 0; j < h; ++j) canvas.Fill(x, y + j, w, 1, Mix(from, to, j * steps / h, steps));
        } else if (keyword == "rect") {
            int x = 0, y = 0, w = 0, h = 0;
            words >> x >> y >> w >> h;
            const Rgb colour = ReadRgb(words);
            if (!words) Fail(file, number, "bad rect");
            // A non-positive width or height is accepted and simply draws nothing.
            canvas.Fill(x, y, w, h, colour);
        } else if (keyword == "disc") {
            int cx = 0, cy = 0, radius = 0;
            words >> cx >> cy >> radius;
            const Rgb colour = ReadRgb(words);
            if (!words || radius <= 0) Fail(file, number, "bad disc");
            // Includes the boundary (i² + j² = r²), so radius 1 paints a five-pixel plus sign.
            for (int j = -radius; j <= radius; ++j) {
                for (int i = -radius; i <= radius; ++i) {
                    if (i * i + j * j <= radius * radius) canvas.Put(cx + i, cy + j, colour);
                }
            }
        } else if (keyword == "hills") {
            int base = 0, amplitude = 0, period = 0, phase = 0;
            words >> base >> amplitude >> period >> phase;
            const Rgb colour = ReadRgb(words);
            if (!words || period <= 0) Fail(file, number, "bad hills");
            for (int x = 0; x < canvas.Width(); ++x) {
                // `period` is the wave length in pixels, and `phase` shifts the wave left by that
                // many pixels. Because y grows downward, a positive sine lowers the hill top below
                // `base`.
                const double angle = 2.0 * std::numbers::pi * (x + phase) / period;
                const int top = base + static_cast<int>(std::lround(amplitude * std::sin(angle)));
                // If `top` is at or below the bottom edge, the height is non-positive and nothing
                // is drawn; a negative `top` is clipped.
                canvas.Fill(x, top, 1, canvas.Height() - top, colour);
            }
        } else if (keyword == "stars") {
            int count = 0, x = 0, y = 0, w = 0, h = 0;
            unsigned seed = 0;
            words >> count >> seed >> x >> y >> w >> h;
            const Rgb colour = ReadRgb(words);
            if (!words || count < 0 || w <= 0 || h <= 0) Fail(file, number, "bad stars");
            // The seed is scrambled and then stepped by a linear congruential generator, so the
            // same seed gives the same stars on every build. Bits from 8 upward are used for each
            // coordinate, and two stars may land on the same pixel.
            std::uint32_t state = seed * 2654435761u + 1;
            auto next = [&state](int range) {
                state = state * 1664525u + 1013904223u;
                return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
            };
            for (int n = 0; n < count; ++n) {
                const int sx = x + next(w);
                const int sy = y + next(h);
                canvas.Put(sx, sy, colour);
            }
        } else if (keyword == "shadow") {
            std::string first;
            words >> first;
            // Any first word other than "off" is read as the x offset.
            if (first == "off") {
                shadow.on = false;
                continue;
            }
            shadow.dx = std::atoi(first.c_str());
            words >> shadow.dy;
            shadow.colour = ReadRgb(words);
            if (!words) Fail(file, number, "bad shadow");
            shadow.on = true;
        } else if (keyword == "text") {
            int cx = 0, top = 0, scale = 0;
            words >> cx >> top >> scale;
            std::string rest;
            // The text is whatever lies between the first two double quotes after the scale, so it
            // may contain spaces but not a quote. The colours follow the closing quote.
            std::getline(words, rest);
            const std::size_t open = rest.find('"');
            const std::size_t close = open == std::string::npos ? open : rest.find('"', open + 1);
            // If nothing follows the scale, `getline` extracts nothing and sets failbit on
            // `words`, which is reported here.
            if (!words || scale <= 0 || close == std::string::npos) Fail(file, number, "bad text");
            const std::string text = rest.substr(open + 1, close - open - 1);
            for (char letter : text) {
                // Every character is checked before anything is drawn, so upper-case letters stop
                // the program.
                if (FindGlyph(letter) == nullptr) Fail(file, number, std::string("no letterform for '") + letter + "'");
            }
            std::istringstream colours(rest.substr(close + 1));
            const Rgb first = ReadRgb(colours);
            if (!colours) Fail(file, number, "bad text colour");
            Rgb second = ReadRgb(colours);
            // The second colour is optional; without one, the text is a single flat colour.
            if (!colours) second = first;
            // The width leaves out the gap after the last letter. For "ab" at scale 2 it is 2 * 6
            // * 2 - 2 = 22, so the text starts 11 pixels left of the centre.
            const int width = static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
            const int left = cx - width / 2;
            // The shadow is drawn first so the letters paint over it.
            if (shadow.on)
                DrawGlyphs(canvas, left + shadow.dx, top + shadow.dy, scale, text, shadow.colour, shadow.colour);
            DrawGlyphs(canvas, left, top, scale, text, first, second);
        } else {
            Fail(file, number, "unknown command \"" + keyword + "\"");
        }
    }
    if (canvas.Width() == 0) Fail(file, number, "no size");
    return canvas;
}

// Writes the low 16 bits, least significant byte first.
void Put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Palette indices are given in order of first appearance while scanning row-major from the
// top-left, so index 0 is the top-left pixel's colour. The uncompressed data is a 768-byte palette
// (256 RGB entries, unused ones zero) followed by one index byte per pixel. That whole block is
// zlib-compressed behind a header of "XYZ1", the width and the height.
std::vector<std::uint8_t> Xyz(const Canvas& canvas, const std::string& file) {
    std::map<Rgb, int> indexOf;
    std::vector<std::uint8_t> raw(768, 0);
    std::vector<std::uint8_t> indices;
    indices.reserve(canvas.Pixels().size());
    for (const Rgb& c : canvas.Pixels()) {
        auto found = indexOf.find(c);
        if (found == indexOf.end()) {
            const int index = static_cast<int>(indexOf.size());
            // Stops when a 257th distinct colour appears.
            if (index >= 256) Fail(file, 0, "more than 256 colours");
            found = indexOf.emplace(c, index).first;
            raw[static_cast<std::size_t>(index) * 3] = c.r;
            raw[static_cast<std::size_t>(index) * 3 + 1] = c.g;
            raw[static_cast<std::size_t>(index) * 3 + 2] = c.b;
        }
        indices.push_back(static_cast<std::uint8_t>(found->second));
    }
    raw.insert(raw.end(), indices.begin(), indices.end());
    // `compressBound` is the worst-case size; `compress2` updates `packedSize` to the real length,
    // and only that prefix is written.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK) {
        Fail(file, 0, "compression failed");
    }
    std::vector<std::uint8_t> out{'X', 'Y', 'Z', '1'};
    Put16(out, canvas.Width());
    Put16(out, canvas.Height());
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return out;
}

}  // namespace

// Exits with 2 on wrong usage and 1 on any error; parse and conversion errors exit through Fail.
// The input path is passed on only for messages.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: LogoArt IN.logo OUT.xyz\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes = Xyz(Paint(argv[1]), argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checking the stream once after the write catches both an open failure and a write failure.
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
