#pragma once
// The owner of the game's long-lived objects: the database, the map tree and
// map, the random generator, the nine scenes and whatever state the running
// game keeps. Created once at start-up and kept for the whole run; a game
// reset reuses every object. Nothing here is static, so tests build a fresh
// owner per case.
//
// The display object and the input object belong to the platform host that
// opens the window (or the headless output); the host creates them first and
// keeps them alive for as long as this object exists. The scenes are
// installed into their slots from above, so this layer knows only the scene
// base.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/FieldHosts.h"
#include "game/GameEvents.h"
#include "game/GameMap.h"
#include "game/GameParty.h"
#include "orvale/OrvaleDraw.h"
#include "platform/Glyphs.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/LS_Base.h"
#include "shell/MultiInput.h"
#include "shell/Random.h"
#include "shell/RunFlags.h"
#include "shell/SceneHost.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"
#include "state/LGD_Unit.h"
#include "state/SaveData.h"

namespace vandrel {

class GameObjects final : public SceneHost {
public:
    // The files, run flags, display and input must outlive this object. The
    // audio bridge is bound (created on its backend) but not yet started;
    // the glyphs are the fonts that text is drawn with.
    GameObjects(shell::GameFiles& files, shell::RunFlags& flags, TOrvaleDraw& draw, TMultiInput& input,
                std::unique_ptr<shell::Cantrel> audio, std::unique_ptr<platform::Glyphs> glyphs);
    ~GameObjects() override;
    GameObjects(const GameObjects&) = delete;
    GameObjects& operator=(const GameObjects&) = delete;

    // What the window does when it is first shown, in this order: start the
    // audio, seed the random generator (the --seed option, else the clock),
    // load the map tree and the database, create the game state. The scenes
    // are installed afterwards. Loading errors propagate (EFileError,
    // EReadError, ...).
    void Show();
    // Before the window closes: the screen black in every buffer, the audio
    // released.
    void CloseQuery();

    [[nodiscard]] shell::RunFlags& Flags() { return flags_; }
    [[nodiscard]] const shell::GameFiles& Files() const { return files_; }
    [[nodiscard]] TOrvaleDraw& Draw() override { return draw_; }
    [[nodiscard]] TMultiInput& Input() override { return input_; }
    [[nodiscard]] shell::Cantrel& Audio() { return *audio_; }
    [[nodiscard]] TRandom& Random() override { return random_; }
    [[nodiscard]] TLcfMapIndex& MapTree() { return mapTree_; }
    [[nodiscard]] TLcfMap& Map() { return map_; }
    [[nodiscard]] TLcfGameDatabase& Database() { return database_; }
    [[nodiscard]] const TLcfGameDatabase& Database() const { return database_; }
    // The system state: scene byte, frame counter, switches, variables,
    // music, the system graphic in use.
    [[nodiscard]] TLcfgSystem& System() { return *system_; }
    // What the running game's state objects share, and the saved objects.
    [[nodiscard]] TLcfgGameContext& Context() { return context_; }
    [[nodiscard]] TLcfgSaveData& SaveData() { return save_; }
    [[nodiscard]] TLcfgPlayer& Actors() { return *context_.Actors; }
    [[nodiscard]] TLcfgPartyInfo& Party() { return *context_.Party; }
    [[nodiscard]] TLcfgTeleport& TeleportTargets() { return *context_.Teleport; }
    // The battle monsters, owned here but never saved.
    [[nodiscard]] TLcfgMonster& Troop() { return *context_.Troop; }
    // The map state, panorama, screen effects, pictures and map graphics.
    [[nodiscard]] GameMap& World() { return *world_; }
    // The party and the vehicles on the map, and the roster of characters.
    [[nodiscard]] GameParty& Walkers() { return *party_; }
    // The map and common events and the map interpreter.
    [[nodiscard]] GameEvents& Events() { return *events_; }

    // A new game: every saved object reset, then the party moved to the
    // map tree's start position and the map entered through the connected
    // field's transfer. Raises "Create Start Party Position" when the map
    // tree has no start map, and a logic error when no field is connected.
    void NewGame();
    // Save slots 1 to 15, files "SaveNN.lsd" in the save folder.
    static constexpr int kFirstSlot = 1;
    static constexpr int kLastSlot = 15;
    // The full file name of `slot`, the save folder created first. A slot
    // outside 1 to 15 raises an error: no other file name can be formed.
    [[nodiscard]] std::string SlotPath(int slot) const;
    // Reads only the save header of `slot` into SaveData().Header(). False,
    // with the header reset, when the slot is outside 1 to 15, the file is
    // missing or its header cannot be read; nothing else changes.
    bool LoadHeader(int slot);
    // The header last read by LoadHeader (or rebuilt by SaveGame).
    [[nodiscard]] const TLcfgSaveHeader& SaveHeader() const { return save_.Header(); }
    // Some slot 1 to 15 holds a header with a time above 0 (the title's
    // continue). Leaves the header of the last slot read.
    bool AnySaveExists();
    // Writes the running game to `slot` (the system state remembers it as
    // the slot last saved to). The file is written whole to a temporary file
    // beside it and then renamed over it, so a failure raises the platform's
    // error and leaves the old file as it was.
    void SaveGame(int slot);
    // False when the slot's file does not exist. Otherwise the whole file
    // is read and checked before anything of the running game changes; a
    // file that cannot be read raises "Stream read error" (or the error of
    // a missing map or an id the database lacks) with the running game as
    // it was.
    bool LoadGame(int slot);

    // The file operations without the file: the running game as a save
    // file (header rebuilt), and a save file read into the running game
    // with the checks and the undo of LoadGame.
    [[nodiscard]] std::vector<std::uint8_t> SaveGameToBytes();
    void LoadGameFromBytes(std::span<const std::uint8_t> file);

    // The time a save records (a day count, see TLcfgSaveHeader); empty:
    // the local date and time.
    std::function<double()> SaveClock;

    // The map scene's transfer and battle start, connected once when the
    // scenes are installed; they must outlive this object's use of them.
    void ConnectField(FieldHosts hosts);
    [[nodiscard]] bool FieldConnected() const { return transfer_ != nullptr; }
    // Set by the field scene's battle start: the battle began on a black
    // screen, so the battle scene fades in by itself.
    bool BattleStartsOnBlack = false;

    // Resets the running game's state to a new game (the start of a reset).
    void ResetGameState();

    // The current-scene byte and the frame counter of the running game.
    [[nodiscard]] int CurrentScene() const override;
    void SetCurrentScene(int scene);
    [[nodiscard]] std::int32_t FrameCounter() const;
    void SetFrameCounter(std::int32_t frames);

    // The scene of scene number `number` (0 to 8), installed once after
    // Show; the object owns it.
    void InstallScene(int number, std::unique_ptr<TLcfScene> scene);
    [[nodiscard]] bool ScenesCreated() const;
    // Scene(n) is the scene with number n; a number outside 0 to 8 (a damaged
    // save) is the title.
    [[nodiscard]] TLcfScene& Scene(int number);
    // All nine, indexed by scene number.
    [[nodiscard]] std::array<TLcfScene*, kSceneCount> Scenes();

    // The party's position on the screen in pixels, the centre of the zoom
    // transition on the map: the hook's answer when one is set, else the
    // hero's screen position, or the screen centre while the party is on no
    // map.
    std::function<OrvalePoint()> PartyScreenPositionHook;
    [[nodiscard]] OrvalePoint PartyScreenPosition() const override;

    // The system background colour that scenes fill the screen with before
    // anything else.
    [[nodiscard]] BackgroundRgb BackgroundColor() const override;

private:
    // Connects what the state asks of the parts above it to the parts that
    // answer, once, as the last step of construction.
    void ConnectParts();
    // The header of the next save, from the first four party members.
    void RebuildSaveHeader();
    // Resets the game and reads `file` into it: the party's map entered
    // right after the party, the screen effects resumed at the end. With
    // `check`, every map the save names (but map 0, no map) must exist, ids
    // the game does not have are dropped and the hero takes the loaded
    // leader's sprite; without, `file` is a copy of the running game and the
    // hero keeps the sprite and pan its record holds.
    void ReadSave(std::span<const std::uint8_t> file, bool check);
    void CheckMapExists(std::int32_t mapId) const;
    void CheckSavedIds();

    shell::GameFiles& files_;
    shell::RunFlags& flags_;
    TOrvaleDraw& draw_;
    TMultiInput& input_;
    std::unique_ptr<shell::Cantrel> audio_;
    std::unique_ptr<platform::Glyphs> glyphs_;
    TRandom random_;
    TLcfMapIndex mapTree_;
    TLcfMap map_;
    TLcfGameDatabase database_;
    std::unique_ptr<TLcfgSystem> system_;
    TLcfgGameContext context_;
    TLcfgSaveData save_;
    std::unique_ptr<TLcfgMonster> troop_;
    std::unique_ptr<GameMap> world_;
    // After the world: it detaches from it first.
    std::unique_ptr<GameParty> party_;
    // After the party: it detaches from it first.
    std::unique_ptr<GameEvents> events_;

    std::array<std::unique_ptr<TLcfScene>, kSceneCount> scenes_;
    PartyTransfer* transfer_ = nullptr;
};

}  // namespace vandrel
