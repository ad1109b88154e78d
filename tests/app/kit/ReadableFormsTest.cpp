/*
 * Checks the readable JSON forms of map files through the kit's dump and build commands. A sample
 * map with scripts, move routes and tile layers is dumped to named commands, text, operands and
 * rows of tile ids. It is then built back into the same bytes. Translator edits must change only
 * the edited text, and the older hex forms must still build. Mistakes in the readable forms must
 * be reported with the path of the member at fault.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/kit/KitCommands.h"
#include "app/kit/ReadableForms.h"
#include "data/LD_Map.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Empties the script, then copies each line's code, indent, text and parameters into a line made
// by AddLine, since lines enter a script only through AddLine.
void SetScript(TLcfEventScriptList& script, std::initializer_list<TLcfEventScriptLine> lines) {
    script.Clear();
    for (const TLcfEventScriptLine& line : lines) {
        TLcfEventScriptLine& added = script.AddLine();
        added.Code = line.Code;
        added.Indent = line.Indent;
        added.Text = line.Text;
        added.SetParams(line.Params());
    }
}

// Builds a standalone line for SetScript to copy.
TLcfEventScriptLine Line(std::int32_t code, std::int32_t indent, std::string text, std::vector<std::int32_t> params) {
    TLcfEventScriptLine line;
    line.Code = code;
    line.Indent = indent;
    line.Text = std::move(text);
    line.SetParams(std::move(params));
    return line;
}

// A map whose event holds a message, a cut-off Shift-JIS text, an
// unknown command, an embedded route and a page route with every operand
// kind; its second event's script lacks the end marker.
TLcfMap& SampleMap(TLcfMap& map) {
    map.Width = 4;
    map.Height = 3;
    // Width and height must be set before ResizeLayers so the layers are 4 by 3. SetTile takes x
    // then y: SetTile(1, 0, 5004) shows up in the dump as lowerLayer[0][1], and SetTile(3, 2,
    // 65535) as lowerLayer[2][3].
    map.ResizeLayers();
    map.Lower.SetTile(3, 2, 65535);
    map.Lower.SetTile(1, 0, 5004);
    map.Upper.SetTile(0, 1, 10001);
    TLcfEventPageItem& page = map.Events.Obtain(1).Pages.Obtain(1);
    // Code 31337 has no name, so it is dumped by code only. Its indent of -2 and its parameters at
    // the int32 extremes must still survive the round trip. The last line, code 0, is the end
    // marker.
    SetScript(page.Script, {
                               Line(10110, 0, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", {}),  // Shift-JIS greeting
                               Line(20110, 0, "Second line", {}),
                               Line(12410, 1, "cut \x82", {}),
                               Line(31337, -2, "", {-1, 2147483647, 0}),
                               Line(11330, 0, "", {10001, 3, 1, 0, 32, 5, 2}),
                               Line(0, 0, "", {}),
                           });
    // Each route command is code, name, then three integers; the dump shows only the operands a
    // code uses, so moveDown shows none and switchOn only switchId.
    page.MoveRoute.Add({2, "", {}});
    page.MoveRoute.Add({32, "", {7, 0, 0}});
    page.MoveRoute.Add({34, "Cat\x82", {3, 0, 0}});
    page.MoveRoute.Add({35, "Bell", {90, 110, 40}});
    // Code 99 lies past the last named route code (41), so it is dumped with its code alone.
    page.MoveRoute.Add({99, "", {}});
    page.MoveRoute.Repeat = false;
    // This script has no end marker; after a save and load the dump shows it ending in code 0.
    SetScript(map.Events.Obtain(4).Pages.Obtain(2).Script, {Line(10110, 0, "No end", {})});
    return map;
}

// Each test gets its own temporary folder, removed again in TearDown.
class ReadableFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("vandrel-kit-readable-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Writes the bytes under `name`, since the kit picks the file's kind partly from its name,
    // then runs the dump command and parses what it prints.
    Json Dump(const std::string& name, const Bytes& file) {
        platform::WriteWholeFile(PathOf(name), file);
        std::ostringstream out, err;
        EXPECT_EQ(RunDump({PathOf(name)}, out, err), 0) << err.str();
        return Json::parse(out.str());
    }

    // Builds `json`; the exit status, with the file in `built` and the
    // messages in `messages`.
    int Build(const Json& json, Bytes& built, std::string& messages) {
        const std::string text = json.dump(2);
        // The build command reads JSON from a file, so the text is written out first.
        platform::WriteWholeFile(PathOf("in.json"), Bytes(text.begin(), text.end()));
        // The old output is removed so that `built` can only ever hold what this build wrote.
        std::filesystem::remove(PathOf("out"));
        std::ostringstream out, err;
        const int status = RunBuild({PathOf("in.json"), PathOf("out")}, out, err);
        messages = err.str();
        if (status == 0) built = platform::ReadWholeFile(PathOf("out"));
        return status;
    }

    // For builds that must succeed; a failure is reported along with its messages and leaves the
    // result empty.
    Bytes Build(const Json& json) {
        Bytes built;
        std::string messages;
        EXPECT_EQ(Build(json, built, messages), 0) << messages;
        return built;
    }

    std::filesystem::path folder_;
};

TEST_F(ReadableFormsTest, MapDumpShowsScriptsRoutesAndLayersReadablyAndBuildsBackTheSameBytes) {
    TLcfMap map;
    // Saved once so the script without end marker is normalised.
    TLcfMap normalised;
    // The map is saved, loaded and saved again, so `file` already carries the end marker that
    // loading adds to event 4's script.
    normalised.LoadFromBytes(SampleMap(map).SaveToBytes(TLcfMap::SaveCounterMode::Keep));
    const Bytes file = normalised.SaveToBytes(TLcfMap::SaveCounterMode::Keep);

    const Json json = Dump("Map0001.lmu", file);
    // Rows run by y and columns by x, so the 4 by 3 layer dumps as three rows of four tile ids.
    EXPECT_EQ(json["lowerLayer"], Json::parse("[[0,5004,0,0],[0,0,0,0],[0,0,0,65535]]"));
    EXPECT_EQ(json["upperLayer"][1][0], 10001);
    const Json& page = json["events"][0]["pages"][0];
    // The readable script replaces the raw byte form, so neither scriptBytes nor scriptLength may
    // appear beside it.
    EXPECT_FALSE(page.contains("scriptBytes"));
    EXPECT_FALSE(page.contains("scriptLength"));
    const Json& script = page["script"];
    ASSERT_EQ(script.size(), 6u);
    EXPECT_EQ(script[0], Json::parse(R"({"code": 10110, "command": "showMessage", "indent": 0,
                                         "text": "こんにちは", "params": []})"));
    // Text that is not whole Shift-JIS, here a trailing lead byte, is dumped as a hex object
    // instead of a string.
    EXPECT_EQ(script[2]["text"], Json::parse(R"({"hex": "6375742082"})"));
    EXPECT_FALSE(script[3].contains("command")) << "code 31337 has no name";
    EXPECT_EQ(script[3]["params"], Json::parse("[-1, 2147483647, 0]"));
    EXPECT_EQ(page["moveRoute"]["commands"], Json::parse(R"([
        {"code": 2, "command": "moveDown"},
        {"code": 32, "command": "switchOn", "switchId": 7},
        {"code": 34, "command": "changeGraphic", "name": {"hex": "43617482"}, "index": 3},
        {"code": 35, "command": "playSound", "name": "Bell", "volume": 90, "tempo": 110, "balance": 40},
        {"code": 99}])"));
    // The second event's script, saved without an end marker, ends in code 0 after the normalising
    // save and load.
    EXPECT_EQ(json["events"][1]["pages"][0]["script"].back()["code"], 0);

    // Building the dump must give back exactly the normalised bytes.
    EXPECT_EQ(Build(json), file);
}

TEST_F(ReadableFormsTest, TranslatorEditsOneMessageTextAndNothingElseChanges) {
    TLcfMap map;
    // The file is the sample as first saved; the loads and saves below normalise the edited map
    // and the original alike.
    const Bytes file = SampleMap(map).SaveToBytes(TLcfMap::SaveCounterMode::Keep);
    Json json = Dump("Map0001.lmu", file);
    json["events"][0]["pages"][0]["script"][0]["text"] = "Hello there";

    TLcfMap edited;
    // Only the first message's text was changed in the JSON, so the built map should differ from
    // the original only there.
    edited.LoadFromBytes(Build(json));
    TLcfEventScriptLine& message = edited.Events.Find(1)->Pages.Find(1)->Script.Line(0);
    EXPECT_EQ(message.Text, "Hello there");
    // Putting the original text back must make the two maps save identically, which shows nothing
    // else moved.
    message.Text = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";
    TLcfMap original;
    original.LoadFromBytes(file);
    EXPECT_EQ(edited.SaveToBytes(TLcfMap::SaveCounterMode::Keep), original.SaveToBytes(TLcfMap::SaveCounterMode::Keep));
}

TEST_F(ReadableFormsTest, BuildStillTakesTheRawHexForms) {
    TLcfMap map;
    SampleMap(map);
    const Bytes file = map.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
    TLcfMap loaded;
    loaded.LoadFromBytes(file);
    // The raw forms are built from the un-normalised map, so the expected bytes are those of the
    // loaded and re-saved file.
    const Bytes expected = loaded.SaveToBytes(TLcfMap::SaveCounterMode::Keep);

    Json json = Dump("Map0001.lmu", file);
    json["lowerLayer"] = ToHex(map.Lower.ToBytes());
    Json& page = json["events"][0]["pages"][0];
    const Bytes script = map.Events.Find(1)->Pages.Find(1)->Script.Encode();
    // The readable script must be removed, since giving it together with scriptBytes is itself an
    // error.
    page.erase("script");
    page["scriptLength"] = script.size();
    page["scriptBytes"] = ToHex(script);
    const Bytes route = EncodeMoveRoute(map.Events.Find(1)->Pages.Find(1)->MoveRoute.Commands());
    page["moveRoute"].erase("commands");
    // The raw route form takes its byte count in "length" beside the hex "bytes".
    page["moveRoute"]["length"] = route.size();
    page["moveRoute"]["bytes"] = ToHex(route);
    EXPECT_EQ(Build(json), expected);
}

TEST_F(ReadableFormsTest, MistakesInReadableFormsAreReportedWithTheirPath) {
    TLcfMap map;
    const Json sample = Dump("Map0001.lmu", SampleMap(map).SaveToBytes(TLcfMap::SaveCounterMode::Keep));
    struct Case {
        const char* name;
        const char* pointer;  // JSON pointer of the member to replace
        const char* value;
        const char* message;
    };
    // Each case replaces one member of a good dump, and the build must fail with a message naming
    // that member's path. In "both forms", scriptBytes is added while script stays, so the two
    // forms clash.
    const Case cases[] = {
        {"stale command name", "/events/0/pages/0/script/0/code", "10120",
         "map.events[0].pages[0].script[0].command: \"showMessage\" is not the name of code 10120 "
         "(\"messageOptions\")"},
        {"command without code", "/events/0/pages/0/script/1", R"({"indent": 0})",
         "script[1]: expected an object with a \"code\""},
        {"misspelt line member", "/events/0/pages/0/script/1", R"({"code": 20110, "txt": "x"})",
         "script[1].txt: no such member"},
        {"parameter too large", "/events/0/pages/0/script/3/params/0", "2147483648", "script[3].params[0]"},
        {"text not Shift-JIS", "/events/0/pages/0/script/0/text", R"("☃")", "script[0].text"},
        {"script not an array", "/events/0/pages/0/script", "{}", "script: expected an array of commands"},
        {"both forms", "/events/0/pages/0/scriptBytes", R"("00000000")", "scriptBytes: give either this or \"script\""},
        {"operand of another code", "/events/0/pages/0/moveRoute/commands/0", R"({"code": 2, "switchId": 1})",
         "commands[0].switchId: no such member"},
        {"stale route name", "/events/0/pages/0/moveRoute/commands/0/command", R"("moveUp")", "commands[0].command"},
        {"missing row", "/lowerLayer", "[[0,0,0,0],[0,0,0,0]]", "map.lowerLayer: 2 rows for a map of height 3"},
        {"short row", "/upperLayer/2", "[1,2,3]", "map.upperLayer[2]: 3 tile ids for a map of width 4"},
        {"tile id too large", "/lowerLayer/0/0", "65536", "map.lowerLayer[0][0]: expected a tile id from 0 to 65535"},
        {"negative tile id", "/lowerLayer/0/0", "-1", "lowerLayer[0][0]"},
    };
    for (const Case& c : cases) {
        Json json = sample;
        // The JSON pointer replaces or adds the member in place, leaving the rest of the sample as
        // dumped.
        json[Json::json_pointer(c.pointer)] = Json::parse(c.value);
        Bytes built;
        std::string messages;
        EXPECT_EQ(Build(json, built, messages), 1) << c.name;
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.name << ": " << messages;
    }
}

TEST(ReadableFormsNames, EveryNamedCodeHasOneNameAndCodesWithoutNamesHaveNone) {
    // Named codes map to one name each; 10111 and route codes outside 0 to 41 map to no name and
    // give null.
    EXPECT_STREQ(EventCommandName(10110), "showMessage");
    EXPECT_STREQ(EventCommandName(0), "end");
    EXPECT_EQ(EventCommandName(10111), nullptr);
    EXPECT_STREQ(RouteCommandName(0), "moveUp");
    EXPECT_STREQ(RouteCommandName(41), "lessTranslucent");
    EXPECT_EQ(RouteCommandName(42), nullptr);
    EXPECT_EQ(RouteCommandName(-1), nullptr);
}

}  // namespace
}  // namespace vandrel::kit
