#include "script/CommandsScenes.h"

#include <algorithm>
#include <string>

#include "data/CharacterReference.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Vocabulary.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "script/LGD_Scripter.h"
#include "shell/Cantrel.h"
#include "shell/SceneHost.h"
#include "state/LGD_Character.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsScenes {

namespace {

// The inn's dialogue: cancel answers the second choice, leaving.
constexpr int kInnCancelAnswersLeave = 2;
constexpr int kFirstGoodsParam = 4;

TLcfgScriptEnvironment& Environment(TLcfgCommandCall& call) { return call.Scripter.Environment(); }
TLcfgSystem& System(TLcfgCommandCall& call) { return Environment(call).Context.System; }

// The troop a battle command names: the id itself or the id in a variable.
// Any other selection, and any id the database lacks, is an error rather
// than a battle against a troop nobody made.
std::int32_t TroopOf(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    std::int32_t troopId = 0;
    switch (line.Param(0)) {
        case 0: troopId = line.Param(1); break;
        case 1: troopId = System(call).Variable(line.Param(1)); break;
        default: throw Exception(Messages::InvalidMonstersGroup);
    }
    return Environment(call).Context.Database.Troops().Group(troopId).Id;
}

// The backdrop of the terrain the party stands on; none off the map.
std::string TerrainBackdrop(TLcfgCommandCall& call) {
    const TLcfgCharacter* party = Environment(call).Events().Character(CharacterReference::Party);
    const TLcfGroundItem* terrain = party != nullptr ? party->Terrain() : nullptr;
    return terrain != nullptr ? terrain->BattleBackground : std::string();
}

// Where the outcome of a scene call lands: the branch byte of the command's
// indent. It holds "entered" until the scene writes, so a scene that ends
// without an outcome runs none of the cases.
TLcfgBranchResult AwaitOutcome(TLcfgCommandCall& call, std::uint8_t initial = TLcfgScriptData::kBranchEntered) {
    call.Frame.Branch(call.Line.Indent) = initial;
    return call.Frame.ResultAt(call.Line.Indent);
}

}  // namespace

void StartBattle(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgBattleCall battle;
    battle.TroopId = TroopOf(call);
    if (line.Param(2) == 1) {
        battle.BackdropName = line.Text;
    } else if (!System(call).BattleBackdropOverride.empty()) {
        battle.BackdropName = System(call).BattleBackdropOverride;
    } else {
        battle.BackdropName = TerrainBackdrop(call);
    }
    battle.CanEscape = line.Param(3) > 0;
    battle.ContinueOnDefeat = line.Param(4) > 0;
    battle.FirstStrike = line.Param(5) != 0;
    battle.ResultTarget = AwaitOutcome(call);
    call.Scripter.EndOnEscape = line.Param(3) == 1;
    Environment(call).Calls.Battle = std::move(battle);
    Environment(call).Scene().CallScene(SceneNumber::Battle);
}

void OpenShop(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    System(call).EventMessage = true;
    TLcfgShopCall shop;
    shop.ShopMode = line.Param(0);
    shop.MessageStyle = line.Param(1);
    for (int i = kFirstGoodsParam; i < line.ParamCount(); ++i) shop.Goods.push_back(line.Param(i));
    // Nothing traded until the shop says otherwise.
    shop.ResultTarget = AwaitOutcome(call, 1);
    Environment(call).Calls.Shop = std::move(shop);
    TLcfgScriptHost& scene = Environment(call).Scene();
    scene.HideMessageWindow();
    scene.CallScene(SceneNumber::Shop);
}

void Inn(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgScriptHost& scene = Environment(call).Scene();
    // A damaged negative price would pay the party for staying.
    const std::int32_t price = std::max(line.Param(1), 0);
    if (price == 0) {
        // No dialogue: the stay follows as soon as the interpreter goes on.
        AwaitOutcome(call, 0);
        scene.SetInnPending(0);
        return;
    }
    const TLcfVocabulary& vocabulary = Environment(call).Context.Database.Vocabulary();
    const TLcfInnWords* words = vocabulary.InnWords(line.Param(0));
    const TLcfInnWords none;
    if (words == nullptr) words = &none;
    System(call).EventMessage = true;
    scene.OpenMessageWindow();
    scene.AddMessageWindowLine("\\$" + words->GreetingBeforePrice + '\x01' + std::to_string(price) +
                               vocabulary.Word(VocabularyWord::Currency) + words->GreetingAfterPrice);
    if (!words->FurtherLine.empty()) scene.AddMessageWindowLine(words->FurtherLine);
    const TLcfgPartyInfo* party = Environment(call).Context.Party;
    const bool affordable = party != nullptr && party->Gold >= price;
    scene.AddMessageWindowChoice((affordable ? "\\C[0]" : "\\C[3]") + words->StayChoice);
    scene.AddMessageWindowChoice("\\C[0]" + words->CancelChoice);
    const TLcfgBranchResult result = AwaitOutcome(call);
    scene.SetMessageWindowChoices(kInnCancelAnswersLeave,
                                  [result](int index) { result.Store(static_cast<std::uint8_t>(index)); });
    scene.SetInnPending(price);
    call.Scripter.WaitingForMessage = true;
}

void NameInput(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    TLcfgNameCall name;
    name.ActorId = line.Param(0);
    name.InitialPage = line.Param(1);
    name.StartFromCurrentName = line.Param(2) != 0;
    Environment(call).Calls.Name = name;
    TLcfgScriptHost& scene = Environment(call).Scene();
    scene.HideMessageWindow();
    scene.CallScene(SceneNumber::Name);
}

void OpenSaveScreen(TLcfgCommandCall& call) {
    TLcfgSaveCall save;
    save.Saving = true;
    save.OpenedFromMenu = false;
    Environment(call).Calls.Save = save;
    Environment(call).Scene().CallScene(SceneNumber::SaveFile);
}

void OpenMainMenu(TLcfgCommandCall& call) { Environment(call).Scene().CallScene(SceneNumber::Menu); }

void GameOver(TLcfgCommandCall& call) {
    System(call).PlaySystemMusic(TLcfSystemMusicKind::GameOver);
    Environment(call).Scene().CallScene(SceneNumber::GameOver);
}

void ReturnToTitle(TLcfgCommandCall& call) {
    System(call).StopMusic();
    if (shell::Cantrel* audio = Environment(call).Audio) audio->CantrelStopSound();
    Environment(call).Scene().RequestReset();
}

}  // namespace vandrel::CommandsScenes
