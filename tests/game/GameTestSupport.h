#pragma once
// A small game and a headless player around it, built fresh for each test:
// a game folder with a default database and map tree, the display on an
// in-memory output with a virtual clock, the input object, and the owner of
// the game's objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "platform/Clock.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "platform/TestHelpers.h"
#include "resources/FakeGlyphs.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "support/HeadlessDraw.h"

namespace vandrel::testing {

// Writes a game that starts: a database and a map tree as the record
// classes save them, and a settings file that needs no runtime package.
// With `startMap` a new game can begin: the map tree starts the party at
// (0, 0) of map 1, a plain 20 x 15 map without a tileset picture.
inline void WriteSmallGame(const std::string& folder, bool startMap = false) {
    TLcfGameDatabase database;
    database.Save(folder + "/" + TLcfGameDatabase::kFileName);
    TLcfMapIndex mapTree;
    if (startMap) {
        mapTree.Obtain(1);
        mapTree.StartPosition.PartyMapId = 1;
        TLcfMap map;
        map.ResizeLayers();
        map.SaveToFile(folder + "/Map0001.lmu");
    }
    mapTree.Save(folder + "/" + TLcfMapIndex::kFileName);
    std::ofstream(folder + "/VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\nGameTitle=Small\n";
}

class HeadlessGame {
public:
    explicit HeadlessGame(shell::RunFlags runFlags = {.Seed = 7}) : box_(messages), draw(display, clock, events, box_) {
        flags = std::move(runFlags);
        std::filesystem::create_directories(folder.Path() / "game");
        WriteSmallGame(folder / "game");
        files = std::make_unique<shell::GameFiles>(folder / "game/", std::nullopt,
                                                   shell::UserFolders{folder / "config", folder / "data"});

        SetUpHeadlessDraw(draw, input);
        auto audioBackend = std::make_unique<platform::HeadlessAudio>();
        audio = audioBackend.get();
        game = std::make_unique<GameObjects>(*files, flags, draw, input,
                                             std::make_unique<shell::Cantrel>(std::move(audioBackend)),
                                             std::make_unique<FakeGlyphs>());
    }

    [[nodiscard]] TOrvaleBoard& Screen() { return *draw.ScreenBoard(); }
    // Lets `frames` frame times pass without a wait, as a slow frame would.
    void Stall(int frames) { clock.Advance(frames * 1000 / 60 + 1); }
    // Writes `image` as a BMP file at `relative` in the game folder.
    void WriteImage(const std::string& relative, const OrvaleImage& image) {
        const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
        std::filesystem::create_directories((folder.Path() / "game" / relative).parent_path());
        folder.Write("game/" + relative, std::string(bytes.begin(), bytes.end()));
    }

    TempFolder folder;
    std::ostringstream messages;
    platform::VirtualClock clock;
    platform::HeadlessDisplay display;
    platform::QueuedEvents events;

private:
    platform::StreamMessageBox box_;

public:
    TOrvaleDraw draw;
    TMultiInput input;
    platform::HeadlessAudio* audio = nullptr;
    shell::RunFlags flags;
    std::unique_ptr<shell::GameFiles> files;
    std::unique_ptr<GameObjects> game;
};

// A picture of the palette indices `index` gives; index c shows red c mod 32
// and green c div 32 in RGB565 units, so a screen pixel tells its index.
inline OrvaleImage IndexColourImage(int width, int height, int (*index)(int, int)) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(index(x, y));
    }
    for (int c = 0; c < 256; ++c) {
        image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>((c % 32) << 3),
                                                      static_cast<std::uint8_t>((c / 32) << 2), 0, 0};
    }
    return image;
}

// An RGB565 board of the screen's size filled by `pixel(x, y)`.
template <class F>
TOrvaleBoard PatternBoard(F pixel) {
    TOrvaleBoard board(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) board.ScanLine(y)[x] = pixel(x, y);
    }
    return board;
}

inline bool SamePixels(const TOrvaleBoard& a, const TOrvaleBoard& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels(), a.Pixels() + a.Width() * a.Height(), b.Pixels());
}

inline bool SamePixels(const std::vector<std::uint16_t>& presented, const TOrvaleBoard& b) {
    return presented.size() == static_cast<std::size_t>(b.Width() * b.Height()) &&
           std::equal(presented.begin(), presented.end(), b.Pixels());
}

}  // namespace vandrel::testing
