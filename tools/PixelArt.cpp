// Turns a text pixel-art file into an 8-bit BMP at build time.
//
//   # a comment
//   size WIDTH HEIGHT
//   color CHAR RED GREEN BLUE     palette entries in index order, from 0
//   block X Y WIDTH HEIGHT        followed by HEIGHT rows of WIDTH characters
//
// Pixels no block covers stay index 0. Usage: PixelArt IN.pixels OUT.bmp

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// `pixels` holds one palette index per pixel, row-major with the top row first. Palette entries
// follow the order of the `color` lines.
struct Art {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> pixels;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    std::cerr << file << ":" << line << ": " << what << "\n";
    std::exit(1);
}

// `size` may appear anywhere before the blocks. A block before any size fails its bounds check,
// since the width is 0. A second `size` clears the pixels to index 0 but keeps the palette.
Art Parse(const std::string& file) {
    std::ifstream in(file);
    if (!in) Fail(file, 0, "cannot open");
    Art art;
    std::map<char, std::uint8_t> indexOf;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "size") {
            words >> art.width >> art.height;
            if (!words || art.width <= 0 || art.height <= 0 || art.width > 4096 || art.height > 4096) {
                Fail(file, lineNumber, "bad size");
            }
            art.pixels.assign(static_cast<std::size_t>(art.width) * art.height, 0);
        } else if (keyword == "color") {
            std::string symbol;
            int r = 0, g = 0, b = 0;
            words >> symbol >> r >> g >> b;
            // The symbol must be a single character, and at most 256 colours are allowed. An
            // entry's index is the number of `color` lines before it.
            if (!words || symbol.size() != 1 || art.palette.size() >= 256) Fail(file, lineNumber, "bad color");
            if (indexOf.contains(symbol[0])) Fail(file, lineNumber, "color symbol used twice");
            indexOf[symbol[0]] = static_cast<std::uint8_t>(art.palette.size());
            art.palette.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(b)});
        } else if (keyword == "block") {
            int x = 0, y = 0, w = 0, h = 0;
            words >> x >> y >> w >> h;
            // A block must lie wholly inside the picture.
            if (!words || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > art.width || y + h > art.height) {
                Fail(file, lineNumber, "bad block");
            }
            // Block rows are read straight from the file, so the next h lines are pixel rows even
            // if they start with '#'. They still count toward `lineNumber` for messages.
            for (int row = 0; row < h; ++row) {
                if (!std::getline(in, line)) Fail(file, lineNumber, "block ends early");
                ++lineNumber;
                // A row must have exactly w characters, including any trailing spaces.
                if (static_cast<int>(line.size()) != w) Fail(file, lineNumber, "row width differs from the block's");
                for (int column = 0; column < w; ++column) {
                    const auto found = indexOf.find(line[static_cast<std::size_t>(column)]);
                    if (found == indexOf.end()) Fail(file, lineNumber, "unknown color symbol");
                    art.pixels[static_cast<std::size_t>(y + row) * art.width + x + column] = found->second;
                }
            }
        } else {
            Fail(file, lineNumber, "unknown keyword");
        }
    }
    if (art.width == 0) Fail(file, lineNumber, "no size");
    return art;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<std::uint8_t> Bmp(const Art& art) {
    // BMP rows are padded to a multiple of 4 bytes; a width of 10 gives a stride of 12.
    const std::uint32_t stride = (static_cast<std::uint32_t>(art.width) + 3) & ~3u;
    // The 14-byte file header, the 40-byte info header and 256 four-byte palette entries put the
    // pixels at byte 1078.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + stride * art.height);
    Put32(out, 0);
    Put32(out, offset);
    // Info header fields: its size (40), width, positive height (rows stored bottom-up), 1 plane,
    // 8 bits per pixel, no compression, image size, 2835 pixels per metre (about 72 dpi), 256
    // palette colours and 0 important colours.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(art.width));
    Put32(out, static_cast<std::uint32_t>(art.height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, stride * art.height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // Palette entries are stored as blue, green, red plus a zero byte; entries past the defined
    // palette are black.
    for (std::size_t i = 0; i < 256; ++i) {
        const auto c = i < art.palette.size() ? art.palette[i] : std::array<std::uint8_t, 3>{};
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    // Because the height is positive, the bottom row is written first, and each row is padded with
    // zeros up to the stride.
    for (int y = art.height - 1; y >= 0; --y) {
        const std::uint8_t* row = art.pixels.data() + static_cast<std::size_t>(y) * art.width;
        out.insert(out.end(), row, row + art.width);
        out.insert(out.end(), stride - art.width, 0);
    }
    return out;
}

}  // namespace

// Exits with 2 on wrong usage and 1 on a parse error (through Fail) or a failed write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: PixelArt IN.pixels OUT.bmp\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes = Bmp(Parse(argv[1]));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
