#pragma once
// What the frame benchmarks and the fuzz targets that run a game share: a
// game written into a folder of its own under the temporary folder, the
// game objects built on a headless display with a virtual clock and silent
// audio, and the scenes chosen by the caller (every other scene number
// holds a scene that does nothing). The folder goes when the harness does.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "platform/Clock.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "platform/TestHelpers.h"
#include "scenes/LS_Field.h"
#include "script/EventCode.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/LS_Base.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "support/HeadlessDraw.h"
#include "support/SceneSlots.h"

namespace vandrel::bench {

// With `filled`, every glyph is a filled box, so text costs at least what
// real text costs; without, every glyph is empty.
class BoxGlyphs : public platform::Glyphs {
public:
    explicit BoxGlyphs(bool filled = true) {
        if (filled) mask_.Ink.fill(1);
    }
    const platform::GlyphMask& Glyph(platform::GlyphStyle, std::string_view) override { return mask_; }

private:
    platform::GlyphMask mask_;
};

// Blocks of 4 x 4 pixels in bands of colour, so that tiles and figures can
// be told apart in a picture; with `holes` one block in five is see-through.
inline void WriteSheet(const std::filesystem::path& path, int width, int height, bool holes) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int block = x / 4 + y / 4;
            image.Row(y)[x] = holes && block % 5 == 0
                                  ? 0
                                  : static_cast<std::uint8_t>(1 + (x / 16 * 13 + y / 16 * 29 + block % 3) % 255);
        }
    }
    for (int c = 0; c < 256; ++c) {
        image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c * 3),
                                                      static_cast<std::uint8_t>(c * 7), 0};
    }
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Actors 1 to `count`, named "MemberN", with every parameter 100 at every
// level.
inline void AddMembers(TLcfGameDatabase& database, int count) {
    for (int id = 1; id <= count; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.Name = "Member" + std::to_string(id);
        for (int p = 0; p < 6; ++p) {
            for (int level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) actor.SetParameter(p, level, 100);
        }
    }
}

// Appends a command line to an event script that a benchmark builds.
inline void AddScriptLine(TLcfEventScriptList& script, TEventCode code, int indent, std::initializer_list<int> params) {
    TLcfEventScriptLine& line = script.AddLine();
    line.Code = CodeNumber(code);
    line.Indent = indent;
    line.SetParamCount(static_cast<int>(params.size()));
    int i = 0;
    for (const int value : params) line.SetParam(i++, value);
}

class HeadlessGameHarness {
public:
    // `writeGame` fills the game folder it is given; the settings file that
    // makes the game carry the full runtime package is written after it.
    HeadlessGameHarness(std::string_view name, const std::function<void(const std::filesystem::path&)>& writeGame,
                        std::unique_ptr<platform::Glyphs> glyphs = std::make_unique<BoxGlyphs>(),
                        shell::RunFlags flags = {.Seed = 7})
        : flags_(std::move(flags)),
          folder_(testing::CreateUniqueTempFolder("vandrel-" + std::string(name) + "-")),
          box_(messages_),
          draw_(display_, clock_, events_, box_) {
        std::filesystem::create_directories(folder_ / "game");
        writeGame(folder_ / "game");
        std::ofstream(folder_ / "game/VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\n";
        files_ = std::make_unique<shell::GameFiles>((folder_ / "game/").string(), std::nullopt,
                                                    shell::UserFolders{folder_ / "config", folder_ / "data"});
        testing::SetUpHeadlessDraw(draw_, input_);
        game_ =
            std::make_unique<GameObjects>(*files_, flags_, draw_, input_,
                                          std::make_unique<shell::Cantrel>(std::make_unique<platform::HeadlessAudio>()),
                                          std::move(glyphs));
    }
    ~HeadlessGameHarness() {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HeadlessGameHarness(const HeadlessGameHarness&) = delete;
    HeadlessGameHarness& operator=(const HeadlessGameHarness&) = delete;

    // Loads the game's data files and resets its state.
    void Show() { game_->Show(); }

    // Installs a scene of type `Scene` under `number` and returns it.
    template <typename Scene>
    Scene& Install(int number) {
        return testing::InstallScene<Scene>(*game_, number);
    }
    // Fills every scene number still empty with an idle scene.
    void InstallIdleScenes() { testing::InstallIdleScenes(*game_); }

    // Loads the game and starts a new one on the field scene, with every
    // other scene idle.
    TLcfFieldScene& StartOnField() {
        Show();
        TLcfFieldScene& field = Install<TLcfFieldScene>(SceneNumber::Field);
        InstallIdleScenes();
        game_->NewGame();
        game_->SetCurrentScene(SceneNumber::Field);
        return field;
    }

    void Key(platform::Key key, bool down) { testing::SendKey(input_, key, down); }

    [[nodiscard]] GameObjects& Game() { return *game_; }
    [[nodiscard]] TOrvaleDraw& Draw() { return draw_; }
    [[nodiscard]] TMultiInput& Input() { return input_; }
    // Events pushed here reach the input at the next frame wait, as the
    // devices' do.
    [[nodiscard]] platform::QueuedEvents& Events() { return events_; }
    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }
    [[nodiscard]] std::filesystem::path GameFolder() const { return folder_ / "game"; }
    [[nodiscard]] std::uint16_t Pixel(int x, int y) { return draw_.ScreenBoard()->ScanLine(y)[x]; }

private:
    shell::RunFlags flags_;
    std::filesystem::path folder_;
    std::ostringstream messages_;
    platform::VirtualClock clock_;
    platform::HeadlessDisplay display_;
    platform::QueuedEvents events_;
    platform::StreamMessageBox box_;
    TOrvaleDraw draw_;
    TMultiInput input_;
    std::unique_ptr<shell::GameFiles> files_;
    std::unique_ptr<GameObjects> game_;
};

}  // namespace vandrel::bench
