#pragma once
// Whole-picture comparisons with small PNG files in tests/fixtures/golden/.
// Run a test with VANDREL_UPDATE_GOLDEN=1 to (re)write its pictures; look at
// them before committing. VANDREL_GOLDEN_PREVIEW=DIR also writes a copy
// magnified four times into DIR, for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "orvale/OrvaleImage.h"
#include "orvale/OrvaleSheet.h"
#include "platform/FileSystem.h"

namespace vandrel::testing {

// The board as a 24-bit image (blue, green, red), each RGB565 channel
// widened to 8 bits by repeating its top bits.
inline OrvaleImage BoardImage(const TOrvaleBoard& board, int scale = 1) {
    OrvaleImage image;
    image.Width = board.Width() * scale;
    image.Height = board.Height() * scale;
    image.BitsPerPixel = 24;
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height * 3);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const std::uint16_t p = board.ScanLine(y / scale)[x / scale];
            const int r = (p >> 11) & 31;
            const int g = (p >> 5) & 63;
            const int b = p & 31;
            std::uint8_t* out = image.Row(y) + 3 * x;
            out[0] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
            out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
            out[2] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
        }
    }
    return image;
}

// A sheet through its own colour table, drawn opaque onto a board.
inline TOrvaleBoard SheetBoard(TOrvaleSheet& sheet) {
    TOrvaleBoard board(sheet.Width(), sheet.Height());
    const bool transparent = sheet.Transparent;
    sheet.Transparent = false;
    sheet.RebuildColorTable();
    board.DrawSheet(0, 0, sheet, sheet.GetBounds());
    sheet.Transparent = transparent;
    return board;
}

inline ::testing::AssertionResult MatchesGolden(const TOrvaleBoard& board, const std::string& name) {
    const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/fixtures/golden/" + name + ".png";
    const OrvaleImage actual = BoardImage(board);
    if (const char* preview = std::getenv("VANDREL_GOLDEN_PREVIEW")) {
        const auto bytes = WriteImage(BoardImage(board, 4), OrvaleImageFormat::Png);
        platform::WriteWholeFile(std::string(preview) + "/" + name + ".png", bytes);
    }
    if (std::getenv("VANDREL_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        platform::WriteWholeFile(path, WriteImage(actual, OrvaleImageFormat::Png));
        return ::testing::AssertionSuccess();
    }
    OrvaleImage expected;
    try {
        expected = ReadImage(platform::ReadWholeFile(path));
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << name << ": " << error.what();
    }
    if (expected.Width != actual.Width || expected.Height != actual.Height || expected.BitsPerPixel != 24) {
        return ::testing::AssertionFailure() << name << ": size " << actual.Width << "x" << actual.Height << ", golden "
                                             << expected.Width << "x" << expected.Height;
    }
    for (int y = 0; y < actual.Height; ++y) {
        for (int x = 0; x < actual.Width; ++x) {
            const std::uint8_t* a = actual.Row(y) + 3 * x;
            const std::uint8_t* e = expected.Row(y) + 3 * x;
            if (a[0] != e[0] || a[1] != e[1] || a[2] != e[2]) {
                return ::testing::AssertionFailure() << name << ": first difference at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatchesGolden(TOrvaleSheet& sheet, const std::string& name) {
    return MatchesGolden(SheetBoard(sheet), name);
}

}  // namespace vandrel::testing
