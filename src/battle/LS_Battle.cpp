#include "battle/LS_Battle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/DataBaseObj.h"
#include "orvale/OrvaleDraw.h"
#include "platform/InputDevice.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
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
    explicit EndingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~EndingFlag() { flag_ = false; }
    EndingFlag(const EndingFlag&) = delete;
    EndingFlag& operator=(const EndingFlag&) = delete;

private:
    bool& flag_;
};

constexpr std::uint16_t kHurry = InputButton::Decision | InputButton::Shift;
// The narrow space of battle texts.
constexpr char kNarrowSpace = '\x01';

std::string Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

TLcfBattleScene::TLcfBattleScene(GameObjects& game)
    : TLcfScene(game),
      StatusWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}, game.Party()),
      PartyCommandWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}),
      ActorCommandWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}),
      SkillWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}, views_),
      ItemWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}, views_, views_),
      TargetStatusWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}, game.Party()),
      MonsterWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}, game.Troop()),
      MessageWindow(TLcfWindowServices{game.System(), game.Input(), game.Database()}),
      game_(game),
      views_(game.Actors(), game.Party()),
      messageContext_(
          game.Context(), [] { return 0; }, game.Flags().TestPlayMode),
      message_(TLcfWindowServices{game.System(), game.Input(), game.Database()}, views_, messageContext_),
      animation_(game.Files()),
      actions_(game.Context(), *this),
      scriptHost_(*this),
      commands_(*this, game),
      environment_(game.Context()),
      scripter_(environment_, *this) {
    animation_.PlaySound = [&game](const TLcfSound& sound) { game.System().PlaySound(sound); };
    game.Troop().Player = &animation_;
    game.Troop().ApplyScreenTone = [&game](TOrvaleSheet& sprite) { game.World().Screen().ColorSheet(sprite); };
}

TLcfBattleScene::~TLcfBattleScene() {
    game_.Troop().Player = nullptr;
    game_.Troop().ApplyScreenTone = nullptr;
}

// ------------------------------------------------------------------ set-up

void TLcfBattleScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    abortRequested_ = false;
    Phase = kPartyCommand;
    Backdrop.SetSize(0, 0);
    for (TLcfWindow* window :
         std::initializer_list<TLcfWindow*>{&StatusWindow, &PartyCommandWindow, &ActorCommandWindow, &SkillWindow,
                                            &ItemWindow, &TargetStatusWindow, &MonsterWindow, &MessageWindow}) {
        window->Hide();
    }
    message_.Hide();
    commands_.Reset();
    TurnOrder.clear();
    messageLine_ = 0;
    game_.Troop().Clear();
    game_.Troop().Animating = false;
    scripter_.Reset();
}

void TLcfBattleScene::TakeHandOver() {
    std::optional<TLcfgBattleCall>& call = game_.Events().Environment().Calls.Battle;
    if (call) {
        TroopId = call->TroopId;
        BackdropName = call->BackdropName;
        CanEscape = call->CanEscape;
        ContinueOnDefeat = call->ContinueOnDefeat;
        FirstStrike = call->FirstStrike;
        ResultTarget = call->ResultTarget;
        call.reset();
    }
    FieldHidden = game_.BattleStartsOnBlack;
    const TLcfgScriptEnvironment& field = game_.Events().Environment();
    environment_.Map = field.Map;
    environment_.Input = &game_.Input();
    environment_.Audio = &game_.Audio();
    environment_.Flags = &game_.Flags();
    environment_.Roster = field.Roster;
    environment_.MapState = field.MapState;
    environment_.Screen = &game_.World().Screen();
    environment_.Pictures = field.Pictures;
    environment_.Host = &scriptHost_;
}

void TLcfBattleScene::LoadBackdrop() {
    Backdrop.AutoSize = false;
    Backdrop.SetSize(kBackdropWidth, kBackdropHeight);
    Backdrop.Clear();
    if (BackdropName.empty()) return;
    Backdrop.LoadFromFile(game_.Files().RequireGameFile(BackdropName, "Backdrop", shell::ImageExtensions), true);
}

bool TLcfBattleScene::SetUpBattle() {
    TakeHandOver();
    Reset();
    over_ = false;
    Started = true;
    LoadBackdrop();
    TLcfgMonster& troop = game_.Troop();
    troop.SetUp(TroopId);
    game_.Party().ResetTurn();
    game_.World().Screen().ClearFlash();

    // Agilities average to at least 1, so the division is safe.
    const double monsters = std::max(troop.AverageAgility(), 1);
    const double party = std::max(game_.Party().AverageAgility(), 1);
    const auto chance = 150 - static_cast<std::int64_t>(std::nearbyint(100.0 * monsters / party));
    commands_.SetEscapeChance(static_cast<std::int32_t>(std::clamp<std::int64_t>(chance, 0, 100)));

    MessageWindow.Open();
    ShowScreen(game_.System().Transition(TLcfTransitionKind::BattleStartShow));

    pool_.Clear();
    std::vector<std::string> lines;
    const std::string& appears = game_.Database().Vocabulary().Word(VocabularyWord::MonsterAppears);
    for (int i = 0; i < troop.Count(); ++i) {
        const TLcfgMonsterItem& monster = *troop.Items(i);
        if (monster.Present) lines.push_back(monster.DisplayName() + appears);
    }
    if (!ShowAnnouncements(lines)) return false;
    if (FirstStrike) {
        MessageWindow.Open();
        MessageWindow.SetLine(0, game_.Database().Vocabulary().Word(VocabularyWord::PreemptiveStrike));
        if (!Wait(30, 90)) return false;
    }
    MessageWindow.Hide();
    return BeginCommandPhase();
}

bool TLcfBattleScene::ShowAnnouncements(const std::vector<std::string>& lines) {
    messageLine_ = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (messageLine_ == 0) {
            MessageWindow.Open();
            if (!Wait(4, 4)) return false;
        }
        MessageWindow.SetLine(messageLine_, lines[i]);
        messageLine_ = (messageLine_ + 1) % TLcfBattleMessageWindow::kLines;
        const bool more = messageLine_ != 0 && i + 1 < lines.size();
        if (!(more ? Wait(8, 8) : Wait(30, 90))) return false;
    }
    return true;
}

// ------------------------------------------------------------------ frames

void TLcfBattleScene::Update() {
    // Once the battle is over, every step returns at once; the scene number
    // says where the game goes.
    if (!Started && !SetUpBattle()) return;
    if (!UpdateBattle()) return;
    switch (Phase) {
        case kPartyCommand: commands_.UpdatePartyCommand(); break;
        case kActorCommand: commands_.UpdateActorCommand(); break;
        default: UpdateTurnExecution(); break;
    }
}

bool TLcfBattleScene::UpdateBattle() {
    game_.World().Screen().Update();
    game_.Troop().UpdateFrame();
    for (TLcfWindow* window :
         std::initializer_list<TLcfWindow*>{&StatusWindow, &PartyCommandWindow, &ActorCommandWindow, &SkillWindow,
                                            &ItemWindow, &TargetStatusWindow, &MonsterWindow, &MessageWindow}) {
        window->Update();
    }
    message_.Update();
    // The end sequence's own pauses run the screen but no longer the battle.
    if (ending_) return true;
    scripter_.RunBattle();
    if (over_) return false;
    TLcfgPartyInfo& party = game_.Party();
    if (abortRequested_ || (party.TimerRunning && party.TimerInBattle && party.TickTimer())) {
        EndBattle(kAbort);
        return false;
    }
    if (game_.Flags().TestPlayMode && game_.Input().KeyNewPress(platform::Key::F9)) RunDebugScene();
    return true;
}

void TLcfBattleScene::RunDebugScene() {
    game_.SetCurrentScene(SceneNumber::Debug);
    TLcfScene& debug = game_.Scene(SceneNumber::Debug);
    while (game_.CurrentScene() == SceneNumber::Debug) {
        game_.Input().Update();
        debug.Update();
        debug.FrameStep();
    }
}

bool TLcfBattleScene::Wait(int minFrames, int maxFrames) {
    TMultiInput& input = game_.Input();
    game_.Draw().ResetTiming();
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (!SelectionFrame()) return false;
        if (frame >= minFrames && (input.Held() & kHurry) != 0) break;
    }
    // Holding cancel keeps the battle where it is.
    while ((input.Held() & InputButton::Cancel) != 0) {
        if (!SelectionFrame()) return false;
    }
    input.Flush();
    return true;
}

bool TLcfBattleScene::SelectionFrame() {
    game_.Input().Update();
    if (!UpdateBattle()) return false;
    FrameStep();
    return true;
}

// ------------------------------------------------------------ the stage

void TLcfBattleScene::WriteMessage(int line, const std::string& text) {
    if (!MessageWindow.IsShown()) MessageWindow.Open();
    MessageWindow.SetLine(line, text);
}

void TLcfBattleScene::ClearMessagesFrom(int line) {
    if (!MessageWindow.IsShown()) {
        MessageWindow.Open();
        return;
    }
    for (int i = std::max(line, 0); i < TLcfBattleMessageWindow::kLines; ++i) MessageWindow.SetLine(i, {});
}

void TLcfBattleScene::PlayAnimation(std::int32_t animationId, std::int32_t target) {
    game_.Troop().PlayAnimation(animationId, target);
}

bool TLcfBattleScene::AnimationRunning() const { return game_.Troop().Animating; }

void TLcfBattleScene::ShakeScreen(int strength, int speed, int frames) {
    game_.World().Screen().StartShake(strength, speed, frames);
}

void TLcfBattleScene::PlaySystemSound(TLcfSystemSoundKind kind) { game_.System().PlaySystemSound(kind); }

void TLcfBattleScene::PlaySound(const TLcfSound& sound) { game_.System().PlaySound(sound); }

void TLcfBattleScene::ChangeBackdrop(const std::string& name) {
    BackdropName = name;
    LoadBackdrop();
}

void TLcfBattleScene::SceneSwitched(std::uint8_t /*scene*/) {
    // Leaves as the end sequence would, but without a result: the troop
    // and the windows go, the next battle starts afresh.
    const EndingFlag ending(ending_);
    for (int i = 0; i < game_.Actors().Count(); ++i) game_.Actors().Items(i)->EndBattle();
    Reset();
    over_ = true;
}

// -------------------------------------------------------- command phase

bool TLcfBattleScene::BeginCommandPhase() {
    if (!RunTroopEventsAndEndChecks()) return false;
    MessageWindow.Hide();
    commands_.Open();
    return true;
}

// ------------------------------------------------------------------ turns

void TLcfBattleScene::StartTurn() {
    TLcfgPartyInfo& party = game_.Party();
    TLcfgMonster& troop = game_.Troop();
    party.NextTurn();
    if (FirstStrike) {
        for (int i = 0; i < troop.Count(); ++i) troop.Items(i)->Action.Kind = TLcfgUnitActItem::kNone;
    } else {
        troop.ChooseActions();
    }
    StatusWindow.Hide();
    PartyCommandWindow.Hide();
    ActorCommandWindow.Hide();
    MessageWindow.Open();
    TurnOrder.clear();
    for (int i = 0; i < party.MemberCount(); ++i) TurnOrder.push_back(party.Member(i));
    for (int i = 0; i < troop.Count(); ++i) {
        if (troop.Items(i)->Present) TurnOrder.push_back(troop.Items(i));
    }
    for (TLcfgUnitItem* battler : TurnOrder) {
        if (battler->Action.Kind == TLcfgUnitActItem::kAutomatic) battler->ChooseAutoAction();
    }
    for (TLcfgUnitItem* battler : TurnOrder) battler->ComputeTurnKey();
    std::stable_sort(TurnOrder.begin(), TurnOrder.end(),
                     [](const TLcfgUnitItem* a, const TLcfgUnitItem* b) { return a->TurnKey > b->TurnKey; });
    scripter_.NewTurn();
    Phase = kTurnExecution;
}

void TLcfBattleScene::UpdateTurnExecution() {
    if (!RunTroopEventsAndEndChecks()) return;
    if (TurnOrder.empty()) {
        FirstStrike = false;
        BeginCommandPhase();
        return;
    }
    TLcfgUnitItem& battler = *TurnOrder.front();
    TurnOrder.erase(TurnOrder.begin());
    ExecuteTurn(battler);
}

TLcfgUnitItem* TLcfBattleScene::ActionTarget(const TLcfgUnitItem& battler) const {
    const TLcfgUnitActItem& action = battler.Action;
    const int index = action.TargetIndex;
    if (action.TargetKind == TLcfgUnitActItem::kOneActor) return game_.Party().Member(index);
    if (action.TargetKind == TLcfgUnitActItem::kOneMonster) {
        TLcfgMonster& troop = game_.Troop();
        return index >= 0 && index < troop.Count() ? troop.Items(index) : nullptr;
    }
    return nullptr;
}

bool TLcfBattleScene::SkipsTurn(const TLcfgUnitItem& battler) const {
    const TLcfgUnitActItem& action = battler.Action;
    const TLcfgPartyInfo& party = game_.Party();
    if (FirstStrike && battler.IsMonster()) return true;
    if (battler.IsActor() && !party.HasMember(battler.Id)) return true;
    if (action.Kind == TLcfgUnitActItem::kSkill && !battler.CanUseSkill(action.SkillId)) return true;
    if (action.Kind == TLcfgUnitActItem::kItem && !party.HasItem(action.ItemId)) return true;
    if (action.TargetKind == TLcfgUnitActItem::kOneActor && action.TargetIndex >= party.MemberCount()) return true;
    if (battler.IsMonster() && action.Kind == TLcfgUnitActItem::kSkill &&
        action.TargetKind == TLcfgUnitActItem::kOneMonster) {
        const TLcfgUnitItem* target = ActionTarget(battler);
        if (target == nullptr || !target->SkillWouldAffect(action.SkillId)) return true;
    }
    return false;
}

void TLcfBattleScene::ExecuteTurn(TLcfgUnitItem& battler) {
    if (SkipsTurn(battler)) return;
    TLcfgUnitActItem& action = battler.Action;
    if (action.Kind == TLcfgUnitActItem::kAutomatic || battler.AttacksEnemiesAtRandom() ||
        battler.AttacksAlliesAtRandom()) {
        battler.ChooseAutoAction();
    }
    auto* monster = battler.IsMonster() ? static_cast<TLcfgMonsterItem*>(&battler) : nullptr;
    if (monster != nullptr) monster->Flash(31, 31, 31, 10, 10);
    if (!PassStateTurns(battler)) return;
    if (action.Kind != TLcfgUnitActItem::kNone) {
        MessageWindow.Open();
        if (!Wait(4, 4)) return;
        CarryOutAction(battler);
        if (over_) return;
        TLcfgSystem& system = game_.System();
        if (action.SwitchOnId > 0) system.SetSwitch(action.SwitchOnId, true);
        if (action.SwitchOffId > 0) system.SetSwitch(action.SwitchOffId, false);
    }
    if (action.Kind == TLcfgUnitActItem::kNone && monster != nullptr) monster->Flash(31, 31, 31, 0, 0);
}

bool TLcfBattleScene::PassStateTurns(TLcfgUnitItem& battler) {
    const TLcfStatus& states = game_.Database().States();
    const std::int32_t shown = battler.GetDisplayState();
    const std::string name = battler.DisplayName();
    for (int i = 0; i < states.Count(); ++i) {
        const TLcfStatusItem& state = *states.Items(i);
        const std::int32_t turns = battler.GetStateTurns(state.Id);
        if (turns <= 0) continue;
        if (state.HoldTurns < turns && game_.Random().Next(100) < state.AutoRecoveryChance) {
            battler.RemoveState(state.Id);
            if (state.Id == shown && !ShowStateLine(name + state.RecoveryMessage)) return false;
            continue;
        }
        battler.SetStateTurns(state.Id, turns + 1);
        const std::int64_t hp = std::int64_t{battler.GetMaxHp()} * state.HpDamagePercent / 100 + state.HpDamage;
        const std::int64_t sp = std::int64_t{battler.GetMaxSp()} * state.SpDamagePercent / 100 + state.SpDamage;
        (void)battler.LoseHp(static_cast<std::int32_t>(std::clamp<std::int64_t>(hp, -999999, 999999)), false);
        (void)battler.LoseSp(static_cast<std::int32_t>(std::clamp<std::int64_t>(sp, -999999, 999999)));
    }
    if (shown > 0 && battler.HasState(shown)) {
        const TLcfStatusItem& state = states.Condition(shown);
        if (!state.TurnMessage.empty()) return ShowStateLine(name + state.TurnMessage);
    }
    return true;
}

bool TLcfBattleScene::ShowStateLine(const std::string& text) {
    MessageWindow.Open();
    if (!Wait(4, 4)) return false;
    MessageWindow.SetLine(0, text);
    return Wait(20, 60);
}

void TLcfBattleScene::CarryOutAction(TLcfgUnitItem& battler) {
    switch (battler.Action.Kind) {
        case TLcfgUnitActItem::kBasic: actions_.DoBasicAction(battler); break;
        case TLcfgUnitActItem::kSkill: actions_.DoSkill(battler); break;
        case TLcfgUnitActItem::kTransform: actions_.DoTransform(battler); break;
        case TLcfgUnitActItem::kItem: actions_.DoItem(battler); break;
        default: break;
    }
}

// ------------------------------------------------------- events and ends

bool TLcfBattleScene::CheckBattleEnd() {
    const TLcfgPartyInfo& party = game_.Party();
    bool allDown = true;
    for (int i = 0; i < party.MemberCount(); ++i) allDown = allDown && party.Member(i)->IsPermanentlyDisabled();
    if (allDown) {
        Defeat();
        return false;
    }
    const TLcfgMonster& troop = game_.Troop();
    bool anyAlive = false;
    for (int i = 0; i < troop.Count(); ++i) anyAlive = anyAlive || troop.Items(i)->IsAlive();
    if (!anyAlive) {
        Victory();
        return false;
    }
    return true;
}

bool TLcfBattleScene::RunTroopEventsAndEndChecks() {
    if (!CheckBattleEnd()) return false;
    MessageWindow.Open();
    const TLcfMonGroupItem& troop = game_.Database().Troops().Group(TroopId);
    while (true) {
        while (scripter_.IsRunning()) {
            game_.Input().Update();
            if (!UpdateBattle()) return false;
            if (scripter_.IsRunning()) FrameStep();
        }
        if (game_.CurrentScene() == SceneNumber::GameOver) return false;
        if (!CheckBattleEnd()) return false;
        if (!scripter_.StartNextPage(troop)) return true;
    }
}

void TLcfBattleScene::Victory() {
    TLcfgSystem& system = game_.System();
    system.PlaySystemMusic(TLcfSystemMusicKind::Victory);
    MessageWindow.Hide();
    message_.Hide();

    const TLcfGameDatabase& database = game_.Database();
    const TLcfVocabulary& words = database.Vocabulary();
    std::int64_t exp = 0;
    std::int64_t gold = 0;
    std::vector<std::int32_t> spoils;
    const TLcfgMonster& troop = game_.Troop();
    for (int i = 0; i < troop.Count(); ++i) {
        const TLcfgMonsterItem& monster = *troop.Items(i);
        if (!monster.Present) continue;
        exp += monster.GetExp();
        gold += monster.GetGold();
        // A chance of 0 never drops and 100 always does.
        if (monster.GetDropItem() > 0 && game_.Random().Next(100) < monster.GetDropChance()) {
            spoils.push_back(monster.GetDropItem());
        }
    }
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
    if (!ShowQueuedMessages()) return;

    // Level-up lines go to this battle's pool while the party gains.
    TLcfgGameContext& context = game_.Context();
    TLcfgMessageLines* fieldLines = context.SetMessageLines(&pool_);
    TLcfgPartyInfo& party = game_.Party();
    for (int i = 0; i < party.MemberCount(); ++i) {
        if (party.Member(i)->Hp > 0) party.Member(i)->GainExp(e, true);
    }
    context.SetMessageLines(fieldLines);
    party.AddGold(g);
    for (const std::int32_t item : spoils) party.AddItem(item, 1);
    if (!ShowQueuedMessages()) return;
    MessageWindow.Open();
    EndBattle(kVictory);
}

bool TLcfBattleScene::ShowQueuedMessages() {
    messageLine_ = 0;
    while (pool_.Count() > 0) {
        const int before = pool_.Count();
        game_.System().EventMessage = false;
        if (message_.OpenFromPool(pool_)) {
            while (message_.IsShown()) {
                if (!SelectionFrame()) return false;
            }
        } else if (pool_.Count() >= before) {
            break;
        }
    }
    message_.Hide();
    return true;
}

void TLcfBattleScene::Defeat() {
    game_.System().PlaySystemMusic(TLcfSystemMusicKind::GameOver);
    MessageWindow.Hide();
    game_.System().EventMessage = false;
    message_.Open();
    message_.AddLine(game_.Database().Vocabulary().Word(VocabularyWord::Defeat));
    while (message_.IsShown()) {
        if (!SelectionFrame()) return;
    }
    message_.Hide();
    MessageWindow.Open();
    EndBattle(kDefeat);
}

void TLcfBattleScene::AbortBattle() {
    // Asked by a troop page from inside its interpreter, which must not be
    // reset under its own command: the end runs once the interpreter has
    // returned to UpdateBattle.
    abortRequested_ = true;
}

void TLcfBattleScene::EndBattle(std::uint8_t result) {
    const EndingFlag ending(ending_);
    abortRequested_ = false;
    ResultTarget.Store(result);
    ResultTarget = {};
    TLcfgPlayer& actors = game_.Actors();
    for (int i = 0; i < actors.Count(); ++i) actors.Items(i)->EndBattle();
    TLcfgSystem& system = game_.System();
    EraseScreen(system.Transition(TLcfTransitionKind::BattleEndErase));
    Reset();
    game_.World().Screen().ClearFlash();
    if (game_.Flags().BattleTestMode) {
        (void)Wait(30, 30);
        game_.SetCurrentScene(SceneNumber::GameOver);
    } else if (result == kDefeat && !ContinueOnDefeat) {
        game_.SetCurrentScene(SceneNumber::GameOver);
    } else {
        TLcfgPartyInfo& party = game_.Party();
        party.AddBattle();
        if (result == kVictory) party.AddVictory();
        if (result == kEscape) party.AddEscape();
        if (result == kDefeat) party.AddDefeat();
        game_.Context().Refresh();
        game_.SetCurrentScene(SceneNumber::Field);
        TLcfMusic music;
        music.Assign(system.MusicBeforeBattle);
        music.FadeIn = 0;
        system.PlayMusic(music, false);
        if (!FieldHidden) {
            game_.Scene(SceneNumber::Field).ShowScreen(system.Transition(TLcfTransitionKind::BattleEndShow));
        }
    }
    over_ = true;
}

// ------------------------------------------------------------ script host

void TLcfBattleScene::ScriptHost::CallScene(std::uint8_t scene) {
    if (scene == SceneNumber::GameOver) scene_.FadeOut(3);
    scene_.game_.SetCurrentScene(scene);
}

bool TLcfBattleScene::ScriptHost::ScreenVisible() const { return scene_.Screen().Brightness() > 0; }

void TLcfBattleScene::ScriptHost::EraseScreen(int transition) {
    scene_.TLcfScene::EraseScreen(static_cast<std::uint8_t>(transition));
}

void TLcfBattleScene::ScriptHost::ShowScreen(int transition) {
    scene_.TLcfScene::ShowScreen(static_cast<std::uint8_t>(transition));
}

void TLcfBattleScene::ScriptHost::SetMessageWindowChoices(int cancelChoice, std::function<void(int index)> target) {
    scene_.message_.CancelChoice = cancelChoice;
    scene_.message_.ResultTarget = std::move(target);
}

void TLcfBattleScene::ScriptHost::SetMessageWindowNumberInput(int digits, int variable) {
    scene_.message_.Digits = digits;
    scene_.message_.NumberVariable = variable;
}

// ---------------------------------------------------------------- drawing

void TLcfBattleScene::Draw() {
    TOrvaleBoard& screen = Screen();
    screen.Clear();
    TLcfgScreen& effects = game_.World().Screen();
    if (Backdrop.Width() > 0) {
        effects.ColorSheet(Backdrop);
        Backdrop.RebuildColorTable();
        screen.DrawSheet(effects.ShakeX, effects.ShakeY, Backdrop, {0, 0, kBackdropWidth, kBackdropHeight});
    }
    game_.Troop().Draw(screen, effects.ShakeX, effects.ShakeY);
    effects.DrawWeather(screen);
    for (TLcfWindow* window :
         std::initializer_list<TLcfWindow*>{&StatusWindow, &PartyCommandWindow, &ActorCommandWindow, &SkillWindow,
                                            &ItemWindow, &TargetStatusWindow, &MonsterWindow, &MessageWindow}) {
        window->Draw(screen);
    }
    if (message_.IsShown()) message_.Draw(screen);
    const TLcfgPartyInfo& party = game_.Party();
    if (party.TimerRunning && party.TimerShown && party.TimerInBattle) {
        game_.System().SystemGraphic.DrawTimer(screen, kTimerX, kTimerY, party.Timer);
    }
}

}  // namespace vandrel
