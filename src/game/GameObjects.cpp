#include "game/GameObjects.h"

#include <utility>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

GameObjects::GameObjects(shell::GameFiles& files, shell::RunFlags& flags, TOrvaleDraw& draw, TMultiInput& input,
                         std::unique_ptr<shell::Cantrel> audio, std::unique_ptr<platform::Glyphs> glyphs)
    : files_(files),
      flags_(flags),
      draw_(draw),
      input_(input),
      audio_(std::move(audio)),
      glyphs_(std::move(glyphs)),
      system_(std::make_unique<TLcfgSystem>(database_, *audio_, files_, *glyphs_)),
      context_(database_, *system_, random_) {
    context_.Files = &files_;
    context_.MapTree = &mapTree_;
    // Actors come before the inventory: a new game's party reads them.
    context_.Actors = &save_.Create<TLcfgPlayer>(TSavedObjectId::Actors, context_);
    context_.Party = &save_.Create<TLcfgPartyInfo>(TSavedObjectId::Inventory, context_);
    context_.Teleport = &save_.Create<TLcfgTeleport>(TSavedObjectId::TeleportTargets, context_);
    troop_ = std::make_unique<TLcfgMonster>(context_);
    context_.Troop = troop_.get();
    world_ = std::make_unique<GameMap>(save_, map_, mapTree_, database_, files_, random_);
    party_ = std::make_unique<GameParty>(save_, *world_, map_, mapTree_, context_, input_, flags_);
    events_ = std::make_unique<GameEvents>(save_, *party_, *world_, map_, context_, input_, flags_, audio_.get());
    // A slow music load must not be caught up afterwards with undrawn frames.
    system_->OnMusicStarted = [this] { draw_.ResetTiming(); };
}

GameObjects::~GameObjects() = default;

void GameObjects::Show() {
    // The audio library's own failures are not fatal: the game runs silent.
    audio_->CantrelCreate();
    audio_->CantrelInitMidi();
    audio_->CantrelInitWave();
    const auto& seed = flags_.Seed;
    random_.Seed(seed ? *seed : TRandom::ClockSeed());
    const std::string& folder = Files().GameFolder();
    mapTree_.Load(folder);
    map_.SetGameFolder(folder);
    database_.Load(folder);
    map_.SetChipSets(&database_.ChipSets());
    ResetGameState();
}

void GameObjects::InstallScene(int number, std::unique_ptr<TLcfScene> scene) {
    scenes_.at(static_cast<std::size_t>(number)) = std::move(scene);
}

bool GameObjects::ScenesCreated() const {
    for (const auto& scene : scenes_) {
        if (!scene) return false;
    }
    return true;
}

void GameObjects::CloseQuery() {
    // Twice, so that every buffer of the output ends black.
    for (int i = 0; i < 2; ++i) {
        if (TOrvaleBoard* screen = draw_.ScreenBoard()) {
            screen->Clear();
        }
        draw_.Present();
    }
    audio_->CantrelRelease();
}

void GameObjects::ResetGameState() {
    system_->Reset();
    save_.ResetAll();
    troop_->Clear();
}

void GameObjects::NewGame() {
    ResetGameState();
    const TLcfMapStartPosition& start = mapTree_.StartPosition;
    if (start.PartyMapId == 0) throw Exception(Messages::CreateStartPartyPosition);
    if (TransferParty) {
        TransferParty(start.PartyMapId, start.PartyX, start.PartyY);
    } else {
        party_->Hero().SetPosition(start.PartyMapId, start.PartyX, start.PartyY);
    }
}

std::string GameObjects::SlotPath(int slot) const {
    (void)slot;
    return {};
}

bool GameObjects::LoadHeader(int slot) {
    (void)slot;
    save_.Header().Reset();
    return false;
}

bool GameObjects::AnySaveExists() {
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        if (LoadHeader(slot) && SaveHeader().Time > 0.0) return true;
    }
    return false;
}

void GameObjects::SaveGame(int slot) { (void)slot; }

bool GameObjects::LoadGame(int slot) {
    (void)slot;
    return false;
}

int GameObjects::CurrentScene() const { return system_->Scene; }

void GameObjects::SetCurrentScene(int scene) { system_->Scene = static_cast<std::uint8_t>(scene); }

std::int32_t GameObjects::FrameCounter() const { return system_->FrameCounter; }

void GameObjects::SetFrameCounter(std::int32_t frames) { system_->FrameCounter = frames; }

TLcfScene& GameObjects::Scene(int number) {
    const bool known = number >= 0 && number < kSceneCount;
    return *Scenes()[known ? number : SceneNumber::Title];
}

std::array<TLcfScene*, kSceneCount> GameObjects::Scenes() {
    std::array<TLcfScene*, kSceneCount> scenes{};
    for (std::size_t i = 0; i < scenes.size(); ++i) scenes[i] = scenes_[i].get();
    return scenes;
}

OrvalePoint GameObjects::PartyScreenPosition() const {
    if (PartyScreenPositionHook) return PartyScreenPositionHook();
    const TLcfgParty& hero = party_->Hero();
    // Before the party stands on a map there is no figure to centre on.
    if (hero.MapId == 0) return {160, 120};
    return {hero.ScreenX(), hero.ScreenY()};
}

BackgroundRgb GameObjects::BackgroundColor() const {
    const OrvalePaletteEntry color = system_->SystemGraphic.BackgroundColor();
    return {color.Red, color.Green, color.Blue};
}

}  // namespace vandrel
