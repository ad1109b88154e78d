/*
 * Reads and writes troops: their members, the terrain byte array that says where they can be met,
 * and their battle event pages. Each DescribeChunk maps chunk ids to fields for the catalog's
 * reader and writer. A troop built by the list for loading starts with no pages, and AfterLoad
 * adds the default page only if the stream held none; Reset instead leaves exactly one default
 * page. Each page's trigger decides from facts gathered by the battle whether the page may start.
 */
#include "data/LD_MonGroup.h"

#include "data/LD_Monster.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

namespace {
// Inclusive at both ends: Between(100, 0, 100) holds, and a range whose low is above its high
// never holds.
bool Between(std::int32_t value, std::int32_t low, std::int32_t high) { return low <= value && value <= high; }
}  // namespace

TLcfMonGroupMonsterItem::TLcfMonGroupMonsterItem(std::int32_t id) : TCatalogItem(id) {
    TLcfMonGroupMonsterItem::Reset();
}

// These values match the defaults passed in DescribeChunk below; change both together.
void TLcfMonGroupMonsterItem::Reset() {
    TCatalogItem::Reset();
    MonsterId = 1;
    X = 0;
    Y = 0;
    Hidden = false;
}

// Ids other than 1 to 4 are ignored, and the reading flag is not used.
void TLcfMonGroupMonsterItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Integer(&MonsterId, 1, "monsterId"); break;
        case 2: data.Integer(&X, 0, "x"); break;
        case 3: data.Integer(&Y, 0, "y"); break;
        case 4: data.Flag(&Hidden, false, "hidden"); break;
        default: break;
    }
}

TLcfBattleEventTrigger::TLcfBattleEventTrigger() { TLcfBattleEventTrigger::Reset(); }

// The HP and exhaustion ranges start at 0..100, so a newly set condition covers every percentage
// until narrowed.
void TLcfBattleEventTrigger::Reset() {
    Flags = 0;
    SwitchA = 1;
    SwitchB = 1;
    VariableId = 1;
    VariableThreshold = 0;
    TurnA = 0;
    TurnB = 0;
    ExhaustionLow = 0;
    ExhaustionHigh = 100;
    MonsterIndex = 0;
    MonsterHpLow = 0;
    MonsterHpHigh = 100;
    ActorId = 1;
    ActorHpLow = 0;
    ActorHpHigh = 100;
}

void TLcfBattleEventTrigger::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        // Read as a 1-byte block holding the BattleEventFlag bits.
        case 1: data.Block(&Flags, 1, "flags"); break;
        case 2: data.Integer(&SwitchA, 1, "switchA"); break;
        case 3: data.Integer(&SwitchB, 1, "switchB"); break;
        case 4: data.Integer(&VariableId, 1, "variableId"); break;
        case 5: data.Integer(&VariableThreshold, 0, "variableThreshold"); break;
        case 6: data.Integer(&TurnA, 0, "turnA"); break;
        case 7: data.Integer(&TurnB, 0, "turnB"); break;
        case 8: data.Integer(&ExhaustionLow, 0, "exhaustionLow"); break;
        case 9: data.Integer(&ExhaustionHigh, 100, "exhaustionHigh"); break;
        case 10: data.Integer(&MonsterIndex, 0, "monsterIndex"); break;
        case 11: data.Integer(&MonsterHpLow, 0, "monsterHpLow"); break;
        case 12: data.Integer(&MonsterHpHigh, 100, "monsterHpHigh"); break;
        case 13: data.Integer(&ActorId, 1, "actorId"); break;
        case 14: data.Integer(&ActorHpLow, 0, "actorHpLow"); break;
        case 15: data.Integer(&ActorHpHigh, 100, "actorHpHigh"); break;
        default: break;
    }
}

// Each set flag bit is one test, and the first failing test returns false. Example: Flags 0x28
// (Turn and MonsterHp), TurnA 2, TurnB 1, monster range 0..50, facts Turn 3, MonsterHp 40 of 100:
// TurnMatches(3, 2, 1) holds and PercentOf gives 40, so the page holds. SwitchA, SwitchB,
// VariableId, MonsterIndex and ActorId are not read here; the caller fills the facts from them.
bool TLcfBattleEventTrigger::Holds(const TBattleEventFacts& facts) const {
    if (Flags == 0) return false;
    if ((Flags & BattleEventFlag::SwitchA) != 0 && !facts.SwitchAOn) return false;
    if ((Flags & BattleEventFlag::SwitchB) != 0 && !facts.SwitchBOn) return false;
    // The variable test holds at or above the threshold.
    if ((Flags & BattleEventFlag::Variable) != 0 && facts.VariableValue < VariableThreshold) return false;
    if ((Flags & BattleEventFlag::Turn) != 0 && !TurnMatches(facts.Turn, TurnA, TurnB)) return false;
    if ((Flags & BattleEventFlag::Exhaustion) != 0 && !Between(facts.PartyExhaustion, ExhaustionLow, ExhaustionHigh))
        return false;
    // PercentOf gives 0 for a maximum of 0 or below, so such a monster counts as 0%.
    if ((Flags & BattleEventFlag::MonsterHp) != 0 &&
        !Between(PercentOf(facts.MonsterHp, facts.MonsterMaxHp), MonsterHpLow, MonsterHpHigh))
        return false;
    if ((Flags & BattleEventFlag::ActorHp) != 0 &&
        !Between(PercentOf(facts.ActorHp, facts.ActorMaxHp), ActorHpLow, ActorHpHigh))
        return false;
    return true;
}

// The base constructor has reset the script and the trigger starts at its
// defaults, so there is nothing left to reset here.
TLcfBattleEventPageItem::TLcfBattleEventPageItem(std::int32_t id) : TLcfBaseEventPageItem(id, 11, 12) {}

// The base resets the script first, then the trigger goes back to its defaults.
void TLcfBattleEventPageItem::Reset() {
    TLcfBaseEventPageItem::Reset();
    Trigger.Reset();
}

// Script chunks go to DescribeScript, which returns true when it took the chunk; of the rest only
// chunk 2, the trigger, is kept.
void TLcfBattleEventPageItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    if (DescribeScript(id, data)) return;
    if (id == 2) data.Record(&Trigger, "trigger");
}

TLcfMonGroupItem::TLcfMonGroupItem(std::int32_t id) : TCatalogItem(id) { TLcfMonGroupItem::Reset(); }

// Only the fields are reset, so Pages stays empty for the stream to fill.
TLcfMonGroupItem::TLcfMonGroupItem(std::int32_t id, WithoutPages) : TCatalogItem(id) { ResetFields(); }

// Pages is left alone here so that each constructor can decide whether a default page exists.
void TLcfMonGroupItem::ResetFields() {
    TCatalogItem::Reset();
    Members.Clear();
    Terrains.Clear();
}

void TLcfMonGroupItem::AfterLoad() { Pages.AddDefaultUnlessLoaded(); }

// Fields first, then Pages replaced by a single default page.
void TLcfMonGroupItem::Reset() {
    ResetFields();
    Pages.ResetToOneDefault();
}

// The terrain count and its bytes are separate chunks (4 and 5); chunk 3 and other unknown ids are
// skipped.
void TLcfMonGroupItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.List(&Members, "members"); break;
        case 4: data.Integer(&Terrains.Count, 0, "terrainCount"); break;
        case 5: data.Buffer(&Terrains.Bytes, "terrains"); break;
        case 11: data.List(&Pages, "pages"); break;
        default: break;
    }
}

// Negative positions give nullptr before reaching Members.Items, which handles the others.
const TLcfMonGroupMonsterItem* TLcfMonGroupItem::Member(std::int32_t index) const {
    return index >= 0 ? Members.Items(index) : nullptr;
}

const TLcfBattleEventPageItem* TLcfMonGroupItem::Page(std::int32_t id) const { return Pages.Find(id); }

// Builds the troop in the storage the catalog provides, using the page-less constructor so no
// default page exists before loading.
TCatalogItem* TLcfMonGroup::PlaceItemForLoading(void* storage, std::int32_t id) const {
    return new (storage) TLcfMonGroupItem(id, TLcfMonGroupItem::WithoutPages{});
}

// FindOrRaise returns the troop or raises with this message.
const TLcfMonGroupItem& TLcfMonGroup::Group(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidMonstersGroup);
}

}  // namespace vandrel
