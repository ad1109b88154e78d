#pragma once
// The player's own keys, beside the game's buttons and the display's keys:
// the screenshot key and the fast-forward key (and their pad buttons), as
// chosen in the player settings, and F1 for the settings screen. Sees every
// event the display takes.

#include <bitset>
#include <functional>

#include "platform/InputDevice.h"
#include "platform/PadStates.h"
#include "shell/PlayerSettings.h"

namespace vandrel::player {

class PlayerKeys final : public platform::EventListener {
public:
    explicit PlayerKeys(const shell::PlayerSettings& settings);

    // Takes new keys and a new fast-forward mode; fast-forward ends.
    void Apply(const shell::PlayerSettings& settings);

    void OnEvent(const platform::Event& event) override;

    // Whether fast-forward is on now: a key or button held, or in toggle
    // mode switched on by the last press.
    [[nodiscard]] bool FastForwardHeld() const {
        return toggle_ ? toggledOn_ : fastForwardKeys_.any() || FastForwardButtonHeld();
    }
    // Whether the screenshot key or button went down since the last call.
    [[nodiscard]] bool TakeScreenshotRequest();
    // Whether F1 went down since the last call.
    [[nodiscard]] bool TakeSettingsRequest();
    // Whether the event is a press or release of one of these keys, which
    // must not count as "any key" (a movie's abort, for example).
    [[nodiscard]] bool IsOwnEvent(const platform::Event& event) const;

    // How the controller plugged in or pressed last names its buttons.
    [[nodiscard]] platform::PadLayout ControllerLayout() const { return controllerLayout_; }

    // Called whenever FastForwardHeld changes.
    std::function<void(bool held)> FastForwardChanged;

private:
    [[nodiscard]] bool IsScreenshot(const platform::Event& event) const;
    [[nodiscard]] bool IsFastForward(const platform::Event& event) const;
    [[nodiscard]] bool FastForwardButtonHeld() const { return (pads_.Held() & fastForwardButtonSet_).any(); }

    std::bitset<platform::KeyCodeCount> screenshotKeys_;
    std::bitset<platform::PadButtonCount> screenshotButtons_;
    std::bitset<platform::KeyCodeCount> fastForwardKeySet_;
    std::bitset<platform::PadButtonCount> fastForwardButtonSet_;
    // Which fast-forward keys are down now, and what each controller holds.
    std::bitset<platform::KeyCodeCount> fastForwardKeys_;
    platform::PadStates pads_;
    platform::PadLayout controllerLayout_ = platform::PadLayout::Xbox;
    bool altHeld_ = false;
    bool screenshotRequested_ = false;
    bool settingsRequested_ = false;
    bool toggle_ = false;
    bool toggledOn_ = false;
};

}  // namespace vandrel::player
