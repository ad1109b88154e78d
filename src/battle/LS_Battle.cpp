/*
 * Runs the battle scene's frames and provides the services that its phases and the troop's event
 * pages call. Update keeps calling SetUpBattle until the battle has begun. After that, each frame
 * runs UpdateBattle and passes control to the command phase or to the turn, according to phase_.
 * Pauses inside the phases call Wait or SelectionFrame, which run nested frames through
 * UpdateBattle and answer false as soon as the results report the battle over. A page's abort is
 * only flagged and then carried out in UpdateBattle. Draw layers the backdrop, troop, weather,
 * windows, event message and timer.
 */
#include "battle/LS_Battle.h"

#include <algorithm>
#include <string>

#include "orvale/OrvaleDraw.h"
#include "platform/InputDevice.h"
#include "shell/MultiInput.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

namespace vandrel {
namespace {

// Holding either decision or shift lets Wait end early once its minimum has passed.
constexpr std::uint16_t kHurry = InputButton::Decision | InputButton::Shift;

}  // namespace

// views_ is declared before windows_ and message_, so it is built before the two windows that hold
// it; both window sets get the same services built from the game.
TLcfBattleScene::TLcfBattleScene(GameObjects& game)
    : TLcfScene(game),
      game_(game),
      views_(game.Actors(), game.Party()),
      windows_(TLcfWindowServices{game.System(), game.Input(), game.Database()}, game.Party(), game.Troop(), views_),
      messageContext_(
          game.Context(), [] { return 0; }, game.Flags().TestPlayMode),
      message_(TLcfWindowServices{game.System(), game.Input(), game.Database()}, views_, messageContext_),
      animation_(game.Files()),
      actions_(game.Context(), *this),
      scriptHost_(*this),
      environment_(game.Context()),
      scripter_(environment_, *this),
      commands_(*this, game),
      setUp_(*this, game, commands_),
      turn_(*this, game, actions_, scripter_),
      results_(*this, game, message_, pool_, scripter_) {
    // The troop plays animations through animation_ and tints its sprites with the field's screen
    // tone. Both hooks point into this scene, and the destructor clears them so the troop is never
    // left calling into a destroyed scene.
    animation_.PlaySound = [&game](const TLcfSound& sound) { game.System().PlaySound(sound); };
    game.Troop().Player = &animation_;
    game.Troop().ApplyScreenTone = [&game](TOrvaleSheet& sprite) { game.World().Screen().ColorSheet(sprite); };
}

TLcfBattleScene::~TLcfBattleScene() {
    game_.Troop().Player = nullptr;
    game_.Troop().ApplyScreenTone = nullptr;
}

// Only per-battle state is cleared here; the message pool and the script environment are not
// touched, which is why BeginBattle handles them itself.
void TLcfBattleScene::Reset() {
    TLcfScene::Reset();
    started_ = false;
    abortRequested_ = false;
    phase_ = kPartyCommand;
    setUp_.Reset();
    windows_.HideAll();
    message_.Hide();
    commands_.Reset();
    turn_.Reset();
    messageLine_ = 0;
    game_.Troop().Clear();
    game_.Troop().Animating = false;
    scripter_.Reset();
}

void TLcfBattleScene::BeginBattle() {
    // The environment is filled before anything else, so the troop's interpreter sees the current
    // field state from the first page it runs.
    ConnectScriptEnvironment();
    pool_.Clear();
    Reset();
    results_.Begin(game_.BattleStartsOnBlack);
    // Set last, so Update stops calling SetUpBattle only once the whole start has run.
    started_ = true;
}

void TLcfBattleScene::ConnectScriptEnvironment() {
    const TLcfgScriptEnvironment& field = game_.Events().Environment();
    // The map, roster, map state and pictures come from the field's environment, and input, audio,
    // flags and screen point at the game's own. Host is this scene's ScriptHost, so page commands
    // reach the battle rather than the map.
    environment_.Map = field.Map;
    environment_.Input = &game_.Input();
    environment_.Audio = &game_.Audio();
    environment_.Flags = &game_.Flags();
    environment_.Roster = field.Roster;
    environment_.MapState = field.MapState;
    environment_.Screen = &game_.World().Screen();
    environment_.Pictures = field.Pictures;
    environment_.Host = &scriptHost_;
}

// ------------------------------------------------------------------ frames

void TLcfBattleScene::Update() {
    // Once the battle is over, every step returns at once; the scene number
    // says where the game goes.
    if (!started_ && !setUp_.SetUpBattle()) return;
    // A false answer means the battle ended or was aborted in this frame, so no phase runs.
    if (!UpdateBattle()) return;
    switch (phase_) {
        case kPartyCommand: commands_.UpdatePartyCommand(); break;
        case kActorCommand: commands_.UpdateActorCommand(); break;
        // Every phase other than the two command phases is the execution phase.
        default: turn_.Update(); break;
    }
}

// Because phases and pauses call this through SelectionFrame, the troop's pages and the timer keep
// running during waits too.
bool TLcfBattleScene::UpdateBattle() {
    game_.World().Screen().Update();
    game_.Troop().UpdateFrame();
    windows_.UpdateAll();
    message_.Update();
    // The end sequence's own pauses run the screen but no longer the battle.
    if (results_.Ending()) return true;
    scripter_.RunBattle();
    if (results_.Over()) return false;
    TLcfgPartyInfo& party = game_.Party();
    // Thanks to short-circuiting, TickTimer is called only while the timer runs and counts in
    // battle. A page's abort request, or TickTimer answering true, ends the battle as kAbort.
    if (abortRequested_ || (party.TimerRunning && party.TimerInBattle && party.TickTimer())) {
        results_.EndBattle(kAbort);
        return false;
    }
    // The debug scene runs nested here, and the battle stays frozen until it leaves.
    if (game_.Flags().TestPlayMode && game_.Input().KeyNewPress(platform::Key::F9)) RunDebugScene();
    return true;
}

void TLcfBattleScene::RunDebugScene() {
    game_.SetCurrentScene(SceneNumber::Debug);
    TLcfScene& debug = game_.Scene(SceneNumber::Debug);
    // Loops until the debug scene sets another scene number.
    while (game_.CurrentScene() == SceneNumber::Debug) {
        game_.Input().Update();
        debug.Update();
        debug.FrameStep();
    }
}

// Worked example: Wait(10, 60) always runs 11 frames, because the check at frame 10 comes after
// that frame's own SelectionFrame. It then stops at the first later frame with decision or shift
// held, and runs at most 60 frames.
bool TLcfBattleScene::Wait(int minFrames, int maxFrames) {
    TMultiInput& input = game_.Input();
    game_.Draw().ResetTiming();
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (!SelectionFrame()) return false;
        if (frame >= minFrames && (input.Held() & kHurry) != 0) break;
    }
    // Holding cancel keeps the battle where it is.
    while ((input.Held() & InputButton::Cancel) != 0) {
        if (!SelectionFrame()) return false;
    }
    // Presses made during the pause are dropped, so whatever runs next does not read them again.
    input.Flush();
    return true;
}

bool TLcfBattleScene::SelectionFrame() {
    // Input is polled before the battle frame so the pages and windows see this frame's keys; the
    // frame is shown only while the battle goes on.
    game_.Input().Update();
    if (!UpdateBattle()) return false;
    FrameStep();
    return true;
}

bool TLcfBattleScene::BeginCommandPhase() {
    // The troop's events and the end checks may end the battle; in that case no command window
    // opens and false is returned.
    if (!results_.RunTroopEventsAndEndChecks()) return false;
    windows_.MessageWindow.Hide();
    commands_.Open();
    return true;
}

// ------------------------------------------------------------ the stage

void TLcfBattleScene::WriteMessage(int line, const std::string& text) {
    TLcfBattleMessageWindow& messages = windows_.MessageWindow;
    // Opening a hidden window empties all four lines, so the first message after a hidden stretch
    // starts in a blank window.
    if (!messages.IsShown()) messages.Open();
    messages.SetLine(line, text);
}

void TLcfBattleScene::ClearMessagesFrom(int line) {
    TLcfBattleMessageWindow& messages = windows_.MessageWindow;
    if (!messages.IsShown()) {
        // Open has already emptied every line, so there is nothing left to clear.
        messages.Open();
        return;
    }
    for (int i = std::max(line, 0); i < TLcfBattleMessageWindow::kLines; ++i) messages.SetLine(i, {});
}

void TLcfBattleScene::PlayAnimation(std::int32_t animationId, std::int32_t target) {
    game_.Troop().PlayAnimation(animationId, target);
}

bool TLcfBattleScene::AnimationRunning() const { return game_.Troop().Animating; }

void TLcfBattleScene::ShakeScreen(int strength, int speed, int frames) {
    game_.World().Screen().StartShake(strength, speed, frames);
}

void TLcfBattleScene::PlaySystemSound(TLcfSystemSoundKind kind) { game_.System().PlaySystemSound(kind); }

void TLcfBattleScene::PlaySound(const TLcfSound& sound) { game_.System().PlaySound(sound); }

// ------------------------------------------------------- the troop's events

void TLcfBattleScene::AbortBattle() {
    // Asked by a troop page from inside its interpreter, which must not be
    // reset under its own command: the end runs once the interpreter has
    // returned to UpdateBattle.
    abortRequested_ = true;
}

// A page switched scenes, so the battle is left without writing a result; the scene number is not
// used here.
void TLcfBattleScene::SceneSwitched(std::uint8_t /*scene*/) { results_.LeaveWithoutResult(); }

void TLcfBattleScene::ScriptHost::CallScene(std::uint8_t scene) {
    // Game over is faded out before the scene switches.
    if (scene == SceneNumber::GameOver) scene_.FadeOut(3);
    scene_.game_.SetCurrentScene(scene);
}

bool TLcfBattleScene::ScriptHost::ScreenVisible() const { return scene_.Screen().Brightness() > 0; }

void TLcfBattleScene::ScriptHost::EraseScreen(int transition) {
    // Calls the base scene's version directly, with the transition narrowed to 8 bits.
    scene_.TLcfScene::EraseScreen(static_cast<std::uint8_t>(transition));
}

void TLcfBattleScene::ScriptHost::ShowScreen(int transition) {
    scene_.TLcfScene::ShowScreen(static_cast<std::uint8_t>(transition));
}

void TLcfBattleScene::ScriptHost::SetMessageWindowChoices(int cancelChoice, std::function<void(int index)> target) {
    scene_.message_.CancelChoice = cancelChoice;
    scene_.message_.ResultTarget = std::move(target);
}

void TLcfBattleScene::ScriptHost::SetMessageWindowNumberInput(int digits, int variable) {
    scene_.message_.Digits = digits;
    scene_.message_.NumberVariable = variable;
}

// ---------------------------------------------------------------- drawing

void TLcfBattleScene::Draw() {
    TOrvaleBoard& screen = Screen();
    screen.Clear();
    TLcfgScreen& effects = game_.World().Screen();
    TOrvaleSheet& backdrop = setUp_.Backdrop();
    // A width of 0 means no backdrop is loaded. A loaded backdrop is tinted by the screen tone,
    // offset by the shake and drawn at its fixed size.
    if (backdrop.Width() > 0) {
        effects.ColorSheet(backdrop);
        backdrop.RebuildColorTable();
        screen.DrawSheet(effects.ShakeX, effects.ShakeY, backdrop,
                         {0, 0, TLcfBattleSetUp::kBackdropWidth, TLcfBattleSetUp::kBackdropHeight});
    }
    // The troop uses the same shake offset, so it moves together with the backdrop.
    game_.Troop().Draw(screen, effects.ShakeX, effects.ShakeY);
    effects.DrawWeather(screen);
    windows_.DrawAll(screen);
    // The event message window is drawn after the eight battle windows, so it covers them.
    if (message_.IsShown()) message_.Draw(screen);
    const TLcfgPartyInfo& party = game_.Party();
    // The timer is drawn only while it runs, is meant to be shown and counts in battle.
    if (party.TimerRunning && party.TimerShown && party.TimerInBattle) {
        game_.System().SystemGraphic.DrawTimer(screen, kTimerX, kTimerY, party.Timer);
    }
}

}  // namespace vandrel
