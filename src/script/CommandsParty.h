#pragma once
// The party's timer, gold, items, party members and the actors: experience, levels, stat
// bonuses, skills, equipment, HP, SP, states, recovery, damage by formula,
// names, titles, map graphics and faces; the vehicle graphics.
//
// Ids these commands take from a script or a variable are checked against
// the database first, so an id it does not have raises its "Invalid ..."
// error before anything changes.

#include "script/Commands.h"

namespace vandrel::CommandsParty {

void Timer(TLcfgCommandCall& call);
void ChangeGold(TLcfgCommandCall& call);
void ChangeItems(TLcfgCommandCall& call);
void ChangeParty(TLcfgCommandCall& call);
void ChangeExperience(TLcfgCommandCall& call);
void ChangeLevel(TLcfgCommandCall& call);
void ChangeParameters(TLcfgCommandCall& call);
void ChangeSkills(TLcfgCommandCall& call);
void ChangeEquipment(TLcfgCommandCall& call);
void ChangeHp(TLcfgCommandCall& call);
void ChangeSp(TLcfgCommandCall& call);
void ChangeState(TLcfgCommandCall& call);
void FullRecovery(TLcfgCommandCall& call);
void DamageByFormula(TLcfgCommandCall& call);
void ChangeActorName(TLcfgCommandCall& call);
void ChangeActorTitle(TLcfgCommandCall& call);
void ChangeActorSprite(TLcfgCommandCall& call);
void ChangeActorFace(TLcfgCommandCall& call);
void ChangeVehicleSprite(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsParty
