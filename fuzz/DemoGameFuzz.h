#pragma once
// The demo game for fuzz targets that need a running game: its database,
// map tree and maps built from demo/ into a temporary folder, with a blank
// picture of the right size for every name the data holds (the pictures
// themselves are drawn at build time, which the fuzz build leaves out), and
// a headless display, input and audio around the owner of the game.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/kit/KitFormats.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "platform/Clock.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"

#ifndef VANDREL_SOURCE_DIR
#error "the demo's source folder is needed"
#endif

namespace vandrel::fuzzing {

class NoGlyphs final : public platform::Glyphs {
public:
    const platform::GlyphMask& Glyph(platform::GlyphStyle, std::string_view) override { return mask_; }

private:
    platform::GlyphMask mask_;
};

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
    for (const Kind& kind : {Kind{"FaceSet", 192, 192}, Kind{"CharSet", 288, 256}, Kind{"ChipSet", 480, 256},
                             Kind{"System", 160, 80}, Kind{"Picture", 64, 48}, Kind{"Panorama", 320, 240},
                             Kind{"Backdrop", 320, 160}, Kind{"Monster", 64, 64}, Kind{"Battle", 480, 96},
                             Kind{"Title", 320, 240}, Kind{"GameOver", 320, 240}}) {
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
    std::ofstream(folder / "VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\n";
    WritePlaceholderArt(folder, names);
}

// The demo in a folder of its own (removed again at exit) and the headless
// objects a game runs on. The input object hears the queued events.
struct DemoGame {
    explicit DemoGame(const std::string& purpose)
        : folder(std::filesystem::temp_directory_path() /
                 ("vandrel-" + purpose + "-fuzz-" + std::to_string(::getpid()))),
          box(messages),
          draw(display, clock, events, box) {
        std::filesystem::create_directories(folder / "game");
        BuildDemo(folder / "game");
        files = std::make_unique<shell::GameFiles>((folder / "game/").string(), std::nullopt,
                                                   shell::UserFolders{(folder / "config").string(),
                                                                      (folder / "data").string()});
        flags.Seed = 1;
        draw.SetFrameRate(60);
        draw.SetMaxLag(20);
        draw.SetScreenMode(TOrvaleScreenMode::smWindow);
        draw.AddEventListener(input);
        draw.Initialize();
        game = std::make_unique<GameObjects>(*files, flags, draw, input,
                                             std::make_unique<shell::Cantrel>(std::make_unique<platform::HeadlessAudio>()),
                                             std::make_unique<NoGlyphs>());
        game->SaveClock = [] { return 46000.5; };
        game->Show();
    }
    ~DemoGame() {
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    std::filesystem::path folder;
    std::ostringstream messages;
    platform::VirtualClock clock;
    platform::HeadlessDisplay display;
    platform::QueuedEvents events;
    platform::StreamMessageBox box;
    TOrvaleDraw draw;
    TMultiInput input;
    shell::RunFlags flags;
    std::unique_ptr<shell::GameFiles> files;
    std::unique_ptr<GameObjects> game;
};

}  // namespace vandrel::fuzzing
