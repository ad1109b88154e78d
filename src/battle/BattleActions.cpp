#include "battle/BattleActions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "battle/BattleStage.h"
#include "data/DataBaseObj.h"
#include "shell/Random.h"
#include "state/EffectFormulas.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

namespace {

using TAct = TLcfgUnitActItem;

// Vocabulary chunks of the battle texts.
enum : int {
    kWordAttacks = 11,
    kWordCriticalOnMonster = 12,
    kWordCriticalOnActor = 13,
    kWordDefends = 14,
    kWordObserves = 15,
    kWordCharges = 16,
    kWordSelfDestructs = 17,
    kWordEscapes = 18,
    kWordTransforms = 19,
    kWordMonsterDamaged = 20,
    kWordMonsterUnhurt = 21,
    kWordActorDamaged = 22,
    kWordActorUnhurt = 23,
    kWordFirstFailure = 24,
    kWordEvaded = 27,
    kWordUsesItem = 28,
    kWordRecovered = 29,
    kWordStatRaised = 30,
    kWordStatLowered = 31,
    kWordMonsterAbsorbed = 32,
    kWordActorAbsorbed = 33,
    kWordResistanceRaised = 34,
    kWordResistanceLowered = 35,
    kWordHp = 124,
    kWordSp = 125,
    kWordAttack = 132,
    kWordDefense = 133,
    kWordSpirit = 134,
    kWordAgility = 135,
};

// Where the animations of an action aim: -1 every monster, -2 the party.
constexpr std::int32_t kAnimAllMonsters = -1;
constexpr std::int32_t kAnimParty = -2;

// Keeps a number built from game data inside what the battlers store.
std::int32_t ToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// An effect's amount as dealt and shown. Amounts below 0 only arise from
// variances or recoveries outside the editor's ranges; dealt as they are,
// damage would heal and healing would hurt, so they count as nothing.
std::int32_t Capped(std::int64_t amount) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, 0, TLcfBattleActions::kMaxEffect));
}

// An agility of 0 (a halved 1) takes part in a ratio as 1.
double RatioAgility(const TLcfgUnitItem& battler) { return std::max(1, battler.GetAgility()); }

// The miss chance's factor for the target's speed against the attacker's.
double SpeedFactor(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) {
    return (RatioAgility(target) / RatioAgility(attacker) - 1) / 2 + 1;
}

bool IsDefending(const TLcfgUnitItem& battler) {
    return battler.Action.Kind == TAct::kBasic && battler.Action.BasicType == TAct::kDefend;
}

// The damage a defender takes of `amount`.
std::int64_t DefendedAmount(const TLcfgUnitItem& target, std::int64_t amount) {
    if (!IsDefending(target)) return amount;
    amount /= 2;
    if (target.HasStrongDefense()) amount /= 2;
    return amount;
}

std::string Numbered(const std::string& name, const std::string& middle, std::int32_t number,
                     const std::string& tail) {
    return name + "  " + middle + "\x01" + std::to_string(number) + "\x01" + tail;
}

bool IsAllyScope(std::uint8_t scope) { return scope >= 2 && scope <= 4; }
bool IsEnemyScope(std::uint8_t scope) { return scope <= 1; }

std::int32_t AnimationTarget(const TAct& action) {
    switch (action.TargetKind) {
        case TAct::kOneMonster: return action.TargetIndex;
        case TAct::kAllMonsters: return kAnimAllMonsters;
        default: return kAnimParty;
    }
}

}  // namespace

TLcfBattleActions::TLcfBattleActions(TLcfgGameContext& context, TLcfBattleStage& stage)
    : context_(context), stage_(stage) {
    context_.SetBattleFormulas(*this);
}

// Another battle's actions may have taken the formulas over since.
TLcfBattleActions::~TLcfBattleActions() { context_.ReleaseBattleFormulas(*this); }

void TLcfBattleActions::SetDraw(TDraw draw) { draw_ = std::move(draw); }

int TLcfBattleActions::Draw(int n) {
    if (n <= 0) return 0;
    return draw_ ? draw_(n) : context_.Random.Next(n);
}

// ------------------------------------------------------------------ helpers

namespace {

// The message window's lines, for the primitives that write one below the
// current line: the window has four and the rest is not shown.
int OnWindow(int line) { return std::clamp(line, 0, TLcfBattleStage::kMessageLines - 1); }

// The battlers an action aims at, in party or troop order; single targets
// outside their list give none.
std::vector<TLcfgUnitItem*> ActionTargets(const TLcfgGameContext& context, const TAct& action) {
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

// ------------------------------------------------------------------ targets

bool TLcfBattleActions::Retarget(TLcfgUnitItem& battler) {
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
        return index >= 0 && index < static_cast<int>(side.size()) && side[static_cast<std::size_t>(index)] != nullptr &&
               side[static_cast<std::size_t>(index)]->IsAlive();
    };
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

// ----------------------------------------------------------------- formulas

std::int32_t TLcfBattleActions::NormalAttackBase(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
    return vandrel::NormalAttackBase(context_.Database, attacker, target);
}

std::int32_t TLcfBattleActions::SkillEffectAmount(const TLcfgUnitItem& user, std::int32_t skillId,
                                                  const TLcfgUnitItem& target) {
    return vandrel::SkillEffectAmount(context_.Database, user, context_.Database.Skills().Skill(skillId), target,
                                      [this](int n) { return Draw(n); });
}

double TLcfBattleActions::AttackMissChance(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
    if (!target.CanAct()) return 0;
    double miss = 100 - std::int64_t{attacker.GetHitRate()} * attacker.GetStateHitRate() / 100;
    if (!attacker.IgnoresEvasion()) {
        miss *= SpeedFactor(attacker, target);
        if (target.RaisesEvasion()) miss += 25;
    }
    return miss;
}

double TLcfBattleActions::CriticalChance(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
    if (target.PreventsCritical() || attacker.IsSameSide(target)) return 0;
    return attacker.GetCriticalChance();
}

int TLcfBattleActions::SkillSuccessRate(const TLcfgUnitItem& user, const TLcfSkillItem& skill,
                                        const TLcfgUnitItem& target) const {
    const int rate = skill.SuccessRate;
    if (skill.FailureMessage != 3 || !IsEnemyScope(skill.Scope)) return rate;
    double miss = 100 - std::int64_t{rate} * user.GetStateHitRate() / 100;
    if (!user.IgnoresEvasion()) {
        miss *= SpeedFactor(user, target);
        if (target.RaisesEvasion()) miss += 25;
    }
    if (!target.CanAct()) miss = 0;
    return ToInt(100 - static_cast<std::int64_t>(miss));
}

// ------------------------------------------------------------ basic actions

void TLcfBattleActions::DoBasicAction(TLcfgUnitItem& battler) {
    const auto say = [&](int word) {
        stage_.WriteMessage(0, battler.DisplayName() + context_.Database.Vocabulary().Word(word));
    };
    switch (battler.Action.BasicType) {
        case TAct::kAttack:
        case TAct::kDoubleAttack: Attack(battler); break;
        case TAct::kDefend:
            say(kWordDefends);
            stage_.Wait(20, 60);
            break;
        case TAct::kObserve:
            say(kWordObserves);
            stage_.Wait(20, 60);
            break;
        case TAct::kCharge:
            say(kWordCharges);
            stage_.Wait(20, 60);
            battler.Charged = true;
            break;
        case TAct::kSelfDestruct: SelfDestruct(battler); break;
        case TAct::kEscape:
            if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler)) {
                say(kWordEscapes);
                monster->Present = false;
                stage_.PlaySystemSound(TLcfSystemSoundKind::Escape);
                monster->StartFade();
                stage_.Wait(36, 60);
            }
            break;
        default: break;
    }
}

void TLcfBattleActions::SelfDestruct(TLcfgUnitItem& battler) {
    auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler);
    if (monster == nullptr) return;
    stage_.WriteMessage(0, monster->DisplayName() + context_.Database.Vocabulary().Word(kWordSelfDestructs));
    monster->Present = false;
    stage_.PlaySystemSound(TLcfSystemSoundKind::MonsterDefeated);
    monster->StartBurst();
    stage_.Wait(20, 40);
    if (context_.Party == nullptr) return;
    for (int i = 0; i < context_.Party->MemberCount(); ++i) {
        TLcfgPlayerItem* member = context_.Party->Member(i);
        if (member == nullptr || !member->IsAlive()) continue;
        stage_.MessageLine() = 1;
        stage_.ClearMessagesFrom(1);
        stage_.Wait(4, 4);
        std::int64_t d = std::max<std::int64_t>(0, monster->GetAttack() - member->GetDefense() / 2);
        const std::int64_t k = std::max<std::int64_t>(1, d * 4 / 10);
        d = d + Draw(ToInt(k + 1)) - k / 2;
        DamageHp(*member, ToInt(d), 10, 100);
    }
}

void TLcfBattleActions::Attack(TLcfgUnitItem& attacker) {
    if (!Retarget(attacker)) return;
    stage_.WriteMessage(0, attacker.DisplayName() + context_.Database.Vocabulary().Word(kWordAttacks));
    // A negative cost from a weapon's data would give SP for attacking.
    const std::int64_t cost = std::max(0, attacker.GetAttackSpCost());
    attacker.LoseSp(ToInt(attacker.HalvesSpCost() ? (cost + 1) / 2 : cost));

    if (attacker.IsMonster()) {
        stage_.PlayAnimation(0, kAnimParty);
    } else if (const auto* actor = dynamic_cast<const TLcfgPlayerItem*>(&attacker)) {
        const std::int32_t target = AnimationTarget(attacker.Action);
        if (actor->GetAttackAnimation() > 0) stage_.PlayAnimation(actor->GetAttackAnimation(), target);
        if (actor->GetSecondAttackAnimation() > 0) {
            while (stage_.AnimationRunning()) stage_.Wait(1, 1);
            stage_.PlayAnimation(actor->GetSecondAttackAnimation(), target);
        }
    }
    stage_.Wait(20, 40);
    while (stage_.AnimationRunning()) stage_.Wait(1, 1);

    const bool twice = attacker.HasDoubleAttack() || attacker.Action.BasicType == TAct::kDoubleAttack;
    for (TLcfgUnitItem* target : ActionTargets(context_, attacker.Action)) {
        if (target->IsAlive()) Strike(attacker, *target);
        if (twice && target->IsAlive() && attacker.Action.Kind != TAct::kNone) Strike(attacker, *target);
    }
}

void TLcfBattleActions::Strike(TLcfgUnitItem& attacker, TLcfgUnitItem& target) {
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.MessageLine() = 1;
    stage_.ClearMessagesFrom(1);
    stage_.Wait(4, 4);

    const double miss = AttackMissChance(attacker, target);
    if (Draw(10000) < miss * 100) {
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        stage_.Wait(4, 4);
        stage_.WriteMessage(OnWindow(stage_.MessageLine()), target.DisplayName() + words.Word(kWordEvaded));
        stage_.PlaySystemSound(TLcfSystemSoundKind::Evasion);
        stage_.Wait(20, 60);
        return;
    }

    const bool critical = Draw(10000) < CriticalChance(attacker, target) * 100;
    if (critical) {
        stage_.WriteMessage(1, words.Word(target.IsActor() ? kWordCriticalOnActor : kWordCriticalOnMonster));
        stage_.MessageLine() = 2;
        stage_.Wait(10, 10);
    }

    // A critical replaces the charge's doubling rather than adding to it.
    std::int64_t d = NormalAttackBase(attacker, target);
    if (critical) {
        d *= 3;
    } else if (attacker.Charged) {
        d *= 2;
    }
    attacker.Charged = false;
    const std::int64_t k = std::max<std::int64_t>(1, d * 4 / 10);
    d = d + Draw(ToInt(k + 1)) - k / 2;
    DamageHp(target, ToInt(d), 10, 100);

    if (target.Hp <= 0) return;
    const TLcfStatus& states = context_.Database.States();
    for (int i = 0; i < states.Count(); ++i) {
        const std::int32_t id = states.Items(i)->Id;
        const std::int32_t chance = attacker.GetAttackStateChance(id);
        if (chance >= 1 && !target.HasState(id)) InflictState(target, id, chance);
    }
}

// ------------------------------------------------------------------- skills

void TLcfBattleActions::DoSkill(TLcfgUnitItem& battler) { RunSkill(battler, true); }

void TLcfBattleActions::RunSkill(TLcfgUnitItem& user, bool showMessages) {
    const TLcfSkillItem& skill = context_.Database.Skills().Skill(user.Action.SkillId);
    if (showMessages) {
        stage_.WriteMessage(0, user.DisplayName() + skill.UseMessage1);
        stage_.MessageLine() = 1;
        if (!skill.UseMessage2.empty()) {
            stage_.Wait(20, 40);
            stage_.WriteMessage(1, skill.UseMessage2);
            stage_.MessageLine() = 2;
        }
    }
    // A negative cost from data would give SP for casting.
    if (user.Action.Kind != TAct::kItem) user.LoseSp(std::max(0, user.SkillSpCost(skill)));

    switch (skill.SkillKind()) {
        case TSkillKind::Ordinary: {
            // A revival skill may aim at a fallen ally, so the target stays.
            const bool revives = IsAllyScope(skill.Scope) && skill.HasState(TLcfgUnitItem::kKnockoutState);
            if (!revives && !Retarget(user)) return;
            if (skill.Animation > 0) stage_.PlayAnimation(skill.Animation, AnimationTarget(user.Action));
            stage_.Wait(20, 40);
            while (stage_.AnimationRunning()) stage_.Wait(1, 1);
            for (TLcfgUnitItem* target : ActionTargets(context_, user.Action)) SkillOnTarget(user, skill, *target);
            break;
        }
        case TSkillKind::Switch:
            stage_.PlaySound(skill.Sound);
            context_.System.SetSwitch(skill.SwitchId, true);
            stage_.SwitchChanged();
            stage_.Wait(20, 60);
            break;
        default: break;
    }
}

void TLcfBattleActions::SkillOnTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target) {
    if (!target.Present) return;
    const std::int32_t amount = SkillEffectAmount(user, skill.Id, target);
    const int rate = SkillSuccessRate(user, skill, target);
    bool effect = false;

    const TLcfStatus& states = context_.Database.States();
    const TLcfAttrib& attributes = context_.Database.Attributes();
    const auto eachState = [&](auto&& apply) {
        for (int i = 0; i < states.Count(); ++i) {
            const std::int32_t id = states.Items(i)->Id;
            if (skill.HasState(id) && !apply(id)) return;
        }
    };
    const auto eachAttribute = [&](auto&& apply) {
        if (!skill.ShiftsResistance) return;
        for (int i = 0; i < attributes.Count(); ++i) {
            const std::int32_t id = attributes.Items(i)->Id;
            if (skill.HasAttribute(id)) apply(id);
        }
    };
    const std::pair<bool, int> stats[] = {{skill.AffectsAttack, kStatAttack},
                                          {skill.AffectsDefense, kStatDefense},
                                          {skill.AffectsSpirit, kStatSpirit},
                                          {skill.AffectsAgility, kStatAgility}};

    if (IsAllyScope(skill.Scope)) {
        const bool revives = skill.HasState(TLcfgUnitItem::kKnockoutState);
        if (!target.IsAlive() && !revives) return;
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        const bool wasDown = target.Hp == 0;
        if (skill.AffectsHp) effect |= HealHp(target, amount, rate);
        if (skill.AffectsSp) effect |= RaiseStat(target, kStatSp, rate, amount);
        for (const auto& [affects, stat] : stats) {
            if (affects) effect |= RaiseStat(target, stat, rate, amount);
        }
        eachState([&](std::int32_t id) {
            effect |= CureState(target, id, rate);
            return true;
        });
        eachAttribute([&](std::int32_t id) { effect |= RaiseAttributeResistance(target, id, rate); });
        if (wasDown && target.Hp > 0) {
            const std::int64_t gain = skill.AffectsHp ? std::int64_t{amount} - 1
                                                      : std::int64_t{target.GetMaxHp()} * amount / 100 - 1;
            target.GainHp(ToInt(gain));
        }
    } else if (IsEnemyScope(skill.Scope)) {
        if (!target.IsAlive()) return;
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        if (skill.AffectsHp && skill.Absorbs) {
            effect |= AbsorbHp(user, target, rate, amount);
            if (!target.IsAlive()) return;
        }
        if (skill.AffectsSp && skill.Absorbs) effect |= AbsorbSp(user, target, rate, amount);
        if (skill.AffectsHp && !skill.Absorbs) {
            effect |= DamageHp(target, amount, skill.AttackInfluence, rate);
            if (!target.IsAlive()) return;
        }
        if (skill.AffectsSp && !skill.Absorbs) effect |= LowerStat(target, kStatSp, rate, amount);
        if (effect || (!skill.AffectsHp && !skill.AffectsSp)) {
            for (const auto& [affects, stat] : stats) {
                if (affects) effect |= LowerStat(target, stat, rate, amount);
            }
            // The states after a knock-out would land on a fallen battler.
            eachState([&](std::int32_t id) {
                effect |= InflictState(target, id, rate);
                return target.IsAlive();
            });
            if (!target.IsAlive()) return;
            eachAttribute([&](std::int32_t id) { effect |= LowerAttributeResistance(target, id, rate); });
        }
    }

    if (!effect) {
        const int kind = std::clamp<int>(skill.FailureMessage, 0, 3);
        stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
        stage_.Wait(4, 4);
        stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                            target.DisplayName() + context_.Database.Vocabulary().Word(kWordFirstFailure + kind));
        if (kind == 3) stage_.PlaySystemSound(TLcfSystemSoundKind::Evasion);
        stage_.Wait(20, 60);
    }
}

// -------------------------------------------------------------------- items

void TLcfBattleActions::DoItem(TLcfgUnitItem& battler) {
    TAct& action = battler.Action;
    const TLcfItemItem& item = context_.Database.Items().Item(action.ItemId);
    if (context_.Party != nullptr) context_.Party->UseItem(item.Id);
    const bool skillMessages = item.ItemKind() == TItemKind::Special && item.ShowSkillMessages != 0;
    if (!skillMessages) {
        stage_.WriteMessage(0, battler.DisplayName() + "  " + item.Name +
                                   context_.Database.Vocabulary().Word(kWordUsesItem));
        stage_.MessageLine() = 1;
    }
    switch (item.ItemKind()) {
        case TItemKind::Special:
            action.SkillId = item.SkillId;
            RunSkill(battler, skillMessages);
            break;
        case TItemKind::Medicine: {
            stage_.PlaySystemSound(TLcfSystemSoundKind::ItemUsed);
            stage_.Wait(20, 60);
            if (context_.Party == nullptr) break;
            if (action.TargetKind == TAct::kOneActor || action.TargetKind == TAct::kAllActors) {
                for (TLcfgUnitItem* member : ActionTargets(context_, action)) MedicineOn(*member, item.Id);
            }
            break;
        }
        case TItemKind::SwitchItem:
            stage_.PlaySystemSound(TLcfSystemSoundKind::ItemUsed);
            context_.System.SetSwitch(item.SwitchId, true);
            stage_.SwitchChanged();
            stage_.Wait(20, 60);
            break;
        default: break;
    }
}

void TLcfBattleActions::MedicineOn(TLcfgUnitItem& member, std::int32_t itemId) {
    const TLcfItemItem& item = context_.Database.Items().Item(itemId);
    if (item.OnlyKnockedOut && member.Hp > 0) return;
    if (member.IsActor() && !item.UsableBy(member.Id)) return;
    const bool wasDown = member.Hp == 0;
    const std::int64_t hp = std::int64_t{member.GetMaxHp()} * item.HpRecoveryPercent / 100 + item.HpRecovery;
    if (item.HpRecoveryPercent > 0 || item.HpRecovery > 0) HealHp(member, ToInt(hp), 100);
    if (item.SpRecoveryPercent > 0 || item.SpRecovery > 0) {
        const std::int64_t sp = std::int64_t{member.GetMaxSp()} * item.SpRecoveryPercent / 100 + item.SpRecovery;
        RaiseStat(member, kStatSp, 100, ToInt(sp));
    }
    const TLcfStatus& states = context_.Database.States();
    for (int i = 0; i < states.Count(); ++i) {
        const std::int32_t id = states.Items(i)->Id;
        if (item.HasState(id)) CureState(member, id, 100);
    }
    if (wasDown && member.Hp > 0) member.GainHp(ToInt(std::max<std::int64_t>(0, hp - 1)));
}

// ------------------------------------------------------------ transformation

void TLcfBattleActions::DoTransform(TLcfgUnitItem& battler) {
    auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler);
    if (monster == nullptr) return;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(0, monster->DisplayName() + context_.Database.Vocabulary().Word(kWordTransforms));
    monster->Transform(monster->Action.TransformId);
    stage_.Wait(20, 60);
}

// ---------------------------------------------------------- effect primitives

bool TLcfBattleActions::DamageHp(TLcfgUnitItem& target, std::int32_t amount, int releaseChance, int successRate) {
    if (Draw(100) >= successRate) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    const std::int32_t d = Capped(DefendedAmount(target, amount));
    const std::string name = target.DisplayName();
    if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target)) {
        const std::string text =
            d < 1 ? name + words.Word(kWordMonsterUnhurt) : Numbered(name, "", d, words.Word(kWordMonsterDamaged));
        stage_.Wait(4, 4);
        stage_.WriteMessage(OnWindow(stage_.MessageLine()), text);
        stage_.PlaySystemSound(TLcfSystemSoundKind::MonsterDamaged);
        monster->StartBlink();
    } else {
        const std::string text =
            d < 1 ? name + words.Word(kWordActorUnhurt) : Numbered(name, "", d, words.Word(kWordActorDamaged));
        stage_.Wait(4, 4);
        stage_.WriteMessage(OnWindow(stage_.MessageLine()), text);
        stage_.PlaySystemSound(TLcfSystemSoundKind::ActorDamaged);
        if (d > 0) stage_.ShakeScreen(3, 5, 8);
    }
    stage_.Wait(20, 40);
    target.LoseHp(d, true);
    if (target.Hp == 0) {
        ShowKnockOut(target, stage_.MessageLine() + 1);
    } else if (Draw(10) < releaseChance) {
        ReleaseStatesByDamage(target, stage_.MessageLine() + 1);
    }
    stage_.Wait(0, 20);
    return true;
}

void TLcfBattleActions::ShowKnockOut(TLcfgUnitItem& target, int line) {
    const TLcfStatusItem& knockOut = context_.Database.States().Condition(TLcfgUnitItem::kKnockoutState);
    auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target);
    stage_.WriteMessage(OnWindow(line),
                        target.DisplayName() + (monster != nullptr ? knockOut.MonsterMessage : knockOut.ActorMessage));
    if (monster != nullptr) {
        stage_.PlaySystemSound(TLcfSystemSoundKind::MonsterDefeated);
        monster->StartFade();
    }
    stage_.Wait(36, 40);
}

void TLcfBattleActions::ReleaseStatesByDamage(TLcfgUnitItem& target, int line) {
    const TLcfStatus& states = context_.Database.States();
    for (int i = 0; i < states.Count(); ++i) {
        const TLcfStatusItem& state = *states.Items(i);
        if (!target.HasState(state.Id)) continue;
        if (Draw(100) >= state.DamageRecoveryChance) continue;
        target.RemoveState(state.Id);
        stage_.ClearMessagesFrom(OnWindow(line));
        stage_.Wait(4, 4);
        stage_.WriteMessage(OnWindow(line), target.DisplayName() + state.RecoveryMessage);
        stage_.Wait(20, 40);
    }
}

bool TLcfBattleActions::HealHp(TLcfgUnitItem& target, std::int32_t amount, int successRate) {
    if (Draw(100) >= successRate) return false;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    const std::int32_t d = Capped(amount);
    if (target.Hp == 0 || d == 0) return false;
    const std::int32_t gained = target.GainHp(d);
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        Numbered(target.DisplayName(), words.Word(kWordHp) + "- ", gained, words.Word(kWordRecovered)));
    stage_.Wait(20, 60);
    return true;
}

namespace {

int StatLabel(int stat) {
    switch (stat) {
        case TLcfBattleActions::kStatSp: return kWordSp;
        case TLcfBattleActions::kStatAttack: return kWordAttack;
        case TLcfBattleActions::kStatDefense: return kWordDefense;
        case TLcfBattleActions::kStatSpirit: return kWordSpirit;
        case TLcfBattleActions::kStatAgility: return kWordAgility;
        default: return 0;
    }
}

}  // namespace

bool TLcfBattleActions::LowerStat(TLcfgUnitItem& target, int stat, int successRate, std::int32_t amount) {
    if (Draw(100) >= successRate) return false;
    const std::int32_t c = Capped(amount);
    const std::int32_t d = stat == kStatSp ? target.LoseSp(c) : target.LowerStatMod(stat, c);
    if (d == 0) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()), Numbered(target.DisplayName(), words.Word(StatLabel(stat)) + "- ",
                                                                 d, words.Word(kWordStatLowered)));
    stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleActions::RaiseStat(TLcfgUnitItem& target, int stat, int successRate, std::int32_t amount) {
    if (Draw(100) >= successRate) return false;
    if (stat < kStatSp || stat > kStatAgility) return false;
    const std::int32_t c = Capped(amount);
    const std::int32_t d = stat == kStatSp ? target.GainSp(c) : target.ChangeStatMod(stat, c);
    if (stat != kStatSp && d == 0) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        Numbered(target.DisplayName(), words.Word(StatLabel(stat)) + "- ", d,
                                 words.Word(stat == kStatSp ? kWordRecovered : kWordStatRaised)));
    stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleActions::AbsorbHp(TLcfgUnitItem& user, TLcfgUnitItem& target, int successRate, std::int32_t amount) {
    if (Draw(100) >= successRate) return false;
    const std::int32_t c = Capped(DefendedAmount(target, amount));
    const std::int32_t d = std::min(target.Hp, c);
    if (d <= 0) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        Numbered(target.DisplayName(), words.Word(kWordHp) + " ?", d,
                                 words.Word(target.IsMonster() ? kWordMonsterAbsorbed : kWordActorAbsorbed)));
    stage_.Wait(20, 40);
    target.LoseHp(d, true);
    user.GainHp(d);
    if (target.Hp == 0) ShowKnockOut(target, stage_.MessageLine() + 1);
    stage_.Wait(0, 20);
    return true;
}

bool TLcfBattleActions::AbsorbSp(TLcfgUnitItem& user, TLcfgUnitItem& target, int successRate, std::int32_t amount) {
    if (Draw(100) >= successRate) return false;
    const std::int32_t c = Capped(amount);
    const std::int32_t d = std::min(target.Sp, c);
    if (d <= 0) return false;
    target.LoseSp(d);
    user.GainSp(d);
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        Numbered(target.DisplayName(), words.Word(kWordSp) + " ?", d,
                                 words.Word(target.IsMonster() ? kWordMonsterAbsorbed : kWordActorAbsorbed)));
    stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleActions::InflictState(TLcfgUnitItem& target, std::int32_t stateId, int chance) {
    const TLcfStatusItem& state = context_.Database.States().Condition(stateId);
    const std::string name = target.DisplayName();
    if (target.HasState(stateId)) {
        if (!state.AlreadyMessage.empty()) {
            stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
            stage_.Wait(4, 4);
            stage_.WriteMessage(OnWindow(stage_.MessageLine()), name + state.AlreadyMessage);
            stage_.Wait(20, 60);
        }
        return true;
    }
    const std::int32_t rank = target.GetStateRank(stateId);
    const std::int64_t p =
        rank >= 0 && rank < TLcfStatusItem::RankCount ? std::int64_t{chance} * state.Chance(rank) / 100 : chance;
    const std::int64_t resistance = target.GetStateResistance(stateId);
    if (!(Draw(100) < p * (100 - resistance) / 100)) return false;
    target.AddState(stateId);
    if (!target.HasState(stateId)) return false;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    if (target.Hp == 0) ShowKnockOut(target, stage_.MessageLine());
    stage_.Wait(4, 4);
    if (target.Hp > 0) {
        stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                            name + (target.IsActor() ? state.ActorMessage : state.MonsterMessage));
    }
    stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleActions::CureState(TLcfgUnitItem& target, std::int32_t stateId, int chance) {
    if (Draw(100) >= chance) return false;
    if (!target.HasState(stateId)) return false;
    const TLcfStatusItem& state = context_.Database.States().Condition(stateId);
    target.RemoveState(stateId);
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()), target.DisplayName() + state.RecoveryMessage);
    stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleActions::LowerAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance) {
    if (Draw(100) >= chance) return false;
    if (!target.LowerAttributeRate(attributeId)) return false;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        target.DisplayName() + "--" + context_.Database.Attributes().Attribute(attributeId).Name +
                            context_.Database.Vocabulary().Word(kWordResistanceLowered));
    stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleActions::RaiseAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance) {
    if (Draw(100) >= chance) return false;
    if (!target.RaiseAttributeRate(attributeId)) return false;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    stage_.Wait(4, 4);
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        target.DisplayName() + "--" + context_.Database.Attributes().Attribute(attributeId).Name +
                            context_.Database.Vocabulary().Word(kWordResistanceRaised));
    stage_.Wait(20, 60);
    return true;
}

}  // namespace vandrel
