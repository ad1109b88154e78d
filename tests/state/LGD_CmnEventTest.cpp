/*
 * Checks the list of common events built from the database: each database entry becomes one item
 * with its id and an interpreter from the factory, parallel entries (trigger 4) step that
 * interpreter once per RunParallel, autostart entries (trigger 3) are offered through
 * AutostartScript, and the list saves and loads its interpreters. The fixture shapes the database
 * before Make builds the list, whose counter callback returns savedCounter_; saved processes are
 * expected back at 6, the database's counter, and not at 5.
 */
#include "state/LGD_CmnEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/LD_CmnEvent.h"
#include "platform/Exception.h"
#include "state/EventFixture.h"

namespace vandrel {
namespace {

using testing::FakeInterpreter;
using testing::FakeOf;
using testing::GiveCommands;

class CommonEventTest : public testing::EventFixture {
protected:
    CommonEventTest() {
        database_.CommonEvents().Clear();
        database_.System().SaveCounter = 6;
    }

    // Appends after earlier entries, so ids follow call order; with commands false the script
    // keeps only what Append gave it.
    TLcfCommonEventItem& NewCommon(std::uint8_t trigger, bool commands = true) {
        TLcfCommonEventItem& common = database_.CommonEvents().Append();
        common.Trigger = trigger;
        if (commands) GiveCommands(common.Script);
        return common;
    }

    // The list as the owner makes it once the database is shaped.
    TLcfgCommonEvent& Make() {
        // The lambda reads savedCounter_ each time the list asks, so a test may change it between
        // Make and a load; Make also drops any earlier list, so references into it must not be
        // kept.
        list_ = std::make_unique<TLcfgCommonEvent>(database_, system_, testing::FakeFactory(),
                                                   [this] { return savedCounter_; });
        return *list_;
    }

    FakeInterpreter& Fake(int index) { return *FakeOf(list_->EventAt(index).Interpreter.get()); }

    std::int32_t savedCounter_ = 6;
    std::unique_ptr<TLcfgCommonEvent> list_;
};

// Items keep database order whatever their trigger, so position i holds id i + 1; both positions
// just outside 0 to 2 raise.
TEST_F(CommonEventTest, EveryCommonEventHasItsItemAndInterpreter) {
    NewCommon(5);
    NewCommon(4);
    NewCommon(3);
    TLcfgCommonEvent& list = Make();
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.EventAt(i).Id, i + 1);
        EXPECT_NE(FakeOf(list.EventAt(i).Interpreter.get()), nullptr);
    }
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        try {
            (void)list.EventAt(index);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "Invalid Common Event");
        }
    }
}

// Only item 0 is parallel: it is loaded once, with event id 0 and 2 lines, then stepped on each
// call, while the autostart and called-only items never step.
TEST_F(CommonEventTest, OnlyParallelCommonEventsRunEachFrame) {
    NewCommon(4);
    NewCommon(3);
    NewCommon(5);
    TLcfgCommonEvent& list = Make();
    list.RunParallel();
    list.RunParallel();
    EXPECT_EQ(Fake(0).Loads, 1);
    EXPECT_EQ(Fake(0).EventId, 0);
    EXPECT_EQ(Fake(0).Lines, 2);
    EXPECT_EQ(Fake(0).Frames, 2);
    EXPECT_EQ(Fake(1).Frames, 0);
    EXPECT_EQ(Fake(2).Frames, 0);
}

// Switched off after it started, the process stays Running but unstepped, and switched on again it
// resumes without a second load.
TEST_F(CommonEventTest, TheConditionSwitchPausesAParallelProcessWhereItIs) {
    TLcfCommonEventItem& common = NewCommon(4);
    common.UseSwitch = true;
    common.SwitchId = 2;
    TLcfgCommonEvent& list = Make();
    list.RunParallel();
    EXPECT_FALSE(Fake(0).Running);
    system_.SetSwitch(2, true);
    list.RunParallel();
    EXPECT_EQ(Fake(0).Frames, 1);
    system_.SetSwitch(2, false);
    list.RunParallel();
    EXPECT_TRUE(Fake(0).Running);
    EXPECT_EQ(Fake(0).Frames, 1);
    system_.SetSwitch(2, true);
    list.RunParallel();
    EXPECT_EQ(Fake(0).Frames, 2);
    EXPECT_EQ(Fake(0).Loads, 1);
}

// Items run in list order, each reading the switch when its turn comes, so a switch turned by an
// earlier item counts at once and one turned by a later item only from the next call.
TEST_F(CommonEventTest, ASwitchTurnedByAParallelProcessCountsFromTheNextOneInTheList) {
    struct Case {
        const char* name;
        bool turnerFirst;
        int framesOfTheOtherInTheFirstFrame;
    };
    const Case cases[] = {
        {"the turner comes first: the other runs the same frame", true, 1},
        {"the turner comes last: the other runs from the next frame", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database_.CommonEvents().Clear();
        system_.SetSwitch(1, false);
        // The turner runs always; the other only while switch 1 is on.
        if (c.turnerFirst) NewCommon(4);
        TLcfCommonEventItem& other = NewCommon(4);
        other.UseSwitch = true;
        other.SwitchId = 1;
        if (!c.turnerFirst) NewCommon(4);
        TLcfgCommonEvent& list = Make();
        const int turner = c.turnerFirst ? 0 : 1;
        const int switched = 1 - turner;
        Fake(turner).OnFrame = [this] { system_.SetSwitch(1, true); };
        list.RunParallel();
        EXPECT_EQ(Fake(switched).Frames, c.framesOfTheOtherInTheFirstFrame);
        list.RunParallel();
        EXPECT_EQ(Fake(switched).Frames, c.framesOfTheOtherInTheFirstFrame + 1);
        Fake(turner).OnFrame = [this] { system_.SetSwitch(1, false); };
        list.RunParallel();
        list.RunParallel();
        // Turning off mirrors turning on: with the turner first the other stops at once, 1 + 1 = 2
        // frames; with it last the other runs once more, 0 + 2 = 2.
        EXPECT_EQ(Fake(switched).Frames, c.framesOfTheOtherInTheFirstFrame + (c.turnerFirst ? 1 : 2));
    }
}

// The switch is read on every call, so one list answers null, the script, then null again.
TEST_F(CommonEventTest, AutostartFollowsItsSwitchFromOneAskToTheNext) {
    NewCommon(4);
    TLcfCommonEventItem& autostart = NewCommon(3);
    autostart.UseSwitch = true;
    autostart.SwitchId = 3;
    TLcfgCommonEvent& list = Make();
    EXPECT_EQ(list.AutostartScript(), nullptr);
    system_.SetSwitch(3, true);
    EXPECT_EQ(list.AutostartScript(), &autostart.Script);
    system_.SetSwitch(3, false);
    EXPECT_EQ(list.AutostartScript(), nullptr);
}

TEST_F(CommonEventTest, AResetOrALoadLearnsTheTriggersOfTheDatabaseAnew) {
    NewCommon(5);
    TLcfgCommonEvent& list = Make();
    const std::vector<std::uint8_t> saved = list.SaveToBytes();
    database_.CommonEvents().Items(0)->Trigger = 4;
    TLcfCommonEventItem& autostart = NewCommon(3);

    // Reset builds from the database as it is now, so item 1 is parallel and item 2, appended
    // after Make, is autostart.
    list.Reset();
    list.RunParallel();
    EXPECT_EQ(Fake(0).Frames, 1);
    EXPECT_EQ(list.AutostartScript(), &autostart.Script);

    database_.CommonEvents().Items(0)->Trigger = 5;
    database_.CommonEvents().Items(1)->Trigger = 4;
    // The save is from when the list had one called-only item, yet loading takes triggers from the
    // database, so item 2 runs instead and no autostart entry remains.
    ByteStream in(saved);
    list.LoadFromStream(in);
    list.RunParallel();
    EXPECT_EQ(Fake(0).Frames, 0);
    EXPECT_EQ(Fake(1).Frames, 1);
    EXPECT_EQ(list.AutostartScript(), nullptr);
}

// The static check on a database entry and the list's check must agree; only trigger 3 with
// commands and, where a switch is used, that switch on qualifies.
TEST_F(CommonEventTest, AutostartIsWantedByAnAllowedAutostartEventWithCommands) {
    struct Case {
        const char* name;
        std::uint8_t trigger;
        bool commands;
        bool useSwitch;
        bool switchOn;
        bool wanted;
    };
    const Case cases[] = {
        {"autostart with commands", 3, true, false, false, true},
        {"autostart with only the end marker", 3, false, false, false, false},
        {"autostart, switch on", 3, true, true, true, true},
        {"autostart, switch off", 3, true, true, false, false},
        {"parallel", 4, true, false, false, false},
        {"called only", 5, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database_.CommonEvents().Clear();
        TLcfCommonEventItem& common = NewCommon(c.trigger, c.commands);
        common.UseSwitch = c.useSwitch;
        common.SwitchId = 1;
        system_.SetSwitch(1, c.switchOn);
        EXPECT_EQ(TLcfgCommonEventItem::WantsAutostart(common, system_), c.wanted);
        EXPECT_EQ(Make().WantsAutostart(), c.wanted);
    }
}

// Item 2 has nothing to run and is passed over; the answer is the address of the first qualifying
// entry's own Script.
TEST_F(CommonEventTest, TheFirstCommonEventWantingToStartIsTheOneGiven) {
    NewCommon(4);
    NewCommon(3, false);
    const TLcfCommonEventItem& first = NewCommon(3);
    NewCommon(3);
    EXPECT_EQ(Make().AutostartScript(), &first.Script);
}

TEST_F(CommonEventTest, EachItemSavesItsInterpreterAsChunkOne) {
    NewCommon(4);
    NewCommon(5);
    TLcfgCommonEvent& list = Make();
    // Fields left at their defaults are not written, which is why item 2's interpreter record is
    // the single end byte.
    Fake(0).Running = true;
    Fake(0).Frames = 3;
    const std::vector<std::uint8_t> expected = {
        0x02,              // two items
        0x01,              // id 1
        0x01, 0x07,        //   1 interpreter, 7 bytes:
        0x01, 0x01, 0x01,  //     running
        0x03, 0x01, 0x03,  //     3 frames
        0x00,              //     end of the interpreter
        0x00,              //   end of the item
        0x02,              // id 2
        0x01, 0x01, 0x00,  //   1 interpreter at its defaults
        0x00,              //   end of the item
    };
    EXPECT_EQ(list.SaveToBytes(), expected);
}

TEST_F(CommonEventTest, SavedProcessesReturnOnlyWhileTheDatabaseIsTheOneSaved) {
    NewCommon(4);
    NewCommon(4);
    const std::vector<std::uint8_t> saved = {
        0x01,                          // one item
        0x01,                          // id 1
        0x01, 0x07, 0x01, 0x01, 0x01,  //   interpreter: running,
        0x03, 0x01, 0x04, 0x00,        //     4 frames
        0x00,                          //   end of the item
    };
    struct Case {
        const char* name;
        std::int32_t savedCounter;
        bool restored;
    };
    const Case cases[] = {
        {"same database", 6, true},
        {"database saved by the editor since", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLcfgCommonEvent& list = Make();
        savedCounter_ = c.savedCounter;
        ByteStream stream(saved);
        list.LoadFromStream(stream);
        EXPECT_EQ(stream.Remaining(), 0u);
        // Items missing from the save are made afresh.
        ASSERT_EQ(list.Count(), 2);
        ASSERT_NE(FakeOf(list.EventAt(1).Interpreter.get()), nullptr);
        EXPECT_EQ(Fake(0).Running, c.restored);
        EXPECT_EQ(Fake(0).Frames, c.restored ? 4 : 0);
        list.RunParallel();
        // A restored running process goes on without a load; a dropped one, and item 2 that had no
        // record, load once on their first frame.
        EXPECT_EQ(Fake(0).Loads, c.restored ? 0 : 1);
        EXPECT_EQ(Fake(1).Loads, 1);
    }
}

// A save may list any number of items: only those of the database's common
// events are built, each with its interpreter.
TEST_F(CommonEventTest, ItemsTheDatabaseLacksArePassedOverUnbuilt) {
    NewCommon(4);
    NewCommon(4);
    int made = 0;
    TLcfgCommonEvent list(
        database_, system_,
        [&made] {
            ++made;
            return testing::FakeFactory()();
        },
        [this] { return savedCounter_; });
    // 120 items, each with an interpreter of 3 frames.
    std::vector<std::uint8_t> listed = {0x78};
    for (std::uint8_t id = 1; id <= 120; ++id) {
        // Per item: the id, chunk 1 of length 4 holding field 3 = 3 and its end, then the item's
        // end; 8 bytes in all.
        listed.insert(listed.end(), {id, 0x01, 0x04, 0x03, 0x01, 0x03, 0x00, 0x00});
    }
    // Under both counters the 118 records past the database are read over, and the factory is
    // called once per database item.
    for (std::int32_t counter : {6, 5}) {
        SCOPED_TRACE(counter);
        savedCounter_ = counter;
        made = 0;
        ByteStream stream(listed);
        list.LoadFromStream(stream);
        EXPECT_EQ(stream.Remaining(), 0u);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(made, 2);
    }
}

TEST_F(CommonEventTest, ADamagedListLeavesFreshItems) {
    NewCommon(4);
    TLcfgCommonEvent& list = Make();
    const std::vector<std::uint8_t> damaged = {0x05, 0x01, 0x01};  // five items in three bytes
    ByteStream stream(damaged);
    // Five items are promised but the stream ends inside the first, so reading raises EReadError,
    // and the list still holds its one item with an interpreter.
    EXPECT_THROW(list.LoadFromStream(stream), EReadError);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NE(FakeOf(list.EventAt(0).Interpreter.get()), nullptr);
}

}  // namespace
}  // namespace vandrel
