#pragma once
// What the battle's actions need of the scene that shows them: the
// four-line message window with its current line, the blocking pause, the
// battle animation, the screen shake and the sounds. The battle scene
// implements it; tests use a stage that records what it was asked.

#include <cstdint>
#include <string>

#include "data/LD_System.h"
#include "state/LGD_System.h"

namespace vandrel {

class TLcfBattleStage {
public:
    // Lines of the battle message window.
    static constexpr int kMessageLines = 4;

    virtual ~TLcfBattleStage() = default;

    // Writes `text` on line 0..3 of the message window, replacing the line.
    virtual void WriteMessage(int line, const std::string& text) = 0;
    // Empties lines `line`..3 of the message window.
    virtual void ClearMessagesFrom(int line) = 0;
    // The next line of the message window to write (0..3); the actions move it.
    virtual int& MessageLine() = 0;
    // The blocking pause: runs between minFrames + 1 and maxFrames battle
    // frames, shorter when the player hurries, longer while cancel is held.
    // False when the battle ended during the pause (the timer ran out, a
    // troop page ended it): the action then stops at once, as its battlers
    // may be gone.
    [[nodiscard]] virtual bool Wait(int minFrames, int maxFrames) = 0;
    // Whether the battle has ended; asked after a step that may have paused.
    [[nodiscard]] virtual bool BattleOver() const = 0;
    // Starts battle animation `animationId` on troop position `target`, on
    // every monster (-1) or on the party (-2); animation 0 is the plain
    // monster attack.
    virtual void PlayAnimation(std::int32_t animationId, std::int32_t target) = 0;
    [[nodiscard]] virtual bool AnimationRunning() const = 0;
    // Shakes the screen with `strength` and `speed` for `frames` frames.
    virtual void ShakeScreen(int strength, int speed, int frames) = 0;
    virtual void PlaySystemSound(TLcfSystemSoundKind kind) = 0;
    virtual void PlaySound(const TLcfSound& sound) = 0;
    // A switch was turned on by a skill or an item; the scene may re-check
    // its troop pages. Does nothing by default.
    virtual void SwitchChanged() {}
};

}  // namespace vandrel
