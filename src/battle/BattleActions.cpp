/*
 * Carries out a battler's chosen action: basic moves, skills, items and transformations, each
 * entered through a Do method that reads the battler's Action. Each step writes to the stage's
 * message window, plays sounds or animations, and pauses through stage_.Wait. A false return from
 * Wait ends the action at once. stage_.BattleOver is checked after each effect so that nothing
 * runs past the end of the battle. formulas_ supplies the random draws and the rates, and effects_
 * applies the changes to HP, SP, stats, states and resistances.
 */
#include "battle/BattleActions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/BattleStage.h"
#include "battle/BattleText.h"
#include "data/DataBaseObj.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

using namespace battletext;

namespace {

using TAct = TLcfgUnitActItem;

// Where the animations of an action aim: -1 every monster, -2 the party.
constexpr std::int32_t kAnimAllMonsters = -1;
constexpr std::int32_t kAnimParty = -2;

// A single monster target passes its troop index. Every other kind, the actor targets included,
// aims at the party.
std::int32_t AnimationTarget(const TAct& action) {
    switch (action.TargetKind) {
        case TAct::kOneMonster: return action.TargetIndex;
        case TAct::kAllMonsters: return kAnimAllMonsters;
        default: return kAnimParty;
    }
}

// The battlers an action aims at, in party or troop order; single targets
// outside their list give none.
std::vector<TLcfgUnitItem*> ActionTargets(const TLcfgGameContext& context, const TAct& action) {
    // The lists can include fallen battlers, so callers check IsAlive or Present themselves. Any
    // target kind not handled below yields an empty list.
    std::vector<TLcfgUnitItem*> targets;
    switch (action.TargetKind) {
        case TAct::kOneActor:
            if (context.Party != nullptr) {
                if (TLcfgPlayerItem* member = context.Party->Member(action.TargetIndex)) targets.push_back(member);
            }
            break;
        case TAct::kAllActors:
            if (context.Party != nullptr) {
                for (int i = 0; i < context.Party->MemberCount(); ++i) {
                    if (TLcfgPlayerItem* member = context.Party->Member(i)) targets.push_back(member);
                }
            }
            break;
        case TAct::kOneMonster:
            if (context.Troop != nullptr) {
                if (TLcfgMonsterItem* monster = context.Troop->Items(action.TargetIndex)) targets.push_back(monster);
            }
            break;
        case TAct::kAllMonsters:
            if (context.Troop != nullptr) {
                for (int i = 0; i < context.Troop->Count(); ++i) targets.push_back(context.Troop->Items(i));
            }
            break;
        default: break;
    }
    return targets;
}

}  // namespace

// effects_ receives the same context and stage, together with formulas_.
TLcfBattleActions::TLcfBattleActions(TLcfgGameContext& context, TLcfBattleStage& stage)
    : context_(context), stage_(stage), formulas_(context), effects_(context, stage, formulas_) {}

// Polls one frame at a time until the running animation ends. It returns false as soon as a wait
// fails.
bool TLcfBattleActions::WaitForAnimation() {
    while (stage_.AnimationRunning()) {
        if (!stage_.Wait(1, 1)) return false;
    }
    return true;
}

// ------------------------------------------------------------------ targets

bool TLcfBattleActions::Retarget(TLcfgUnitItem& battler) {
    // Only single-target kinds can be redirected. Group and other kinds return true untouched, and
    // a missing party or troop returns false.
    TAct& action = battler.Action;
    std::vector<TLcfgUnitItem*> side;
    if (action.TargetKind == TAct::kOneActor) {
        if (context_.Party == nullptr) return false;
        for (int i = 0; i < context_.Party->MemberCount(); ++i) side.push_back(context_.Party->Member(i));
    } else if (action.TargetKind == TAct::kOneMonster) {
        if (context_.Troop == nullptr) return false;
        for (int i = 0; i < context_.Troop->Count(); ++i) side.push_back(context_.Troop->Items(i));
    } else {
        return true;
    }
    const auto aliveAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(side.size()) &&
               side[static_cast<std::size_t>(index)] != nullptr && side[static_cast<std::size_t>(index)]->IsAlive();
    };
    // If the chosen battler is gone, the first living one in list order takes its place. For
    // example, a party of three with member 0 down retargets to 1. If no one is alive, the index
    // stays and the result is false.
    if (!aliveAt(action.TargetIndex)) {
        for (int i = 0; i < static_cast<int>(side.size()); ++i) {
            if (aliveAt(i)) {
                action.TargetIndex = i;
                break;
            }
        }
    }
    return aliveAt(action.TargetIndex);
}

// ------------------------------------------------------------ basic actions

void TLcfBattleActions::DoBasicAction(TLcfgUnitItem& battler) {
    const auto say = [&](int word) {
        stage_.WriteMessage(0, battler.DisplayName() + context_.Database.Vocabulary().Word(word));
    };
    switch (battler.Action.BasicType) {
        case TAct::kAttack:
        // A double attack also goes through Attack, which strikes each target twice.
        case TAct::kDoubleAttack: Attack(battler); break;
        case TAct::kDefend:
            say(VocabularyWord::MonsterAction2);
            (void)stage_.Wait(20, 60);
            break;
        case TAct::kObserve:
            say(VocabularyWord::MonsterAction3);
            (void)stage_.Wait(20, 60);
            break;
        case TAct::kCharge:
            say(VocabularyWord::MonsterChargesUp);
            // The charge is only set once the pause finishes.
            if (stage_.Wait(20, 60)) battler.Charged = true;
            break;
        case TAct::kSelfDestruct: SelfDestruct(battler); break;
        case TAct::kEscape:
            // Only monsters can escape this way. For an actor this case does nothing.
            if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler)) {
                say(VocabularyWord::MonsterLeaves);
                // Present is cleared before the fade starts, so the monster is out of the troop
                // from this point on.
                monster->Present = false;
                stage_.PlaySystemSound(TLcfSystemSoundKind::Escape);
                monster->StartFade();
                (void)stage_.Wait(36, 60);
            }
            break;
        default: break;
    }
}

void TLcfBattleActions::SelfDestruct(TLcfgUnitItem& battler) {
    auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler);
    if (monster == nullptr) return;
    stage_.WriteMessage(0, monster->DisplayName() +
                               context_.Database.Vocabulary().Word(VocabularyWord::MonsterSelfDestructs));
    monster->Present = false;
    stage_.PlaySystemSound(TLcfSystemSoundKind::MonsterDefeated);
    monster->StartBurst();
    // The monster is already gone here, so an aborted pause still leaves it destroyed.
    if (!stage_.Wait(20, 40) || context_.Party == nullptr) return;
    for (int i = 0; i < context_.Party->MemberCount(); ++i) {
        TLcfgPlayerItem* member = context_.Party->Member(i);
        if (member == nullptr || !member->IsAlive()) continue;
        stage_.MessageLine() = 1;
        stage_.ClearMessagesFrom(1);
        if (!stage_.Wait(4, 4)) return;
        // Damage is the monster's attack minus half the member's defense, never below zero. The
        // variance k is 40 % of that, at least 1. Attack 50 against defense 20 gives d=40 and
        // k=16, so d becomes 40 - 8 + Draw(17).
        std::int64_t d = std::max<std::int64_t>(0, monster->GetAttack() - member->GetDefense() / 2);
        const std::int64_t k = std::max<std::int64_t>(1, d * 4 / 10);
        d = d + formulas_.Draw(ToInt(k + 1)) - k / 2;
        effects_.DamageHp(*member, ToInt(d), 10, 100);
        // Stops once the party is wiped out or the battle otherwise ends.
        if (stage_.BattleOver()) return;
    }
}

void TLcfBattleActions::Attack(TLcfgUnitItem& attacker) {
    // With no living target, the attack does nothing and costs no SP.
    if (!Retarget(attacker)) return;
    stage_.WriteMessage(0,
                        attacker.DisplayName() + context_.Database.Vocabulary().Word(VocabularyWord::MonsterAttacks));
    // A negative cost from a weapon's data would give SP for attacking.
    const std::int64_t cost = std::max(0, attacker.GetAttackSpCost());
    // Halving rounds up, so a cost of 5 becomes 3.
    attacker.LoseSp(ToInt(attacker.HalvesSpCost() ? (cost + 1) / 2 : cost));

    if (attacker.IsMonster()) {
        // Monster attacks always pass animation 0 aimed at the party.
        stage_.PlayAnimation(0, kAnimParty);
    } else if (const auto* actor = dynamic_cast<const TLcfgPlayerItem*>(&attacker)) {
        const std::int32_t target = AnimationTarget(attacker.Action);
        if (actor->GetAttackAnimation() > 0) stage_.PlayAnimation(actor->GetAttackAnimation(), target);
        if (actor->GetSecondAttackAnimation() > 0) {
            // The second weapon animation only starts after the first has finished.
            if (!WaitForAnimation()) return;
            stage_.PlayAnimation(actor->GetSecondAttackAnimation(), target);
        }
    }
    if (!stage_.Wait(20, 40) || !WaitForAnimation()) return;

    const bool twice = attacker.HasDoubleAttack() || attacker.Action.BasicType == TAct::kDoubleAttack;
    for (TLcfgUnitItem* target : ActionTargets(context_, attacker.Action)) {
        if (target->IsAlive()) Strike(attacker, *target);
        if (stage_.BattleOver()) return;
        // The second strike needs the target still alive and the attacker's action kind other than
        // kNone.
        if (twice && target->IsAlive() && attacker.Action.Kind != TAct::kNone) Strike(attacker, *target);
        if (stage_.BattleOver()) return;
    }
}

void TLcfBattleActions::Strike(TLcfgUnitItem& attacker, TLcfgUnitItem& target) {
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.MessageLine() = 1;
    stage_.ClearMessagesFrom(1);
    if (!stage_.Wait(4, 4)) return;

    const double miss = formulas_.AttackMissChance(attacker, target);
    // The chance is scaled by 100 to match Draw(10000), so 12.5 becomes 1250.
    if (formulas_.Draw(10000) < miss * 100) {
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        if (!stage_.Wait(4, 4)) return;
        stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                            target.DisplayName() + words.Word(VocabularyWord::SkillFailure3));
        stage_.PlaySystemSound(TLcfSystemSoundKind::Evasion);
        (void)stage_.Wait(20, 60);
        // A miss returns before the charge is spent, so a charged attacker keeps its charge.
        return;
    }

    const bool critical = formulas_.Draw(10000) < formulas_.CriticalChance(attacker, target) * 100;
    if (critical) {
        stage_.WriteMessage(1, words.Word(target.IsActor() ? VocabularyWord::CriticalHitOnActor
                                                           : VocabularyWord::CriticalHitOnMonster));
        stage_.MessageLine() = 2;
        if (!stage_.Wait(10, 10)) return;
    }

    // A critical replaces the charge's doubling rather than adding to it.
    std::int64_t d = formulas_.NormalAttackBase(attacker, target);
    if (critical) {
        // A base of 30 becomes 90 on a critical or 60 when charged, never 180.
        d *= 3;
    } else if (attacker.Charged) {
        d *= 2;
    }
    // Any strike that lands, critical or not, uses up the charge.
    attacker.Charged = false;
    // Uses the same variance as self-destruct, 40 % of the damage with half of it taken back off.
    const std::int64_t k = std::max<std::int64_t>(1, d * 4 / 10);
    d = d + formulas_.Draw(ToInt(k + 1)) - k / 2;
    effects_.DamageHp(target, ToInt(d), 10, 100);

    // Status effects from the weapon only follow when the target survives the hit.
    if (stage_.BattleOver() || target.Hp <= 0) return;
    const TLcfStatus& states = context_.Database.States();
    for (int i = 0; i < states.Count(); ++i) {
        const std::int32_t id = states.Items(i)->Id;
        const std::int32_t chance = attacker.GetAttackStateChance(id);
        // States the target already has are skipped, as are those whose chance is below 1.
        if (chance >= 1 && !target.HasState(id)) effects_.InflictState(target, id, chance);
        if (stage_.BattleOver()) return;
    }
}

// ------------------------------------------------------------------- skills

void TLcfBattleActions::DoSkill(TLcfgUnitItem& battler) { RunSkill(battler, true); }

// showMessages is false for items that let the skill run without its use messages. DoItem then
// writes its own line instead.
void TLcfBattleActions::RunSkill(TLcfgUnitItem& user, bool showMessages) {
    const TLcfSkillItem& skill = context_.Database.Skills().Skill(user.Action.SkillId);
    if (showMessages) {
        stage_.WriteMessage(0, user.DisplayName() + skill.UseMessage1);
        stage_.MessageLine() = 1;
        // The second use message only appears after a pause.
        if (!skill.UseMessage2.empty()) {
            if (!stage_.Wait(20, 40)) return;
            stage_.WriteMessage(1, skill.UseMessage2);
            stage_.MessageLine() = 2;
        }
    }
    // A negative cost from data would give SP for casting.
    if (user.Action.Kind != TAct::kItem) user.LoseSp(std::max(0, user.SkillSpCost(skill)));

    switch (skill.SkillKind()) {
        case TSkillKind::Ordinary: {
            // A revival skill may aim at a fallen ally, so the target stays.
            const bool revives = skill.TargetsAllies() && skill.HasState(TLcfgUnitItem::kKnockoutState);
            // A revival skill skips Retarget entirely, even when it aims at one ally.
            if (!revives && !Retarget(user)) return;
            if (skill.Animation > 0) stage_.PlayAnimation(skill.Animation, AnimationTarget(user.Action));
            if (!stage_.Wait(20, 40) || !WaitForAnimation()) return;
            // Every battler in the list is passed on, and SkillOnTarget filters out the absent or
            // fallen ones.
            for (TLcfgUnitItem* target : ActionTargets(context_, user.Action)) {
                SkillOnTarget(user, skill, *target);
                if (stage_.BattleOver()) return;
            }
            break;
        }
        case TSkillKind::Switch:
            stage_.PlaySound(skill.Sound);
            // A switch skill sets the switch and then lets the stage react through SwitchChanged.
            context_.System.SetSwitch(skill.SwitchId, true);
            stage_.SwitchChanged();
            (void)stage_.Wait(20, 60);
            break;
        default: break;
    }
}

void TLcfBattleActions::SkillOnTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target) {
    // Battlers that are no longer present, such as escaped monsters, take no effect.
    if (!target.Present) return;
    // The amount and the success rate are worked out once and shared by every effect below.
    const std::int32_t amount = formulas_.SkillEffectAmount(user, skill.Id, target);
    const int rate = formulas_.SkillSuccessRate(user, skill, target);
    bool effect = false;

    const TLcfStatus& states = context_.Database.States();
    const TLcfAttrib& attributes = context_.Database.Attributes();
    // Walks the database's states in order. It stops early when apply returns false or the battle
    // ends.
    const auto eachState = [&](auto&& apply) {
        for (int i = 0; i < states.Count(); ++i) {
            const std::int32_t id = states.Items(i)->Id;
            if (skill.HasState(id) && !apply(id)) return;
            if (stage_.BattleOver()) return;
        }
    };
    const auto eachAttribute = [&](auto&& apply) {
        // Resistance changes only happen for skills with ShiftsResistance set.
        if (!skill.ShiftsResistance) return;
        for (int i = 0; i < attributes.Count(); ++i) {
            const std::int32_t id = attributes.Items(i)->Id;
            if (skill.HasAttribute(id)) apply(id);
            if (stage_.BattleOver()) return;
        }
    };
    // The four stats are tried in this order: attack, defense, spirit, agility.
    const std::pair<bool, int> stats[] = {{skill.AffectsAttack, TLcfBattleEffects::kStatAttack},
                                          {skill.AffectsDefense, TLcfBattleEffects::kStatDefense},
                                          {skill.AffectsSpirit, TLcfBattleEffects::kStatSpirit},
                                          {skill.AffectsAgility, TLcfBattleEffects::kStatAgility}};
    // After each effect: a battle that ended during its pauses ends the skill.
    const auto over = [this] { return stage_.BattleOver(); };

    if (skill.TargetsAllies()) {
        const bool revives = skill.HasState(TLcfgUnitItem::kKnockoutState);
        // A fallen ally can only be helped by a skill that removes the knock-out state.
        if (!target.IsAlive() && !revives) return;
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        const bool wasDown = target.Hp == 0;
        if (skill.AffectsHp) effect |= effects_.HealHp(target, amount, rate);
        if (over()) return;
        if (skill.AffectsSp) effect |= effects_.RaiseStat(target, TLcfBattleEffects::kStatSp, rate, amount);
        if (over()) return;
        for (const auto& [affects, stat] : stats) {
            if (affects) effect |= effects_.RaiseStat(target, stat, rate, amount);
            if (over()) return;
        }
        eachState([&](std::int32_t id) {
            effect |= effects_.CureState(target, id, rate);
            return true;
        });
        eachAttribute([&](std::int32_t id) { effect |= effects_.RaiseAttributeResistance(target, id, rate); });
        if (over()) return;
        // A target that was at 0 HP and rose gets an extra gain. For an HP skill that is amount -
        // 1. Otherwise it is max HP times amount / 100 - 1, so max 200 and amount 50 give 99.
        if (wasDown && target.Hp > 0) {
            const std::int64_t gain =
                skill.AffectsHp ? std::int64_t{amount} - 1 : std::int64_t{target.GetMaxHp()} * amount / 100 - 1;
            target.GainHp(ToInt(gain));
        }
    } else if (skill.TargetsEnemies()) {
        if (!target.IsAlive()) return;
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        // Absorbing HP comes first, and a target it knocks out takes nothing more.
        if (skill.AffectsHp && skill.Absorbs) {
            effect |= effects_.AbsorbHp(user, target, rate, amount);
            if (over() || !target.IsAlive()) return;
        }
        if (skill.AffectsSp && skill.Absorbs) effect |= effects_.AbsorbSp(user, target, rate, amount);
        if (over()) return;
        if (skill.AffectsHp && !skill.Absorbs) {
            effect |= effects_.DamageHp(target, amount, skill.AttackInfluence, rate);
            if (over() || !target.IsAlive()) return;
        }
        if (skill.AffectsSp && !skill.Absorbs) {
            effect |= effects_.LowerStat(target, TLcfBattleEffects::kStatSp, rate, amount);
        }
        if (over()) return;
        // Stat, state and resistance changes only follow when an HP or SP effect landed, or when
        // the skill touches neither. A damage skill that fails therefore applies none of its
        // states.
        if (effect || (!skill.AffectsHp && !skill.AffectsSp)) {
            for (const auto& [affects, stat] : stats) {
                if (affects) effect |= effects_.LowerStat(target, stat, rate, amount);
                if (over()) return;
            }
            // The states after a knock-out would land on a fallen battler.
            eachState([&](std::int32_t id) {
                effect |= effects_.InflictState(target, id, rate);
                // Returning false once the target falls stops the remaining states.
                return target.IsAlive();
            });
            if (over() || !target.IsAlive()) return;
            eachAttribute([&](std::int32_t id) { effect |= effects_.LowerAttributeResistance(target, id, rate); });
            if (over()) return;
        }
    }

    // When nothing took hold, the target's name is shown with one of four failure words.
    if (!effect) {
        // Values outside the range are clamped, so 7 becomes 3, the kind-th word after
        // SkillFailure0, which also plays the evasion sound.
        const int kind = std::clamp<int>(skill.FailureMessage, 0, 3);
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        if (!stage_.Wait(4, 4)) return;
        stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                            target.DisplayName() +
                                context_.Database.Vocabulary().Word(VocabularyWord::SkillFailure0 + kind));
        if (kind == 3) stage_.PlaySystemSound(TLcfSystemSoundKind::Evasion);
        (void)stage_.Wait(20, 60);
    }
}

// -------------------------------------------------------------------- items

void TLcfBattleActions::DoItem(TLcfgUnitItem& battler) {
    TAct& action = battler.Action;
    const TLcfItemItem& item = context_.Database.Items().Item(action.ItemId);
    // The item is used up before any of its effects run.
    if (context_.Party != nullptr) context_.Party->UseItem(item.Id);
    // A special item with ShowSkillMessages set hands the messages to RunSkill in place of the
    // "used" line.
    const bool skillMessages = item.ItemKind() == TItemKind::Special && item.ShowSkillMessages != 0;
    if (!skillMessages) {
        // The line is the battler's name, two spaces, the item name and the vocabulary word.
        stage_.WriteMessage(0, battler.DisplayName() + "  " + item.Name +
                                   context_.Database.Vocabulary().Word(VocabularyWord::ItemUsed));
        stage_.MessageLine() = 1;
    }
    switch (item.ItemKind()) {
        case TItemKind::Special:
            // Overwrites the action's skill with the item's. RunSkill charges no SP when the
            // action kind is kItem.
            action.SkillId = item.SkillId;
            RunSkill(battler, skillMessages);
            break;
        case TItemKind::Medicine: {
            stage_.PlaySystemSound(TLcfSystemSoundKind::ItemUsed);
            if (!stage_.Wait(20, 60) || context_.Party == nullptr) break;
            // Medicine only acts on actor targets. Aiming it at monsters uses it up to no effect.
            if (action.TargetKind == TAct::kOneActor || action.TargetKind == TAct::kAllActors) {
                for (TLcfgUnitItem* member : ActionTargets(context_, action)) {
                    MedicineOn(*member, item.Id);
                    if (stage_.BattleOver()) break;
                }
            }
            break;
        }
        case TItemKind::SwitchItem:
            stage_.PlaySystemSound(TLcfSystemSoundKind::ItemUsed);
            context_.System.SetSwitch(item.SwitchId, true);
            stage_.SwitchChanged();
            (void)stage_.Wait(20, 60);
            break;
        default: break;
    }
}

void TLcfBattleActions::MedicineOn(TLcfgUnitItem& member, std::int32_t itemId) {
    const TLcfItemItem& item = context_.Database.Items().Item(itemId);
    // Items meant only for knocked-out members skip living ones. Actors who may not use the item
    // are skipped as well.
    if (item.OnlyKnockedOut && member.Hp > 0) return;
    if (member.IsActor() && !item.UsableBy(member.Id)) return;
    const bool wasDown = member.Hp == 0;
    // The percentage of max HP plus the flat amount, so max 300 at 30 % plus 50 gives 140.
    const std::int64_t hp = std::int64_t{member.GetMaxHp()} * item.HpRecoveryPercent / 100 + item.HpRecovery;
    if (item.HpRecoveryPercent > 0 || item.HpRecovery > 0) effects_.HealHp(member, ToInt(hp), 100);
    if (stage_.BattleOver()) return;
    if (item.SpRecoveryPercent > 0 || item.SpRecovery > 0) {
        const std::int64_t sp = std::int64_t{member.GetMaxSp()} * item.SpRecoveryPercent / 100 + item.SpRecovery;
        effects_.RaiseStat(member, TLcfBattleEffects::kStatSp, 100, ToInt(sp));
    }
    const TLcfStatus& states = context_.Database.States();
    // The loop stops as soon as the battle is over.
    for (int i = 0; i < states.Count() && !stage_.BattleOver(); ++i) {
        const std::int32_t id = states.Items(i)->Id;
        if (item.HasState(id)) effects_.CureState(member, id, 100);
    }
    if (stage_.BattleOver()) return;
    // A member revived from 0 HP gets hp - 1 more, never a negative amount.
    if (wasDown && member.Hp > 0) member.GainHp(ToInt(std::max<std::int64_t>(0, hp - 1)));
}

// ------------------------------------------------------------ transformation

void TLcfBattleActions::DoTransform(TLcfgUnitItem& battler) {
    // Only monsters can transform. For other battlers this does nothing.
    auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler);
    if (monster == nullptr) return;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    if (!stage_.Wait(4, 4)) return;
    stage_.WriteMessage(0, monster->DisplayName() +
                               context_.Database.Vocabulary().Word(VocabularyWord::MonsterTransforms));
    // Transforms the monster into the form its action names in TransformId.
    monster->Transform(monster->Action.TransformId);
    (void)stage_.Wait(20, 60);
}

}  // namespace vandrel
