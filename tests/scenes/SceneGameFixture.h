#pragma once
// What the small games of the title, menu and shop tests share: the headless
// player around a game folder with a start map, the scenes a test builds
// (the others stand idle), the frame loop as the player runs it, keys, the
// system sounds played, and pictures written into the game folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "support/FrameLoop.h"
#include "support/SceneSlots.h"

namespace vandrel::testing {

constexpr int kFaceIndex = 120;  // face f of the face set

// A run with the logos shown once, and a test play without them.
inline shell::RunFlags WithLogos() {
    shell::RunFlags flags;
    flags.Seed = 7;
    return flags;
}

inline shell::RunFlags NoLogos(bool showTitle = true) {
    shell::RunFlags flags = WithLogos();
    flags.TestPlayMode = true;
    flags.ShowTitle = showTitle;
    flags.ShowLogos = false;
    return flags;
}

class SceneGame {
public:
    explicit SceneGame(shell::RunFlags flags) : player(std::move(flags)) { WriteSmallGame(GameFolder(), true); }

    GameObjects& Game() { return *player.game; }
    [[nodiscard]] std::string GameFolder() const { return (player.folder.Path() / "game").string(); }
    void SaveDatabase(TLcfGameDatabase& database) { database.Save(GameFolder() + "/" + TLcfGameDatabase::kFileName); }
    // The four menu sounds as empty files, named by the system record.
    void AddMenuSounds(TLcfGameDatabase& database) {
        const char* sounds[] = {"cursor", "decision", "cancel", "buzzer"};
        for (int i = 0; i < 4; ++i) {
            player.folder.Write(std::string("game/Sound/") + sounds[i] + ".wav", "");
            database.System().SystemSound(i).FileName = sounds[i];
        }
    }

    template <typename Scene>
    Scene& Install(int number) {
        return InstallScene<Scene>(Game(), number);
    }
    void InstallIdleScenes() { testing::InstallIdleScenes(Game()); }

    void Key(platform::Key key, bool down) { testing::SendKey(player.input, key, down); }
    // One pass of the frame loop: a scene that hands over is not drawn, the
    // next one takes its first update in the same frame. The game's frame
    // counter stays, so walking sprites keep their pose in the pictures.
    void Frame() { RunFrame(Game(), {.CountFrame = false, .MaxHandOvers = 2}); }
    void Frames(int count) { RunFrames(Game(), count, {.CountFrame = false, .MaxHandOvers = 2}); }
    // The frames waited so far, those the scenes wait themselves included.
    [[nodiscard]] std::int64_t Frames() const { return player.draw.FramesWaited(); }
    // A key down for one frame, then up for one.
    void Press(platform::Key key) {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }
    void Decide() { Press(platform::Key::Z); }
    void Cancel() { Press(platform::Key::X); }
    void Up() { Press(platform::Key::Up); }
    void Down() { Press(platform::Key::Down); }
    void Left() { Press(platform::Key::Left); }
    void Right() { Press(platform::Key::Right); }

    // The system sounds played since the last call, by file name.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const std::string& call : player.audio->Calls()) {
            if (!call.starts_with("PlaySound ")) continue;
            const std::size_t slash = call.rfind('/');
            names.push_back(call.substr(slash + 1, call.find(".wav") - slash - 1));
        }
        player.audio->ClearCalls();
        return names;
    }
    bool AudioCalled(const std::string& prefix) const {
        for (const std::string& call : player.audio->Calls()) {
            if (call.starts_with(prefix)) return true;
        }
        return false;
    }

    // Face f of a 192 x 192 face set, four faces a row, in index kFaceIndex + f.
    static int FaceIndexAt(int x, int y) { return kFaceIndex + x / 48 + 4 * (y / 48); }
    // A picture of the indices `pixel` gives, index c in colour (c, 0, 255).
    static OrvaleImage IndexedImage(int width, int height, int (*pixel)(int, int)) {
        OrvaleImage image;
        image.Width = width;
        image.Height = height;
        image.Pixels.assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(pixel(x, y));
        }
        for (int c = 1; c < 256; ++c)
            image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 0, 255, 0};
        return image;
    }
    void WriteImage(const std::string& relative, const OrvaleImage& image) { player.WriteImage(relative, image); }

    HeadlessGame player;
};

}  // namespace vandrel::testing
