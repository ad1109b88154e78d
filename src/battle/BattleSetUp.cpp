/*
 * Starts a battle in a fixed order. The pending hand-over is moved in first, because the scene
 * reset, the backdrop, the troop and the first-strike check all read it from the host. The escape
 * chance comes from the troop's and the party's average agility and is passed to the command
 * phase. The present monsters are then announced one window of lines at a time, and a first strike
 * is announced after them. Control then passes to the command phase, and its result is returned.
 */
#include "battle/BattleSetUp.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/BattleCommandPhase.h"
#include "battle/BattlePhaseHost.h"
#include "battle/BattleWindows.h"
#include "data/DataBaseObj.h"
#include "game/GameObjects.h"
#include "script/SceneCalls.h"
#include "shell/GameFolder.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

namespace vandrel {

TLcfBattleSetUp::TLcfBattleSetUp(TLcfBattlePhaseHost& host, GameObjects& game, TLcfBattleCommandPhase& commands)
    : host_(host), game_(game), commands_(commands) {}

void TLcfBattleSetUp::Reset() { backdrop_.SetSize(0, 0); }

void TLcfBattleSetUp::TakeHandOver() {
    // Without a pending call, the host keeps the hand-over it already has.
    std::optional<TLcfgBattleCall>& call = game_.Events().Environment().Calls.Battle;
    if (!call) return;
    host_.HandOver() = std::move(*call);
    // The call is emptied so the same hand-over is not taken twice.
    call.reset();
}

void TLcfBattleSetUp::ChangeBackdrop(const std::string& name) {
    host_.HandOver().BackdropName = name;
    LoadBackdrop();
}

void TLcfBattleSetUp::LoadBackdrop() {
    backdrop_.AutoSize = false;
    // The backdrop is sized and cleared before loading, so an empty name leaves a blank backdrop
    // of the fixed size.
    backdrop_.SetSize(kBackdropWidth, kBackdropHeight);
    backdrop_.Clear();
    const std::string& name = host_.HandOver().BackdropName;
    if (name.empty()) return;
    backdrop_.LoadFromFile(game_.Files().RequireGameFile(name, "Backdrop", shell::ImageExtensions), true);
}

void TLcfBattleSetUp::SetEscapeChance() {
    // Agilities average to at least 1, so the division is safe.
    const double monsters = std::max(game_.Troop().AverageAgility(), 1);
    const double party = std::max(game_.Party().AverageAgility(), 1);
    // For example, monsters averaging 30 against a party averaging 40 give 150 - 75 = 75. Equal
    // agilities give 50, and monsters twice as fast give -50, which the clamp raises to 0.
    const auto chance = 150 - static_cast<std::int64_t>(std::nearbyint(100.0 * monsters / party));
    commands_.SetEscapeChance(static_cast<std::int32_t>(std::clamp<std::int64_t>(chance, 0, 100)));
}

bool TLcfBattleSetUp::SetUpBattle() {
    TakeHandOver();
    host_.BeginBattle();
    LoadBackdrop();
    TLcfgMonster& troop = game_.Troop();
    troop.SetUp(host_.HandOver().TroopId);
    game_.Party().ResetTurn();
    game_.World().Screen().ClearFlash();
    SetEscapeChance();

    TLcfBattleMessageWindow& messages = host_.Windows().MessageWindow;
    messages.Open();
    host_.ShowBattle(game_.System().Transition(TLcfTransitionKind::BattleStartShow));

    std::vector<std::string> lines;
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    const std::string& appears = words.Word(VocabularyWord::MonsterAppears);
    for (int i = 0; i < troop.Count(); ++i) {
        const TLcfgMonsterItem& monster = *troop.Items(i);
        // Absent monsters are not announced.
        if (monster.Present) lines.push_back(monster.DisplayName() + appears);
    }
    if (!ShowAnnouncements(lines)) return false;
    if (host_.HandOver().FirstStrike) {
        messages.Open();
        messages.SetLine(0, words.Word(VocabularyWord::PreemptiveStrike));
        // Returns false when the battle ended during this pause.
        if (!host_.Wait(30, 90)) return false;
    }
    messages.Hide();
    // Returns false when the battle ended during the troop's first pages.
    return host_.BeginCommandPhase();
}

bool TLcfBattleSetUp::ShowAnnouncements(const std::vector<std::string>& lines) {
    TLcfBattleMessageWindow& messages = host_.Windows().MessageWindow;
    int& line = host_.MessageLine();
    line = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (line == 0) {
            messages.Open();
            if (!host_.Wait(4, 4)) return false;
        }
        messages.SetLine(line, lines[i]);
        // After the window's last line, the count wraps to 0, and the next announcement reopens
        // the window with a short pause.
        line = (line + 1) % TLcfBattleMessageWindow::kLines;
        const bool more = line != 0 && i + 1 < lines.size();
        // A short pause follows each line that has more to come in the same window. A long pause
        // follows a line that fills the window and the last announcement.
        if (!(more ? host_.Wait(8, 8) : host_.Wait(30, 90))) return false;
    }
    return true;
}

}  // namespace vandrel
