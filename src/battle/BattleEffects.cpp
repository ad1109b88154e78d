/*
 * Applies one effect of an action to a battler. Each primitive first draws its chance from the
 * formulas and works out the amount, halved for defenders where it is damage and clamped to
 * 0..kMaxEffect. It then changes the battler and reports through the stage's message window, with
 * a short pause before writing and a reading pause after. DamageHp and AbsorbHp take HP only after
 * their line has been read, so a battle ending in that pause leaves HP untouched; the other
 * primitives change the battler first and report after. Knock-outs and states released by damage
 * are written on the line below.
 */
#include "battle/BattleEffects.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/BattleFormulas.h"
#include "battle/BattleStage.h"
#include "battle/BattleText.h"
#include "data/DataBaseObj.h"
#include "state/LGD_Monster.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

using namespace battletext;

namespace {

// An effect's amount as dealt and shown. Amounts below 0 only arise from
// variances or recoveries outside the editor's ranges; dealt as they are,
// damage would heal and healing would hurt, so they count as nothing.
std::int32_t Capped(std::int64_t amount) {
    // Clamps to 0..kMaxEffect: 1500 becomes 999 and -5 becomes 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, 0, TLcfBattleEffects::kMaxEffect));
}

bool IsDefending(const TLcfgUnitItem& battler) {
    return battler.Action.Kind == TLcfgUnitActItem::kBasic && battler.Action.BasicType == TLcfgUnitActItem::kDefend;
}

// The damage a defender takes of `amount`.
std::int64_t DefendedAmount(const TLcfgUnitItem& target, std::int64_t amount) {
    // Defending halves the amount and strong defense halves it again, each time truncating: 101
    // becomes 50, then 25.
    if (!IsDefending(target)) return amount;
    amount /= 2;
    if (target.HasStrongDefense()) amount /= 2;
    return amount;
}

int StatLabel(int stat) {
    switch (stat) {
        case TLcfBattleEffects::kStatSp: return VocabularyWord::SpWord;
        case TLcfBattleEffects::kStatAttack: return VocabularyWord::Attack;
        case TLcfBattleEffects::kStatDefense: return VocabularyWord::Defence;
        case TLcfBattleEffects::kStatSpirit: return VocabularyWord::Spirit;
        case TLcfBattleEffects::kStatAgility: return VocabularyWord::Agility;
        // Any other stat gets word 0.
        default: return 0;
    }
}

}  // namespace

TLcfBattleEffects::TLcfBattleEffects(TLcfgGameContext& context, TLcfBattleStage& stage, TLcfBattleFormulas& formulas)
    : context_(context), stage_(stage), formulas_(formulas) {}

bool TLcfBattleEffects::ShowLine(const std::string& text, int readMax) {
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    if (!stage_.Wait(4, 4)) return false;
    stage_.WriteMessage(OnWindow(stage_.MessageLine()), text);
    return stage_.Wait(20, readMax);
}

bool TLcfBattleEffects::DamageHp(TLcfgUnitItem& target, std::int32_t amount, int releaseChance, int successRate) {
    // A draw at or above successRate is a miss: nothing is shown and false is returned.
    if (formulas_.Draw(100) >= successRate) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    // Defence applies before the cap: 1500 on a strong defender becomes 375, not 999 halved twice
    // (249).
    const std::int32_t d = Capped(DefendedAmount(target, amount));
    const std::string name = target.DisplayName();
    if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target)) {
        // A zero amount shows the undamaged line instead of a number, and the blow still counts as
        // an effect.
        const std::string text = d < 1 ? name + words.Word(VocabularyWord::MonsterUndamaged)
                                       : Numbered(name, "", d, words.Word(VocabularyWord::MonsterDamaged));
        // If the battle ends in the short pause, true is returned with no HP lost.
        if (!stage_.Wait(4, 4)) return true;
        stage_.WriteMessage(OnWindow(stage_.MessageLine()), text);
        stage_.PlaySystemSound(TLcfSystemSoundKind::MonsterDamaged);
        monster->StartBlink();
    } else {
        const std::string text = d < 1 ? name + words.Word(VocabularyWord::ActorUndamaged)
                                       : Numbered(name, "", d, words.Word(VocabularyWord::ActorDamaged));
        if (!stage_.Wait(4, 4)) return true;
        stage_.WriteMessage(OnWindow(stage_.MessageLine()), text);
        stage_.PlaySystemSound(TLcfSystemSoundKind::ActorDamaged);
        // Only actors taking real damage shake the screen; monsters blink instead.
        if (d > 0) stage_.ShakeScreen(3, 5, 8);
    }
    // HP is lost only after the reading pause, so the number is on screen before HP changes; a
    // battle ending in the pause skips the loss.
    if (!stage_.Wait(20, 40)) return true;
    target.LoseHp(d, true);
    // A knock-out or a state release goes on the line below. releaseChance is in tenths: with 3,
    // only Draw(10) results below 3 release states.
    if (target.Hp == 0) {
        ShowKnockOut(target, stage_.MessageLine() + 1);
    } else if (formulas_.Draw(10) < releaseChance) {
        ReleaseStatesByDamage(target, stage_.MessageLine() + 1);
    }
    if (stage_.BattleOver()) return true;
    (void)stage_.Wait(0, 20);
    return true;
}

void TLcfBattleEffects::ShowKnockOut(TLcfgUnitItem& target, int line) {
    const TLcfStatusItem& knockOut = context_.Database.States().Condition(TLcfgUnitItem::kKnockoutState);
    auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target);
    stage_.WriteMessage(OnWindow(line),
                        target.DisplayName() + (monster != nullptr ? knockOut.MonsterMessage : knockOut.ActorMessage));
    if (monster != nullptr) {
        stage_.PlaySystemSound(TLcfSystemSoundKind::MonsterDefeated);
        monster->StartFade();
    }
    (void)stage_.Wait(36, 40);
}

void TLcfBattleEffects::ReleaseStatesByDamage(TLcfgUnitItem& target, int line) {
    const TLcfStatus& states = context_.Database.States();
    // Each state the target has is tried on its own against its DamageRecoveryChance, so one blow
    // can release several, each rewriting the given line.
    for (int i = 0; i < states.Count(); ++i) {
        const TLcfStatusItem& state = *states.Items(i);
        if (!target.HasState(state.Id)) continue;
        if (formulas_.Draw(100) >= state.DamageRecoveryChance) continue;
        target.RemoveState(state.Id);
        stage_.ClearMessagesFrom(OnWindow(line));
        // A battle ending in a pause stops the loop, leaving the later states untried.
        if (!stage_.Wait(4, 4)) return;
        stage_.WriteMessage(OnWindow(line), target.DisplayName() + state.RecoveryMessage);
        if (!stage_.Wait(20, 40)) return;
    }
}

bool TLcfBattleEffects::HealHp(TLcfgUnitItem& target, std::int32_t amount, int successRate) {
    if (formulas_.Draw(100) >= successRate) return false;
    // The line is cleared even when a fallen target or a zero amount then returns false with
    // nothing written.
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    const std::int32_t d = Capped(amount);
    if (target.Hp == 0 || d == 0) return false;
    // The number shown is what GainHp reports, not d.
    const std::int32_t gained = target.GainHp(d);
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    if (!stage_.Wait(4, 4)) return true;
    stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                        Numbered(target.DisplayName(), words.Word(VocabularyWord::HpWord) + "- ", gained,
                                 words.Word(VocabularyWord::Recovered)));
    (void)stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleEffects::LowerStat(TLcfgUnitItem& target, int stat, int successRate, std::int32_t amount) {
    if (formulas_.Draw(100) >= successRate) return false;
    const std::int32_t c = Capped(amount);
    // SP drops through LoseSp and other stats through LowerStatMod; d is the change either
    // reports, and 0 means no line and no effect.
    const std::int32_t d = stat == kStatSp ? target.LoseSp(c) : target.LowerStatMod(stat, c);
    if (d == 0) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    ShowLine(Numbered(target.DisplayName(), words.Word(StatLabel(stat)) + "- ", d,
                      words.Word(VocabularyWord::ParameterLowered)),
             60);
    return true;
}

bool TLcfBattleEffects::RaiseStat(TLcfgUnitItem& target, int stat, int successRate, std::int32_t amount) {
    if (formulas_.Draw(100) >= successRate) return false;
    // Stats outside kStatSp..kStatAgility are refused.
    if (stat < kStatSp || stat > kStatAgility) return false;
    const std::int32_t c = Capped(amount);
    const std::int32_t d = stat == kStatSp ? target.GainSp(c) : target.ChangeStatMod(stat, c);
    // An SP gain of 0 is still shown and counts as an effect; a zero change to other stats does
    // not.
    if (stat != kStatSp && d == 0) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    ShowLine(Numbered(target.DisplayName(), words.Word(StatLabel(stat)) + "- ", d,
                      words.Word(stat == kStatSp ? VocabularyWord::Recovered : VocabularyWord::ParameterRaised)),
             60);
    return true;
}

bool TLcfBattleEffects::AbsorbHp(TLcfgUnitItem& user, TLcfgUnitItem& target, int successRate, std::int32_t amount) {
    if (formulas_.Draw(100) >= successRate) return false;
    // Defended, capped, then limited to the target's HP: 100 against a target with 30 HP drains
    // 30.
    const std::int32_t c = Capped(DefendedAmount(target, amount));
    const std::int32_t d = std::min(target.Hp, c);
    if (d <= 0) return false;
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    const bool goesOn = ShowLine(Numbered(target.DisplayName(), words.Word(VocabularyWord::HpWord) + " ?", d,
                                          words.Word(target.IsMonster() ? VocabularyWord::AbsorbedFromMonster
                                                                        : VocabularyWord::AbsorbedFromActor)),
                                 40);
    // HP moves only after the line has been read; a battle ending in the pause leaves both
    // battlers as they were, but true is still returned.
    if (!goesOn) return true;
    target.LoseHp(d, true);
    user.GainHp(d);
    if (target.Hp == 0) ShowKnockOut(target, stage_.MessageLine() + 1);
    if (stage_.BattleOver()) return true;
    (void)stage_.Wait(0, 20);
    return true;
}

bool TLcfBattleEffects::AbsorbSp(TLcfgUnitItem& user, TLcfgUnitItem& target, int successRate, std::int32_t amount) {
    if (formulas_.Draw(100) >= successRate) return false;
    // Unlike HP absorption, SP is not halved for defending and moves before the line is shown.
    const std::int32_t c = Capped(amount);
    const std::int32_t d = std::min(target.Sp, c);
    if (d <= 0) return false;
    target.LoseSp(d);
    user.GainSp(d);
    const TLcfVocabulary& words = context_.Database.Vocabulary();
    ShowLine(Numbered(target.DisplayName(), words.Word(VocabularyWord::SpWord) + " ?", d,
                      words.Word(target.IsMonster() ? VocabularyWord::AbsorbedFromMonster
                                                    : VocabularyWord::AbsorbedFromActor)),
             60);
    return true;
}

bool TLcfBattleEffects::InflictState(TLcfgUnitItem& target, std::int32_t stateId, int chance) {
    const TLcfStatusItem& state = context_.Database.States().Condition(stateId);
    const std::string name = target.DisplayName();
    // A state already present shows its AlreadyMessage, if it has one, and counts as an effect
    // without any draw.
    if (target.HasState(stateId)) {
        if (!state.AlreadyMessage.empty()) ShowLine(name + state.AlreadyMessage, 60);
        return true;
    }
    const std::int32_t rank = target.GetStateRank(stateId);
    // The chance is scaled by the target's rank for the state when that rank is in range, then by
    // resistance. For example, chance 80, rank chance 50 and resistance 25 give 80*50/100 = 40,
    // then 40*75/100 = 30, so draws below 30 inflict the state.
    const std::int64_t p =
        rank >= 0 && rank < TLcfStatusItem::RankCount ? std::int64_t{chance} * state.Chance(rank) / 100 : chance;
    const std::int64_t resistance = target.GetStateResistance(stateId);
    if (!(formulas_.Draw(100) < p * (100 - resistance) / 100)) return false;
    target.AddState(stateId);
    // AddState may leave the state off the target, which counts as no effect.
    if (!target.HasState(stateId)) return false;
    stage_.ClearMessagesFrom(OnWindow(stage_.MessageLine()));
    // If the state left the target at 0 HP, the knock-out is written on the current line and the
    // state's own line is skipped.
    if (target.Hp == 0) ShowKnockOut(target, stage_.MessageLine());
    if (stage_.BattleOver() || !stage_.Wait(4, 4)) return true;
    if (target.Hp > 0) {
        stage_.WriteMessage(OnWindow(stage_.MessageLine()),
                            name + (target.IsActor() ? state.ActorMessage : state.MonsterMessage));
    }
    (void)stage_.Wait(20, 60);
    return true;
}

bool TLcfBattleEffects::CureState(TLcfgUnitItem& target, std::int32_t stateId, int chance) {
    // The chance is drawn before checking whether the target has the state at all.
    if (formulas_.Draw(100) >= chance) return false;
    if (!target.HasState(stateId)) return false;
    const TLcfStatusItem& state = context_.Database.States().Condition(stateId);
    target.RemoveState(stateId);
    ShowLine(target.DisplayName() + state.RecoveryMessage, 60);
    return true;
}

bool TLcfBattleEffects::LowerAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance) {
    return ShiftAttributeResistance(target, attributeId, chance, false);
}

bool TLcfBattleEffects::RaiseAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance) {
    return ShiftAttributeResistance(target, attributeId, chance, true);
}

bool TLcfBattleEffects::ShiftAttributeResistance(TLcfgUnitItem& target, std::int32_t attributeId, int chance,
                                                 bool raise) {
    if (formulas_.Draw(100) >= chance) return false;
    // The target reports whether its rate changed; no change means no line and false.
    if (!(raise ? target.RaiseAttributeRate(attributeId) : target.LowerAttributeRate(attributeId))) return false;
    // The line joins the target's name, "--", the attribute's name and the raised or lowered word.
    ShowLine(target.DisplayName() + "--" + context_.Database.Attributes().Attribute(attributeId).Name +
                 context_.Database.Vocabulary().Word(raise ? VocabularyWord::ResistanceRaised
                                                           : VocabularyWord::ResistanceLowered),
             60);
    return true;
}

}  // namespace vandrel
