#pragma once
// The map scene: each frame it advances the map world, the common events,
// the message window and the map interpreter, and draws the map in three
// tile passes with the characters, the effects, the pictures and the
// message window over them. It carries out map transfers with the system's
// teleport transitions, the inn rest, and hands over to the battle and
// game-over scenes. It is the scene the interpreters show messages in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/FieldHosts.h"
#include "game/GameObjects.h"
#include "scenes/FieldTileCache.h"
#include "scenes/MessageWindow.h"
#include "script/ScriptHost.h"
#include "shell/LS_Base.h"

namespace vandrel {

class TLcfgCharacter;

class TLcfFieldScene : public TLcfScene, public TLcfgScriptHost, public PartyTransfer, public BattleStart {
public:
    // The owner outlives the scene.
    // Installs itself as the events' scene and the queue of pooled messages;
    // the destructor removes them. The owner's transfer and battle start
    // are connected by whoever installs the scene (GameObjects::ConnectField).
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
    // Nothing while none is requested, while the party steps off a boat or
    // ship, or when Update has carried out a transfer in this frame already;
    // the request then waits for a later frame.
    void PerformTransfer() override;
    [[nodiscard]] bool TransferDoneThisFrame() const override { return transferredInUpdate_; }
    // After the party has been placed: the common events and the map events
    // take their first frame on the new map.
    void RefreshAfterTransfer();
    // Hands over to the battle scene with the battle-start sound, music and
    // erase transition; the battle call of the events' environment already
    // names the troop.
    void StartBattle();

    // PartyTransfer: request and perform at once.
    void TransferParty(std::int32_t mapId, std::int32_t x, std::int32_t y) override;
    // BattleStart.
    void StartBattleScene() override { StartBattle(); }
    // With at least one member and all of them dead: the message window
    // finishes closing, then the game-over music, scene 7 and a fade-out.
    void CheckGameOver() override;

    [[nodiscard]] TLcfMessageWindow& MessageWindow() { return message_; }
    [[nodiscard]] TLcfMessagePool& MessagePool() { return pool_; }

    // TLcfgScriptHost.
    [[nodiscard]] bool MessageWindowExists() const override { return message_.IsShown(); }
    [[nodiscard]] int MessageWindowCloseState() const override { return message_.CloseState; }
    [[nodiscard]] bool MessageWindowStaysOpen() const override { return message_.StayOpen; }
    void CloseMessageWindow() override { message_.StartClose(); }
    void RequestTransfer(int mapId, int x, int y, int direction) override;
    void CallScene(std::uint8_t scene) override;
    void InnRest() override;
    void HideMessageWindow() override { message_.Hide(); }
    [[nodiscard]] bool ScreenVisible() const override;
    void EraseScreen(int transition) override { TLcfScene::EraseScreen(static_cast<std::uint8_t>(transition)); }
    void ShowScreen(int transition) override { TLcfScene::ShowScreen(static_cast<std::uint8_t>(transition)); }
    // The display plays it over the map; the key that may have ended it
    // counts as input of this frame.
    void PlayMovie(const std::string& path, int x, int y, int width, int height) override {
        game_.Draw().PlayMovie(path, x, y, width, height);
        game_.Input().Update();
    }
    [[nodiscard]] int MessagePoolCount() const override { return pool_.Count(); }
    std::string TakeMessagePoolLine() override { return pool_.TakeFirst(); }
    void OpenMessageWindow() override { message_.Open(); }
    [[nodiscard]] int MessageWindowLineCount() const override { return message_.LineCount(); }
    void AddMessageWindowLine(const std::string& text) override { message_.AddLine(text); }
    void AddMessageWindowChoice(const std::string& text) override { message_.AddChoice(text); }
    void SetMessageWindowChoices(int cancelChoice, std::function<void(int index)> target) override;
    void SetMessageWindowNumberInput(int digits, int variable) override;
    [[nodiscard]] bool InnPending() const override { return message_.InnPending; }
    [[nodiscard]] std::int32_t InnPrice() const override { return message_.InnPrice; }
    void ClearInnPending() override { message_.InnPending = false; }
    void SetInnPending(std::int32_t price) override {
        message_.InnPending = true;
        message_.InnPrice = price;
    }

    bool Started = false;
    bool TransferRequested = false;
    std::int32_t TransferMapId = 0;
    std::int32_t TransferX = 0;
    std::int32_t TransferY = 0;
    // 0 keeps the party's facing; 1 to 4 up, right, down, left.
    std::int32_t TransferDirection = 0;
    // Asks the frame loop to draw the next frame even while the display
    // lags; Draw clears it.
    bool DrawRequested = false;
    // Off, every tile is drawn from the tileset picture each frame, as a
    // reference for the cache's pictures.
    bool TileCacheEnabled = true;

    // The characters of a frame in the order they are drawn: those below the
    // hero, then those at the hero's level row by row (a character lower on
    // the screen covers the one above it), then, after the star tiles, those
    // above and the airship aloft. A character at the hero's level outside
    // the rows of the screen is left out.
    struct CharacterPasses {
        std::vector<TLcfgCharacter*> Below;
        std::vector<TLcfgCharacter*> Level;
        std::vector<TLcfgCharacter*> Above;
        TLcfgCharacter* AloftAirship = nullptr;
    };
    [[nodiscard]] CharacterPasses CharactersToDraw();
    // Whether the map row whose top is at screen y `top` lies behind the
    // open, framed message window and is left undrawn.
    [[nodiscard]] bool RowHiddenByMessage(int top) const;

private:
    // The visible cells: the top-left cell and the pixel offset within it.
    struct Grid {
        int Column = 0;
        int Row = 0;
        int OffsetX = 0;
        int OffsetY = 0;
    };
    [[nodiscard]] Grid VisibleGrid() const;
    // Whether this frame draws the tiles through the cache: only a picture
    // drawn opaque with index 0 see-through can be cached as indices.
    [[nodiscard]] bool TilesCached();
    void DrawLowerPass(const Grid& grid);
    void DrawCachedLowerPass(const Grid& grid);
    void DrawStarPass(const Grid& grid);
    void DrawCharacters(const Grid& grid, bool cached);
    void DrawTimer();
    [[nodiscard]] bool IsStarLower(std::int32_t tile) const;
    [[nodiscard]] bool IsStarUpper(std::int32_t tile) const;

    // The party's gold and items as the gold window reads them.
    class Inventory final : public TLcfInventoryView {
    public:
        explicit Inventory(GameObjects& game) : game_(game) {}
        [[nodiscard]] int Gold() const override;
        [[nodiscard]] int ItemKindCount() const override;
        [[nodiscard]] int ItemIdAt(int index) const override;
        [[nodiscard]] int ItemCountAt(int index) const override;
        [[nodiscard]] bool CanUseNow(int /*itemId*/) const override { return false; }

    private:
        GameObjects& game_;
    };
    // One transfer per frame: set while Update runs, and once a transfer has
    // been carried out within it. Transfers outside Update (a new game, a
    // load) never wait.
    bool updating_ = false;
    bool transferredInUpdate_ = false;

    GameObjects& game_;
    Inventory inventory_;
    TLcfGameMessageContext messageContext_;
    TLcfMessagePool pool_;
    TLcfMessageWindow message_;
    FieldTileCache tiles_;
};

}  // namespace vandrel
