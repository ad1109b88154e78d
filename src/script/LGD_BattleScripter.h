#pragma once
// The battle interpreter: runs the troop's battle event pages during a
// battle. The battle scene owns one and drives it: Reset when the battle
// starts, NewTurn when a turn begins, StartNextPage between actions (as long
// as it starts pages, running frames in between while IsRunning), and
// RunBattle once per battle frame.
//
// It runs the commands of the other interpreters plus the battle-only ones
// (CommandsBattle), except the few that cannot act during a battle
// (transfers, vehicles, calls of the map's scenes, waits for map movement,
// effects drawn on the map), which it steps over. When a command hands over
// to another scene (game over, the title) it stops at once and tells the
// battle.
//
// Not saved: a battle never outlives a save.

#include <cstdint>
#include <set>

#include "script/BattleHost.h"
#include "script/LGD_Scripter.h"

namespace vandrel {

class TLcfBattleEventTrigger;
class TLcfMonGroupItem;

class TLcfgBattleScripter : public TLcfgBaseScripter {
public:
    // Both must outlive the interpreter. The environment's host shows the
    // messages of battle events.
    TLcfgBattleScripter(TLcfgScriptEnvironment& environment, TLcfgBattleHost& battle);

    // Empty stack, waits cleared, every page free to run again.
    void Reset() override;
    // The base end of a script, then the input is flushed.
    void EndOfScript() override;

    // A new turn has begun: every page may run once more.
    void NewTurn();
    // Pushes the first page of `troop`, in page order, that has not run
    // since the last NewTurn or Reset and whose conditions hold, and marks
    // it done. True when a page started; at most one starts per call.
    bool StartNextPage(const TLcfMonGroupItem& troop);
    // Once per battle frame: runs commands until one waits, the stack
    // empties, the budget is spent or a command leaves the battle's scene.
    void RunBattle();

    // Whether the page's start condition holds now. A condition naming
    // something that is not there (a switch, variable or actor the database
    // lacks, a troop position without a monster) or a condition flag this
    // player does not know never holds.
    [[nodiscard]] bool ConditionHolds(const TLcfBattleEventTrigger& trigger) const;
    // Page `pageId` has run since the last NewTurn or Reset.
    [[nodiscard]] bool PageDone(std::int32_t pageId) const { return donePages_.count(pageId) != 0; }

    // Commands the battle steps over.
    [[nodiscard]] static bool IsMapOnlyCommand(std::int32_t code);

    [[nodiscard]] TLcfgBattleHost& Battle() { return battle_; }

private:
    // Steps over the map-only command at the top frame's position, if
    // there is one; true when it did.
    bool SkipMapOnlyCommand();
    void StopForOtherScene();

    TLcfgBattleHost& battle_;
    const TLcfgGameContext& context_;
    // Pages that ran this turn, by page id: any id has a flag of its own,
    // also beyond the first hundred pages.
    std::set<std::int32_t> donePages_;
};

}  // namespace vandrel
