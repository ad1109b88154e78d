#include "script/Commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "script/EventCode.h"
#include "script/LGD_BattleScripter.h"
#include "script/ScriptFixture.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::Mark;
using testing::ScriptText;
using testing::ScriptWorld;

// Every code the event editor writes a command with, as its file format
// defines them; the interpreter must answer each. Lines that only give a
// script its structure (continuation lines, end lines) are not commands.
constexpr std::int32_t kCommandCodes[] = {
    0,     10110, 10120, 10130, 10140, 10150, 10210, 10220, 10230, 10310, 10320, 10330, 10410, 10420, 10430,
    10440, 10450, 10460, 10470, 10480, 10490, 10500, 10610, 10620, 10630, 10640, 10650, 10660, 10670, 10680,
    10690, 10710, 10720, 10730, 10740, 10810, 10820, 10830, 10840, 10850, 10860, 10870, 10910, 10920, 11010,
    11020, 11030, 11040, 11050, 11060, 11070, 11110, 11120, 11130, 11210, 11310, 11320, 11330, 11340, 11350,
    11410, 11510, 11520, 11530, 11540, 11550, 11560, 11610, 11710, 11720, 11740, 11750, 11810, 11820, 11830,
    11840, 11910, 11930, 11950, 11960, 12010, 12110, 12120, 12210, 12220, 12310, 12320, 12330, 12410, 12420,
    12510, 20140, 20710, 20711, 20712, 20720, 20721, 20730, 20731, 22010, 22210,
};
// The commands of a troop's battle pages.
constexpr std::int32_t kBattleCommandCodes[] = {13110, 13120, 13130, 13150, 13210, 13260, 13310, 13410, 23310};
// Lines that pass without a handler.
constexpr std::int32_t kStructureCodes[] = {20110, 20141, 20713, 22011, 22410};

TEST(CommandCoverageTest, EveryCommandHasAHandlerAndStructureLinesPass) {
    for (const std::int32_t code : kCommandCodes) {
        EXPECT_NE(FindCommandHandler(code), nullptr) << "map command " << code;
        EXPECT_NE(FindEventCode(code), nullptr) << "named for the tools: " << code;
    }
    for (const std::int32_t code : kBattleCommandCodes) {
        EXPECT_NE(FindCommandHandler(code), nullptr) << "battle command " << code;
        EXPECT_NE(FindEventCode(code), nullptr) << "named for the tools: " << code;
    }
    for (const std::int32_t code : kStructureCodes) {
        EXPECT_EQ(FindCommandHandler(code), nullptr) << "structure line " << code;
        EXPECT_NE(FindEventCode(code), nullptr) << "named for the tools: " << code;
    }
}

// A command of a newer editor or a damaged line: the script goes on.
TEST(CommandCoverageTest, AnUnknownCodeIsPassedOverLikeAComment) {
    const std::int32_t unknown[] = {1, 10111, 19999, 30000, -5, 2147483647};
    for (const std::int32_t code : unknown) {
        ASSERT_EQ(FindCommandHandler(code), nullptr) << code;
        ASSERT_EQ(FindEventCode(code), nullptr) << code;
        ScriptWorld w;
        // An unknown line at the outer level and one inside a branch, with
        // parameters and text it might carry.
        w.LoadMap({Mark(1), L(code, 0, {1, 2, 3}, "x"), Mark(2), L(Code(TEventCode::ConditionalBranch), 0, {0, 1, 0}),
                   L(code, 1), Mark(3, 1), L(Code(TEventCode::BranchEnd), 0), Mark(4)});
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), 124) << "code " << code << ": switch 1 is off, so the branch is skipped";
        EXPECT_FALSE(w.mapScripter.IsRunning()) << code;
    }
}

// One row of the documentation's table.
struct DocumentedCommand {
    std::string Command;
    std::string Name;
    std::string Handler;  // "Group::Function", or "none"
    std::string File;
    std::string RunsIn;
};

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(VANDREL_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kSteppedOverHeading = "## Commands a battle steps over";

// Reads the rows of a table of `doc` that match `row` (the first group the
// code) until `ends` says a line closes the table; hands each match to
// `take`. A line that looks like a row but does not read, and a code listed
// twice, fail the test.
void ReadTable(std::istream& doc, const std::regex& row, const std::function<bool(const std::string&)>& ends,
               const std::function<void(std::int32_t, const std::smatch&)>& take) {
    std::set<std::int32_t> seen;
    for (std::string line; std::getline(doc, line) && !ends(line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) {
            EXPECT_FALSE(line.starts_with("| ") && std::isdigit(static_cast<unsigned char>(line[2])))
                << "a row that does not read: " << line;
            continue;
        }
        const std::int32_t code = std::stoi(m[1]);
        EXPECT_TRUE(seen.insert(code).second) << "listed twice: " << code;
        take(code, m);
    }
}

std::map<std::int32_t, DocumentedCommand> DocumentedCommands() {
    std::map<std::int32_t, DocumentedCommand> rows;
    std::istringstream doc(ReadSource("docs/event-commands.md"));
    const std::regex row(
        R"(^\| (-?\d+) \| ([^|]+) \| `(\w+)` \| (?:`(\w+::\w+)`|(none)) \| (?:`([\w/.]+)`|—) \| ([^|]+) \|$)");
    ReadTable(
        doc, row, [](const std::string& line) { return line == kSteppedOverHeading; },
        [&rows](std::int32_t code, const std::smatch& m) {
            rows[code] = {m[2], m[3], m[4].matched ? m[4].str() : "none", m[6], m[7]};
        });
    return rows;
}

// The table of the commands a battle steps over: code to command and reason.
std::map<std::int32_t, std::pair<std::string, std::string>> DocumentedSteppedOver() {
    std::map<std::int32_t, std::pair<std::string, std::string>> rows;
    std::istringstream doc(ReadSource("docs/event-commands.md"));
    for (std::string line; std::getline(doc, line) && line != kSteppedOverHeading;) {
    }
    const std::regex row(R"(^\| (\d+) \| ([^|]+) \| ([^|]+) \|$)");
    ReadTable(
        doc, row, [](const std::string& line) { return line.starts_with("## "); },
        [&rows](std::int32_t code, const std::smatch& m) {
            rows[code] = {m[2], m[3]};
        });
    return rows;
}

// The dispatch table's source: code name to "Group::Function".
std::map<std::string, std::string> DispatchTable() {
    std::map<std::string, std::string> table;
    const std::string source = ReadSource("src/script/Commands.cpp");
    const std::regex entry(R"(\{TEventCode::(\w+), &(\w+::\w+)\})");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), entry); it != std::sregex_iterator(); ++it) {
        table[(*it)[1]] = (*it)[2];
    }
    return table;
}

// Enumerator names of the command codes, by number.
std::map<std::int32_t, std::string> CodeEnumerators() {
    std::map<std::int32_t, std::string> names;
    const std::string source = ReadSource("src/script/EventCode.h");
    const std::regex entry(R"(\n    (\w+) = (\d+),)");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), entry); it != std::sregex_iterator(); ++it) {
        names[std::stoi((*it)[2])] = (*it)[1];
    }
    return names;
}

TEST(CommandCoverageTest, TheDocumentedTableMatchesTheDispatchTable) {
    const auto rows = DocumentedCommands();
    const auto dispatch = DispatchTable();
    const auto enumerators = CodeEnumerators();
    ASSERT_FALSE(dispatch.empty());
    ASSERT_EQ(enumerators.size(), std::size(kEventCodes)) << "every code has its enumerator";

    // Every code the player knows has its row, and no row names another.
    for (const TEventCodeInfo& info : kEventCodes) {
        EXPECT_EQ(rows.count(CodeNumber(info.Code)), 1U) << "missing from the table: " << CodeNumber(info.Code);
    }
    std::set<std::int32_t> defined(std::begin(kCommandCodes), std::end(kCommandCodes));
    defined.insert(std::begin(kBattleCommandCodes), std::end(kBattleCommandCodes));
    defined.insert(std::begin(kStructureCodes), std::end(kStructureCodes));
    for (const std::int32_t code : defined) EXPECT_EQ(rows.count(code), 1U) << "missing from the table: " << code;

    const std::set<std::int32_t> battleOnly(std::begin(kBattleCommandCodes), std::end(kBattleCommandCodes));
    for (const auto& [code, row] : rows) {
        const TEventCodeInfo* info = FindEventCode(code);
        ASSERT_NE(info, nullptr) << "the table lists a code the player does not know: " << code;
        EXPECT_EQ(row.Name, info->Name) << code;
        const auto enumerator = enumerators.find(code);
        ASSERT_NE(enumerator, enumerators.end()) << code;
        const auto entry = dispatch.find(enumerator->second);
        if (row.Handler == "none") {
            EXPECT_EQ(FindCommandHandler(code), nullptr) << code << " has a handler the table does not name";
            EXPECT_EQ(entry, dispatch.end()) << code;
            continue;
        }
        EXPECT_NE(FindCommandHandler(code), nullptr) << code << " has no handler";
        ASSERT_NE(entry, dispatch.end()) << code << " is not in the dispatch table";
        EXPECT_EQ(row.Handler, entry->second) << code;
        // The handler is defined in the file the row names.
        const std::string group = row.Handler.substr(0, row.Handler.find("::"));
        const std::string function = row.Handler.substr(row.Handler.find("::") + 2);
        EXPECT_EQ(row.File, "src/script/" + group + ".cpp") << code;
        const std::string file = ReadSource(row.File);
        EXPECT_NE(file.find("namespace vandrel::" + group), std::string::npos) << row.File;
        EXPECT_NE(file.find("void " + function + "(TLcfgCommandCall&"), std::string::npos)
            << code << ": " << row.Handler << " is not defined in " << row.File;

        const std::string runsIn = battleOnly.count(code) != 0                   ? "battle only"
                                   : TLcfgBattleScripter::IsMapOnlyCommand(code) ? "map only"
                                                                                 : "map and battle";
        EXPECT_EQ(row.RunsIn, runsIn) << code;
    }
}

TEST(CommandCoverageTest, TheDocumentedCommandsABattleStepsOverAreTheOnesItStepsOver) {
    const auto commands = DocumentedCommands();
    const auto steppedOver = DocumentedSteppedOver();
    ASSERT_FALSE(steppedOver.empty()) << "the table is missing";
    for (const TEventCodeInfo& info : kEventCodes) {
        const std::int32_t code = CodeNumber(info.Code);
        EXPECT_EQ(steppedOver.count(code), TLcfgBattleScripter::IsMapOnlyCommand(code) ? 1U : 0U) << code;
    }
    for (const auto& [code, row] : steppedOver) {
        const auto command = commands.find(code);
        ASSERT_NE(command, commands.end()) << code;
        EXPECT_EQ(row.first, command->second.Command) << code;
        EXPECT_EQ(command->second.RunsIn, "map only") << code;
        EXPECT_GT(row.second.size(), 10U) << code << " says why";
    }
}

}  // namespace
}  // namespace vandrel
