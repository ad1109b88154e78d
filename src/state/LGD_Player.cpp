/*
 * Keeps the changeable state of each database actor (level, experience, stat bonuses, skills,
 * equipment, state turns, and overrides of name, title, charset and face) and derives battle
 * values by combining the actor's database record with the items in its slots. Saved chunks fill
 * the fields through DescribeChunk. AfterLoad decodes and cleans the skill and state buffers,
 * FitToDatabase drops references the database lacks, and BeforeSave encodes the lists back into
 * the buffers. TLcfgPlayer holds one item per database actor id and attaches each item to the game
 * context before Reset or FitToDatabase, because all record-dependent work needs that context.
 * Skills stay sorted and unique so that lookups can use binary search.
 */
#include "state/LGD_Player.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "shell/Random.h"
#include "state/LGD_ActorAutoAction.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"

namespace vandrel {

namespace {

// The largest int32 value, passed to data.Integer for level, exp, the HP/SP bonuses, the skill
// count, hp and sp, where the other integer chunks pass 0.
constexpr std::int32_t kAlwaysWritten = std::numeric_limits<std::int32_t>::max();

// The equipment chunk is a raw block of kSlots*2 bytes over the uint16 array, so its byte order is
// the machine's own; on little-endian machines it matches the low-byte-first order
// DecodeU16/EncodeU16 use for skills and states.
static_assert(std::endian::native == std::endian::little, "the equipment block is read straight into its array");

// Clamps in 64 bits before narrowing, so a sum such as Exp + amount can't wrap around int32 before
// the range applies.
std::int32_t Clamp64(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// A negative count reads as zero, and the count is capped at the number of whole byte pairs, so a
// trailing odd byte is ignored; for example count 5 over 6 bytes gives 3 values.
std::vector<std::uint16_t> DecodeU16(const std::vector<std::uint8_t>& bytes, std::int32_t count) {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), bytes.size() / 2);
    std::vector<std::uint16_t> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return values;
}

// Writes each value low byte first, the layout DecodeU16 reads back.
std::vector<std::uint8_t> EncodeU16(const std::vector<std::uint16_t>& values) {
    std::vector<std::uint8_t> bytes(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(values[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(values[i] >> 8);
    }
    return bytes;
}

}  // namespace

// The qualified call makes sure this class's Reset runs from the constructor.
TLcfgPlayerItem::TLcfgPlayerItem(std::int32_t id) : TLcfgUnitItem(id) { TLcfgPlayerItem::Reset(); }

// Skills and state turns are each saved as a count chunk plus a byte buffer, which BeforeSave
// fills and AfterLoad decodes; unknown chunk ids are ignored, and the reading flag is unused.
void TLcfgPlayerItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&NameOverride, false, "name"); break;
        case 2: data.String(&TitleOverride, false, "title"); break;
        case 11: data.String(&CharsetOverride, true, "charset"); break;
        case 12: data.Integer(&CharsetIndexOverride, 0, "charsetIndex"); break;
        case 13: data.Integer(&CharsetTransparency, 0, "charsetTransparency"); break;
        case 21: data.String(&FaceOverride, true, "face"); break;
        case 22: data.Integer(&FaceIndexOverride, 0, "faceIndex"); break;
        case 31: data.Integer(&Level, kAlwaysWritten, "level"); break;
        case 32: data.Integer(&Exp, kAlwaysWritten, "exp"); break;
        case 33: data.Integer(&MaxHpBonus, kAlwaysWritten, "maxHpBonus"); break;
        case 34: data.Integer(&MaxSpBonus, kAlwaysWritten, "maxSpBonus"); break;
        case 41: data.Integer(&AttackBonus, 0, "attackBonus"); break;
        case 42: data.Integer(&DefenseBonus, 0, "defenseBonus"); break;
        case 43: data.Integer(&SpiritBonus, 0, "spiritBonus"); break;
        case 44: data.Integer(&AgilityBonus, 0, "agilityBonus"); break;
        case 51: data.Integer(&skillCountChunk_, kAlwaysWritten, "skillCount"); break;
        case 52: data.Buffer(&skillBytes_, "skills"); break;
        case 61: data.Block(Equipment.data(), kSlots * 2, "equipment"); break;
        case 71: data.Integer(&Hp, kAlwaysWritten, "hp"); break;
        case 72: data.Integer(&Sp, kAlwaysWritten, "sp"); break;
        case 81: data.Integer(&stateCountChunk_, 0, "stateCount"); break;
        case 82: data.Buffer(&stateBytes_, "stateTurns"); break;
    }
}

// Resets to neutral values first; only an attached item goes on to take its starting values from
// the database record.
void TLcfgPlayerItem::Reset() {
    TLcfgUnitItem::Reset();
    // A single marker character in place of the text means the database text is shown; GetName and
    // GetTitle fall back to the record when the override equals kDatabaseText.
    NameOverride.assign(1, kDatabaseMarker);
    TitleOverride.assign(1, kDatabaseMarker);
    CharsetOverride.clear();
    CharsetIndexOverride = 0;
    CharsetTransparency = 0;
    FaceOverride.clear();
    FaceIndexOverride = 0;
    Level = 1;
    Exp = 0;
    MaxHpBonus = MaxSpBonus = AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
    Skills.clear();
    Equipment.fill(0);
    skillCountChunk_ = 0;
    skillBytes_.clear();
    stateCountChunk_ = 0;
    stateBytes_.clear();
    // An unattached item can't reach its record, so it keeps the neutral values above.
    if (!IsAttached()) return;

    const TLcfPlayerItem& record = Record();
    // Level comes first because ExpForLevel, GetMaxHp and GetMaxSp all read the curve at Level;
    // Exp is set to exactly the threshold of that level, and HP and SP start full.
    Level = std::clamp(record.InitialLevel, 1, GetMaxLevel());
    Exp = ExpForLevel(Level);
    Hp = GetMaxHp();
    Sp = GetMaxSp();
    // Learns every skill whose learning level is at or below the starting level.
    for (int i = 0; i < record.Learning.Count(); ++i) {
        const TLcfPlayerLearningItem& entry = *record.Learning.Items(i);
        if (entry.Level <= Level) LearnSkill(entry.SkillId);
    }
    // Starting equipment is set directly, with no party trade, and only if CanEquip allows it;
    // anything else leaves the slot at 0.
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::int32_t item = record.InitialEquipment(slot);
        if (CanEquip(slot, item)) Equipment[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(item);
    }
}

// Cleans loaded data without the database: LearnSkill, ForgetSkill and KnowsSkill rely on a sorted
// list free of duplicates, and 0 is removed as a skill id.
void TLcfgPlayerItem::AfterLoad() {
    std::vector<std::uint16_t> skills = DecodeU16(skillBytes_, skillCountChunk_);
    std::sort(skills.begin(), skills.end());
    skills.erase(std::unique(skills.begin(), skills.end()), skills.end());
    std::erase(skills, std::uint16_t{0});
    Skills = std::move(skills);
    StateTurns = DecodeU16(stateBytes_, stateCountChunk_);
    // Level is clamped only to kLevelCeiling here; the actor's own maximum applies in
    // FitToDatabase.
    Level = std::clamp(Level, 1, kLevelCeiling);
    Exp = std::clamp(Exp, 0, kMaxExp);
    for (std::int32_t* bonus : {&MaxHpBonus, &MaxSpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus}) {
        *bonus = std::clamp(*bonus, -kMaxBonus, kMaxBonus);
    }
    // Only a lower bound here; the upper bound for HP and SP comes from ClampHpSp in FitToDatabase
    // once the item is attached.
    Hp = std::max(Hp, 0);
    Sp = std::max(Sp, 0);
    // Re-encodes so the buffers match the cleaned lists; for example skill bytes holding 3, 3, 0
    // become Skills {3}, and the count chunk drops to match.
    BeforeSave();
    if (IsAttached()) FitToDatabase();
}

// Drops skills and equipped items that the database doesn't have; a dropped item simply leaves its
// slot at 0, with no party call.
void TLcfgPlayerItem::FitToDatabase() {
    const TLcfGameDatabase& database = Database();
    // Level is fitted before ClampHpSp because the maximum HP and SP depend on it.
    Level = std::clamp(Level, 1, GetMaxLevel());
    std::erase_if(Skills, [&](std::uint16_t id) { return database.Skills().Find(id) == nullptr; });
    for (std::uint16_t& item : Equipment) {
        if (item != 0 && database.Items().Find(item) == nullptr) item = 0;
    }
    FitStatesToDatabase();
    ClampHpSp();
    // Keeps the save buffers in step with the lists after the pruning.
    BeforeSave();
}

void TLcfgPlayerItem::BeforeSave() {
    skillCountChunk_ = GetSkillCount();
    skillBytes_ = EncodeU16(Skills);
    stateCountChunk_ = static_cast<std::int32_t>(StateTurns.size());
    stateBytes_ = EncodeU16(StateTurns);
}

// Needs an attached item, since it reads the database hero with this item's Id.
const TLcfPlayerItem& TLcfgPlayerItem::Record() const { return Database().Actors().Hero(Id); }

// ------------------------------------------------------------------ stats

std::int32_t TLcfgPlayerItem::Curve(int parameter) const { return Record().Parameter(parameter, Level); }

// Returns null for a slot out of range, an empty slot, or an id the database can't find.
const TLcfItemItem* TLcfgPlayerItem::SlotItem(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    const std::uint16_t id = Equipment[static_cast<std::size_t>(slot)];
    return id == 0 ? nullptr : Database().Items().Find(id);
}

const TLcfItemItem* TLcfgPlayerItem::WeaponIn(int slot) const {
    const TLcfItemItem* item = SlotItem(slot);
    return item != nullptr && item->IsWeapon() ? item : nullptr;
}

// Adds the record's curve value, the bonus and the member given by equipmentBonus of every
// equipped item, in 64 bits, then clamps to [1, kMaxParameter]; for example curve 50, bonus -60
// and a sword giving +5 sum to -5, which clamps to 1.
std::int32_t TLcfgPlayerItem::BaseStat(int parameter, std::int32_t bonus,
                                       std::int32_t TLcfItemItem::*equipmentBonus) const {
    std::int64_t value = std::int64_t{Curve(parameter)} + bonus;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (const TLcfItemItem* item = SlotItem(slot)) value += item->*equipmentBonus;
    }
    return Clamp64(value, 1, kMaxParameter);
}

// Equipment doesn't count toward max HP or SP; max HP has a floor of 1 and max SP a floor of 0.
std::int32_t TLcfgPlayerItem::GetMaxHp() const {
    return Clamp64(std::int64_t{Curve(0)} + MaxHpBonus, 1, kMaxParameter);
}
std::int32_t TLcfgPlayerItem::GetMaxSp() const {
    return Clamp64(std::int64_t{Curve(1)} + MaxSpBonus, 0, kMaxParameter);
}
std::int32_t TLcfgPlayerItem::GetBaseAttack() const { return BaseStat(2, AttackBonus, &TLcfItemItem::AttackBonus); }
std::int32_t TLcfgPlayerItem::GetBaseDefense() const { return BaseStat(3, DefenseBonus, &TLcfItemItem::DefenseBonus); }
std::int32_t TLcfgPlayerItem::GetBaseSpirit() const { return BaseStat(4, SpiritBonus, &TLcfItemItem::SpiritBonus); }
std::int32_t TLcfgPlayerItem::GetBaseAgility() const { return BaseStat(5, AgilityBonus, &TLcfItemItem::AgilityBonus); }

// The record's rank rises by at most one, however many non-weapon items carry the attribute, and
// the result is held to 0..4.
std::int32_t TLcfgPlayerItem::GetAttributeRank(std::int32_t attributeId) const {
    std::int32_t rank = Record().AttributeRank(attributeId);
    for (int slot = 0; slot < kSlots; ++slot) {
        const TLcfItemItem* item = SlotItem(slot);
        if (item != nullptr && !item->IsWeapon() && item->HasAttribute(attributeId)) {
            ++rank;
            break;
        }
    }
    return std::clamp(rank, 0, 4);
}

std::int32_t TLcfgPlayerItem::GetStateRank(std::int32_t stateId) const { return Record().StateRank(stateId); }

// Only the two hand slots count, and only when they hold weapons, as with the chance and rate
// methods below.
bool TLcfgPlayerItem::HasAttackAttribute(std::int32_t attributeId) const {
    for (int slot : {kWeapon, kShield}) {
        const TLcfItemItem* weapon = WeaponIn(slot);
        if (weapon != nullptr && weapon->HasAttribute(attributeId)) return true;
    }
    return false;
}

// Takes the highest StateChance among the hand weapons that inflict the state, or 0 if none do.
std::int32_t TLcfgPlayerItem::GetAttackStateChance(std::int32_t stateId) const {
    std::int32_t chance = 0;
    for (int slot : {kWeapon, kShield}) {
        const TLcfItemItem* weapon = WeaponIn(slot);
        if (weapon != nullptr && weapon->HasState(stateId)) chance = std::max(chance, weapon->StateChance);
    }
    return chance;
}

// Takes the highest StateChance among equipped armour that carries the state, or 0 if none does.
std::int32_t TLcfgPlayerItem::GetStateResistance(std::int32_t stateId) const {
    std::int32_t chance = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const TLcfItemItem* item = SlotItem(slot);
        if (item != nullptr && item->IsArmour() && item->HasState(stateId))
            chance = std::max(chance, item->StateChance);
    }
    return chance;
}

// Adds the single largest CriticalBonus of the hand weapons to the record's chance; two weapons'
// bonuses are not summed.
double TLcfgPlayerItem::GetCriticalChance() const {
    std::int32_t weaponBonus = 0;
    for (int slot : {kWeapon, kShield}) {
        if (const TLcfItemItem* weapon = WeaponIn(slot)) weaponBonus = std::max(weaponBonus, weapon->CriticalBonus);
    }
    return Record().CriticalChance() + weaponBonus;
}

// Unarmed gives 90; one weapon gives its own HitRate, even if that is below 0; two weapons give
// the higher rate.
std::int32_t TLcfgPlayerItem::GetHitRate() const {
    std::int32_t rate = 0;
    bool armed = false;
    for (int slot : {kWeapon, kShield}) {
        if (const TLcfItemItem* weapon = WeaponIn(slot)) {
            rate = armed ? std::max(rate, weapon->HitRate) : weapon->HitRate;
            armed = true;
        }
    }
    return armed ? rate : 90;
}

// Unlike the methods above, these flag checks scan every slot, not only the two hands.
bool TLcfgPlayerItem::AnyWeapon(bool TLcfItemItem::*flag) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        const TLcfItemItem* item = SlotItem(slot);
        if (item != nullptr && item->IsWeapon() && item->*flag) return true;
    }
    return false;
}

bool TLcfgPlayerItem::AnyArmour(bool TLcfItemItem::*flag) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        const TLcfItemItem* item = SlotItem(slot);
        if (item != nullptr && item->IsArmour() && item->*flag) return true;
    }
    return false;
}

bool TLcfgPlayerItem::HasStrongDefense() const { return Record().StrongDefense; }
bool TLcfgPlayerItem::HasFirstStrike() const { return AnyWeapon(&TLcfItemItem::ActsFirst); }
bool TLcfgPlayerItem::HasDoubleAttack() const { return AnyWeapon(&TLcfItemItem::AttacksTwice); }
bool TLcfgPlayerItem::HasAttackAll() const { return AnyWeapon(&TLcfItemItem::AttacksAll); }
bool TLcfgPlayerItem::IgnoresEvasion() const { return AnyWeapon(&TLcfItemItem::IgnoresEvasion); }
bool TLcfgPlayerItem::PreventsCritical() const { return AnyArmour(&TLcfItemItem::PreventsCritical); }
bool TLcfgPlayerItem::RaisesEvasion() const { return AnyArmour(&TLcfItemItem::RaisesEvasion); }
bool TLcfgPlayerItem::HalvesSpCost() const { return AnyArmour(&TLcfItemItem::HalvesSpCost); }
bool TLcfgPlayerItem::NoTerrainDamage() const { return AnyArmour(&TLcfItemItem::NoTerrainDamage); }

// Adds the SP costs of both hand weapons, where hit rate and critical bonus take the larger value,
// and clamps the sum to the int32 range.
std::int32_t TLcfgPlayerItem::GetAttackSpCost() const {
    std::int64_t cost = 0;
    for (int slot : {kWeapon, kShield}) {
        if (const TLcfItemItem* weapon = WeaponIn(slot)) cost += weapon->AttackSpCost;
    }
    return Clamp64(cost, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

// Any other player actor counts as the same side, whether or not it is in the party.
bool TLcfgPlayerItem::IsSameSide(const TLcfgUnitItem& other) const {
    return dynamic_cast<const TLcfgPlayerItem*>(&other) != nullptr;
}

// Id 0 is never usable. Medicine skips the per-actor UsableBy check; every item must then also
// pass the party's own check, and without a party nothing is usable.
bool TLcfgPlayerItem::CanUseItem(std::int32_t itemId) const {
    if (itemId == 0) return false;
    const TLcfItemItem& item = Database().Items().Item(itemId);
    if (item.ItemKind() != TItemKind::Medicine && !item.UsableBy(Id)) return false;
    const TLcfgPartyInfo* party = Context().Party;
    return party != nullptr && party->CanUseItem(itemId);
}

// ---------------------------------------------------------- names, graphics

void TLcfgPlayerItem::GetName(std::string& text) const {
    // An override equal to kDatabaseText means the record's name is shown.
    text = NameOverride == kDatabaseText ? Record().Name : NameOverride;
}

// Giving the record's own name stores the marker again, so the actor keeps following the record.
void TLcfgPlayerItem::SetName(const std::string& text) {
    if (text == Record().Name) {
        NameOverride.assign(1, kDatabaseMarker);
    } else {
        NameOverride = text;
    }
}

std::string TLcfgPlayerItem::GetTitle() const {
    return TitleOverride == kDatabaseText ? Record().Title : TitleOverride;
}

void TLcfgPlayerItem::SetTitle(const std::string& text) {
    if (text == Record().Title) {
        TitleOverride.assign(1, kDatabaseMarker);
    } else {
        TitleOverride = text;
    }
}

// An empty charset override means the name, index and transparency all come from the record.
std::string TLcfgPlayerItem::GetCharset() const {
    return CharsetOverride.empty() ? Record().CharSetName : CharsetOverride;
}

std::int32_t TLcfgPlayerItem::GetCharsetIndex() const {
    return CharsetOverride.empty() ? Record().CharIndex : CharsetIndexOverride;
}

std::int32_t TLcfgPlayerItem::GetCharsetTransparency() const {
    // The record's Translucent flag maps to 3 and opaque maps to 0, the same values SetCharset
    // stores.
    if (CharsetOverride.empty()) return Record().Translucent ? 3 : 0;
    return CharsetTransparency;
}

// When all three values match the record, the override is cleared, so GetCharset and the related
// getters read the record again.
void TLcfgPlayerItem::SetCharset(const std::string& name, std::int32_t index, bool transparent) {
    CharsetOverride = name;
    CharsetIndexOverride = index;
    CharsetTransparency = transparent ? 3 : 0;
    const TLcfPlayerItem& record = Record();
    if (name == record.CharSetName && index == record.CharIndex && transparent == record.Translucent) {
        CharsetOverride.clear();
        CharsetIndexOverride = 0;
        CharsetTransparency = 0;
    }
}

std::string TLcfgPlayerItem::GetFace() const { return FaceOverride.empty() ? Record().FaceName : FaceOverride; }

std::int32_t TLcfgPlayerItem::GetFaceIndex() const {
    return FaceOverride.empty() ? Record().FaceIndex : FaceIndexOverride;
}

// As with SetCharset, matching the record clears the override.
void TLcfgPlayerItem::SetFace(const std::string& name, std::int32_t index) {
    FaceOverride = name;
    FaceIndexOverride = index;
    const TLcfPlayerItem& record = Record();
    if (name == record.FaceName && index == record.FaceIndex) {
        FaceOverride.clear();
        FaceIndexOverride = 0;
    }
}

std::string TLcfgPlayerItem::GetSkillCommandName() const {
    const TLcfPlayerItem& record = Record();
    return record.UseOwnSkillCommand ? record.SkillCommandName
                                     : Database().Vocabulary().Word(VocabularyWord::SkillCommand);
}

bool TLcfgPlayerItem::HasTwoWeapons() const { return Record().TwoWeapons; }
bool TLcfgPlayerItem::HasFixedEquipment() const { return Record().LockEquipment; }
bool TLcfgPlayerItem::IsComputerControlled() const { return Record().AutoBattle; }

// ------------------------------------------------------- experience, level

std::int32_t TLcfgPlayerItem::ExpForLevel(std::int32_t level) const {
    // Level 1 and below cost nothing; above kLevelCeiling + 1 the level is unreachable. RaiseLevel
    // clamps its target to kLevelCeiling + 1, so that level is still computed.
    if (level <= 1) return 0;
    if (level > kLevelCeiling + 1) return kUnreachableExp;
    const TLcfPlayerItem& record = Record();
    double base = record.ExpBase;
    // Example with ExpBase 30, ExpGrowth 20 and correction 0 for level 3: rate 1.7 and factor
    // 0.806. Step 1 gives total 30, base 51 and rate 1.5642; step 2 gives total 81, so
    // ExpForLevel(3) is 81.
    double rate = record.ExpGrowth * 0.01 + 1.5;
    // Every step uses the factor of the target level, not of the step.
    const double factor = level * 0.002 + 0.8;
    double total = 0;
    for (std::int32_t step = 1; step < level; ++step) {
        // Each step adds the correction and the truncated base before both grow for the next step.
        total = total + record.ExpCorrection + std::trunc(base);
        base = base * rate;
        rate = factor * (rate - 1) + 1;
        // Stopping once the sum passes kMaxExp keeps the double from growing further and reports
        // the level as unreachable.
        if (total > kMaxExp) return kUnreachableExp;
    }
    // A negative correction can only make a level free, never cost less than nothing.
    return total > 0 ? static_cast<std::int32_t>(total) : 0;
}

// Scans down from the lower of the record's maximum level and kLevelCeiling to the highest level
// whose threshold fits in kMaxExp; level 1, costing 0, is the fallback.
std::int32_t TLcfgPlayerItem::GetMaxLevel() const {
    const std::int32_t final = std::min(Record().MaxLevel, kLevelCeiling);
    for (std::int32_t level = final; level > 1; --level) {
        if (ExpForLevel(level) <= kMaxExp) return level;
    }
    return 1;
}

// Exp is clamped to [0, kMaxExp] first; Level then climbs one threshold at a time but never past
// GetMaxLevel.
void TLcfgPlayerItem::GainExp(std::int32_t amount, bool announce) {
    Exp = Clamp64(std::int64_t{Exp} + amount, 0, kMaxExp);
    const std::int32_t oldLevel = Level;
    const std::int32_t maxLevel = GetMaxLevel();
    while (Level < maxLevel && Exp >= ExpForLevel(Level + 1)) ++Level;
    // One call covers the whole jump, so skills from every level passed are learned and the gain
    // is announced once.
    if (Level > oldLevel) SetLevelFromExp(oldLevel, announce);
    // Gaining levels doesn't refill HP or SP; ClampHpSp is applied after the level change.
    ClampHpSp();
}

// Queues the level-up line, then one line per new skill, then an empty message, but only when
// announce is set; the skills are learned either way.
void TLcfgPlayerItem::SetLevelFromExp(std::int32_t oldLevel, bool announce) {
    const TLcfGameDatabase& database = Database();
    TLcfgGameContext& context = Context();
    if (announce) {
        const TLcfVocabulary& words = database.Vocabulary();
        context.QueueMessage(DisplayName() + "  " + words.Word(VocabularyWord::LevelWord) + "\x01" +
                             std::to_string(Level) + "\x01" + words.Word(VocabularyWord::LevelUp));
    }
    const TLcfPlayerLearning& learning = Record().Learning;
    for (int i = 0; i < learning.Count(); ++i) {
        const TLcfPlayerLearningItem& entry = *learning.Items(i);
        // Only entries with oldLevel < entry.Level <= Level apply, so skills from earlier levels
        // aren't learned twice.
        if (entry.Level <= oldLevel || entry.Level > Level) continue;
        LearnSkill(entry.SkillId);
        if (announce) {
            context.QueueMessage(database.Skills().Skill(entry.SkillId).Name +
                                 database.Vocabulary().Word(VocabularyWord::SkillLearned));
        }
    }
    if (announce) context.QueueMessage(std::string());
}

// Level drops until Exp meets its threshold again; skills already learned are kept.
void TLcfgPlayerItem::LoseExp(std::int32_t amount) {
    Exp = Clamp64(std::int64_t{Exp} - amount, 0, kMaxExp);
    while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
    ClampHpSp();
}

// Asks GainExp for exactly the difference to the target's threshold; for example Level 5 with
// levels 3 requests ExpForLevel(8) - Exp, and GainExp still caps the result at GetMaxLevel.
void TLcfgPlayerItem::RaiseLevel(std::int32_t levels, bool announce) {
    const std::int32_t target = Clamp64(std::int64_t{Level} + levels, 1, kLevelCeiling + 1);
    GainExp(ExpForLevel(target) - Exp, announce);
}

// Lowers Exp to exactly the target level's threshold so that LoseExp steps Level down to it.
void TLcfgPlayerItem::LowerLevel(std::int32_t levels) {
    const std::int32_t target = Clamp64(std::int64_t{Level} - levels, 1, kLevelCeiling + 1);
    LoseExp(Exp - ExpForLevel(target));
}

// An unknown stat is ignored; the bonus stays within ±kMaxBonus, and HP and SP are clamped after,
// since the maximum may have fallen.
void TLcfgPlayerItem::ChangeBonus(int stat, std::int32_t amount) {
    std::int32_t* bonus = nullptr;
    switch (static_cast<TParameter>(stat)) {
        case TParameter::MaxHp: bonus = &MaxHpBonus; break;
        case TParameter::MaxSp: bonus = &MaxSpBonus; break;
        case TParameter::Attack: bonus = &AttackBonus; break;
        case TParameter::Defense: bonus = &DefenseBonus; break;
        case TParameter::Spirit: bonus = &SpiritBonus; break;
        case TParameter::Agility: bonus = &AgilityBonus; break;
        default: return;
    }
    *bonus = Clamp64(std::int64_t{*bonus} + amount, -kMaxBonus, kMaxBonus);
    ClampHpSp();
}

// Negates in 64 bits because -INT32_MIN doesn't fit an int32; that amount becomes 2147483648 and
// is clamped to INT32_MAX.
void TLcfgPlayerItem::LowerBonus(int stat, std::int32_t amount) {
    ChangeBonus(stat, Clamp64(-std::int64_t{amount}, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()));
}

// -------------------------------------------------------------------- skills

std::int32_t TLcfgPlayerItem::GetSkill(int index) const {
    // Any index out of range gives 0.
    return index >= 0 && index < GetSkillCount() ? Skills[static_cast<std::size_t>(index)] : 0;
}

// The database lookup runs before the list changes, and its result is unused.
void TLcfgPlayerItem::LearnSkill(std::int32_t skillId) {
    static_cast<void>(Database().Skills().Skill(skillId));
    // A sorted insert keeps Skills ordered and unique; learning a known skill changes nothing.
    const auto at = std::lower_bound(Skills.begin(), Skills.end(), skillId);
    if (at != Skills.end() && *at == skillId) return;
    Skills.insert(at, static_cast<std::uint16_t>(skillId));
}

void TLcfgPlayerItem::ForgetSkill(std::int32_t skillId) {
    const auto at = std::lower_bound(Skills.begin(), Skills.end(), skillId);
    if (at != Skills.end() && *at == skillId) Skills.erase(at);
}

bool TLcfgPlayerItem::KnowsSkill(std::int32_t skillId) const {
    // The binary search is correct only while Skills stays sorted.
    return std::binary_search(Skills.begin(), Skills.end(), skillId);
}

// ----------------------------------------------------------------- equipment

std::int32_t TLcfgPlayerItem::GetEquipment(int slot) const {
    return slot >= 0 && slot < kSlots ? Equipment[static_cast<std::size_t>(slot)] : 0;
}

// Id 0 never counts as equipped, even though empty slots hold 0.
bool TLcfgPlayerItem::IsEquipped(std::int32_t itemId) const {
    return itemId != 0 && std::find(Equipment.begin(), Equipment.end(), itemId) != Equipment.end();
}

bool TLcfgPlayerItem::SlotAccepts(int slot, const TLcfItemItem& item) const {
    // An actor with two weapons takes any weapon in the shield slot; otherwise an item fits only
    // the slot it names.
    if (slot == kShield && HasTwoWeapons()) return item.IsWeapon();
    return item.EquipmentSlot() == slot;
}

// Unequipping (id 0) is always allowed; an unknown item, or one the actor can't use, is refused; a
// slot out of range is judged only on the item.
bool TLcfgPlayerItem::CanEquip(int slot, std::int32_t itemId) const {
    if (itemId == 0) return true;
    const TLcfItemItem* item = Database().Items().Find(itemId);
    if (item == nullptr || !item->UsableBy(Id)) return false;
    if (slot < 0 || slot >= kSlots) return true;
    return SlotAccepts(slot, *item);
}

// When the change is allowed and differs from the current item, the old item goes back to the
// party and the new one is taken from it. Without a party, only the slot changes. The two-handed
// rule runs in every case.
void TLcfgPlayerItem::Equip(int slot, std::int32_t itemId) {
    if (slot < 0 || slot >= kSlots) return;
    std::uint16_t& held = Equipment[static_cast<std::size_t>(slot)];
    if (CanEquip(slot, itemId) && itemId != held) {
        TLcfgPartyInfo* party = Context().Party;
        if (party != nullptr && held != 0) party->AddItem(held, 1);
        held = static_cast<std::uint16_t>(itemId);
        if (party != nullptr && itemId != 0) party->RemoveItem(itemId, 1);
    }
    ApplyTwoHandedRule(slot, true);
}

// Skips every check and all inventory trading, keeping only the uint16 range.
void TLcfgPlayerItem::SetEquipmentDirect(int slot, std::int32_t itemId) {
    if (slot < 0 || slot >= kSlots) return;
    Equipment[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(std::clamp(itemId, 0, 0xFFFF));
    ApplyTwoHandedRule(slot, false);
}

// When either hand holds a two-handed weapon, the other hand is emptied. For example, equipping a
// two-handed sword in kWeapon beside a shield calls Equip(kShield, 0), which returns the shield to
// the party; that nested call then finds a hand empty and stops.
void TLcfgPlayerItem::ApplyTwoHandedRule(int changedSlot, bool tradeWithInventory) {
    if (changedSlot != kWeapon && changedSlot != kShield) return;
    const TLcfItemItem* weapon = SlotItem(kWeapon);
    const TLcfItemItem* shield = SlotItem(kShield);
    if (weapon == nullptr || shield == nullptr) return;
    if (!weapon->IsTwoHandedWeapon() && !shield->IsTwoHandedWeapon()) return;
    const int other = changedSlot == kWeapon ? kShield : kWeapon;
    if (tradeWithInventory) {
        Equip(other, 0);
    } else {
        Equipment[static_cast<std::size_t>(other)] = 0;
    }
}

// Counts inventory entries that the actor can use in this slot, starting from 1, so even an empty
// match gives a count of 1.
int TLcfgPlayerItem::CountEquippable(int slot) const {
    int count = 1;
    const TLcfgPartyInfo* party = Context().Party;
    if (party == nullptr || slot < 0 || slot >= kSlots) return count;
    for (int i = 0; i < party->InventorySize(); ++i) {
        const TLcfItemItem* item = Database().Items().Find(party->ItemIdAt(i));
        if (item != nullptr && item->UsableBy(Id) && SlotAccepts(slot, *item)) ++count;
    }
    return count;
}

// Returns the index-th inventory entry that passes the same filter as CountEquippable, or 0 when
// the index runs past them.
std::int32_t TLcfgPlayerItem::GetEquippable(int slot, int index) const {
    const TLcfgPartyInfo* party = Context().Party;
    if (party == nullptr || slot < 0 || slot >= kSlots || index < 0) return 0;
    int seen = 0;
    for (int i = 0; i < party->InventorySize(); ++i) {
        const TLcfItemItem* item = Database().Items().Find(party->ItemIdAt(i));
        if (item == nullptr || !item->UsableBy(Id) || !SlotAccepts(slot, *item)) continue;
        if (seen++ == index) return item->Id;
    }
    return 0;
}

std::int32_t TLcfgPlayerItem::GetStatSum() const { return GetAttack() + GetDefense() + GetSpirit() + GetAgility(); }

// Takes the weapon slot's weapon first; only when that slot is empty and the actor has two weapons
// does the shield-slot weapon supply the animation; otherwise the record's unarmed animation is
// used.
std::int32_t TLcfgPlayerItem::GetAttackAnimation() const {
    if (const TLcfItemItem* weapon = WeaponIn(kWeapon)) return weapon->Animation;
    if (GetEquipment(kWeapon) == 0 && HasTwoWeapons()) {
        if (const TLcfItemItem* second = WeaponIn(kShield)) return second->Animation;
    }
    return Record().UnarmedAnimation;
}

// Gives 0 unless both hands are in use, so a lone second-hand weapon animates as the first attack
// in GetAttackAnimation.
std::int32_t TLcfgPlayerItem::GetSecondAttackAnimation() const {
    if (!HasTwoWeapons() || GetEquipment(kWeapon) == 0) return 0;
    const TLcfItemItem* second = WeaponIn(kShield);
    return second != nullptr ? second->Animation : 0;
}

bool TLcfgPlayerItem::CanReceiveCommands() const {
    return CanAct() && !IsComputerControlled() && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom();
}

// Index i of StateTurns is state id i + 1, and a nonzero entry means the state is active. Damage
// applies when the party's step count is a multiple of the state's interval; for example an
// interval of 4 hits at steps 8 and 12. Without a party the count is 0, so every interval matches.
// Each hit flashes the screen.
void TLcfgPlayerItem::ApplyWalkingStateEffects() {
    const TLcfgGameContext& context = Context();
    const std::int32_t steps = context.Party != nullptr ? context.Party->Steps : 0;
    const auto flash = [&] { context.Screen().FlashScreen(31, 10, 10, 20, 6); };
    for (std::size_t i = 0; i < StateTurns.size(); ++i) {
        if (StateTurns[i] == 0) continue;
        const TLcfStatusItem* state = Database().States().Find(static_cast<std::int32_t>(i + 1));
        if (state == nullptr) continue;
        if (state->MapHpSteps > 0 && steps % state->MapHpSteps == 0) {
            LoseHp(state->MapHpDamage, false);
            flash();
        }
        if (state->MapSpSteps > 0 && steps % state->MapSpSteps == 0) {
            LoseSp(state->MapSpDamage);
            flash();
        }
    }
}

void TLcfgPlayerItem::ChooseAutoAction() { TLcfgActorAutoAction(*this).Choose(); }

// ---------------------------------------------------------------- the list

TLcfgPlayer::TLcfgPlayer(TLcfgGameContext& context) : context_(context) { Reset(); }

// Creates one item per database actor id from 1 to Count and attaches it before Reset, since only
// attached items take their starting values from the record.
void TLcfgPlayer::Reset() {
    Clear();
    const std::int32_t actors = context_.Database.Actors().Count();
    for (std::int32_t id = 1; id <= actors; ++id) {
        TLcfgPlayerItem& actor = Obtain(id);
        actor.Attach(context_);
        actor.Reset();
    }
}

bool TLcfgPlayer::HoldsOnLoad(std::int32_t id) const {
    // Actors the database does not have cannot be shown or fought with; the
    // others keep their ids.
    return id >= 1 && id <= context_.Database.Actors().Count();
}

// The same count that bounds the ids HoldsOnLoad accepts.
std::size_t TLcfgPlayer::MostHeldOnLoad() const { return static_cast<std::size_t>(context_.Database.Actors().Count()); }

// AfterLoad fits only attached items, so every loaded item is attached and fitted here. Then each
// database actor missing from the save is created at its starting values.
void TLcfgPlayer::LoadFromStream(ByteStream& stream) {
    TCatalogOf<TLcfgPlayerItem>::LoadFromStream(stream);
    const std::int32_t actors = context_.Database.Actors().Count();
    for (int i = 0; i < Count(); ++i) {
        TLcfgPlayerItem& actor = *Items(i);
        actor.Attach(context_);
        actor.FitToDatabase();
    }
    for (std::int32_t id = 1; id <= actors; ++id) {
        if (Find(id) != nullptr) continue;
        TLcfgPlayerItem& actor = Obtain(id);
        actor.Attach(context_);
        actor.Reset();
    }
}

// Copied items are reattached to this list's context.
void TLcfgPlayer::Assign(const TCatalog& source) {
    TCatalogOf<TLcfgPlayerItem>::Assign(source);
    for (int i = 0; i < Count(); ++i) Items(i)->Attach(context_);
}

// A negative position, or one that yields no item, throws InvalidHero.
TLcfgPlayerItem& TLcfgPlayer::GetByPosition(int index) {
    TLcfgPlayerItem* actor = index >= 0 ? Items(index) : nullptr;
    if (actor == nullptr) throw Exception(Messages::InvalidHero);
    return *actor;
}

TLcfgPlayerItem& TLcfgPlayer::GetById(std::int32_t id) { return FindOrRaise(id, Messages::InvalidHero); }

}  // namespace vandrel
