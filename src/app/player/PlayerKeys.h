#pragma once
// The player's own keys, beside the game's buttons and the display's keys:
// the screenshot key and the fast-forward key (and their pad buttons), as
// chosen in the player settings. Sees every event the display takes.

#include <bitset>
#include <functional>

#include "platform/InputDevice.h"
#include "shell/PlayerSettings.h"

namespace vandrel::player {

class PlayerKeys final : public platform::EventListener {
public:
    explicit PlayerKeys(const shell::PlayerSettings& settings);

    void OnEvent(const platform::Event& event) override;

    // Whether a fast-forward key or button is held now.
    [[nodiscard]] bool FastForwardHeld() const { return fastForwardKeys_.any() || fastForwardButtons_.any(); }
    // Whether the screenshot key or button went down since the last call.
    [[nodiscard]] bool TakeScreenshotRequest();
    // Whether the event is a press or release of one of these keys, which
    // must not count as "any key" (a movie's abort, for example).
    [[nodiscard]] bool IsOwnEvent(const platform::Event& event) const;

    // Called whenever FastForwardHeld changes.
    std::function<void(bool held)> FastForwardChanged;

private:
    [[nodiscard]] bool IsScreenshot(const platform::Event& event) const;
    [[nodiscard]] bool IsFastForward(const platform::Event& event) const;

    std::bitset<platform::KeyCodeCount> screenshotKeys_;
    std::bitset<platform::PadButtonCount> screenshotButtons_;
    std::bitset<platform::KeyCodeCount> fastForwardKeySet_;
    std::bitset<platform::PadButtonCount> fastForwardButtonSet_;
    // Which fast-forward keys and buttons are down now.
    std::bitset<platform::KeyCodeCount> fastForwardKeys_;
    std::bitset<platform::PadButtonCount> fastForwardButtons_;
    bool altHeld_ = false;
    bool screenshotRequested_ = false;
};

}  // namespace vandrel::player
