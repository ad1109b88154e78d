#pragma once
// The start of a battle: takes the starter's hand-over, sets the troop and
// the backdrop up, computes the escape chance, shows the screen and
// announces the monsters (and a first strike), then opens the command phase.

#include <string>
#include <vector>

#include "orvale/OrvaleSheet.h"

namespace vandrel {

class GameObjects;
class TLcfBattleCommandPhase;
class TLcfBattlePhaseHost;

class TLcfBattleSetUp {
public:
    static constexpr int kBackdropWidth = 320;
    static constexpr int kBackdropHeight = 160;

    // All three outlive the set-up; the scene owns it.
    TLcfBattleSetUp(TLcfBattlePhaseHost& host, GameObjects& game, TLcfBattleCommandPhase& commands);

    // Forgets the backdrop.
    void Reset();
    // False once the battle has ended during the announcements or the
    // troop's first pages.
    bool SetUpBattle();
    // The backdrop becomes picture `name` of the "Backdrop" folder (empty
    // without a name).
    void ChangeBackdrop(const std::string& name);
    [[nodiscard]] TOrvaleSheet& Backdrop() { return backdrop_; }
    [[nodiscard]] const TOrvaleSheet& Backdrop() const { return backdrop_; }

private:
    // Copies the pending hand-over, if any, into the host's.
    void TakeHandOver();
    void LoadBackdrop();
    void SetEscapeChance();
    bool ShowAnnouncements(const std::vector<std::string>& lines);

    TLcfBattlePhaseHost& host_;
    GameObjects& game_;
    TLcfBattleCommandPhase& commands_;
    TOrvaleSheet backdrop_;
};

}  // namespace vandrel
