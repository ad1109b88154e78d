#pragma once
// Names for the chunk ids of the vocabulary's own texts, for
// TLcfVocabulary::Word. The shop and inn texts are reached through
// TLcfVocabulary::ShopWords and InnWords instead.

namespace vandrel::VocabularyWord {

// Battle texts. "Suffix" texts follow a name directly.
inline constexpr int MonsterAppears = 1;
inline constexpr int PreemptiveStrike = 2;
inline constexpr int EscapeSucceeded = 3;
inline constexpr int EscapeFailed = 4;
inline constexpr int Victory = 5;
inline constexpr int Defeat = 6;
inline constexpr int ExperienceGained = 7;
inline constexpr int GoldGainedBefore = 8;
inline constexpr int GoldGainedAfter = 9;
inline constexpr int ItemObtained = 10;
inline constexpr int MonsterAttacks = 11;
inline constexpr int CriticalHitOnMonster = 12;
inline constexpr int CriticalHitOnActor = 13;
inline constexpr int MonsterAction2 = 14;
inline constexpr int MonsterAction3 = 15;
inline constexpr int MonsterChargesUp = 16;
inline constexpr int MonsterSelfDestructs = 17;
inline constexpr int MonsterLeaves = 18;
inline constexpr int MonsterTransforms = 19;
inline constexpr int MonsterDamaged = 20;
inline constexpr int MonsterUndamaged = 21;
inline constexpr int ActorDamaged = 22;
inline constexpr int ActorUndamaged = 23;
// Failure messages 0..3 follow one another; a skill picks one by its
// failure message field.
inline constexpr int SkillFailure0 = 24;
inline constexpr int SkillFailure1 = 25;
inline constexpr int SkillFailure2 = 26;
inline constexpr int SkillFailure3 = 27;
inline constexpr int ItemUsed = 28;
inline constexpr int Recovered = 29;
inline constexpr int ParameterRaised = 30;
inline constexpr int ParameterLowered = 31;
inline constexpr int AbsorbedFromMonster = 32;
inline constexpr int AbsorbedFromActor = 33;
inline constexpr int ResistanceRaised = 34;
inline constexpr int ResistanceLowered = 35;
inline constexpr int LevelUp = 36;
inline constexpr int SkillLearned = 37;

// Menu, status and system texts.
inline constexpr int PossessedLabel = 92;
inline constexpr int EquippedLabel = 93;
inline constexpr int Currency = 95;
inline constexpr int FightCommand = 101;
inline constexpr int AutoBattleCommand = 102;
inline constexpr int EscapeCommand = 103;
inline constexpr int AttackCommand = 104;
inline constexpr int DefendCommand = 105;
inline constexpr int ItemCommand = 106;
inline constexpr int SkillCommand = 107;
inline constexpr int EquipmentCommand = 108;
inline constexpr int SaveCommand = 110;
inline constexpr int EndGameCommand = 112;
inline constexpr int NewGameCommand = 114;
inline constexpr int ContinueCommand = 115;
inline constexpr int ShutDownCommand = 117;
inline constexpr int LevelWord = 123;
inline constexpr int HpWord = 124;
inline constexpr int SpWord = 125;
inline constexpr int NormalCondition = 126;
inline constexpr int ExperienceShort = 127;
inline constexpr int LevelShort = 128;
inline constexpr int HpShort = 129;
inline constexpr int SpShort = 130;
inline constexpr int SpCostLabel = 131;
// The four stat labels follow one another in stat order.
inline constexpr int Attack = 132;
inline constexpr int Defence = 133;
inline constexpr int Spirit = 134;
inline constexpr int Agility = 135;
// The equipment slots follow one another in slot order.
inline constexpr int WeaponSlot = 136;
inline constexpr int ShieldSlot = 137;
inline constexpr int ArmourSlot = 138;
inline constexpr int HelmetSlot = 139;
inline constexpr int AccessorySlot = 140;
inline constexpr int SaveHelp = 146;
inline constexpr int LoadHelp = 147;
inline constexpr int SlotLabel = 148;
inline constexpr int EndGameQuestion = 151;
inline constexpr int EndGameYes = 152;
inline constexpr int EndGameNo = 153;

}  // namespace vandrel::VocabularyWord
