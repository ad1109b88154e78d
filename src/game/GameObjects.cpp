#include "game/GameObjects.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/GameCodePage.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Event.h"
#include "state/LGD_Party.h"
#include "state/LGD_Screen.h"
#include "state/LGD_Ship.h"

namespace vandrel {

namespace {

// What entering the map sets anew in the party's record: the sprite of the
// leader and the pan. A copy of the running game read back must keep them
// as they were.
struct TPartyRecordEntryFields {
    explicit TPartyRecordEntryFields(const TLcfgParty& hero)
        : SpriteName(hero.SpriteName),
          SpriteIndex(hero.SpriteIndex),
          Translucency(hero.Translucency),
          PanX(hero.PanX),
          PanY(hero.PanY),
          TargetPanX(hero.TargetPanX),
          TargetPanY(hero.TargetPanY) {}

    void PutBack(TLcfgParty& hero) const {
        hero.SpriteName = SpriteName;
        hero.SpriteIndex = SpriteIndex;
        hero.Translucency = Translucency;
        hero.PanX = PanX;
        hero.PanY = PanY;
        hero.TargetPanX = TargetPanX;
        hero.TargetPanY = TargetPanY;
    }

    std::string SpriteName;
    std::int32_t SpriteIndex;
    std::int32_t Translucency;
    std::int32_t PanX;
    std::int32_t PanY;
    std::int32_t TargetPanX;
    std::int32_t TargetPanY;
};

}  // namespace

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
    save_.Refer(TSavedObjectId::System, *system_);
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
    ConnectParts();
}

void GameObjects::ConnectParts() {
    context_.Connect(TLcfgGameHosts{.PartyOnMap = *party_, .Screen = *world_, .EventPages = *events_});
    world_->Animation().PlaySound = [this](const TLcfSound& sound) { system_->PlaySound(sound); };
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
    // From here on every text of the game reads in its code page, the
    // window's caption too.
    const CodePageChoice codePage = ChooseCodePage(files_.ReadCodePageSetting(), SampleTexts(database_));
    if (!codePage.Warning.empty()) std::fprintf(stderr, "vandrel: %s\n", codePage.Warning.c_str());
    platform::SetGameCodePage(codePage.Page, codePage.Source);
    draw_.SetCaption(draw_.Caption());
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
    // The system state is reset among the saved objects, second after the header.
    save_.ResetAll();
    troop_->Clear();
}

void GameObjects::NewGame() {
    ResetGameState();
    const TLcfMapStartPosition& start = mapTree_.StartPosition;
    if (start.PartyMapId == 0) throw Exception(Messages::CreateStartPartyPosition);
    if (transfer_ == nullptr) throw std::logic_error("a new game needs a map scene, and none is connected");
    transfer_->TransferParty(start.PartyMapId, start.PartyX, start.PartyY);
}

void GameObjects::ConnectField(FieldHosts hosts) {
    transfer_ = &hosts.Transfer;
    party_->ConnectBattleStart(hosts.Battle);
}

std::string GameObjects::SlotPath(int slot) const {
    if (slot < kFirstSlot || slot > kLastSlot) throw Exception(Messages::InvalidSaveSlot);
    char name[16];
    std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
    return files_.SaveFolder() + name;
}

bool GameObjects::LoadHeader(int slot) {
    TLcfgSaveHeader& header = save_.Header();
    header.Reset();
    if (slot < kFirstSlot || slot > kLastSlot) return false;
    // The header is small and comes first: read only as far as it goes.
    constexpr std::size_t kFirstRead = 512;
    constexpr std::size_t kLargestHeader = 64 * 1024;
    try {
        const std::string path = SlotPath(slot);
        std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFileHead(path, kFirstRead);
        if (!bytes) return false;
        const std::size_t end = TLcfgSaveData::HeaderEnd(*bytes);
        if (end > bytes->size() && end <= kLargestHeader) bytes = platform::ReadFileHead(path, end);
        if (!bytes) return false;
        TLcfgSaveData::ReadHeader(*bytes, header);
        return true;
    } catch (const std::exception&) {
        header.Reset();
        return false;
    }
}

bool GameObjects::AnySaveExists() {
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        if (LoadHeader(slot) && SaveHeader().Time > 0.0) return true;
    }
    return false;
}

void GameObjects::RebuildSaveHeader() {
    TLcfgSaveHeader& header = save_.Header();
    header.Reset();
    header.Time = SaveClock ? SaveClock() : platform::LocalDayCount();
    TLcfgPartyInfo& party = Party();
    for (int i = 0; i < TLcfgSaveHeader::kFaceCount; ++i) {
        const TLcfgPlayerItem* member = party.Member(i);
        if (member == nullptr) continue;
        header.SetFace(i, member->GetFace(), member->GetFaceIndex());
        if (i == 0) {
            header.Name = member->GetName();
            header.Level = member->Level;
            header.Hp = member->Hp;
        }
    }
}

void GameObjects::SaveGame(int slot) {
    const std::string path = SlotPath(slot);
    const std::int32_t lastSlot = system_->LastSaveSlot;
    system_->LastSaveSlot = slot;
    try {
        platform::WriteWholeFile(path, SaveGameToBytes());
    } catch (...) {
        system_->LastSaveSlot = lastSlot;
        throw;
    }
}

std::vector<std::uint8_t> GameObjects::SaveGameToBytes() {
    RebuildSaveHeader();
    return save_.SaveToBytes();
}

bool GameObjects::LoadGame(int slot) {
    const std::string path = SlotPath(slot);
    if (!platform::IsRegularFile(path)) return false;
    LoadGameFromBytes(platform::ReadWholeFile(path));
    return true;
}

void GameObjects::LoadGameFromBytes(std::span<const std::uint8_t> file) {
    // Most damage shows in the chunk bounds, found before anything changes.
    TLcfgSaveData::CheckLayout(file);
    // What an object only finds wrong while it reads, or what the ids say
    // afterwards, is undone from a copy of the running game.
    const std::vector<std::uint8_t> running = save_.SaveToBytes();
    const std::int32_t mapBefore = map_.Id;
    try {
        ReadSave(file, true);
    } catch (...) {
        // The player is told what was wrong with the file; the copy was
        // written by this game from its own state, so reading it back
        // fails only when the game's files changed meanwhile.
        const std::exception_ptr failure = std::current_exception();
        try {
            // The copy's map events are those of the map file that was
            // loaded, which the refused file may have replaced; a game on no
            // map yet enters none that would bring it back.
            if (mapBefore != 0 && map_.Id != mapBefore) map_.LoadMap(mapBefore);
            ReadSave(running, false);
        } catch (const Exception&) {
        }
        std::rethrow_exception(failure);
    }
}

void GameObjects::ReadSave(std::span<const std::uint8_t> file, bool check) {
    ResetGameState();
    TLcfgParty& hero = Walkers().Hero();
    std::optional<TPartyRecordEntryFields> asSaved;
    save_.ObjectLoaded = [&](TSavedObjectId id) {
        if (id != TSavedObjectId::Party) return;
        asSaved.emplace(hero);
        // A party on no map (map 0) is a game before its start: nothing to enter.
        const std::int32_t mapId = hero.MapId;
        if (mapId == 0) return;
        if (check) CheckMapExists(mapId);
        World().State().EnterMap(true);
    };
    save_.LoadingFinished = [&] {
        if (check) {
            CheckSavedIds();
            // The map was entered while the actors and the party still held
            // the new game's members, so the hero showed the new game's leader.
            hero.RefreshSprite();
        } else if (asSaved) {
            asSaved->PutBack(hero);
        }
        World().Screen().ResumeAfterLoad();
    };
    const auto detach = [this] {
        save_.ObjectLoaded = nullptr;
        save_.LoadingFinished = nullptr;
    };
    try {
        ByteStream stream = ByteStream::Over(file);
        save_.LoadFromStream(stream);
    } catch (...) {
        detach();
        throw;
    }
    detach();
}

void GameObjects::CheckMapExists(std::int32_t mapId) const {
    // No file name can be formed for an id below 1.
    if (mapId <= 0) throw EFileError("Cannot open map " + std::to_string(mapId) + ": No such map");
    const TLcfMapIndexItem* entry = mapTree_.Find(mapId);
    const std::string fileName = TLcfMap::FileNameOf(mapId);
    if (entry == nullptr || entry->IsArea() || platform::FindFileIgnoringCase(files_.GameFolder(), fileName).empty()) {
        throw EFileError("Cannot open file \"" + fileName + "\": No such map");
    }
}

void GameObjects::CheckSavedIds() {
    // A scene the game does not have is the map.
    if (system_->Scene >= kSceneCount) system_->Scene = SceneNumber::Field;
    GameParty& walkers = Walkers();
    for (std::int32_t kind : {TLcfgShip::kBoat, TLcfgShip::kShip, TLcfgShip::kAirship}) {
        const std::int32_t mapId = walkers.Vehicle(kind).MapId;
        if (mapId != 0) CheckMapExists(mapId);
    }
    // Teleport targets that lead to no map the game has are dropped; the
    // escape target (element 0) then leads nowhere. A target in an area
    // leads to the area's map.
    TLcfgTeleport& targets = TeleportTargets();
    for (int i = targets.Count() - 1; i >= 0; --i) {
        auto* target = static_cast<TLcfgTeleportItem*>(targets.Items(i));
        const TLcfMapIndexItem* entry = mapTree_.Find(targets.DestinationMap(target->MapId));
        if (entry != nullptr && !entry->IsArea()) continue;
        if (target->Id == 0) {
            target->Reset();
        } else {
            targets.Remove(target->Id);
        }
    }
    // Events the map does not define, and common events the database does
    // not have, have no script to run.
    TLcfgEvent& events = Events().MapEvents();
    for (int i = events.Count() - 1; i >= 0; --i) {
        if (events.Items(i)->MapEvent() == nullptr) events.Remove(events.Items(i)->Id);
    }
    TLcfgCommonEvent& common = Events().CommonEvents();
    for (int i = common.Count() - 1; i >= 0; --i) {
        const std::int32_t id = common.Items(i)->Id;
        if (database_.CommonEvents().Find(id) == nullptr) common.Remove(id);
    }
    TLcfgScreen& screen = World().Screen();
    if (screen.AnimationPlaying && database_.Animations().Find(screen.AnimationId) == nullptr) {
        screen.StopMapAnimation();
    }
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
