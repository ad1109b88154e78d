// The demo's battles as its data sets them up: the encounters of the
// hollow, the Warden's event with its result cases, and the Warden's troop
// page that calls the hidden wisps in the second turn.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "script/EventCode.h"
#include "script/LGD_BattleScripter.h"
#include "script/ScriptFixture.h"
#include "shell/SceneHost.h"

namespace vandrel {
namespace {

// The built demo game folder; the trailing slash matters because the loaders are given this string
// as the folder.
const std::string kDemoFolder = std::string(VANDREL_BINARY_DIR) + "/demo/";
constexpr int kHollow = 4;
constexpr int kWardenTroop = 3;

// A battle host that ignores backdrop, abort and scene calls and records the position of each
// monster shown. The wisp test reads that list to see which hidden monsters the troop page
// revealed.
class QuietBattle : public TLcfgBattleHost {
public:
    void ChangeBackdrop(const std::string&) override {}
    void AbortBattle() override {}
    void SceneSwitched(std::uint8_t) override {}
    void MonsterShown(int position) override { Shown.push_back(position); }
    std::vector<int> Shown;
};

// Reads the map tree only, without loading the map.
TEST(DemoBattleTest, TheHollowHasEncountersAndItsOwnBackdrop) {
    TLcfMapIndex tree;
    tree.Load(kDemoFolder);
    const TLcfMapIndexItem* hollow = tree.Find(kHollow);
    ASSERT_NE(hollow, nullptr);
    EXPECT_EQ(hollow->BattleBackName, "Hollow");
    std::vector<std::int32_t> troops;
    troops.reserve(static_cast<std::size_t>(hollow->Encounters.Count()));
    // Collects the troop ids of the hollow's encounters in their stored order; the demo holds
    // troops 1 and 2.
    for (int i = 0; i < hollow->Encounters.Count(); ++i) troops.push_back(hollow->Encounters.Items(i)->TroopId);
    EXPECT_EQ(troops, (std::vector<std::int32_t>{1, 2}));
}

// Finds the event by name; if several shared it, the last one found would be used. Only the script
// of its first page is scanned.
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
        // Parameter 1 of the start-battle line holds the troop, compared below with the Warden's
        // troop id.
        if (line.Code == CodeNumber(TEventCode::StartBattle)) troop = line.Param(1);
        // Keeps every code in the range from the victory case to the end of the result branch. The
        // expected list holds four ascending codes, each once, so every case appears in order and
        // none repeats.
        if (line.Code >= CodeNumber(TEventCode::BattleVictoryCase) &&
            line.Code <= CodeNumber(TEventCode::BattleResultEnd))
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
    // The Warden's troop is placed before the checks; positions 1 and 2 must start hidden for the
    // reveal to be seen.
    w.world.troop->SetUp(kWardenTroop);
    QuietBattle battle;
    TLcfgBattleScripter scripter(w.environment, battle);
    const TLcfMonGroupItem& troop = w.world.database.Troops().Group(kWardenTroop);
    ASSERT_FALSE(w.world.troop->GetByPosition(1).Present);
    ASSERT_FALSE(w.world.troop->GetByPosition(2).Present);

    // In turn 1 the page condition fails and no page starts.
    w.world.party->Turn = 1;
    EXPECT_FALSE(scripter.StartNextPage(troop));
    w.world.party->Turn = 2;
    // NewTurn runs before each new turn number. In turn 2 the page starts, and the checks after
    // the run show it cannot start again in the same turn.
    scripter.NewTurn();
    ASSERT_TRUE(scripter.StartNextPage(troop));
    // With OpenShows the message window opens, and the first RunBattle stops at the message. Once
    // the scene reports the window gone (Exists false), the second RunBattle finishes the page.
    w.scene.OpenShows = true;
    scripter.RunBattle();
    EXPECT_EQ(w.scene.Lines, std::vector<std::string>{"The Warden bellows: \"Rise, my wisps!\""});
    w.scene.Exists = false;
    scripter.RunBattle();
    EXPECT_FALSE(scripter.IsRunning());
    // Both wisps were shown in position order, and position 2 is now present.
    EXPECT_EQ(battle.Shown, (std::vector<int>{1, 2}));
    EXPECT_TRUE(w.world.troop->GetByPosition(2).Present);
    EXPECT_FALSE(scripter.StartNextPage(troop)) << "once in the turn";
    w.world.party->Turn = 3;
    scripter.NewTurn();
    // A turn 3 check proves the condition is the second turn only, not turn 2 or later.
    EXPECT_FALSE(scripter.StartNextPage(troop)) << "and only in the second";
}

// A battle message as a player reads it: the narrow space (byte 1) is drawn
// as a sliver, the waits "\\." and "\\|" not at all.
std::string Reading(const std::string& text) {
    // Drops every byte 1 and each backslash pair followed by '.' or '|', keeping all other text.
    // "Victory!\\|" reads "Victory!". A lone backslash at the very end is kept because of the
    // bounds check.
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x01') continue;
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '.' || text[i + 1] == '|')) {
            ++i;
            continue;
        }
        shown += text[i];
    }
    return shown;
}

// "%s  \001%d\001%s" and its kin: a name, two spaces, a label, the number
// between narrow spaces, then the word, which brings its own leading space.
std::string Numbered(const std::string& name, const std::string& label, int number, const std::string& word) {
    // For "Maren", label "", 5 and the damage word, this gives "Maren", two spaces, byte 1, "5",
    // byte 1, then the word; Reading turns it into "Maren  5" plus the word.
    return name + "  " + label + "\x01" + std::to_string(number) + "\x01" + word;
}

// Each battle message is assembled from the demo's words exactly as the
// battle assembles it; every one must read as an English sentence.
TEST(DemoBattleTest, EveryBattleMessageReadsAsASentence) {
    TLcfGameDatabase database;
    database.Load(kDemoFolder);
    const TLcfVocabulary& words = database.Vocabulary();
    const auto word = [&](int id) { return words.Word(id); };
    // States 1 and 2 are dereferenced without a check, so the demo must define both; their actor,
    // monster, recovery and already messages are joined below.
    const TLcfStatusItem& fallen = *database.States().Find(1);
    const TLcfStatusItem& poison = *database.States().Find(2);
    const struct {
        const char* what;
        std::string message;
        const char* reads;
    } cases[] = {
        {"appears", "Marsh Wisp" + word(1), "Marsh Wisp appears!"},
        {"first strike", word(2), "You caught them off guard!"},
        {"escaped", word(3), "The party got away."},
        {"no escape", word(4), "No way out!"},
        {"victory", word(5) + "\\|", "Victory!"},
        {"defeat", word(6), "The party has fallen..."},
        {"experience", std::to_string(16) + "\x01" + word(7) + "\\.", "16 experience points gained."},
        {"gold", word(8) + "\x01" + std::to_string(24) + word(95) + word(9) + "\\.", "Found 24G."},
        {"spoils", "Herb Tonic" + word(10) + "\\.", "Herb Tonic obtained!"},
        {"attack", "Maren" + word(11), "Maren attacks!"},
        {"critical on a monster", word(12), "A telling blow!"},
        {"critical on an actor", word(13), "A painful blow!"},
        {"defend", "Bog Warden" + word(14), "Bog Warden stands guard."},
        {"observe", "Bog Warden" + word(15), "Bog Warden watches closely."},
        {"charge", "Bog Warden" + word(16), "Bog Warden gathers strength."},
        {"self-destruct", "Marsh Wisp" + word(17), "Marsh Wisp bursts apart!"},
        {"monster escape", "Marsh Wisp" + word(18), "Marsh Wisp drifts away."},
        {"transform", "Marsh Wisp" + word(19), "Marsh Wisp changes shape!"},
        {"blow on a monster", Numbered("Marsh Wisp", "", 8, word(20)), "Marsh Wisp  8 damage!"},
        {"no damage to a monster", "Marsh Wisp" + word(21), "Marsh Wisp takes no damage."},
        {"blow on an actor", Numbered("Maren", "", 5, word(22)), "Maren  5 damage taken!"},
        {"no damage to an actor", "Maren" + word(23), "Maren takes no damage."},
        {"failure 0", "Maren" + word(24), "Maren is not affected."},
        {"failure 1", "Maren" + word(25), "Maren resists."},
        {"failure 2", "Maren" + word(26), "Maren shrugs it off."},
        {"miss", "Marsh Wisp" + word(27), "Marsh Wisp dodges!"},
        {"item used", "Maren  Herb Tonic" + word(28), "Maren  Herb Tonic used."},
        {"HP recovered", Numbered("Tobin", word(124) + "- ", 30, word(29)), "Tobin  HP- 30 recovered!"},
        {"stat raised", Numbered("Tobin", word(132) + "- ", 3, word(30)), "Tobin  Attack- 3 up!"},
        {"stat lowered", Numbered("Tobin", word(133) + "- ", 3, word(31)), "Tobin  Defence- 3 down!"},
        {"drained from a monster", Numbered("Marsh Wisp", word(124) + " ?", 6, word(32)), "Marsh Wisp  HP ?6 drained!"},
        {"drained from an actor", Numbered("Maren", word(124) + " ?", 6, word(33)), "Maren  HP ?6 drained!"},
        {"resistance raised", "Maren--Flame" + word(34), "Maren--Flame resistance raised."},
        {"resistance lowered", "Maren--Flame" + word(35), "Maren--Flame resistance lowered."},
        {"level up", Numbered("Maren", word(123), 3, word(36)), "Maren  Level 3 reached!"},
        {"skill learned", "Spark" + word(37), "Spark learned!"},
        {"an actor falls", "Maren" + fallen.ActorMessage, "Maren falls."},
        {"a monster falls", "Marsh Wisp" + fallen.MonsterMessage, "Marsh Wisp fades away."},
        {"back up", "Maren" + fallen.RecoveryMessage, "Maren gets back up."},
        {"poisoned", "Marsh Wisp" + poison.MonsterMessage, "Marsh Wisp is poisoned."},
        {"poisoned already", "Maren" + poison.AlreadyMessage, "Maren is poisoned already."},
        {"cured", "Maren" + poison.RecoveryMessage, "Maren feels well again."},
    };
    // Each assembled message is reduced by Reading and compared with the sentence a player would
    // see.
    for (const auto& c : cases) EXPECT_EQ(Reading(c.message), c.reads) << c.what;
}

}  // namespace
}  // namespace vandrel
