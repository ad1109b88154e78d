/*
 * Creates, starts and shuts down the game's long-lived objects. The constructor takes ownership of
 * the audio bridge and glyphs and builds the system state over them and the database. Show starts
 * the audio, seeds the random generator, loads the map tree and database, resets the game state,
 * and only then creates the nine scenes. Scene and Scenes share one fixed array whose order is the
 * scene numbering; the scenes exist only after Show. CloseQuery blanks the screen and releases the
 * audio.
 */
#include "shell/GameObjects.h"

#include "battle/LS_Battle.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/LS_Title.h"

namespace vandrel {

GameObjects::GameObjects(shell::Startup& startup, TOrvaleDraw& draw, TMultiInput& input,
                         std::unique_ptr<shell::Cantrel> audio, std::unique_ptr<platform::Glyphs> glyphs)
    : startup_(startup),
      draw_(draw),
      input_(input),
      audio_(std::move(audio)),
      glyphs_(std::move(glyphs)),
      system_(std::make_unique<TLcfgSystem>(database_, *audio_, startup_.Files(), *glyphs_)) {}

GameObjects::~GameObjects() = default;

void GameObjects::Show() {
    // The audio library's own failures are not fatal: the game runs silent.
    audio_->CantrelCreate();
    audio_->CantrelInitMidi();
    audio_->CantrelInitWave();
    const auto& seed = startup_.Options().Seed;
    // A --seed value makes runs repeatable; without one the clock seeds the generator.
    random_.Seed(seed ? *seed : TRandom::ClockSeed());
    const std::string& folder = Files().GameFolder();
    mapTree_.Load(folder);
    map_.SetGameFolder(folder);
    database_.Load(folder);
    // The map gets the chip sets only after the database has loaded them; the pointer refers into
    // database_, which lives as long as this object.
    map_.SetChipSets(&database_.ChipSets());
    // The state is reset before CreateScenes, so the scenes are built over a new-game system
    // state.
    ResetGameState();
    CreateScenes();
}

void GameObjects::CreateScenes() {
    field_ = std::make_unique<TLcfFieldScene>(*this);
    menu_ = std::make_unique<TLcfMenuScene>(*this);
    battle_ = std::make_unique<TLcfBattleScene>(*this);
    shop_ = std::make_unique<TLcfShopScene>(*this);
    name_ = std::make_unique<TLcfNameScene>(*this);
    saveFile_ = std::make_unique<TLcfSaveFileScene>(*this);
    title_ = std::make_unique<TLcfTitleScene>(*this);
    gameOver_ = std::make_unique<TLcfGameOverScene>(*this);
    debug_ = std::make_unique<TLcfDebugScene>(*this);
}

void GameObjects::CloseQuery() {
    // Twice, so that every buffer of the output ends black.
    for (int i = 0; i < 2; ++i) {
        // ScreenBoard may return null; the frame is presented either way.
        if (TOrvaleBoard* screen = draw_.ScreenBoard()) {
            screen->Clear();
        }
        draw_.Present();
    }
    audio_->CantrelRelease();
}

void GameObjects::ResetGameState() { system_->Reset(); }

int GameObjects::CurrentScene() const { return system_->Scene; }

// The scene byte is a uint8_t, so the cast wraps numbers outside 0 to 255; for example, 256 is
// stored as 0.
void GameObjects::SetCurrentScene(int scene) { system_->Scene = static_cast<std::uint8_t>(scene); }

std::int32_t GameObjects::FrameCounter() const { return system_->FrameCounter; }

void GameObjects::SetFrameCounter(std::int32_t frames) { system_->FrameCounter = frames; }

TLcfScene& GameObjects::Scene(int number) {
    const bool known = number >= 0 && number < kSceneCount;
    // Example: -1 or 9 lies outside 0 to 8 and gives the title scene; 2 gives the battle scene,
    // the third entry of Scenes.
    return *Scenes()[known ? number : SceneNumber::Title];
}

std::array<TLcfScene*, kSceneCount> GameObjects::Scenes() {
    // The array order is the scene numbering, field first and debug last; before Show every entry
    // is null.
    return {field_.get(), menu_.get(), battle_.get(), shop_.get(), name_.get(),
            saveFile_.get(), title_.get(), gameOver_.get(), debug_.get()};
}

OrvalePoint GameObjects::PartyScreenPosition() const {
    // The default 160,120 is the centre of the 320x240 screen.
    return PartyScreenPositionHook ? PartyScreenPositionHook() : OrvalePoint{160, 120};
}

GameObjects::BackgroundRgb GameObjects::BackgroundColor() const {
    const OrvalePaletteEntry color = system_->SystemGraphic.BackgroundColor();
    return {color.Red, color.Green, color.Blue};
}

}  // namespace vandrel
