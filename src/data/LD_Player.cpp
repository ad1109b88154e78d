/*
 * Loads, resets and reads actor records and the skills each actor learns. DescribeChunk binds each
 * chunk id to one field through TCatalogVarData, passing a default that matches what Reset
 * assigns. The parameter curves and the initial equipment are fixed-size byte blocks of
 * little-endian 16-bit values. Parameter, SetParameter, InitialEquipment and SetInitialEquipment
 * pack and unpack those values, after a range check that turns bad input into 0 or no write. Reset
 * copies the curves from one shared default block built from three tables, and BeforeSave and
 * CutIdArrays pass through to Cut on the state and attribute rank arrays.
 */
#include "data/LD_Player.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

namespace {

// Reset values for MaxHp and MaxSp, one per level. DefaultParameterCurve indexes this table by
// level − 1, so entry 0 (40) is level 1 and entry 49 (600) is level 50. Values above 255 need both
// bytes of their 16-bit slot.
constexpr std::array<std::uint16_t, 50> HpSpCurve = {40,  43,  49,  55,  60,  66,  72,  79,  85,  92,  98,  105, 112,
                                                     120, 127, 135, 143, 151, 160, 168, 177, 186, 195, 205, 215, 225,
                                                     236, 247, 258, 269, 281, 293, 305, 318, 331, 345, 359, 373, 388,
                                                     404, 419, 436, 453, 471, 489, 508, 527, 547, 568, 600};
// Reset values shared by Attack and Defense, indexed the same way: level 1 gives 15 and level 50
// gives 150.
constexpr std::array<std::uint16_t, 50> AttackDefenseCurve = {
    15, 16, 18, 19, 20, 22, 23, 25, 26, 28, 30, 31, 33, 35,  37,  38,  40,  42,  44,  47,  49,  51,  53,  55,  58,
    60, 63, 65, 68, 71, 74, 77, 80, 83, 86, 89, 93, 96, 100, 103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150};
// Reset values shared by Spirit and Agility: level 1 gives 20 and level 50 gives 300.
constexpr std::array<std::uint16_t, 50> SpiritAgilityCurve = {
    20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,  61,  64,  68,  72,
    76,  81,  85,  89,  94,  98,  103, 108, 113, 119, 124, 129, 135, 141, 147, 153, 160,
    166, 173, 180, 187, 194, 202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300};

// The two ranges together keep CurveOffset inside the 600-byte block: p must be 0..5 and level
// 1..50. Every curve accessor returns early when this is false.
bool ValidCurvePoint(std::int32_t p, std::int32_t level) {
    return p >= 0 && p < TLcfPlayerItem::ParameterCount && level >= 1 && level <= TLcfPlayerItem::CurveLevels;
}

// Parameter-major layout, two bytes per level. For p = 2 and level = 3 the offset is 2·50·2 + 2·2
// = 204. The last point, p = 5 and level = 50, gives 500 + 98 = 598, and 599 holds its high byte.
// Only call this after ValidCurvePoint.
std::size_t CurveOffset(std::int32_t p, std::int32_t level) {
    return static_cast<std::size_t>(p * TLcfPlayerItem::CurveLevels * 2 + (level - 1) * 2);
}

}  // namespace

std::uint16_t DefaultParameterCurve(std::int32_t p, std::int32_t level) {
    if (!ValidCurvePoint(p, level)) return 0;
    // Level 1 maps to table index 0.
    const auto index = static_cast<std::size_t>(level - 1);
    switch (static_cast<TParameter>(p)) {
        case TParameter::MaxHp:
        case TParameter::MaxSp: return HpSpCurve[index];
        case TParameter::Attack:
        case TParameter::Defense: return AttackDefenseCurve[index];
        case TParameter::Spirit:
        case TParameter::Agility: return SpiritAgilityCurve[index];
    }
    // ValidCurvePoint limits p to 0..5 and each of those values has a case, so valid input never
    // reaches this return.
    return 0;
}

namespace {

// The reset content of the curve block, built once: every actor that is
// created or loaded starts from it.
const TLcfPlayerItem::TCurveBytes& DefaultCurveBlock() {
    // A function-local static, built on the first call and reused afterwards. Every Reset copies
    // this block instead of rebuilding the curves.
    static const auto block = [] {
        TLcfPlayerItem::TCurveBytes bytes{};
        for (std::int32_t p = 0; p < TLcfPlayerItem::ParameterCount; ++p) {
            for (std::int32_t level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) {
                const auto value = DefaultParameterCurve(p, level);
                // The low byte goes first, matching the order Parameter reads back. For example,
                // 600 (0x258) is stored as 0x58, 0x02.
                bytes[CurveOffset(p, level)] = static_cast<std::uint8_t>(value & 0xFF);
                bytes[CurveOffset(p, level) + 1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
        return bytes;
    }();
    return block;
}

}  // namespace

TLcfPlayerLearningItem::TLcfPlayerLearningItem(std::int32_t id) : TCatalogItem(id) { TLcfPlayerLearningItem::Reset(); }

void TLcfPlayerLearningItem::Reset() {
    TCatalogItem::Reset();
    Level = 1;
    SkillId = 1;
}

// Chunk 1 holds the level and chunk 2 the skill id, both defaulting to 1 as in Reset. Unknown ids
// are skipped.
void TLcfPlayerLearningItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&Level, 1, "level"); break;
        case 2: data.Integer(&SkillId, 1, "skillId"); break;
        default: break;
    }
}

TLcfPlayerItem::TLcfPlayerItem(std::int32_t id) : TCatalogItem(id) { TLcfPlayerItem::Reset(); }

// The base Reset runs first. After it, each field gets the same value that DescribeChunk passes as
// its default.
void TLcfPlayerItem::Reset() {
    TCatalogItem::Reset();
    Title.clear();
    CharSetName.clear();
    CharIndex = 0;
    Translucent = false;
    InitialLevel = 1;
    MaxLevel = 50;
    CanCritical = true;
    CriticalOdds = 30;
    FaceName.clear();
    FaceIndex = 0;
    TwoWeapons = false;
    LockEquipment = false;
    AutoBattle = false;
    StrongDefense = false;
    // A copy of the shared block, so SetParameter on one actor never changes another actor or the
    // defaults.
    ParameterCurves = DefaultCurveBlock();
    ExpBase = 30;
    ExpGrowth = 30;
    ExpCorrection = 0;
    InitialEquipmentIds.fill(0);
    UnarmedAnimation = 1;
    Learning.Clear();
    UseOwnSkillCommand = false;
    SkillCommandName.clear();
    StateRanks.Clear();
    AttributeRanks.Clear();
}

// Unlisted chunk ids, such as 6 or 11..14, fall to the default case and are ignored. Chunk 1 fills
// Name, which comes from the base class.
void TLcfPlayerItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.String(&Title, true, "title"); break;
        case 3: data.String(&CharSetName, true, "charSetName"); break;
        case 4: data.Integer(&CharIndex, 0, "charIndex"); break;
        case 5: data.Flag(&Translucent, false, "translucent"); break;
        case 7: data.Integer(&InitialLevel, 1, "initialLevel"); break;
        case 8: data.Integer(&MaxLevel, 50, "maxLevel"); break;
        case 9: data.Flag(&CanCritical, true, "canCritical"); break;
        case 10: data.Integer(&CriticalOdds, 30, "criticalOdds"); break;
        case 15: data.String(&FaceName, true, "faceName"); break;
        case 16: data.Integer(&FaceIndex, 0, "faceIndex"); break;
        case 21: data.Flag(&TwoWeapons, false, "twoWeapons"); break;
        case 22: data.Flag(&LockEquipment, false, "lockEquipment"); break;
        case 23: data.Flag(&AutoBattle, false, "autoBattle"); break;
        case 24: data.Flag(&StrongDefense, false, "strongDefense"); break;
        case 31:
            // The 600 raw bytes pass through unchanged, in the same layout Parameter and
            // SetParameter use.
            data.Block(ParameterCurves.data(), static_cast<std::int32_t>(ParameterCurves.size()), "parameterCurves");
            break;
        case 41: data.Integer(&ExpBase, 30, "expBase"); break;
        case 42: data.Integer(&ExpGrowth, 30, "expGrowth"); break;
        case 43: data.Integer(&ExpCorrection, 0, "expCorrection"); break;
        case 51:
            // Ten raw bytes, holding five 16-bit item ids.
            data.Block(InitialEquipmentIds.data(), static_cast<std::int32_t>(InitialEquipmentIds.size()),
                       "initialEquipment");
            break;
        case 56: data.Integer(&UnarmedAnimation, 1, "unarmedAnimation"); break;
        case 63: data.List(&Learning, "learning"); break;
        case 66: data.Flag(&UseOwnSkillCommand, false, "useOwnSkillCommand"); break;
        case 67: data.String(&SkillCommandName, true, "skillCommandName"); break;
        // Each rank array arrives as two chunks: a count (71 or 73) followed by the byte buffer
        // (72 or 74).
        case 71: data.Integer(&StateRanks.Count, 0, "stateRankCount"); break;
        case 72: data.Buffer(&StateRanks.Bytes, "stateRanks"); break;
        case 73: data.Integer(&AttributeRanks.Count, 0, "attributeRankCount"); break;
        case 74: data.Buffer(&AttributeRanks.Bytes, "attributeRanks"); break;
        default: break;
    }
}

// The base hook runs first. The argument-less Cut is then applied to both rank arrays before they
// are written.
void TLcfPlayerItem::BeforeSave() {
    TCatalogItem::BeforeSave();
    StateRanks.Cut();
    AttributeRanks.Cut();
}

std::int32_t TLcfPlayerItem::Parameter(std::int32_t p, std::int32_t level) const {
    if (!ValidCurvePoint(p, level)) return 0;
    const auto offset = CurveOffset(p, level);
    // The uint8 bytes are promoted to int before the shift. Bytes 0x58, 0x02 give 0x58 | 0x200 =
    // 600.
    return ParameterCurves[offset] | (ParameterCurves[offset + 1] << 8);
}

void TLcfPlayerItem::SetParameter(std::int32_t p, std::int32_t level, std::uint16_t value) {
    if (!ValidCurvePoint(p, level)) return;
    const auto offset = CurveOffset(p, level);
    // Any uint16 value fits the two bytes. For example, 300 is stored as 0x2C, 0x01.
    ParameterCurves[offset] = static_cast<std::uint8_t>(value & 0xFF);
    ParameterCurves[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::int32_t TLcfPlayerItem::InitialEquipment(std::int32_t slot) const {
    if (slot < 0 || slot >= EquipmentSlots) return 0;
    // Slot 2 occupies bytes 4 and 5.
    const auto offset = static_cast<std::size_t>(slot) * 2;
    return InitialEquipmentIds[offset] | (InitialEquipmentIds[offset + 1] << 8);
}

void TLcfPlayerItem::SetInitialEquipment(std::int32_t slot, std::uint16_t itemId) {
    if (slot < 0 || slot >= EquipmentSlots) return;
    const auto offset = static_cast<std::size_t>(slot) * 2;
    InitialEquipmentIds[offset] = static_cast<std::uint8_t>(itemId & 0xFF);
    InitialEquipmentIds[offset + 1] = static_cast<std::uint8_t>(itemId >> 8);
}

// The array was built with DefaultRank, so ids without a stored byte read as 2 (rank C).
std::int32_t TLcfPlayerItem::StateRank(std::int32_t stateId) const { return StateRanks.At(stateId); }

std::int32_t TLcfPlayerItem::AttributeRank(std::int32_t attributeId) const { return AttributeRanks.At(attributeId); }

double TLcfPlayerItem::CriticalChance() const {
    // Odds of 30 give 100 / 30 ≈ 3.33 percent, and odds of 1 give 100.
    if (CanCritical == 0 || CriticalOdds <= 0) return 0.0;
    return 100.0 / CriticalOdds;
}

// Each array is cut to its own database count.
void TLcfPlayerItem::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    StateRanks.Cut(stateCount);
    AttributeRanks.Cut(attributeCount);
}

// Looks the actor up by id and raises with Messages::InvalidHero when none matches.
const TLcfPlayerItem& TLcfPlayer::Hero(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidHero); }

void TLcfPlayer::CutIdArrays(std::int32_t stateCount, std::int32_t attributeCount) {
    // Applies the same cut to every actor in the list, by index from 0 to Count() − 1.
    for (std::int32_t i = 0; i < Count(); ++i) Items(i)->CutIdArrays(stateCount, attributeCount);
}

}  // namespace vandrel
