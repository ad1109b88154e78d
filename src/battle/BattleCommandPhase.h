#pragma once
// The battle's command phase: the party's commands (fight, auto, escape),
// then each actor's (attack, skill, defend, item) with the choice of a
// skill, an item and a target, and the window slides between them. It ends
// by starting the turn, by a successful escape, or when the battle ends
// during one of its choices; every choice loop stops once the host's
// BattleOver answers true.

#include <cstdint>
#include <functional>

namespace vandrel {

class GameObjects;
class TLcfBattlePhaseHost;
class TLcfWindow;
class TLcfgPlayerItem;
struct TLcfBattleWindows;

class TLcfBattleCommandPhase {
public:
    // Both outlive the phase; the scene owns it.
    TLcfBattleCommandPhase(TLcfBattlePhaseHost& host, GameObjects& game);

    // Forgets the actor choosing, the item list's place and the escape chance.
    void Reset();
    // Percent; grows by 10 with every failed attempt, past 100.
    void SetEscapeChance(std::int32_t percent) { escapeChance_ = percent; }
    [[nodiscard]] std::int32_t EscapeChance() const { return escapeChance_; }
    // Party position of the actor choosing a command (-1 before the first).
    [[nodiscard]] std::int32_t ActorIndex() const { return actorIndex_; }

    // Opens the party's commands; when no member can take commands, the
    // turn starts at once.
    void Open();
    // One frame of the party's or the current actor's command window.
    void UpdatePartyCommand();
    void UpdateActorCommand();

private:
    // Whether an actor's commands opened; false when the turn started.
    bool NextActor();
    void PreviousActor();
    void OpenActorCommands(TLcfgPlayerItem& actor);
    void SlideCommandWindowsIn();
    void SlideCommandWindowsOut();
    // Moves the three windows `firstShift` pixels left of their resting
    // places and on by `step` a frame.
    void SlideCommandWindows(int firstShift, int step);
    // Each returns whether a choice was made; false also when cancelled or
    // when the battle ended meanwhile.
    bool ChooseMonster(TLcfgPlayerItem& actor);
    bool ChoosePartyMember(TLcfgPlayerItem& actor);
    // Decision takes `chosenIndex` as the target unless it is negative.
    bool ChooseTarget(TLcfgPlayerItem& actor, TLcfWindow& window, std::uint8_t targetKind,
                      const std::function<int()>& chosenIndex);
    bool ChooseSkill(TLcfgPlayerItem& actor);
    bool ChooseSkillTarget(TLcfgPlayerItem& actor, std::int32_t skillId);
    bool ChooseItem(TLcfgPlayerItem& actor);
    void AttemptEscape();

    TLcfBattlePhaseHost& host_;
    GameObjects& game_;
    TLcfBattleWindows& windows_;
    std::int32_t actorIndex_ = 0;
    TLcfgPlayerItem* currentActor_ = nullptr;
    std::int32_t itemListTop_ = 0;
    std::int32_t itemListCursor_ = 0;
    std::int32_t escapeChance_ = 0;
};

}  // namespace vandrel
