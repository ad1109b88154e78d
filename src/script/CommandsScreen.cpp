/*
 * Turns script lines into effects over the map. Erasing and showing go through the running scene;
 * tint, flash, shake and weather go to the environment's screen state. The pan goes to the party
 * character, and a map animation and a character's flash or visibility go to the scripter's
 * characters. Effects with a duration convert it with DurationFrames. When the line's wait flag is
 * set, they hold the script through WaitForDuration with the raw value; the pan and the animation
 * set the scripter's WaitFrames directly instead.
 */
#include "script/CommandsScreen.h"

#include "data/CharacterReference.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "script/CommandsMap.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_Character.h"
#include "state/LGD_Party.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsScreen {

namespace {

using CommandsMap::DurationFrames;
using CommandsMap::WaitForDuration;

// A negative transition stands for the system's setting of `kind`.
int TransitionOf(TLcfgCommandCall& call, TLcfTransitionKind kind) {
    // For example, -1 in an erase takes the system's teleport-erase transition, while 5 stays 5.
    const std::int32_t given = call.Line.Param(0);
    return given < 0 ? call.Scripter.Environment().Context.System.Transition(kind) : given;
}

}  // namespace

void EraseScreen(TLcfgCommandCall& call) {
    TLcfgScriptHost& scene = call.Scripter.Environment().Scene();
    // The message window is hidden whether or not a transition then runs.
    scene.HideMessageWindow();
    // Already black: no transition runs.
    if (scene.ScreenVisible()) scene.EraseScreen(TransitionOf(call, TLcfTransitionKind::TeleportErase));
}

void ShowScreen(TLcfgCommandCall& call) {
    TLcfgScriptHost& scene = call.Scripter.Environment().Scene();
    scene.HideMessageWindow();
    // Unlike erasing, showing always calls the scene, even when the screen is already visible.
    scene.ShowScreen(TransitionOf(call, TLcfTransitionKind::TeleportShow));
}

void TintScreen(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    if (TLcfgScreen* screen = call.Scripter.Environment().Screen) {
        screen->StartTint(line.Param(0), line.Param(1), line.Param(2), line.Param(3), DurationFrames(line.Param(4)));
    }
    // The wait is set even without a screen state, so the script still pauses for the given
    // duration.
    if (line.Param(5) != 0) WaitForDuration(call, line.Param(4));
}

void FlashScreen(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    if (TLcfgScreen* screen = call.Scripter.Environment().Screen) {
        screen->StartFlash(line.Param(0), line.Param(1), line.Param(2), line.Param(3), DurationFrames(line.Param(4)));
    }
    if (line.Param(5) != 0) WaitForDuration(call, line.Param(4));
}

void ShakeScreen(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    if (TLcfgScreen* screen = call.Scripter.Environment().Screen) {
        screen->StartShake(line.Param(0), line.Param(1), DurationFrames(line.Param(2)));
    }
    if (line.Param(3) != 0) WaitForDuration(call, line.Param(2));
}

void PanScreen(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    // If the party reference yields nothing, or something that is not a TLcfgParty, the command
    // ends.
    auto* party = dynamic_cast<TLcfgParty*>(call.Scripter.Environment().Events().Character(CharacterReference::Party));
    if (party == nullptr) return;
    switch (line.Param(0)) {
        case 0:
        // Mode 0 sets CameraFollows false and mode 1 sets it true; neither mode waits.
        case 1: party->CameraFollows = line.Param(0) != 0; return;
        // Mode 2 passes parameters 1 to 3 to StartPan. Mode 3 passes only parameter 3 to ResetPan.
        case 2: party->StartPan(line.Param(1), line.Param(2), line.Param(3)); break;
        case 3: party->ResetPan(line.Param(3)); break;
        default: return;
    }
    // Only modes 2 and 3 reach here. The wait is the number of frames the pan has left, read right
    // after it starts.
    if (line.Param(4) != 0) call.Scripter.WaitFrames = party->PanFramesLeft();
}

void Weather(TLcfgCommandCall& call) {
    if (TLcfgScreen* screen = call.Scripter.Environment().Screen) {
        screen->SetWeather(call.Line.Param(0), call.Line.Param(1));
    }
}

void ShowBattleAnimation(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgScriptEnvironment& environment = call.Scripter.Environment();
    TLcfgScreen* screen = environment.Screen;
    if (screen == nullptr) return;
    const std::int32_t animationId = line.Param(0);
    std::int32_t target = line.Param(1);
    // ThisEvent is replaced with the running frame's event id, so the screen receives a concrete
    // event.
    if (target == CharacterReference::ThisEvent) target = call.Frame.EventId;
    screen->ShowMapAnimation(animationId, target, line.Param(3) != 0);
    if (line.Param(2) != 0) {
        // The wait is two frames per animation frame; for example, 12 frames give 24. The database
        // is consulted only when waiting.
        call.Scripter.WaitFrames = environment.Context.Database.Animations().Animation(animationId).FrameCount() * 2;
    }
}

void HeroVisibility(TLcfgCommandCall& call) {
    // A parameter of 0 passes true to SetThroughFromHidden; any other value passes false.
    call.Scripter.CharacterById(CharacterReference::Party, call.Frame).SetThroughFromHidden(call.Line.Param(0) == 0);
}

void FlashCharacter(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgCharacter& character = call.Scripter.CharacterById(line.Param(0), call.Frame);
    character.StartFlash(line.Param(1), line.Param(2), line.Param(3), line.Param(4), DurationFrames(line.Param(5)));
    if (line.Param(6) != 0) WaitForDuration(call, line.Param(5));
}

}  // namespace vandrel::CommandsScreen
