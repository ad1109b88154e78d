/*
 * Implements the battler base shared by actors and monsters, plus the game context's host access,
 * message buffering and battle-formula slot. The context hands out host parts only after Connect,
 * keeps message lines while no scene holds them and passes them on to the next scene that does,
 * and guards the formula pointer. A battler stores raw values: HP, SP, four stat modifiers, and
 * shift and turn vectors indexed by id - 1. These are combined on demand with the database's state
 * entries through AnyState, which visits afflicted states in ascending id order. AddState,
 * RemoveState and EndBattle keep HP, the battle values and the pending Action consistent with the
 * states that remain.
 */
#include "state/LGD_Unit.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "shell/Random.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace vandrel {

namespace {

// A state test: the state imposes this restriction.
auto Imposes(TStatusRestriction restriction) {
    // The restriction is captured by value, so the returned test stays valid after Imposes
    // returns.
    return [restriction](const TLcfStatusItem& state) { return state.StatusRestriction() == restriction; };
}

// The sum is formed in 64 bits by the callers, so base + mod or Hp + amount cannot overflow before
// it is clamped. Every call passes bounds that fit in 32 bits.
std::int32_t Clamp64(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

}  // namespace

std::uint8_t TLcfgGameContext::Scene() const { return System.Scene; }

const TLcfgGameHosts& TLcfgGameContext::Hosts() const {
    // hosts_ stays empty until Connect, so every PartyOnMap, Screen or EventPages call before that
    // raises here.
    if (!hosts_) throw std::logic_error("the game context was used before its parts were connected");
    return *hosts_;
}

TLcfgMessageLines* TLcfgGameContext::SetMessageLines(TLcfgMessageLines* lines) {
    // Held lines go out in the order they were queued and are then cleared, so none are delivered
    // twice. Passing nullptr makes later lines wait again.
    TLcfgMessageLines* replaced = lines_;
    lines_ = lines;
    if (lines_ != nullptr) {
        for (const std::string& line : heldLines_) lines_->QueueMessage(line);
        heldLines_.clear();
    }
    return replaced;
}

void TLcfgGameContext::QueueMessage(const std::string& line) {
    if (lines_ != nullptr) {
        lines_->QueueMessage(line);
    } else {
        heldLines_.push_back(line);
    }
}

void TLcfgGameContext::ReleaseBattleFormulas(const TLcfgBattleFormulas& formulas) {
    // Only a matching pointer is cleared, so a battle that releases late cannot drop formulas
    // another battle has set since.
    if (formulas_ == &formulas) formulas_ = nullptr;
}

TLcfgBattleFormulas& TLcfgGameContext::BattleFormulas() const {
    if (formulas_ == nullptr) throw std::logic_error("battle formulas were asked for while no battle exists");
    return *formulas_;
}

// Assigning a value-initialized object returns every field to its default member initializer, for
// example Kind to kNone.
void TLcfgUnitActItem::Reset() { *this = TLcfgUnitActItem{}; }

TLcfgUnitItem::TLcfgUnitItem(std::int32_t id) : TCatalogItem(id) { TLcfgUnitItem::Reset(); }

TLcfgGameContext& TLcfgUnitItem::Context() const {
    if (context_ == nullptr) throw std::logic_error("a battler was used before it was attached to the game state");
    return *context_;
}

const TLcfGameDatabase& TLcfgUnitItem::Database() const { return Context().Database; }

// Unlike Context(), this does not raise for an unattached battler; it returns false.
bool TLcfgUnitItem::InScene(std::uint8_t scene) const { return context_ != nullptr && context_->Scene() == scene; }

void TLcfgUnitItem::Reset() {
    TCatalogItem::Reset();
    Present = true;
    Action.Reset();
    Hp = 0;
    Sp = 0;
    AttackMod = DefenseMod = SpiritMod = AgilityMod = 0;
    // The vectors are emptied and grow again on demand through SetStateTurns and the attribute
    // shift setters.
    AttributeShifts.clear();
    StateTurns.clear();
    TurnKey = 0;
    Charged = false;
}

std::int32_t TLcfgUnitItem::StateCount() const { return Database().States().Count(); }
std::int32_t TLcfgUnitItem::AttributeCount() const { return Database().Attributes().Count(); }

template <class TVisit>
bool TLcfgUnitItem::AnyState(TVisit&& visit) const {
    // An unattached battler answers false here instead of raising.
    if (context_ == nullptr) return false;
    const TLcfStatus& states = context_->Database.States();
    for (std::size_t i = 0; i < StateTurns.size(); ++i) {
        // A zero counter means the state is absent; ids the database lacks are skipped. The walk
        // stops at the first true answer, so visitors that need every state return false.
        if (StateTurns[i] == 0) continue;
        const TLcfStatusItem* state = states.Find(static_cast<std::int32_t>(i + 1));
        if (state != nullptr && visit(*state)) return true;
    }
    return false;
}

void TLcfgUnitItem::FitStatesToDatabase() {
    // Only shrinks: counters and shifts for ids the database still has are kept, and missing ones
    // stay absent until written.
    const auto states = static_cast<std::size_t>(StateCount());
    if (StateTurns.size() > states) StateTurns.resize(states);
    const auto attributes = static_cast<std::size_t>(AttributeCount());
    if (AttributeShifts.size() > attributes) AttributeShifts.resize(attributes);
}

// ------------------------------------------------------------ effective stats

std::int32_t TLcfgUnitItem::Effective(std::int32_t base, std::int32_t mod, bool TLcfStatusItem::*halves) const {
    // Example: base 50 with mod -60 gives -10, clamped to 1. Base 9000 with mod 5000 gives 9999.
    // Halving happens once however many states halve the stat, so a clamped 1 becomes 0.
    std::int32_t value = Clamp64(std::int64_t{base} + mod, 1, kMaxStat);
    if (AnyState([&](const TLcfStatusItem& state) { return state.*halves; })) value /= 2;
    return value;
}

std::int32_t TLcfgUnitItem::GetAttack() const {
    return Effective(GetBaseAttack(), AttackMod, &TLcfStatusItem::HalvesAttack);
}
std::int32_t TLcfgUnitItem::GetDefense() const {
    return Effective(GetBaseDefense(), DefenseMod, &TLcfStatusItem::HalvesDefense);
}
std::int32_t TLcfgUnitItem::GetSpirit() const {
    return Effective(GetBaseSpirit(), SpiritMod, &TLcfStatusItem::HalvesSpirit);
}
std::int32_t TLcfgUnitItem::GetAgility() const {
    return Effective(GetBaseAgility(), AgilityMod, &TLcfStatusItem::HalvesAgility);
}

std::int32_t TLcfgUnitItem::GetAttributeRate(std::int32_t attributeId) const {
    // The sum is not clamped here; with a shift of -1 to +1 it can range from -1 to 5.
    return GetAttributeRank(attributeId) + GetAttributeShift(attributeId);
}

std::int32_t TLcfgUnitItem::SkillSpCost(const TLcfSkillItem& skill) const {
    const std::int64_t cost = skill.SpCost;
    // Rounds the halved cost up, so a cost of 5 becomes 3. The 64-bit sum keeps cost + 1 from
    // overflowing.
    return static_cast<std::int32_t>(HalvesSpCost() ? (cost + 1) / 2 : cost);
}

// -------------------------------------------------------------------- HP, SP

std::int32_t TLcfgUnitItem::GainHp(std::int32_t amount) {
    // A battler at 0 HP is not healed; revival goes through removing the knock-out state, which
    // raises HP to 1.
    if (Hp == 0) return 0;
    const std::int32_t old = Hp;
    // The max(1, ...) keeps clamp's low bound at or below its high bound when max HP is 0 or less.
    // Example: Hp 40, max 50, amount 30 gives 50 and returns 10. A negative amount cannot take HP
    // below 1.
    Hp = Clamp64(std::int64_t{Hp} + amount, 1, std::max(1, GetMaxHp()));
    return Hp - old;
}

std::int32_t TLcfgUnitItem::LoseHp(std::int32_t amount, bool canKill) {
    if (Hp == 0) return 0;
    const std::int32_t old = Hp;
    // Example: Hp 10 and amount 25 give 0. With canKill, AddState(1) then also clears the battle
    // values; without it HP stays at 1 and 9 is returned.
    Hp = Clamp64(std::int64_t{Hp} - amount, 0, std::max(0, GetMaxHp()));
    if (Hp == 0) {
        if (canKill) {
            AddState(kKnockoutState);
        } else {
            Hp = 1;
        }
    }
    return old - Hp;
}

std::int32_t TLcfgUnitItem::GainSp(std::int32_t amount) {
    const std::int32_t old = Sp;
    // A negative amount lowers SP, never below 0.
    Sp = Clamp64(std::int64_t{Sp} + amount, 0, std::max(0, GetMaxSp()));
    return Sp - old;
}

std::int32_t TLcfgUnitItem::LoseSp(std::int32_t amount) {
    const std::int32_t old = Sp;
    Sp = Clamp64(std::int64_t{Sp} - amount, 0, std::max(0, GetMaxSp()));
    return old - Sp;
}

void TLcfgUnitItem::ClampHpSp() {
    // std::clamp needs low <= high, which max(0, ...) guarantees. Negative values are raised to 0.
    Hp = std::clamp(Hp, 0, std::max(0, GetMaxHp()));
    Sp = std::clamp(Sp, 0, std::max(0, GetMaxSp()));
}

// --------------------------------------------------------------- modifiers

std::int32_t* TLcfgUnitItem::StatMod(int stat) {
    // The codes match the values of TStat. Any other code yields nullptr, which ChangeStatMod
    // treats as no change.
    switch (stat) {
        case 2: return &AttackMod;
        case 3: return &DefenseMod;
        case 4: return &SpiritMod;
        case 5: return &AgilityMod;
        default: return nullptr;
    }
}

std::int32_t TLcfgUnitItem::StatBase(int stat) const {
    switch (stat) {
        // The default branch serves agility; ChangeStatMod reaches this only after StatMod has
        // accepted codes 2 to 5.
        case 2: return GetBaseAttack();
        case 3: return GetBaseDefense();
        case 4: return GetBaseSpirit();
        default: return GetBaseAgility();
    }
}

std::int32_t TLcfgUnitItem::ChangeStatMod(int stat, std::int32_t amount) {
    std::int32_t* mod = StatMod(stat);
    if (mod == nullptr) return 0;
    const std::int64_t base = StatBase(stat);
    // Example: base 100 allows -50..100, so mod 80 plus 40 becomes 100 and 20 is returned. Base -3
    // gives low = -(-1) = 1 and high = 1.
    const std::int64_t low = -(base / 2);
    // When the lower bound exceeds the upper (a negative base), the lower wins.
    const std::int64_t high = std::max(low, base);
    const std::int32_t old = *mod;
    *mod = Clamp64(std::int64_t{*mod} + amount, low, high);
    return *mod - old;
}

std::int32_t TLcfgUnitItem::LowerStatMod(int stat, std::int32_t amount) {
    // Negating INT32_MIN would overflow in 32 bits, so it is negated in 64 bits and clamped to
    // INT32_MAX. The result is negated so that a lowering reports a positive amount.
    const std::int64_t negated = -std::int64_t{amount};
    return -ChangeStatMod(stat, Clamp64(negated, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
}

// ---------------------------------------------------------- attribute shifts

std::int32_t TLcfgUnitItem::GetAttributeShift(std::int32_t attributeId) const {
    // Ids below 1 or past the vector read as no shift.
    if (attributeId < 1 || static_cast<std::size_t>(attributeId) > AttributeShifts.size()) return 0;
    return AttributeShifts[static_cast<std::size_t>(attributeId - 1)];
}

bool TLcfgUnitItem::LowerAttributeRate(std::int32_t attributeId) {
    // The lookup is made only so that an unknown id raises before anything changes; its result is
    // not used.
    static_cast<void>(Database().Attributes().Attribute(attributeId));
    // Rank 0 cannot be lowered, and an existing -1 shift blocks a second step. A +1 shift can be
    // lowered back to 0.
    if (GetAttributeRank(attributeId) < 1 || GetAttributeShift(attributeId) < 0) return false;
    if (AttributeShifts.size() < static_cast<std::size_t>(attributeId)) {
        // Grows to the full attribute count, or to the id if that is larger, filling new entries
        // with 0.
        AttributeShifts.resize(static_cast<std::size_t>(std::max(attributeId, AttributeCount())), 0);
    }
    --AttributeShifts[static_cast<std::size_t>(attributeId - 1)];
    return true;
}

bool TLcfgUnitItem::RaiseAttributeRate(std::int32_t attributeId) {
    static_cast<void>(Database().Attributes().Attribute(attributeId));
    // Rank 4 cannot be raised, and an existing +1 shift blocks a second step.
    if (GetAttributeRank(attributeId) > 3 || GetAttributeShift(attributeId) > 0) return false;
    if (AttributeShifts.size() < static_cast<std::size_t>(attributeId)) {
        AttributeShifts.resize(static_cast<std::size_t>(std::max(attributeId, AttributeCount())), 0);
    }
    ++AttributeShifts[static_cast<std::size_t>(attributeId - 1)];
    return true;
}

// -------------------------------------------------------------------- states

std::int32_t TLcfgUnitItem::GetStateTurns(std::int32_t stateId) const {
    if (stateId < 1 || static_cast<std::size_t>(stateId) > StateTurns.size()) return 0;
    return StateTurns[static_cast<std::size_t>(stateId - 1)];
}

void TLcfgUnitItem::SetStateTurns(std::int32_t stateId, std::int32_t turns) {
    // Writes are bounded by the database's state count, not by the vector's current size.
    if (stateId < 1 || stateId > StateCount()) return;
    if (StateTurns.size() < static_cast<std::size_t>(stateId))
        StateTurns.resize(static_cast<std::size_t>(StateCount()), 0);
    StateTurns[static_cast<std::size_t>(stateId - 1)] =
        static_cast<std::uint16_t>(std::clamp(turns, 0, static_cast<std::int32_t>(UINT16_MAX)));
}

void TLcfgUnitItem::AddState(std::int32_t stateId) {
    static_cast<void>(Database().States().Condition(stateId));
    // An already afflicted state restarts at 1.
    SetStateTurns(stateId, 1);
    if (stateId == kKnockoutState) Hp = 0;

    // Priority rule: take the highest priority among all afflicted states, including the one just
    // added, and remove every state 10 or more below it. Example: priorities 50 and 40 give a cut
    // of 40, so the 40 state is removed, even if it was the one just added. The 64-bit subtraction
    // avoids overflow at INT32_MIN.
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    AnyState([&](const TLcfStatusItem& state) {
        highest = std::max(highest, state.Priority);
        return false;
    });
    const std::int64_t cut = std::int64_t{highest} - 10;
    for (std::size_t i = 0; i < StateTurns.size(); ++i) {
        if (StateTurns[i] == 0) continue;
        const TLcfStatusItem* state = Database().States().Find(static_cast<std::int32_t>(i + 1));
        if (state != nullptr && state->Priority <= cut) RemoveState(static_cast<std::int32_t>(i + 1));
    }

    // Order matters: a forced attack first picks an automatic action, and that choice is then
    // checked against CanAct and skill usability below.
    if (InScene(SceneNumber::Battle)) {
        if ((AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) && Action.Kind != TLcfgUnitActItem::kAutomatic) {
            Charged = false;
            ChooseAutoAction();
        }
        if (!CanAct()) {
            Charged = false;
            Action.Kind = TLcfgUnitActItem::kNone;
        }
        if (Action.Kind == TLcfgUnitActItem::kSkill && !CanUseSkill(Action.SkillId)) {
            Charged = false;
            Action.Kind = TLcfgUnitActItem::kNone;
        }
    }
    // A knocked-out battler loses its modifiers, shifts and charge.
    if (Hp == 0) ClearBattleValues();
}

void TLcfgUnitItem::RemoveState(std::int32_t stateId) {
    static_cast<void>(Database().States().Condition(stateId));
    // The forced-attack restrictions are read before the counter is cleared. Losing one in battle
    // then cancels the action that was chosen under it.
    const bool enemiesBefore = AttacksEnemiesAtRandom();
    const bool alliesBefore = AttacksAlliesAtRandom();
    SetStateTurns(stateId, 0);
    // Removing knock-out revives the battler with at least 1 HP.
    if (stateId == kKnockoutState) Hp = std::max(Hp, 1);
    if (InScene(SceneNumber::Battle) &&
        ((enemiesBefore && !AttacksEnemiesAtRandom()) || (alliesBefore && !AttacksAlliesAtRandom()))) {
        Action.Kind = TLcfgUnitActItem::kNone;
    }
}

void TLcfgUnitItem::RemoveAllStatesAndRecover() {
    // Counters are cleared directly, so neither the Action checks of RemoveState nor the priority
    // rule run.
    std::fill(StateTurns.begin(), StateTurns.end(), std::uint16_t{0});
    Hp = std::max(0, GetMaxHp());
    Sp = std::max(0, GetMaxSp());
}

void TLcfgUnitItem::ClearBattleValues() {
    // Action and the state counters are left as they are.
    AttackMod = DefenseMod = SpiritMod = AgilityMod = 0;
    AttributeShifts.clear();
    Charged = false;
}

std::int32_t TLcfgUnitItem::GetDisplayState() const {
    std::int32_t best = 0;
    std::int32_t bestPriority = std::numeric_limits<std::int32_t>::min();
    // With no afflicted state, best stays 0.
    AnyState([&](const TLcfStatusItem& state) {
        // Ascending ids: an equal priority later wins.
        if (state.Priority >= bestPriority) {
            bestPriority = state.Priority;
            best = state.Id;
        }
        return false;
    });
    return best;
}

void TLcfgUnitItem::GetStateName(std::string& text) const {
    const std::int32_t state = GetDisplayState();
    // With no state shown, the vocabulary's normal-condition word is used.
    text = state == 0 ? Database().Vocabulary().Word(VocabularyWord::NormalCondition)
                      : Database().States().Condition(state).Name;
}

std::int32_t TLcfgUnitItem::GetStateColor() const {
    const std::int32_t state = GetDisplayState();
    return state == 0 ? 0 : Database().States().Condition(state).Color;
}

std::int32_t TLcfgUnitItem::GetStateHitRate() const {
    // Takes the lowest HitRate among afflicted states, or 100 when there are none. Example: states
    // with 80 and 60 give 60, and a single state with 120 gives 120.
    std::int32_t rate = 100;
    bool any = false;
    AnyState([&](const TLcfStatusItem& state) {
        rate = any ? std::min(rate, state.HitRate) : state.HitRate;
        any = true;
        return false;
    });
    return rate;
}

bool TLcfgUnitItem::CanAct() const { return !AnyState(Imposes(TStatusRestriction::CannotAct)); }

bool TLcfgUnitItem::AttacksEnemiesAtRandom() const { return AnyState(Imposes(TStatusRestriction::ForcedAttack1)); }

bool TLcfgUnitItem::AttacksAlliesAtRandom() const { return AnyState(Imposes(TStatusRestriction::ForcedAttack2)); }

bool TLcfgUnitItem::CanActNormally() const { return CanAct() && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom(); }

bool TLcfgUnitItem::IsPermanentlyDisabled() const {
    // A cannot-act state with no automatic recovery chance.
    return AnyState([](const TLcfStatusItem& state) {
        return state.StatusRestriction() == TStatusRestriction::CannotAct && state.AutoRecoveryChance == 0;
    });
}

std::int32_t TLcfgUnitItem::GetHpColor() const {
    // Returns 5 at 0 HP and 4 at or below a quarter of max HP, else 0. Example: max 50 gives 50 /
    // 4 = 12, so 12 HP is 4.
    if (Hp == 0) return 5;
    return Hp <= GetMaxHp() / 4 ? 4 : 0;
}

std::int32_t TLcfgUnitItem::GetSpColor() const {
    const std::int32_t max = GetMaxSp();
    // The max > 0 test keeps a battler without SP at colour 0.
    return max > 0 && Sp <= max / 4 ? 4 : 0;
}

// ---------------------------------------------------------------- turn, skills

void TLcfgUnitItem::ComputeTurnKey() {
    // Uses agility after modifiers and halving. Example: agility 40 draws Next(13).
    const std::int32_t agility = GetAgility();
    TurnKey = agility + Context().Random.Next(agility / 4 + 3);
    // The bonus applies only when the planned action is a basic attack.
    if (HasFirstStrike() && Action.Kind == TLcfgUnitActItem::kBasic && Action.BasicType == TLcfgUnitActItem::kAttack) {
        TurnKey += kFirstStrikeBonus;
    }
}

bool TLcfgUnitItem::CanUseSkill(std::int32_t skillId) const {
    // Skill id 0 means no skill and returns false without any lookup.
    if (skillId == 0) return false;
    const TLcfGameDatabase& database = Database();
    const TLcfSkillItem& skill = database.Skills().Skill(skillId);
    // Compares against the cost after halving.
    if (Sp < SkillSpCost(skill)) return false;

    // Each limiting state sets a ceiling, and the lowest one wins. A skill whose influence reaches
    // the ceiling is refused: with a limit of 5, influence 5 fails, and kNoSkillLimit lets
    // influence up to 10 pass.
    std::int32_t attackLimit = kNoSkillLimit;
    std::int32_t spiritLimit = kNoSkillLimit;
    AnyState([&](const TLcfStatusItem& state) {
        if (state.LimitsByAttackInfluence) attackLimit = std::min(attackLimit, state.AttackInfluenceLimit);
        if (state.LimitsBySpiritInfluence) spiritLimit = std::min(spiritLimit, state.SpiritInfluenceLimit);
        return false;
    });
    if (skill.AttackInfluence >= attackLimit || skill.SpiritInfluence >= spiritLimit) return false;

    // Unless the skill shifts resistance, an actor must have every class-0 attribute of the skill
    // among its attack attributes.
    if (IsActor() && !skill.ShiftsResistance) {
        const TLcfAttrib& attributes = database.Attributes();
        for (std::int32_t a = 1; a <= attributes.Count(); ++a) {
            if (!skill.HasAttribute(a)) continue;
            const TLcfAttribItem* attribute = attributes.Find(a);
            if (attribute != nullptr && attribute->Class == 0 && !HasAttackAttribute(a)) return false;
        }
    }

    const TLcfgGameContext& context = Context();
    switch (context.Scene()) {
        case SceneNumber::Menu:
            switch (skill.SkillKind()) {
                case TSkillKind::Teleport:
                    // More than one element is needed because element 0 is the escape target, so
                    // at least one teleport target must exist.
                    return context.System.TeleportAllowed && context.Teleport != nullptr &&
                           context.Teleport->Count() > 1 && !context.IsAboardVehicle();
                case TSkillKind::Escape:
                    return context.System.EscapeAllowed && context.Teleport != nullptr &&
                           context.Teleport->EscapeTarget().MapId > 0 && !context.IsAboardVehicle();
                case TSkillKind::Switch: return skill.UsableOnMap;
                case TSkillKind::Ordinary: {
                    // In the menu an ordinary skill qualifies only if it does not target enemies
                    // and either affects HP or SP or carries a state with Persistence 1.
                    if (skill.TargetsEnemies()) return false;
                    if (skill.AffectsHp || skill.AffectsSp) return true;
                    const TLcfStatus& states = database.States();
                    for (std::int32_t s = 1; s <= states.Count(); ++s) {
                        const TLcfStatusItem* state = states.Find(s);
                        if (skill.HasState(s) && state != nullptr && state->Persistence == 1) return true;
                    }
                    return false;
                }
            }
            // Any other skill kind is refused in the menu.
            return false;
        case SceneNumber::Battle:
            return skill.SkillKind() == TSkillKind::Ordinary ||
                   (skill.SkillKind() == TSkillKind::Switch && skill.UsableInBattle);
        default: return false;
    }
}

bool TLcfgUnitItem::SkillWouldAffect(std::int32_t skillId) const {
    const TLcfGameDatabase& database = Database();
    const TLcfSkillItem& skill = database.Skills().Skill(skillId);
    // Switch skills always count and other non-ordinary kinds never do. Enemy-targeting skills
    // count only for the living, and on a fallen battler only a skill carrying knock-out counts.
    if (skill.SkillKind() == TSkillKind::Switch) return true;
    if (skill.SkillKind() != TSkillKind::Ordinary) return false;
    if (skill.TargetsEnemies()) return IsAlive();
    if (!IsAlive()) return skill.HasState(kKnockoutState);
    if (skill.AffectsHp || skill.AffectsSp || skill.AffectsAttack || skill.AffectsDefense || skill.AffectsSpirit ||
        skill.AffectsAgility) {
        return true;
    }
    // Also counts when the skill carries a state the battler already has.
    for (std::size_t i = 0; i < StateTurns.size(); ++i) {
        if (StateTurns[i] > 0 && skill.HasState(static_cast<std::int32_t>(i + 1))) return true;
    }
    if (skill.ShiftsResistance) {
        for (std::int32_t a = 1; a <= database.Attributes().Count(); ++a) {
            if (skill.HasAttribute(a)) return true;
        }
    }
    return false;
}

void TLcfgUnitItem::EndBattle() {
    // Resetting Action first sets its Kind to kNone before any RemoveState call below.
    Action.Reset();
    AttackMod = DefenseMod = SpiritMod = AgilityMod = 0;
    for (std::size_t i = 0; i < StateTurns.size(); ++i) {
        if (StateTurns[i] == 0) continue;
        const auto id = static_cast<std::int32_t>(i + 1);
        const TLcfStatusItem* state = Database().States().Find(id);
        if (state == nullptr) continue;
        // States with Persistence 0 always end here; Persistence 1 ends only with an automatic
        // recovery chance, and all others remain. RemoveState's side effects apply, so removing
        // knock-out raises HP to 1.
        if (state->Persistence == 0 || (state->Persistence == 1 && state->AutoRecoveryChance > 0)) RemoveState(id);
    }
    AttributeShifts.clear();
    Charged = false;
}

}  // namespace vandrel
