/*
 * Runs a battle turn. Start lets the troop and the automatic battlers choose, lists every party
 * member and present monster, and sorts the list by turn key. Update takes one battler per call,
 * after running the troop's pages and the end checks. An empty list ends the turn, spends the
 * first strike and reopens the command phase. Each battler first passes its states, then carries
 * out its action through the actions object, and the action's switches are set after that. Any
 * pause that reports the battle over stops the battler at once.
 */
#include "battle/BattleTurn.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/BattleActions.h"
#include "battle/BattlePhaseHost.h"
#include "battle/BattleWindows.h"
#include "data/DataBaseObj.h"
#include "game/GameObjects.h"
#include "script/LGD_BattleScripter.h"
#include "script/SceneCalls.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"

namespace vandrel {

TLcfBattleTurn::TLcfBattleTurn(TLcfBattlePhaseHost& host, GameObjects& game, TLcfBattleActions& actions,
                               TLcfgBattleScripter& scripter)
    : host_(host), game_(game), actions_(actions), scripter_(scripter) {}

void TLcfBattleTurn::Start() {
    TLcfgPartyInfo& party = game_.Party();
    TLcfgMonster& troop = game_.Troop();
    party.NextTurn();
    if (host_.HandOver().FirstStrike) {
        // On a first strike, no monster chooses an action this turn.
        for (int i = 0; i < troop.Count(); ++i) troop.Items(i)->Action.Kind = TLcfgUnitActItem::kNone;
    } else {
        troop.ChooseActions();
    }
    TLcfBattleWindows& windows = host_.Windows();
    windows.StatusWindow.Hide();
    windows.PartyCommandWindow.Hide();
    windows.ActorCommandWindow.Hide();
    windows.MessageWindow.Open();
    order_.clear();
    for (int i = 0; i < party.MemberCount(); ++i) order_.push_back(party.Member(i));
    for (int i = 0; i < troop.Count(); ++i) {
        if (troop.Items(i)->Present) order_.push_back(troop.Items(i));
    }
    // Battlers set to act automatically choose now, before the turn keys are computed from their
    // actions.
    for (TLcfgUnitItem* battler : order_) {
        if (battler->Action.Kind == TLcfgUnitActItem::kAutomatic) battler->ChooseAutoAction();
    }
    for (TLcfgUnitItem* battler : order_) battler->ComputeTurnKey();
    // The sort is stable, so battlers with equal keys keep list order: party members first, in
    // party order, then monsters.
    std::stable_sort(order_.begin(), order_.end(),
                     [](const TLcfgUnitItem* a, const TLcfgUnitItem* b) { return a->TurnKey > b->TurnKey; });
    scripter_.NewTurn();
    host_.SetPhase(TLcfBattlePhaseHost::kTurnExecution);
}

void TLcfBattleTurn::Update() {
    // Runs before every battler, so a page or a fallen side ends the turn before the next one
    // acts.
    if (!host_.RunTroopEventsAndEndChecks()) return;
    if (order_.empty()) {
        // The turn is over: the first strike is spent, so monsters choose and act from the next
        // turn on.
        host_.HandOver().FirstStrike = false;
        host_.BeginCommandPhase();
        return;
    }
    TLcfgUnitItem& battler = *order_.front();
    // The battler is removed before it acts.
    order_.erase(order_.begin());
    Execute(battler);
}

TLcfgUnitItem* TLcfBattleTurn::ActionTarget(const TLcfgUnitItem& battler) const {
    const TLcfgUnitActItem& action = battler.Action;
    const int index = action.TargetIndex;
    if (action.TargetKind == TLcfgUnitActItem::kOneActor) return game_.Party().Member(index);
    if (action.TargetKind == TLcfgUnitActItem::kOneMonster) {
        TLcfgMonster& troop = game_.Troop();
        // A monster index outside the troop gives nullptr.
        return index >= 0 && index < troop.Count() ? troop.Items(index) : nullptr;
    }
    return nullptr;
}

bool TLcfBattleTurn::SkipsTurn(const TLcfgUnitItem& battler) const {
    const TLcfgUnitActItem& action = battler.Action;
    const TLcfgPartyInfo& party = game_.Party();
    // On a first strike every monster skips. A battler also skips when it is an actor no longer in
    // the party, when its skill is unusable, when its item is not held, or when it targets an
    // actor position past the party's end.
    if (host_.HandOver().FirstStrike && battler.IsMonster()) return true;
    if (battler.IsActor() && !party.HasMember(battler.Id)) return true;
    if (action.Kind == TLcfgUnitActItem::kSkill && !battler.CanUseSkill(action.SkillId)) return true;
    if (action.Kind == TLcfgUnitActItem::kItem && !party.HasItem(action.ItemId)) return true;
    if (action.TargetKind == TLcfgUnitActItem::kOneActor && action.TargetIndex >= party.MemberCount()) return true;
    // A monster's skill aimed at one monster is skipped when the target is missing or would not be
    // affected.
    if (battler.IsMonster() && action.Kind == TLcfgUnitActItem::kSkill &&
        action.TargetKind == TLcfgUnitActItem::kOneMonster) {
        const TLcfgUnitItem* target = ActionTarget(battler);
        if (target == nullptr || !target->SkillWouldAffect(action.SkillId)) return true;
    }
    return false;
}

void TLcfBattleTurn::Execute(TLcfgUnitItem& battler) {
    if (SkipsTurn(battler)) return;
    TLcfgUnitActItem& action = battler.Action;
    // Battlers that attack at random choose again each time they act, replacing the chosen action.
    if (action.Kind == TLcfgUnitActItem::kAutomatic || battler.AttacksEnemiesAtRandom() ||
        battler.AttacksAlliesAtRandom()) {
        battler.ChooseAutoAction();
    }
    auto* monster = battler.IsMonster() ? static_cast<TLcfgMonsterItem*>(&battler) : nullptr;
    // A monster flashes as its turn begins. With no action, Flash is called again at the end with
    // its last two values set to 0.
    if (monster != nullptr) monster->Flash(31, 31, 31, 10, 10);
    // State damage and recovery happen before the action, and a pause that ends the battle there
    // stops the battler.
    if (!PassStateTurns(battler)) return;
    if (action.Kind != TLcfgUnitActItem::kNone) {
        host_.Windows().MessageWindow.Open();
        if (!host_.Wait(4, 4)) return;
        CarryOutAction(battler);
        // The action's switches are set only if the battle is still running after the action.
        if (host_.BattleOver()) return;
        TLcfgSystem& system = game_.System();
        if (action.SwitchOnId > 0) system.SetSwitch(action.SwitchOnId, true);
        if (action.SwitchOffId > 0) system.SetSwitch(action.SwitchOffId, false);
    }
    if (action.Kind == TLcfgUnitActItem::kNone && monster != nullptr) monster->Flash(31, 31, 31, 0, 0);
}

bool TLcfBattleTurn::PassStateTurns(TLcfgUnitItem& battler) {
    const TLcfStatus& states = game_.Database().States();
    const std::int32_t shown = battler.GetDisplayState();
    const std::string name = battler.DisplayName();
    for (int i = 0; i < states.Count(); ++i) {
        const TLcfStatusItem& state = *states.Items(i);
        const std::int32_t turns = battler.GetStateTurns(state.Id);
        if (turns <= 0) continue;
        // Recovery is possible only once the count exceeds HoldTurns, e.g. from a count of 3 with
        // HoldTurns 2, and then it happens with AutoRecoveryChance percent.
        if (state.HoldTurns < turns && game_.Random().Next(100) < state.AutoRecoveryChance) {
            battler.RemoveState(state.Id);
            // Only the displayed state announces its recovery.
            if (state.Id == shown && !ShowStateLine(name + state.RecoveryMessage)) return false;
            continue;
        }
        battler.SetStateTurns(state.Id, turns + 1);
        // Damage per turn is the percentage of the maximum plus the flat part: with max HP 500, 10
        // percent and 5 flat, the battler loses 55. Both amounts are clamped to ±999999.
        const std::int64_t hp = std::int64_t{battler.GetMaxHp()} * state.HpDamagePercent / 100 + state.HpDamage;
        const std::int64_t sp = std::int64_t{battler.GetMaxSp()} * state.SpDamagePercent / 100 + state.SpDamage;
        (void)battler.LoseHp(static_cast<std::int32_t>(std::clamp<std::int64_t>(hp, -999999, 999999)), false);
        (void)battler.LoseSp(static_cast<std::int32_t>(std::clamp<std::int64_t>(sp, -999999, 999999)));
    }
    // The displayed state's turn line appears only if that state survived the loop.
    if (shown > 0 && battler.HasState(shown)) {
        const TLcfStatusItem& state = states.Condition(shown);
        if (!state.TurnMessage.empty()) return ShowStateLine(name + state.TurnMessage);
    }
    return true;
}

bool TLcfBattleTurn::ShowStateLine(const std::string& text) {
    TLcfBattleMessageWindow& messages = host_.Windows().MessageWindow;
    messages.Open();
    if (!host_.Wait(4, 4)) return false;
    messages.SetLine(0, text);
    // Returns false when either pause saw the battle end.
    return host_.Wait(20, 60);
}

void TLcfBattleTurn::CarryOutAction(TLcfgUnitItem& battler) {
    switch (battler.Action.Kind) {
        case TLcfgUnitActItem::kBasic: actions_.DoBasicAction(battler); break;
        case TLcfgUnitActItem::kSkill: actions_.DoSkill(battler); break;
        case TLcfgUnitActItem::kTransform: actions_.DoTransform(battler); break;
        case TLcfgUnitActItem::kItem: actions_.DoItem(battler); break;
        // Any other action kind does nothing here.
        default: break;
    }
}

}  // namespace vandrel
