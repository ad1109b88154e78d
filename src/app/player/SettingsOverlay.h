#pragma once
// Runs the settings screen over whatever the screen shows (the running game,
// or a game library), from inside a frame wait: nothing of the game runs
// while it is open, the frame ends keep coming (so music plays on and
// scripted input arrives) and each choice acts at once. When the screen
// closes its choices are saved into the per-user settings file; a save that
// fails says so on the screen and leaves the old file whole.

#include <memory>
#include <string>
#include <vector>

#include "app/player/DisplayHost.h"
#include "orvale/OrvaleDraw.h"
#include "platform/InputDevice.h"
#include "scenes/SettingsScreen.h"
#include "shell/PlayerSettings.h"

namespace vandrel {
class TLcfSystemGraphic;
class TMultiInput;
namespace shell {
class Cantrel;
}
}  // namespace vandrel

namespace vandrel::player {

// What the settings act on while the player runs.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    [[nodiscard]] virtual const shell::PlayerSettings& CurrentSettings() const = 0;
    virtual void ApplySettings(const shell::PlayerSettings& settings) = 0;
    // How the controller in use names its buttons.
    [[nodiscard]] virtual platform::PadLayout ControllerLayout() const { return platform::PadLayout::Xbox; }
    // The sound fonts to choose from, by path.
    [[nodiscard]] virtual std::vector<std::string> SoundFonts() const { return {}; }
};

// The running player: the window and keys of the display host, and the
// volumes of the running game's audio (none while a game library shows).
class PlayerSettingsTarget final : public SettingsTarget {
public:
    explicit PlayerSettingsTarget(DisplayHost& host) : host_(host) {}
    // The audio the volumes and the sound font act on from now, which takes
    // the settings' volumes at once; nullptr when no game runs. The game in
    // `gameFolder` may bring a sound font of its own, which stays.
    void SetAudio(shell::Cantrel* audio, std::string gameFolder = {});
    [[nodiscard]] const shell::PlayerSettings& CurrentSettings() const override;
    void ApplySettings(const shell::PlayerSettings& settings) override;
    [[nodiscard]] platform::PadLayout ControllerLayout() const override { return host_.Keys().ControllerLayout(); }
    [[nodiscard]] std::vector<std::string> SoundFonts() const override;

private:
    DisplayHost& host_;
    shell::Cantrel* audio_ = nullptr;
    std::string gameFolder_;
};

class SettingsOverlay final : public platform::EventListener {
public:
    // Everything given must outlive this object. `input` is flushed after
    // the screen closes, so that no key pressed on it reaches the game.
    SettingsOverlay(TOrvaleDraw& draw, TMultiInput& input, TLcfSystemGraphic& graphic, SettingsTarget& target,
                    std::string settingsFile);

    // Shows the screen until it is closed. Does nothing when it is open
    // already (F1 on the screen closes it instead).
    void Run();
    [[nodiscard]] bool Open() const { return screen_ != nullptr; }

    void OnEvent(const platform::Event& event) override;

private:
    void Frame(TOrvaleBoard& board, const TOrvaleBoard& backdrop);
    // Saves when something changed; false when the save failed and the
    // screen stays open to say so.
    bool SaveOnClose();

    TOrvaleDraw& draw_;
    TMultiInput& input_;
    TLcfSystemGraphic& graphic_;
    SettingsTarget& target_;
    std::string settingsFile_;
    std::unique_ptr<SettingsScreen> screen_;
    bool saveFailed_ = false;
};

}  // namespace vandrel::player
