#pragma once
// The battler base that actors and battle monsters share: HP and SP with
// their clamps, the battle modifiers of the four fighting stats, states with
// their turn counters and the priority rule, attribute shifts, the action of
// the current turn and the turn-order key. What differs between the two
// sides is asked through the virtual operations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "state/GameHosts.h"

namespace vandrel {

class TLcfGameDatabase;
class TLcfMapIndex;
class TLcfSkillItem;
class TLcfStatusItem;
class TLcfgMonster;
class TLcfgPartyInfo;
class TLcfgPlayer;
class TLcfgSystem;
class TLcfgTeleport;
class TRandom;
namespace shell {
class GameFiles;
}  // namespace shell

class TLcfgUnitItem;

// What the party state and the battlers consult besides themselves. The
// owner of the game state fills it once and keeps it, and everything it
// points to, alive as long as the objects attached to it. The parts of the
// game above this layer answer through the interfaces of GameHosts.h.
struct TLcfgGameContext {
    TLcfgGameContext(const TLcfGameDatabase& database, TLcfgSystem& system, TRandom& random)
        : Database(database), System(system), Random(random) {}

    const TLcfGameDatabase& Database;
    TLcfgSystem& System;
    TRandom& Random;
    TLcfgPlayer* Actors = nullptr;
    TLcfgPartyInfo* Party = nullptr;
    TLcfgTeleport* Teleport = nullptr;
    TLcfgMonster* Troop = nullptr;
    // Area targets of teleports go to the area's parent map.
    const TLcfMapIndex* MapTree = nullptr;
    // Face and monster pictures are loaded through it; without it they stay empty.
    const shell::GameFiles* Files = nullptr;

    // The parts that are there for the whole run. The owner of the running
    // game connects them once, before anything attached to the context
    // runs; asking for one before that raises a logic error. Connecting
    // again replaces them (tests that watch the calls do).
    void Connect(const TLcfgGameHosts& hosts) { hosts_.emplace(hosts); }
    [[nodiscard]] TLcfgPartyOnMap& PartyOnMap() const { return Hosts().PartyOnMap; }
    [[nodiscard]] TLcfgScreenFlash& Screen() const { return Hosts().Screen; }
    [[nodiscard]] TLcfgEventPages& EventPages() const { return Hosts().EventPages; }

    // The message lines of the scene that shows them: the field while it
    // exists, the battle's own during its victory. Returns the lines it
    // replaces, so that a scene taking them for a while gives them back.
    // While no scene takes them the lines are kept, and the next scene that
    // takes them receives those first.
    TLcfgMessageLines* SetMessageLines(TLcfgMessageLines* lines);
    void QueueMessage(const std::string& line);
    [[nodiscard]] const std::vector<std::string>& HeldMessageLines() const { return heldLines_; }

    // The battle's formulas, set by the battle while it exists and released
    // by it (only the ones it set). Asking for them without a battle raises
    // a logic error: nothing outside a battle weighs actions.
    void SetBattleFormulas(TLcfgBattleFormulas& formulas) { formulas_ = &formulas; }
    void ReleaseBattleFormulas(const TLcfgBattleFormulas& formulas);
    [[nodiscard]] bool HasBattleFormulas() const { return formulas_ != nullptr; }
    [[nodiscard]] TLcfgBattleFormulas& BattleFormulas() const;

    [[nodiscard]] std::uint8_t Scene() const;
    [[nodiscard]] bool IsAboardVehicle() const { return PartyOnMap().AboardVehicle(); }
    [[nodiscard]] bool IsAloft() const { return PartyOnMap().Aloft(); }
    // Every map event re-selects its page.
    void Refresh() const { EventPages().RefreshAll(); }

private:
    [[nodiscard]] const TLcfgGameHosts& Hosts() const;

    std::optional<TLcfgGameHosts> hosts_;
    TLcfgMessageLines* lines_ = nullptr;
    std::vector<std::string> heldLines_;
    TLcfgBattleFormulas* formulas_ = nullptr;
};

// The action a battler takes in one turn.
class TLcfgUnitActItem {
public:
    enum : std::uint8_t { kBasic = 0, kSkill = 1, kTransform = 2, kItem = 3, kNone = 4, kAutomatic = 5 };
    enum : std::uint8_t {
        kAttack = 0,
        kDoubleAttack = 1,
        kDefend = 2,
        kObserve = 3,
        kCharge = 4,
        kSelfDestruct = 5,
        kEscape = 6,
        kDoNothing = 7,
    };
    enum : std::uint8_t { kNoTarget = 0, kOneActor = 1, kAllActors = 2, kOneMonster = 3, kAllMonsters = 4 };

    void Reset();

    std::uint8_t Kind = kNone;
    std::uint8_t BasicType = kAttack;
    std::int32_t SkillId = 0;
    std::int32_t TransformId = 0;
    std::int32_t ItemId = 0;
    std::int32_t SkillListTop = 0;
    std::int32_t SwitchOnId = 0;
    std::int32_t SwitchOffId = 0;
    std::uint8_t TargetKind = kNoTarget;
    // 0-based position in the party or the troop.
    std::int32_t TargetIndex = 0;
};

// Base of actors and battle monsters. Its index in its list is the actor id
// or the troop position + 1. A battler answers database questions only once
// attached to a context (Attach); its list attaches it.
class TLcfgUnitItem : public TCatalogItem {
public:
    static constexpr std::int32_t kMaxStat = 9999;
    static constexpr std::int32_t kKnockoutState = 1;
    // The skill limit while no state limits skills.
    static constexpr std::int32_t kNoSkillLimit = 11;
    static constexpr std::int32_t kFirstStrikeBonus = 9999;

    enum class TStat { Attack = 2, Defense = 3, Spirit = 4, Agility = 5 };

    explicit TLcfgUnitItem(std::int32_t id);

    void Attach(TLcfgGameContext& context) { context_ = &context; }
    [[nodiscard]] bool IsAttached() const { return context_ != nullptr; }
    // Raises when not attached: every database question goes through it.
    [[nodiscard]] TLcfgGameContext& Context() const;

    // Present 1, action reset, HP, SP, modifiers, shifts, counters, turn key and charge cleared.
    void Reset() override;

    // --- the questions each side answers ---
    virtual void GetName(std::string& text) const = 0;
    [[nodiscard]] std::string DisplayName() const {
        std::string text;
        GetName(text);
        return text;
    }
    [[nodiscard]] virtual std::int32_t GetMaxHp() const = 0;
    [[nodiscard]] virtual std::int32_t GetMaxSp() const = 0;
    [[nodiscard]] virtual std::int32_t GetBaseAttack() const = 0;
    [[nodiscard]] virtual std::int32_t GetBaseDefense() const = 0;
    [[nodiscard]] virtual std::int32_t GetBaseSpirit() const = 0;
    [[nodiscard]] virtual std::int32_t GetBaseAgility() const = 0;
    // Resistance ranks 0..4 (A..E).
    [[nodiscard]] virtual std::int32_t GetAttributeRank(std::int32_t attributeId) const = 0;
    [[nodiscard]] virtual std::int32_t GetStateRank(std::int32_t stateId) const = 0;
    [[nodiscard]] virtual bool HasAttackAttribute(std::int32_t /*attributeId*/) const { return false; }
    [[nodiscard]] virtual std::int32_t GetAttackStateChance(std::int32_t /*stateId*/) const { return 0; }
    [[nodiscard]] virtual std::int32_t GetStateResistance(std::int32_t /*stateId*/) const { return 0; }
    [[nodiscard]] virtual double GetCriticalChance() const = 0;
    [[nodiscard]] virtual std::int32_t GetHitRate() const = 0;
    [[nodiscard]] virtual bool HasStrongDefense() const { return false; }
    [[nodiscard]] virtual bool HasFirstStrike() const { return false; }
    [[nodiscard]] virtual bool HasDoubleAttack() const { return false; }
    [[nodiscard]] virtual bool HasAttackAll() const { return false; }
    [[nodiscard]] virtual bool IgnoresEvasion() const { return false; }
    [[nodiscard]] virtual bool PreventsCritical() const { return false; }
    [[nodiscard]] virtual bool RaisesEvasion() const { return false; }
    [[nodiscard]] virtual bool HalvesSpCost() const { return false; }
    [[nodiscard]] virtual bool NoTerrainDamage() const { return false; }
    [[nodiscard]] virtual std::int32_t GetAttackSpCost() const { return 0; }
    [[nodiscard]] virtual bool IsSameSide(const TLcfgUnitItem& other) const = 0;
    [[nodiscard]] virtual bool IsActor() const = 0;
    [[nodiscard]] virtual bool IsMonster() const = 0;
    [[nodiscard]] virtual bool CanUseItem(std::int32_t /*itemId*/) const { return false; }
    // Raises "Invalid Skill" for a skill the database does not have.
    [[nodiscard]] virtual bool CanUseSkill(std::int32_t skillId) const;
    // Fills Action by the battler's own rule.
    virtual void ChooseAutoAction() = 0;

    // --- effective values ---
    // Base + modifier within 1..9999, halved once when a state says so.
    [[nodiscard]] std::int32_t GetAttack() const;
    [[nodiscard]] std::int32_t GetDefense() const;
    [[nodiscard]] std::int32_t GetSpirit() const;
    [[nodiscard]] std::int32_t GetAgility() const;
    // Rank + shift: the index into the attribute's rate table.
    [[nodiscard]] std::int32_t GetAttributeRate(std::int32_t attributeId) const;
    // The SP a skill costs this battler (the odd half point charged when halved).
    [[nodiscard]] std::int32_t SkillSpCost(const TLcfSkillItem& skill) const;

    // --- HP and SP; each returns the change actually made ---
    // Nothing for a battler at 0 HP; otherwise HP + amount within 1..max.
    std::int32_t GainHp(std::int32_t amount);
    // Nothing at 0 HP; reaching 0 adds the knock-out state with canKill,
    // else leaves 1 HP. Returns old - new.
    std::int32_t LoseHp(std::int32_t amount, bool canKill);
    std::int32_t GainSp(std::int32_t amount);
    std::int32_t LoseSp(std::int32_t amount);
    // HP and SP lowered to the maxima if above.
    void ClampHpSp();

    // --- battle modifiers; stat 2 attack, 3 defense, 4 spirit, 5 agility ---
    // Within -(base / 2) .. base; returns new - old (0 for other stats).
    std::int32_t ChangeStatMod(int stat, std::int32_t amount);
    // The amount actually removed.
    std::int32_t LowerStatMod(int stat, std::int32_t amount);

    // --- attribute shifts (ids 1-based; "Invalid Attribute Name" for unknown ids) ---
    bool LowerAttributeRate(std::int32_t attributeId);
    bool RaiseAttributeRate(std::int32_t attributeId);
    [[nodiscard]] std::int32_t GetAttributeShift(std::int32_t attributeId) const;

    // --- states ("Invalid Condition" for ids the database does not have) ---
    void AddState(std::int32_t stateId);
    void RemoveState(std::int32_t stateId);
    // Every counter to 0 without side effects; HP and SP to their maxima.
    void RemoveAllStatesAndRecover();
    // 0 for ids outside the array.
    [[nodiscard]] std::int32_t GetStateTurns(std::int32_t stateId) const;
    // Ignored for ids beyond the database's states.
    void SetStateTurns(std::int32_t stateId, std::int32_t turns);
    [[nodiscard]] bool HasState(std::int32_t stateId) const { return GetStateTurns(stateId) > 0; }
    // The afflicted state with the highest priority (ties: the higher id), or 0.
    [[nodiscard]] std::int32_t GetDisplayState() const;
    void GetStateName(std::string& text) const;
    [[nodiscard]] std::int32_t GetStateColor() const;
    [[nodiscard]] std::int32_t GetStateHitRate() const;
    [[nodiscard]] bool IsAlive() const { return Present && Hp > 0; }
    [[nodiscard]] bool CanAct() const;
    [[nodiscard]] bool AttacksEnemiesAtRandom() const;
    [[nodiscard]] bool AttacksAlliesAtRandom() const;
    [[nodiscard]] bool CanActNormally() const;
    [[nodiscard]] bool IsPermanentlyDisabled() const;
    [[nodiscard]] std::int32_t GetHpColor() const;
    [[nodiscard]] std::int32_t GetSpColor() const;

    // Turn key: agility + random(agility / 4 + 3), + 9999 for a first-strike attack.
    void ComputeTurnKey();
    // Whether the skill would change anything on this battler (automatic targets).
    [[nodiscard]] bool SkillWouldAffect(std::int32_t skillId) const;
    // The end of a battle: battle-only values and the states that end with it go.
    void EndBattle();

    bool Present = true;
    TLcfgUnitActItem Action;
    std::int32_t Hp = 0;
    std::int32_t Sp = 0;
    std::int32_t AttackMod = 0;
    std::int32_t DefenseMod = 0;
    std::int32_t SpiritMod = 0;
    std::int32_t AgilityMod = 0;
    // One entry per attribute id (index id - 1): -1, 0 or +1.
    std::vector<std::int16_t> AttributeShifts;
    // One counter per state id (index id - 1); 0 = not afflicted.
    std::vector<std::uint16_t> StateTurns;
    std::int32_t TurnKey = 0;
    bool Charged = false;

protected:
    [[nodiscard]] const TLcfGameDatabase& Database() const;
    // Drops counters of states the database does not have (after a load).
    void FitStatesToDatabase();
    [[nodiscard]] bool InScene(std::uint8_t scene) const;

private:
    // Whether `visit` holds for some afflicted state the database knows,
    // asked in ascending id order.
    template <class TVisit>
    bool AnyState(TVisit&& visit) const;
    [[nodiscard]] std::int32_t Effective(std::int32_t base, std::int32_t mod, bool TLcfStatusItem::*halves) const;
    [[nodiscard]] std::int32_t* StatMod(int stat);
    [[nodiscard]] std::int32_t StatBase(int stat) const;
    [[nodiscard]] std::int32_t StateCount() const;
    [[nodiscard]] std::int32_t AttributeCount() const;
    void ClearBattleValues();

    TLcfgGameContext* context_ = nullptr;
};

}  // namespace vandrel
