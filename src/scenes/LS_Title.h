#pragma once
// The start-up logos and the title screen: on the first title of a run the
// three logos compiled into the program, then the game's title picture and
// music with the commands new game, continue and shut down. Continue is
// greyed out (and answers with the buzzer) while no save slot holds a game.

#include <string>

#include "game/GameObjects.h"
#include "orvale/OrvaleSheet.h"
#include "scenes/GameWindows.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfTitleScene : public TLcfScene {
public:
    // Cursor positions of the three commands.
    static constexpr int kNewGame = 0;
    static constexpr int kContinue = 1;
    static constexpr int kShutDown = 2;
    // The three start-up logos among the program's resources.
    static constexpr const char* kLogoNames[] = {"LOGO1", "LOGO2", "LOGO3"};

    // The owner outlives the scene.
    explicit TLcfTitleScene(GameObjects& game);

    void Reset() override;
    void Update() override;
    void Draw() override;

    [[nodiscard]] TLcfWindow& CommandWindow() { return window_; }

    // The logos or the title picture.
    TOrvaleSheet Sheet;
    // The scene has prepared itself since its last reset.
    bool SetUpDone = false;
    // True after a reset, false once the scene has been left for the load
    // screen or a new game.
    bool FirstVisit = true;
    // Some save slot holds a game (read when the title is set up).
    bool AnySave = false;

private:
    void SetUpTitle();
    void ShowLogo(const std::string& name);
    void LeaveTitle();
    void StartNewGame();
    void OpenLoadScreen();
    [[noreturn]] void ShutDown();

    GameObjects& game_;
    TLcfWindow window_;
};

}  // namespace vandrel
