#pragma once
// What the battle's phases (set-up, commands, turns, results) share through
// the scene that runs them: the stage the actions play on, the windows, the
// starter's hand-over, the frames of the nested loops and the moves from one
// phase to the next. The battle scene implements it; each phase keeps its
// own state and reaches the others only through this.

#include <cstdint>

#include "battle/BattleStage.h"

namespace vandrel {

struct TLcfBattleWindows;
struct TLcfgBattleCall;

class TLcfBattlePhaseHost : public TLcfBattleStage {
public:
    // Which phase the next frame runs.
    enum : std::uint8_t { kPartyCommand = 0, kActorCommand = 1, kTurnExecution = 2 };
    // The result a battle writes for the event that started it.
    enum : std::uint8_t { kVictory = 0, kEscape = 1, kDefeat = 2, kAbort = 3 };

    [[nodiscard]] virtual TLcfBattleWindows& Windows() = 0;
    // What the starter handed over for the running battle; the first strike
    // is cleared once the first turn is done, the backdrop by troop pages.
    [[nodiscard]] virtual TLcfgBattleCall& HandOver() = 0;
    virtual void SetPhase(std::uint8_t phase) = 0;

    // --- frames of the nested loops ---
    // The per-frame bookkeeping: screen effects, monsters and animation,
    // windows, the troop's events, the timer. False once the battle has
    // ended (in this frame or before).
    [[nodiscard]] virtual bool UpdateBattle() = 0;
    // Draws and presents unless lagging, then waits for the next frame.
    virtual void ShowFrame() = 0;
    // One frame of a loop that reads keys: input, bookkeeping, drawing.
    [[nodiscard]] virtual bool SelectionFrame() = 0;

    // --- what set-up and the end ask of the scene ---
    // Readies the scene for the battle just handed over: the script
    // environment, everything reset, the battle marked as running.
    virtual void BeginBattle() = 0;
    // Everything of the last battle reset: troop, windows, phases, interpreter.
    virtual void ResetBattle() = 0;
    virtual void ShowBattle(std::uint8_t transition) = 0;
    virtual void EraseBattle(std::uint8_t transition) = 0;

    // --- moves between the phases; false once the battle has ended ---
    // The troop's pages and the end checks, then the party's commands.
    virtual bool BeginCommandPhase() = 0;
    // The troop's pages between actions and the checks for victory and
    // defeat (which end the battle).
    virtual bool RunTroopEventsAndEndChecks() = 0;
    // Every battler chooses and the turn order is drawn; the turn runs.
    virtual void StartTurn() = 0;
    // The end sequence: result, counters, erase, reset, the next scene.
    virtual void EndBattle(std::uint8_t result) = 0;
};

}  // namespace vandrel
