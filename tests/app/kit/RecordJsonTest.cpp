/*
 * Checks the JSON form of data records. Byte strings that are whole Shift-JIS stay readable
 * strings, and other byte strings keep their exact bytes. Fields are named by role and lists lead
 * with "id". Building a record from its JSON gives the same saved bytes, and members left out take
 * their reset values. Invalid JSON is rejected with a message beginning with the member's path,
 * and doubles and flags, non-finite values included, survive a trip through JSON text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/kit/RecordJson.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"

namespace vandrel::kit {
namespace {

// `plain` marks text that stays a JSON string. Strings with an invalid or incomplete Shift-JIS
// sequence, or a code that converts back to a different code, take another form so their bytes
// come back unchanged.
TEST(RecordJson, TextRoundTripsEveryByteString) {
    struct Case {
        const char* name;
        std::string bytes;
        bool plain;  // stays a readable JSON string
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "(OFF)", true},
        {"hiragana", "\x82\xA0\x82\xA2", true},
        {"half-width kana", "\xB1\xB2", true},
        {"NUL inside", std::string("a\0b", 3), true},
        {"lone lead byte", "\x82", false},
        {"lead byte then ascii",
         "\x82"
         "A",
         false},
        {"undefined single byte", "\xFF", false},
        {"text then invalid tail", "Hero\x81", false},
        // Two codes of one character: converting back picks the other one,
        // so the raw bytes must be kept.
        {"NEC-selected IBM extension", "\xED\x40", false},
    };
    for (const Case& c : cases) {
        const Json json = TextToJson(c.bytes);
        EXPECT_EQ(json.is_string(), c.plain) << c.name << ": " << json.dump();
        // The path argument is only for error messages and takes no part in the conversion.
        EXPECT_EQ(TextFromJson(json, "t"), c.bytes) << c.name;
        // The JSON text itself must be valid UTF-8 and read back unchanged.
        EXPECT_EQ(Json::parse(json.dump()), json) << c.name;
    }
}

TEST(RecordJson, RecordFieldsAreNamedByRole) {
    TLcfMusic music;
    music.FileName = "Town";
    music.Volume = 80;
    const Json json = RecordToJson(music);
    // The expected text shows the field order and the reset values of the fields left unset:
    // fadeIn 0, tempo 100 and balance 50.
    EXPECT_EQ(json.dump(), R"({"fileName":"Town","fadeIn":0,"volume":80,"tempo":100,"balance":50})");

    TLcfTestPlayer party;
    party.Obtain(2).EquipmentIds[0] = 7;
    const Json list = ListToJson(party);
    ASSERT_EQ(list.size(), 1u);
    // The id always comes first in a list element's object.
    EXPECT_EQ(list[0].begin().key(), "id");
    EXPECT_EQ(list[0]["id"], 2);
    // The first equipment slot appears under the role name weaponId, not as an index.
    EXPECT_EQ(list[0]["weaponId"], 7);
}

TEST(RecordJson, BuildsRecordsBackFromTheirJson) {
    TLcfSystem system;
    system.TitlePicture = "\x83\x5E\x83\x43\x83\x67\x83\x8B";  // katakana
    system.GameOverPicture = "\x82";                           // not valid Shift-JIS
    system.SetStartingMembers({3, 9});
    system.BattleEndShowTransition = 12;
    system.SystemSound(3).Balance = 0;
    system.TestPlayers.Obtain(4).Level = 30;
    // The fields set here cover text, invalid Shift-JIS, a member list, an integer field, a nested
    // sound and a nested list.
    system.SaveCounter = 41;

    const Json json = RecordToJson(system);
    TLcfSystem built;
    RecordFromJson(json, built, "system");
    // Equal saved bytes show every field came back, not only the ones checked below.
    EXPECT_EQ(built.SaveToBytes(), system.SaveToBytes());
    // StartingMember is indexed from 0, so index 1 is the second member set above, 9.
    EXPECT_EQ(built.StartingMember(1), 9);
    EXPECT_EQ(built.SystemSound(3).Balance, 0);
    EXPECT_EQ(built.TestPlayers.Find(4)->Level, 30);

    // Members left out keep their reset values.
    TLcfMusic music;
    music.Volume = 3;
    RecordFromJson(Json::parse(R"({"tempo": 150})"), music, "m");
    // RecordFromJson resets the record before reading, so the volume of 3 set above is replaced by
    // the reset value of 100.
    EXPECT_EQ(music.Volume, 100);
    EXPECT_EQ(music.Tempo, 150);
}

TEST(RecordJson, RejectsJsonThatDescribesNoValidRecord) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;
    };
    // Each message is the start of the expected error, path first, so these cases fix the message
    // prefix and leave the rest of the wording open.
    const Case cases[] = {
        {"unknown member", R"({"volumme": 3})", "system.volumme: no such field"},
        {"not an object", R"([1])", "system: expected an object"},
        {"integer as text", R"({"boatIndex": "3"})", "system.boatIndex: expected an integer"},
        {"integer out of range", R"({"boatIndex": 2147483648})", "system.boatIndex: expected an integer from"},
        {"fraction as integer", R"({"boatIndex": 1.5})", "system.boatIndex: expected an integer"},
        {"block of the wrong size", R"({"reserved82": "0102"})", "system.reserved82: expected 1 bytes"},
        {"odd hex", R"({"startingMembers": "010"})", "system.startingMembers: hex string of odd length"},
        {"bad hex", R"({"startingMembers": "zz"})", "system.startingMembers: not a hex string"},
        {"string as number", R"({"titlePicture": 5})", "system.titlePicture: expected a string"},
        {"text outside Shift-JIS", R"({"titlePicture": "\u00e9t\u00e9"})", "system.titlePicture: text has characters"},
        {"list element without id", R"({"testPlayers": [{"level": 2}]})", "system.testPlayers[0]: expected an object"},
        {"nested unknown member", R"({"titleMusic": {"speed": 1}})", "system.titleMusic.speed: no such field"},
    };
    for (const Case& c : cases) {
        TLcfSystem system;
        try {
            RecordFromJson(Json::parse(c.json), system, "system");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const JsonFormatError& error) {
            // rfind from position 0 matches only at the start, so this checks that the error
            // begins with the expected message.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.name << ": " << error.what();
        }
    }
}

// A record with the kinds the database records above do not use.
class DoubleAndFlagRecord : public TCatalogBaseItem {
public:
    // Maps each chunk id to a field, its reset value and its JSON name. The third argument is
    // ignored, and Flag serves both the byte and the bool.
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        switch (id) {
            case 1: data.Double(&Rate, 0.0, "rate"); break;
            case 2: data.Flag(&Byte, 0, "byte"); break;
            case 3: data.Flag(&Switch, false, "switch"); break;
        }
    }
    double Rate = 0.0;
    std::uint8_t Byte = 0;
    bool Switch = false;
};

TEST(RecordJson, DoublesAndFlagsRoundTripIncludingNonFiniteValues) {
    const double values[] = {0.1, -0.0, 1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        DoubleAndFlagRecord record;
        record.Rate = value;
        record.Byte = 200;
        record.Switch = true;
        // The JSON goes through text before it is read. JSON text has no literal for infinity or
        // NaN, so those values need a form that survives being written out.
        const Json json = Json::parse(RecordToJson(record).dump());
        DoubleAndFlagRecord built;
        RecordFromJson(json, built, "r");
        // The saved bytes are compared rather than the values, since NaN never equals itself and
        // -0.0 equals 0.0.
        EXPECT_EQ(built.SaveToBytes(), record.SaveToBytes()) << value;
        // The bool flag comes out as a JSON true.
        EXPECT_EQ(json["switch"], true);
    }
}

}  // namespace
}  // namespace vandrel::kit
