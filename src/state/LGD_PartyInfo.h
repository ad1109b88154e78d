#pragma once
// The party as a group: its members in order, the inventory (item ids with
// counts and partial-use counters), the gold, the countdown timer and the
// battle and step statistics. Saved with the game; also keeps a 48 x 48
// face picture per member position, rebuilt after loading.
//
// Everything clamps instead of failing: gold 0..999999, counts 1..99 (0
// removes the entry), the timer 0..359999 frames, at most four members.

#include <array>
#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "orvale/OrvaleSheet.h"

namespace vandrel {

struct TLcfgGameContext;
class TLcfgPlayerItem;

class TLcfgPartyInfo : public TCatalogBaseItem {
public:
    static constexpr int kMaxMembers = 4;
    static constexpr std::int32_t kMaxGold = 999999;
    static constexpr std::int32_t kMaxItemCount = 99;
    static constexpr std::int32_t kMaxTimerFrames = 359999;
    static constexpr int kFaceSize = 48;

    struct TInventoryEntry {
        std::int32_t ItemId = 0;
        std::int32_t Count = 0;
        std::int32_t Uses = 0;
    };

    // The context must outlive this object; its Actors list must be set
    // before members are read. Starts as a new game.
    explicit TLcfgPartyInfo(TLcfgGameContext& context);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // A new game: the database's starting members, nothing else.
    void Reset() override;
    // Reads the save, keeps its values in range, and reloads the faces.
    void LoadFromStream(ByteStream& stream) override;
    void AfterLoad() override;
    void BeforeSave() override;

    // --- members ---
    [[nodiscard]] int MemberCount() const { return static_cast<int>(Members.size()); }
    // The actor at position i, or nullptr outside 0..count-1.
    [[nodiscard]] TLcfgPlayerItem* Member(int index) const;
    [[nodiscard]] std::int32_t MemberId(int index) const;
    [[nodiscard]] bool HasMember(std::int32_t actorId) const;
    // Position of the actor in the party, or -1.
    [[nodiscard]] int PositionOf(std::int32_t actorId) const;
    // Ignored with four members or when present; "Invalid Hero" for an
    // actor the database does not have.
    void AddMember(std::int32_t actorId);
    void RemoveMember(std::int32_t actorId);
    [[nodiscard]] const TOrvaleSheet& FaceSheet(int index) const;
    // Reloads the face of position i from its actor (an empty sheet without a face).
    void LoadFace(int index);
    void LoadFaces();

    // --- inventory ---
    [[nodiscard]] int InventorySize() const { return static_cast<int>(Inventory.size()); }
    [[nodiscard]] std::int32_t ItemIdAt(int index) const;
    [[nodiscard]] std::int32_t ItemCountAt(int index) const;
    [[nodiscard]] std::int32_t ItemUsesAt(int index) const;
    [[nodiscard]] std::int32_t ItemCount(std::int32_t itemId) const;
    [[nodiscard]] std::int32_t EquippedCount(std::int32_t itemId) const;
    [[nodiscard]] bool HasItem(std::int32_t itemId) const;
    // "Invalid Item" for ids the database does not have (id 0 does nothing).
    void AddItem(std::int32_t itemId, std::int32_t count);
    void RemoveItem(std::int32_t itemId, std::int32_t count);
    void UseItem(std::int32_t itemId);
    [[nodiscard]] bool CanUseItem(std::int32_t itemId) const;

    // --- gold ---
    void AddGold(std::int32_t amount);
    void SpendGold(std::int32_t amount);

    // --- timer ---
    void SetTimer(std::int32_t seconds);
    void StartTimer(bool shown, bool inBattle);
    void StopTimer();
    [[nodiscard]] std::int32_t TimerSeconds() const { return Timer / 60; }
    // One frame of the running timer; true when it has just run out (a
    // battle then aborts).
    bool TickTimer();

    // --- statistics ---
    void AddBattle();
    void AddVictory();
    void AddEscape();
    void AddDefeat();
    void ResetTurn() { Turn = 0; }
    void NextTurn();
    void AddStep();
    // The battle-turn test of monster actions and battle event pages.
    [[nodiscard]] bool TurnMatches(std::int32_t period, std::int32_t first) const;

    // --- derived values ---
    [[nodiscard]] std::int32_t AverageAgility() const;
    [[nodiscard]] std::int32_t AverageLevel() const;
    // Percent, 0 for a fresh party and 100 for one without HP and SP.
    [[nodiscard]] std::int32_t Exhaustion() const;

    // --- saved fields ---
    std::vector<std::int32_t> Members;
    std::vector<TInventoryEntry> Inventory;
    std::int32_t Gold = 0;
    std::int32_t Timer = 0;
    bool TimerRunning = false;
    bool TimerShown = false;
    bool TimerInBattle = false;
    std::int32_t Battles = 0;
    std::int32_t Defeats = 0;
    std::int32_t Escapes = 0;
    std::int32_t Victories = 0;
    std::int32_t Turn = 0;
    std::int32_t Steps = 0;

private:
    [[nodiscard]] int InventoryIndex(std::int32_t itemId) const;
    [[nodiscard]] bool ItemSkillUsableInMenu(std::int32_t itemId, std::int32_t skillId) const;
    void ResetFields();

    TLcfgGameContext& context_;
    std::array<TOrvaleSheet, kMaxMembers> faces_;
    // Raw chunk storage of the member and inventory arrays.
    std::int32_t memberCountChunk_ = 0;
    std::vector<std::uint8_t> memberBytes_;
    std::int32_t itemCountChunk_ = 0;
    std::vector<std::uint8_t> itemIdBytes_;
    std::vector<std::uint8_t> itemCountBytes_;
    std::vector<std::uint8_t> itemUseBytes_;
    bool loading_ = false;
};

}  // namespace vandrel
