/*
 * Tests map event data. It covers how script lines encode to bytes and how parameters survive
 * count changes. It checks a page's script decoded from chunks 51 (length) and 52 (bytes) within
 * their bounds, and scripts decoded on first use. It also covers the event condition's actor
 * chunk, full event-list round trips, reset defaults and lookup messages. Each script must end in
 * an end marker, a line whose code, indent, text and parameter count are all empty. Decoding adds
 * one when the bytes lack it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LD_TestSupport.h"
#include "data/LD_Event.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::ChunkIds;
using testing::LoadFromBytes;
using testing::RawRecord;

TEST(EventScript, LineEncodingAndParameterAccess) {
    TLcfEventScriptList script;
    script.Clear();
    TLcfEventScriptLine& line = script.AddLine();
    line.Code = 10110;
    line.Indent = 1;
    line.Text = "Hi";
    line.SetParamCount(3);
    line.SetParam(0, 5);
    line.SetParam(1, 300);
    line.SetParam(2, -1);
    line.SetParam(3, 77);  // beyond the count: ignored
    script.AddLine();      // end marker; `line` is stale from here on

    // Each number is written 7 bits per byte, with the high bit set on every byte but the last. So
    // 0xCE 0x7E is 78 * 128 + 126 = 10110, and 0x82 0x2C is 2 * 128 + 44 = 300. A value of -1 goes
    // out as its 32-bit pattern in five bytes.
    EXPECT_EQ(script.Encode(), (Bytes{
                                   0xCE, 0x7E,                    // code 10110
                                   0x01,                          // indent 1
                                   0x02, 'H',  'i',               // text
                                   0x03,                          // three parameters
                                   0x05,                          // 5
                                   0x82, 0x2C,                    // 300
                                   0x8F, 0xFF, 0xFF, 0xFF, 0x7F,  // -1
                                   0x00, 0x00, 0x00, 0x00,        // end marker
                               }));
    TLcfEventScriptLine& first = script.Line(0);
    // Reads outside 0 to count - 1 give 0 rather than failing.
    EXPECT_EQ(first.Param(3), 0);
    EXPECT_EQ(first.Param(-1), 0);

    // Growing the count keeps the existing values, so parameter 2 still holds -1 and the new
    // parameters 3 and 4 start at 0.
    first.SetParamCount(5);
    EXPECT_EQ(first.Param(2), -1);
    EXPECT_EQ(first.Param(4), 0) << "new parameters start at 0";

    TLcfEventScriptList copy;
    // Assign copies each line with its text and all of its parameters.
    copy.Assign(script);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Line(0).Text, "Hi");
    EXPECT_EQ(std::vector(copy.Line(0).Params().begin(), copy.Line(0).Params().end()),
              (std::vector<std::int32_t>{5, 300, -1, 0, 0}));
}

// A line keeps a few parameters in itself and more elsewhere; changing the
// count across that limit must keep the values and zero what is new.
TEST(EventScript, ParameterCountChangesKeepValues) {
    struct Step {
        int count;
        int setIndex;  // -1: nothing is set after the change
        std::vector<std::int32_t> expected;
    };
    // The steps run in order on one line, so each starts from the count the previous step left.
    // The 9 set at index 8 survives the growth to 10 and is dropped by the shrink to 7. Growing
    // back to 9 then gives a fresh 0 in that place.
    const Step steps[] = {
        {3, -1, {1, 2, 3}},
        {9, 8, {1, 2, 3, 0, 0, 0, 0, 0, 9}},
        {10, -1, {1, 2, 3, 0, 0, 0, 0, 0, 9, 0}},
        {7, -1, {1, 2, 3, 0, 0, 0, 0}},
        {9, -1, {1, 2, 3, 0, 0, 0, 0, 0, 0}},  // the dropped 9 does not come back
        {4, -1, {1, 2, 3, 0}},
        {0, -1, {}},
        {2, -1, {0, 0}},
    };
    TLcfEventScriptLine line;
    line.SetParams({1, 2, 3});
    for (const Step& step : steps) {
        line.SetParamCount(step.count);
        if (step.setIndex >= 0) line.SetParam(step.setIndex, 9);
        EXPECT_EQ(std::vector(line.Params().begin(), line.Params().end()), step.expected) << step.count;
    }

    // The copy starts with the two zero parameters left by the last step and is then assigned an
    // eight-parameter line. So assignment must replace parameter storage of a different size, and
    // a later change to line must not reach the copy.
    TLcfEventScriptLine copy = line;
    line.SetParams({4, 5, 6, 7, 8, 9, 10, 11});
    copy = line;
    line.SetParam(7, 0);
    EXPECT_EQ(copy.Param(7), 11) << "a copy owns its parameters";
    EXPECT_EQ(copy.ParamCount(), 8);
}

// A map event page carries its script under chunks 51 (length) and 52
// (bytes). Each case loads a page record and looks at the decoded script.
TEST(EventScript, DecodingIsBoundedByTheStoredBytes) {
    struct Case {
        const char* name;
        Bytes page;
        int lines;               // -1: loading raises the read error
        std::int32_t firstCode;  // of line 0 when it loads
    };
    const Bytes lineWithCode7 = {0x07, 0x00, 0x00, 0x00};
    // Decoding reads at most the smaller of the length in chunk 51 and the bytes in chunk 52. A
    // length of 64 over 8 bytes reads the code-7 line and the stored end marker. A length of 4
    // over 8 bytes reads only the code-7 line and then adds an end marker. A negative length
    // decodes nothing and leaves the reset script.
    const Case cases[] = {
        {"no script chunks: the reset script", RawRecord({}), 1, 0},
        {"bytes chunk present and empty, no length", RawRecord({{52, {}}}), 1, 0},
        {"length beyond the stored bytes", RawRecord({{51, {0x40}}, {52, {0x07, 0x00, 0x00, 0x00, 0, 0, 0, 0}}}), 2, 7},
        {"length shorter than the bytes", RawRecord({{51, {0x04}}, {52, {0x07, 0x00, 0x00, 0x00, 0x09, 0, 0, 0}}}), 2,
         7},
        {"negative length", RawRecord({{51, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}, {52, lineWithCode7}}), 1, 0},
        {"no end marker: one is added", RawRecord({{51, {0x04}}, {52, lineWithCode7}}), 2, 7},
        {"end marker indented: one is added", RawRecord({{51, {0x04}}, {52, {0x00, 0x02, 0x00, 0x00}}}), 2, 0},
        {"line cut inside its parameters", RawRecord({{51, {0x05}}, {52, {0x07, 0x00, 0x00, 0x02, 0x01}}}), -1, 0},
        {"text longer than the script", RawRecord({{51, {0x04}}, {52, {0x07, 0x00, 0x7F, 0x00}}}), -1, 0},
        {"parameter count beyond the bytes", RawRecord({{51, {0x04}}, {52, {0x07, 0x00, 0x00, 0x7F}}}), -1, 0},
        {"negative parameter count", RawRecord({{51, {0x08}}, {52, {0x07, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}}),
         -1, 0},
    };
    for (const Case& c : cases) {
        TLcfEventPageItem page(1);
        // A negative lines value marks a case whose load must throw EReadError.
        if (c.lines < 0) {
            try {
                LoadFromBytes(page, c.page);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const EReadError& error) {
                EXPECT_STREQ(error.what(), "Stream read error") << c.name;
            }
            continue;
        }
        LoadFromBytes(page, c.page);
        ASSERT_EQ(page.Script.Count(), c.lines) << c.name;
        EXPECT_EQ(page.Script.Line(0).Code, c.firstCode) << c.name;
        // Every script that loads ends in an end marker, whether it was stored or added.
        const TLcfEventScriptLine& last = page.Script.Line(c.lines - 1);
        EXPECT_TRUE(last.Code == 0 && last.Indent == 0 && last.Text.empty() && last.ParamCount() == 0)
            << c.name << ": the script must end with the end marker";
    }
}

// A loaded script decodes its bytes when first used. Whatever is done to it
// first must give what it gives to a script decoded at once.
TEST(EventScript, FirstUseOfALoadedScriptActsOnItsLines) {
    // The bytes lack an end marker, so both the lazy and the eager decode must add one before any
    // use.
    const Bytes bytes = {
        0xCE, 0x7E, 0x01, 0x02, 'H', 'i', 0x01, 0x05,  // code 10110, indent 1, "Hi", one parameter: 5
        0x07, 0x00, 0x00, 0x00,                        // code 7, no end marker
    };
    struct Case {
        const char* name;
        std::function<void(TLcfEventScriptList&)> use;
    };
    const Case cases[] = {
        {"count", [](TLcfEventScriptList& script) { (void)script.Count(); }},
        {"read a line", [](TLcfEventScriptList& script) { script.Line(0).Text += "!"; }},
        {"change a line", [](TLcfEventScriptList& script) { script.Line(script.Count() - 1).Code = 8; }},
        {"add a line", [](TLcfEventScriptList& script) { script.AddLine().Code = 9; }},
        {"clear", [](TLcfEventScriptList& script) { script.Clear(); }},
        {"reset", [](TLcfEventScriptList& script) { script.Reset(); }},
        {"encode", [](TLcfEventScriptList& script) { (void)script.Encode(); }},
        {"copy into another",
         [](TLcfEventScriptList& script) {
             // Assigning from a script that has not been decoded yet must copy its decoded lines,
             // and assigning back must replace them.
             TLcfEventScriptList copy;
             copy.Assign(script);
             copy.AddLine();
             script.Assign(copy);
         }},
    };
    // Each use runs once on a script set to decode later and once on a script decoded at once. The
    // two must then encode and count alike.
    for (const Case& c : cases) {
        TLcfEventScriptList later;
        later.DecodeOnFirstUse(bytes);
        TLcfEventScriptList now;
        now.Decode(bytes);
        c.use(later);
        c.use(now);
        EXPECT_EQ(later.Encode(), now.Encode()) << c.name;
        EXPECT_EQ(later.Count(), now.Count()) << c.name;

        // A reset script makes its end marker on first use too.
        TLcfEventScriptList reset;
        TLcfEventScriptList endMarker;
        // A reset script must act like a script decoded from a lone end marker.
        endMarker.Decode(Bytes{0x00, 0x00, 0x00, 0x00});
        c.use(reset);
        c.use(endMarker);
        EXPECT_EQ(reset.Encode(), endMarker.Encode()) << c.name << " after reset";
    }
}

TEST(EventCondition, ActorChunkIsReadAsOneWhenAbsentAndLeftOutOnlyForZero) {
    TLcfEventCondition condition;
    // Only the flags chunk is present, and it turns on the actor condition. The missing actor
    // chunk reads as actor 1.
    LoadFromBytes(condition, RawRecord({{1, {0x10}}}));
    EXPECT_EQ(condition.ActorId, 1);
    EXPECT_TRUE(condition.Has(TEventConditionFlag::Actor));
    EXPECT_FALSE(condition.Has(TEventConditionFlag::Item));
    EXPECT_EQ(ChunkIds(condition.SaveToBytes()), (std::vector<int>{1, 7})) << "actor 1 differs from the default 0";

    condition.ActorId = 0;
    EXPECT_EQ(ChunkIds(condition.SaveToBytes()), (std::vector<int>{1}));
    // The format cannot keep actor 0: it comes back as actor 1.
    TLcfEventCondition reloaded;
    LoadFromBytes(reloaded, condition.SaveToBytes());
    EXPECT_EQ(reloaded.ActorId, 1);
}

// Sets page fields away from their reset values, such as direction 1 instead of 2, pattern 0
// instead of 1 and speed 6 instead of 3, so the round trip exercises their chunks. The script ends
// with the added empty end-marker line.
void FillPage(TLcfEventPageItem& page) {
    page.Condition.Flags = 0x21;
    page.Condition.SwitchAId = 4;
    page.Condition.TimerSeconds = 30;
    page.CharsetName = "Hero";
    page.CharsetIndex = 3;
    page.Direction = 1;
    page.Pattern = 0;
    page.Translucent = 1;
    page.MoveType = static_cast<std::uint8_t>(TEventMoveType::Custom);
    page.MoveFrequency = 8;
    page.Trigger = static_cast<std::uint8_t>(TEventTrigger::Parallel);
    page.Layer = 1;
    page.ForbidOverlap = 1;
    page.AnimationType = static_cast<std::uint8_t>(TEventAnimationType::Spinning);
    page.MoveSpeed = 6;
    page.MoveRoute.Add({12, "", {}});
    page.MoveRoute.Add({32, "", {9, 0, 0}});
    page.MoveRoute.Repeat = false;
    page.Script.Clear();
    TLcfEventScriptLine& line = page.Script.AddLine();
    line.Code = 10110;
    line.Text = "Hello";
    page.Script.AddLine();
}

TEST(EventList, EveryFieldSurvivesSaveAndLoad) {
    TLcfEvent events;
    TLcfEventItem& event = events.Obtain(3);
    event.Name = "Guard";
    event.X = 12;
    event.Y = 499;
    FillPage(event.Pages.Obtain(1));
    FillPage(event.Pages.Obtain(2));
    // Page 2 differs from page 1 only in actor 4, so a mix-up of pages on load would show.
    event.Pages.Obtain(2).Condition.ActorId = 4;

    const Bytes saved = events.SaveToBytes();
    TLcfEvent loaded;
    ByteStream stream(saved);
    loaded.LoadFromStream(stream);
    // Saving the loaded list must reproduce the original bytes exactly.
    EXPECT_EQ(loaded.SaveToBytes(), saved);

    const TLcfEventItem& guard = loaded.Event(3);
    EXPECT_EQ(guard.Name, "Guard");
    EXPECT_EQ(guard.Y, 499);
    const TLcfEventPageItem& page = guard.Pages.Page(2);
    EXPECT_EQ(page.CharsetName, "Hero");
    EXPECT_EQ(page.Direction, 1);
    EXPECT_EQ(page.Pattern, 0);
    // The Spinning animation type comes back as its stored value, 5.
    EXPECT_EQ(page.AnimationType, 5);
    EXPECT_EQ(page.Condition.ActorId, 4);
    EXPECT_EQ(page.Condition.TimerSeconds, 30);
    ASSERT_EQ(page.MoveRoute.Count(), 2);
    EXPECT_EQ(page.MoveRoute.Command(1).Values[0], 9);
    EXPECT_FALSE(page.MoveRoute.Repeat);
    ASSERT_EQ(page.Script.Count(), 2);
    EXPECT_EQ(page.Script.Line(0).Text, "Hello");
}

TEST(EventList, ResetAndDefaults) {
    TLcfEventItem event(1);
    ASSERT_EQ(event.Pages.Count(), 1) << "a new event has page 1";
    const TLcfEventPageItem& page = event.Pages.PageAt(0);
    EXPECT_EQ(page.Direction, 2);
    EXPECT_EQ(page.Pattern, 1);
    EXPECT_EQ(page.MoveFrequency, 3);
    EXPECT_EQ(page.MoveSpeed, 3);
    EXPECT_EQ(page.Condition.ActorId, 1);
    // The one-byte settings and the script are always written; the rest is
    // left out at its defaults.
    EXPECT_EQ(ChunkIds(TLcfEventPageItem(1).SaveToBytes()),
              (std::vector<int>{2, 23, 25, 31, 33, 34, 35, 36, 41, 51, 52}));

    // Loading an event whose page list is absent keeps the reset page 1.
    LoadFromBytes(event, RawRecord({{1, {'A'}}}));
    EXPECT_EQ(event.Pages.Count(), 1);
}

TEST(EventList, CheckedLookupsRaiseTheirMessages) {
    TLcfEvent events;
    events.Obtain(1);
    // One event with its single reset page, so position 1, position -1 and page id 2 are all out
    // of range.
    const TLcfEventPage& pages = events.Event(1).Pages;
    struct Case {
        const char* name;
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {"page at position 1", [&] { (void)pages.PageAt(1); }, "Invalid Event Page"},
        {"page at position -1", [&] { (void)pages.PageAt(-1); }, "Invalid Event Page"},
        {"page id 2", [&] { (void)pages.Page(2); }, "Invalid Event Page"},
        {"event at position 1", [&] { (void)events.EventAt(1); }, "Invalid Event Name"},
        {"event id 0", [&] { (void)events.Event(0); }, "Invalid Event Name"},
    };
    for (const Case& c : cases) {
        // Page lookups and event lookups each raise their own message.
        EXPECT_EQ(testing::MessageOf(c.lookup), c.message) << c.name;
    }
}

}  // namespace
}  // namespace vandrel
