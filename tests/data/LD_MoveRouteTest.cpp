/*
 * Checks movement routes: how commands encode with their name and numeric operands, and that route
 * comparison looks only at codes. It checks how loading uses the stored length chunk to decide how
 * many bytes to decode, raising on a command cut inside that length. It also checks that replacing
 * a route from raw bytes keeps only whole commands.
 */
#include <gtest/gtest.h>

#include "LD_TestSupport.h"
#include "data/LD_MoveRoute.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::LoadFromBytes;
using testing::RawRecord;

// The four commands cover the operand shapes used here: code 32 with one number, 34 with a name
// and one number, 12 with none, and 35 with a name and three numbers.
TEST(MoveRoute, CommandsEncodeWithTheirOperands) {
    TLcfMoveRoute route;
    route.Add({32, "", {5, 0, 0}});
    route.Add({34, "Hero", {2, 0, 0}});
    route.Add({12, "", {}});
    route.Add({35, "Bell", {80, 120, 40}});
    const Bytes expected = {
        0x20, 0x05,                                        // switch 5 on
        0x22, 0x04, 'H', 'e', 'r', 'o', 0x02,              // graphic "Hero", index 2
        0x0C,                                              // code 12
        0x23, 0x04, 'B', 'e', 'l', 'l', 0x50, 0x78, 0x28,  // sound "Bell" 80, 120, 40
    };
    const Bytes saved = route.SaveToBytes();
    TLcfMoveRoute loaded;
    LoadFromBytes(loaded, saved);
    EXPECT_EQ(loaded.Commands(), route.Commands());
    EXPECT_EQ(EncodeMoveRoute(route.Commands()), expected);
    // Chunk 11 holds the length of the bytes.
    EXPECT_EQ(saved[0], 11);
    // The length stored after the chunk header equals the 19 encoded bytes of the four commands.
    EXPECT_EQ(saved[2], expected.size());
}

// Operands are ignored, so 32 with 5 equals 32 with 6, while a different code or a different
// command count makes the routes unequal.
TEST(MoveRoute, RoutesCompareByCodesOnly) {
    TLcfMoveRoute a, b, c;
    a.Add({32, "", {5, 0, 0}});
    b.Add({32, "", {6, 0, 0}});
    c.Add({33, "", {5, 0, 0}});
    EXPECT_TRUE(a.SameCodes(b));
    EXPECT_FALSE(a.SameCodes(c));
    c.Add({0, "", {}});
    EXPECT_FALSE(c.SameCodes(a)) << "different lengths";
}

// The length chunk alone decides how much is decoded. Without it the route is empty even though
// bytes follow. A length of 1 keeps only the first code. A length past the bytes decodes just what
// is there, and a negative length gives nothing. A command cut short within the length raises.
TEST(MoveRoute, LoadingDecodesOnlyTheStoredLength) {
    struct Case {
        const char* name;
        Bytes record;
        std::vector<std::int32_t> codes;  // empty with `raises`: the read error
        bool raises;
    };
    const Case cases[] = {
        {"no length chunk: empty even with bytes", RawRecord({{12, {0x01, 0x02}}}), {}, false},
        {"length shorter than the bytes", RawRecord({{11, {0x01}}, {12, {0x01, 0x02}}}), {1}, false},
        {"length beyond the bytes", RawRecord({{11, {0x20}}, {12, {0x01, 0x02}}}), {1, 2}, false},
        {"negative length", RawRecord({{11, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}, {12, {0x01}}}), {}, false},
        {"length without bytes", RawRecord({{11, {0x05}}}), {}, false},
        {"switch command without its id", RawRecord({{11, {0x01}}, {12, {0x20}}}), {}, true},
        {"sound name longer than the route", RawRecord({{11, {0x03}}, {12, {0x23, 0x09, 'a'}}}), {}, true},
        {"code cut inside", RawRecord({{11, {0x01}}, {12, {0x81}}}), {}, true},
    };
    // A raising case skips the code comparison through continue, so codes are compared only for
    // loads that finished.
    for (const Case& c : cases) {
        TLcfMoveRoute route;
        try {
            LoadFromBytes(route, c.record);
            EXPECT_FALSE(c.raises) << c.name << ": no error";
        } catch (const EReadError& error) {
            EXPECT_TRUE(c.raises) << c.name << ": " << error.Detail();
            EXPECT_STREQ(error.what(), "Stream read error");
            continue;
        }
        std::vector<std::int32_t> codes;
        for (const TLcfMoveRouteItem& command : route.Commands()) codes.push_back(command.Code);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

// The old command 7 is discarded. Code 12 and switch-off 33 with id 3 decode, while the graphic
// command whose name is cut off is dropped without the error that loading raises.
TEST(MoveRoute, ReplaceFromBytesKeepsTheCompleteCommands) {
    TLcfMoveRoute route;
    route.Add({7, "", {}});
    route.ReplaceFromBytes(Bytes{0x0C, 0x21, 0x03, 0x22, 0x05, 'a'});  // 12, switch 3 off, graphic cut off
    ASSERT_EQ(route.Count(), 2);
    EXPECT_EQ(route.Command(0).Code, 12);
    EXPECT_EQ(route.Command(1).Code, 33);
    EXPECT_EQ(route.Command(1).Values[0], 3);
}

}  // namespace
}  // namespace vandrel
