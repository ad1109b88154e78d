#pragma once
// The demo game for fuzz targets that need a running game: its database,
// map tree and maps built from demo/ into a temporary folder, with a blank
// picture of the right size for every name the data holds (the pictures
// themselves are drawn at build time, which the fuzz build leaves out), on
// the headless game harness the benchmarks use.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/kit/KitFormats.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "shell/RunFlags.h"
#include "support/HeadlessGameHarness.h"

#ifndef VANDREL_SOURCE_DIR
#error "the demo's source folder is needed"
#endif

namespace vandrel::fuzzing {

// Every short string of the data, as names of pictures.
inline void CollectNames(const kit::Json& json, std::set<std::string>& names) {
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (!text.empty() && text.size() < 40 && text.find_first_of("/\\.") == std::string::npos) names.insert(text);
    } else if (json.is_structured()) {
        for (const auto& item : json) CollectNames(item, names);
    }
}

// Each name gets a blank picture of its folder's size in every folder of
// pictures, so whatever the data shows finds a file.
inline void WritePlaceholderArt(const std::filesystem::path& folder, const std::set<std::string>& names) {
    struct Kind {
        const char* Folder;
        int Width;
        int Height;
    };
    for (const Kind& kind :
         {Kind{"FaceSet", 192, 192}, Kind{"CharSet", 288, 256}, Kind{"ChipSet", 480, 256}, Kind{"System", 160, 80},
          Kind{"Picture", 64, 48}, Kind{"Panorama", 320, 240}, Kind{"Backdrop", 320, 160}, Kind{"Monster", 64, 64},
          Kind{"Battle", 480, 96}, Kind{"Title", 320, 240}, Kind{"GameOver", 320, 240}}) {
        OrvaleImage image;
        image.Width = kind.Width;
        image.Height = kind.Height;
        image.PaletteSize = 256;
        image.Pixels.assign(static_cast<std::size_t>(kind.Width * kind.Height), 0);
        const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Xyz);
        std::filesystem::create_directories(folder / kind.Folder);
        for (const std::string& name : names) {
            std::ofstream(folder / kind.Folder / (name + ".xyz"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
}

// Builds the demo's data files from their JSON source into `folder`.
inline void BuildDemo(const std::filesystem::path& folder) {
    std::set<std::string> names;
    const std::filesystem::path source = std::filesystem::path(VANDREL_SOURCE_DIR) / "demo";
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".json")) continue;
        std::ifstream in(entry.path());
        const kit::Json json = kit::Json::parse(in);
        CollectNames(json, names);
        const kit::DataFileKind* kind = kit::KindOfFormat(json.at("format").get<std::string>());
        const std::vector<std::uint8_t> bytes = kind->Build(json);
        std::ofstream(folder / name.substr(0, name.size() - 5), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    WritePlaceholderArt(folder, names);
}

// The demo in a folder of its own (removed again at exit) on the headless
// game harness. Events pushed to Events() reach the input at the next
// frame wait.
class DemoGame {
public:
    explicit DemoGame(const std::string& purpose)
        : harness_(purpose + "-fuzz", BuildDemo, std::make_unique<bench::BoxGlyphs>(false),
                   shell::RunFlags{.Seed = 1}) {
        harness_.Game().SaveClock = [] { return 46000.5; };
        harness_.Show();
    }

    [[nodiscard]] GameObjects& Game() { return harness_.Game(); }
    [[nodiscard]] TOrvaleDraw& Draw() { return harness_.Draw(); }
    [[nodiscard]] platform::QueuedEvents& Events() { return harness_.Events(); }
    [[nodiscard]] std::filesystem::path GameFolder() const { return harness_.GameFolder(); }

private:
    bench::HeadlessGameHarness harness_;
};

}  // namespace vandrel::fuzzing
