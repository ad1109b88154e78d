/*
 * Decides and carries out a battle's end. Between the troop's pages it checks whether the whole
 * party is down or the whole troop gone, and then runs the victory or the defeat. Either one leads
 * into the end sequence, which stores the result, resets the battle and chooses the next scene.
 * Victory sums the rewards and drops, shows the pooled lines, grants the experience, gold and
 * items, then shows the level-up lines. Begin clears over_, and EndBattle or LeaveWithoutResult
 * sets it; ending_ is true only while one of those two runs.
 */
#include "battle/BattleResults.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattlePhaseHost.h"
#include "battle/BattleWindows.h"
#include "data/DataBaseObj.h"
#include "game/GameObjects.h"
#include "scenes/MessageWindow.h"
#include "script/LGD_BattleScripter.h"
#include "script/SceneCalls.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

namespace vandrel {
namespace {

// Holds the battle's "ending" mark for the end sequence, and drops it on
// every way out: the battle's end, and a reset (F12) during the sequence's
// transitions, after which the next battle must run its troop pages again.
class EndingFlag {
public:
    // The flag is raised when the guard is built and lowered when it is destroyed, so it covers
    // exactly the guard's scope, whichever way that scope is left.
    explicit EndingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~EndingFlag() { flag_ = false; }
    EndingFlag(const EndingFlag&) = delete;
    EndingFlag& operator=(const EndingFlag&) = delete;

private:
    bool& flag_;
};

// The narrow space of battle texts.
constexpr char kNarrowSpace = '\x01';

std::string Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

TLcfBattleResults::TLcfBattleResults(TLcfBattlePhaseHost& host, GameObjects& game, TLcfMessageWindow& message,
                                     TLcfMessagePool& pool, TLcfgBattleScripter& scripter)
    : host_(host), game_(game), message_(message), pool_(pool), scripter_(scripter) {}

void TLcfBattleResults::Begin(bool fieldHidden) {
    fieldHidden_ = fieldHidden;
    over_ = false;
}

bool TLcfBattleResults::CheckBattleEnd() {
    const TLcfgPartyInfo& party = game_.Party();
    bool allDown = true;
    // An empty party counts as all down, so a battle with no members is lost.
    for (int i = 0; i < party.MemberCount(); ++i) allDown = allDown && party.Member(i)->IsPermanentlyDisabled();
    if (allDown) {
        Defeat();
        return false;
    }
    const TLcfgMonster& troop = game_.Troop();
    bool anyAlive = false;
    // Defeat is checked first, so a battle in which both sides fall at once is lost. An empty
    // troop counts as a victory.
    for (int i = 0; i < troop.Count(); ++i) anyAlive = anyAlive || troop.Items(i)->IsAlive();
    if (!anyAlive) {
        Victory();
        return false;
    }
    return true;
}

bool TLcfBattleResults::RunTroopEventsAndEndChecks() {
    // The checks also run before the first page, so a battle that is already decided starts no
    // page.
    if (!CheckBattleEnd()) return false;
    host_.Windows().MessageWindow.Open();
    const TLcfMonGroupItem& troop = game_.Database().Troops().Group(host_.HandOver().TroopId);
    while (true) {
        // Each frame reads input and runs the bookkeeping. The frame is drawn only while the page
        // still runs after that bookkeeping.
        while (scripter_.IsRunning()) {
            game_.Input().Update();
            if (!host_.UpdateBattle()) return false;
            if (scripter_.IsRunning()) host_.ShowFrame();
        }
        // A page that switched to game over leaves the battle here without a result.
        if (game_.CurrentScene() == SceneNumber::GameOver) return false;
        if (!CheckBattleEnd()) return false;
        // Pages start one after another, with the end checks between them, until StartNextPage has
        // none left to start.
        if (!scripter_.StartNextPage(troop)) return true;
    }
}

void TLcfBattleResults::Victory() {
    game_.System().PlaySystemMusic(TLcfSystemMusicKind::Victory);
    TLcfBattleMessageWindow& messages = host_.Windows().MessageWindow;
    messages.Hide();
    message_.Hide();

    const TLcfGameDatabase& database = game_.Database();
    const TLcfVocabulary& words = database.Vocabulary();
    std::int64_t exp = 0;
    std::int64_t gold = 0;
    std::vector<std::int32_t> spoils;
    const TLcfgMonster& troop = game_.Troop();
    for (int i = 0; i < troop.Count(); ++i) {
        const TLcfgMonsterItem& monster = *troop.Items(i);
        // Only monsters still present give experience, gold or drops.
        if (!monster.Present) continue;
        exp += monster.GetExp();
        gold += monster.GetGold();
        // A chance of 0 never drops and 100 always does.
        if (monster.GetDropItem() > 0 && game_.Random().Next(100) < monster.GetDropChance()) {
            spoils.push_back(monster.GetDropItem());
        }
    }
    // The totals are summed in 64 bits and capped before narrowing, so a sum above kMaxExp gives
    // kMaxExp.
    const auto e = static_cast<std::int32_t>(std::min<std::int64_t>(exp, TLcfgPlayerItem::kMaxExp));
    const auto g = static_cast<std::int32_t>(std::min<std::int64_t>(gold, TLcfgPartyInfo::kMaxGold));

    pool_.Clear();
    pool_.Add(words.Word(VocabularyWord::Victory) + "\\|");
    if (e > 0) pool_.Add(Number(e) + kNarrowSpace + words.Word(VocabularyWord::ExperienceGained) + "\\.");
    if (g > 0) {
        pool_.Add(words.Word(VocabularyWord::GoldGainedBefore) + kNarrowSpace + Number(g) +
                  words.Word(VocabularyWord::Currency) + words.Word(VocabularyWord::GoldGainedAfter) + "\\.");
    }
    for (const std::int32_t item : spoils) {
        pool_.Add(database.Items().Item(item).Name + words.Word(VocabularyWord::ItemObtained) + "\\.");
    }
    // The rewards are announced before they are given. If a selection frame returns false during
    // the lines, nothing is granted.
    if (!ShowQueuedMessages()) return;

    // Level-up lines go to this battle's pool while the party gains.
    TLcfgGameContext& context = game_.Context();
    // The previous line target is kept and restored afterwards, so later messages go back to it.
    TLcfgMessageLines* fieldLines = context.SetMessageLines(&pool_);
    TLcfgPartyInfo& party = game_.Party();
    for (int i = 0; i < party.MemberCount(); ++i) {
        // Each member with HP above 0 gains the full capped total rather than a share; members at
        // 0 HP gain nothing.
        if (party.Member(i)->Hp > 0) party.Member(i)->GainExp(e, true);
    }
    context.SetMessageLines(fieldLines);
    party.AddGold(g);
    for (const std::int32_t item : spoils) party.AddItem(item, 1);
    // Level-up lines are shown only after the gold and items have been added.
    if (!ShowQueuedMessages()) return;
    messages.Open();
    EndBattle(TLcfBattlePhaseHost::kVictory);
}

bool TLcfBattleResults::ShowQueuedMessages() {
    host_.MessageLine() = 0;
    // Each pass shows one page of lines. If no page opens and the pool has not shrunk, the loop
    // stops instead of spinning on lines it cannot show.
    while (pool_.Count() > 0) {
        const int before = pool_.Count();
        game_.System().EventMessage = false;
        if (message_.OpenFromPool(pool_)) {
            while (message_.IsShown()) {
                if (!host_.SelectionFrame()) return false;
            }
        } else if (pool_.Count() >= before) {
            break;
        }
    }
    message_.Hide();
    return true;
}

void TLcfBattleResults::Defeat() {
    game_.System().PlaySystemMusic(TLcfSystemMusicKind::GameOver);
    TLcfBattleMessageWindow& messages = host_.Windows().MessageWindow;
    messages.Hide();
    game_.System().EventMessage = false;
    message_.Open();
    message_.AddLine(game_.Database().Vocabulary().Word(VocabularyWord::Defeat));
    while (message_.IsShown()) {
        if (!host_.SelectionFrame()) return;
    }
    message_.Hide();
    messages.Open();
    EndBattle(TLcfBattlePhaseHost::kDefeat);
}

void TLcfBattleResults::EndBattle(std::uint8_t result) {
    // The guard keeps ending_ raised for the whole sequence and lowers it on return.
    const EndingFlag ending(ending_);
    TLcfgBattleCall& handOver = host_.HandOver();
    // The result is stored through the target, and the target is then emptied, so a later store
    // has nowhere to go.
    handOver.ResultTarget.Store(result);
    handOver.ResultTarget = {};
    TLcfgPlayer& actors = game_.Actors();
    for (int i = 0; i < actors.Count(); ++i) actors.Items(i)->EndBattle();
    host_.EraseBattle(game_.System().Transition(TLcfTransitionKind::BattleEndErase));
    host_.ResetBattle();
    game_.World().Screen().ClearFlash();
    // Battle test mode pauses and then always goes to game over, whatever the result. Outside that
    // mode, a defeat goes to game over unless the starter allowed the game to continue.
    if (game_.Flags().BattleTestMode) {
        (void)host_.Wait(30, 30);
        game_.SetCurrentScene(SceneNumber::GameOver);
    } else if (result == TLcfBattlePhaseHost::kDefeat && !handOver.ContinueOnDefeat) {
        game_.SetCurrentScene(SceneNumber::GameOver);
    } else {
        ReturnToField(result);
    }
    // This is set last, so Over() stays false through the erase, the reset and the scene change.
    over_ = true;
}

void TLcfBattleResults::ReturnToField(std::uint8_t result) {
    TLcfgPartyInfo& party = game_.Party();
    // Every battle counts, and each of the three results adds to its own counter. An abort adds
    // only to the battle count.
    party.AddBattle();
    if (result == TLcfBattlePhaseHost::kVictory) party.AddVictory();
    if (result == TLcfBattlePhaseHost::kEscape) party.AddEscape();
    if (result == TLcfBattlePhaseHost::kDefeat) party.AddDefeat();
    game_.Context().Refresh();
    game_.SetCurrentScene(SceneNumber::Field);
    TLcfgSystem& system = game_.System();
    TLcfMusic music;
    // The music from before the battle plays again, with its fade-in set to 0.
    music.Assign(system.MusicBeforeBattle);
    music.FadeIn = 0;
    system.PlayMusic(music, false);
    // A field that was already black when the battle began is not shown with the end transition.
    if (!fieldHidden_) {
        game_.Scene(SceneNumber::Field).ShowScreen(system.Transition(TLcfTransitionKind::BattleEndShow));
    }
}

void TLcfBattleResults::LeaveWithoutResult() {
    // Gives the same teardown as EndBattle, minus the result, the erase, the counters and the
    // scene change, so the scene chosen by the page stays.
    const EndingFlag ending(ending_);
    TLcfgPlayer& actors = game_.Actors();
    for (int i = 0; i < actors.Count(); ++i) actors.Items(i)->EndBattle();
    host_.ResetBattle();
    over_ = true;
}

}  // namespace vandrel
