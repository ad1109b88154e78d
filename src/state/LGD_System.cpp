/*
 * Holds the game-wide save record and is the one path for switches, variables, overridable system
 * settings, music, sound effects and the face sheet. DescribeChunk maps chunk ids to fields.
 * LoadFromStream sets loading_ around the base load, so a Reset during it resets fields without
 * touching audio or files; the graphic, face and menu sounds are then applied once afterwards.
 * AfterLoad rebuilds the switch and variable arrays from their count chunks and raw bytes, and
 * BeforeSave writes them back. Setters store an override only when it differs from the database,
 * and switch and variable writes are logged in changes_ for event refresh.
 */
#include "state/LGD_System.h"

#include <algorithm>
#include <set>

#include "data/DataBaseObj.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"

namespace vandrel {

namespace {

// Save-file chunk of each music override, in the database's order.
constexpr std::array<int, TLcfgSystem::kMusicCount> kMusicOverrideChunks = {71, 72, 73, 74, 79, 80, 81, 82};
// These names use the same index as the chunk list, so chunk 79 (index 4) is saved as boatMusic.
constexpr std::array<const char*, TLcfgSystem::kMusicCount> kMusicOverrideNames = {
    "titleMusic", "battleMusic", "victoryMusic", "innMusic", "boatMusic", "shipMusic", "airshipMusic", "gameOverMusic",
};
// Sound chunks 91..102 index this list directly: 91 is cursorSound and 102 is itemUsedSound.
constexpr std::array<const char*, TLcfgSystem::kSoundCount> kSoundOverrideNames = {
    "cursorSound",       "decisionSound", "cancelSound",          "buzzerSound",
    "battleStartSound",  "escapeSound",   "monsterAttackSound",   "monsterDamagedSound",
    "actorDamagedSound", "evasionSound",  "monsterDefeatedSound", "itemUsedSound",
};
// Transition chunks 111..116 map to these names and to TransitionOverrides at index id - 111.
constexpr std::array<const char*, TLcfgSystem::kTransitionCount> kTransitionNames = {
    "teleportEraseTransition",   "teleportShowTransition",   "battleStartEraseTransition",
    "battleStartShowTransition", "battleEndEraseTransition", "battleEndShowTransition",
};

// The file name is cleared explicitly because an empty name is what SystemMusic and SystemSound
// read as "no override".
void ClearOverride(TLcfMusic& music) {
    music.Reset();
    music.FileName.clear();
}

void ClearOverride(TLcfSound& sound) {
    sound.Reset();
    sound.FileName.clear();
}

// Indices follow TLcfTransitionKind; any index above 4 reads the battle-end show transition.
std::uint8_t DatabaseTransition(const TLcfSystem& system, int index) {
    switch (index) {
        case 0: return system.TeleportEraseTransition;
        case 1: return system.TeleportShowTransition;
        case 2: return system.BattleStartEraseTransition;
        case 3: return system.BattleStartShowTransition;
        case 4: return system.BattleEndEraseTransition;
        default: return system.BattleEndShowTransition;
    }
}

}  // namespace

TLcfgSystem::TLcfgSystem(const TLcfGameDatabase& database, shell::Cantrel& cantrel, const shell::GameFiles& files,
                         platform::Glyphs& glyphs)
    : SystemGraphic(glyphs), database_(database), cantrel_(cantrel), files_(files) {
    // Only the fields are reset here, so constructing touches no audio or files.
    FaceSheet.SetSize(kFaceSize, kFaceSize);
    FaceSheet.Transparent = true;
    ResetFields();
}

void TLcfgSystem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // The range 71..82 also holds chunks 75..78, which are not overrides. The loop finds no match
    // for them, and they fall through to the switch below.
    if (id >= 71 && id <= 82) {
        for (int i = 0; i < kMusicCount; ++i) {
            if (kMusicOverrideChunks[static_cast<std::size_t>(i)] == id) {
                data.Record(&MusicOverrides[static_cast<std::size_t>(i)],
                            kMusicOverrideNames[static_cast<std::size_t>(i)]);
                return;
            }
        }
    }
    if (id >= 91 && id <= 102) {
        const auto i = static_cast<std::size_t>(id - 91);
        data.Record(&SoundOverrides[i], kSoundOverrideNames[i]);
        return;
    }
    if (id >= 111 && id <= 116) {
        const auto i = static_cast<std::size_t>(id - 111);
        data.Block(&TransitionOverrides[i], 1, kTransitionNames[i]);
        return;
    }
    switch (id) {
        case 1: data.Block(&Scene, 1, "scene"); break;
        case 11: data.Integer(&FrameCounter, 0, "frameCounter"); break;
        case 21: data.String(&SystemGraphicOverride, true, "systemGraphic"); break;
        case 22: data.Integer(&BackgroundModeOverride, 0, "backgroundMode"); break;
        case 23: data.Integer(&MessageFontOverride, 0, "messageFont"); break;
        // The counts and the variable bytes go into staging fields, and AfterLoad turns them into
        // Switches and Variables. Switch bytes are read straight into their vector.
        case 31: data.Integer(&switchCountChunk_, 0, "switchCount"); break;
        case 32: data.Buffer(&Switches, "switches"); break;
        case 33: data.Integer(&variableCountChunk_, 0, "variableCount"); break;
        case 34: data.Buffer(&variableBytes_, "variables"); break;
        case 41: data.Integer(&MessageTransparent, 0, "messageTransparent"); break;
        case 42: data.Integer(&MessagePosition, 2, "messagePosition"); break;
        case 43: data.Flag(&MessageAvoidHero, true, "messageAvoidHero"); break;
        case 44: data.Flag(&MessageKeepEvents, false, "messageKeepEvents"); break;
        case 51: data.String(&FaceName, true, "faceName"); break;
        case 52: data.Integer(&FaceIndex, 0, "faceIndex"); break;
        case 53: data.Integer(&FaceRight, 0, "faceRight"); break;
        case 54: data.Flag(&FaceMirrored, false, "faceMirrored"); break;
        case 55: data.Flag(&EventMessage, false, "eventMessage"); break;
        case 61: data.Flag(&MusicStopped, false, "musicStopped"); break;
        case 75: data.Record(&CurrentMusic, "currentMusic"); break;
        case 76: data.Record(&MusicBeforeVehicle, "musicBeforeVehicle"); break;
        case 77: data.Record(&MusicBeforeBattle, "musicBeforeBattle"); break;
        case 78: data.Record(&MemorizedMusic, "memorizedMusic"); break;
        case 121: data.Flag(&TeleportAllowed, true, "teleportAllowed"); break;
        case 122: data.Flag(&EscapeAllowed, true, "escapeAllowed"); break;
        case 123: data.Flag(&SaveAllowed, true, "saveAllowed"); break;
        case 124: data.Flag(&MenuAllowed, true, "menuAllowed"); break;
        case 125: data.String(&BattleBackdropOverride, true, "battleBackdrop"); break;
        case 131: data.Integer(&SaveCount, 0, "saveCount"); break;
        case 132: data.Integer(&LastSaveSlot, 1, "lastSaveSlot"); break;
    }
}

void TLcfgSystem::ResetFields() {
    Scene = 0;
    FrameCounter = 0;
    SystemGraphicOverride.clear();
    BackgroundModeOverride = 0;
    MessageFontOverride = 0;
    Switches.clear();
    Variables.clear();
    // A reset replaces every value, so events must re-evaluate all pages.
    NoteAllChanged();
    switchCountChunk_ = 0;
    variableCountChunk_ = 0;
    variableBytes_.clear();
    MessageTransparent = 0;
    MessagePosition = 2;
    MessageAvoidHero = true;
    MessageKeepEvents = false;
    FaceName.clear();
    FaceIndex = 0;
    FaceRight = 0;
    FaceMirrored = false;
    EventMessage = false;
    MusicStopped = false;
    for (TLcfMusic& music : MusicOverrides) ClearOverride(music);
    for (TLcfSound& sound : SoundOverrides) ClearOverride(sound);
    CurrentMusic.Reset();
    MusicBeforeVehicle.Reset();
    MusicBeforeBattle.Reset();
    MemorizedMusic.Reset();
    // Every slot holds 255, so every transition follows the database.
    TransitionOverrides.fill(kDatabaseTransition);
    TeleportAllowed = true;
    EscapeAllowed = true;
    SaveAllowed = true;
    MenuAllowed = true;
    BattleBackdropOverride.clear();
    SaveCount = 0;
    LastSaveSlot = 1;
}

void TLcfgSystem::Reset() {
    ResetFields();
    // During LoadFromStream only the fields are reset; the audio, graphic and face steps run once
    // after the load instead.
    if (loading_) return;
    ReserveMenuSounds();
    ApplySystemGraphic();
    LoadFace();
}

void TLcfgSystem::LoadFromStream(ByteStream& stream) {
    loading_ = true;
    // loading_ is cleared on both paths, so a failed load does not leave later Resets silent. The
    // exception is rethrown unchanged.
    try {
        TCatalogBaseItem::LoadFromStream(stream);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    ApplySystemGraphic();
    LoadFace();
    ReserveMenuSounds();
}

void TLcfgSystem::AfterLoad() {
    // The counts and the arrays are separate chunks; the counts decide, and
    // bytes beyond what the arrays hold read as 0.
    const int switches = std::clamp(switchCountChunk_, 0, SwitchIdCeiling());
    Switches.resize(static_cast<std::size_t>(switches), 0);
    const int variables = std::clamp(variableCountChunk_, 0, VariableIdCeiling());
    // Variables are rebuilt from zero, four little-endian bytes per value; bytes 0x10 0x27 0x00
    // 0x00 give 10000. A short buffer leaves the tail 0, and extra bytes are ignored.
    Variables.assign(static_cast<std::size_t>(variables), 0);
    const std::size_t stored = std::min(Variables.size(), variableBytes_.size() / 4);
    for (std::size_t i = 0; i < stored; ++i) {
        const std::uint8_t* p = variableBytes_.data() + 4 * i;
        Variables[i] =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                      (static_cast<std::uint32_t>(p[2]) << 16) |
                                      (static_cast<std::uint32_t>(p[3]) << 24));
    }
    // The byte buffer is freed, and the count fields are set to the sizes actually kept.
    variableBytes_.clear();
    switchCountChunk_ = SwitchCount();
    variableCountChunk_ = VariableCount();
    NoteAllChanged();
}

void TLcfgSystem::BeforeSave() {
    switchCountChunk_ = SwitchCount();
    variableCountChunk_ = VariableCount();
    // This is the inverse of AfterLoad: each variable becomes four bytes, lowest first, so -1
    // becomes FF FF FF FF.
    variableBytes_.resize(Variables.size() * 4);
    for (std::size_t i = 0; i < Variables.size(); ++i) {
        const auto value = static_cast<std::uint32_t>(Variables[i]);
        for (std::size_t k = 0; k < 4; ++k) variableBytes_[4 * i + k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

// ------------------------------------------------------ switches and variables

namespace {

// The highest id of a list (ids are sorted), 0 for an empty one.
int HighestId(const TCatalog& list) {
    // For an empty list the index is -1, and a null item gives 0.
    const TCatalogItem* last = list.Items(list.Count() - 1);
    return last != nullptr ? last->Id : 0;
}

}  // namespace

// A database whose last switch id is 5000 gives 9999; one whose last id is 12000 gives 12000.
int TLcfgSystem::SwitchIdCeiling() const { return std::max(kMinIdCeiling, HighestId(database_.Switches())); }

int TLcfgSystem::VariableIdCeiling() const { return std::max(kMinIdCeiling, HighestId(database_.Variables())); }

bool TLcfgSystem::Switch(int id) const {
    // Ids outside 1..SwitchCount read as off; storage is 0-based, so id 1 is element 0.
    if (id < 1 || id > SwitchCount()) return false;
    return Switches[static_cast<std::size_t>(id - 1)] != 0;
}

void TLcfgSystem::SetSwitch(int id, bool on) {
    // Ids above the ceiling are dropped silently. An id past the current count grows the array to
    // exactly that id, padding with off.
    if (id < 1 || id > SwitchIdCeiling()) return;
    if (id > SwitchCount()) Switches.resize(static_cast<std::size_t>(id), 0);
    Switches[static_cast<std::size_t>(id - 1)] = on ? 1 : 0;
    NoteChange(changes_.Switches, id);
}

void TLcfgSystem::SetSwitchCount(int count) {
    // Negative counts become 0 and counts above the ceiling become the ceiling; shrinking drops
    // the highest ids.
    Switches.resize(static_cast<std::size_t>(std::clamp(count, 0, SwitchIdCeiling())), 0);
    NoteAllChanged();
}

std::int32_t TLcfgSystem::Variable(int id) const {
    // Ids outside 1..VariableCount read as 0.
    if (id < 1 || id > VariableCount()) return 0;
    return Variables[static_cast<std::size_t>(id - 1)];
}

void TLcfgSystem::SetVariable(int id, std::int32_t value) {
    // Ids above the ceiling are dropped, and growth pads with 0, as for switches.
    if (id < 1 || id > VariableIdCeiling()) return;
    if (id > VariableCount()) Variables.resize(static_cast<std::size_t>(id), 0);
    Variables[static_cast<std::size_t>(id - 1)] = value;
    NoteChange(changes_.Variables, id);
}

void TLcfgSystem::SetVariableCount(int count) {
    Variables.resize(static_cast<std::size_t>(std::clamp(count, 0, VariableIdCeiling())), 0);
    NoteAllChanged();
}

namespace {

// Past this many writes between two refreshes a refresh of every event is
// as quick as looking up the ones concerned.
constexpr std::size_t kListedChanges = 64;

}  // namespace

void TLcfgSystem::NoteChange(std::vector<std::int32_t>& list, int id) {
    // Once All is set, individual ids are not recorded. The limit counts both lists together: with
    // 64 ids listed, the next write switches to All and empties both lists. Duplicates are not
    // filtered, so 64 writes to one switch also reach the limit.
    if (changes_.All) return;
    if (changes_.Switches.size() + changes_.Variables.size() >= kListedChanges) {
        NoteAllChanged();
        return;
    }
    list.push_back(id);
}

void TLcfgSystem::NoteAllChanged() {
    changes_.All = true;
    changes_.Switches.clear();
    changes_.Variables.clear();
}

void TLcfgSystem::ForgetChanges() {
    // Only this method sets All to false. Construction goes through NoteAllChanged, so the first
    // refresh covers every event.
    changes_.All = false;
    changes_.Switches.clear();
    changes_.Variables.clear();
}

// --------------------------------------------------------- effective settings

const TLcfMusic& TLcfgSystem::SystemMusic(TLcfSystemMusicKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    const TLcfMusic& override = MusicOverrides[index];
    // With an empty override name, the database entry at the same index is returned, so the
    // reference may point into the database.
    if (!override.FileName.empty()) return override;
    return database_.System().SystemMusic(static_cast<int>(index));
}

void TLcfgSystem::SetSystemMusic(TLcfSystemMusicKind kind, const TLcfMusic& music) {
    const auto index = static_cast<std::size_t>(kind);
    TLcfMusic& override = MusicOverrides[index];
    // Setting the database's own music clears the override rather than storing a copy.
    if (music == database_.System().SystemMusic(static_cast<int>(index))) {
        ClearOverride(override);
    } else {
        override.Assign(music);
    }
}

const TLcfSound& TLcfgSystem::SystemSound(TLcfSystemSoundKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    const TLcfSound& override = SoundOverrides[index];
    if (!override.FileName.empty()) return override;
    return database_.System().SystemSound(static_cast<int>(index));
}

void TLcfgSystem::SetSystemSound(TLcfSystemSoundKind kind, const TLcfSound& sound) {
    const auto index = static_cast<std::size_t>(kind);
    TLcfSound& override = SoundOverrides[index];
    if (sound == database_.System().SystemSound(static_cast<int>(index))) {
        ClearOverride(override);
    } else {
        override.Assign(sound);
    }
    // Only the first four sounds (cursor, decision, cancel, buzzer) are reserved, so only changing
    // one of those re-reserves.
    if (static_cast<int>(index) < kMenuSoundCount) ReserveMenuSounds();
}

std::uint8_t TLcfgSystem::Transition(TLcfTransitionKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    // A slot holding kDatabaseTransition defers to the database's value for that index.
    if (TransitionOverrides[index] != kDatabaseTransition) return TransitionOverrides[index];
    return DatabaseTransition(database_.System(), static_cast<int>(index));
}

void TLcfgSystem::SetTransition(TLcfTransitionKind kind, std::uint8_t value) {
    const auto index = static_cast<std::size_t>(kind);
    TransitionOverrides[index] =
        value == DatabaseTransition(database_.System(), static_cast<int>(index)) ? kDatabaseTransition : value;
}

std::string TLcfgSystem::EffectiveSystemGraphic() const {
    // The system graphic override governs all three effective values: with no override name, the
    // background mode and font also come from the database, whatever their override fields hold.
    return SystemGraphicOverride.empty() ? database_.System().SystemGraphic : SystemGraphicOverride;
}

int TLcfgSystem::EffectiveBackgroundMode() const {
    return SystemGraphicOverride.empty() ? database_.System().WindowBackground : BackgroundModeOverride;
}

int TLcfgSystem::EffectiveMessageFont() const {
    return SystemGraphicOverride.empty() ? database_.System().MessageFont : MessageFontOverride;
}

void TLcfgSystem::SetSystemGraphic(const std::string& name, int backgroundMode, int font) {
    const TLcfSystem& system = database_.System();
    // The same name with a different font stores all three as the override; all three equal to the
    // database clears them.
    if (name != system.SystemGraphic || backgroundMode != system.WindowBackground || font != system.MessageFont) {
        SystemGraphicOverride = name;
        BackgroundModeOverride = backgroundMode;
        MessageFontOverride = font;
    } else {
        SystemGraphicOverride.clear();
        BackgroundModeOverride = 0;
        MessageFontOverride = 0;
    }
    ApplySystemGraphic();
}

void TLcfgSystem::ApplySystemGraphic() {
    SystemGraphic.LoadSkin(EffectiveSystemGraphic(), files_);
    SystemGraphic.BackgroundMode = EffectiveBackgroundMode();
    SystemGraphic.SetFont(EffectiveMessageFont());
}

// ------------------------------------------------------------ music and sound

std::string TLcfgSystem::FindMusicFile(const std::string& name) const {
    return files_.FindGameFile(name, "Music", shell::MusicExtensions);
}

std::string TLcfgSystem::FindSoundFile(const std::string& name) const {
    return files_.FindGameFile(name, "Sound", shell::SoundExtensions);
}

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
    // The file restarts only when forced, after a stop or fade-out, or when the file name differs;
    // otherwise the running track keeps playing and only volume, tempo and balance are applied.
    if (force || MusicStopped || music.FileName != CurrentMusic.FileName) {
        if (music.IsOff()) {
            cantrel_.CantrelStopMusic();
        } else {
            cantrel_.CantrelPlayMusic(FindMusicFile(music.FileName));
            cantrel_.CantrelFadeInMusic(music.FadeIn);
        }
    }
    cantrel_.CantrelSetMusicVolume(music.Volume);
    cantrel_.CantrelSetMusicSpeed(music.Tempo);
    cantrel_.CantrelSetMusicPanpot(music.Balance);
    // `music` may be CurrentMusic itself (the load screen replays it).
    if (&music != &CurrentMusic) CurrentMusic.Assign(music);
    MusicStopped = false;
    // This is called on every PlayMusic, even when the track was not restarted.
    if (OnMusicStarted) OnMusicStarted();
}

void TLcfgSystem::FadeOutMusic(int milliseconds) {
    // A second fade, or a fade after a stop, is ignored. MusicStopped makes the next PlayMusic
    // restart even the same file.
    if (MusicStopped) return;
    cantrel_.CantrelFadeOutMusic(milliseconds);
    MusicStopped = true;
}

void TLcfgSystem::StopMusic() {
    cantrel_.CantrelStopMusic();
    MusicStopped = true;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) {
    // Off sounds are skipped, and the file is looked up again on every play.
    if (sound.IsOff()) return;
    cantrel_.CantrelPlaySoundEx(FindSoundFile(sound.FileName), sound.Volume, sound.Tempo, sound.Balance);
}

void TLcfgSystem::ReserveMenuSounds() {
    std::array<std::string, kMenuSoundCount> wanted;
    for (int i = 0; i < kMenuSoundCount; ++i) {
        const TLcfSound& sound = SystemSound(static_cast<TLcfSystemSoundKind>(i));
        // An off sound leaves its slot empty, and empty paths are neither reserved nor cancelled.
        if (!sound.IsOff()) wanted[static_cast<std::size_t>(i)] = FindSoundFile(sound.FileName);
    }
    // The audio library keeps one reservation per path, so a path shared by
    // two menu sounds is reserved once and cancelled once.
    const std::set<std::string> before(reservedSounds_.begin(), reservedSounds_.end());
    const std::set<std::string> after(wanted.begin(), wanted.end());
    for (const std::string& path : before) {
        if (!path.empty() && !after.contains(path)) cantrel_.CantrelCancelSound(path);
    }
    for (const std::string& path : after) {
        if (!path.empty() && !before.contains(path)) cantrel_.CantrelReserveSound(path);
    }
    // The array, not the set, is kept, so slots stay aligned with the menu sound indices.
    reservedSounds_ = wanted;
}

// ---------------------------------------------------------------------- face

void TLcfgSystem::LoadFace() {
    // The sheet is cleared first, so an invalid name or index leaves a blank face rather than the
    // previous one.
    FaceSheet.SetSize(kFaceSize, kFaceSize);
    FaceSheet.Clear();
    if (FaceName.empty() || FaceIndex < 0 || FaceIndex >= kFaceCount) return;
    const std::string path = files_.RequireGameFile(FaceName, "FaceSet", shell::ImageExtensions);
    // Faces sit in a grid four cells wide. Index 6 gives column 2, row 1, so the 48-pixel cell at
    // (96, 48) is loaded.
    FaceSheet.LoadFromFile(path, (FaceIndex % 4) * kFaceSize, (FaceIndex / 4) * kFaceSize, true);
    // Mirroring is applied after loading, to the loaded cell.
    if (FaceMirrored) FaceSheet.MirrorHorizontal();
}

}  // namespace vandrel
