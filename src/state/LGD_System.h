#pragma once
// The game-wide state that is neither map, party nor battle: the current
// scene and the frame counter, switches and variables, message options and
// the face, the music playing and the music to come back to, the game's
// overrides of the database's system settings, permissions and the save
// counter. Saved as one record in every save file.
//
// It is the only place that starts music and sound effects, so every play
// goes through the same file lookup and the same audio calls. It owns the
// system graphic in use and the face sheet.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"
#include "orvale/OrvaleSheet.h"
#include "resources/GR_System.h"
#include "shell/SceneHost.h"

namespace vandrel {

class TLcfGameDatabase;
namespace shell {
class Cantrel;
class GameFiles;
}  // namespace shell

// Indices of the system music, in the database's order.
enum class TLcfSystemMusicKind {
    Title = 0,
    Battle = 1,
    Victory = 2,
    Inn = 3,
    Boat = 4,
    Ship = 5,
    Airship = 6,
    GameOver = 7,
};

// Indices of the system sounds, in the database's order.
enum class TLcfSystemSoundKind {
    Cursor = 0,
    Decision = 1,
    Cancel = 2,
    Buzzer = 3,
    BattleStart = 4,
    Escape = 5,
    MonsterAttack = 6,
    MonsterDamaged = 7,
    ActorDamaged = 8,
    Evasion = 9,
    MonsterDefeated = 10,
    ItemUsed = 11,
};

// Indices of the screen transitions, in the database's order.
enum class TLcfTransitionKind {
    TeleportErase = 0,
    TeleportShow = 1,
    BattleStartErase = 2,
    BattleStartShow = 3,
    BattleEndErase = 4,
    BattleEndShow = 5,
};

class TLcfgSystem : public TCatalogBaseItem {
public:
    static constexpr int kMusicCount = TLcfSystem::kMusicCount;
    static constexpr int kSoundCount = TLcfSystem::kSoundCount;
    static constexpr int kTransitionCount = 6;
    static constexpr int kMenuSoundCount = 4;
    static constexpr std::uint8_t kDatabaseTransition = 255;
    // Switch and variable ids above this (or above the database's count,
    // when that is larger) are ignored, so that an id from an event command
    // or a save file cannot make the arrays grow without bound.
    static constexpr int kMinIdCeiling = 9999;
    static constexpr int kFaceCount = 16;
    static constexpr int kFaceSize = 48;

    // The collaborators belong to the caller and must outlive this object.
    // The fields start at their reset values without touching audio or
    // files; call Reset for a new game.
    TLcfgSystem(const TLcfGameDatabase& database, shell::Cantrel& cantrel, const shell::GameFiles& files,
                platform::Glyphs& glyphs);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // A new game: every field to its default, the menu sounds reserved, the
    // effective system graphic applied, the face loaded.
    void Reset() override;
    // The saved fields, then the system graphic, the face and the menu
    // sounds as they say. The music is not restarted here.
    void LoadFromStream(ByteStream& stream) override;
    void AfterLoad() override;
    void BeforeSave() override;

    // Called after music was started, since loading may take long (the
    // owner restarts the frame timing here).
    std::function<void()> OnMusicStarted;

    // --- switches and variables; ids are 1-based ---
    [[nodiscard]] bool Switch(int id) const;
    void SetSwitch(int id, bool on);
    [[nodiscard]] int SwitchCount() const { return static_cast<int>(Switches.size()); }
    void SetSwitchCount(int count);
    [[nodiscard]] std::int32_t Variable(int id) const;
    void SetVariable(int id, std::int32_t value);
    [[nodiscard]] int VariableCount() const { return static_cast<int>(Variables.size()); }
    void SetVariableCount(int count);
    // The highest switch / variable id that is kept.
    [[nodiscard]] int SwitchIdCeiling() const;
    [[nodiscard]] int VariableIdCeiling() const;

    // The switches and variables written since ForgetChanges, so that the
    // map's events re-select only the pages that can have changed. `All`
    // when the lists would grow long or the values were replaced wholesale
    // (reset, loaded, counts changed). Writes that bypass SetSwitch and
    // SetVariable go unnoticed: change the vectors below only through them.
    struct TChanges {
        bool All = true;
        std::vector<std::int32_t> Switches;
        std::vector<std::int32_t> Variables;
    };
    [[nodiscard]] const TChanges& Changes() const { return changes_; }
    void ForgetChanges();

    // --- effective settings: the game's override, else the database's ---
    [[nodiscard]] const TLcfMusic& SystemMusic(TLcfSystemMusicKind kind) const;
    void SetSystemMusic(TLcfSystemMusicKind kind, const TLcfMusic& music);
    [[nodiscard]] const TLcfSound& SystemSound(TLcfSystemSoundKind kind) const;
    void SetSystemSound(TLcfSystemSoundKind kind, const TLcfSound& sound);
    [[nodiscard]] std::uint8_t Transition(TLcfTransitionKind kind) const;
    void SetTransition(TLcfTransitionKind kind, std::uint8_t value);
    [[nodiscard]] std::string EffectiveSystemGraphic() const;
    [[nodiscard]] int EffectiveBackgroundMode() const;
    [[nodiscard]] int EffectiveMessageFont() const;
    // Stores the three as the override when any differs from the
    // database's (else clears it) and applies the result.
    void SetSystemGraphic(const std::string& name, int backgroundMode, int font);
    // Loads the effective system graphic into SystemGraphic with its
    // background mode and font.
    void ApplySystemGraphic();

    // --- music and sound ---
    [[nodiscard]] std::string FindMusicFile(const std::string& name) const;
    [[nodiscard]] std::string FindSoundFile(const std::string& name) const;
    // Starts `music` unless the same file already plays (and neither
    // `force` nor MusicStopped is set); always applies volume, tempo and
    // balance. "(OFF)" stops the music.
    void PlayMusic(const TLcfMusic& music, bool force);
    void PlaySystemMusic(TLcfSystemMusicKind kind, bool force = false) { PlayMusic(SystemMusic(kind), force); }
    void FadeOutMusic(int milliseconds);
    void StopMusic();
    void PlaySound(const TLcfSound& sound);
    void PlaySystemSound(TLcfSystemSoundKind kind) { PlaySound(SystemSound(kind)); }

    // --- face ---
    // Loads FaceSheet from FaceName and FaceIndex (raises the loader's
    // error when the file is missing); no name or an index outside 0..15
    // leaves it cleared.
    void LoadFace();
    [[nodiscard]] bool FaceVisible() const { return !FaceName.empty() && EventMessage; }

    // --- saved fields ---
    std::uint8_t Scene = 0;
    std::int32_t FrameCounter = 0;
    std::string SystemGraphicOverride;
    std::int32_t BackgroundModeOverride = 0;
    std::int32_t MessageFontOverride = 0;
    std::vector<std::uint8_t> Switches;
    std::vector<std::int32_t> Variables;
    std::int32_t MessageTransparent = 0;
    std::int32_t MessagePosition = 2;
    bool MessageAvoidHero = true;
    bool MessageKeepEvents = false;
    std::string FaceName;
    std::int32_t FaceIndex = 0;
    std::int32_t FaceRight = 0;
    bool FaceMirrored = false;
    bool EventMessage = false;
    bool MusicStopped = false;
    // Overrides in the database's order; an empty file name means none.
    std::array<TLcfMusic, kMusicCount> MusicOverrides;
    std::array<TLcfSound, kSoundCount> SoundOverrides;
    TLcfMusic CurrentMusic;
    TLcfMusic MusicBeforeVehicle;
    TLcfMusic MusicBeforeBattle;
    TLcfMusic MemorizedMusic;
    // kDatabaseTransition means the database's value.
    std::array<std::uint8_t, kTransitionCount> TransitionOverrides{};
    bool TeleportAllowed = true;
    bool EscapeAllowed = true;
    bool SaveAllowed = true;
    bool MenuAllowed = true;
    std::string BattleBackdropOverride;
    std::int32_t SaveCount = 0;
    std::int32_t LastSaveSlot = 1;

    // --- owned, not saved ---
    TLcfSystemGraphic SystemGraphic;
    TOrvaleSheet FaceSheet;

private:
    void NoteChange(std::vector<std::int32_t>& list, int id);
    void NoteAllChanged();
    TChanges changes_;
    void ResetFields();
    // Reserves the effective menu sounds, cancelling what was reserved
    // before, so every reserve keeps exactly one cancel.
    void ReserveMenuSounds();

    const TLcfGameDatabase& database_;
    shell::Cantrel& cantrel_;
    const shell::GameFiles& files_;
    // Paths of the menu sounds now reserved with the audio library.
    std::array<std::string, kMenuSoundCount> reservedSounds_;
    // Raw chunk storage of the switch and variable arrays.
    std::int32_t switchCountChunk_ = 0;
    std::int32_t variableCountChunk_ = 0;
    std::vector<std::uint8_t> variableBytes_;
    bool loading_ = false;
};

}  // namespace vandrel
