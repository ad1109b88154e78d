/*
 * Checks skill records. It covers how the state and attribute arrays are cut to the database
 * counts and read back through HasState and HasAttribute. It covers the chunks a fresh skill
 * writes and a full round trip that keeps bytes identical. A missing skill lookup raises.
 */
#include "data/LD_Skill.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::RoundTrip;

TEST(LD_Skill, StateArrayIsCutToTheDatabaseStateCount) {
    TLcfSkill skills;
    auto& skill = skills.Append();
    // States 1 to 5 are all set, and attribute 2 alone is set, which leaves attribute 1 as 0.
    for (std::int32_t id = 1; id <= 5; ++id) skill.States.Set(id, 1);
    skill.Attributes.Set(2, 1);
    // States are cut to 3, so state 4 reads false after loading. The attribute array stays at its
    // two bytes {0,1}, since the limit of 10 is past its length, and HasAttribute(0) is false.
    skills.CutIdArrays(3, 10);
    TLcfSkillItem copy(1);
    RoundTrip(skill, copy);
    EXPECT_EQ(copy.States.Count, 3);
    EXPECT_TRUE(copy.HasState(3));
    EXPECT_FALSE(copy.HasState(4));
    EXPECT_EQ(copy.Attributes.Bytes, (Bytes{0, 1}));
    EXPECT_TRUE(copy.HasAttribute(2));
    EXPECT_FALSE(copy.HasAttribute(0));
}

TEST(LD_Skill, AtResetSavesOnlyTheAlwaysWrittenChunks) {
    TLcfSkillItem skill(1);
    // A fresh skill writes only these five chunks.
    EXPECT_EQ(ChunkIds(skill.SaveToBytes()), (std::vector<int>{8, 12, 16, 42, 44}));
}

TEST(LD_Skill, SavesAndLoads) {
    TLcfSkillItem skill(3);
    skill.Name = "Heal";
    skill.Description = "Restores HP";
    skill.UseMessage1 = "casts";
    skill.UseMessage2 = "Heal!";
    skill.FailureMessage = 2;
    skill.Kind = static_cast<std::uint8_t>(TSkillKind::Switch);
    skill.SpCost = 5;
    skill.Scope = static_cast<std::uint8_t>(TSkillScope::AllAllies);
    skill.SwitchId = 6;
    skill.Animation = 7;
    skill.Sound.FileName = "chime";
    skill.Sound.Volume = 80;
    skill.UsableOnMap = false;
    skill.UsableInBattle = true;
    skill.AttackInfluence = 1;
    skill.SpiritInfluence = 2;
    skill.Variance = 3;
    skill.BaseEffect = 100;
    skill.SuccessRate = 90;
    skill.AffectsHp = true;
    skill.AffectsSp = true;
    skill.AffectsAttack = true;
    skill.AffectsDefense = true;
    skill.AffectsSpirit = true;
    skill.AffectsAgility = true;
    skill.Absorbs = true;
    skill.IgnoresDefense = true;
    skill.States.Set(1, 1);
    skill.Attributes.Set(1, 1);
    skill.ShiftsResistance = true;
    const Bytes first = skill.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1,  2,  3,  4,  7,  8,  11, 12, 13, 14, 16, 18, 19, 21, 22, 23,
                                                 24, 25, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44, 45}));
    TLcfSkillItem copy(3);
    // With every field changed, the skill writes 31 chunks, and the copy must save to the same
    // bytes while keeping the kind, sound and base effect.
    EXPECT_EQ(RoundTrip(skill, copy), first);
    EXPECT_EQ(copy.SkillKind(), TSkillKind::Switch);
    EXPECT_EQ(copy.Sound.FileName, "chime");
    EXPECT_EQ(copy.Sound.Volume, 80);
    EXPECT_EQ(copy.BaseEffect, 100);
}

TEST(LD_Skill, LookupOfAMissingSkillRaisesInvalidSkill) {
    TLcfSkill skills;
    skills.Append();
    // Id -1 raises even though skill 1 exists.
    EXPECT_EQ(testing::MessageOf([&] { (void)skills.Skill(-1); }), "Invalid Skill");
}

}  // namespace
}  // namespace vandrel
