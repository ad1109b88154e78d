#include "battle/BattleCommandPhase.h"

#include <string>

#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "orvale/OrvaleDraw.h"
#include "shell/MultiInput.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace vandrel {

TLcfBattleCommandPhase::TLcfBattleCommandPhase(TLcfBattleScene& scene, GameObjects& game)
    : scene_(scene), game_(game) {}

void TLcfBattleCommandPhase::Reset() {
    actorIndex_ = 0;
    currentActor_ = nullptr;
    itemListTop_ = 0;
    itemListCursor_ = 0;
    escapeChance_ = 0;
}

void TLcfBattleCommandPhase::Open() {
    const TLcfgPartyInfo& party = game_.Party();
    bool anyone = false;
    for (int i = 0; i < party.MemberCount(); ++i) anyone = anyone || party.Member(i)->CanReceiveCommands();
    if (!anyone) {
        actorIndex_ = -1;
        NextActor();
        return;
    }
    scene_.ActorCommandWindow.SetActive(false);
    scene_.StatusWindow.Refresh();
    scene_.StatusWindow.SetActive(false);
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    scene_.PartyCommandWindow.Open(0, {{words.Word(VocabularyWord::FightCommand), 0},
                                       {words.Word(VocabularyWord::AutoBattleCommand), 0},
                                       {words.Word(VocabularyWord::EscapeCommand), scene_.CanEscape ? 0 : 3}});
    scene_.PartyCommandWindow.SetCursor(0);
    scene_.PartyCommandWindow.SetInputEnabled(true);
    scene_.Phase = TLcfBattleScene::kPartyCommand;
}

void TLcfBattleCommandPhase::UpdatePartyCommand() {
    const std::uint16_t pressed = game_.Input().NewPress();
    if ((pressed & InputButton::Decision) == 0 || !scene_.PartyCommandWindow.InputEnabled) return;
    TLcfgSystem& system = game_.System();
    switch (scene_.PartyCommandWindow.CursorIndex) {
        case 0:
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            actorIndex_ = -1;
            NextActor();
            if (scene_.Phase == TLcfBattleScene::kActorCommand) SlideCommandWindowsIn();
            break;
        case 1: {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            const TLcfgPartyInfo& party = game_.Party();
            for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Action.Kind = TLcfgUnitActItem::kAutomatic;
            scene_.StartTurn();
            break;
        }
        default:
            if (scene_.CanEscape) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                AttemptEscape();
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
            break;
    }
}

void TLcfBattleCommandPhase::UpdateActorCommand() {
    if (currentActor_ == nullptr || !scene_.ActorCommandWindow.InputEnabled) return;
    const std::uint16_t pressed = game_.Input().NewPress();
    TLcfgSystem& system = game_.System();
    if ((pressed & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        scene_.ActorCommandWindow.SetActive(false);
        TLcfgPlayerItem& actor = *currentActor_;
        TLcfgUnitActItem& action = actor.Action;
        bool chosen = true;
        switch (scene_.ActorCommandWindow.CursorIndex) {
            case 0:
                action.Kind = TLcfgUnitActItem::kBasic;
                action.BasicType = TLcfgUnitActItem::kAttack;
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
        if (scene_.BattleOver()) return;
        if (chosen) {
            NextActor();
        } else {
            scene_.ActorCommandWindow.SetInputEnabled(true);
        }
    } else if ((pressed & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        PreviousActor();
    }
}

void TLcfBattleCommandPhase::NextActor() {
    const TLcfgPartyInfo& party = game_.Party();
    while (true) {
        ++actorIndex_;
        if (actorIndex_ >= party.MemberCount()) {
            scene_.StartTurn();
            return;
        }
        TLcfgPlayerItem& member = *party.Member(actorIndex_);
        if (member.CanReceiveCommands()) {
            OpenActorCommands(member);
            return;
        }
        member.Action.Kind = member.IsComputerControlled() ? TLcfgUnitActItem::kAutomatic : TLcfgUnitActItem::kNone;
    }
}

void TLcfBattleCommandPhase::PreviousActor() {
    const TLcfgPartyInfo& party = game_.Party();
    do {
        --actorIndex_;
        if (actorIndex_ < 0) {
            if (scene_.BeginCommandPhase()) SlideCommandWindowsOut();
            return;
        }
    } while (!party.Member(actorIndex_)->CanReceiveCommands());
    OpenActorCommands(*party.Member(actorIndex_));
}

void TLcfBattleCommandPhase::OpenActorCommands(TLcfgPlayerItem& actor) {
    scene_.PartyCommandWindow.SetActive(false);
    currentActor_ = &actor;
    scene_.StatusWindow.SetCursor(actorIndex_);
    scene_.StatusWindow.SetActive(true);
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    const int x = scene_.ActorCommandWindow.IsShown() ? scene_.ActorCommandWindow.X() : 244;
    scene_.ActorCommandWindow.Open(x, {{words.Word(VocabularyWord::AttackCommand), 0},
                                       {actor.GetSkillCommandName(), 0},
                                       {words.Word(VocabularyWord::DefendCommand), 0},
                                       {words.Word(VocabularyWord::ItemCommand), 0}});
    scene_.ActorCommandWindow.SetCursor(0);
    scene_.ActorCommandWindow.SetInputEnabled(true);
    scene_.Phase = TLcfBattleScene::kActorCommand;
}

void TLcfBattleCommandPhase::SlideCommandWindowsIn() {
    game_.Draw().ResetTiming();
    for (int i = 1; i <= 9; ++i) {
        scene_.PartyCommandWindow.MoveTo(-8 * i - 4, kBattleWindowTop);
        scene_.StatusWindow.MoveTo(72 - 8 * i, kBattleWindowTop);
        scene_.ActorCommandWindow.MoveTo(316 - 8 * i, kBattleWindowTop);
        if (!scene_.UpdateBattle()) return;
        scene_.FrameStep();
    }
    game_.Input().Flush();
}

void TLcfBattleCommandPhase::SlideCommandWindowsOut() {
    game_.Draw().ResetTiming();
    for (int n = 8; n >= 0; --n) {
        scene_.PartyCommandWindow.MoveTo(-8 * n, kBattleWindowTop);
        scene_.StatusWindow.MoveTo(76 - 8 * n, kBattleWindowTop);
        scene_.ActorCommandWindow.MoveTo(320 - 8 * n, kBattleWindowTop);
        if (!scene_.UpdateBattle()) return;
        scene_.FrameStep();
    }
    game_.Input().Flush();
}

bool TLcfBattleCommandPhase::ChooseMonster(TLcfgPlayerItem& actor) {
    scene_.MonsterWindow.Open();
    TLcfgSystem& system = game_.System();
    while (true) {
        if (!scene_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0 && scene_.MonsterWindow.Selected() >= 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            actor.Action.TargetKind = TLcfgUnitActItem::kOneMonster;
            actor.Action.TargetIndex = scene_.MonsterWindow.Selected();
            scene_.MonsterWindow.Hide();
            return true;
        }
        if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            scene_.MonsterWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleCommandPhase::ChoosePartyMember(TLcfgPlayerItem& actor) {
    scene_.TargetStatusWindow.Refresh();
    scene_.TargetStatusWindow.MoveTo(0, kBattleWindowTop);
    scene_.TargetStatusWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        if (!scene_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            actor.Action.TargetKind = TLcfgUnitActItem::kOneActor;
            actor.Action.TargetIndex = scene_.TargetStatusWindow.CursorIndex;
            scene_.TargetStatusWindow.Hide();
            return true;
        }
        if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            scene_.TargetStatusWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleCommandPhase::ChooseSkill(TLcfgPlayerItem& actor) {
    TLcfgUnitActItem& action = actor.Action;
    scene_.SkillWindow.SetUpForActor(actor.Id);
    if (action.SkillId > 0) {
        scene_.SkillWindow.SetTopRow(action.SkillListTop);
        scene_.SkillWindow.SelectSkill(action.SkillId);
    }
    scene_.SkillWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        if (!scene_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            action.SkillListTop = scene_.SkillWindow.TopRow;
            action.SkillId = scene_.SkillWindow.SelectedSkill();
            if (action.SkillId > 0 && actor.CanUseSkill(action.SkillId)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                scene_.SkillWindow.SetActive(false);
                if (ChooseSkillTarget(actor, action.SkillId)) {
                    scene_.SkillWindow.Hide();
                    return true;
                }
                if (scene_.BattleOver()) return false;
                scene_.SkillWindow.SetInputEnabled(true);
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
        } else if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            scene_.SkillWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleCommandPhase::ChooseSkillTarget(TLcfgPlayerItem& actor, std::int32_t skillId) {
    const TLcfSkillItem& skill = game_.Database().Skills().Skill(skillId);
    TLcfgUnitActItem& action = actor.Action;
    if (skill.SkillKind() != TSkillKind::Ordinary) {
        action.TargetKind = TLcfgUnitActItem::kNoTarget;
        return true;
    }
    switch (skill.SkillScope()) {
        case TSkillScope::OneEnemy: return ChooseMonster(actor);
        case TSkillScope::AllEnemies: action.TargetKind = TLcfgUnitActItem::kAllMonsters; return true;
        case TSkillScope::User:
            action.TargetKind = TLcfgUnitActItem::kOneActor;
            action.TargetIndex = actorIndex_;
            return true;
        case TSkillScope::OneAlly: return ChoosePartyMember(actor);
        case TSkillScope::AllAllies: action.TargetKind = TLcfgUnitActItem::kAllActors; return true;
    }
    action.TargetKind = TLcfgUnitActItem::kNoTarget;
    return true;
}

bool TLcfBattleCommandPhase::ChooseItem(TLcfgPlayerItem& actor) {
    TLcfgUnitActItem& action = actor.Action;
    scene_.ItemWindow.SetUpForActor(actor.Id);
    if (itemListCursor_ > 0) {
        scene_.ItemWindow.SetTopRow(itemListTop_);
        scene_.ItemWindow.SetCursor(itemListCursor_);
    }
    scene_.ItemWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        if (!scene_.SelectionFrame()) return false;
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            itemListTop_ = scene_.ItemWindow.TopRow;
            itemListCursor_ = scene_.ItemWindow.CursorIndex;
            action.ItemId = scene_.ItemWindow.SelectedItem();
            if (action.ItemId > 0 && actor.CanUseItem(action.ItemId)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                scene_.ItemWindow.SetActive(false);
                const TLcfItemItem& item = game_.Database().Items().Item(action.ItemId);
                bool chosen = true;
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
                    scene_.ItemWindow.Hide();
                    return true;
                }
                if (scene_.BattleOver()) return false;
                scene_.ItemWindow.SetInputEnabled(true);
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
        } else if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            scene_.ItemWindow.Hide();
            return false;
        }
    }
}

void TLcfBattleCommandPhase::AttemptEscape() {
    const TLcfgPartyInfo& party = game_.Party();
    for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Action.Kind = TLcfgUnitActItem::kNone;
    scene_.MessageWindow.Open();
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    if (game_.Random().Next(100) < escapeChance_ || scene_.FirstStrike) {
        scene_.MessageWindow.SetLine(0, words.Word(VocabularyWord::EscapeSucceeded));
        if (!scene_.Wait(10, 40)) return;
        game_.System().PlaySystemSound(TLcfSystemSoundKind::Escape);
        scene_.EndBattle(TLcfBattleScene::kEscape);
        return;
    }
    scene_.MessageWindow.SetLine(0, words.Word(VocabularyWord::EscapeFailed));
    if (!scene_.Wait(10, 40)) return;
    escapeChance_ += 10;
    scene_.StartTurn();
}

}  // namespace vandrel
