/*
 * Checks that each VocabularyWord constant equals the chunk id of its text, and that Word, given
 * the constant, returns what SetWord stored under that chunk. Every case stores its own name as
 * its text, and all chunk numbers in the table differ. Two constants that share a slot, or a
 * lookup that uses the wrong number, therefore give back another case's name. All texts are stored
 * first and read afterwards, so an overwrite between cases shows up.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/LD_Vocabulary.h"

namespace vandrel {
namespace {

// Each name against the chunk id the database format gives that text, and
// each named chunk holds a text of its own.
TEST(VocabularyWords, EachNameIsTheChunkOfItsText) {
    // One table row: the constant under test, the chunk number it must equal, and the name that
    // doubles as the stored text and the failure label.
    struct Case {
        int named;
        int chunk;
        const char* name;
    };
    // Chunks run 1 to 37 for battle messages, then jump to 92 and on, with gaps, so this check
    // would catch a constant that counts on from a previous one.
    const Case cases[] = {
        {VocabularyWord::MonsterAppears, 1, "MonsterAppears"},
        {VocabularyWord::PreemptiveStrike, 2, "PreemptiveStrike"},
        {VocabularyWord::EscapeSucceeded, 3, "EscapeSucceeded"},
        {VocabularyWord::EscapeFailed, 4, "EscapeFailed"},
        {VocabularyWord::Victory, 5, "Victory"},
        {VocabularyWord::Defeat, 6, "Defeat"},
        {VocabularyWord::ExperienceGained, 7, "ExperienceGained"},
        {VocabularyWord::GoldGainedBefore, 8, "GoldGainedBefore"},
        {VocabularyWord::GoldGainedAfter, 9, "GoldGainedAfter"},
        {VocabularyWord::ItemObtained, 10, "ItemObtained"},
        {VocabularyWord::MonsterAttacks, 11, "MonsterAttacks"},
        {VocabularyWord::CriticalHitOnMonster, 12, "CriticalHitOnMonster"},
        {VocabularyWord::CriticalHitOnActor, 13, "CriticalHitOnActor"},
        {VocabularyWord::MonsterAction2, 14, "MonsterAction2"},
        {VocabularyWord::MonsterAction3, 15, "MonsterAction3"},
        {VocabularyWord::MonsterChargesUp, 16, "MonsterChargesUp"},
        {VocabularyWord::MonsterSelfDestructs, 17, "MonsterSelfDestructs"},
        {VocabularyWord::MonsterLeaves, 18, "MonsterLeaves"},
        {VocabularyWord::MonsterTransforms, 19, "MonsterTransforms"},
        {VocabularyWord::MonsterDamaged, 20, "MonsterDamaged"},
        {VocabularyWord::MonsterUndamaged, 21, "MonsterUndamaged"},
        {VocabularyWord::ActorDamaged, 22, "ActorDamaged"},
        {VocabularyWord::ActorUndamaged, 23, "ActorUndamaged"},
        {VocabularyWord::SkillFailure0, 24, "SkillFailure0"},
        {VocabularyWord::SkillFailure1, 25, "SkillFailure1"},
        {VocabularyWord::SkillFailure2, 26, "SkillFailure2"},
        {VocabularyWord::SkillFailure3, 27, "SkillFailure3"},
        {VocabularyWord::ItemUsed, 28, "ItemUsed"},
        {VocabularyWord::Recovered, 29, "Recovered"},
        {VocabularyWord::ParameterRaised, 30, "ParameterRaised"},
        {VocabularyWord::ParameterLowered, 31, "ParameterLowered"},
        {VocabularyWord::AbsorbedFromMonster, 32, "AbsorbedFromMonster"},
        {VocabularyWord::AbsorbedFromActor, 33, "AbsorbedFromActor"},
        {VocabularyWord::ResistanceRaised, 34, "ResistanceRaised"},
        {VocabularyWord::ResistanceLowered, 35, "ResistanceLowered"},
        {VocabularyWord::LevelUp, 36, "LevelUp"},
        {VocabularyWord::SkillLearned, 37, "SkillLearned"},
        {VocabularyWord::PossessedLabel, 92, "PossessedLabel"},
        {VocabularyWord::EquippedLabel, 93, "EquippedLabel"},
        {VocabularyWord::Currency, 95, "Currency"},
        {VocabularyWord::FightCommand, 101, "FightCommand"},
        {VocabularyWord::AutoBattleCommand, 102, "AutoBattleCommand"},
        {VocabularyWord::EscapeCommand, 103, "EscapeCommand"},
        {VocabularyWord::AttackCommand, 104, "AttackCommand"},
        {VocabularyWord::DefendCommand, 105, "DefendCommand"},
        {VocabularyWord::ItemCommand, 106, "ItemCommand"},
        {VocabularyWord::SkillCommand, 107, "SkillCommand"},
        {VocabularyWord::EquipmentCommand, 108, "EquipmentCommand"},
        {VocabularyWord::SaveCommand, 110, "SaveCommand"},
        {VocabularyWord::EndGameCommand, 112, "EndGameCommand"},
        {VocabularyWord::NewGameCommand, 114, "NewGameCommand"},
        {VocabularyWord::ContinueCommand, 115, "ContinueCommand"},
        {VocabularyWord::ShutDownCommand, 117, "ShutDownCommand"},
        {VocabularyWord::LevelWord, 123, "LevelWord"},
        {VocabularyWord::HpWord, 124, "HpWord"},
        {VocabularyWord::SpWord, 125, "SpWord"},
        {VocabularyWord::NormalCondition, 126, "NormalCondition"},
        {VocabularyWord::ExperienceShort, 127, "ExperienceShort"},
        {VocabularyWord::LevelShort, 128, "LevelShort"},
        {VocabularyWord::HpShort, 129, "HpShort"},
        {VocabularyWord::SpShort, 130, "SpShort"},
        {VocabularyWord::SpCostLabel, 131, "SpCostLabel"},
        {VocabularyWord::Attack, 132, "Attack"},
        {VocabularyWord::Defence, 133, "Defence"},
        {VocabularyWord::Spirit, 134, "Spirit"},
        {VocabularyWord::Agility, 135, "Agility"},
        {VocabularyWord::WeaponSlot, 136, "WeaponSlot"},
        {VocabularyWord::ShieldSlot, 137, "ShieldSlot"},
        {VocabularyWord::ArmourSlot, 138, "ArmourSlot"},
        {VocabularyWord::HelmetSlot, 139, "HelmetSlot"},
        {VocabularyWord::AccessorySlot, 140, "AccessorySlot"},
        {VocabularyWord::SaveHelp, 146, "SaveHelp"},
        {VocabularyWord::LoadHelp, 147, "LoadHelp"},
        {VocabularyWord::SlotLabel, 148, "SlotLabel"},
        {VocabularyWord::EndGameQuestion, 151, "EndGameQuestion"},
        {VocabularyWord::EndGameYes, 152, "EndGameYes"},
        {VocabularyWord::EndGameNo, 153, "EndGameNo"},
    };
    // Made empty; the test fills every word it reads, so no default text decides the result.
    TLcfVocabulary vocabulary;
    // Every word is written before any is read. A later SetWord that lands in an earlier case's
    // slot replaces that text, and the earlier case then fails.
    for (const Case& c : cases) vocabulary.SetWord(c.chunk, c.name);
    for (const Case& c : cases) {
        // Both sides are plain ints, so each constant must equal its chunk number exactly.
        EXPECT_EQ(c.named, c.chunk) << c.name;
        // Reads through the constant rather than the chunk number, so it passes only when Word and
        // SetWord address the same slot for that number.
        EXPECT_EQ(vocabulary.Word(c.named), c.name) << c.name;
    }
}

}  // namespace
}  // namespace vandrel
