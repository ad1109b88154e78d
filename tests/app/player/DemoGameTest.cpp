#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/kit/KitCommands.h"
#include "app/player/GameMain.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace vandrel {
namespace {

// The game folder that the build writes from demo/ (cmake/Demo.cmake).
const std::string kDemoFolder = std::string(VANDREL_BINARY_DIR) + "/demo/";

TEST(DemoGameTest, PassesTheKitCheck) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(kit::RunCheck({kDemoFolder}, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

// What the title, the menus and a new game will read first: the commands of
// the title, a starting party of existing actors and a start position inside
// a map that loads with its tileset.
TEST(DemoGameTest, HoldsWhatANewGameNeeds) {
    TLcfGameDatabase database;
    database.Load(kDemoFolder);
    for (const int word : {114, 115, 117, 106, 107, 108, 110, 112, 95}) {
        EXPECT_NE(database.Vocabulary().Word(word), "") << "vocabulary word " << word;
    }
    const TLcfSystem& system = database.System();
    ASSERT_GT(system.StartingMemberCount, 0);
    for (int i = 0; i < system.StartingMemberCount; ++i) {
        EXPECT_NE(database.Actors().Find(system.StartingMember(i)), nullptr) << "starting member " << i;
    }

    TLcfMapIndex tree;
    tree.Load(kDemoFolder);
    const TLcfMapStartPosition& start = tree.StartPosition;
    ASSERT_NE(start.PartyMapId, 0);
    TLcfMap map;
    map.SetGameFolder(kDemoFolder);
    map.SetChipSets(&database.ChipSets());
    map.LoadMap(start.PartyMapId);
    EXPECT_GE(start.PartyX, 0);
    EXPECT_LT(start.PartyX, map.Width);
    EXPECT_GE(start.PartyY, 0);
    EXPECT_LT(start.PartyY, map.Height);
}

TEST(DemoGameTest, RunsInThePlayer) {
    std::vector<std::string> arguments = {"vandrel", "--game", kDemoFolder, "--headless", "--frames", "120"};
    std::vector<char*> argv;
    argv.reserve(arguments.size());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(player::RunPlayer(static_cast<int>(argv.size()), argv.data(), out, err), 0);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vandrel
