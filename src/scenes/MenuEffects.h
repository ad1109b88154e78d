#pragma once
// What an item or a skill used from the main menu does to one actor. No
// messages and no sounds: the menu plays those by the result.

#include "state/EffectFormulas.h"

namespace vandrel {

class TLcfGameDatabase;
class TLcfItemItem;
class TLcfSkillItem;
class TLcfgPlayerItem;

// Medicine on one actor: HP, SP, cured states and a revival. True when it
// did something. No randomness.
bool UseMedicineOn(const TLcfItemItem& item, TLcfgPlayerItem& actor, const TLcfGameDatabase& database);

// A healing or curing skill of `user` on `target`, its variance drawn from
// `draw`. True when it did something.
bool UseSkillOn(const TLcfSkillItem& skill, const TLcfgPlayerItem& user, TLcfgPlayerItem& target,
                const TLcfGameDatabase& database, const TDrawFunction& draw);

}  // namespace vandrel
