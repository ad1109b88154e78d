#pragma once
// The system side of the database: music and sound settings, the test-battle
// party and the system record (title, vehicles, starting party, default
// music and sounds, screen transitions).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace vandrel {

// The file name that means silence for music and plays nothing for sounds.
inline constexpr const char* kOffFileName = "(OFF)";

// A music setting. FileName has no extension; "(OFF)" means silence. The
// numbers are handed to the audio library as they are.
class TLcfMusic : public TCatalogBaseItem {
public:
    TLcfMusic() { TLcfMusic::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    // Field-by-field copy; does nothing when `source` is not a TLcfMusic.
    void Assign(const TCatalogBaseItem& source) override;
    bool operator==(const TLcfMusic& other) const;
    [[nodiscard]] bool IsOff() const { return FileName == kOffFileName; }

    std::string FileName;
    std::int32_t FadeIn = 0;
    std::int32_t Volume = 100;
    std::int32_t Tempo = 100;
    std::int32_t Balance = 50;
};

// A sound-effect setting; "(OFF)" plays nothing. Stored without a chunk 2.
class TLcfSound : public TCatalogBaseItem {
public:
    TLcfSound() { TLcfSound::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    // Field-by-field copy; does nothing when `source` is not a TLcfSound.
    void Assign(const TCatalogBaseItem& source) override;
    bool operator==(const TLcfSound& other) const;
    [[nodiscard]] bool IsOff() const { return FileName == kOffFileName; }

    std::string FileName;
    std::int32_t Volume = 100;
    std::int32_t Tempo = 100;
    std::int32_t Balance = 50;
};

// One member of the test-battle party.
class TLcfTestPlayerItem : public TCatalogItem {
public:
    static constexpr int kEquipmentSlots = 5;

    explicit TLcfTestPlayerItem(std::int32_t id) : TCatalogItem(id) { TLcfTestPlayerItem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;
    // Slots hold 16-bit item ids: a stored value keeps its low 16 bits.
    void AfterLoad() override;

    // Item id in slot 0..4 (weapon, shield, armour, helmet, accessory); 0
    // for any other slot.
    [[nodiscard]] std::int32_t Equipment(int slot) const;

    std::int32_t ActorId = 1;
    std::int32_t Level = 1;
    std::array<std::int32_t, kEquipmentSlots> EquipmentIds{};
};

// The test-battle party (unchecked access by position).
class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

class TLcfSystem : public TCatalogBaseItem {
public:
    static constexpr int kMusicCount = 8;
    static constexpr int kSoundCount = 12;

    TLcfSystem() { TLcfSystem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;

    // Actor id of starting member `index`; 0 outside 0 .. count-1 and for
    // members the stored array does not hold.
    [[nodiscard]] std::int32_t StartingMember(int index) const;
    // Replaces the starting party (count and array together).
    void SetStartingMembers(const std::vector<std::uint16_t>& actorIds);

    // The music of chunk 31 + index (title, battle, victory, inn, boat,
    // ship, airship, game over) and the sound of chunk 41 + index (cursor,
    // decision, cancel, buzzer, battle start, escape, monster attack,
    // monster damaged, actor damaged, evasion, monster defeated, item used).
    [[nodiscard]] TLcfMusic& SystemMusic(int index) { return Musics[static_cast<std::size_t>(index)]; }
    [[nodiscard]] const TLcfMusic& SystemMusic(int index) const { return Musics[static_cast<std::size_t>(index)]; }
    [[nodiscard]] TLcfSound& SystemSound(int index) { return Sounds[static_cast<std::size_t>(index)]; }
    [[nodiscard]] const TLcfSound& SystemSound(int index) const { return Sounds[static_cast<std::size_t>(index)]; }

    std::string BoatSheet;
    std::string ShipSheet;
    std::string AirshipSheet;
    std::int32_t BoatIndex = 0;
    std::int32_t ShipIndex = 0;
    std::int32_t AirshipIndex = 0;
    std::string TitlePicture;
    std::string GameOverPicture;
    std::string SystemGraphic;
    // Chunk 21 and chunk 22 are independent on disk: the count is kept as
    // read and the array holds whatever bytes were stored (16-bit
    // little-endian actor ids), so both are written back unchanged.
    std::int32_t StartingMemberCount = 1;
    std::vector<std::uint8_t> StartingMemberBytes;
    std::array<TLcfMusic, kMusicCount> Musics;
    std::array<TLcfSound, kSoundCount> Sounds;
    // Transition type numbers: teleport erase and show, battle start erase
    // and show, battle end erase and show.
    std::uint8_t TeleportEraseTransition = 0;
    std::uint8_t TeleportShowTransition = 0;
    std::uint8_t BattleStartEraseTransition = 0;
    std::uint8_t BattleStartShowTransition = 0;
    std::uint8_t BattleEndEraseTransition = 0;
    std::uint8_t BattleEndShowTransition = 0;
    // 0 stretches the skin's background, non-zero tiles it.
    std::int32_t WindowBackground = 0;
    // 0 selects the font "Fenwiko", non-zero "Fenwik".
    std::int32_t MessageFont = 0;
    // Not used by the player; kept for saving again.
    std::int32_t Reserved81 = 1;
    std::uint8_t Reserved82 = 1;
    std::string TestBattleBackground;
    TLcfTestPlayer TestPlayers;
    // Raised by one each time the database file is written (not by Assign
    // or by saving the record alone); save files remember it.
    std::int32_t SaveCounter = 0;
};

}  // namespace vandrel
