/*
 * Draws the battle's own windows and adapts the running game's actors and inventory to the view
 * interfaces that the shared skill and item windows read. Each window's Open or Refresh sets its
 * rectangle and item count from its source and then redraws. DrawItem then reads one row back from
 * that source and ignores indices out of range. The actor views look their actor up again on every
 * call and answer zero, false or an empty string once it is gone; the party view creates them on
 * first request and keeps them. TLcfBattleWindows fixes the order in which the eight windows are
 * hidden, updated and drawn.
 */
#include "battle/BattleWindows.h"

#include <cstdio>

#include "data/DataBaseObj.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

namespace vandrel {
namespace {

// Formats one integer into a 32-byte buffer; snprintf truncates anything longer than 31 characters
// instead of writing past the buffer.
std::string Format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// ----------------------------------------------------- TLcfBattleCommandWindow

TLcfBattleCommandWindow::TLcfBattleCommandWindow(TLcfWindowServices services) : TLcfWindow(services) {}

// The item count follows the list, so an empty list gives a window with no rows.
void TLcfBattleCommandWindow::Open(int x, std::vector<TCommand> commands) {
    commands_ = std::move(commands);
    SetUp(x, kBattleWindowTop, false, kBattleWindowHeight, kWidth);
    ItemCount = static_cast<int>(commands_.size());
    Refresh();
}

void TLcfBattleCommandWindow::DrawItem(int x, int y, int index) {
    if (index < 0 || index >= static_cast<int>(commands_.size())) return;
    const TCommand& command = commands_[static_cast<std::size_t>(index)];
    DrawText(x, y, false, command.Colour, command.Text);
}

// ------------------------------------------------------ TLcfBattleStatusWindow

TLcfBattleStatusWindow::TLcfBattleStatusWindow(TLcfWindowServices services, const TLcfgPartyInfo& party)
    : TLcfWindow(services), party_(party) {}

// The member count is read again on every refresh, so the rows follow changes to the party.
// Visible lines equal the item count, so each member gets its own line.
void TLcfBattleStatusWindow::Refresh() {
    SetUp(kX, kBattleWindowTop, false, kBattleWindowHeight, kWidth);
    ItemCount = party_.MemberCount();
    VisibleLines = party_.MemberCount();
    TLcfWindow::Refresh();
}

// A member index the party does not answer draws nothing.
void TLcfBattleStatusWindow::DrawItem(int x, int y, int index) {
    const TLcfgPlayerItem* member = party_.Member(index);
    if (member == nullptr) return;
    // x is the item's text start, which is the row's own left margin.
    const int left = x - kNameX;
    const TLcfVocabulary& words = Database().Vocabulary();
    DrawText(left + kNameX, y, false, 0, member->GetName());
    std::string state;
    member->GetStateName(state);
    DrawText(left + kStateX, y, false, member->GetStateColor(), state);
    DrawText(left + kHpLabelX, y, false, 1, words.Word(VocabularyWord::HpShort));
    DrawText(left + kSpLabelX, y, false, 1, words.Word(VocabularyWord::SpShort));
    // %3d pads to three characters, so 7 draws as two spaces and a 7 and the columns line up; a
    // value above 999 widens the field.
    DrawText(left + kHpX, y, false, member->GetHpColor(), Format("%3d", member->Hp));
    // Drawn right after the current HP, for example "/ 45".
    DrawText(left + kMaxHpX, y, false, 0, Format("/%3d", member->GetMaxHp()));
    DrawText(left + kSpX, y, false, member->GetSpColor(), Format("%3d", member->Sp));
}

// ----------------------------------------------------- TLcfBattleMonsterWindow

TLcfBattleMonsterWindow::TLcfBattleMonsterWindow(TLcfWindowServices services, const TLcfgMonster& troop)
    : TLcfWindow(services), troop_(troop) {}

// The list is rebuilt on every open, so a monster that has died or vanished since the last open
// drops out. For example, a troop whose second of three monsters has 0 HP gives positions 0 and 2.
void TLcfBattleMonsterWindow::Open() {
    positions_.clear();
    for (int i = 0; i < troop_.Count(); ++i) {
        const TLcfgMonsterItem& monster = *troop_.Items(i);
        if (monster.Present && monster.Hp > 0) positions_.push_back(i);
    }
    SetUp(0, kBattleWindowTop, false, kBattleWindowHeight, kWidth);
    ItemCount = static_cast<int>(positions_.size());
    SetInputEnabled(true);
    Refresh();
}

void TLcfBattleMonsterWindow::DrawItem(int x, int y, int index) {
    if (index < 0 || index >= static_cast<int>(positions_.size())) return;
    const TLcfgMonsterItem* monster = troop_.Items(positions_[static_cast<std::size_t>(index)]);
    if (monster != nullptr) DrawText(x, y, false, 0, monster->DisplayName());
}

// Maps the cursor row back to a troop position through positions_; in the example above, row 1
// answers 2.
int TLcfBattleMonsterWindow::Selected() const {
    if (CursorIndex < 0 || CursorIndex >= static_cast<int>(positions_.size())) return -1;
    return positions_[static_cast<std::size_t>(CursorIndex)];
}

// ----------------------------------------------------- TLcfBattleMessageWindow

TLcfBattleMessageWindow::TLcfBattleMessageWindow(TLcfWindowServices services) : TLcfWindow(services) {}

// Every line is emptied before the window opens, so reopening never shows the previous text.
void TLcfBattleMessageWindow::Open() {
    for (std::string& line : lines_) line.clear();
    SetUp(0, kBattleWindowTop, false, kBattleWindowHeight, 320);
    ItemCount = kLines;
    Refresh();
}

// Each call refreshes the window, so writing several lines redraws it once per line.
void TLcfBattleMessageWindow::SetLine(int line, std::string_view text) {
    if (line < 0 || line >= kLines) return;
    lines_[static_cast<std::size_t>(line)] = std::string(text);
    Refresh();
}

void TLcfBattleMessageWindow::DrawItem(int x, int y, int index) {
    if (index < 0 || index >= kLines) return;
    const std::string& text = lines_[static_cast<std::size_t>(index)];
    if (!text.empty()) DrawText(x, y, false, 0, text);
}

// An out-of-range line answers a shared empty string, so a valid reference is always returned.
const std::string& TLcfBattleMessageWindow::Line(int line) const {
    static const std::string none;
    return line >= 0 && line < kLines ? lines_[static_cast<std::size_t>(line)] : none;
}

// -------------------------------------------------------------------- views

const TLcfgPlayerItem* TLcfGameActorView::Get() const { return actors_.Find(actorId_); }

// Every getter calls Get again; with the actor gone it answers an empty name, 0 or false instead
// of failing.
std::string TLcfGameActorView::GetName() const { return Get() != nullptr ? Get()->GetName() : std::string(); }
int TLcfGameActorView::Level() const { return Get() != nullptr ? Get()->Level : 0; }
std::string TLcfGameActorView::GetStateName() const {
    std::string text;
    if (Get() != nullptr) Get()->GetStateName(text);
    return text;
}
int TLcfGameActorView::GetStateColor() const { return Get() != nullptr ? Get()->GetStateColor() : 0; }
int TLcfGameActorView::Hp() const { return Get() != nullptr ? Get()->Hp : 0; }
int TLcfGameActorView::MaxHp() const { return Get() != nullptr ? Get()->GetMaxHp() : 0; }
int TLcfGameActorView::GetHpColor() const { return Get() != nullptr ? Get()->GetHpColor() : 0; }
int TLcfGameActorView::Sp() const { return Get() != nullptr ? Get()->Sp : 0; }
int TLcfGameActorView::MaxSp() const { return Get() != nullptr ? Get()->GetMaxSp() : 0; }
int TLcfGameActorView::GetSpColor() const { return Get() != nullptr ? Get()->GetSpColor() : 0; }
bool TLcfGameActorView::CanUseItem(int itemId) const { return Get() != nullptr && Get()->CanUseItem(itemId); }
int TLcfGameActorView::SkillCount() const { return Get() != nullptr ? Get()->GetSkillCount() : 0; }
// An index outside the actor's skill list answers skill id 0.
int TLcfGameActorView::SkillIdAt(int index) const {
    const TLcfgPlayerItem* actor = Get();
    return actor != nullptr && index >= 0 && index < actor->GetSkillCount() ? actor->GetSkill(index) : 0;
}
bool TLcfGameActorView::CanUseSkill(int skillId) const { return Get() != nullptr && Get()->CanUseSkill(skillId); }
bool TLcfGameActorView::HalvesSpCost() const { return Get() != nullptr && Get()->HalvesSpCost(); }

// Only ids that the actor list knows get a view. The vector is indexed by actor id and grows to
// fit: id 5 makes it six long, with the unrequested slots left null. The views live on the heap,
// so growing the vector moves only the owning pointers, and pointers handed out earlier stay
// valid.
const TLcfActorView* TLcfGamePartyView::Actor(int actorId) const {
    if (actors_.Find(actorId) == nullptr) return nullptr;
    const auto index = static_cast<std::size_t>(actorId);
    if (views_.size() <= index) views_.resize(index + 1);
    if (!views_[index]) views_[index] = std::make_unique<TLcfGameActorView>(actors_, actorId);
    return views_[index].get();
}

// The inventory questions go straight to the party, so they always reflect its current contents.
int TLcfGamePartyView::Gold() const { return party_.Gold; }
int TLcfGamePartyView::ItemKindCount() const { return party_.InventorySize(); }
int TLcfGamePartyView::ItemIdAt(int index) const { return party_.ItemIdAt(index); }
int TLcfGamePartyView::ItemCountAt(int index) const { return party_.ItemCountAt(index); }
bool TLcfGamePartyView::CanUseNow(int itemId) const { return party_.CanUseItem(itemId); }

// ----------------------------------------------------------- TLcfBattleWindows

TLcfBattleWindows::TLcfBattleWindows(TLcfWindowServices services, TLcfgPartyInfo& party, const TLcfgMonster& troop,
                                     TLcfGamePartyView& views)
    : StatusWindow(services, party),
      PartyCommandWindow(services),
      ActorCommandWindow(services),
      SkillWindow(services, views),
      ItemWindow(services, views, views),
      TargetStatusWindow(services, party),
      MonsterWindow(services, troop),
      MessageWindow(services) {}

// This order is also the drawing order: the status window is drawn first, underneath, and the
// message window last, on top.
std::array<TLcfWindow*, 8> TLcfBattleWindows::All() {
    return {&StatusWindow, &PartyCommandWindow, &ActorCommandWindow, &SkillWindow,
            &ItemWindow,   &TargetStatusWindow, &MonsterWindow,      &MessageWindow};
}

void TLcfBattleWindows::HideAll() {
    for (TLcfWindow* window : All()) window->Hide();
}

void TLcfBattleWindows::UpdateAll() {
    for (TLcfWindow* window : All()) window->Update();
}

void TLcfBattleWindows::DrawAll(TOrvaleBoard& screen) {
    for (TLcfWindow* window : All()) window->Draw(screen);
}

}  // namespace vandrel
