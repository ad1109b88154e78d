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
      messageContext_(game.Context(), [] { return 0; }, game.Flags().TestPlayMode),
      message_(TLcfWindowServices{game.System(), game.Input(), game.Database()}, views_, messageContext_),
      animation_(game.Files()),
      actions_(game.Context(), *this),
      scriptHost_(*this),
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
    Phase = kPartyCommand;
    Backdrop.SetSize(0, 0);
    for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&StatusWindow, &PartyCommandWindow,
                                                                 &ActorCommandWindow, &SkillWindow, &ItemWindow,
                                                                 &TargetStatusWindow, &MonsterWindow, &MessageWindow}) {
        window->Hide();
    }
    message_.Hide();
    ActorIndex = 0;
    CurrentActor = nullptr;
    ItemListTop = 0;
    ItemListCursor = 0;
    EscapeChance = 0;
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

void TLcfBattleScene::SetUpBattle() {
    TakeHandOver();
    Reset();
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
    EscapeChance = static_cast<std::int32_t>(std::clamp<std::int64_t>(chance, 0, 100));

    MessageWindow.Open();
    ShowScreen(game_.System().Transition(TLcfTransitionKind::BattleStartShow));

    pool_.Clear();
    std::vector<std::string> lines;
    const std::string& appears = game_.Database().Vocabulary().Word(1);
    for (int i = 0; i < troop.Count(); ++i) {
        const TLcfgMonsterItem& monster = *troop.Items(i);
        if (monster.Present) lines.push_back(monster.DisplayName() + appears);
    }
    ShowAnnouncements(lines);
    if (FirstStrike) {
        MessageWindow.Open();
        MessageWindow.SetLine(0, game_.Database().Vocabulary().Word(2));
        Wait(30, 90);
    }
    MessageWindow.Hide();
    BeginCommandPhase();
}

void TLcfBattleScene::ShowAnnouncements(const std::vector<std::string>& lines) {
    messageLine_ = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (messageLine_ == 0) {
            MessageWindow.Open();
            Wait(4, 4);
        }
        MessageWindow.SetLine(messageLine_, lines[i]);
        messageLine_ = (messageLine_ + 1) % TLcfBattleMessageWindow::kLines;
        if (messageLine_ != 0 && i + 1 < lines.size()) {
            Wait(8, 8);
        } else {
            Wait(30, 90);
        }
    }
}

// ------------------------------------------------------------------ frames

void TLcfBattleScene::Update() {
    try {
        if (!Started) SetUpBattle();
        UpdateBattle();
        switch (Phase) {
            case kPartyCommand: UpdatePartyCommand(); break;
            case kActorCommand: UpdateActorCommand(); break;
            default: UpdateTurnExecution(); break;
        }
    } catch (const ELcfBattleEnd&) {
        // The battle is over; the scene number says where the game goes.
    }
}

void TLcfBattleScene::UpdateBattle() {
    game_.World().Screen().Update();
    game_.Troop().UpdateFrame();
    for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&StatusWindow, &PartyCommandWindow,
                                                                 &ActorCommandWindow, &SkillWindow, &ItemWindow,
                                                                 &TargetStatusWindow, &MonsterWindow, &MessageWindow}) {
        window->Update();
    }
    message_.Update();
    if (ending_) return;
    scripter_.RunBattle();
    TLcfgPartyInfo& party = game_.Party();
    if (party.TimerRunning && party.TimerInBattle && party.TickTimer()) AbortBattle();
    if (game_.Flags().TestPlayMode && game_.Input().KeyNewPress(platform::Key::F9)) RunDebugScene();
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

void TLcfBattleScene::Wait(int minFrames, int maxFrames) {
    TMultiInput& input = game_.Input();
    game_.Draw().ResetTiming();
    for (int frame = 0; frame < maxFrames; ++frame) {
        input.Update();
        UpdateBattle();
        FrameStep();
        if (frame >= minFrames && (input.Held() & kHurry) != 0) break;
    }
    // Holding cancel keeps the battle where it is.
    while ((input.Held() & InputButton::Cancel) != 0) {
        input.Update();
        UpdateBattle();
        FrameStep();
    }
    input.Flush();
}

void TLcfBattleScene::SelectionFrame() {
    game_.Input().Update();
    UpdateBattle();
    FrameStep();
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
    throw ELcfBattleEnd();
}

// -------------------------------------------------------- command phase

void TLcfBattleScene::BeginCommandPhase() {
    RunTroopEventsAndEndChecks();
    MessageWindow.Hide();
    const TLcfgPartyInfo& party = game_.Party();
    bool anyone = false;
    for (int i = 0; i < party.MemberCount(); ++i) anyone = anyone || party.Member(i)->CanReceiveCommands();
    if (!anyone) {
        ActorIndex = -1;
        NextActor();
        return;
    }
    ActorCommandWindow.SetActive(false);
    StatusWindow.Refresh();
    StatusWindow.SetActive(false);
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    PartyCommandWindow.Open(0, {{words.Word(101), 0}, {words.Word(102), 0}, {words.Word(103), CanEscape ? 0 : 3}});
    PartyCommandWindow.SetCursor(0);
    PartyCommandWindow.SetInputEnabled(true);
    Phase = kPartyCommand;
}

void TLcfBattleScene::UpdatePartyCommand() {
    const std::uint16_t pressed = game_.Input().NewPress();
    if ((pressed & InputButton::Decision) == 0 || !PartyCommandWindow.InputEnabled) return;
    TLcfgSystem& system = game_.System();
    switch (PartyCommandWindow.CursorIndex) {
        case 0:
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            ActorIndex = -1;
            NextActor();
            if (Phase == kActorCommand) SlideCommandWindowsIn();
            break;
        case 1: {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            const TLcfgPartyInfo& party = game_.Party();
            for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Action.Kind = TLcfgUnitActItem::kAutomatic;
            StartTurn();
            break;
        }
        default:
            if (CanEscape) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                AttemptEscape();
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
            break;
    }
}

void TLcfBattleScene::UpdateActorCommand() {
    if (CurrentActor == nullptr || !ActorCommandWindow.InputEnabled) return;
    const std::uint16_t pressed = game_.Input().NewPress();
    TLcfgSystem& system = game_.System();
    if ((pressed & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        ActorCommandWindow.SetActive(false);
        TLcfgPlayerItem& actor = *CurrentActor;
        TLcfgUnitActItem& action = actor.Action;
        bool chosen = true;
        switch (ActorCommandWindow.CursorIndex) {
            case 0:
                action.Kind = TLcfgUnitActItem::kBasic;
                action.BasicType = TLcfgUnitActItem::kAttack;
                if (actor.HasAttackAll()) {
                    action.TargetKind = TLcfgUnitActItem::kAllMonsters;
                } else {
                    chosen = ChooseMonster(actor);
                }
                break;
            case 1:
                action.Kind = TLcfgUnitActItem::kSkill;
                chosen = ChooseSkill(actor);
                break;
            case 2:
                action.Kind = TLcfgUnitActItem::kBasic;
                action.BasicType = TLcfgUnitActItem::kDefend;
                break;
            default:
                action.Kind = TLcfgUnitActItem::kItem;
                chosen = ChooseItem(actor);
                break;
        }
        if (chosen) {
            NextActor();
        } else {
            ActorCommandWindow.SetInputEnabled(true);
        }
    } else if ((pressed & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        PreviousActor();
    }
}

void TLcfBattleScene::NextActor() {
    const TLcfgPartyInfo& party = game_.Party();
    while (true) {
        ++ActorIndex;
        if (ActorIndex >= party.MemberCount()) {
            StartTurn();
            return;
        }
        TLcfgPlayerItem& member = *party.Member(ActorIndex);
        if (member.CanReceiveCommands()) {
            OpenActorCommands(member);
            return;
        }
        member.Action.Kind = member.IsComputerControlled() ? TLcfgUnitActItem::kAutomatic : TLcfgUnitActItem::kNone;
    }
}

void TLcfBattleScene::PreviousActor() {
    const TLcfgPartyInfo& party = game_.Party();
    do {
        --ActorIndex;
        if (ActorIndex < 0) {
            BeginCommandPhase();
            SlideCommandWindowsOut();
            return;
        }
    } while (!party.Member(ActorIndex)->CanReceiveCommands());
    OpenActorCommands(*party.Member(ActorIndex));
}

void TLcfBattleScene::OpenActorCommands(TLcfgPlayerItem& actor) {
    PartyCommandWindow.SetActive(false);
    CurrentActor = &actor;
    StatusWindow.SetCursor(ActorIndex);
    StatusWindow.SetActive(true);
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    const int x = ActorCommandWindow.IsShown() ? ActorCommandWindow.X() : 244;
    ActorCommandWindow.Open(x, {{words.Word(104), 0}, {actor.GetSkillCommandName(), 0}, {words.Word(105), 0},
                                {words.Word(106), 0}});
    ActorCommandWindow.SetCursor(0);
    ActorCommandWindow.SetInputEnabled(true);
    Phase = kActorCommand;
}

void TLcfBattleScene::SlideCommandWindowsIn() {
    game_.Draw().ResetTiming();
    for (int i = 1; i <= 9; ++i) {
        PartyCommandWindow.MoveTo(-8 * i - 4, kBattleWindowTop);
        StatusWindow.MoveTo(72 - 8 * i, kBattleWindowTop);
        ActorCommandWindow.MoveTo(316 - 8 * i, kBattleWindowTop);
        UpdateBattle();
        FrameStep();
    }
    game_.Input().Flush();
}

void TLcfBattleScene::SlideCommandWindowsOut() {
    game_.Draw().ResetTiming();
    for (int n = 8; n >= 0; --n) {
        PartyCommandWindow.MoveTo(-8 * n, kBattleWindowTop);
        StatusWindow.MoveTo(76 - 8 * n, kBattleWindowTop);
        ActorCommandWindow.MoveTo(320 - 8 * n, kBattleWindowTop);
        UpdateBattle();
        FrameStep();
    }
    game_.Input().Flush();
}

bool TLcfBattleScene::ChooseMonster(TLcfgPlayerItem& actor) {
    MonsterWindow.Open();
    TLcfgSystem& system = game_.System();
    while (true) {
        SelectionFrame();
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0 && MonsterWindow.Selected() >= 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            actor.Action.TargetKind = TLcfgUnitActItem::kOneMonster;
            actor.Action.TargetIndex = MonsterWindow.Selected();
            MonsterWindow.Hide();
            return true;
        }
        if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            MonsterWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleScene::ChoosePartyMember(TLcfgPlayerItem& actor) {
    TargetStatusWindow.Refresh();
    TargetStatusWindow.MoveTo(0, kBattleWindowTop);
    TargetStatusWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        SelectionFrame();
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            actor.Action.TargetKind = TLcfgUnitActItem::kOneActor;
            actor.Action.TargetIndex = TargetStatusWindow.CursorIndex;
            TargetStatusWindow.Hide();
            return true;
        }
        if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            TargetStatusWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleScene::ChooseSkill(TLcfgPlayerItem& actor) {
    TLcfgUnitActItem& action = actor.Action;
    SkillWindow.SetUpForActor(actor.Id);
    if (action.SkillId > 0) {
        SkillWindow.SetTopRow(action.SkillListTop);
        SkillWindow.SelectSkill(action.SkillId);
    }
    SkillWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        SelectionFrame();
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            action.SkillListTop = SkillWindow.TopRow;
            action.SkillId = SkillWindow.SelectedSkill();
            if (action.SkillId > 0 && actor.CanUseSkill(action.SkillId)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                SkillWindow.SetActive(false);
                if (ChooseSkillTarget(actor, action.SkillId)) {
                    SkillWindow.Hide();
                    return true;
                }
                SkillWindow.SetInputEnabled(true);
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
        } else if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            SkillWindow.Hide();
            return false;
        }
    }
}

bool TLcfBattleScene::ChooseSkillTarget(TLcfgPlayerItem& actor, std::int32_t skillId) {
    const TLcfSkillItem& skill = game_.Database().Skills().Skill(skillId);
    TLcfgUnitActItem& action = actor.Action;
    if (skill.Kind != static_cast<std::uint8_t>(TSkillKind::Ordinary)) {
        action.TargetKind = TLcfgUnitActItem::kNoTarget;
        return true;
    }
    switch (static_cast<TSkillScope>(skill.Scope)) {
        case TSkillScope::OneEnemy: return ChooseMonster(actor);
        case TSkillScope::AllEnemies: action.TargetKind = TLcfgUnitActItem::kAllMonsters; return true;
        case TSkillScope::User:
            action.TargetKind = TLcfgUnitActItem::kOneActor;
            action.TargetIndex = ActorIndex;
            return true;
        case TSkillScope::OneAlly: return ChoosePartyMember(actor);
        case TSkillScope::AllAllies: action.TargetKind = TLcfgUnitActItem::kAllActors; return true;
    }
    action.TargetKind = TLcfgUnitActItem::kNoTarget;
    return true;
}

bool TLcfBattleScene::ChooseItem(TLcfgPlayerItem& actor) {
    TLcfgUnitActItem& action = actor.Action;
    ItemWindow.SetUpForActor(actor.Id);
    if (ItemListCursor > 0) {
        ItemWindow.SetTopRow(ItemListTop);
        ItemWindow.SetCursor(ItemListCursor);
    }
    ItemWindow.SetInputEnabled(true);
    TLcfgSystem& system = game_.System();
    while (true) {
        SelectionFrame();
        const std::uint16_t pressed = game_.Input().NewPress();
        if ((pressed & InputButton::Decision) != 0) {
            ItemListTop = ItemWindow.TopRow;
            ItemListCursor = ItemWindow.CursorIndex;
            action.ItemId = ItemWindow.SelectedItem();
            if (action.ItemId > 0 && actor.CanUseItem(action.ItemId)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Decision);
                ItemWindow.SetActive(false);
                const TLcfItemItem& item = game_.Database().Items().Item(action.ItemId);
                bool chosen = true;
                if (item.Kind == static_cast<std::uint8_t>(TItemKind::Medicine)) {
                    if (item.MedicineScope != 0) {
                        action.TargetKind = TLcfgUnitActItem::kAllActors;
                    } else {
                        chosen = ChoosePartyMember(actor);
                    }
                } else if (item.Kind == static_cast<std::uint8_t>(TItemKind::Special)) {
                    chosen = ChooseSkillTarget(actor, item.SkillId);
                } else {
                    action.TargetKind = TLcfgUnitActItem::kNoTarget;
                }
                if (chosen) {
                    ItemWindow.Hide();
                    return true;
                }
                ItemWindow.SetInputEnabled(true);
            } else {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
        } else if ((pressed & InputButton::Cancel) != 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            ItemWindow.Hide();
            return false;
        }
    }
}

void TLcfBattleScene::AttemptEscape() {
    const TLcfgPartyInfo& party = game_.Party();
    for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Action.Kind = TLcfgUnitActItem::kNone;
    MessageWindow.Open();
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    if (game_.Random().Next(100) < EscapeChance || FirstStrike) {
        MessageWindow.SetLine(0, words.Word(3));
        Wait(10, 40);
        game_.System().PlaySystemSound(TLcfSystemSoundKind::Escape);
        EndBattle(kEscape);
    }
    MessageWindow.SetLine(0, words.Word(4));
    Wait(10, 40);
    EscapeChance += 10;
    StartTurn();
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
    RunTroopEventsAndEndChecks();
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
    PassStateTurns(battler);
    if (action.Kind != TLcfgUnitActItem::kNone) {
        MessageWindow.Open();
        Wait(4, 4);
        CarryOutAction(battler);
        TLcfgSystem& system = game_.System();
        if (action.SwitchOnId > 0) system.SetSwitch(action.SwitchOnId, true);
        if (action.SwitchOffId > 0) system.SetSwitch(action.SwitchOffId, false);
    }
    if (action.Kind == TLcfgUnitActItem::kNone && monster != nullptr) monster->Flash(31, 31, 31, 0, 0);
}

void TLcfBattleScene::PassStateTurns(TLcfgUnitItem& battler) {
    const TLcfStatus& states = game_.Database().States();
    const std::int32_t shown = battler.GetDisplayState();
    const std::string name = battler.DisplayName();
    for (int i = 0; i < states.Count(); ++i) {
        const TLcfStatusItem& state = *states.Items(i);
        const std::int32_t turns = battler.GetStateTurns(state.Id);
        if (turns <= 0) continue;
        if (state.HoldTurns < turns && game_.Random().Next(100) < state.AutoRecoveryChance) {
            battler.RemoveState(state.Id);
            if (state.Id == shown) {
                MessageWindow.Open();
                Wait(4, 4);
                MessageWindow.SetLine(0, name + state.RecoveryMessage);
                Wait(20, 60);
            }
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
        if (!state.TurnMessage.empty()) {
            MessageWindow.Open();
            Wait(4, 4);
            MessageWindow.SetLine(0, name + state.TurnMessage);
            Wait(20, 60);
        }
    }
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

void TLcfBattleScene::CheckBattleEnd() {
    const TLcfgPartyInfo& party = game_.Party();
    bool allDown = true;
    for (int i = 0; i < party.MemberCount(); ++i) allDown = allDown && party.Member(i)->IsPermanentlyDisabled();
    if (allDown) Defeat();
    const TLcfgMonster& troop = game_.Troop();
    bool anyAlive = false;
    for (int i = 0; i < troop.Count(); ++i) anyAlive = anyAlive || troop.Items(i)->IsAlive();
    if (!anyAlive) Victory();
}

void TLcfBattleScene::RunTroopEventsAndEndChecks() {
    CheckBattleEnd();
    MessageWindow.Open();
    const TLcfMonGroupItem& troop = game_.Database().Troops().Group(TroopId);
    while (true) {
        while (scripter_.IsRunning()) {
            game_.Input().Update();
            UpdateBattle();
            if (scripter_.IsRunning()) FrameStep();
        }
        if (game_.CurrentScene() == SceneNumber::GameOver) throw ELcfBattleEnd();
        CheckBattleEnd();
        if (!scripter_.StartNextPage(troop)) return;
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
    pool_.Add(words.Word(5) + "\\|");
    if (e > 0) pool_.Add(Number(e) + kNarrowSpace + words.Word(7) + "\\.");
    if (g > 0) pool_.Add(words.Word(8) + kNarrowSpace + Number(g) + words.Word(95) + words.Word(9) + "\\.");
    for (const std::int32_t item : spoils) pool_.Add(database.Items().Item(item).Name + words.Word(10) + "\\.");
    ShowQueuedMessages();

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
    ShowQueuedMessages();
    MessageWindow.Open();
    EndBattle(kVictory);
}

void TLcfBattleScene::ShowQueuedMessages() {
    messageLine_ = 0;
    while (pool_.Count() > 0) {
        const int before = pool_.Count();
        game_.System().EventMessage = false;
        if (message_.OpenFromPool(pool_)) {
            while (message_.IsShown()) SelectionFrame();
        } else if (pool_.Count() >= before) {
            break;
        }
    }
    message_.Hide();
}

void TLcfBattleScene::Defeat() {
    game_.System().PlaySystemMusic(TLcfSystemMusicKind::GameOver);
    MessageWindow.Hide();
    game_.System().EventMessage = false;
    message_.Open();
    message_.AddLine(game_.Database().Vocabulary().Word(6));
    while (message_.IsShown()) SelectionFrame();
    message_.Hide();
    MessageWindow.Open();
    EndBattle(kDefeat);
}

void TLcfBattleScene::AbortBattle() { EndBattle(kAbort); }

void TLcfBattleScene::EndBattle(std::uint8_t result) {
    const EndingFlag ending(ending_);
    ResultTarget.Store(result);
    ResultTarget = {};
    TLcfgPlayer& actors = game_.Actors();
    for (int i = 0; i < actors.Count(); ++i) actors.Items(i)->EndBattle();
    TLcfgSystem& system = game_.System();
    EraseScreen(system.Transition(TLcfTransitionKind::BattleEndErase));
    Reset();
    game_.World().Screen().ClearFlash();
    if (game_.Flags().BattleTestMode) {
        Wait(30, 30);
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
    throw ELcfBattleEnd();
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
    for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&StatusWindow, &PartyCommandWindow,
                                                                 &ActorCommandWindow, &SkillWindow, &ItemWindow,
                                                                 &TargetStatusWindow, &MonsterWindow, &MessageWindow}) {
        window->Draw(screen);
    }
    if (message_.IsShown()) message_.Draw(screen);
    const TLcfgPartyInfo& party = game_.Party();
    if (party.TimerRunning && party.TimerShown && party.TimerInBattle) {
        game_.System().SystemGraphic.DrawTimer(screen, kTimerX, kTimerY, party.Timer);
    }
}

}  // namespace vandrel
