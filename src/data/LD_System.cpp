/*
 * Handles the system record and its nested music, sound and test-battle entries. Each type maps
 * chunk ids to fields in DescribeChunk and restores its defaults in Reset. Music and sound records
 * also copy from a record of the same type in Assign and compare all of their fields. TLcfSystem
 * reads its music and sound records from two consecutive chunk ranges before its switch. It keeps
 * the starting party as a count plus a little-endian byte buffer, which StartingMember and
 * SetStartingMembers unpack and pack.
 */
#include "data/LD_System.h"

namespace vandrel {

namespace {

// Index i names Musics[i], which is read from chunk 31 + i.
constexpr const char* kMusicNames[TLcfSystem::kMusicCount] = {
    "titleMusic", "battleMusic", "victoryMusic", "innMusic", "boatMusic", "shipMusic", "airshipMusic", "gameOverMusic",
};

// Index i names Sounds[i], which is read from chunk 41 + i (41..52).
constexpr const char* kSoundNames[TLcfSystem::kSoundCount] = {
    "cursorSound",       "decisionSound", "cancelSound",          "buzzerSound",
    "battleStartSound",  "escapeSound",   "monsterAttackSound",   "monsterDamagedSound",
    "actorDamagedSound", "evasionSound",  "monsterDefeatedSound", "itemUsedSound",
};

}  // namespace

// ------------------------------------------------------------------ TLcfMusic

void TLcfMusic::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&FileName, false, "fileName"); break;
        case 2: data.Integer(&FadeIn, 0, "fadeIn"); break;
        case 3: data.Integer(&Volume, 100, "volume"); break;
        case 4: data.Integer(&Tempo, 100, "tempo"); break;
        case 5: data.Integer(&Balance, 50, "balance"); break;
    }
}

void TLcfMusic::Reset() {
    // The file name resets to kOffFileName, not to an empty string.
    FileName = kOffFileName;
    FadeIn = 0;
    Volume = 100;
    Tempo = 100;
    Balance = 50;
}

void TLcfMusic::Assign(const TCatalogBaseItem& source) {
    // The cast yields null for any other record type, so such a source is ignored, and assigning a
    // record to itself also returns early.
    const auto* music = dynamic_cast<const TLcfMusic*>(&source);
    if (music == nullptr || music == this) return;
    FileName = music->FileName;
    FadeIn = music->FadeIn;
    Volume = music->Volume;
    Tempo = music->Tempo;
    Balance = music->Balance;
}

// Compares all five fields, FadeIn included.
bool TLcfMusic::operator==(const TLcfMusic& other) const {
    return FileName == other.FileName && FadeIn == other.FadeIn && Volume == other.Volume && Tempo == other.Tempo &&
           Balance == other.Balance;
}

// ------------------------------------------------------------------ TLcfSound

void TLcfSound::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // There is no chunk 2 here, since sounds carry no fade-in, unlike TLcfMusic.
    switch (id) {
        case 1: data.String(&FileName, false, "fileName"); break;
        case 3: data.Integer(&Volume, 100, "volume"); break;
        case 4: data.Integer(&Tempo, 100, "tempo"); break;
        case 5: data.Integer(&Balance, 50, "balance"); break;
    }
}

void TLcfSound::Reset() {
    FileName = kOffFileName;
    Volume = 100;
    Tempo = 100;
    Balance = 50;
}

// The same guard as TLcfMusic::Assign, copying the four sound fields.
void TLcfSound::Assign(const TCatalogBaseItem& source) {
    const auto* sound = dynamic_cast<const TLcfSound*>(&source);
    if (sound == nullptr || sound == this) return;
    FileName = sound->FileName;
    Volume = sound->Volume;
    Tempo = sound->Tempo;
    Balance = sound->Balance;
}

bool TLcfSound::operator==(const TLcfSound& other) const {
    return FileName == other.FileName && Volume == other.Volume && Tempo == other.Tempo && Balance == other.Balance;
}

// --------------------------------------------------------- TLcfTestPlayerItem

void TLcfTestPlayerItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Names for chunks 11..15, in slot order.
    static constexpr const char* kSlotNames[kEquipmentSlots] = {"weaponId", "shieldId", "armourId", "helmetId",
                                                                "accessoryId"};
    switch (id) {
        case 1: data.Integer(&ActorId, 1, "actorId"); break;
        case 2: data.Integer(&Level, 1, "level"); break;
        case 11:
        case 12:
        case 13:
        case 14:
        // id − 11 picks slot 0..4. For example, chunk 13 fills EquipmentIds[2] under the name
        // "armourId".
        case 15: data.Integer(&EquipmentIds[static_cast<std::size_t>(id - 11)], 0, kSlotNames[id - 11]); break;
    }
}

void TLcfTestPlayerItem::Reset() {
    TCatalogItem::Reset();
    ActorId = 1;
    Level = 1;
    EquipmentIds.fill(0);
}

void TLcfTestPlayerItem::AfterLoad() {
    // Keeps only the low 16 bits of each id: 0x10005 becomes 5, and −1 becomes 65535.
    for (std::int32_t& itemId : EquipmentIds) itemId &= 0xFFFF;
}

std::int32_t TLcfTestPlayerItem::Equipment(int slot) const {
    // Slots outside 0..4 give 0.
    if (slot < 0 || slot >= kEquipmentSlots) return 0;
    return EquipmentIds[static_cast<std::size_t>(slot)];
}

// ----------------------------------------------------------------- TLcfSystem

void TLcfSystem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Chunks 31..38 fill Musics[0..7] and chunks 41..52 fill Sounds[0..11]. Handling them before
    // the switch means the switch needs no case for them.
    if (id >= 31 && id < 31 + kMusicCount) {
        data.Record(&Musics[static_cast<std::size_t>(id - 31)], kMusicNames[id - 31]);
        return;
    }
    if (id >= 41 && id < 41 + kSoundCount) {
        data.Record(&Sounds[static_cast<std::size_t>(id - 41)], kSoundNames[id - 41]);
        return;
    }
    switch (id) {
        case 11: data.String(&BoatSheet, true, "boatSheet"); break;
        case 12: data.String(&ShipSheet, true, "shipSheet"); break;
        case 13: data.String(&AirshipSheet, true, "airshipSheet"); break;
        case 14: data.Integer(&BoatIndex, 0, "boatIndex"); break;
        case 15: data.Integer(&ShipIndex, 0, "shipIndex"); break;
        case 16: data.Integer(&AirshipIndex, 0, "airshipIndex"); break;
        case 17: data.String(&TitlePicture, true, "titlePicture"); break;
        case 18: data.String(&GameOverPicture, true, "gameOverPicture"); break;
        case 19: data.String(&SystemGraphic, true, "systemGraphic"); break;
        case 21: data.Integer(&StartingMemberCount, 1, "startingMemberCount"); break;
        // The count (chunk 21) and the buffer (chunk 22) load independently and can disagree, so
        // StartingMember checks both.
        case 22: data.Buffer(&StartingMemberBytes, "startingMembers"); break;
        case 61: data.Block(&TeleportEraseTransition, 1, "teleportEraseTransition"); break;
        case 62: data.Block(&TeleportShowTransition, 1, "teleportShowTransition"); break;
        case 63: data.Block(&BattleStartEraseTransition, 1, "battleStartEraseTransition"); break;
        case 64: data.Block(&BattleStartShowTransition, 1, "battleStartShowTransition"); break;
        case 65: data.Block(&BattleEndEraseTransition, 1, "battleEndEraseTransition"); break;
        case 66: data.Block(&BattleEndShowTransition, 1, "battleEndShowTransition"); break;
        case 71: data.Integer(&WindowBackground, 0, "windowBackground"); break;
        case 72: data.Integer(&MessageFont, 0, "messageFont"); break;
        case 81: data.Integer(&Reserved81, 1, "reserved81"); break;
        case 82: data.Block(&Reserved82, 1, "reserved82"); break;
        case 84: data.String(&TestBattleBackground, true, "testBattleBackground"); break;
        case 85: data.List(&TestPlayers, "testPlayers"); break;
        case 91: data.Integer(&SaveCounter, 0, "saveCounter"); break;
    }
}

void TLcfSystem::Reset() {
    BoatSheet.clear();
    ShipSheet.clear();
    AirshipSheet.clear();
    BoatIndex = ShipIndex = AirshipIndex = 0;
    TitlePicture.clear();
    GameOverPicture.clear();
    SystemGraphic.clear();
    // A party of actor 1 alone: count 1 and bytes 0x01, 0x00.
    SetStartingMembers({1});
    // Each music and sound record returns to its own defaults.
    for (TLcfMusic& music : Musics) music.Reset();
    for (TLcfSound& sound : Sounds) sound.Reset();
    TeleportEraseTransition = TeleportShowTransition = 0;
    BattleStartEraseTransition = BattleStartShowTransition = 0;
    BattleEndEraseTransition = BattleEndShowTransition = 0;
    WindowBackground = 0;
    MessageFont = 0;
    Reserved81 = 1;
    Reserved82 = 1;
    TestBattleBackground.clear();
    TestPlayers.Clear();
    SaveCounter = 0;
}

std::int32_t TLcfSystem::StartingMember(int index) const {
    // Bounded by the stored count first.
    if (index < 0 || index >= StartingMemberCount) return 0;
    const auto offset = static_cast<std::size_t>(index) * 2;
    // Then bounded by the buffer length: index 2 needs bytes 4 and 5, so a 5-byte buffer gives 0.
    if (offset + 1 >= StartingMemberBytes.size()) return 0;
    // Little-endian: bytes 0x05, 0x01 give 261.
    return StartingMemberBytes[offset] | (StartingMemberBytes[offset + 1] << 8);
}

void TLcfSystem::SetStartingMembers(const std::vector<std::uint16_t>& actorIds) {
    // The count and the bytes are rewritten together so they agree. For example, {3, 258} gives
    // count 2 and bytes 03 00 02 01.
    StartingMemberCount = static_cast<std::int32_t>(actorIds.size());
    StartingMemberBytes.clear();
    for (std::uint16_t actorId : actorIds) {
        StartingMemberBytes.push_back(static_cast<std::uint8_t>(actorId));
        StartingMemberBytes.push_back(static_cast<std::uint8_t>(actorId >> 8));
    }
}

}  // namespace vandrel
