/*
 * Carries out the event commands for the timer, gold, items, party members and the actors'
 * experience, level, parameters, skills, equipment, HP, SP, states, names and sprites. Values come
 * from constant-or-variable pairs through Operand. Commands that act on actors go through
 * ForEachActor, which picks either each party member or one actor by id. Database ids are looked
 * up before any change, with the result discarded. A missing party or actor table raises "Invalid
 * Hero". After changes that may leave nobody able to fight, CheckGameOverOnMap asks the field
 * scene to check. After changes that touch the inventory, the timer or variables, the scripter's
 * events are refreshed.
 */
#include "script/CommandsParty.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "data/CharacterReference.h"
#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "script/LGD_Scripter.h"
#include "shell/Random.h"
#include "shell/SceneHost.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsParty {

namespace {

// The cap on a damage value stored into a variable by DamageByFormula.
constexpr std::int64_t kVariableLimit = 999999;

TLcfgGameContext& Context(TLcfgCommandCall& call) { return call.Scripter.Environment().Context; }

// A k/v operand pair: 0 the constant itself, otherwise the variable it names.
std::int32_t Operand(TLcfgCommandCall& call, int kindParam, int valueParam) {
    const std::int32_t value = call.Line.Param(valueParam);
    // For example, Operand(call, 1, 2) with p1 0 and p2 50 gives 50; with p1 1 it gives the
    // content of variable 50.
    return call.Line.Param(kindParam) == 0 ? value : Context(call).System.Variable(value);
}

TLcfgPartyInfo& Party(TLcfgCommandCall& call) {
    TLcfgPartyInfo* party = Context(call).Party;
    // Unlike ForEachActor, which visits nobody without party info, commands that need the party
    // raise an exception.
    if (party == nullptr) throw Exception(Messages::InvalidHero);
    return *party;
}

TLcfgPlayerItem& Actor(TLcfgCommandCall& call, std::int32_t actorId) {
    TLcfgPlayer* actors = Context(call).Actors;
    if (actors == nullptr) throw Exception(Messages::InvalidHero);
    return actors->GetById(actorId);
}

void CheckItem(TLcfgCommandCall& call, std::int32_t itemId) {
    // The item is fetched only for the lookup itself. It runs before the party is touched, so
    // whatever it does with an unknown id happens before any change.
    static_cast<void>(Context(call).Database.Items().Item(itemId));
}

// The party hero on the map, when the running game has one.
TLcfgParty* PartyCharacter(TLcfgCommandCall& call) {
    return dynamic_cast<TLcfgParty*>(call.Scripter.Environment().Events().Character(CharacterReference::Party));
}

void RefreshPartySprite(TLcfgCommandCall& call) {
    if (TLcfgParty* party = PartyCharacter(call)) party->RefreshSprite();
}

// Calls `visit` with every actor the line selects by p0: 0 each party
// member in party order, 1 the actor p1, 2 the actor whose id is in
// variable p1. Each id is looked up before the visit, so an unknown one
// raises "Invalid Hero".
template <class TVisit>
void ForEachActor(TLcfgCommandCall& call, TVisit&& visit) {
    const TLcfEventScriptLine& line = call.Line;
    switch (line.Param(0)) {
        case 0: {
            const TLcfgPartyInfo* party = Context(call).Party;
            // Without party info, no actor is visited and no exception is raised.
            if (party == nullptr) return;
            // A copy: a visit that knocks a member out must not change what is visited.
            const std::vector<std::int32_t> members = party->Members;
            for (const std::int32_t id : members) visit(Actor(call, id));
            break;
        }
        case 1: visit(Actor(call, line.Param(1))); break;
        case 2: visit(Actor(call, Context(call).System.Variable(line.Param(1)))); break;
        // Any other p0 visits no one, yet the caller still runs its game-over check.
        default: break;
    }
}

// After a command that may have left nobody able to fight.
void CheckGameOverOnMap(TLcfgCommandCall& call) {
    // In any scene other than the field, this check is skipped.
    if (Context(call).Scene() == SceneNumber::Field) call.Scripter.Environment().Scene().CheckGameOver();
}

// The slot an event equips `item` into (-1 for items worn in no slot): the
// slot of its type, but a second one-handed weapon goes into the free
// shield hand of a two-weapon actor.
int EquipSlot(const TLcfgGameContext& context, const TLcfgPlayerItem& actor, const TLcfItemItem& item) {
    const int slot = item.EquipmentSlot();
    // Only a weapon on a two-weapon actor can be moved to another slot.
    if (slot != TLcfgPlayerItem::kWeapon || !actor.HasTwoWeapons()) return slot;
    const std::int32_t held = actor.GetEquipment(TLcfgPlayerItem::kWeapon);
    const TLcfItemItem* heldItem = held != 0 ? context.Database.Items().Find(held) : nullptr;
    // For example, a two-weapon actor holding a one-handed sword with an empty shield hand puts a
    // second one-handed weapon in kShield. If either weapon is two-handed, the shield hand is
    // taken, or no weapon is held, the item goes to the weapon slot.
    if (heldItem != nullptr && heldItem->IsWeapon() && actor.GetEquipment(TLcfgPlayerItem::kShield) == 0 &&
        !item.IsTwoHandedWeapon() && !heldItem->IsTwoHandedWeapon()) {
        return TLcfgPlayerItem::kShield;
    }
    return slot;
}

// A uniform integer from 0 to `top`.
std::int64_t UniformUpTo(TRandom& random, std::int64_t top) {
    // The bound keeps top + 1 within int. Larger tops scale NextReal instead, and std::min stops
    // the result from exceeding top.
    if (top < std::numeric_limits<int>::max()) return random.Next(static_cast<int>(top + 1));
    return std::min(top, static_cast<std::int64_t>(random.NextReal() * static_cast<double>(top + 1)));
}

// A negative amount from a variable runs the opposite operation: gaining
// experience never lowers it nor losing raises it, so that the level always
// matches the experience.
std::int32_t Magnitude(std::int32_t amount, bool& opposite) {
    if (amount >= 0) return amount;
    opposite = !opposite;
    // For example, -30 gives 30 and flips the flag. The lowest int32 has no positive counterpart,
    // so it becomes the largest int32 instead of overflowing.
    return amount == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -amount;
}

std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void Timer(TLcfgCommandCall& call) {
    TLcfgPartyInfo& party = Party(call);
    switch (call.Line.Param(0)) {
        // p0 0 sets the timer from the p1/p2 operand, 1 starts it with flags p3 and p4, and 2
        // stops it. Other values change nothing but still refresh.
        case 0: party.SetTimer(Operand(call, 1, 2)); break;
        case 1: party.StartTimer(call.Line.Param(3) != 0, call.Line.Param(4) != 0); break;
        case 2: party.StopTimer(); break;
        default: break;
    }
    call.Scripter.RefreshEvents();
}

void ChangeGold(TLcfgCommandCall& call) {
    const std::int32_t amount = Operand(call, 1, 2);
    TLcfgPartyInfo& party = Party(call);
    // Parameter 0 equal to 0 adds the amount; any other value spends it.
    if (call.Line.Param(0) == 0) {
        party.AddGold(amount);
    } else {
        party.SpendGold(amount);
    }
}

void ChangeItems(TLcfgCommandCall& call) {
    const std::int32_t itemId = Operand(call, 1, 2);
    const std::int32_t count = Operand(call, 3, 4);
    // The item id is checked before the party is fetched or changed.
    CheckItem(call, itemId);
    TLcfgPartyInfo& party = Party(call);
    if (call.Line.Param(0) == 0) {
        party.AddItem(itemId, count);
    } else {
        party.RemoveItem(itemId, count);
    }
    call.Scripter.RefreshEvents();
}

void ChangeParty(TLcfgCommandCall& call) {
    const std::int32_t actorId = Operand(call, 1, 2);
    // The actor id is looked up in the database before the party changes, with the result
    // discarded.
    static_cast<void>(Context(call).Database.Actors().Hero(actorId));
    TLcfgPartyInfo& party = Party(call);
    if (call.Line.Param(0) == 0) {
        party.AddMember(actorId);
    } else {
        party.RemoveMember(actorId);
    }
    RefreshPartySprite(call);
    call.Scripter.RefreshEvents();
    // Removing a member can leave nobody able to fight, so the check comes after the sprite and
    // event refreshes.
    CheckGameOverOnMap(call);
}

void ChangeExperience(TLcfgCommandCall& call) {
    bool lose = call.Line.Param(2) != 0;
    // Magnitude may flip the flag. For example, p2 0 (gain) with a variable holding -50 loses 50
    // experience.
    const std::int32_t amount = Magnitude(Operand(call, 3, 4), lose);
    const bool announce = call.Line.Param(5) != 0;
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (lose) {
            actor.LoseExp(amount);
        } else {
            actor.GainExp(amount, announce);
        }
    });
    CheckGameOverOnMap(call);
}

void ChangeLevel(TLcfgCommandCall& call) {
    bool lower = call.Line.Param(2) != 0;
    const std::int32_t levels = Magnitude(Operand(call, 3, 4), lower);
    const bool announce = call.Line.Param(5) != 0;
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (lower) {
            actor.LowerLevel(levels);
        } else {
            actor.RaiseLevel(levels, announce);
        }
    });
    CheckGameOverOnMap(call);
}

void ChangeParameters(TLcfgCommandCall& call) {
    // No Magnitude here: the amount goes to the actor as it is, sign included.
    const bool lower = call.Line.Param(2) != 0;
    const int stat = call.Line.Param(3);
    const std::int32_t amount = Operand(call, 4, 5);
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (lower) {
            actor.LowerBonus(stat, amount);
        } else {
            actor.ChangeBonus(stat, amount);
        }
    });
    CheckGameOverOnMap(call);
}

void ChangeSkills(TLcfgCommandCall& call) {
    const bool forget = call.Line.Param(2) != 0;
    const std::int32_t skillId = Operand(call, 3, 4);
    // The skill id is checked before any actor changes.
    static_cast<void>(Context(call).Database.Skills().Skill(skillId));
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (forget) {
            actor.ForgetSkill(skillId);
        } else {
            actor.LearnSkill(skillId);
        }
    });
    CheckGameOverOnMap(call);
}

void ChangeEquipment(TLcfgCommandCall& call) {
    TLcfgGameContext& context = Context(call);
    // p2 0 equips the item from the p3/p4 operand. Otherwise p3 names a slot to empty, and the
    // value kSlots empties slots 0 to kSlots-1.
    if (call.Line.Param(2) == 0) {
        const std::int32_t itemId = Operand(call, 3, 4);
        const TLcfItemItem& item = context.Database.Items().Item(itemId);
        // The item is looked up once, but the slot is worked out per actor, because two-weapon
        // actors can differ.
        ForEachActor(call, [&](TLcfgPlayerItem& actor) { actor.Equip(EquipSlot(context, actor, item), itemId); });
    } else {
        const int slot = call.Line.Param(3);
        ForEachActor(call, [&](TLcfgPlayerItem& actor) {
            if (slot == TLcfgPlayerItem::kSlots) {
                for (int each = 0; each < TLcfgPlayerItem::kSlots; ++each) actor.Unequip(each);
            } else {
                actor.Unequip(slot);
            }
        });
    }
    // Equipment moves items in and out of the inventory.
    call.Scripter.RefreshEvents();
    CheckGameOverOnMap(call);
}

void ChangeHp(TLcfgCommandCall& call) {
    const bool damage = call.Line.Param(2) != 0;
    const std::int32_t amount = Operand(call, 3, 4);
    // Parameter 5 decides whether LoseHp may take an actor to 0 HP.
    const bool canKill = call.Line.Param(5) != 0;
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (damage) {
            actor.LoseHp(amount, canKill);
        } else {
            actor.GainHp(amount);
        }
    });
    CheckGameOverOnMap(call);
}

void ChangeSp(TLcfgCommandCall& call) {
    const bool drain = call.Line.Param(2) != 0;
    const std::int32_t amount = Operand(call, 3, 4);
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (drain) {
            actor.LoseSp(amount);
        } else {
            actor.GainSp(amount);
        }
    });
    CheckGameOverOnMap(call);
}

void ChangeState(TLcfgCommandCall& call) {
    const bool remove = call.Line.Param(2) != 0;
    // The state id is a constant in p3, with no variable option.
    const std::int32_t stateId = call.Line.Param(3);
    static_cast<void>(Context(call).Database.States().Condition(stateId));
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        if (remove) {
            actor.RemoveState(stateId);
        } else {
            actor.AddState(stateId);
        }
    });
    CheckGameOverOnMap(call);
}

void FullRecovery(TLcfgCommandCall& call) {
    ForEachActor(call, [](TLcfgPlayerItem& actor) { actor.RemoveAllStatesAndRecover(); });
    CheckGameOverOnMap(call);
}

void DamageByFormula(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgGameContext& context = Context(call);
    ForEachActor(call, [&](TLcfgPlayerItem& actor) {
        // Each term is worked in 64 bits and divided separately. For example, p2 200, defense 100
        // with p3 200, and spirit 80 with p4 400 give 200 - 50 - 40 = 110.
        std::int64_t damage = std::int64_t{line.Param(2)} - std::int64_t{actor.GetDefense()} * line.Param(3) / 400 -
                              std::int64_t{actor.GetSpirit()} * line.Param(4) / 800;
        damage = std::max<std::int64_t>(damage, 0);
        if (line.Param(5) > 0) {
            // p5 is the variance in tenths. For 110 with p5 2, the spread is 22 and 0..22 minus 11
            // is added, giving 99..121. A 0 damage still has a spread of 1 and may become 1.
            const std::int64_t spread = std::max<std::int64_t>(1, damage * line.Param(5) / 10);
            damage += UniformUpTo(context.Random, spread) - spread / 2;
            // A variance above 100 % could otherwise turn the damage into healing.
            damage = std::max<std::int64_t>(damage, 0);
        }
        if (line.Param(6) != 0) {
            // Damage is never negative here, so only the upper cap is needed.
            context.System.SetVariable(line.Param(7), static_cast<std::int32_t>(std::min(damage, kVariableLimit)));
        }
        // ToInt32 clamps the 64-bit damage, and this loss can always take an actor to 0 HP.
        actor.LoseHp(ToInt32(damage), true);
    });
    // Events are refreshed only when a variable was written.
    if (line.Param(6) != 0) call.Scripter.RefreshEvents();
    CheckGameOverOnMap(call);
}

// Raises "Invalid Hero" when the game has no actor table.
void ChangeActorName(TLcfgCommandCall& call) { Actor(call, call.Line.Param(0)).SetName(call.Line.Text); }

void ChangeActorTitle(TLcfgCommandCall& call) { Actor(call, call.Line.Param(0)).SetTitle(call.Line.Text); }

void ChangeActorSprite(TLcfgCommandCall& call) {
    // The line's text is the sprite name, p1 is its index and p2 a flag.
    Actor(call, call.Line.Param(0)).SetCharset(call.Line.Text, call.Line.Param(1), call.Line.Param(2) != 0);
    RefreshPartySprite(call);
}

void ChangeActorFace(TLcfgCommandCall& call) {
    const std::int32_t actorId = call.Line.Param(0);
    Actor(call, actorId).SetFace(call.Line.Text, call.Line.Param(1));
    if (TLcfgPartyInfo* party = Context(call).Party) {
        const int position = party->PositionOf(actorId);
        // Only a party member has a face slot to reload; for any other actor only the actor's own
        // data changes.
        if (position >= 0) party->LoadFace(position);
    }
}

void ChangeVehicleSprite(TLcfgCommandCall& call) {
    const std::int32_t vehicle = call.Line.Param(0);
    // Only vehicle indexes 0 to 2 are accepted.
    if (vehicle < 0 || vehicle > 2) return;
    TLcfgScriptRoster& roster = call.Scripter.Environment().Events();
    auto* ship = dynamic_cast<TLcfgShip*>(roster.Character(CharacterReference::Boat + vehicle));
    // Unlike SetMoveRoute, this is not sent on to the party when it rides the vehicle. A character
    // that is not a TLcfgShip is skipped.
    if (ship != nullptr) ship->SetSpriteOverride(call.Line.Text, call.Line.Param(1));
}

}  // namespace vandrel::CommandsParty
