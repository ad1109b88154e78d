#pragma once
// The action an actor chooses for itself in a battle (computer-controlled,
// or under a state that takes the commands away): a random attack when a
// state makes it lash out, else the skill or attack worth most, weighed
// with the battle's formulas. A chooser lives for one choice.

#include "state/LGD_Player.h"

namespace vandrel {

class TLcfSkillItem;
class TLcfgUnitItem;

class TLcfgActorAutoAction {
public:
    explicit TLcfgActorAutoAction(TLcfgPlayerItem& actor) : actor_(actor) {}

    // Fills the actor's Action.
    void Choose();

private:
    [[nodiscard]] double SkillWorth(const TLcfSkillItem& skill, const TLcfgUnitItem& target) const;
    [[nodiscard]] double AttackWorth(const TLcfgUnitItem& monster) const;
    [[nodiscard]] double SkillValue(const TLcfSkillItem& skill) const;

    TLcfgPlayerItem& actor_;
};

}  // namespace vandrel
