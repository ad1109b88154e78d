#pragma once
// What an interpreter asks of the scene that runs it. The interpreter sits
// below the scenes, so the field scene (and the battle scene for troop
// pages) implements this and hands it to the interpreters it drives; it
// outlives them.

#include <cstdint>

namespace vandrel {

class TLcfgScriptHost {
public:
    virtual ~TLcfgScriptHost() = default;

    // The message window counts as existing while it is shown, including
    // its opening and closing animations.
    [[nodiscard]] virtual bool MessageWindowExists() const = 0;
    // 0 while it is not closing; 1 in the first closing step; more after.
    [[nodiscard]] virtual int MessageWindowCloseState() const = 0;
    // The stay-open mark: a message just dismissed in this frame may be
    // followed by the next one without closing and reopening the window.
    [[nodiscard]] virtual bool MessageWindowStaysOpen() const = 0;
    virtual void CloseMessageWindow() = 0;

    // Moves the party to a map position with the configured transitions;
    // the scene carries it out at once, or at the end of its update when a
    // parallel process asks. Direction 0 keeps the party's facing, 1 to 4
    // are up, right, down, left.
    virtual void RequestTransfer(int mapId, int x, int y, int direction) = 0;
    // Hands over to scene `scene` (menu, shop, name input, save screen,
    // battle, title, game over) once the command has set up what that scene
    // needs; the interpreter stops for the frame when the scene changes.
    virtual void CallScene(std::uint8_t scene) = 0;
    // The inn's rest after the party chose to stay: the screen fades out,
    // the inn music plays, the party recovers, the screen fades in.
    virtual void InnRest() = 0;
    // After a command that may have left every member dead: the game-over
    // scene takes over when nobody can fight.
    virtual void CheckGameOver() = 0;
};

}  // namespace vandrel
