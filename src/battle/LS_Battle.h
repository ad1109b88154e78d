#pragma once
// The battle scene: sets the troop up from the hand-over of whoever started
// the battle (an event, a random encounter, the battle test), announces the
// monsters, then repeats turns of a command phase (the party's and each
// actor's commands) and an execution phase in which every battler acts once
// by its turn key, with the troop's event pages between actions. It ends in
// victory with its rewards, defeat, escape or abort, writes the result for
// the event that started it and returns to the field or to game over.
//
// Every pause runs nested frames inside Update. Once the battle has ended,
// every pause and step answers false (or returns at once), and the loops
// return one by one back to Update; the scene number says where the game
// goes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleActions.h"
#include "battle/BattleCommandPhase.h"
#include "battle/BattleStage.h"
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

class TLcfgPlayerItem;
class TLcfgUnitItem;

class TLcfBattleScene : public TLcfScene, public TLcfBattleStage, public TLcfgBattleHost {
public:
    enum : std::uint8_t { kPartyCommand = 0, kActorCommand = 1, kTurnExecution = 2 };
    enum : std::uint8_t { kVictory = 0, kEscape = 1, kDefeat = 2, kAbort = 3 };
    static constexpr int kBackdropWidth = 320;
    static constexpr int kBackdropHeight = 160;
    static constexpr int kTimerX = 4;
    static constexpr int kTimerY = 140;

    // The owner outlives the scene. Installs the troop's animation player
    // and screen tone; the destructor takes them back.
    explicit TLcfBattleScene(GameObjects& game);
    ~TLcfBattleScene() override;

    void Reset() override;
    void Update() override;
    void Draw() override;

    // The backdrop becomes picture BackdropName of the "Backdrop" folder
    // (empty without a name).
    void LoadBackdrop();
    // Ends the battle with result 3 once the troop's interpreter has
    // returned from the command that asked.
    void AbortBattle() override;
    [[nodiscard]] bool EndRequested() const override { return abortRequested_; }
    // The per-frame bookkeeping of every pause and loop: screen effects,
    // monsters and animation, windows, the troop's events, the timer.
    // False once the battle has ended (in this frame or before).
    bool UpdateBattle();

    // --- the stage the actions play on ---
    void WriteMessage(int line, const std::string& text) override;
    void ClearMessagesFrom(int line) override;
    int& MessageLine() override { return messageLine_; }
    [[nodiscard]] bool Wait(int minFrames, int maxFrames) override;
    [[nodiscard]] bool BattleOver() const override { return over_; }
    void PlayAnimation(std::int32_t animationId, std::int32_t target) override;
    [[nodiscard]] bool AnimationRunning() const override;
    void ShakeScreen(int strength, int speed, int frames) override;
    void PlaySystemSound(TLcfSystemSoundKind kind) override;
    void PlaySound(const TLcfSound& sound) override;

    // --- what the troop's events ask ---
    void ChangeBackdrop(const std::string& name) override;
    void SceneSwitched(std::uint8_t scene) override;

    // Set by the starter (through the hand-over) before the first Update.
    std::int32_t TroopId = 0;
    std::string BackdropName;
    bool CanEscape = true;
    bool ContinueOnDefeat = false;
    bool FirstStrike = false;
    TLcfgBranchResult ResultTarget;

    TOrvaleSheet Backdrop;
    std::uint8_t Phase = kPartyCommand;
    TLcfBattleStatusWindow StatusWindow;
    TLcfBattleCommandWindow PartyCommandWindow;
    TLcfBattleCommandWindow ActorCommandWindow;
    TLcfSkillWindow SkillWindow;
    TLcfItemWindow ItemWindow;
    TLcfBattleStatusWindow TargetStatusWindow;
    TLcfBattleMonsterWindow MonsterWindow;
    TLcfBattleMessageWindow MessageWindow;
    // The battlers still to act this turn, in order.
    std::vector<TLcfgUnitItem*> TurnOrder;
    // The field was black when the battle began: the end does not show it.
    bool FieldHidden = false;
    bool Started = false;

    // The message window of events and of the victory lines, and its pool.
    [[nodiscard]] TLcfMessageWindow& EventMessageWindow() { return message_; }
    [[nodiscard]] TLcfMessagePool& MessagePool() { return pool_; }
    [[nodiscard]] const TLcfBattleCommandPhase& Commands() const { return commands_; }
    // The interpreter of the troop's battle event pages.
    [[nodiscard]] TLcfgBattleScripter& Scripter() { return scripter_; }

private:
    // The command phase plays on the scene's windows and pauses.
    friend class TLcfBattleCommandPhase;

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

    // Copies the pending hand-over (if any) into the starter's fields.
    void TakeHandOver();
    // These and the loops below return false once the battle has ended.
    bool SetUpBattle();
    bool ShowAnnouncements(const std::vector<std::string>& lines);
    bool BeginCommandPhase();
    void UpdateTurnExecution();
    // One frame of a selection loop: input, bookkeeping, drawing.
    bool SelectionFrame();
    void StartTurn();
    void ExecuteTurn(TLcfgUnitItem& battler);
    [[nodiscard]] bool SkipsTurn(const TLcfgUnitItem& battler) const;
    bool PassStateTurns(TLcfgUnitItem& battler);
    bool ShowStateLine(const std::string& text);
    void CarryOutAction(TLcfgUnitItem& battler);
    // The troop's pages between actions and the checks for victory and
    // defeat (which end the battle).
    bool RunTroopEventsAndEndChecks();
    bool CheckBattleEnd();
    void Victory();
    void Defeat();
    // Shows the pooled lines a page at a time in the event message window.
    bool ShowQueuedMessages();
    // The end sequence: result, counters, erase, reset, the next scene.
    void EndBattle(std::uint8_t result);
    void RunDebugScene();
    [[nodiscard]] TLcfgUnitItem* ActionTarget(const TLcfgUnitItem& battler) const;

    GameObjects& game_;
    TLcfGamePartyView views_;
    TLcfGameMessageContext messageContext_;
    TLcfMessagePool pool_;
    TLcfMessageWindow message_;
    TLcfAnimationGraphic animation_;
    // After the animation player and the stage it plays on.
    TLcfBattleActions actions_;
    ScriptHost scriptHost_;
    TLcfBattleCommandPhase commands_;
    // The game's script environment with this scene as the host; filled
    // from the game's at every battle start.
    TLcfgScriptEnvironment environment_;
    TLcfgBattleScripter scripter_;
    int messageLine_ = 0;
    bool ending_ = false;
    // The battle has ended; cleared when the next one is set up.
    bool over_ = false;
    // A troop page asked for the end (AbortBattle).
    bool abortRequested_ = false;
};

}  // namespace vandrel
