#pragma once
// The battle scene: sets the troop up from the hand-over of whoever started
// the battle (an event, a random encounter, the battle test), announces the
// monsters, then repeats turns of a command phase (the party's and each
// actor's commands) and an execution phase in which every battler acts once
// by its turn key, with the troop's event pages between actions. It ends in
// victory with its rewards, defeat, escape or abort, writes the result for
// the event that started it and returns to the field or to game over.
//
// The scene runs the frames and holds what the phases share; set-up,
// commands, turns and results are units of their own that reach it through
// TLcfBattlePhaseHost. Every pause runs nested frames inside Update. Once the
// battle has ended, every pause and step answers false (or returns at once),
// and the loops return one by one back to Update; the scene number says
// where the game goes.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/BattleActions.h"
#include "battle/BattleCommandPhase.h"
#include "battle/BattlePhaseHost.h"
#include "battle/BattleResults.h"
#include "battle/BattleSetUp.h"
#include "battle/BattleTurn.h"
#include "battle/BattleWindows.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleSheet.h"
#include "resources/GR_Animation.h"
#include "scenes/GameWindows.h"
#include "scenes/MessageWindow.h"
#include "script/BattleHost.h"
#include "script/LGD_BattleScripter.h"
#include "script/SceneCalls.h"
#include "script/ScriptHost.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfgUnitItem;

class TLcfBattleScene : public TLcfScene, public TLcfBattlePhaseHost, public TLcfgBattleHost {
public:
    static constexpr int kTimerX = 4;
    static constexpr int kTimerY = 140;

    // The owner outlives the scene. Installs the troop's animation player
    // and screen tone; the destructor takes them back.
    explicit TLcfBattleScene(GameObjects& game);
    ~TLcfBattleScene() override;

    void Reset() override;
    void Update() override;
    void Draw() override;

    // --- what the phases share ---
    [[nodiscard]] TLcfBattleWindows& Windows() override { return windows_; }
    [[nodiscard]] TLcfgBattleCall& HandOver() override { return handOver_; }
    [[nodiscard]] const TLcfgBattleCall& HandOver() const { return handOver_; }
    void SetPhase(std::uint8_t phase) override { phase_ = phase; }
    bool UpdateBattle() override;
    void ShowFrame() override { FrameStep(); }
    bool SelectionFrame() override;
    void BeginBattle() override;
    void ResetBattle() override { Reset(); }
    void ShowBattle(std::uint8_t transition) override { ShowScreen(transition); }
    void EraseBattle(std::uint8_t transition) override { EraseScreen(transition); }
    bool BeginCommandPhase() override;
    bool RunTroopEventsAndEndChecks() override { return results_.RunTroopEventsAndEndChecks(); }
    void StartTurn() override { turn_.Start(); }
    void EndBattle(std::uint8_t result) override { results_.EndBattle(result); }

    // --- the stage the actions play on ---
    void WriteMessage(int line, const std::string& text) override;
    void ClearMessagesFrom(int line) override;
    int& MessageLine() override { return messageLine_; }
    [[nodiscard]] bool Wait(int minFrames, int maxFrames) override;
    [[nodiscard]] bool BattleOver() const override { return results_.Over(); }
    void PlayAnimation(std::int32_t animationId, std::int32_t target) override;
    [[nodiscard]] bool AnimationRunning() const override;
    void ShakeScreen(int strength, int speed, int frames) override;
    void PlaySystemSound(TLcfSystemSoundKind kind) override;
    void PlaySound(const TLcfSound& sound) override;

    // --- what the troop's events ask ---
    void ChangeBackdrop(const std::string& name) override { setUp_.ChangeBackdrop(name); }
    // Ends the battle with result 3 once the troop's interpreter has
    // returned from the command that asked.
    void AbortBattle() override;
    [[nodiscard]] bool EndRequested() const override { return abortRequested_; }
    void SceneSwitched(std::uint8_t scene) override;

    // --- for a look from outside ---
    // A battle has been set up and not yet ended.
    [[nodiscard]] bool Started() const { return started_; }
    [[nodiscard]] std::uint8_t Phase() const { return phase_; }
    [[nodiscard]] const TOrvaleSheet& Backdrop() const { return setUp_.Backdrop(); }
    // The battlers still to act this turn, in order.
    [[nodiscard]] const std::vector<TLcfgUnitItem*>& TurnOrder() const { return turn_.Order(); }
    // The message window of events and of the victory lines.
    [[nodiscard]] TLcfMessageWindow& EventMessageWindow() { return message_; }
    [[nodiscard]] const TLcfBattleCommandPhase& Commands() const { return commands_; }
    // The interpreter of the troop's battle event pages.
    [[nodiscard]] TLcfgBattleScripter& Scripter() { return scripter_; }

private:
    // What the troop's events see of the scene: the message window of
    // events, and the hand-overs that make sense in a battle.
    class ScriptHost final : public TLcfgScriptHost {
    public:
        explicit ScriptHost(TLcfBattleScene& scene) : scene_(scene) {}
        [[nodiscard]] bool MessageWindowExists() const override { return scene_.message_.IsShown(); }
        [[nodiscard]] int MessageWindowCloseState() const override { return scene_.message_.CloseState; }
        [[nodiscard]] bool MessageWindowStaysOpen() const override { return scene_.message_.StayOpen; }
        void CloseMessageWindow() override { scene_.message_.StartClose(); }
        void RequestTransfer(int, int, int, int) override {}
        void CallScene(std::uint8_t scene) override;
        void InnRest() override {}
        void CheckGameOver() override {}
        void HideMessageWindow() override { scene_.message_.Hide(); }
        [[nodiscard]] bool ScreenVisible() const override;
        void EraseScreen(int transition) override;
        void ShowScreen(int transition) override;
        // Over the battle, as on the map; the input is polled after it.
        void PlayMovie(const std::string& path, int x, int y, int width, int height) override {
            scene_.Host().Draw().PlayMovie(path, x, y, width, height);
            scene_.Host().Input().Update();
        }
        [[nodiscard]] int MessagePoolCount() const override { return scene_.pool_.Count(); }
        std::string TakeMessagePoolLine() override { return scene_.pool_.TakeFirst(); }
        void OpenMessageWindow() override { scene_.message_.Open(); }
        [[nodiscard]] int MessageWindowLineCount() const override { return scene_.message_.LineCount(); }
        void AddMessageWindowLine(const std::string& text) override { scene_.message_.AddLine(text); }
        void AddMessageWindowChoice(const std::string& text) override { scene_.message_.AddChoice(text); }
        void SetMessageWindowChoices(int cancelChoice, std::function<void(int index)> target) override;
        void SetMessageWindowNumberInput(int digits, int variable) override;

    private:
        TLcfBattleScene& scene_;
    };

    // The game's script environment with this scene as the host.
    void ConnectScriptEnvironment();
    void RunDebugScene();

    GameObjects& game_;
    TLcfGamePartyView views_;
    TLcfBattleWindows windows_;
    TLcfGameMessageContext messageContext_;
    TLcfMessagePool pool_;
    TLcfMessageWindow message_;
    TLcfAnimationGraphic animation_;
    // After the animation player and the stage it plays on.
    TLcfBattleActions actions_;
    ScriptHost scriptHost_;
    // Filled from the game's at every battle start.
    TLcfgScriptEnvironment environment_;
    TLcfgBattleScripter scripter_;
    TLcfgBattleCall handOver_;
    // The phases, after everything they are given.
    TLcfBattleCommandPhase commands_;
    TLcfBattleSetUp setUp_;
    TLcfBattleTurn turn_;
    TLcfBattleResults results_;
    std::uint8_t phase_ = kPartyCommand;
    int messageLine_ = 0;
    bool started_ = false;
    // A troop page asked for the end (AbortBattle).
    bool abortRequested_ = false;
};

}  // namespace vandrel
