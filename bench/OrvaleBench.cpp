// Blits and PNG decoding of the graphics library, each beside the library
// the game could have used instead, so that the ratios come from one run:
//   DrawSheet opaque vs SDL's 8-bit-to-RGB565 blit, index 0 transparent vs
//   SDL's colour-keyed blit, opacity 128 vs SDL's alpha-modulated blit,
//   and a 480 x 256 palette PNG decoded by us vs by libpng into indices.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "orvale/OrvalePng.h"
#include "orvale/OrvaleSheet.h"

namespace {

using vandrel::OrvaleImage;
using vandrel::TOrvaleBoard;
using vandrel::TOrvaleSheet;

// Sources and boards for both libraries use this one size, so every variant counts 320 x 240 =
// 76,800 pixels per iteration and the items-per-second figures compare directly.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A picture with long runs and a fifth of the pixels at index 0, roughly
// like game graphics with transparent areas.
std::vector<std::uint8_t> ScreenIndices(int width, int height) {
    // Row-major, one byte per pixel, holding a palette index.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A linear congruential step from a fixed seed, so every run and both libraries get
            // the same picture; only its top three bits (seed >> 29, 0 to 7) add noise.
            seed = seed * 1103515245u + 12345u;
            // The picture is cut into 16 x 16 tiles and the tiles where (x/16 + y/16) % 5 is 0
            // become index 0: the tile at x 0, y 0 is clear, the one at x 16, y 0 is not.
            const int tile = ((x / 16) + (y / 16)) % 5;
            pixels[static_cast<std::size_t>(y) * width + x] =
                tile == 0 ? 0 : static_cast<std::uint8_t>(1 + ((x / 4 + y / 3 + (seed >> 29)) % 255));
        }
    }
    return pixels;
}

SDL_Color PaletteColour(int i) {
    // The Uint8 casts wrap, so for i = 255 red is 1785 mod 256 = 249; the sheet, the SDL surface
    // and the PNG all take their palette from here, so all of them see the same colours.
    return {static_cast<Uint8>(i * 7), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 13), 255};
}

void FillSheet(TOrvaleSheet& sheet) {
    sheet.SetSize(kWidth, kHeight);
    const std::vector<std::uint8_t> pixels = ScreenIndices(kWidth, kHeight);
    // Copies the whole picture in one block, which needs the sheet's pixels to be contiguous rows
    // of exactly kWidth bytes after SetSize.
    std::memcpy(sheet.Pixels(), pixels.data(), pixels.size());
    for (int i = 0; i < 256; ++i) {
        const SDL_Color c = PaletteColour(i);
        sheet.SetPaletteColor(i, c.r, c.g, c.b);
    }
    // Runs once, after all 256 entries are set, so whatever it derives from the palette sees the
    // final colours.
    sheet.RebuildColorTable();
}

// Everything is set up before the loop, so only the draw is timed.
void DrawSheet(benchmark::State& state, bool transparent, int opacity) {
    TOrvaleSheet sheet;
    FillSheet(sheet);
    sheet.Transparent = transparent;
    sheet.SetOpacity(opacity);
    TOrvaleBoard board(kWidth, kHeight);
    for (auto _ : state) {
        // The whole sheet at the origin of a board of the same size, so each call writes every
        // pixel.
        board.DrawSheet(0, 0, sheet, sheet.GetBounds());
        // DoNotOptimize and ClobberMemory keep the writes to the board from being dropped as
        // unused.
        benchmark::DoNotOptimize(board.Pixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

enum class SdlMode { Opaque, ColourKey, AlphaMod };

void SdlBlit(benchmark::State& state, SdlMode mode) {
    // An 8-bit indexed source onto a 16-bit RGB565 destination, so every blit converts each index
    // through the palette, as DrawSheet does.
    Surface source(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8));
    Surface dest(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565));
    if (!source || !dest) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::vector<SDL_Color> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = PaletteColour(i);
    SDL_SetPaletteColors(source->format->palette, colours.data(), 0, 256);
    const std::vector<std::uint8_t> pixels = ScreenIndices(kWidth, kHeight);
    // Copied row by row because the surface's pitch can be wider than kWidth.
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(source->pixels) + y * source->pitch, pixels.data() + y * kWidth, kWidth);
    }
    // Each mode matches one DrawSheet variant: Opaque to opacity 255, ColourKey on index 0 to
    // Transparent, AlphaMod 128 to opacity 128.
    switch (mode) {
        case SdlMode::Opaque: SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE); break;
        case SdlMode::ColourKey:
            SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
            SDL_SetColorKey(source.get(), SDL_TRUE, 0);
            break;
        case SdlMode::AlphaMod:
            SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(source.get(), 128);
            break;
    }
    for (auto _ : state) {
        // A non-zero result is a failure; the run stops and reports SDL's message.
        if (SDL_BlitSurface(source.get(), nullptr, dest.get(), nullptr) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::DoNotOptimize(dest->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_DrawSheetOpaque(benchmark::State& state) { DrawSheet(state, false, 255); }
void BM_SdlBlitOpaque(benchmark::State& state) { SdlBlit(state, SdlMode::Opaque); }
void BM_DrawSheetTransparent(benchmark::State& state) { DrawSheet(state, true, 255); }
void BM_SdlBlitColourKey(benchmark::State& state) { SdlBlit(state, SdlMode::ColourKey); }
void BM_DrawSheetOpacity128(benchmark::State& state) { DrawSheet(state, false, 128); }
void BM_SdlBlitAlphaMod128(benchmark::State& state) { SdlBlit(state, SdlMode::AlphaMod); }

BENCHMARK(BM_DrawSheetOpaque);
BENCHMARK(BM_SdlBlitOpaque);
BENCHMARK(BM_DrawSheetTransparent);
BENCHMARK(BM_SdlBlitColourKey);
BENCHMARK(BM_DrawSheetOpacity128);
BENCHMARK(BM_SdlBlitAlphaMod128);

// ---- PNG decoding ----------------------------------------------------------

const std::vector<std::uint8_t>& PalettePng() {
    // The static lambda encodes the PNG once, on the first call, and both decode benchmarks share
    // these bytes, so encoding is never timed and both decoders read the same file.
    static const std::vector<std::uint8_t> file = [] {
        OrvaleImage image;
        image.Width = 480;
        image.Height = 256;
        image.Pixels = ScreenIndices(480, 256);
        for (int i = 0; i < 256; ++i) {
            const SDL_Color c = PaletteColour(i);
            image.Palette[i] = {c.r, c.g, c.b, 0};
        }
        return vandrel::WritePngImage(image);
    }();
    return file;
}

void BM_PngDecodeOrvale(benchmark::State& state) {
    const std::vector<std::uint8_t>& file = PalettePng();
    for (auto _ : state) {
        // A fresh image each iteration, so its allocation is timed as well.
        OrvaleImage image = vandrel::ReadPngImage(file);
        benchmark::DoNotOptimize(image.Pixels.data());
    }
    // Counts the compressed file's size, not the 480 x 256 = 122,880 decoded pixels, so the rates
    // compare on input bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// A read cursor over the file: `at` stays at most `size`, because ReadFromMemory checks before it
// advances.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // Since at <= size, the subtraction cannot wrap; png_error jumps back to the setjmp in
    // BM_PngDecodeLibpng.
    if (count > input->size - input->at) png_error(png, "read past the end");
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
}

void BM_PngDecodeLibpng(benchmark::State& state) {
    const std::vector<std::uint8_t>& file = PalettePng();
    for (auto _ : state) {
        // The read and info structs are made and destroyed each iteration, so libpng's setup is
        // timed too, just as ReadPngImage's is.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Returns non-zero only when libpng jumps back after an error; it has to be set before the
        // first call that can fail.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("libpng failed");
            break;
        }
        // A new cursor at offset 0 each iteration, so every decode reads the file from its start.
        MemoryInput input{file.data(), file.size(), 0};
        png_set_read_fn(png, &input, ReadFromMemory);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        // 8-bit indices, as the sheet wants them: no palette expansion.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
        std::vector<png_bytep> rows(height);
        // Row y starts y * width bytes into one contiguous buffer.
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * width;
        png_read_image(png, rows.data());
        // Reads the chunks after the image data, so the whole file is consumed.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

BENCHMARK(BM_PngDecodeOrvale);
BENCHMARK(BM_PngDecodeLibpng);

}  // namespace
