// The demo's battles as its data sets them up: the encounters of the
// hollow, the Warden's event with its result cases, and the Warden's troop
// page that calls the hidden wisps in the second turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "script/EventCode.h"
#include "script/LGD_BattleScripter.h"
#include "script/ScriptFixture.h"
#include "shell/SceneHost.h"

namespace vandrel {
namespace {

const std::string kDemoFolder = std::string(VANDREL_BINARY_DIR) + "/demo/";
constexpr int kHollow = 4;
constexpr int kWardenTroop = 3;

class QuietBattle : public TLcfgBattleHost {
public:
    void ChangeBackdrop(const std::string&) override {}
    void AbortBattle() override {}
    void SceneSwitched(std::uint8_t) override {}
    void MonsterShown(int position) override { Shown.push_back(position); }
    std::vector<int> Shown;
};

TEST(DemoBattleTest, TheHollowHasEncountersAndItsOwnBackdrop) {
    TLcfMapIndex tree;
    tree.Load(kDemoFolder);
    const TLcfMapIndexItem* hollow = tree.Find(kHollow);
    ASSERT_NE(hollow, nullptr);
    EXPECT_EQ(hollow->BattleBackName, "Hollow");
    std::vector<std::int32_t> troops;
    for (int i = 0; i < hollow->Encounters.Count(); ++i) troops.push_back(hollow->Encounters.Items(i)->TroopId);
    EXPECT_EQ(troops, (std::vector<std::int32_t>{1, 2}));
}

TEST(DemoBattleTest, TheWardenStartsItsBattleWithResultCases) {
    TLcfGameDatabase database;
    database.Load(kDemoFolder);
    TLcfMap map;
    map.SetGameFolder(kDemoFolder);
    map.SetChipSets(&database.ChipSets());
    map.LoadMap(kHollow);
    const TLcfEventItem* warden = nullptr;
    for (int i = 0; i < map.Events.Count(); ++i) {
        if (map.Events.Items(i)->Name == "Bog Warden") warden = map.Events.Items(i);
    }
    ASSERT_NE(warden, nullptr);
    const TLcfEventScriptList& script = warden->Pages.Items(0)->Script;
    std::vector<int> codes;
    int troop = 0;
    for (int i = 0; i < script.Count(); ++i) {
        const TLcfEventScriptLine& line = script.Line(i);
        if (line.Code == CodeNumber(TEventCode::StartBattle)) troop = line.Param(1);
        if (line.Code >= CodeNumber(TEventCode::BattleVictoryCase) && line.Code <= CodeNumber(TEventCode::BattleResultEnd))
            codes.push_back(line.Code);
    }
    EXPECT_EQ(troop, kWardenTroop);
    EXPECT_EQ(codes, (std::vector<int>{20710, 20711, 20712, 20713}));
}

TEST(DemoBattleTest, TheWardenCallsItsWispsInTheSecondTurn) {
    testing::ScriptWorld w;
    w.world.database.Load(kDemoFolder);
    w.world.Start();
    w.world.system.Scene = SceneNumber::Battle;
    w.world.troop->SetUp(kWardenTroop);
    QuietBattle battle;
    TLcfgBattleScripter scripter(w.environment, battle);
    const TLcfMonGroupItem& troop = w.world.database.Troops().Group(kWardenTroop);
    ASSERT_FALSE(w.world.troop->GetByPosition(1).Present);
    ASSERT_FALSE(w.world.troop->GetByPosition(2).Present);

    w.world.party->Turn = 1;
    EXPECT_FALSE(scripter.StartNextPage(troop));
    w.world.party->Turn = 2;
    scripter.NewTurn();
    ASSERT_TRUE(scripter.StartNextPage(troop));
    w.scene.OpenShows = true;
    scripter.RunBattle();
    EXPECT_EQ(w.scene.Lines, std::vector<std::string>{"The Warden bellows: \"Rise, my wisps!\""});
    w.scene.Exists = false;
    scripter.RunBattle();
    EXPECT_FALSE(scripter.IsRunning());
    EXPECT_EQ(battle.Shown, (std::vector<int>{1, 2}));
    EXPECT_TRUE(w.world.troop->GetByPosition(2).Present);
    EXPECT_FALSE(scripter.StartNextPage(troop)) << "once in the turn";
    w.world.party->Turn = 3;
    scripter.NewTurn();
    EXPECT_FALSE(scripter.StartNextPage(troop)) << "and only in the second";
}

}  // namespace
}  // namespace vandrel
