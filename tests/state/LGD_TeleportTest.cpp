/*
 * Tests the teleport target list. Target 0, the escape target, is always present, and the targets
 * stay ordered by map id through add, remove and save and load. Going to a target drives the party
 * through leave, move and face calls and sends an area to its parent map. Parent lookups in a map
 * tree with a loop still return.
 */
#include "state/LGD_Teleport.h"

#include <gtest/gtest.h>

#include "data/LD_MapTree.h"
#include "data/LD_TestSupport.h"
#include "state/PartyFixture.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::PartyWorld;

// Collects the targets' map ids in list order, so the expectations also check that the list is
// sorted by id.
std::vector<int> Ids(const TLcfgTeleport& targets) {
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(targets.Count()));
    for (int i = 0; i < targets.Count(); ++i) ids.push_back(targets.Target(i)->Id);
    return ids;
}

TEST(LGD_Teleport, TheEscapeTargetAlwaysExists) {
    PartyWorld world;
    world.Start();
    EXPECT_EQ(Ids(*world.teleport), (std::vector<int>{0}));
    EXPECT_EQ(world.teleport->EscapeTarget().MapId, 0);
    // A saved list with only the target of map 4.
    const Bytes saved = {0x01, 0x04, 0x01, 0x01, 0x04, 0x02, 0x01, 0x07, 0x00};
    ByteStream stream(saved);
    world.teleport->LoadFromStream(stream);
    // The escape target stays first after the load, and target 1 carries the saved X of 7.
    EXPECT_EQ(Ids(*world.teleport), (std::vector<int>{0, 4}));
    EXPECT_EQ(world.teleport->Target(1)->X, 7);
}

TEST(LGD_Teleport, RemovingATargetKeepsTheOthersUnderTheirMapIds) {
    PartyWorld world;
    world.Start();
    TLcfgTeleport& targets = *world.teleport;
    // Each target's X equals its map id, so a later Find(8)->X of 8 shows that adding map 7 did
    // not overwrite map 8.
    for (int map : {3, 5, 8}) targets.SetTarget(map, map, 1, false, 0);
    targets.RemoveTarget(5);
    ASSERT_EQ(Ids(targets), (std::vector<int>{0, 3, 8}));
    // A target for map 7 is new and leaves the one of map 8 alone.
    targets.SetTarget(7, 70, 2, false, 0);
    ASSERT_EQ(Ids(targets), (std::vector<int>{0, 3, 7, 8}));
    EXPECT_EQ(targets.Find(8)->X, 8);
    // Removing id 0 or an absent id, and setting id 0 or a negative id, all leave the list and the
    // escape target's X of 0 unchanged.
    targets.RemoveTarget(0);
    targets.RemoveTarget(42);
    targets.SetTarget(0, 9, 9, false, 0);
    targets.SetTarget(-4, 9, 9, false, 0);
    EXPECT_EQ(targets.EscapeTarget().X, 0);
    EXPECT_EQ(Ids(targets), (std::vector<int>{0, 3, 7, 8}));

    const Bytes saved = targets.SaveToBytes();
    TLcfgTeleport copy(world.context);
    ByteStream stream(saved);
    copy.LoadFromStream(stream);
    EXPECT_EQ(Ids(copy), (std::vector<int>{0, 3, 7, 8}));
    EXPECT_EQ(copy.Find(8)->MapId, 8);
}

TEST(LGD_Teleport, GoingToATargetInAnAreaGoesToItsParentMap) {
    PartyWorld world;
    TLcfMapIndex tree;
    tree.Obtain(2);
    TLcfMapIndexItem& area = tree.Obtain(6);
    // Map 6 is an area under map 2, while map 9 is not in the tree at all and is used as it
    // stands.
    area.Kind = TLcfMapIndexItem::kAreaKind;
    area.ParentId = 2;
    world.context.MapTree = &tree;
    std::vector<std::string>& calls = world.partyCalls;
    world.aboard = true;
    world.Start();

    const struct {
        const char* name;
        int map;
        bool switchOn;
        std::vector<std::string> calls;
        bool switchAfter;
    } cases[] = {
        {"a map", 2, false, {"leave", "move 2 4 5", "face 2"}, false},
        {"an area goes to its parent", 6, true, {"leave", "move 2 4 5", "face 2"}, true},
        {"a map the tree lacks", 9, false, {"leave", "move 9 4 5", "face 2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        world.refreshes = 0;
        world.system.SetSwitch(3, false);
        world.teleport->SetTarget(c.map, 4, 5, c.switchOn, 3);
        // Each row expects the party to leave, move to the destination map at 4, 5 and face 2.
        // Switch 3 must be set only when the target asks for it, and the world must be refreshed
        // exactly once.
        world.teleport->GoTo(*world.teleport->Find(c.map));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(world.system.Switch(3), c.switchAfter);
        EXPECT_EQ(world.refreshes, 1);
    }
}

TEST(LGD_Teleport, AreasWhoseParentsLoopStillEnd) {
    PartyWorld world;
    TLcfMapIndex tree;
    for (int id : {4, 5}) {
        TLcfMapIndexItem& area = tree.Obtain(id);
        area.Kind = TLcfMapIndexItem::kAreaKind;
        area.ParentId = id == 4 ? 5 : 4;
    }
    world.context.MapTree = &tree;
    world.Start();
    // Areas 4 and 5 name each other as parent. The result need only be one of them, as long as the
    // lookup returns.
    const int map = world.teleport->DestinationMap(4);
    EXPECT_TRUE(map == 4 || map == 5);
}

}  // namespace
}  // namespace vandrel
