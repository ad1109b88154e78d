/*
 * Tests common events: their reset values, the chunks they write and a sparse record loaded with
 * unrelated chunks. It also runs a full trip through the game database bytes and checks the
 * message both checked lookups raise.
 */
#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::ChunkIds;
using testing::LoadFromBytes;
using testing::RawRecord;

TEST(CommonEvent, ResetValuesAndScriptChunks) {
    TLcfCommonEventItem event(1);
    EXPECT_EQ(event.Trigger, 5);
    EXPECT_EQ(event.SwitchId, 1);
    // A reset script holds one line, and HasCommands reports false for it. After the load below,
    // Count is still 1.
    EXPECT_FALSE(event.HasCommands());
    // Trigger is always written; the script goes under chunks 21 and 22.
    EXPECT_EQ(ChunkIds(event.SaveToBytes()), (std::vector<int>{11, 21, 22}));

    // A record from a file that has only a name keeps the reset trigger.
    LoadFromBytes(event, RawRecord({{1, {'X'}}, {51, {0x09}}}));
    EXPECT_EQ(event.Name, "X");
    EXPECT_EQ(event.Trigger, 5);
    EXPECT_EQ(event.Script.Count(), 1) << "chunk 51 belongs to map event pages, not here";
}

TEST(CommonEvent, SurvivesTheDatabaseFile) {
    TLcfGameDatabase database;
    TLcfCommonEventItem& event = database.CommonEvents().Obtain(2);
    event.Name = "Clock";
    event.Trigger = static_cast<std::uint8_t>(TEventTrigger::Parallel);
    event.UseSwitch = true;
    event.SwitchId = 12;
    event.Script.Clear();
    event.Script.AddLine().Code = 11510;
    // The second, empty line is the script's end marker.
    event.Script.AddLine();

    TLcfGameDatabase loaded;
    loaded.LoadFromBytes(database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep));
    const TLcfCommonEventItem& clock = loaded.CommonEvents().Event(2);
    EXPECT_EQ(clock.Name, "Clock");
    // The Parallel trigger comes back as its stored value, 4.
    EXPECT_EQ(clock.Trigger, 4);
    EXPECT_TRUE(clock.UseSwitch);
    EXPECT_EQ(clock.SwitchId, 12);
    EXPECT_TRUE(clock.HasCommands());
    EXPECT_EQ(clock.Script.Line(0).Code, 11510);
}

TEST(CommonEvent, CheckedLookupsRaiseTheirMessage) {
    TLcfCommonEvent events;
    events.Obtain(1);
    EXPECT_EQ(events.EventAt(0).Id, 1);
    // EventAt(1) is one past the single event, and Event(2) names an id that was never obtained.
    // Both must throw with the same message.
    for (auto lookup : {+[](const TLcfCommonEvent& list) { (void)list.EventAt(1); },
                        +[](const TLcfCommonEvent& list) { (void)list.Event(2); }}) {
        try {
            lookup(events);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "Invalid Common Event");
        }
    }
}

}  // namespace
}  // namespace vandrel
