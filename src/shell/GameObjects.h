#pragma once
// The owner of the game's long-lived objects: the database, the map tree and
// map, the random generator, the nine scenes and whatever state the running
// game keeps. Created once at start-up and kept for the whole run; a game
// reset reuses every object. Nothing here is static, so tests build a fresh
// owner per case.
//
// The display object and the input object belong to the platform host that
// opens the window (or the headless output); the host creates them first and
// keeps them alive for as long as this object exists.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "orvale/OrvaleDraw.h"
#include "platform/Glyphs.h"
#include "shell/Cantrel.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "shell/Startup.h"
#include "state/LGD_System.h"

namespace vandrel {

class TLcfScene;
class TLcfFieldScene;
class TLcfMenuScene;
class TLcfBattleScene;
class TLcfShopScene;
class TLcfNameScene;
class TLcfSaveFileScene;
class TLcfTitleScene;
class TLcfGameOverScene;
class TLcfDebugScene;

// The scene numbers 0 to 8 (SceneNumber, with the system state).
inline constexpr int kSceneCount = 9;

class GameObjects {
public:
    // The start-up state, display and input must outlive this object. The
    // audio bridge is bound (created on its backend) but not yet started;
    // the glyphs are the fonts that text is drawn with.
    GameObjects(shell::Startup& startup, TOrvaleDraw& draw, TMultiInput& input,
                std::unique_ptr<shell::Cantrel> audio, std::unique_ptr<platform::Glyphs> glyphs);
    ~GameObjects();
    GameObjects(const GameObjects&) = delete;
    GameObjects& operator=(const GameObjects&) = delete;

    // What the window does when it is first shown, in this order: start the
    // audio, seed the random generator (the --seed option, else the clock),
    // load the map tree and the database, create the game state and the nine
    // scenes. Loading errors propagate (EFileError, EReadError, ...).
    void Show();
    // Before the window closes: the screen black in every buffer, the audio
    // released.
    void CloseQuery();

    [[nodiscard]] shell::Startup& Startup() { return startup_; }
    [[nodiscard]] const shell::GameFiles& Files() const { return startup_.Files(); }
    [[nodiscard]] TOrvaleDraw& Draw() { return draw_; }
    [[nodiscard]] TMultiInput& Input() { return input_; }
    [[nodiscard]] shell::Cantrel& Audio() { return *audio_; }
    [[nodiscard]] TRandom& Random() { return random_; }
    [[nodiscard]] TLcfMapIndex& MapTree() { return mapTree_; }
    [[nodiscard]] TLcfMap& Map() { return map_; }
    [[nodiscard]] TLcfGameDatabase& Database() { return database_; }
    [[nodiscard]] const TLcfGameDatabase& Database() const { return database_; }
    // The system state: scene byte, frame counter, switches, variables,
    // music, the system graphic in use.
    [[nodiscard]] TLcfgSystem& System() { return *system_; }

    // Resets the running game's state to a new game (the start of a reset).
    void ResetGameState();

    // The current-scene byte and the frame counter of the running game.
    [[nodiscard]] int CurrentScene() const;
    void SetCurrentScene(int scene);
    [[nodiscard]] std::int32_t FrameCounter() const;
    void SetFrameCounter(std::int32_t frames);

    // The scenes, created by Show. Scene(n) is the scene with number n; a
    // number outside 0 to 8 (a damaged save) is the title.
    [[nodiscard]] bool ScenesCreated() const { return field_ != nullptr; }
    [[nodiscard]] TLcfScene& Scene(int number);
    // All nine, indexed by scene number.
    [[nodiscard]] std::array<TLcfScene*, kSceneCount> Scenes();
    [[nodiscard]] TLcfFieldScene& FieldScene() { return *field_; }
    [[nodiscard]] TLcfMenuScene& MenuScene() { return *menu_; }
    [[nodiscard]] TLcfBattleScene& BattleScene() { return *battle_; }
    [[nodiscard]] TLcfShopScene& ShopScene() { return *shop_; }
    [[nodiscard]] TLcfNameScene& NameScene() { return *name_; }
    [[nodiscard]] TLcfSaveFileScene& SaveFileScene() { return *saveFile_; }
    [[nodiscard]] TLcfTitleScene& TitleScene() { return *title_; }
    [[nodiscard]] TLcfGameOverScene& GameOverScene() { return *gameOver_; }
    [[nodiscard]] TLcfDebugScene& DebugScene() { return *debug_; }

    // The party's position on the screen in pixels, the centre of the zoom
    // transition on the map. Until the party object takes this over, the
    // hook answers; without a hook the screen centre is used.
    std::function<OrvalePoint()> PartyScreenPositionHook;
    [[nodiscard]] OrvalePoint PartyScreenPosition() const;

    // The system background colour that scenes fill the screen with before
    // anything else, as 8-bit channels.
    struct BackgroundRgb {
        std::uint8_t Red = 0, Green = 0, Blue = 0;
    };
    [[nodiscard]] BackgroundRgb BackgroundColor() const;

private:
    void CreateScenes();

    shell::Startup& startup_;
    TOrvaleDraw& draw_;
    TMultiInput& input_;
    std::unique_ptr<shell::Cantrel> audio_;
    std::unique_ptr<platform::Glyphs> glyphs_;
    TRandom random_;
    TLcfMapIndex mapTree_;
    TLcfMap map_;
    TLcfGameDatabase database_;
    std::unique_ptr<TLcfgSystem> system_;

    std::unique_ptr<TLcfFieldScene> field_;
    std::unique_ptr<TLcfMenuScene> menu_;
    std::unique_ptr<TLcfBattleScene> battle_;
    std::unique_ptr<TLcfShopScene> shop_;
    std::unique_ptr<TLcfNameScene> name_;
    std::unique_ptr<TLcfSaveFileScene> saveFile_;
    std::unique_ptr<TLcfTitleScene> title_;
    std::unique_ptr<TLcfGameOverScene> gameOver_;
    std::unique_ptr<TLcfDebugScene> debug_;
};

}  // namespace vandrel
