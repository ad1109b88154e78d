/*
 * Tests TLcfgGameContext. Parts asked for before Connect throw logic_error. Message lines queued
 * with no sink are held and handed to the first sink that is set, and swapping sinks returns the
 * one replaced. Battle formulas are released only by the object that installed them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "state/LGD_Unit.h"
#include "state/PartyFixture.h"

namespace vandrel {
namespace {

using testing::PartyWorld;

struct RecordedLines final : TLcfgMessageLines {
    void QueueMessage(const std::string& line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
};

TEST(GameContextTest, APartAskedForBeforeItIsConnectedRaises) {
    PartyWorld world;
    TLcfgGameContext bare(world.database, world.system, world.random);
    // Each accessor throws until Connect supplies the hosts; once they are connected, Refresh
    // reaches the world and its count rises to 1.
    EXPECT_THROW((void)bare.PartyOnMap(), std::logic_error);
    EXPECT_THROW((void)bare.Screen(), std::logic_error);
    EXPECT_THROW(bare.Refresh(), std::logic_error);
    EXPECT_THROW((void)bare.BattleFormulas(), std::logic_error);

    bare.Connect(TLcfgGameHosts{.PartyOnMap = world, .Screen = world, .EventPages = world});
    bare.Refresh();
    EXPECT_EQ(world.refreshes, 1);
}

TEST(GameContextTest, LinesQueuedWhileNoSceneTakesThemGoToTheNextThatDoes) {
    PartyWorld world;
    TLcfgGameContext context(world.database, world.system, world.random);
    context.QueueMessage("first");
    context.QueueMessage("");
    EXPECT_EQ(context.HeldMessageLines(), (std::vector<std::string>{"first", ""}));

    RecordedLines field;
    // Setting the first sink returns nullptr and passes on the held lines in order, the empty one
    // included, so nothing stays held.
    EXPECT_EQ(context.SetMessageLines(&field), nullptr);
    context.QueueMessage("second");
    EXPECT_EQ(field.Lines, (std::vector<std::string>{"first", "", "second"}));
    EXPECT_TRUE(context.HeldMessageLines().empty());

    // A scene that takes the lines for a while gives back the ones it replaced.
    RecordedLines battle;
    // While it is set, the battle sink receives only the lines queued after it took over.
    TLcfgMessageLines* replaced = context.SetMessageLines(&battle);
    context.QueueMessage("level up");
    EXPECT_EQ(replaced, &field);
    context.SetMessageLines(replaced);
    context.QueueMessage("third");
    EXPECT_EQ(battle.Lines, (std::vector<std::string>{"level up"}));
    EXPECT_EQ(field.Lines.back(), "third");
}

TEST(GameContextTest, FormulasAreReleasedOnlyByTheirOwner) {
    PartyWorld world;
    testing::FixedFormulas other;
    world.UseFixedFormulas();
    // Releasing with formulas that were never installed leaves the installed ones in place.
    world.context.ReleaseBattleFormulas(other);
    EXPECT_TRUE(world.context.HasBattleFormulas());
    world.context.ReleaseBattleFormulas(world.formulas);
    EXPECT_FALSE(world.context.HasBattleFormulas());
}

}  // namespace
}  // namespace vandrel
