/*
 * Shows the settings screen over a snapshot of the current screen board, inside the caller's frame
 * wait. BoardGuard saves the board, sets full brightness and routes events to the overlay, and it
 * undoes all three when it is destroyed. Run loops over frames, applies each change to the
 * SettingsTarget as it happens and saves only when the screen closes. PlayerSettingsTarget passes
 * changes on to the display host and, while a game runs, to its audio.
 */
#include "app/player/SettingsOverlay.h"

#include <utility>

#include "app/player/SoundFontChoice.h"
#include "platform/Exception.h"
#include "resources/GR_System.h"
#include "shell/Cantrel.h"
#include "shell/MultiInput.h"
#include "shell/PlayerSettingsWriter.h"

namespace vandrel::player {
namespace {

// Puts back what the screen changed on the board and the display, however
// the screen ends (closed, reset by F12, or the window closed).
class BoardGuard {
public:
    BoardGuard(TOrvaleDraw& draw, TOrvaleBoard& board, platform::EventListener& listener)
        : draw_(draw), board_(board), listener_(listener), brightness_(board.Brightness()) {
        backdrop_.SetSize(board.Width(), board.Height());
        backdrop_.CopyBoard(0, 0, board.GetBounds(), board);
        // Full brightness keeps the screen from being dimmed by a fade the game left on; the
        // destructor restores the old value.
        board_.SetBrightness(100);
        draw_.AddEventListener(listener_);
    }
    ~BoardGuard() {
        draw_.RemoveEventListener(listener_);
        // The snapshot goes back over whatever the screen drew, so the game sees its own picture
        // again.
        board_.CopyBoard(0, 0, backdrop_.GetBounds(), backdrop_);
        board_.SetBrightness(brightness_);
    }
    BoardGuard(const BoardGuard&) = delete;
    BoardGuard& operator=(const BoardGuard&) = delete;

    [[nodiscard]] const TOrvaleBoard& Backdrop() const { return backdrop_; }

private:
    TOrvaleDraw& draw_;
    TOrvaleBoard& board_;
    platform::EventListener& listener_;
    TOrvaleBoard backdrop_;
    int brightness_;
};

}  // namespace

SettingsOverlay::SettingsOverlay(TOrvaleDraw& draw, TMultiInput& input, TLcfSystemGraphic& graphic,
                                 SettingsTarget& target, std::string settingsFile)
    : draw_(draw), input_(input), graphic_(graphic), target_(target), settingsFile_(std::move(settingsFile)) {}

void SettingsOverlay::OnEvent(const platform::Event& event) {
    if (screen_) screen_->OnEvent(event);
}

void SettingsOverlay::Run() {
    TOrvaleBoard* board = draw_.ScreenBoard();
    // Run can be reached again from inside its own frame wait; this check stops a second screen
    // from opening. A null board means there is nothing to draw on.
    if (screen_ || board == nullptr) return;
    screen_ =
        std::make_unique<SettingsScreen>(target_.CurrentSettings(), target_.ControllerLayout(), target_.SoundFonts());
    saveFailed_ = false;
    // Declared before the guard, so it is destroyed after it. screen_ is cleared even when a frame
    // wait throws for a reset or a window close, so Open() is false afterwards.
    struct Closer {
        std::unique_ptr<SettingsScreen>& Screen;
        ~Closer() { Screen.reset(); }
    } closer{screen_};
    {
        const BoardGuard guard(draw_, *board, *this);
        // Starts from the screen's first settings, so nothing is applied until the user changes
        // something.
        shell::PlayerSettings applied = screen_->Settings();
        for (;;) {
            // A failed save reopens the screen and returns false, so the loop goes on and shows
            // the notice.
            if (screen_->Closed() && SaveOnClose()) break;
            if (!(screen_->Settings() == applied)) {
                applied = screen_->Settings();
                target_.ApplySettings(applied);
            }
            Frame(*board, guard.Backdrop());
            draw_.WaitFrame();
        }
    }
    // Runs after the guard has put the board back, so the restored picture is shown; the flush
    // drops keys pressed on the screen.
    draw_.Present();
    input_.Flush();
}

void SettingsOverlay::Frame(TOrvaleBoard& board, const TOrvaleBoard& backdrop) {
    screen_->Update();
    // The clean snapshot is copied first each frame, so the screen is always drawn over the
    // unchanged game picture.
    board.CopyBoard(0, 0, backdrop.GetBounds(), backdrop);
    screen_->Draw(board, graphic_);
    draw_.Present();
}

bool SettingsOverlay::SaveOnClose() {
    // The second close after a failed save leaves without saving.
    if (!screen_->Changed() || saveFailed_) return true;
    try {
        shell::SavePlayerSettings(settingsFile_, screen_->Settings());
        return true;
    } catch (const Exception& error) {
        saveFailed_ = true;
        screen_->Reopen();
        screen_->SetNotice(std::string("Not saved (Esc: leave): ") + error.what());
        return false;
    }
}

void PlayerSettingsTarget::SetAudio(shell::Cantrel* audio, std::string gameFolder) {
    audio_ = audio;
    gameFolder_ = std::move(gameFolder);
    // The folder is kept even when audio is null.
    if (audio_ == nullptr) return;
    const shell::PlayerSettings& settings = host_.Settings();
    audio_->Backend().SetPlayerVolumes(settings.MusicVolume, settings.SoundVolume);
}

const shell::PlayerSettings& PlayerSettingsTarget::CurrentSettings() const { return host_.Settings(); }

void PlayerSettingsTarget::ApplySettings(const shell::PlayerSettings& settings) {
    // Compared before the host takes the new settings, since after that the host's font would
    // already be the new one.
    const bool fontChanged = settings.SoundFont != host_.Settings().SoundFont;
    host_.ApplySettings(settings);
    if (audio_ == nullptr) return;
    audio_->Backend().SetPlayerVolumes(settings.MusicVolume, settings.SoundVolume);
    // Volumes go to the audio on every change, but the sound font is chosen again only when the
    // chosen font changed.
    if (fontChanged) audio_->Backend().SetSoundFont(ChooseSoundFont(gameFolder_, settings.SoundFont));
}

std::vector<std::string> PlayerSettingsTarget::SoundFonts() const {
    return SoundFontChoices(SoundFontFolders(), host_.Settings().SoundFont);
}

}  // namespace vandrel::player
