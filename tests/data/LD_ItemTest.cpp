/*
 * Checks item records: the equipment queries each item kind answers, and how the actor, state and
 * attribute flag arrays are trimmed and restored across a save. It also checks which chunks a
 * freshly made item writes, that every field survives a save and load byte for byte, and that
 * looking up an absent item throws "Invalid Item".
 */
#include "data/LD_Item.h"

#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::RoundTrip;

TEST(LD_Item, QueriesByKind) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t twoHanded;
        std::int32_t slot;
        bool weapon;
        bool armour;
        bool twoHandedWeapon;
    };
    // Kinds 1 to 5 map to slots 0 to 4 and every other kind maps to -1. Only kind 1 counts as a
    // weapon and kinds 2 to 5 count as armour. The two-handed flag gives a two-handed weapon only
    // with kind 1, so kind 2 with the flag is still plain armour.
    const Case cases[] = {
        {0, 0, -1, false, false, false},   {1, 0, 0, true, false, false},   {1, 1, 0, true, false, true},
        {2, 1, 1, false, true, false},     {3, 0, 2, false, true, false},   {4, 0, 3, false, true, false},
        {5, 0, 4, false, true, false},     {6, 0, -1, false, false, false}, {10, 0, -1, false, false, false},
        {255, 0, -1, false, false, false},
    };
    for (const auto& c : cases) {
        TLcfItemItem item(1);
        item.Kind = c.kind;
        item.TwoHanded = c.twoHanded;
        EXPECT_EQ(item.EquipmentSlot(), c.slot) << "kind " << int(c.kind);
        EXPECT_EQ(item.IsWeapon(), c.weapon) << "kind " << int(c.kind);
        EXPECT_EQ(item.IsArmour(), c.armour) << "kind " << int(c.kind);
        EXPECT_EQ(item.IsTwoHandedWeapon(), c.twoHandedWeapon) << "kind " << int(c.kind);
    }
}

TEST(LD_Item, ActorArrayDefaultsToUsableAndIsNotCut) {
    TLcfItemItem item(1);
    // With no stored flags every actor can use the item, even one far past any byte.
    EXPECT_TRUE(item.UsableBy(1));
    EXPECT_TRUE(item.UsableBy(40));

    item.Actors.Set(2, 0);
    item.Actors.Set(4, 1);  // a trailing default that must be kept
    item.States.Set(3, 1);
    item.States.Set(5, 0);  // a trailing default that goes
    TLcfItemItem copy(1);
    RoundTrip(item, copy);
    EXPECT_TRUE(copy.UsableBy(1));
    EXPECT_FALSE(copy.UsableBy(2));
    // Actors keeps 4 entries because its default is usable, so a trailing 1 is data to keep.
    // States drops the cleared entry 5 on save, leaving 3, and entry 4 reads as off.
    EXPECT_EQ(copy.Actors.Count, 4);
    EXPECT_EQ(copy.States.Count, 3);
    EXPECT_TRUE(copy.HasState(3));
    EXPECT_FALSE(copy.HasState(4));
}

TEST(LD_Item, ActorCountLargerThanItsBytesIsWrittenBackAsRead) {
    TLcfItemItem item(1);
    // A Count larger than the stored bytes must be written back unchanged. Actors past the one
    // stored byte read as usable, while actor 1 reads that byte, which is 0.
    item.Actors.Count = 9;
    item.Actors.Bytes = {0};
    TLcfItemItem copy(1);
    RoundTrip(item, copy);
    EXPECT_EQ(copy.Actors.Count, 9);
    EXPECT_EQ(copy.Actors.Bytes, Bytes{0});
    EXPECT_FALSE(copy.UsableBy(1));
    EXPECT_TRUE(copy.UsableBy(5));
}

TEST(LD_Item, AtResetSavesOnlyTheAlwaysWrittenChunks) {
    TLcfItemItem item(1);
    // These chunks are written even when their fields hold the reset values.
    EXPECT_EQ(ChunkIds(item.SaveToBytes()), (std::vector<int>{3, 15, 31, 51, 62, 64, 66}));
}

TEST(LD_Item, EveryFieldSurvivesSaveAndLoad) {
    TLcfItemItem item(2);
    item.Name = "Sword";
    item.Description = "Sharp";
    item.Kind = 1;
    item.Price = 500;
    item.Uses = 0;
    item.AttackBonus = 1;
    item.DefenseBonus = 2;
    item.SpiritBonus = 3;
    item.AgilityBonus = 4;
    item.TwoHanded = 1;
    item.AttackSpCost = 5;
    item.HitRate = 80;
    item.CriticalBonus = 6;
    item.Animation = 7;
    item.ActsFirst = true;
    item.AttacksTwice = true;
    item.AttacksAll = true;
    item.IgnoresEvasion = true;
    item.PreventsCritical = true;
    item.RaisesEvasion = true;
    item.HalvesSpCost = true;
    item.NoTerrainDamage = true;
    item.MedicineScope = 1;
    item.HpRecoveryPercent = 8;
    item.HpRecovery = 9;
    item.SpRecoveryPercent = 10;
    item.SpRecovery = 11;
    item.MapOnly = true;
    item.OnlyKnockedOut = true;
    item.MaxHpGain = 12;
    item.MaxSpGain = 13;
    item.AttackGain = 14;
    item.DefenseGain = 15;
    item.SpiritGain = 16;
    item.AgilityGain = 17;
    item.ShowSkillMessages = 1;
    item.SkillId = 18;
    item.SwitchId = 19;
    item.UsableOnMap = false;
    item.UsableInBattle = true;
    item.Actors.Set(1, 0);
    item.States.Set(2, 1);
    item.Attributes.Set(3, 1);
    item.StateChance = 20;

    const Bytes first = item.SaveToBytes();
    EXPECT_EQ(ChunkIds(first), (std::vector<int>{1,  2,  3,  5,  6,  11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22,
                                                 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 35, 37, 38, 41, 42, 43,
                                                 44, 45, 46, 51, 53, 55, 57, 58, 61, 62, 63, 64, 65, 66, 67}));
    TLcfItemItem copy(2);
    // The second save must equal the first, so no field is lost or moved to another chunk on the
    // way through.
    EXPECT_EQ(RoundTrip(item, copy), first);
    EXPECT_EQ(copy.Uses, 0);
    EXPECT_EQ(copy.HitRate, 80);
    EXPECT_FALSE(copy.UsableOnMap);
    EXPECT_TRUE(copy.HasAttribute(3));
}

TEST(LD_Item, LookupOfAMissingItemRaisesInvalidItem) {
    TLcfItem items;
    items.Append();
    // Id 0 has no entry after one Append.
    EXPECT_EQ(testing::MessageOf([&] { (void)items.Item(0); }), "Invalid Item");
}

}  // namespace
}  // namespace vandrel
