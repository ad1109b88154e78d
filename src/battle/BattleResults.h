#pragma once
// How a battle ends: the checks for victory and defeat between the troop's
// pages, the victory with its experience, gold and drops, the defeat, and
// the end sequence that writes the result and hands over to the field or to
// game over. Also the way out without a result when a troop page has handed
// over to another scene.

#include <cstdint>

namespace vandrel {

class GameObjects;
class TLcfBattlePhaseHost;
class TLcfMessagePool;
class TLcfMessageWindow;
class TLcfgBattleScripter;

class TLcfBattleResults {
public:
    // All outlive the results; the scene owns them. The message window and
    // its pool show the victory and defeat lines.
    TLcfBattleResults(TLcfBattlePhaseHost& host, GameObjects& game, TLcfMessageWindow& message, TLcfMessagePool& pool,
                      TLcfgBattleScripter& scripter);

    // A battle has begun; `fieldHidden`: the field was black already, so
    // the end does not show it again.
    void Begin(bool fieldHidden);
    // The battle has ended; cleared when the next one begins.
    [[nodiscard]] bool Over() const { return over_; }
    // The end sequence is running: its pauses run the screen, no longer the
    // battle.
    [[nodiscard]] bool Ending() const { return ending_; }

    // The troop's pages between actions and the checks for victory and
    // defeat; false once the battle has ended.
    bool RunTroopEventsAndEndChecks();
    // The end sequence with `result`.
    void EndBattle(std::uint8_t result);
    // Leaves as the end sequence would, but without a result: the troop and
    // the windows go, the next battle starts afresh.
    void LeaveWithoutResult();

private:
    // False when the battle has ended by victory or defeat.
    bool CheckBattleEnd();
    void Victory();
    void Defeat();
    // Shows the pooled lines a page at a time in the message window.
    bool ShowQueuedMessages();
    void ReturnToField(std::uint8_t result);

    TLcfBattlePhaseHost& host_;
    GameObjects& game_;
    TLcfMessageWindow& message_;
    TLcfMessagePool& pool_;
    TLcfgBattleScripter& scripter_;
    bool fieldHidden_ = false;
    bool ending_ = false;
    bool over_ = false;
};

}  // namespace vandrel
