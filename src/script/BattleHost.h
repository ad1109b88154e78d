#pragma once
// What the battle interpreter asks of the battle scene. The interpreter sits
// below the scenes, so the battle scene implements this and hands it to its
// TLcfgBattleScripter; it outlives the interpreter.
//
// The monsters themselves (HP, SP, states, presence, the animation being
// played) are the troop of the game context: the interpreter changes them
// there and tells the scene through the notifications below, whose defaults
// do nothing.

#include <cstdint>
#include <string>

namespace vandrel {

class TLcfgBattleHost {
public:
    virtual ~TLcfgBattleHost() = default;

    // The backdrop becomes picture `name` of the "Backdrop" folder, loaded
    // at once.
    virtual void ChangeBackdrop(const std::string& name) = 0;

    // Asks for the end of the battle with result 3 (abort) through the whole
    // end sequence: the result written, the party's counters, the return to
    // the field. The scene runs it once the interpreter has returned; from
    // the call on EndRequested answers true, and the interpreter stops at
    // once. The scene resets the interpreter with the battle.
    virtual void AbortBattle() = 0;
    [[nodiscard]] virtual bool EndRequested() const { return false; }

    // A command has handed over to another scene (game over, the title):
    // the interpreter has already stopped, its stack is empty. The battle
    // ends at once, without writing a result and without its end sequence.
    virtual void SceneSwitched(std::uint8_t scene) = 0;

    // --- notifications ---
    // A hidden monster at troop position `position` (0-based) has appeared.
    virtual void MonsterShown(int /*position*/) {}
    // The monster at `position` was brought to 0 HP by an event; its
    // defeat fade has started and the defeated sound has played.
    virtual void MonsterDefeated(int /*position*/) {}
    // An event started battle animation `animationId` on troop position
    // `target` (-1: every monster); the troop plays it.
    virtual void AnimationStarted(std::int32_t /*animationId*/, std::int32_t /*target*/) {}
};

}  // namespace vandrel
