#pragma once
// The map scene: each frame it advances the map world and draws the map in
// three tile passes with the characters, the effects and the pictures
// between them. It carries out map transfers with the system's teleport
// transitions and hands over to the battle and game-over scenes. Events,
// the interpreter and the message window join as they are built.

#include <cstdint>
#include <vector>

#include "game/GameObjects.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfgCharacter;

class TLcfFieldScene : public TLcfScene {
public:
    // The owner outlives the scene.
    // Installs itself as the owner's transfer and the party's battle start;
    // the destructor removes both.
    explicit TLcfFieldScene(GameObjects& game);
    ~TLcfFieldScene() override;

    void Reset() override;
    void Update() override;
    void Draw() override;
    [[nodiscard]] bool FrameDrawRequested() const override { return DrawRequested; }

    // Stores a transfer of the party; PerformTransfer carries it out.
    void RequestTransfer(std::int32_t mapId, std::int32_t x, std::int32_t y);
    // Carries out a requested transfer with the system's teleport
    // transitions: erase, move the party (entering the map), show.
    // Nothing while none is requested or while the party steps off a boat
    // or ship; the request then waits for a later frame.
    void PerformTransfer();
    // After the party has been placed: the map's characters take their first
    // frame on the new map.
    void RefreshAfterTransfer();
    // Hands over to the battle scene with the battle-start sound, music and
    // erase transition (the encounter is already stored).
    void StartBattle();
    // With at least one member and all of them dead: the game-over music,
    // scene 7 and a fade-out.
    void CheckGameOver();

    bool Started = false;
    bool TransferRequested = false;
    std::int32_t TransferMapId = 0;
    std::int32_t TransferX = 0;
    std::int32_t TransferY = 0;
    // Asks the frame loop to draw the next frame even while the display
    // lags; Draw clears it.
    bool DrawRequested = false;

private:
    // The visible cells: the top-left cell and the pixel offset within it.
    struct Grid {
        int Column = 0;
        int Row = 0;
        int OffsetX = 0;
        int OffsetY = 0;
    };
    [[nodiscard]] Grid VisibleGrid() const;
    void DrawLowerPass(const Grid& grid);
    void DrawStarPass(const Grid& grid);
    void DrawCharacters(const Grid& grid);
    void DrawTimer();
    [[nodiscard]] bool IsStarLower(std::int32_t tile) const;
    [[nodiscard]] bool IsStarUpper(std::int32_t tile) const;

    GameObjects& game_;
};

}  // namespace vandrel
