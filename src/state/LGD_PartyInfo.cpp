/*
 * Holds the party's lasting state: the member list, an inventory kept sorted by item id with a use
 * count per entry, gold, a frame timer and the battle and step counters, plus one face sheet per
 * member slot. During play the public vectors are the truth; the save keeps members and items as
 * separate count chunks and little-endian byte buffers, so BeforeSave packs the vectors into those
 * buffers and AfterLoad unpacks them again, dropping anything the database lacks. The loading flag
 * keeps Reset from loading faces in the middle of a load, and faces are loaded once the stream is
 * read. Changing a member slot reloads that slot's face.
 */
#include "state/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "shell/GameFolder.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"
#include "state/LGD_Unit.h"

namespace vandrel {

namespace {

// Serves as the default of the two count chunks; no real member or item count equals it.
constexpr std::int32_t kAlwaysWritten = std::numeric_limits<std::int32_t>::max();

// The caller does its sum in 64 bits, so gold plus an amount or seconds times 60 cannot wrap
// before clamping: a Gold of 2147483000 plus 1000 ends at the upper bound, not negative.
std::int32_t Clamp64(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// Saturates at the int32 maximum instead of wrapping to a negative count.
void Increase(std::int32_t& counter) {
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

// Reads the index-th 16-bit value, low byte first: bytes 0x2C, 0x01 give 300. The caller must keep
// 2 * index + 1 inside the buffer.
std::uint16_t U16At(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    return static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

// Keeps only the low 16 bits of the value.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t index, std::int32_t value) {
    bytes[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[2 * index + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

// Every sheet gets its size and transparency before Reset, which may load faces into them.
TLcfgPartyInfo::TLcfgPartyInfo(TLcfgGameContext& context) : context_(context) {
    for (TOrvaleSheet& face : faces_) {
        face.SetSize(kFaceSize, kFaceSize);
        face.Transparent = true;
    }
    TLcfgPartyInfo::Reset();
}

// The same mapping serves reading and writing. The member and item buffers are raw bytes here;
// only AfterLoad and BeforeSave turn them into the vectors.
void TLcfgPartyInfo::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&memberCountChunk_, kAlwaysWritten, "memberCount"); break;
        case 2: data.Buffer(&memberBytes_, "members"); break;
        case 11: data.Integer(&itemCountChunk_, kAlwaysWritten, "itemCount"); break;
        case 12: data.Buffer(&itemIdBytes_, "itemIds"); break;
        case 13: data.Buffer(&itemCountBytes_, "itemCounts"); break;
        case 14: data.Buffer(&itemUseBytes_, "itemUses"); break;
        case 21: data.Integer(&Gold, 0, "gold"); break;
        case 23: data.Integer(&Timer, 0, "timer"); break;
        case 24: data.Flag(&TimerRunning, false, "timerRunning"); break;
        case 25: data.Flag(&TimerShown, false, "timerShown"); break;
        case 26: data.Flag(&TimerInBattle, false, "timerInBattle"); break;
        case 32: data.Integer(&Battles, 0, "battles"); break;
        case 33: data.Integer(&Defeats, 0, "defeats"); break;
        case 34: data.Integer(&Escapes, 0, "escapes"); break;
        case 35: data.Integer(&Victories, 0, "victories"); break;
        case 41: data.Integer(&Turn, 0, "turn"); break;
        case 42: data.Integer(&Steps, 0, "steps"); break;
    }
}

void TLcfgPartyInfo::ResetFields() {
    Members.clear();
    Inventory.clear();
    Gold = 0;
    Timer = 0;
    TimerRunning = TimerShown = TimerInBattle = false;
    Battles = Defeats = Escapes = Victories = 0;
    Turn = 0;
    Steps = 0;
}

void TLcfgPartyInfo::Reset() {
    ResetFields();
    const TLcfSystem& system = context_.Database.System();
    const std::int32_t actors = context_.Database.Actors().Count();
    // Starting members outside 1..actor count, repeats, and any past kMaxMembers are skipped.
    for (int i = 0; i < system.StartingMemberCount; ++i) {
        const std::int32_t id = system.StartingMember(i);
        if (id >= 1 && id <= actors && !HasMember(id) && MemberCount() < kMaxMembers) Members.push_back(id);
    }
    // Loading a save starts from this state too: a save without the count
    // chunks keeps the starting party, one with them decides.
    BeforeSave();
    if (!loading_) LoadFaces();
}

// If reading throws, the flag is cleared before rethrowing, so a later Reset loads faces again.
void TLcfgPartyInfo::LoadFromStream(ByteStream& stream) {
    loading_ = true;
    try {
        TCatalogBaseItem::LoadFromStream(stream);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    LoadFaces();
}

void TLcfgPartyInfo::AfterLoad() {
    // Counts and arrays are separate chunks: only entries both counted and
    // stored exist. Members the database lacks, repeats and a fifth member
    // are dropped; item counts are kept within 1..99.
    const std::int32_t actors = context_.Database.Actors().Count();
    Members.clear();
    // A negative count chunk counts as 0, and only complete byte pairs count: a count of 3 with a
    // 5-byte buffer yields 2 entries.
    const std::size_t members =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(memberCountChunk_, 0)), memberBytes_.size() / 2);
    for (std::size_t i = 0; i < members && MemberCount() < kMaxMembers; ++i) {
        const std::int32_t id = U16At(memberBytes_, i);
        if (id >= 1 && id <= actors && !HasMember(id)) Members.push_back(id);
    }

    const std::int32_t items = context_.Database.Items().Count();
    Inventory.clear();
    // The use buffer is not part of the limit; an entry past its end gets 0 uses.
    const std::size_t stored = std::min({static_cast<std::size_t>(std::max(itemCountChunk_, 0)),
                                         itemIdBytes_.size() / 2, itemCountBytes_.size()});
    for (std::size_t i = 0; i < stored; ++i) {
        const std::int32_t id = U16At(itemIdBytes_, i);
        // A byte count above kMaxItemCount is cut to it; a count of 0 makes the entry be skipped.
        const std::int32_t count = std::min<std::int32_t>(itemCountBytes_[i], kMaxItemCount);
        if (id < 1 || id > items || count == 0) continue;
        const std::int32_t uses = i < itemUseBytes_.size() ? itemUseBytes_[i] : 0;
        const int existing = InventoryIndex(id);
        // A repeated id adds to the first entry's count, keeps that entry's uses and stays within
        // kMaxItemCount.
        if (existing >= 0) {
            TInventoryEntry& entry = Inventory[static_cast<std::size_t>(existing)];
            entry.Count = std::min(kMaxItemCount, entry.Count + count);
            continue;
        }
        // Inserting before the first larger id keeps Inventory ordered by ItemId, as AddItem does.
        const auto at = std::find_if(Inventory.begin(), Inventory.end(),
                                     [id](const TInventoryEntry& entry) { return entry.ItemId > id; });
        Inventory.insert(at, TInventoryEntry{id, count, uses});
    }

    // Gold, the timer and the counters are forced into their valid ranges here, after the raw
    // chunks have been read.
    Gold = std::clamp(Gold, 0, kMaxGold);
    Timer = std::clamp(Timer, 0, kMaxTimerFrames);
    for (std::int32_t* counter : {&Battles, &Defeats, &Escapes, &Victories, &Turn, &Steps}) {
        *counter = std::max(*counter, 0);
    }
    // Repacking makes the buffers match the cleaned vectors, so a save made right after a load
    // writes only the entries that were kept.
    BeforeSave();
}

void TLcfgPartyInfo::BeforeSave() {
    memberCountChunk_ = MemberCount();
    memberBytes_.assign(Members.size() * 2, 0);
    for (std::size_t i = 0; i < Members.size(); ++i) PutU16(memberBytes_, i, Members[i]);
    itemCountChunk_ = InventorySize();
    itemIdBytes_.assign(Inventory.size() * 2, 0);
    itemCountBytes_.assign(Inventory.size(), 0);
    itemUseBytes_.assign(Inventory.size(), 0);
    for (std::size_t i = 0; i < Inventory.size(); ++i) {
        PutU16(itemIdBytes_, i, Inventory[i].ItemId);
        itemCountBytes_[i] = static_cast<std::uint8_t>(Inventory[i].Count);
        // Uses is clamped to one byte; Count goes in directly because the inventory code keeps it
        // within kMaxItemCount.
        itemUseBytes_[i] = static_cast<std::uint8_t>(std::clamp(Inventory[i].Uses, 0, 255));
    }
}

// ------------------------------------------------------------------- members

TLcfgPlayerItem* TLcfgPartyInfo::Member(int index) const {
    // Also null when the actor store has no actor with that id.
    if (index < 0 || index >= MemberCount() || context_.Actors == nullptr) return nullptr;
    return context_.Actors->Find(Members[static_cast<std::size_t>(index)]);
}

std::int32_t TLcfgPartyInfo::MemberId(int index) const {
    if (index < 0 || index >= MemberCount()) return 0;
    return Members[static_cast<std::size_t>(index)];
}

bool TLcfgPartyInfo::HasMember(std::int32_t actorId) const { return PositionOf(actorId) >= 0; }

int TLcfgPartyInfo::PositionOf(std::int32_t actorId) const {
    const auto at = std::find(Members.begin(), Members.end(), actorId);
    return at == Members.end() ? -1 : static_cast<int>(at - Members.begin());
}

void TLcfgPartyInfo::AddMember(std::int32_t actorId) {
    static_cast<void>(context_.Database.Actors().Hero(actorId));
    if (MemberCount() >= kMaxMembers || HasMember(actorId)) return;
    Members.push_back(actorId);
    // The new member is the last slot, so only that face is loaded.
    LoadFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(std::int32_t actorId) {
    const int position = PositionOf(actorId);
    if (position < 0) return;
    Members.erase(Members.begin() + position);
    // Members after the removed one move down a slot, so each slot from the removal point on
    // reloads its face.
    for (int i = position; i < MemberCount(); ++i) LoadFace(i);
}

const TOrvaleSheet& TLcfgPartyInfo::FaceSheet(int index) const {
    // An out-of-range index gets the first or the last sheet, never an exception.
    return faces_[static_cast<std::size_t>(std::clamp(index, 0, kMaxMembers - 1))];
}

void TLcfgPartyInfo::LoadFace(int index) {
    const TLcfgPlayerItem* actor = Member(index);
    // Member already returns null past MemberCount, which never exceeds kMaxMembers.
    if (actor == nullptr || index >= kMaxMembers) return;
    TOrvaleSheet& face = faces_[static_cast<std::size_t>(index)];
    face.SetSize(kFaceSize, kFaceSize);
    // The sheet is cleared first, so a member without a usable face shows an empty sheet, not the
    // previous face.
    face.Clear();
    const std::string name = actor->GetFace();
    const std::int32_t faceIndex = actor->GetFaceIndex();
    // A face set holds 16 faces; an index from an event or a save may be anything.
    if (context_.Files == nullptr || name.empty() || faceIndex < 0 || faceIndex >= TLcfgSystem::kFaceCount) return;
    const std::string path = context_.Files->RequireGameFile(name, "FaceSet", shell::ImageExtensions);
    // Faces sit four to a row: index 6 is column 2, row 1, so the face starts at (2 * kFaceSize,
    // kFaceSize).
    face.LoadFromFile(path, (faceIndex % 4) * kFaceSize, (faceIndex / 4) * kFaceSize, true);
}

void TLcfgPartyInfo::LoadFaces() {
    for (int i = 0; i < MemberCount(); ++i) LoadFace(i);
}

// ----------------------------------------------------------------- inventory

int TLcfgPartyInfo::InventoryIndex(std::int32_t itemId) const {
    // A linear search; the -1 for an absent id makes the ...At getters return 0.
    for (std::size_t i = 0; i < Inventory.size(); ++i) {
        if (Inventory[i].ItemId == itemId) return static_cast<int>(i);
    }
    return -1;
}

std::int32_t TLcfgPartyInfo::ItemIdAt(int index) const {
    return index >= 0 && index < InventorySize() ? Inventory[static_cast<std::size_t>(index)].ItemId : 0;
}

std::int32_t TLcfgPartyInfo::ItemCountAt(int index) const {
    return index >= 0 && index < InventorySize() ? Inventory[static_cast<std::size_t>(index)].Count : 0;
}

std::int32_t TLcfgPartyInfo::ItemUsesAt(int index) const {
    return index >= 0 && index < InventorySize() ? Inventory[static_cast<std::size_t>(index)].Uses : 0;
}

std::int32_t TLcfgPartyInfo::ItemCount(std::int32_t itemId) const { return ItemCountAt(InventoryIndex(itemId)); }

std::int32_t TLcfgPartyInfo::EquippedCount(std::int32_t itemId) const {
    if (itemId == 0) return 0;
    std::int32_t count = 0;
    for (int i = 0; i < MemberCount(); ++i) {
        const TLcfgPlayerItem* actor = Member(i);
        if (actor == nullptr) continue;
        for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
            // Every slot counts: one actor with the same item in two slots adds 2.
            if (actor->GetEquipment(slot) == itemId) ++count;
        }
    }
    return count;
}

// Equipped copies count as owned even when none are in the inventory.
bool TLcfgPartyInfo::HasItem(std::int32_t itemId) const { return ItemCount(itemId) > 0 || EquippedCount(itemId) > 0; }

void TLcfgPartyInfo::AddItem(std::int32_t itemId, std::int32_t count) {
    // Id 0 and non-positive counts are ignored. An existing entry grows within 0..kMaxItemCount:
    // with a cap of 99, 95 plus 10 gives 99. A new entry starts with 0 uses at its sorted place.
    if (itemId == 0 || count <= 0) return;
    static_cast<void>(context_.Database.Items().Item(itemId));
    const int index = InventoryIndex(itemId);
    if (index >= 0) {
        TInventoryEntry& entry = Inventory[static_cast<std::size_t>(index)];
        entry.Count = Clamp64(std::int64_t{entry.Count} + count, 0, kMaxItemCount);
        return;
    }
    const auto at = std::find_if(Inventory.begin(), Inventory.end(),
                                 [itemId](const TInventoryEntry& entry) { return entry.ItemId > itemId; });
    Inventory.insert(at, TInventoryEntry{itemId, std::min(count, kMaxItemCount), 0});
}

void TLcfgPartyInfo::RemoveItem(std::int32_t itemId, std::int32_t count) {
    if (count <= 0) return;
    const int index = InventoryIndex(itemId);
    if (index < 0) return;
    TInventoryEntry& entry = Inventory[static_cast<std::size_t>(index)];
    // No more than the stored count is taken: removing 5 of 3 leaves 0, and the entry is erased.
    // Any removal resets the stack's use count.
    entry.Count = std::max(0, entry.Count - std::min(count, entry.Count));
    entry.Uses = 0;
    if (entry.Count == 0) Inventory.erase(Inventory.begin() + index);
}

// A database use limit of 0 or less means the item is never used up. Each call adds one use; when
// the uses reach the limit, one item is removed, and RemoveItem sets the uses of the rest of the
// stack back to 0. With a limit of 3, the third call removes one item.
void TLcfgPartyInfo::UseItem(std::int32_t itemId) {
    const std::int32_t uses = context_.Database.Items().Item(itemId).Uses;
    if (uses <= 0) return;
    const int index = InventoryIndex(itemId);
    if (index < 0) return;
    TInventoryEntry& entry = Inventory[static_cast<std::size_t>(index)];
    ++entry.Uses;
    if (entry.Uses >= uses) RemoveItem(itemId, 1);
}

bool TLcfgPartyInfo::ItemSkillUsableInMenu(std::int32_t itemId, std::int32_t skillId) const {
    const TLcfSkillItem& skill = context_.Database.Skills().Skill(skillId);
    const TLcfgSystem& system = context_.System;
    switch (skill.SkillKind()) {
        case TSkillKind::Teleport:
            // Teleport needs permission, more than one stored destination, and the party not
            // aloft.
            return system.TeleportAllowed && context_.Teleport != nullptr && context_.Teleport->Count() > 1 &&
                   !context_.IsAloft();
        case TSkillKind::Escape:
            // Escape needs permission and a stored escape target with a positive map id.
            return system.EscapeAllowed && context_.Teleport != nullptr &&
                   context_.Teleport->EscapeTarget().MapId > 0 && !context_.IsAloft();
        case TSkillKind::Switch: return skill.UsableOnMap;
        case TSkillKind::Ordinary: {
            // Ordinary skills that target enemies are never usable from the menu.
            if (skill.TargetsEnemies()) return false;
            const TLcfItemItem& item = context_.Database.Items().Item(itemId);
            bool someoneCanUse = false;
            for (int i = 0; i < MemberCount() && !someoneCanUse; ++i) {
                const TLcfgPlayerItem* actor = Member(i);
                someoneCanUse = actor != nullptr && item.UsableBy(actor->Id) && actor->CanAct();
            }
            if (!someoneCanUse) return false;
            // Besides a member who may use the item and can act, the skill must change HP or SP,
            // or apply at least one state from 1 to the state count.
            if (skill.AffectsHp || skill.AffectsSp) return true;
            for (std::int32_t s = 1; s <= context_.Database.States().Count(); ++s) {
                if (skill.HasState(s)) return true;
            }
            return false;
        }
    }
    return false;
}

bool TLcfgPartyInfo::CanUseItem(std::int32_t itemId) const {
    if (itemId == 0) return false;
    const TLcfItemItem& item = context_.Database.Items().Item(itemId);
    // The answer depends on the current scene; in any scene other than the menu or a battle, no
    // item is usable.
    switch (context_.Scene()) {
        case SceneNumber::Menu:
            switch (item.ItemKind()) {
                case TItemKind::Medicine:
                case TItemKind::SkillBook:
                case TItemKind::Seed: return true;
                case TItemKind::SwitchItem: return item.UsableOnMap;
                case TItemKind::Special: return ItemSkillUsableInMenu(itemId, item.SkillId);
                default: return false;
            }
        case SceneNumber::Battle:
            switch (item.ItemKind()) {
                case TItemKind::Medicine: return !item.MapOnly;
                case TItemKind::SwitchItem: return item.UsableInBattle;
                case TItemKind::Special: {
                    const TLcfSkillItem& skill = context_.Database.Skills().Skill(item.SkillId);
                    return skill.SkillKind() == TSkillKind::Ordinary ||
                           (skill.SkillKind() == TSkillKind::Switch && skill.UsableInBattle);
                }
                default: return false;
            }
        default: return false;
    }
}

// ---------------------------------------------------------------------- gold

void TLcfgPartyInfo::AddGold(std::int32_t amount) { Gold = Clamp64(std::int64_t{Gold} + amount, 0, kMaxGold); }

// Spending more than the party holds leaves 0; gold never goes above kMaxGold.
void TLcfgPartyInfo::SpendGold(std::int32_t amount) { Gold = Clamp64(std::int64_t{Gold} - amount, 0, kMaxGold); }

// --------------------------------------------------------------------- timer

void TLcfgPartyInfo::SetTimer(std::int32_t seconds) {
    // The timer counts frames at 60 per second and adds 59: 10 seconds becomes 659 frames.
    Timer = Clamp64(std::int64_t{seconds} * 60 + 59, 0, kMaxTimerFrames);
}

void TLcfgPartyInfo::StartTimer(bool shown, bool inBattle) {
    TimerRunning = true;
    TimerShown = shown;
    TimerInBattle = inBattle;
}

void TLcfgPartyInfo::StopTimer() { TimerRunning = TimerShown = TimerInBattle = false; }

bool TLcfgPartyInfo::TickTimer() {
    if (!TimerRunning || Timer <= 0) return false;
    --Timer;
    // The refresh runs each time the frame count reaches a value of the form 60n + 59; counting
    // down from 659, the first refresh comes after 60 ticks, at 599.
    if (Timer % 60 == 59) context_.Refresh();
    // The timer stops on the tick where TimerSeconds reaches 0, and only that tick returns true.
    if (TimerSeconds() == 0) {
        StopTimer();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- statistics

void TLcfgPartyInfo::AddBattle() { Increase(Battles); }
// Like the battle count above, each statistic saturates through Increase rather than wrapping.
void TLcfgPartyInfo::AddVictory() { Increase(Victories); }
void TLcfgPartyInfo::AddEscape() { Increase(Escapes); }
void TLcfgPartyInfo::AddDefeat() { Increase(Defeats); }
void TLcfgPartyInfo::NextTurn() { Increase(Turn); }
void TLcfgPartyInfo::AddStep() { Increase(Steps); }

bool TLcfgPartyInfo::TurnMatches(std::int32_t period, std::int32_t first) const {
    return vandrel::TurnMatches(Turn, period, first);
}

std::int32_t TLcfgPartyInfo::AverageAgility() const {
    std::int64_t sum = 0;
    int count = 0;
    for (int i = 0; i < MemberCount(); ++i) {
        if (const TLcfgPlayerItem* actor = Member(i)) {
            sum += actor->GetAgility();
            ++count;
        }
    }
    // Integer division rounds down: agilities 10 and 15 average 12. An empty party or an average
    // of 0 gives 1.
    const std::int64_t average = count == 0 ? 0 : sum / count;
    return average == 0 ? 1 : static_cast<std::int32_t>(average);
}

std::int32_t TLcfgPartyInfo::AverageLevel() const {
    std::vector<std::int32_t> levels;
    for (int i = 0; i < MemberCount(); ++i) {
        // Members that the actor store cannot find add no level.
        if (const TLcfgPlayerItem* actor = Member(i)) levels.push_back(actor->Level);
    }
    return vandrel::AverageLevel(levels);
}

std::int32_t TLcfgPartyInfo::Exhaustion() const {
    double hp = 0;
    double maxHp = 0;
    double sp = 0;
    double maxSp = 0;
    for (int i = 0; i < MemberCount(); ++i) {
        if (const TLcfgPlayerItem* actor = Member(i)) {
            hp += actor->Hp;
            maxHp += actor->GetMaxHp();
            sp += actor->Sp;
            maxSp += actor->GetMaxSp();
        }
    }
    // An empty party has no maximum HP either; it counts as fully exhausted.
    if (maxHp <= 0) maxHp = 1;
    if (maxSp <= 0) maxSp = 1;
    // HP weighs twice as much as SP: half HP and full SP give (1 + 1) * 100 / 3 = 66.67, cut to
    // 66, so the result is 34.
    return 100 - static_cast<std::int32_t>(std::trunc((hp / maxHp * 2 + sp / maxSp) * 100 / 3));
}

}  // namespace vandrel
