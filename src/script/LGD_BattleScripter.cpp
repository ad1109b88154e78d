#include "script/LGD_BattleScripter.h"

#include <algorithm>
#include <iterator>

#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "script/EventCode.h"
#include "shell/MultiInput.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

namespace {

// Commands that cannot act while a battle is shown: they open another
// scene, move the party to another place, wait for map movement that does
// not go on during a battle, or show something on the map, which the battle
// does not draw. The battle steps over them; every other command runs, and
// what it changes on the map is there when the battle returns to it. The
// reasons are listed in docs/event-commands.md.
constexpr TEventCode kMapOnlyCommands[] = {
    TEventCode::StartBattle,         TEventCode::OpenShop,           TEventCode::Inn,
    TEventCode::NameInput,           TEventCode::TransferParty,      TEventCode::TransferToMemorizedPosition,
    TEventCode::BoardOrLeaveVehicle, TEventCode::SetVehiclePosition, TEventCode::ShowBattleAnimation,
    TEventCode::FlashCharacter,      TEventCode::WaitForAllMovement, TEventCode::OpenSaveScreen,
    TEventCode::OpenMainMenu,
};

// The result cases that follow these commands branch on the command's own
// outcome, which a stepped-over command never gives.
bool HasResultCases(std::int32_t code) {
    return code == CodeNumber(TEventCode::StartBattle) || code == CodeNumber(TEventCode::OpenShop) ||
           code == CodeNumber(TEventCode::Inn);
}

// Every flag a page's condition may carry; any other bit names a condition
// this player does not have.
constexpr std::uint8_t kKnownConditionFlags =
    BattleEventFlag::SwitchA | BattleEventFlag::SwitchB | BattleEventFlag::Variable | BattleEventFlag::Turn |
    BattleEventFlag::Exhaustion | BattleEventFlag::MonsterHp | BattleEventFlag::ActorHp;

bool Has(std::uint8_t flags, std::uint8_t flag) { return (flags & flag) != 0; }

}  // namespace

TLcfgBattleScripter::TLcfgBattleScripter(TLcfgScriptEnvironment& environment, TLcfgBattleHost& battle)
    : TLcfgBaseScripter(environment), battle_(battle), context_(environment.Context) {}

void TLcfgBattleScripter::Reset() {
    TLcfgBaseScripter::Reset();
    donePages_.clear();
}

void TLcfgBattleScripter::EndOfScript() {
    TLcfgBaseScripter::EndOfScript();
    // The key that closed the page's last message must not also choose a
    // command in the window that opens next.
    if (TMultiInput* input = Environment().Input) input->Flush();
}

void TLcfgBattleScripter::NewTurn() { donePages_.clear(); }

bool TLcfgBattleScripter::IsMapOnlyCommand(std::int32_t code) {
    return std::any_of(std::begin(kMapOnlyCommands), std::end(kMapOnlyCommands),
                       [code](TEventCode mapOnly) { return CodeNumber(mapOnly) == code; });
}

bool TLcfgBattleScripter::ConditionHolds(const TLcfBattleEventTrigger& trigger) const {
    const std::uint8_t flags = trigger.Flags;
    if (flags == 0 || (flags & ~kKnownConditionFlags) != 0) return false;

    const TLcfgGameContext& context = context_;
    const TLcfgSystem& system = context.System;
    TBattleEventFacts facts;
    const auto switchKnown = [&](std::int32_t id) { return id >= 1 && id <= system.SwitchIdCeiling(); };
    if (Has(flags, BattleEventFlag::SwitchA)) {
        if (!switchKnown(trigger.SwitchA)) return false;
        facts.SwitchAOn = system.Switch(trigger.SwitchA);
    }
    if (Has(flags, BattleEventFlag::SwitchB)) {
        if (!switchKnown(trigger.SwitchB)) return false;
        facts.SwitchBOn = system.Switch(trigger.SwitchB);
    }
    if (Has(flags, BattleEventFlag::Variable)) {
        if (trigger.VariableId < 1 || trigger.VariableId > system.VariableIdCeiling()) return false;
        facts.VariableValue = system.Variable(trigger.VariableId);
    }
    if (Has(flags, BattleEventFlag::Turn) || Has(flags, BattleEventFlag::Exhaustion)) {
        if (context.Party == nullptr) return false;
        facts.Turn = context.Party->Turn;
        if (Has(flags, BattleEventFlag::Exhaustion)) facts.PartyExhaustion = context.Party->Exhaustion();
    }
    if (Has(flags, BattleEventFlag::MonsterHp)) {
        const TLcfgMonsterItem* monster =
            context.Troop != nullptr ? context.Troop->Items(trigger.MonsterIndex) : nullptr;
        if (monster == nullptr) return false;
        facts.MonsterHp = monster->Hp;
        facts.MonsterMaxHp = monster->GetMaxHp();
    }
    if (Has(flags, BattleEventFlag::ActorHp)) {
        if (context.Database.Actors().Find(trigger.ActorId) == nullptr || context.Actors == nullptr) return false;
        const TLcfgPlayerItem* actor = context.Actors->Find(trigger.ActorId);
        if (actor == nullptr) return false;
        facts.ActorHp = actor->Hp;
        facts.ActorMaxHp = actor->GetMaxHp();
    }
    return trigger.Holds(facts);
}

bool TLcfgBattleScripter::StartNextPage(const TLcfMonGroupItem& troop) {
    // Pages run one after another, never one inside another.
    if (IsRunning()) return false;
    for (int index = 0; index < troop.Pages.Count(); ++index) {
        const TLcfBattleEventPageItem& page = *troop.Pages.Items(index);
        if (PageDone(page.Id) || !ConditionHolds(page.Trigger)) continue;
        donePages_.insert(page.Id);
        PushFrame(page.Script, 0, false);
        return true;
    }
    return false;
}

bool TLcfgBattleScripter::SkipMapOnlyCommand() {
    TLcfgScriptData* frame = TopFrame();
    if (frame == nullptr) return false;
    const TLcfEventScriptLine& line = frame->LineAt(frame->Position);
    if (!IsMapOnlyCommand(line.Code)) return false;
    if (HasResultCases(line.Code)) frame->Branch(line.Indent) = TLcfgScriptData::kBranchEntered;
    ++frame->Position;
    return true;
}

void TLcfgBattleScripter::StopForOtherScene() {
    TLcfgBaseScripter::Reset();
    battle_.SceneSwitched(Environment().Context.System.Scene);
}

void TLcfgBattleScripter::RunBattle() {
    TLcfgScriptHost& scene = Environment().Scene();
    const TLcfgSystem& system = Environment().Context.System;
    for (int budget = kCommandBudget; budget > 0 && IsRunning(); --budget) {
        if (WaitFrames > 0) {
            --WaitFrames;
            return;
        }
        if (WaitingForMessage) {
            if (scene.MessageWindowExists()) return;
            WaitingForMessage = false;
        }
        if (SkipMapOnlyCommand()) continue;
        const std::uint8_t sceneBefore = system.Scene;
        const bool goOn = ExecuteCommand();
        if (system.Scene != sceneBefore) {
            StopForOtherScene();
            return;
        }
        if (!goOn || battle_.EndRequested()) return;
    }
}

}  // namespace vandrel
