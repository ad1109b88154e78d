/*
 * Runs the battle's command phase frame by frame. Open shows the party's fight, auto and escape
 * commands, and UpdatePartyCommand acts on them. Fighting walks actorIndex_ through the party with
 * NextActor and PreviousActor, opening each commandable member's attack, skill, defend and item
 * window. The Choose helpers each loop on the host's SelectionFrame until a decision, a cancel or
 * the end of the battle, and write the result into the member's Action. Control goes back to the
 * host through StartTurn, EndBattle or BeginCommandPhase. The item list's place and the escape
 * chance live in the phase rather than in any actor, so they carry from one actor and one attempt
 * to the next.
 */
#include "battle/BattleCommandPhase.h"

#include <functional>
#include <string>

#include "battle/BattlePhaseHost.h"
#include "battle/BattleWindows.h"
#include "data/DataBaseObj.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "script/SceneCalls.h"
#include "shell/MultiInput.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace vandrel {
namespace {

// The windows slide by 8 pixels a frame between the party's and an actor's
// commands.
constexpr int kSlideFrames = 9;

}  // namespace

// windows_ is taken from the host once here, so the host's window set must live as long as the
// phase.
TLcfBattleCommandPhase::TLcfBattleCommandPhase(TLcfBattlePhaseHost& host, GameObjects& game)
    : host_(host), game_(game), windows_(host.Windows()) {}

void TLcfBattleCommandPhase::Reset() {
    // Zero rather than -1 is harmless, because both paths that start a walk through the party
    // (Open with nobody to command, and the fight command) set it to -1 first.
    actorIndex_ = 0;
    currentActor_ = nullptr;
    itemListTop_ = 0;
    itemListCursor_ = 0;
    escapeChance_ = 0;
}

void TLcfBattleCommandPhase::Open() {
    const TLcfgPartyInfo& party = game_.Party();
    bool anyone = false;
    // anyone stays true once any member can take commands; the loop still visits every member.
    for (int i = 0; i < party.MemberCount(); ++i) anyone = anyone || party.Member(i)->CanReceiveCommands();
    // With nobody to command, NextActor from -1 marks each member automatic or idle and then
    // starts the turn, without showing any window.
    if (!anyone) {
        actorIndex_ = -1;
        NextActor();
        return;
    }
    // The actor window and the status cursor are put to rest so that only the party window takes
    // input.
    windows_.ActorCommandWindow.SetActive(false);
    windows_.StatusWindow.Refresh();
    windows_.StatusWindow.SetActive(false);
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    // The escape entry's second value is 3 instead of 0 when the hand-over forbids escaping; the
    // entry can still be picked and then answers with the buzzer.
    windows_.PartyCommandWindow.Open(0,
                                     {{words.Word(VocabularyWord::FightCommand), 0},
                                      {words.Word(VocabularyWord::AutoBattleCommand), 0},
                                      {words.Word(VocabularyWord::EscapeCommand), host_.HandOver().CanEscape ? 0 : 3}});
    windows_.PartyCommandWindow.SetCursor(0);
    windows_.PartyCommandWindow.SetInputEnabled(true);
    host_.SetPhase(TLcfBattlePhaseHost::kPartyCommand);
}

void TLcfBattleCommandPhase::UpdatePartyCommand() {
    const std::uint16_t pressed = game_.Input().NewPress();
    // Only a fresh Decision press counts, and only while the party window takes input; Cancel does
    // nothing here.
    if ((pressed & InputButton::Decision) == 0 || !windows_.PartyCommandWindow.InputEnabled) return;
    TLcfgSystem& system = game_.System();
    // The cursor picks the command: 0 fights, 1 is auto battle, and anything else is escape.
    switch (windows_.PartyCommandWindow.CursorIndex) {
        case 0:
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            // Starting from -1 makes NextActor land on the first commandable member; the windows
            // slide in only when an actor's commands actually opened, not when the turn started
            // instead.
            actorIndex_ = -1;
            if (NextActor()) SlideCommandWindowsIn();
            break;
        case 1: {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            const TLcfgPartyInfo& party = game_.Party();
            // Auto battle gives every member, commandable or not, the automatic action and skips
            // the actors' commands.
            for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Action.Kind = TLcfgUnitActItem::kAutomatic;
            host_.StartTurn();
            break;
        }
        default:
            if (host_.HandOver().CanEscape) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                AttemptEscape();
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
            break;
    }
}

void TLcfBattleCommandPhase::UpdateActorCommand() {
    // The Choose helpers run their own frame loops inside this call, so this check only admits the
    // plain command window waiting for input.
    if (currentActor_ == nullptr || !windows_.ActorCommandWindow.InputEnabled) return;
    const std::uint16_t pressed = game_.Input().NewPress();
    TLcfgSystem& system = game_.System();
    if ((pressed & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        // The command window stops taking input while a sub-choice runs, and is re-enabled below
        // when that choice is cancelled.
        windows_.ActorCommandWindow.SetActive(false);
        TLcfgPlayerItem& actor = *currentActor_;
        TLcfgUnitActItem& action = actor.Action;
        bool chosen = true;
        switch (windows_.ActorCommandWindow.CursorIndex) {
            case 0:
                action.Kind = TLcfgUnitActItem::kBasic;
                action.BasicType = TLcfgUnitActItem::kAttack;
                // An actor with attack-all needs no target; otherwise the attack waits on a
                // monster choice.
                if (actor.HasAttackAll()) {
                    action.TargetKind = TLcfgUnitActItem::kAllMonsters;
                } else {
                    chosen = ChooseMonster(actor);
                }
                break;
            case 1:
                action.Kind = TLcfgUnitActItem::kSkill;
                chosen = ChooseSkill(actor);
                break;
            case 2:
                action.Kind = TLcfgUnitActItem::kBasic;
                action.BasicType = TLcfgUnitActItem::kDefend;
                break;
            default:
                action.Kind = TLcfgUnitActItem::kItem;
                chosen = ChooseItem(actor);
                break;
        }
        // If the battle ended inside a choice loop, the phase leaves the windows as they are and
        // does not move on.
        if (host_.BattleOver()) return;
        // A cancelled sub-choice returns to this actor's commands; action.Kind keeps the value set
        // above until another command is confirmed.
        if (chosen) {
            NextActor();
        } else {
            windows_.ActorCommandWindow.SetInputEnabled(true);
        }
    } else if ((pressed & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        PreviousActor();
    }
}

bool TLcfBattleCommandPhase::NextActor() {
    const TLcfgPartyInfo& party = game_.Party();
    while (true) {
        // actorIndex_ is advanced before the bounds check, so a call from -1 examines member 0
        // first, and stepping past the last member starts the turn.
        ++actorIndex_;
        if (actorIndex_ >= party.MemberCount()) {
            host_.StartTurn();
            return false;
        }
        TLcfgPlayerItem& member = *party.Member(actorIndex_);
        if (member.CanReceiveCommands()) {
            OpenActorCommands(member);
            return true;
        }
        // Members who can't take commands are skipped: computer-controlled ones get the automatic
        // action and the rest get none.
        member.Action.Kind = member.IsComputerControlled() ? TLcfgUnitActItem::kAutomatic : TLcfgUnitActItem::kNone;
    }
}

void TLcfBattleCommandPhase::PreviousActor() {
    const TLcfgPartyInfo& party = game_.Party();
    // Steps back over members who can't take commands. Falling below 0 hands back to the host's
    // BeginCommandPhase, leaves actorIndex_ at -1, and slides the windows out only if that answers
    // true.
    do {
        --actorIndex_;
        if (actorIndex_ < 0) {
            if (host_.BeginCommandPhase()) SlideCommandWindowsOut();
            return;
        }
    } while (!party.Member(actorIndex_)->CanReceiveCommands());
    OpenActorCommands(*party.Member(actorIndex_));
}

void TLcfBattleCommandPhase::OpenActorCommands(TLcfgPlayerItem& actor) {
    windows_.PartyCommandWindow.SetActive(false);
    currentActor_ = &actor;
    // The status window's cursor follows actorIndex_, the member's party position.
    windows_.StatusWindow.SetCursor(actorIndex_);
    windows_.StatusWindow.SetActive(true);
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    // When the command window is already shown, it reopens where it stands, keeping its slid
    // position; otherwise it opens at x 244.
    const int x = windows_.ActorCommandWindow.IsShown() ? windows_.ActorCommandWindow.X() : 244;
    // The skill entry's label is asked of the actor rather than taken from the vocabulary.
    windows_.ActorCommandWindow.Open(x, {{words.Word(VocabularyWord::AttackCommand), 0},
                                         {actor.GetSkillCommandName(), 0},
                                         {words.Word(VocabularyWord::DefendCommand), 0},
                                         {words.Word(VocabularyWord::ItemCommand), 0}});
    windows_.ActorCommandWindow.SetCursor(0);
    windows_.ActorCommandWindow.SetInputEnabled(true);
    host_.SetPhase(TLcfBattlePhaseHost::kActorCommand);
}

// Shifts run from -12 to -76 over the nine frames. The party window leaves to the left while the
// status and actor windows move in, and the actor window ends at kScreenWidth - 76.
void TLcfBattleCommandPhase::SlideCommandWindowsIn() { SlideCommandWindows(-12, -8); }

// Shifts run from -64 back to 0, eight pixels a frame, so frame 8 puts every window back at its
// resting place.
void TLcfBattleCommandPhase::SlideCommandWindowsOut() { SlideCommandWindows(-64, 8); }

void TLcfBattleCommandPhase::SlideCommandWindows(int firstShift, int step) {
    game_.Draw().ResetTiming();
    for (int frame = 0; frame < kSlideFrames; ++frame) {
        // Frame 0 uses firstShift itself and frame 8 uses firstShift + 8 * step.
        const int shift = firstShift + step * frame;
        windows_.PartyCommandWindow.MoveTo(shift, kBattleWindowTop);
        windows_.StatusWindow.MoveTo(TLcfBattleStatusWindow::kX + shift, kBattleWindowTop);
        windows_.ActorCommandWindow.MoveTo(kScreenWidth + shift, kBattleWindowTop);
        // If the battle ends during the slide, the windows stay mid-slide and input is not
        // flushed.
        if (!host_.UpdateBattle()) return;
        host_.ShowFrame();
    }
    // Presses made during the slide are dropped, so they don't act on the window just shown.
    game_.Input().Flush();
}

bool TLcfBattleCommandPhase::ChooseMonster(TLcfgPlayerItem& actor) {
    TLcfBattleMonsterWindow& window = windows_.MonsterWindow;
    window.Open();
    return ChooseTarget(actor, window, TLcfgUnitActItem::kOneMonster, [&window] { return window.Selected(); });
}

bool TLcfBattleCommandPhase::ChoosePartyMember(TLcfgPlayerItem& actor) {
    TLcfBattleStatusWindow& window = windows_.TargetStatusWindow;
    window.Refresh();
    // The target status window is placed at x 0 on the battle windows' top row, then takes input.
    window.MoveTo(0, kBattleWindowTop);
    window.SetInputEnabled(true);
    return ChooseTarget(actor, window, TLcfgUnitActItem::kOneActor, [&window] { return window.CursorIndex; });
}

bool TLcfBattleCommandPhase::ChooseTarget(TLcfgPlayerItem& actor, TLcfWindow& window, std::uint8_t targetKind,
                                          const std::function<int()>& chosenIndex) {
    TLcfgSystem& system = game_.System();
    while (true) {
        // SelectionFrame answering false means the battle ended; the action's target is left as it
        // was.
        if (!host_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        // A Decision while chosenIndex is negative is ignored without a sound, and the loop goes
        // on.
        if ((pressed & InputButton::Decision) != 0 && chosenIndex() >= 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            actor.Action.TargetKind = targetKind;
            // chosenIndex is asked again here, so it must give the same answer within one frame.
            actor.Action.TargetIndex = chosenIndex();
            window.Hide();
            return true;
        }
        if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            window.Hide();
            return false;
        }
    }
}

bool TLcfBattleCommandPhase::ChooseSkill(TLcfgPlayerItem& actor) {
    TLcfgUnitActItem& action = actor.Action;
    windows_.SkillWindow.SetUpForActor(actor.Id);
    // A skill remembered in the action reopens the list at its old top row and selection; a
    // SkillId of 0 or below starts fresh.
    if (action.SkillId > 0) {
        windows_.SkillWindow.SetTopRow(action.SkillListTop);
        windows_.SkillWindow.SelectSkill(action.SkillId);
    }
    windows_.SkillWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        if (!host_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            // The list's place and the skill are stored before the usability check, so even a
            // refused skill is where the list reopens next time.
            action.SkillListTop = windows_.SkillWindow.TopRow;
            action.SkillId = windows_.SkillWindow.SelectedSkill();
            if (action.SkillId > 0 && actor.CanUseSkill(action.SkillId)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                windows_.SkillWindow.SetActive(false);
                // A cancelled target choice returns to the skill list, unless the battle ended
                // during it.
                if (ChooseSkillTarget(actor, action.SkillId)) {
                    windows_.SkillWindow.Hide();
                    return true;
                }
                if (host_.BattleOver()) return false;
                windows_.SkillWindow.SetInputEnabled(true);
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
        } else if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            windows_.SkillWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleCommandPhase::ChooseSkillTarget(TLcfgPlayerItem& actor, std::int32_t skillId) {
    const TLcfSkillItem& skill = game_.Database().Skills().Skill(skillId);
    TLcfgUnitActItem& action = actor.Action;
    // Skills other than ordinary ones take no target from the player.
    if (skill.SkillKind() != TSkillKind::Ordinary) {
        action.TargetKind = TLcfgUnitActItem::kNoTarget;
        return true;
    }
    switch (skill.SkillScope()) {
        case TSkillScope::OneEnemy: return ChooseMonster(actor);
        case TSkillScope::AllEnemies: action.TargetKind = TLcfgUnitActItem::kAllMonsters; return true;
        case TSkillScope::User:
            action.TargetKind = TLcfgUnitActItem::kOneActor;
            // User scope targets the actor choosing, by its party position.
            action.TargetIndex = actorIndex_;
            return true;
        case TSkillScope::OneAlly: return ChoosePartyMember(actor);
        case TSkillScope::AllAllies: action.TargetKind = TLcfgUnitActItem::kAllActors; return true;
    }
    // A scope outside the five handled above falls back to no target.
    action.TargetKind = TLcfgUnitActItem::kNoTarget;
    return true;
}

bool TLcfBattleCommandPhase::ChooseItem(TLcfgPlayerItem& actor) {
    TLcfgUnitActItem& action = actor.Action;
    windows_.ItemWindow.SetUpForActor(actor.Id);
    // The list's place belongs to the phase, so the next actor to open items finds it where the
    // last one left it. A cursor at 0 is not restored, and then neither is the top row.
    if (itemListCursor_ > 0) {
        windows_.ItemWindow.SetTopRow(itemListTop_);
        windows_.ItemWindow.SetCursor(itemListCursor_);
    }
    windows_.ItemWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        if (!host_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            // As with skills, the place is stored before the item is checked for use.
            itemListTop_ = windows_.ItemWindow.TopRow;
            itemListCursor_ = windows_.ItemWindow.CursorIndex;
            action.ItemId = windows_.ItemWindow.SelectedItem();
            if (action.ItemId > 0 && actor.CanUseItem(action.ItemId)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                windows_.ItemWindow.SetActive(false);
                const TLcfItemItem& item = game_.Database().Items().Item(action.ItemId);
                bool chosen = true;
                // Medicine with a nonzero MedicineScope reaches every actor; with 0 the player
                // picks one member. Special items target like the skill they carry, through
                // item.SkillId. Other kinds take no target.
                if (item.ItemKind() == TItemKind::Medicine) {
                    if (item.MedicineScope != 0) {
                        action.TargetKind = TLcfgUnitActItem::kAllActors;
                    } else {
                        chosen = ChoosePartyMember(actor);
                    }
                } else if (item.ItemKind() == TItemKind::Special) {
                    chosen = ChooseSkillTarget(actor, item.SkillId);
                } else {
                    action.TargetKind = TLcfgUnitActItem::kNoTarget;
                }
                if (chosen) {
                    windows_.ItemWindow.Hide();
                    return true;
                }
                if (host_.BattleOver()) return false;
                windows_.ItemWindow.SetInputEnabled(true);
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
        } else if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            windows_.ItemWindow.Hide();
            return false;
        }
    }
}

void TLcfBattleCommandPhase::AttemptEscape() {
    const TLcfgPartyInfo& party = game_.Party();
    // Every member's action is cleared first, so after a failed attempt the party does nothing in
    // the turn that follows.
    for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Action.Kind = TLcfgUnitActItem::kNone;
    windows_.MessageWindow.Open();
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    // A first strike always escapes; otherwise a draw below escapeChance_ succeeds, so with
    // escapeChance_ at 30 only draws below 30 succeed.
    if (game_.Random().Next(100) < escapeChance_ || host_.HandOver().FirstStrike) {
        windows_.MessageWindow.SetLine(0, words.Word(VocabularyWord::EscapeSucceeded));
        // If the battle ends during the pause, neither the escape nor the turn happens.
        if (!host_.Wait(10, 40)) return;
        game_.System().PlaySystemSound(TLcfSystemSoundKind::Escape);
        host_.EndBattle(TLcfBattlePhaseHost::kEscape);
        return;
    }
    windows_.MessageWindow.SetLine(0, words.Word(VocabularyWord::EscapeFailed));
    if (!host_.Wait(10, 40)) return;
    // Each failure adds 10 points for the next attempt (0, 10, 20 and so on) with no upper limit.
    escapeChance_ += 10;
    host_.StartTurn();
}

}  // namespace vandrel
