/*
 * Checks the party record's inventory, gold, timer, member list, save reading and writing, turn
 * matching, averages, item usability and face sheets against a PartyWorld fixture. The fixture
 * constructor creates nine medicine items, touches actor records 2 to 6 and sets starting members
 * 2 and 1. Each test calls world_.Start() after its own extra setup and before using world_.party.
 * Table-driven tests reset the shared party state at the top of each loop so that one case cannot
 * leak into the next, and SCOPED_TRACE labels each failure with its case name.
 */
#include "state/LGD_PartyInfo.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include "data/LD_TestSupport.h"
#include "orvale/OrvaleImage.h"
#include "state/PartyFixture.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::MessageOf;
using testing::PartyWorld;
using testing::RawRecord;

using Inventory = std::vector<std::pair<int, int>>;  // item id, count

class PartyInfoTest : public ::testing::Test {
protected:
    PartyInfoTest() {
        // The cases below use item ids up to 9 and expect 99 and 500 to be unknown ids that raise
        // "Invalid Item".
        for (int i = 0; i < 9; ++i) world_.NewItem(TItemKind::Medicine);
        for (int id = 2; id <= 6; ++id) world_.ActorRecord(id);
        // Actor 2 comes before actor 1, and that is the order Members shows after Start. The face
        // tests read sheets by position and depend on this order.
        world_.database.System().SetStartingMembers({2, 1});
    }

    // Flattens the inventory into (id, count) pairs in storage order, so each comparison checks
    // the ordering as well as the contents.
    [[nodiscard]] Inventory Held() const {
        Inventory held;
        for (int i = 0; i < world_.party->InventorySize(); ++i) {
            held.emplace_back(world_.party->ItemIdAt(i), world_.party->ItemCountAt(i));
        }
        return held;
    }

    PartyWorld world_;
};

TEST_F(PartyInfoTest, InventoryCountsAndOrder) {
    world_.Start();
    // Item 9 wears out after three uses per piece, and item 8 has 0 uses. The last two cases and
    // the checks after the loop depend on these settings.
    world_.database.Items().Obtain(9).Uses = 3;
    world_.database.Items().Obtain(8).Uses = 0;
    const struct {
        const char* name;
        std::function<void(TLcfgPartyInfo&)> act;
        Inventory held;
    } cases[] = {
        {"60 and 60 make 99",
         [](TLcfgPartyInfo& p) {
             // The second add would reach 120. The stack is capped at 99 and no second entry is
             // opened.
             p.AddItem(5, 60);
             p.AddItem(5, 60);
         },
         {{5, 99}}},
        {"new entries are listed by id",
         [](TLcfgPartyInfo& p) {
             // The ids are added out of order on purpose. The expected list shows that entries are
             // kept sorted by id, not by the order they were added.
             p.AddItem(7, 1);
             p.AddItem(3, 1);
             p.AddItem(5, 1);
         },
         {{3, 1}, {5, 1}, {7, 1}}},
        {"adding nothing or less",
         [](TLcfgPartyInfo& p) {
             // Zero and negative counts add nothing, and item 0 is ignored. None of these three
             // calls raises an error, and the inventory stays empty.
             p.AddItem(5, 0);
             p.AddItem(5, -3);
             p.AddItem(0, 4);
         },
         {}},
        {"removing the last piece removes the entry",
         [](TLcfgPartyInfo& p) {
             p.AddItem(3, 1);
             p.AddItem(5, 1);
             p.AddItem(7, 2);
             // Removing the only piece of item 5 deletes its entry. The entries on either side
             // close up, and no zero-count slot is left.
             p.RemoveItem(5, 1);
         },
         {{3, 1}, {7, 2}}},
        {"removing more than held",
         [](TLcfgPartyInfo& p) {
             p.AddItem(3, 2);
             // Removing 50 from a stack of 2 stops at zero and drops the entry; the count never
             // goes negative.
             p.RemoveItem(3, 50);
         },
         {}},
        {"removing a negative amount does nothing",
         [](TLcfgPartyInfo& p) {
             p.AddItem(3, 2);
             p.RemoveItem(3, -5);
         },
         {{3, 2}}},
        {"three uses of an item with uses 3 take one piece",
         [](TLcfgPartyInfo& p) {
             p.AddItem(9, 2);
             // With two pieces and Uses 3, three UseItem calls consume one piece and leave one.
             p.UseItem(9);
             p.UseItem(9);
             p.UseItem(9);
         },
         {{9, 1}}},
        {"an item with uses 0 is never used up",
         [](TLcfgPartyInfo& p) {
             p.AddItem(8, 1);
             // With Uses 0 the wear never reaches a limit, so the count stays at 1.
             p.UseItem(8);
             p.UseItem(8);
         },
         {{8, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so that counts from the previous case do not carry over.
        world_.party->Inventory.clear();
        c.act(*world_.party);
        EXPECT_EQ(Held(), c.held);
    }
    world_.party->Inventory.clear();
    world_.party->AddItem(9, 1);
    world_.party->UseItem(9);
    world_.party->UseItem(9);
    // Uses are tracked per entry: two uses of the single piece of item 9 read back as 2.
    EXPECT_EQ(world_.party->ItemUsesAt(0), 2);
    world_.party->AddItem(9, 1);
    // Adding a piece and removing it again leaves one piece, but ItemUsesAt drops to 0. A removal
    // therefore resets the entry's wear.
    world_.party->RemoveItem(9, 1);
    EXPECT_EQ(world_.party->ItemUsesAt(0), 0);
    // An id past the database raises "Invalid Item". Item 0 was ignored silently above.
    EXPECT_EQ(MessageOf([&] { world_.party->AddItem(99, 1); }), "Invalid Item");
}

TEST_F(PartyInfoTest, GoldStaysWithinItsRange) {
    world_.Start();
    // Gold is clamped to 0..999999 after every change in both directions. A negative gain acts as
    // a loss and a negative spend acts as a gain, and each result is still clamped.
    const struct {
        const char* name;
        std::int32_t start;
        std::function<void(TLcfgPartyInfo&)> act;
        // This is the expected balance. For "the largest gain", 5 + INT32_MAX does not fit in 32
        // bits, yet the result is the cap rather than a wrapped value.
        std::int32_t gold;
    } cases[] = {
        {"the cap", 999000, [](TLcfgPartyInfo& p) { p.AddGold(5000); }, 999999},
        {"a negative gain", 100, [](TLcfgPartyInfo& p) { p.AddGold(-500); }, 0},
        {"spending more than held", 100, [](TLcfgPartyInfo& p) { p.SpendGold(500); }, 0},
        {"a negative spending", 999000, [](TLcfgPartyInfo& p) { p.SpendGold(-5000); }, 999999},
        {"the largest gain", 5, [](TLcfgPartyInfo& p) { p.AddGold(INT32_MAX); }, 999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gold is assigned directly so that each case starts from its own balance.
        world_.party->Gold = c.start;
        c.act(*world_.party);
        EXPECT_EQ(world_.party->Gold, c.gold);
    }
}

TEST_F(PartyInfoTest, TheTimerCountsFramesAndStopsAtZeroSeconds) {
    world_.Start();
    TLcfgPartyInfo& party = *world_.party;
    // SetTimer takes seconds and stores frames: 10 seconds become 10 * 60 + 59 = 659. This lets
    // the display show 10 for a full 60 frames before it drops.
    party.SetTimer(10);
    EXPECT_EQ(party.Timer, 659);
    party.StartTimer(true, false);
    // Frames 658 down to 600 still read 10 seconds (600 / 60). No refresh is requested while the
    // shown second stays the same.
    for (int frame = 1; frame <= 59; ++frame) ASSERT_FALSE(party.TickTimer());
    EXPECT_EQ(party.TimerSeconds(), 10);
    EXPECT_EQ(world_.refreshes, 0);
    // The 60th tick reaches frame 599, which shows second 9, and causes exactly one refresh.
    ASSERT_FALSE(party.TickTimer());
    EXPECT_EQ(party.TimerSeconds(), 9);
    EXPECT_EQ(world_.refreshes, 1);
    int ticks = 60;
    bool ranOut = false;
    // The bound of 1000 only stops a timer that never halts. The expected halt comes after 600
    // ticks in total, at frame 59, while 0 seconds show rather than at frame 0.
    while (party.TimerRunning && ticks < 1000) {
        ranOut = party.TickTimer();
        ++ticks;
    }
    EXPECT_TRUE(ranOut);
    EXPECT_EQ(ticks, 600);
    EXPECT_EQ(party.Timer, 59);
    EXPECT_FALSE(party.TimerShown);
    // There is one refresh per second crossed, and going from 10 down to 0 is ten changes.
    EXPECT_EQ(world_.refreshes, 10);
    // A stopped timer neither counts down nor reports running out a second time.
    EXPECT_FALSE(party.TickTimer());
    EXPECT_EQ(party.Timer, 59);

    // Negative seconds give Timer 0, not 59. The large value clamps to 359999 = 5999 * 60 + 59.
    party.SetTimer(-3);
    EXPECT_EQ(party.Timer, 0);
    party.SetTimer(INT32_MAX);
    EXPECT_EQ(party.Timer, 359999);
}

TEST_F(PartyInfoTest, MembersAreAtMostFourWithoutRepeats) {
    world_.Start();
    TLcfgPartyInfo& party = *world_.party;
    EXPECT_EQ(party.Members, (std::vector<std::int32_t>{2, 1}));
    // Adding 2 again is ignored as a repeat, and 5 is ignored because the party already holds four
    // members.
    for (int id : {2, 3, 4, 5}) party.AddMember(id);
    EXPECT_EQ(party.Members, (std::vector<std::int32_t>{2, 1, 3, 4}));
    // RemoveMember takes an actor id, not a position, and the later members move forward.
    party.RemoveMember(1);
    EXPECT_EQ(party.Members, (std::vector<std::int32_t>{2, 3, 4}));
    // Member takes a position: position 1 is now actor 3. A position past the end or a negative
    // one gives nullptr.
    EXPECT_EQ(party.Member(1)->Id, 3);
    EXPECT_EQ(party.Member(3), nullptr);
    EXPECT_EQ(party.Member(-1), nullptr);
    // Actor 40 has no record, so adding it raises "Invalid Hero".
    EXPECT_EQ(MessageOf([&] { party.AddMember(40); }), "Invalid Hero");
}

TEST_F(PartyInfoTest, ASaveIsReadWithinRange) {
    world_.Start();
    // Each case reloads the party from raw chunks. The expectations bound the counts by the stored
    // data and by the limits of four members and 99 pieces, drop unknown ids, and clamp gold to
    // 0..999999.
    const struct {
        const char* name;
        Bytes saved;
        std::vector<std::int32_t> members;
        Inventory held;
        std::int32_t gold;
    } cases[] = {
        {"an empty party stays empty", RawRecord({{1, {0x00}}, {2, {}}, {11, {0x00}}, {12, {}}}), {}, {}, 0},
        {"without the count chunks the starting party stays", RawRecord({}), {2, 1}, {}, 0},
        {"seven members keep the first four, repeats and unknown actors dropped",
         RawRecord({{1, {0x07}}, {2, {3, 0, 3, 0, 40, 0, 1, 0, 5, 0, 6, 0, 2, 0}}}),
         {3, 1, 5, 6},
         {},
         0},
        {"a count beyond the stored ids", RawRecord({{1, {0x04}}, {2, {3, 0}}}), {3}, {}, 0},
        {"items are sorted, merged and capped, unknown ones dropped",
         RawRecord(
             {{11, {0x05}}, {12, {7, 0, 3, 0, 7, 0, 99, 0, 4, 0}}, {13, {200, 5, 3, 1, 0}}, {14, {0, 2, 0, 0, 0}}}),
         {2, 1},
         {{3, 5}, {7, 99}},
         0},
        {"gold above the cap", RawRecord({{21, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}}}), {2, 1}, {}, 999999},
        {"negative gold", RawRecord({{21, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}}), {2, 1}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // State does not carry over between loads. After the empty-party case, a record without
        // the count chunks brings back the starting members 2 and 1.
        testing::LoadFromBytes(*world_.party, c.saved);
        EXPECT_EQ(world_.party->Members, c.members);
        EXPECT_EQ(Held(), c.held);
        EXPECT_EQ(world_.party->Gold, c.gold);
    }
}

TEST_F(PartyInfoTest, SaveChunks) {
    world_.Start();
    TLcfgPartyInfo& party = *world_.party;
    // With no members and no items, the member and inventory chunks are still written empty.
    // Fields at their defaults produce no chunk before the closing zero.
    party.Members = {};
    EXPECT_EQ(party.SaveToBytes(),
              (Bytes{0x01, 0x01, 0x00, 0x02, 0x00, 0x0B, 0x01, 0x00, 0x0C, 0x00, 0x0D, 0x00, 0x0E, 0x00, 0x00}));
    party.Members = {2};
    party.AddItem(3, 4);
    party.Gold = 300;
    party.Timer = 5;
    party.TimerRunning = true;
    party.Battles = 1;
    party.Defeats = 2;
    party.Escapes = 3;
    party.Victories = 4;
    party.Turn = 5;
    party.Steps = 6;
    // Each field that differs from its default appears as its own chunk, in ascending chunk order.
    // The single item entry is split across parallel id, count and uses lists.
    EXPECT_EQ(party.SaveToBytes(), (Bytes{
                                       0x01, 0x01, 0x01,        // one member
                                       0x02, 0x02, 0x02, 0x00,  // actor 2
                                       0x0B, 0x01, 0x01,        // one entry
                                       0x0C, 0x02, 0x03, 0x00,  // item 3
                                       0x0D, 0x01, 0x04,        // four of it
                                       0x0E, 0x01, 0x00,        // not used
                                       0x15, 0x02, 0x82, 0x2C,  // gold 300
                                       0x17, 0x01, 0x05,        // timer 5 frames
                                       0x18, 0x01, 0x01,        // running
                                       0x20, 0x01, 0x01,        // battles
                                       0x21, 0x01, 0x02,        // lost
                                       0x22, 0x01, 0x03,        // escaped
                                       0x23, 0x01, 0x04,        // won
                                       0x29, 0x01, 0x05,        // turn
                                       0x2A, 0x01, 0x06,        // steps
                                       0x00,
                                   }));
}

TEST_F(PartyInfoTest, TurnConditions) {
    world_.Start();
    const struct {
        const char* name;
        int period;
        int first;
        std::vector<int> matching;
    } cases[] = {
        {"period 0, turn 3", 0, 3, {3}},
        {"period 2 from 1", 2, 1, {1, 3, 5, 7, 9, 11}},
        {"period 3 from 5", 3, 5, {5, 8, 11}},
    };
    // Each case scans turns 0 to 12. Period 0 matches only the first turn. Otherwise a turn
    // matches when it is at or after first and a whole number of periods past it: period 3 from 5
    // gives 5, 8 and 11.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> matching;
        for (int turn = 0; turn <= 12; ++turn) {
            world_.party->Turn = turn;
            if (world_.party->TurnMatches(c.period, c.first)) matching.push_back(turn);
        }
        EXPECT_EQ(matching, c.matching);
    }
}

TEST_F(PartyInfoTest, AveragesAndExhaustion) {
    world_.Start();
    TLcfgPartyInfo& party = *world_.party;
    // Level 1 of the default curves: 40 HP, 40 SP, agility 20.
    EXPECT_EQ(party.Exhaustion(), 0);
    // Members 2 and 1 both have agility 20 at level 1, so the average is 20.
    EXPECT_EQ(party.AverageAgility(), 20);
    world_.Actor(1).Hp = 20;
    world_.Actor(2).Hp = 20;
    world_.Actor(1).Sp = 0;
    world_.Actor(2).Sp = 0;
    // 100 - trunc((40/80 * 2 + 0/80) * 100 / 3) = 100 - 33
    EXPECT_EQ(party.Exhaustion(), 67);
    world_.Actor(2).RaiseLevel(3, false);
    // With actor 1 at level 1 and actor 2 raised to level 3, the average is (1 + 3) / 2 = 2.
    EXPECT_EQ(party.AverageLevel(), 2);
    party.Members.clear();
    // With no members, exhaustion is 100 and both averages fall back to 1.
    EXPECT_EQ(party.Exhaustion(), 100);
    EXPECT_EQ(party.AverageLevel(), 1);
    EXPECT_EQ(party.AverageAgility(), 1);
}

TEST_F(PartyInfoTest, ItemUseDependsOnTheScene) {
    // The extra items and skills are created before Start so that the started world includes them.
    // The healing scroll uses a skill that affects HP, and the warp scroll uses a teleport skill.
    TLcfItemItem& seed = world_.NewItem(TItemKind::Seed);
    TLcfItemItem& mapOnly = world_.NewItem(TItemKind::Medicine);
    mapOnly.MapOnly = true;
    TLcfItemItem& lever = world_.NewItem(TItemKind::SwitchItem);
    TLcfSkillItem& heal = world_.NewSkill(4);
    heal.AffectsHp = true;
    TLcfItemItem& healScroll = world_.NewItem(TItemKind::Special);
    healScroll.SkillId = heal.Id;
    TLcfSkillItem& warp = world_.NewSkill();
    warp.Kind = static_cast<std::uint8_t>(TSkillKind::Teleport);
    TLcfItemItem& warpScroll = world_.NewItem(TItemKind::Special);
    warpScroll.SkillId = warp.Id;
    const int sword = world_.NewItem(TItemKind::Weapon).Id;
    world_.Start();
    bool& aloft = world_.aloft;
    // In these cases, seeds and switch items work in the menu but not in battle. Medicine works in
    // battle unless it is map-only, but not on the field. Weapons and item 0 never work.
    const struct {
        const char* name;
        std::uint8_t scene;
        std::function<void()> arrange;
        int item;
        bool usable;
    } cases[] = {
        {"a seed in the menu", SceneNumber::Menu, [] {}, seed.Id, true},
        {"a seed in battle", SceneNumber::Battle, [] {}, seed.Id, false},
        {"map-only medicine in battle", SceneNumber::Battle, [] {}, mapOnly.Id, false},
        {"medicine in battle", SceneNumber::Battle, [] {}, 2, true},
        {"a switch item on the map", SceneNumber::Menu, [] {}, lever.Id, true},
        {"a switch item in battle", SceneNumber::Battle, [] {}, lever.Id, false},
        {"a healing scroll in the menu", SceneNumber::Menu, [] {}, healScroll.Id, true},
        {"a healing scroll when nobody can act", SceneNumber::Menu,
         [&] {
             // Adding state 1 to both members gives the case "nobody can act", so the healing
             // scroll becomes unusable.
             world_.Actor(1).AddState(1);
             world_.Actor(2).AddState(1);
         },
         healScroll.Id, false},
        {"a teleport scroll with a target", SceneNumber::Menu, [&] { world_.teleport->SetTarget(4, 0, 0, false, 0); },
         warpScroll.Id, true},
        {"a teleport scroll aloft", SceneNumber::Menu,
         [&] {
             world_.teleport->SetTarget(4, 0, 0, false, 0);
             aloft = true;
         },
         warpScroll.Id, false},
        {"a weapon", SceneNumber::Menu, [] {}, sword, false},
        {"medicine on the field", SceneNumber::Field, [] {}, 2, false},
        {"item 0", SceneNumber::Menu, [] {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The actors, the teleport target and the aloft flag are reset for each case. This stops
        // one case's arrange step from affecting the next case.
        world_.actors->Reset();
        world_.teleport->Reset();
        aloft = false;
        world_.system.Scene = c.scene;
        c.arrange();
        EXPECT_EQ(world_.party->CanUseItem(c.item), c.usable);
    }
    // Item 500 does not exist, so CanUseItem raises "Invalid Item", whereas item 0 above just
    // returns false.
    EXPECT_EQ(MessageOf([&] { static_cast<void>(world_.party->CanUseItem(500)); }), "Invalid Item");
}

// A 192 x 192 face set whose face n is filled with palette index n + 1.
std::string FaceSet() {
    OrvaleImage image;
    image.Width = 192;
    image.Height = 192;
    image.Pixels.resize(192 * 192);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 192; ++x) {
            // Face n fills the 48 x 48 cell at column n % 4, row n / 4. For example, pixel (100,
            // 60) is in column 2, row 1, which is face 6, and it holds 7. Value 0 never occurs in
            // the set.
            image.Pixels[static_cast<std::size_t>(y * 192 + x)] = static_cast<std::uint8_t>((y / 48) * 4 + x / 48 + 1);
        }
    }
    // The image is encoded as BMP and returned as a string so that the fixture's file store can
    // hold it.
    const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
    return {bytes.begin(), bytes.end()};
}

TEST_F(PartyInfoTest, FacesFollowTheMembersPositions) {
    // The face set and the file source are both installed before Start, so faces can load when
    // members join.
    world_.game.Write("FaceSet/faces.bmp", FaceSet());
    world_.context.Files = &world_.files;
    const std::pair<int, int> faces[] = {{1, 0}, {2, 5}, {3, 11}};  // actor, face index
    for (const auto& [actor, index] : faces) {
        world_.ActorRecord(actor).FaceName = "faces";
        world_.ActorRecord(actor).FaceIndex = index;
    }
    world_.Start();
    TLcfgPartyInfo& party = *world_.party;
    party.AddMember(3);
    // Members 2, 1, 3: faces 5, 0 and 11, each sheet filled with face + 1.
    const auto colour = [&](int position) { return party.FaceSheet(position).ScanLine(24)[24]; };
    EXPECT_EQ(colour(0), 6);
    EXPECT_EQ(colour(1), 1);
    EXPECT_EQ(colour(2), 12);
    // Removing actor 2 moves the other sheets forward with their members, so position 0 now shows
    // actor 1's face.
    party.RemoveMember(2);
    EXPECT_EQ(colour(0), 1);
    EXPECT_EQ(colour(1), 12);
    world_.ActorRecord(4).FaceName = "missing";
    // A missing face set makes AddMember fail with a message that names the path under FaceSet.
    EXPECT_NE(MessageOf([&] { party.AddMember(4); }).find("FaceSet/missing"), std::string::npos);
}

// A face index outside the 16 faces of a set (from an event or a save)
// shows no face instead of reaching outside the picture.
TEST_F(PartyInfoTest, FaceIndicesOutsideTheSetShowNoFace) {
    world_.game.Write("FaceSet/faces.bmp", FaceSet());
    world_.context.Files = &world_.files;
    world_.Start();
    TLcfgPartyInfo& party = *world_.party;
    // The indices tested are one below 0, one past the 16 faces, and two very large values.
    for (const int index : {-1, 16, 536870911, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(index);
        world_.ActorRecord(1).FaceName = "faces";
        world_.ActorRecord(1).FaceIndex = index;
        // Removing and re-adding actor 1 rebuilds its face sheet from the new index.
        party.RemoveMember(1);
        party.AddMember(1);
        const int position = party.PositionOf(1);
        ASSERT_GE(position, 0);
        // No face in the set uses 0, so 0 means nothing was copied from the picture.
        EXPECT_EQ(party.FaceSheet(position).ScanLine(24)[24], 0);
    }
}

}  // namespace
}  // namespace vandrel
