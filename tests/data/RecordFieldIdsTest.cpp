// Which chunk id each field of the records read by the party state lives
// under. Every row loads a record from hand-encoded bytes holding only its
// chunks and reads one field, so two fields of the same kind with exchanged
// ids fail here even though saving and loading again gives the same bytes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LD_TestSupport.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Item.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"

namespace vandrel {
namespace {

using testing::Bytes;
using Chunks = std::vector<std::pair<int, Bytes>>;

// One check: a label for the trace, the chunks to load, a reader that turns the loaded field into
// text, and the text it must give. A row lists only the chunks it tests, so every other field
// keeps whatever the newly made record starts with.
template <class TRecord>
struct FieldRow {
    const char* field;
    Chunks chunks;
    // Applied after loading. Of builds it for plain members, and a lambda covers fields reached
    // through an accessor, such as a curve, a rank table or an equipment slot.
    std::function<std::string(const TRecord&)> read;
    // Compared as text, so "1" stands for a set flag, a number for a numeric field and "Zq" for
    // the two bytes of kText.
    std::string expected;
};

// A field read as text, so that numbers, flags and strings share one column.
template <class TRecord, class TField>
std::function<std::string(const TRecord&)> Of(TField TRecord::*field) {
    // The member pointer is captured by value, so the returned function can be called after Of has
    // returned.
    return [field](const TRecord& record) {
        // Chosen at compile time: string members come back unchanged, and only the other field
        // types reach to_string.
        if constexpr (std::is_same_v<TField, std::string>) {
            return record.*field;
        } else {
            // Widening to long long lets bools, enums and narrow integers share one path: a true
            // flag prints "1", and an enum prints its underlying number.
            return std::to_string(static_cast<long long>(record.*field));
        }
    };
}

// (id, payload) chunks and the closing 00; ids and lengths below 128 take one byte.
Bytes Encode(const Chunks& chunks) {
    // Lays out the bytes that LoadFromStream reads for a record: each chunk's id, its length and
    // its payload, then the terminator.
    Bytes bytes;
    // Chunks keep the row's order. Rows that need a count chunk before its data chunk, such as 71
    // then 72, get them in that order.
    for (const auto& [id, payload] : chunks) {
        // The id always takes one byte, which holds every id in these rows; the largest is 126.
        bytes.push_back(static_cast<std::uint8_t>(id));
        // Lengths from 128 up take two bytes: first the high seven bits with 0x80 set, then the
        // low seven. The 600-byte curve chunk gives 600 >> 7 = 4, written as 0x84, then 600 & 0x7F
        // = 88, written as 0x58; 4 × 128 + 88 = 600.
        if (payload.size() >= 128) bytes.push_back(static_cast<std::uint8_t>(0x80 | (payload.size() >> 7)));
        // For lengths below 128 this is the only length byte, for example 2 for kText.
        bytes.push_back(static_cast<std::uint8_t>(payload.size() & 0x7F));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    // Chunk id 0 closes the record, the same marker ChunkIds stops at.
    bytes.push_back(0);
    return bytes;
}

// Each row gets a record of its own, so a chunk from one row never reaches another. A row whose
// expected text equals what the new record already holds cannot tell a right chunk id from a wrong
// one.
template <class TRecord>
void CheckRows(const std::function<std::unique_ptr<TRecord>()>& make, const std::vector<FieldRow<TRecord>>& rows) {
    for (const auto& row : rows) {
        // Adds the field label to any failure raised during this iteration.
        SCOPED_TRACE(row.field);
        std::unique_ptr<TRecord> record = make();
        // LoadFromBytes wraps the encoded bytes in a ByteStream and hands it to the record's
        // LoadFromStream.
        testing::LoadFromBytes(*record, Encode(row.chunks));
        EXPECT_EQ(row.read(*record), row.expected);
    }
}

// Factory for list elements, which are constructed with their id; each call of the returned
// function makes a new record.
template <class TRecord>
std::function<std::unique_ptr<TRecord>()> Item(int id) {
    return [id] { return std::make_unique<TRecord>(id); };
}

// Two plain letters that every text row expects back unchanged as "Zq".
const Bytes kText = {'Z', 'q'};

// Rows for the actor record, then for the element of an actor's learning list.
TEST(RecordFieldIds, Actor) {
    using R = TLcfPlayerItem;
    // 600 bytes are six blocks of 100, each holding 50 two-byte entries. Offset 2 × 100 + 2 × 2 =
    // 204 is block 2, entry 2. Parameter(2, 3) must read 77 from that even byte, so the low byte
    // comes first and level 3 is entry 2. The "defense curve untouched" row reads block 3 from the
    // same bytes and must get 0.
    Bytes curves(600, 0);
    curves[2 * 100 + 2 * 2] = 77;  // parameter 2 (attack) at level 3
    // Ten bytes are five two-byte slots counted from 0. Slot 3 starts at byte 6, so
    // InitialEquipment(3) must read 9.
    Bytes equipment(10, 0);
    equipment[2 * 3] = 9;  // slot 3 (helmet)
    // The rank rows pair a count chunk with a data chunk of two entries, and the first entry
    // differs from the one read. StateRank(2) must give 4 and not 2, and AttributeRank(2) must
    // give 0 and not 2, so reading entry 1 instead of entry 2 fails.
    CheckRows<R>(Item<R>(1), {
                                 {"name", {{1, kText}}, Of(&R::Name), "Zq"},
                                 {"title", {{2, kText}}, Of(&R::Title), "Zq"},
                                 {"character sheet", {{3, kText}}, Of(&R::CharSetName), "Zq"},
                                 {"character index", {{4, {5}}}, Of(&R::CharIndex), "5"},
                                 {"translucent", {{5, {1}}}, Of(&R::Translucent), "1"},
                                 {"initial level", {{7, {12}}}, Of(&R::InitialLevel), "12"},
                                 {"maximum level", {{8, {33}}}, Of(&R::MaxLevel), "33"},
                                 {"critical hits", {{9, {0}}}, Of(&R::CanCritical), "0"},
                                 {"critical odds", {{10, {7}}}, Of(&R::CriticalOdds), "7"},
                                 {"face", {{15, kText}}, Of(&R::FaceName), "Zq"},
                                 {"face index", {{16, {6}}}, Of(&R::FaceIndex), "6"},
                                 {"two weapons", {{21, {1}}}, Of(&R::TwoWeapons), "1"},
                                 {"fixed equipment", {{22, {1}}}, Of(&R::LockEquipment), "1"},
                                 {"automatic battle", {{23, {1}}}, Of(&R::AutoBattle), "1"},
                                 {"strong defense", {{24, {1}}}, Of(&R::StrongDefense), "1"},
                                 {"attack curve at level 3",
                                  {{31, curves}},
                                  [](const R& r) { return std::to_string(r.Parameter(2, 3)); },
                                  "77"},
                                 {"defense curve untouched",
                                  {{31, curves}},
                                  [](const R& r) { return std::to_string(r.Parameter(3, 3)); },
                                  "0"},
                                 {"experience base", {{41, {11}}}, Of(&R::ExpBase), "11"},
                                 {"experience growth", {{42, {12}}}, Of(&R::ExpGrowth), "12"},
                                 {"experience correction", {{43, {13}}}, Of(&R::ExpCorrection), "13"},
                                 {"initial helmet",
                                  {{51, equipment}},
                                  [](const R& r) { return std::to_string(r.InitialEquipment(3)); },
                                  "9"},
                                 {"unarmed animation", {{56, {8}}}, Of(&R::UnarmedAnimation), "8"},
                                 {"own skill command", {{66, {1}}}, Of(&R::UseOwnSkillCommand), "1"},
                                 {"skill command name", {{67, kText}}, Of(&R::SkillCommandName), "Zq"},
                                 {"state rank of state 2",
                                  {{71, {2}}, {72, {2, 4}}},
                                  [](const R& r) { return std::to_string(r.StateRank(2)); },
                                  "4"},
                                 {"attribute rank of attribute 2",
                                  {{73, {2}}, {74, {2, 0}}},
                                  [](const R& r) { return std::to_string(r.AttributeRank(2)); },
                                  "0"},
                             });
    using L = TLcfPlayerLearningItem;
    // The learning element holds a level at chunk 1 and a skill id at chunk 2.
    CheckRows<L>(Item<L>(1), {
                                 {"learning level", {{1, {9}}}, Of(&L::Level), "9"},
                                 {"learned skill", {{2, {4}}}, Of(&L::SkillId), "4"},
                             });
}

// Chunks 41 to 44 pair a count with one flag byte per entry. The data {0, 1} makes HasState(2) and
// HasAttribute(2) pass only when they read the second byte.
TEST(RecordFieldIds, Skill) {
    using R = TLcfSkillItem;
    CheckRows<R>(
        Item<R>(1),
        {
            {"name", {{1, kText}}, Of(&R::Name), "Zq"},
            {"description", {{2, kText}}, Of(&R::Description), "Zq"},
            {"use message 1", {{3, kText}}, Of(&R::UseMessage1), "Zq"},
            {"use message 2", {{4, kText}}, Of(&R::UseMessage2), "Zq"},
            {"failure message", {{7, {3}}}, Of(&R::FailureMessage), "3"},
            {"kind", {{8, {2}}}, Of(&R::Kind), "2"},
            {"SP cost", {{11, {21}}}, Of(&R::SpCost), "21"},
            {"scope", {{12, {4}}}, Of(&R::Scope), "4"},
            {"switch", {{13, {22}}}, Of(&R::SwitchId), "22"},
            {"animation", {{14, {23}}}, Of(&R::Animation), "23"},
            {"usable on the map", {{18, {0}}}, Of(&R::UsableOnMap), "0"},
            {"usable in battle", {{19, {1}}}, Of(&R::UsableInBattle), "1"},
            {"attack influence", {{21, {6}}}, Of(&R::AttackInfluence), "6"},
            {"spirit influence", {{22, {7}}}, Of(&R::SpiritInfluence), "7"},
            {"variance", {{23, {8}}}, Of(&R::Variance), "8"},
            {"base effect", {{24, {99}}}, Of(&R::BaseEffect), "99"},
            {"success rate", {{25, {55}}}, Of(&R::SuccessRate), "55"},
            {"affects HP", {{31, {1}}}, Of(&R::AffectsHp), "1"},
            {"affects SP", {{32, {1}}}, Of(&R::AffectsSp), "1"},
            {"affects attack", {{33, {1}}}, Of(&R::AffectsAttack), "1"},
            {"affects defense", {{34, {1}}}, Of(&R::AffectsDefense), "1"},
            {"affects spirit", {{35, {1}}}, Of(&R::AffectsSpirit), "1"},
            {"affects agility", {{36, {1}}}, Of(&R::AffectsAgility), "1"},
            {"absorbs", {{37, {1}}}, Of(&R::Absorbs), "1"},
            {"ignores defense", {{38, {1}}}, Of(&R::IgnoresDefense), "1"},
            {"state 2", {{41, {2}}, {42, {0, 1}}}, [](const R& r) { return std::to_string(r.HasState(2)); }, "1"},
            {"attribute 2",
             {{43, {2}}, {44, {0, 1}}},
             [](const R& r) { return std::to_string(r.HasAttribute(2)); },
             "1"},
            {"shifts resistance", {{45, {1}}}, Of(&R::ShiftsResistance), "1"},
        });
}

// The usable-by table {1, 0} must give 0 for actor 2, so reading actor 1's byte fails. The state
// and attribute tables use {0, 1} the other way round.
TEST(RecordFieldIds, Item) {
    using R = TLcfItemItem;
    CheckRows<R>(
        Item<R>(1),
        {
            {"name", {{1, kText}}, Of(&R::Name), "Zq"},
            {"description", {{2, kText}}, Of(&R::Description), "Zq"},
            {"kind", {{3, {9}}}, Of(&R::Kind), "9"},
            {"price", {{5, {40}}}, Of(&R::Price), "40"},
            {"uses", {{6, {3}}}, Of(&R::Uses), "3"},
            {"attack bonus", {{11, {41}}}, Of(&R::AttackBonus), "41"},
            {"defense bonus", {{12, {42}}}, Of(&R::DefenseBonus), "42"},
            {"spirit bonus", {{13, {43}}}, Of(&R::SpiritBonus), "43"},
            {"agility bonus", {{14, {44}}}, Of(&R::AgilityBonus), "44"},
            {"two-handed", {{15, {1}}}, Of(&R::TwoHanded), "1"},
            {"SP per attack", {{16, {45}}}, Of(&R::AttackSpCost), "45"},
            {"hit rate", {{17, {46}}}, Of(&R::HitRate), "46"},
            {"critical bonus", {{18, {47}}}, Of(&R::CriticalBonus), "47"},
            {"animation", {{20, {48}}}, Of(&R::Animation), "48"},
            {"acts first", {{21, {1}}}, Of(&R::ActsFirst), "1"},
            {"attacks twice", {{22, {1}}}, Of(&R::AttacksTwice), "1"},
            {"attacks all", {{23, {1}}}, Of(&R::AttacksAll), "1"},
            {"ignores evasion", {{24, {1}}}, Of(&R::IgnoresEvasion), "1"},
            {"prevents critical hits", {{25, {1}}}, Of(&R::PreventsCritical), "1"},
            {"raises evasion", {{26, {1}}}, Of(&R::RaisesEvasion), "1"},
            {"halves SP cost", {{27, {1}}}, Of(&R::HalvesSpCost), "1"},
            {"no terrain damage", {{28, {1}}}, Of(&R::NoTerrainDamage), "1"},
            {"medicine scope", {{31, {1}}}, Of(&R::MedicineScope), "1"},
            {"HP percent", {{32, {51}}}, Of(&R::HpRecoveryPercent), "51"},
            {"HP amount", {{33, {52}}}, Of(&R::HpRecovery), "52"},
            {"SP percent", {{34, {53}}}, Of(&R::SpRecoveryPercent), "53"},
            {"SP amount", {{35, {54}}}, Of(&R::SpRecovery), "54"},
            {"map only", {{37, {1}}}, Of(&R::MapOnly), "1"},
            {"only the knocked out", {{38, {1}}}, Of(&R::OnlyKnockedOut), "1"},
            {"seed: maximum HP", {{41, {61}}}, Of(&R::MaxHpGain), "61"},
            {"seed: maximum SP", {{42, {62}}}, Of(&R::MaxSpGain), "62"},
            {"seed: attack", {{43, {63}}}, Of(&R::AttackGain), "63"},
            {"seed: defense", {{44, {64}}}, Of(&R::DefenseGain), "64"},
            {"seed: spirit", {{45, {65}}}, Of(&R::SpiritGain), "65"},
            {"seed: agility", {{46, {66}}}, Of(&R::AgilityGain), "66"},
            {"skill messages", {{51, {1}}}, Of(&R::ShowSkillMessages), "1"},
            {"skill", {{53, {71}}}, Of(&R::SkillId), "71"},
            {"switch", {{55, {72}}}, Of(&R::SwitchId), "72"},
            {"switch usable on the map", {{57, {0}}}, Of(&R::UsableOnMap), "0"},
            {"switch usable in battle", {{58, {1}}}, Of(&R::UsableInBattle), "1"},
            {"actor 2 may not use it",
             {{61, {2}}, {62, {1, 0}}},
             [](const R& r) { return std::to_string(r.UsableBy(2)); },
             "0"},
            {"state 2", {{63, {2}}, {64, {0, 1}}}, [](const R& r) { return std::to_string(r.HasState(2)); }, "1"},
            {"attribute 2",
             {{65, {2}}, {66, {0, 1}}},
             [](const R& r) { return std::to_string(r.HasAttribute(2)); },
             "1"},
            {"state chance", {{67, {73}}}, Of(&R::StateChance), "73"},
        });
}

// The state record is built with id 2. Chunks 11 to 15 fill RankChances indexes 0 to 4 in order,
// each with a different value from 91 to 95, so two exchanged rank chunks fail both rows.
TEST(RecordFieldIds, StateAndAttribute) {
    using S = TLcfStatusItem;
    CheckRows<S>(
        Item<S>(2),
        {
            {"name", {{1, kText}}, Of(&S::Name), "Zq"},
            {"persistence", {{2, {1}}}, Of(&S::Persistence), "1"},
            {"colour", {{3, {9}}}, Of(&S::Color), "9"},
            {"priority", {{4, {77}}}, Of(&S::Priority), "77"},
            {"restriction", {{5, {3}}}, Of(&S::Restriction), "3"},
            {"chance at rank A", {{11, {91}}}, [](const S& s) { return std::to_string(s.RankChances[0]); }, "91"},
            {"chance at rank B", {{12, {92}}}, [](const S& s) { return std::to_string(s.RankChances[1]); }, "92"},
            {"chance at rank C", {{13, {93}}}, [](const S& s) { return std::to_string(s.RankChances[2]); }, "93"},
            {"chance at rank D", {{14, {94}}}, [](const S& s) { return std::to_string(s.RankChances[3]); }, "94"},
            {"chance at rank E", {{15, {95}}}, [](const S& s) { return std::to_string(s.RankChances[4]); }, "95"},
            {"hold turns", {{21, {4}}}, Of(&S::HoldTurns), "4"},
            {"recovery chance per turn", {{22, {5}}}, Of(&S::AutoRecoveryChance), "5"},
            {"recovery chance on damage", {{23, {6}}}, Of(&S::DamageRecoveryChance), "6"},
            {"halves attack", {{31, {1}}}, Of(&S::HalvesAttack), "1"},
            {"halves defense", {{32, {1}}}, Of(&S::HalvesDefense), "1"},
            {"halves spirit", {{33, {1}}}, Of(&S::HalvesSpirit), "1"},
            {"halves agility", {{34, {1}}}, Of(&S::HalvesAgility), "1"},
            {"hit rate", {{35, {44}}}, Of(&S::HitRate), "44"},
            {"limits by attack influence", {{41, {1}}}, Of(&S::LimitsByAttackInfluence), "1"},
            {"attack influence limit", {{42, {7}}}, Of(&S::AttackInfluenceLimit), "7"},
            {"limits by spirit influence", {{43, {1}}}, Of(&S::LimitsBySpiritInfluence), "1"},
            {"spirit influence limit", {{44, {8}}}, Of(&S::SpiritInfluenceLimit), "8"},
            {"actor message", {{51, kText}}, Of(&S::ActorMessage), "Zq"},
            {"monster message", {{52, kText}}, Of(&S::MonsterMessage), "Zq"},
            {"already message", {{53, kText}}, Of(&S::AlreadyMessage), "Zq"},
            {"turn message", {{54, kText}}, Of(&S::TurnMessage), "Zq"},
            {"recovery message", {{55, kText}}, Of(&S::RecoveryMessage), "Zq"},
            {"battle HP damage percent", {{61, {11}}}, Of(&S::HpDamagePercent), "11"},
            {"battle HP damage", {{62, {12}}}, Of(&S::HpDamage), "12"},
            {"map HP steps", {{63, {13}}}, Of(&S::MapHpSteps), "13"},
            {"map HP damage", {{64, {14}}}, Of(&S::MapHpDamage), "14"},
            {"battle SP loss percent", {{65, {15}}}, Of(&S::SpDamagePercent), "15"},
            {"battle SP loss", {{66, {16}}}, Of(&S::SpDamage), "16"},
            {"map SP steps", {{67, {17}}}, Of(&S::MapSpSteps), "17"},
            {"map SP loss", {{68, {18}}}, Of(&S::MapSpDamage), "18"},
        });
    using A = TLcfAttribItem;
    // The attribute's Rate(0) to Rate(4) must come from chunks 11 to 15 in that order, with values
    // 81 to 85.
    CheckRows<A>(Item<A>(1),
                 {
                     {"name", {{1, kText}}, Of(&A::Name), "Zq"},
                     {"class", {{2, {1}}}, Of(&A::Class), "1"},
                     {"rate at rank A", {{11, {81}}}, [](const A& a) { return std::to_string(a.Rate(0)); }, "81"},
                     {"rate at rank B", {{12, {82}}}, [](const A& a) { return std::to_string(a.Rate(1)); }, "82"},
                     {"rate at rank C", {{13, {83}}}, [](const A& a) { return std::to_string(a.Rate(2)); }, "83"},
                     {"rate at rank D", {{14, {84}}}, [](const A& a) { return std::to_string(a.Rate(3)); }, "84"},
                     {"rate at rank E", {{15, {85}}}, [](const A& a) { return std::to_string(a.Rate(4)); }, "85"},
                 });
}

// Monster rank tables follow the actor's pattern, with state data {1, 4} and attribute data {2,
// 0}. The action element, troop member and troop follow.
TEST(RecordFieldIds, MonsterAndTroop) {
    using M = TLcfMonsterItem;
    CheckRows<M>(Item<M>(1), {
                                 {"name", {{1, kText}}, Of(&M::Name), "Zq"},
                                 {"picture", {{2, kText}}, Of(&M::PictureName), "Zq"},
                                 {"hue", {{3, {90}}}, Of(&M::Hue), "90"},
                                 {"maximum HP", {{4, {37}}}, Of(&M::MaxHp), "37"},
                                 {"maximum SP", {{5, {38}}}, Of(&M::MaxSp), "38"},
                                 {"attack", {{6, {39}}}, Of(&M::Attack), "39"},
                                 {"defense", {{7, {40}}}, Of(&M::Defense), "40"},
                                 {"spirit", {{8, {41}}}, Of(&M::Spirit), "41"},
                                 {"agility", {{9, {42}}}, Of(&M::Agility), "42"},
                                 {"translucent", {{10, {1}}}, Of(&M::Translucent), "1"},
                                 {"experience", {{11, {43}}}, Of(&M::Exp), "43"},
                                 {"gold", {{12, {44}}}, Of(&M::Gold), "44"},
                                 {"dropped item", {{13, {45}}}, Of(&M::DropItem), "45"},
                                 {"drop chance", {{14, {46}}}, Of(&M::DropChance), "46"},
                                 {"critical hits", {{21, {1}}}, Of(&M::CanCritical), "1"},
                                 {"critical odds", {{22, {47}}}, Of(&M::CriticalOdds), "47"},
                                 {"misses often", {{26, {1}}}, Of(&M::MissesOften), "1"},
                                 {"state rank of state 2",
                                  {{31, {2}}, {32, {1, 4}}},
                                  [](const M& m) { return std::to_string(m.StateRank(2)); },
                                  "4"},
                                 {"attribute rank of attribute 2",
                                  {{33, {2}}, {34, {2, 0}}},
                                  [](const M& m) { return std::to_string(m.AttributeRank(2)); },
                                  "0"},
                             });
    using X = TLcfMonsterActItem;
    // Monster action element: chunks 1 to 13 each hold a different number, apart from the two
    // switch flags.
    CheckRows<X>(Item<X>(1), {
                                 {"kind", {{1, {2}}}, Of(&X::Kind), "2"},
                                 {"basic action", {{2, {5}}}, Of(&X::BasicAction), "5"},
                                 {"skill", {{3, {31}}}, Of(&X::SkillId), "31"},
                                 {"transforms into", {{4, {32}}}, Of(&X::TransformInto), "32"},
                                 {"condition type", {{5, {7}}}, Of(&X::ConditionType), "7"},
                                 {"condition A", {{6, {33}}}, Of(&X::ConditionA), "33"},
                                 {"condition B", {{7, {34}}}, Of(&X::ConditionB), "34"},
                                 {"condition switch", {{8, {35}}}, Of(&X::ConditionSwitch), "35"},
                                 {"turns a switch on", {{9, {1}}}, Of(&X::SetsSwitchOn), "1"},
                                 {"switch turned on", {{10, {36}}}, Of(&X::SwitchOnId), "36"},
                                 {"turns a switch off", {{11, {1}}}, Of(&X::SetsSwitchOff), "1"},
                                 {"switch turned off", {{12, {37}}}, Of(&X::SwitchOffId), "37"},
                                 {"rating", {{13, {38}}}, Of(&X::Rating), "38"},
                             });
    using T = TLcfMonGroupMonsterItem;
    // Troop member element: monster id, position and hidden flag at chunks 1 to 4.
    CheckRows<T>(Item<T>(1), {
                                 {"monster", {{1, {5}}}, Of(&T::MonsterId), "5"},
                                 {"x", {{2, {60}}}, Of(&T::X), "60"},
                                 {"y", {{3, {61}}}, Of(&T::Y), "61"},
                                 {"hidden", {{4, {1}}}, Of(&T::Hidden), "1"},
                             });
    using G = TLcfMonGroupItem;
    // Chunk 4 holds the count and chunk 5 holds one byte per terrain. CanMeetOn(2) must give 0
    // while terrain 1 holds 1.
    CheckRows<G>(Item<G>(1), {
                                 {"not met on terrain 2",
                                  {{4, {2}}, {5, {1, 0}}},
                                  [](const G& g) { return std::to_string(g.CanMeetOn(2)); },
                                  "0"},
                             });
}

// Animation, animation timing and map index elements each list only the chunks shown.
TEST(RecordFieldIds, AnimationAndMapTree) {
    using N = TLcfAnimationItem;
    CheckRows<N>(Item<N>(1), {
                                 {"sheet", {{2, kText}}, Of(&N::SheetName), "Zq"},
                                 {"scope", {{9, {1}}}, Of(&N::Scope), "1"},
                                 {"anchor", {{10, {0}}}, Of(&N::Anchor), "0"},
                             });
    using T = TLcfAnimationTimingItem;
    CheckRows<T>(Item<T>(1), {
                                 {"frame", {{1, {12}}}, Of(&T::Frame), "12"},
                                 {"flash scope", {{3, {2}}}, Of(&T::Flash), "2"},
                                 {"flash red", {{4, {1}}}, Of(&T::FlashRed), "1"},
                                 {"flash green", {{5, {2}}}, Of(&T::FlashGreen), "2"},
                                 {"flash blue", {{6, {3}}}, Of(&T::FlashBlue), "3"},
                                 {"flash strength", {{7, {4}}}, Of(&T::FlashStrength), "4"},
                             });
    using E = TLcfMapIndexItem;
    CheckRows<E>(Item<E>(1), {
                                 {"parent", {{2, {3}}}, Of(&E::ParentId), "3"},
                                 {"kind", {{4, {2}}}, Of(&E::Kind), "2"},
                                 {"teleport", {{31, {1}}}, Of(&E::TeleportSetting), "1"},
                                 {"escape", {{32, {2}}}, Of(&E::EscapeSetting), "2"},
                                 {"save", {{33, {3}}}, Of(&E::SaveSetting), "3"},
                                 {"encounter steps", {{44, {9}}}, Of(&E::EncounterSteps), "9"},
                             });
}

// The system and vocabulary are single records with no id, so their factories call make_unique
// directly instead of going through Item.
TEST(RecordFieldIds, SystemAndVocabulary) {
    using S = TLcfSystem;
    // Chunk 21 gives the count 2 and chunk 22 holds two-byte entries 4, 0 then 7, 0.
    // StartingMember(1) counts from 0 and must read 7, so reading entry 0 (4) fails.
    CheckRows<S>([] { return std::make_unique<S>(); },
                 {
                     {"second starting member",
                      {{21, {2}}, {22, {4, 0, 7, 0}}},
                      [](const S& s) { return std::to_string(s.StartingMember(1)); },
                      "7"},
                 });
    using V = TLcfVocabulary;
    // Each reader looks the word up by the same number as its chunk id; VocabularyWords checks
    // that the named constants equal those numbers.
    const auto word = [](int id) { return [id](const V& v) { return v.Word(id); }; };
    // Single-letter texts, each a different letter, so a word read from another row's chunk could
    // not match.
    const std::vector<FieldRow<V>> words = {
        {"level up", {{36, {'a'}}}, word(36), "a"},           {"skill learned", {{37, {'b'}}}, word(37), "b"},
        {"skill command", {{107, {'c'}}}, word(107), "c"},    {"level", {{123, {'d'}}}, word(123), "d"},
        {"normal condition", {{126, {'e'}}}, word(126), "e"},
    };
    // The word rows go through CheckRows like any other record.
    CheckRows<V>([] { return std::make_unique<V>(); }, words);
}

}  // namespace
}  // namespace vandrel
