/*
 * Tests the map interpreter's data commands (switch and variable control) and the conditions of a
 * conditional branch by running short scripts through ScriptWorld and reading back switches,
 * variables, refresh counts and error messages. Each test is a table of cases run under
 * SCOPED_TRACE. The switch and variable tables build a fresh world per case. The party and
 * condition tables share one world and reset the value they check before each case.
 */
#include "script/CommandsData.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "data/LD_TestSupport.h"
#include "script/ScriptFixture.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MessageOf;
using testing::ScriptText;
using testing::ScriptWorld;

// Numbers of the commands the scripts below are built from with L.
constexpr int kSwitches = Code(TEventCode::ControlSwitches);
constexpr int kVariables = Code(TEventCode::ControlVariables);
constexpr int kBranch = Code(TEventCode::ConditionalBranch);
constexpr int kBranchEnd = Code(TEventCode::BranchEnd);

// Runs `text` to its end on the map interpreter.
void RunScript(ScriptWorld& w, const ScriptText& text) {
    // The script must be loaded before RunMap, which runs it to its end.
    w.LoadMap(text);
    w.mapScripter.RunMap();
}

// Going by the cases, the parameters are target kind (0 one switch, 1 a range, 2 the switch a
// variable names), first id, last id, and operation (0 on, 1 off, 2 toggle). For example, {1, 1,
// 3, 2} toggles switches 1 to 3: 1 turns on, 2 and 3 turn off, leaving {1}.
TEST(CommandsDataTest, ControlSwitches) {
    const struct {
        const char* name;
        std::vector<int> params;
        std::set<int> on;
    } cases[] = {
        {"one switch on", {0, 4, 0, 0}, {2, 3, 4}},
        {"one switch off", {0, 3, 0, 1}, {2}},
        {"toggle", {0, 2, 0, 2}, {3}},
        {"toggle an off switch", {0, 5, 0, 2}, {2, 3, 5}},
        {"a range", {1, 4, 6, 0}, {2, 3, 4, 5, 6}},
        {"a range toggled", {1, 1, 3, 2}, {1}},
        {"a range given backwards changes nothing", {1, 6, 4, 0}, {2, 3}},
        {"the switch named by variable 7", {2, 7, 0, 0}, {2, 3, 8}},
        {"switch 0 and below are ignored", {1, -2, 1, 0}, {1, 2, 3}},
        {"an unknown operation does nothing", {0, 4, 0, 3}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        // Switches 2 and 3 start on and variable 7 holds 8, so the by-variable case turns on
        // switch 8 and every expected set keeps 2 and 3 unless the command changes them.
        w.world.system.SetSwitch(2, true);
        w.world.system.SetSwitch(3, true);
        w.world.system.SetVariable(7, 8);
        RunScript(w, {L(kSwitches, 0, c.params)});
        std::set<int> on;
        // Starting the scan at -2 catches any write to ids at or below zero, which the "ignored"
        // case expects never to happen.
        for (int id = -2; id <= 20; ++id) {
            if (w.world.system.Switch(id)) on.insert(id);
        }
        EXPECT_EQ(on, c.on);
        // The world refreshes once per run, even when the command changes nothing.
        EXPECT_EQ(w.world.refreshes, 1);
    }
}

// A range ending at the largest int is cut at the id ceiling: the ceiling switch is on and the
// switch count equals the ceiling.
TEST(CommandsDataTest, AHugeSwitchRangeStopsAtTheIdCeiling) {
    ScriptWorld w;
    RunScript(w, {L(kSwitches, 0, {1, 1, 2147483647, 0})});
    EXPECT_TRUE(w.world.system.Switch(w.world.system.SwitchIdCeiling()));
    EXPECT_EQ(w.world.system.SwitchCount(), w.world.system.SwitchIdCeiling());
}

// Going by the cases, the parameters are target kind, first id, last id, operation (0 set, 1 add,
// 2 subtract, 3 multiply, 4 divide, 5 modulo), operand kind (0 constant, 1 variable, 2 the
// variable a variable names) and operand value. Results are held to ±999999, so 10 * 2000000000
// becomes 999999.
TEST(CommandsDataTest, ControlVariables) {
    // Variable 1 holds 10, variable 2 holds -7, variable 3 holds 0, variable 4 holds 2.
    const struct {
        const char* name;
        std::vector<int> params;
        std::vector<std::int32_t> values;  // variables 1..5 afterwards
    } cases[] = {
        {"set a constant", {0, 5, 0, 0, 0, 42}, {10, -7, 0, 2, 42}},
        {"add", {0, 1, 0, 1, 0, 5}, {15, -7, 0, 2, 0}},
        {"subtract a variable", {0, 1, 0, 2, 1, 2}, {17, -7, 0, 2, 0}},
        {"multiply", {0, 2, 0, 3, 0, 3}, {10, -21, 0, 2, 0}},
        {"divide truncates toward zero", {0, 2, 0, 4, 0, 2}, {10, -3, 0, 2, 0}},
        {"modulo keeps the sign of the variable", {0, 2, 0, 5, 0, 4}, {10, -3, 0, 2, 0}},
        {"dividing by a variable holding 0 divides by 1", {0, 1, 0, 4, 1, 3}, {10, -7, 0, 2, 0}},
        {"modulo 0 is modulo 1", {0, 1, 0, 5, 0, 0}, {0, -7, 0, 2, 0}},
        {"the variable named by a variable", {0, 5, 0, 0, 2, 4}, {10, -7, 0, 2, -7}},
        {"a range of targets", {1, 3, 5, 1, 0, 1}, {10, -7, 1, 3, 1}},
        {"targets named by a variable", {2, 4, 0, 0, 0, 9}, {10, 9, 0, 2, 0}},
        {"a product beyond 32 bits is clamped", {0, 1, 0, 3, 0, 2000000000}, {999999, -7, 0, 2, 0}},
        {"below the lower limit", {0, 2, 0, 2, 0, 999999}, {10, -999999, 0, 2, 0}},
        {"an unknown operation changes nothing", {0, 1, 0, 6, 0, 3}, {10, -7, 0, 2, 0}},
        {"an unknown operand kind is 0", {0, 1, 0, 0, 99, 3}, {0, -7, 0, 2, 0}},
    };
    // Each case gets a new world, so one case's result never feeds the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        TLcfgSystem& system = w.world.system;
        system.SetVariable(1, 10);
        system.SetVariable(2, -7);
        system.SetVariable(4, 2);
        RunScript(w, {L(kVariables, 0, c.params)});
        std::vector<std::int32_t> values;
        for (int id = 1; id <= 5; ++id) values.push_back(system.Variable(id));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(w.world.refreshes, 1);
    }
}

// Operand kind 3 draws between two bounds. 400 draws over the eight values 3..10 make a missed
// value very unlikely, and the set must hold exactly those.
TEST(CommandsDataTest, RandomOperandCoversItsRangeInEitherOrder) {
    ScriptWorld w;
    std::set<std::int32_t> seen;
    for (int draw = 0; draw < 400; ++draw) {
        RunScript(w, {L(kVariables, 0, {0, 1, 0, 0, 3, 10, 3})});
        seen.insert(w.world.system.Variable(1));
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    // With the full int range as bounds, the drawn value must still fall within the ±999999 limit.
    RunScript(w, {L(kVariables, 0, {0, 1, 0, 0, 3, -2147483647 - 1, 2147483647})});
    EXPECT_LE(std::abs(w.world.system.Variable(1)), 999999);
}

// Operand kinds checked here: 4 an item (query 0 held, 1 equipped), 5 an actor (0 level, 2 HP, 10
// weapon slot), 7 party values (0 gold, 2 size, 3 saves, 5 victories), 8 a battle monster, 6 a map
// character.
TEST(CommandsDataTest, PartyAndActorOperands) {
    ScriptWorld w;
    // Start the world again with two actors and items, actor 1 in the party.
    testing::PartyWorld& world = w.world;
    world.NewItem(TItemKind::Medicine);
    world.NewItem(TItemKind::Weapon);
    TLcfPlayerItem& hero = world.ActorRecord(1);
    hero.InitialLevel = 3;
    world.database.System().SetStartingMembers({1});
    world.Start();
    world.party->AddItem(1, 5);
    world.party->Gold = 250;
    world.party->Victories = 4;
    world.system.SaveCount = 6;
    world.Actor(1).Hp = 17;
    // Slot 0 gets item 2, the weapon made above, so "items equipped" for item 2 reads 1 and "actor
    // weapon slot" reads 2.
    world.Actor(1).SetEquipmentDirect(0, 2);
    const struct {
        const char* name;
        int kind, a, b;
        std::int32_t value;
        const char* error;
    } cases[] = {
        {"items held", 4, 1, 0, 5, "no error"},
        {"items equipped", 4, 2, 1, 1, "no error"},
        {"item, other query", 4, 1, 2, 0, "no error"},
        {"actor level", 5, 1, 0, 3, "no error"},
        {"actor HP", 5, 1, 2, 17, "no error"},
        {"actor weapon slot", 5, 1, 10, 2, "no error"},
        {"actor, other query", 5, 1, 15, 0, "no error"},
        {"unknown actor", 5, 9, 0, 0, "Invalid Hero"},
        {"gold", 7, 0, 0, 250, "no error"},
        {"party size", 7, 2, 0, 1, "no error"},
        {"saves", 7, 3, 0, 6, "no error"},
        {"victories", 7, 5, 0, 4, "no error"},
        {"a battle monster outside battle", 8, 1, 0, 0, "no error"},
        {"a character the map does not have", 6, 10001, 1, 0, "Invalid Event Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Variable 1 is cleared first, so a case that raises an error must leave it at 0.
        world.system.SetVariable(1, 0);
        EXPECT_EQ(MessageOf([&] { RunScript(w, {L(kVariables, 0, {0, 1, 0, 0, c.kind, c.a, c.b})}); }), c.error);
        EXPECT_EQ(world.system.Variable(1), c.value);
    }
}

// Each branch's body turns switch 9 on, so switch 9 afterwards tells whether the condition held.
// The first parameter picks the condition kind.
TEST(CommandsDataTest, Conditions) {
    ScriptWorld w;
    testing::PartyWorld& world = w.world;
    world.NewItem(TItemKind::Medicine);
    world.ActorRecord(1).Name = "Ana";
    world.ActorRecord(2);
    world.database.System().SetStartingMembers({1});
    world.Start();
    world.party->AddItem(1, 1);
    world.party->Gold = 100;
    // Timer 600 passes "at least 10 s" and fails "at most 9 s".
    world.party->Timer = 600;
    world.system.SetSwitch(1, true);
    world.system.SetVariable(1, 5);
    world.system.SetVariable(2, 5);
    // Vehicle 1 is the one the cases call the ship, so {7, 1} holds and {7, 0} does not.
    w.roster.Vehicle = 1;
    const struct {
        const char* name;
        std::vector<int> params;
        std::string text;
        bool holds;
    } cases[] = {
        {"switch on", {0, 1, 0}, "", true},
        {"switch off", {0, 1, 1}, "", false},
        {"variable = constant", {1, 1, 0, 5, 0}, "", true},
        {"variable >= variable", {1, 1, 1, 2, 1}, "", true},
        {"variable > constant", {1, 1, 0, 5, 3}, "", false},
        {"variable < constant", {1, 1, 0, 6, 4}, "", true},
        {"variable != constant", {1, 1, 0, 5, 5}, "", false},
        {"variable, unknown comparison", {1, 1, 0, 5, 6}, "", false},
        {"timer at least 10 s", {2, 10, 0}, "", true},
        {"timer at most 9 s", {2, 9, 1}, "", false},
        {"gold at least 100", {3, 100, 0}, "", true},
        {"gold at most 99", {3, 99, 1}, "", false},
        {"item held", {4, 1, 0}, "", true},
        {"item not held", {4, 1, 1}, "", false},
        {"actor in the party", {5, 1, 0}, "", true},
        {"actor not in the party", {5, 2, 0}, "", false},
        {"actor's name", {5, 1, 1}, "Ana", true},
        {"actor's level at least 2", {5, 1, 2, 2}, "", false},
        {"party rides the ship", {7, 1}, "", true},
        {"party rides the boat", {7, 0}, "", false},
        {"started by the decision button", {8}, "", false},
        {"unknown condition", {10}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared, so switch 9 must be cleared before every case or a true case would
        // leak into the next.
        world.system.SetSwitch(9, false);
        // The switch command sits at indent 1, inside the branch that BranchEnd closes.
        RunScript(w, {L(kBranch, 0, c.params, c.text), L(kSwitches, 1, {0, 9, 0, 0}), L(kBranchEnd, 0)});
        EXPECT_EQ(world.system.Switch(9), c.holds);
    }
    // Actor 7 and map character 10005 do not exist, and each condition names its own error.
    EXPECT_EQ(MessageOf([&] { RunScript(w, {L(kBranch, 0, {5, 7, 2, 1})}); }), "Invalid Hero");
    EXPECT_EQ(MessageOf([&] { RunScript(w, {L(kBranch, 0, {6, 10005, 2})}); }), "Invalid Event Name");
}

}  // namespace
}  // namespace vandrel
