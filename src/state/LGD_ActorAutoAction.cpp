/*
 * Fills an actor's battle action by scoring. A state that forces random attacks short-circuits
 * into one random target. Otherwise each known skill is scored by SkillValue, which sums or
 * maximises SkillWorth over the targets its scope reaches, and the attack by the best AttackWorth
 * over the troop. Every worth comes from the context's battle formulas and random source. The
 * target is then chosen by calling the worth functions again, so those later calls draw fresh
 * random numbers.
 */
#include "state/LGD_ActorAutoAction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/DataBaseObj.h"
#include "shell/Random.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

namespace vandrel {

namespace {

// The first living monster of the troop, or nullptr.
const TLcfgUnitItem* FirstLiving(const TLcfgMonster* troop) {
    // With no troop, as outside a battle, there is no first living monster, so no target receives
    // the first-target bonus.
    if (troop == nullptr) return nullptr;
    for (int i = 0; i < troop->Count(); ++i) {
        const TLcfgMonsterItem* monster = troop->Items(i);
        if (monster->IsAlive()) return monster;
    }
    return nullptr;
}

}  // namespace

// Worth is a fraction of HP: for enemies, damage over current HP, and for allies, healing over max
// HP. Both lose a share of the skill's SP cost relative to the actor's max SP.
double TLcfgActorAutoAction::SkillWorth(const TLcfSkillItem& skill, const TLcfgUnitItem& target) const {
    const TLcfgGameContext& context = actor_.Context();
    const auto effect = [&] { return context.BattleFormulas().SkillEffect(actor_, target, skill.Id); };
    const double maxSp = actor_.GetMaxSp();
    // The skill's own cost, not what this actor would pay: armour that
    // halves it does not make a skill look cheaper.
    const double cost = skill.SpCost;
    if (skill.TargetsEnemies()) {
        if (!target.IsAlive() || !skill.AffectsHp) return 0;
        // Example: effect 30 on Hp 60 gives 0.5; effect 80 is capped at 60, gives 1, and is lifted
        // to 1.5 for a kill.
        const double d = std::min(effect(), target.Hp);
        double r = d / target.Hp;
        if (r == 1) r = 1.5;
        // Cost 10 against max SP 40 subtracts 10/40/4 = 0.0625, and the result never goes below 0.
        if (maxSp > 0) r = std::max(r - cost / maxSp / 4, 0.0);
        // Favouring the first living monster: 0.5 becomes 1.25.
        if (&target == FirstLiving(context.Troop)) r = r * 1.5 + 0.5;
        return r;
    }
    // A target with 0 HP is worth something only to a skill carrying the knockout state: 1 +
    // BaseEffect/1000, e.g. 1.5 for BaseEffect 500.
    if (target.Hp == 0) return skill.HasState(TLcfgUnitItem::kKnockoutState) ? skill.BaseEffect / 1000.0 + 1 : 0;
    if (!skill.AffectsHp) return 0;
    // Floor of 1, so a zero max HP cannot divide by zero.
    const double maxHp = std::max(1, target.GetMaxHp());
    // Healing counts only up to the missing HP: max HP 200, Hp 150 and effect 80 give 50, so r is
    // 0.25. The SP penalty below divides by 8, half the weight used for attacks.
    const auto d = static_cast<double>(std::min<std::int64_t>(effect(), std::int64_t{target.GetMaxHp()} - target.Hp));
    double r = d / maxHp;
    if (maxSp > 0) r = std::max(r - cost / maxSp / 8, 0.0);
    return r;
}

double TLcfgActorAutoAction::AttackWorth(const TLcfgUnitItem& monster) const {
    if (!monster.IsAlive()) return 0;
    const TLcfgGameContext& context = actor_.Context();
    const int damage = context.BattleFormulas().AttackDamage(actor_, monster);
    const double d = std::min(damage, monster.Hp);
    double r = d / monster.Hp;
    if (r == 1) r = 1.5;
    if (&monster == FirstLiving(context.Troop)) r = r * 1.5 + 0.5;
    if (r > 0) r = context.Random.Next(100) / 100.0 + r * 1.5;
    return r;
}

double TLcfgActorAutoAction::SkillValue(const TLcfSkillItem& skill) const {
    // Only ordinary skills that the actor can use now are scored; all others are worth 0.
    if (skill.SkillKind() != TSkillKind::Ordinary || !actor_.CanUseSkill(skill.Id)) return 0;
    const TLcfgGameContext& context = actor_.Context();
    double worth = 0;
    // Visits every troop monster, dead ones included (their SkillWorth is 0), or every present
    // party member.
    const auto over = [&](auto&& each) {
        if (skill.TargetsEnemies()) {
            if (context.Troop == nullptr) return;
            for (int i = 0; i < context.Troop->Count(); ++i) each(*context.Troop->Items(i));
        } else if (context.Party != nullptr) {
            for (int i = 0; i < context.Party->MemberCount(); ++i) {
                if (const TLcfgPlayerItem* member = context.Party->Member(i)) each(*member);
            }
        }
    };
    switch (skill.SkillScope()) {
        case TSkillScope::OneEnemy:
        case TSkillScope::OneAlly:
            // Single-target scopes take the best target's worth; all-target scopes take the sum
            // over all targets.
            over([&](const TLcfgUnitItem& target) { worth = std::max(worth, SkillWorth(skill, target)); });
            break;
        case TSkillScope::AllEnemies:
        case TSkillScope::AllAllies:
            over([&](const TLcfgUnitItem& target) { worth += SkillWorth(skill, target); });
            break;
        case TSkillScope::User: worth = SkillWorth(skill, actor_); break;
        default: break;
    }
    // The random 0.00 to 0.99 is added only to positive worths, so a useless skill stays at 0.
    if (worth > 0) worth += context.Random.Next(100) / 100.0;
    return worth;
}

void TLcfgActorAutoAction::Choose() {
    // Reset first, so no field from an earlier choice survives into this one.
    actor_.Action.Reset();
    const TLcfgGameContext& context = actor_.Context();
    const int troopSize = context.Troop != nullptr ? context.Troop->Count() : 0;
    const int partySize = context.Party != nullptr ? context.Party->MemberCount() : 0;
    if (!actor_.CanAct()) {
        actor_.Action.Kind = TLcfgUnitActItem::kNone;
        return;
    }
    if (actor_.AttacksEnemiesAtRandom() || actor_.AttacksAlliesAtRandom()) {
        const bool enemies = actor_.AttacksEnemiesAtRandom();
        actor_.Action.Kind = TLcfgUnitActItem::kBasic;
        actor_.Action.BasicType = TLcfgUnitActItem::kAttack;
        actor_.Action.TargetKind = enemies ? TLcfgUnitActItem::kOneMonster : TLcfgUnitActItem::kOneActor;
        actor_.Action.TargetIndex = context.Random.Next(enemies ? troopSize : partySize);
        return;
    }

    const TLcfSkill& skills = context.Database.Skills();
    std::vector<double> worths;
    double best = 0;
    // worths runs parallel to actor_.Skills, so an index into one indexes the other.
    for (std::uint16_t id : actor_.Skills) {
        const double worth = SkillValue(skills.Skill(id));
        worths.push_back(worth);
        best = std::max(best, worth);
    }
    double attackWorth = 0;
    for (int i = 0; i < troopSize; ++i) attackWorth = std::max(attackWorth, AttackWorth(*context.Troop->Items(i)));

    // The position whose worth is largest (first of equals; 0 when all are 0).
    const auto bestOf = [](int count, auto&& worthAt) {
        int position = 0;
        double top = 0;
        for (int i = 0; i < count; ++i) {
            const double worth = worthAt(i);
            if (worth > top) {
                top = worth;
                position = i;
            }
        }
        return position;
    };

    // Strictly greater: a tie goes to the attack, and with every worth at 0 the actor attacks.
    if (best > attackWorth) {
        // best was taken from worths itself, so the find succeeds and picks the first skill that
        // reached it.
        const std::size_t chosen =
            static_cast<std::size_t>(std::find(worths.begin(), worths.end(), best) - worths.begin());
        const TLcfSkillItem& skill = skills.Skill(actor_.Skills[chosen]);
        actor_.Action.Kind = TLcfgUnitActItem::kSkill;
        actor_.Action.SkillId = skill.Id;
        switch (skill.SkillScope()) {
            case TSkillScope::OneEnemy:
                actor_.Action.TargetKind = TLcfgUnitActItem::kOneMonster;
                // Targets are re-scored here, so effect variance is drawn anew.
                actor_.Action.TargetIndex =
                    bestOf(troopSize, [&](int i) { return SkillWorth(skill, *context.Troop->Items(i)); });
                break;
            case TSkillScope::AllEnemies: actor_.Action.TargetKind = TLcfgUnitActItem::kAllMonsters; break;
            case TSkillScope::User:
                actor_.Action.TargetKind = TLcfgUnitActItem::kOneActor;
                actor_.Action.TargetIndex =
                    context.Party != nullptr ? std::max(0, context.Party->PositionOf(actor_.Id)) : 0;
                break;
            case TSkillScope::OneAlly:
                actor_.Action.TargetKind = TLcfgUnitActItem::kOneActor;
                actor_.Action.TargetIndex = bestOf(partySize, [&](int i) {
                    const TLcfgPlayerItem* member = context.Party->Member(i);
                    return member != nullptr ? SkillWorth(skill, *member) : 0.0;
                });
                break;
            case TSkillScope::AllAllies:
            // AllAllies and any unlisted scope target all actors.
            default: actor_.Action.TargetKind = TLcfgUnitActItem::kAllActors; break;
        }
        return;
    }
    actor_.Action.Kind = TLcfgUnitActItem::kBasic;
    actor_.Action.BasicType = TLcfgUnitActItem::kAttack;
    // An actor that attacks every monster needs no target index.
    if (actor_.HasAttackAll()) {
        actor_.Action.TargetKind = TLcfgUnitActItem::kAllMonsters;
        return;
    }
    actor_.Action.TargetKind = TLcfgUnitActItem::kOneMonster;
    // AttackWorth draws a new random bonus for each monster here.
    actor_.Action.TargetIndex = bestOf(troopSize, [&](int i) { return AttackWorth(*context.Troop->Items(i)); });
}

}  // namespace vandrel
