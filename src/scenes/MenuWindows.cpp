/*
 * Draws the main menu's windows: party status lists, the teleport list, the equipment screen and
 * the end-game question. A game view adapts the party and actors to the interfaces the generic
 * windows read, looking each actor up again on every call. The status windows draw their rows
 * themselves and let the base window only place the cursor. The equipment and end windows own
 * sub-windows and pass Hide, Update and Draw on to them, and Open or ShowActor must run before the
 * sub-windows show anything.
 */
#include "scenes/MenuWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace vandrel {

namespace {

constexpr int kLabelColour = 1;
constexpr int kUpColour = 2;
constexpr int kDownColour = 3;

// At most 31 characters fit; snprintf truncates longer output and still ends the buffer.
std::string Format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Format2(const char* format, int first, int second) {
    char text[48];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

std::string StateName(const TLcfgPlayerItem& actor) {
    std::string text;
    actor.GetStateName(text);
    return text;
}

// Width of a window holding `text` with its margins, 6 pixels a byte.
int TextWindowWidth(const std::string& text) { return static_cast<int>(text.size()) * 6 + 16; }

}  // namespace

// ------------------------------------------------------------------ views

class TLcfMenuGameView::ActorView final : public TLcfActorView {
public:
    // Holds only the actor id, never an actor pointer, so each call sees the actor as it is now
    // and falls back to an empty name and zero figures once Find no longer returns it.
    ActorView(const TLcfgPlayer& actors, int actorId) : actors_(actors), actorId_(actorId) {}
    [[nodiscard]] std::string GetName() const override { return Get() ? Get()->GetName() : std::string(); }
    [[nodiscard]] int Level() const override { return Get() ? Get()->Level : 0; }
    [[nodiscard]] std::string GetStateName() const override { return Get() ? StateName(*Get()) : std::string(); }
    [[nodiscard]] int GetStateColor() const override { return Get() ? Get()->GetStateColor() : 0; }
    [[nodiscard]] int Hp() const override { return Get() ? Get()->Hp : 0; }
    [[nodiscard]] int MaxHp() const override { return Get() ? Get()->GetMaxHp() : 0; }
    [[nodiscard]] int GetHpColor() const override { return Get() ? Get()->GetHpColor() : 0; }
    [[nodiscard]] int Sp() const override { return Get() ? Get()->Sp : 0; }
    [[nodiscard]] int MaxSp() const override { return Get() ? Get()->GetMaxSp() : 0; }
    [[nodiscard]] int GetSpColor() const override { return Get() ? Get()->GetSpColor() : 0; }
    [[nodiscard]] bool CanUseItem(int itemId) const override { return Get() && Get()->CanUseItem(itemId); }
    [[nodiscard]] int SkillCount() const override { return Get() ? Get()->GetSkillCount() : 0; }
    [[nodiscard]] int SkillIdAt(int index) const override {
        const TLcfgPlayerItem* actor = Get();
        // An index out of range gives skill 0 instead of reaching GetSkill.
        return actor != nullptr && index >= 0 && index < actor->GetSkillCount() ? actor->GetSkill(index) : 0;
    }
    [[nodiscard]] bool CanUseSkill(int skillId) const override { return Get() && Get()->CanUseSkill(skillId); }
    [[nodiscard]] bool HalvesSpCost() const override { return Get() && Get()->HalvesSpCost(); }

private:
    [[nodiscard]] const TLcfgPlayerItem* Get() const { return actors_.Find(actorId_); }
    const TLcfgPlayer& actors_;
    int actorId_;
};

TLcfMenuGameView::TLcfMenuGameView(TLcfgPlayer& actors, TLcfgPartyInfo& party) : actors_(actors), party_(party) {}

TLcfMenuGameView::~TLcfMenuGameView() = default;

// Views are cached by actor id and made on first request, with the vector grown to id + 1 as
// needed. Growth moves only the unique_ptrs, so pointers handed out earlier stay valid. An id that
// Find does not know gets nullptr and no slot.
const TLcfActorView* TLcfMenuGameView::Actor(int actorId) const {
    if (actors_.Find(actorId) == nullptr) return nullptr;
    const auto index = static_cast<std::size_t>(actorId);
    if (views_.size() <= index) views_.resize(index + 1);
    if (!views_[index]) views_[index] = std::make_unique<ActorView>(actors_, actorId);
    return views_[index].get();
}

int TLcfMenuGameView::Gold() const { return party_.Gold; }
int TLcfMenuGameView::ItemKindCount() const { return party_.InventorySize(); }
int TLcfMenuGameView::ItemIdAt(int index) const { return party_.ItemIdAt(index); }
int TLcfMenuGameView::ItemCountAt(int index) const { return party_.ItemCountAt(index); }
bool TLcfMenuGameView::CanUseNow(int itemId) const { return party_.CanUseItem(itemId); }

// ---------------------------------------------------------- status windows

TLcfMenuStatusWindow1::TLcfMenuStatusWindow1(TLcfWindowServices services, const TLcfgPartyInfo& party)
    : TLcfWindow(services), party_(party) {}

OrvaleRect TLcfMenuStatusWindow1::ItemRect(int index) const {
    // In whole-party mode the single item spans every member row: it starts at 8 and is
    // MemberCount rows tall less 10 pixels.
    if (wholeParty_) return {64, 8, 64 + cursorWidth_, 8 + party_.MemberCount() * kRowHeight - 10};
    const int top = kRowHeight * index + 8;
    return {64, top, 64 + cursorWidth_, top + kFaceSize};
}

void TLcfMenuStatusWindow1::Open() {
    // Size, position and cursor width are fixed before ItemCount, so the first Refresh already
    // lays the rows out for the current party.
    SetUp(88, 0, false, 240, 232);
    cursorWidth_ = 160;
    wholeParty_ = false;
    ItemCount = party_.MemberCount();
    Refresh();
}

void TLcfMenuStatusWindow1::SetWholeParty(bool whole) {
    // The old cursor is erased first, while wholeParty_ still gives its old rectangle; after the
    // switch the cursor starts on row 0.
    DrawItemCursor(CursorIndex, false);
    wholeParty_ = whole;
    ItemCount = whole ? 1 : party_.MemberCount();
    CursorIndex = 0;
    Refresh();
}

void TLcfMenuStatusWindow1::Refresh() {
    if (!IsShown()) return;
    // Only the rows are drawn; the base draws no items and the cursor is
    // put back over them.
    const int items = ItemCount;
    // ItemCount is zero only across the base Refresh, so it draws no item rows; restoring it keeps
    // cursor moves working over the member rows drawn below.
    ItemCount = 0;
    TLcfWindow::Refresh();
    ItemCount = items;
    for (int i = 0; i < party_.MemberCount(); ++i) {
        if (const TLcfgPlayerItem* actor = party_.Member(i)) DrawRow(*actor, kRowHeight * i + 8);
    }
    if (Active) DrawItemCursor(CursorIndex, true);
}

void TLcfMenuStatusWindow1::DrawRow(const TLcfgPlayerItem& actor, int y) {
    const TLcfVocabulary& words = Database().Vocabulary();
    DrawText(64, y, true, 0, actor.GetName());
    DrawText(152, y, true, 0, actor.GetTitle());
    DrawText(64, y + 16, true, kLabelColour, words.Word(VocabularyWord::LevelShort));
    DrawText(64, y + 32, true, kLabelColour, words.Word(VocabularyWord::ExperienceShort));
    DrawText(170, y + 16, true, kLabelColour, words.Word(VocabularyWord::HpShort));
    DrawText(170, y + 32, true, kLabelColour, words.Word(VocabularyWord::SpShort));
    DrawText(76, y + 16, true, 0, Format("%2d", actor.Level));
    DrawText(106, y + 16, true, actor.GetStateColor(), StateName(actor));
    // At or above max level the experience column shows dashes instead of the current and
    // next-level figures.
    const std::string exp = actor.Level >= actor.GetMaxLevel()
                                ? std::string("------/------")
                                : Format2("%6d/%6d", actor.Exp, actor.GetExpForNextLevel());
    DrawText(76, y + 32, true, 0, exp);
    DrawText(182, y + 16, true, actor.GetHpColor(), Format("%3d", actor.Hp));
    DrawText(182, y + 32, true, actor.GetSpColor(), Format("%3d", actor.Sp));
    DrawText(200, y + 16, true, 0, Format("/%3d", actor.GetMaxHp()));
    DrawText(200, y + 32, true, 0, Format("/%3d", actor.GetMaxSp()));
}

void TLcfMenuStatusWindow1::Draw(TOrvaleBoard& screen) {
    TLcfWindow::Draw(screen);
    if (!IsReady()) return;
    // Faces are skipped until the window is ready and where a sheet is empty; at most kMaxMembers
    // are drawn.
    for (int i = 0; i < party_.MemberCount() && i < TLcfgPartyInfo::kMaxMembers; ++i) {
        // The face sheets keep their own palettes; drawing only reads them.
        auto& face = const_cast<TOrvaleSheet&>(party_.FaceSheet(i));
        if (face.Width() == 0) continue;
        screen.DrawSheet(X() + 8, Y() + kRowHeight * i + 8, face, {0, 0, face.Width(), face.Height()});
    }
}

TLcfMenuStatusWindow2::TLcfMenuStatusWindow2(TLcfWindowServices services, const TLcfgPartyInfo& party)
    : TLcfMenuStatusWindow1(services, party), NameWindow(services), CountWindow(services) {}

void TLcfMenuStatusWindow2::Open() {
    SetUp(136, 0, false, 240, 184);
    cursorWidth_ = 112;
    // SetWholeParty also sets ItemCount, resets the cursor and redraws, so this narrower layout
    // needs no separate Refresh.
    SetWholeParty(false);
    NameWindow.SetUpAndRefresh(0, 0, false, 32, 136);
    CountWindow.SetUpAndRefresh(0, 32, false, 32, 136);
}

void TLcfMenuStatusWindow2::ShowUse(const std::string& name, const std::string& label, int number, bool isCost) {
    ShownNumber = number;
    NameWindow.Refresh();
    NameWindow.DrawText(8, 8, true, 0, name);
    CountWindow.Refresh();
    CountWindow.DrawText(8, 8, true, kLabelColour, label);
    // Both forms end at x 128 with 6-pixel characters: a three-digit cost drawn from 110 and a
    // two-digit count from 116.
    if (isCost) {
        CountWindow.DrawText(110, 8, true, 0, Format("%3d", number));
    } else {
        CountWindow.DrawText(116, 8, true, 0, Format("%2d", number));
    }
}

void TLcfMenuStatusWindow2::DrawRow(const TLcfgPlayerItem& actor, int y) {
    const TLcfVocabulary& words = Database().Vocabulary();
    DrawText(64, y, true, 0, actor.GetName());
    DrawText(64, y + 16, true, kLabelColour, words.Word(VocabularyWord::LevelShort));
    DrawText(122, y + 16, true, kLabelColour, words.Word(VocabularyWord::HpShort));
    DrawText(122, y + 32, true, kLabelColour, words.Word(VocabularyWord::SpShort));
    DrawText(76, y + 16, true, 0, Format("%2d", actor.Level));
    DrawText(64, y + 32, true, actor.GetStateColor(), StateName(actor));
    DrawText(134, y + 16, true, actor.GetHpColor(), Format("%3d", actor.Hp));
    DrawText(134, y + 32, true, actor.GetSpColor(), Format("%3d", actor.Sp));
    DrawText(152, y + 16, true, 0, Format("/%3d", actor.GetMaxHp()));
    DrawText(152, y + 32, true, 0, Format("/%3d", actor.GetMaxSp()));
}

void TLcfMenuStatusWindow2::Hide() {
    TLcfMenuStatusWindow1::Hide();
    NameWindow.Hide();
    CountWindow.Hide();
}

void TLcfMenuStatusWindow2::Update() {
    TLcfMenuStatusWindow1::Update();
    NameWindow.Update();
    CountWindow.Update();
}

void TLcfMenuStatusWindow2::Draw(TOrvaleBoard& screen) {
    TLcfMenuStatusWindow1::Draw(screen);
    NameWindow.Draw(screen);
    CountWindow.Draw(screen);
}

// ------------------------------------------------------- teleport window

TLcfTeleportWindow::TLcfTeleportWindow(TLcfWindowServices services, const TLcfgTeleport& targets,
                                       const TLcfMapIndex& maps)
    : TLcfWindow(services), targets_(targets), maps_(maps) {
    Columns = 2;
}

void TLcfTeleportWindow::Open() {
    positions_.clear();
    for (int i = 0; i < targets_.Count(); ++i) {
        const TLcfgTeleportItem* target = targets_.Target(i);
        // Only targets with a non-zero id are listed; positions_ maps each row back to its index
        // in targets_.
        if (target != nullptr && target->Id != 0) positions_.push_back(i);
    }
    SetUp(0, 160, false, 80, 320);
    ItemCount = static_cast<int>(positions_.size());
    SetInputEnabled(true);
    Refresh();
}

int TLcfTeleportWindow::SelectedTarget() const {
    // -1 when the list is empty or the cursor lies outside it.
    if (CursorIndex < 0 || CursorIndex >= static_cast<int>(positions_.size())) return -1;
    return positions_[static_cast<std::size_t>(CursorIndex)];
}

void TLcfTeleportWindow::DrawItem(int x, int y, int index) {
    if (index < 0 || index >= static_cast<int>(positions_.size())) return;
    const TLcfgTeleportItem* target = targets_.Target(positions_[static_cast<std::size_t>(index)]);
    if (target == nullptr) return;
    // A target whose map the tree lacks shows no name (and is refused).
    const TLcfMapIndexItem* map = maps_.Find(target->MapId);
    if (map != nullptr) DrawText(x, y, false, 0, map->Name);
}

// ------------------------------------------------------ equipment windows

TLcfEquipSubWindow1::TLcfEquipSubWindow1(TLcfWindowServices services) : TLcfWindow(services) {}

void TLcfEquipSubWindow1::ShowActor(const TLcfgPlayerItem& actor) {
    SetUp(0, 32, false, 96, 124);
    // With ItemCount 0 the Refresh draws no item rows; the name, labels and figures are drawn
    // afterwards.
    ItemCount = 0;
    Refresh();
    const TLcfVocabulary& words = Database().Vocabulary();
    DrawText(8, 8, true, 0, actor.GetName());
    // Shown keeps the current stats so that ShowPreview can colour changes against them; Previewed
    // is cleared until a preview is drawn.
    Shown[0] = actor.GetAttack();
    Shown[1] = actor.GetDefense();
    Shown[2] = actor.GetSpirit();
    Shown[3] = actor.GetAgility();
    PreviewShown = false;
    for (int i = 0; i < 4; ++i) {
        const int y = 24 + 16 * i;
        DrawText(8, y, true, kLabelColour, words.Word(VocabularyWord::Attack + i));
        DrawText(68, y, true, 0, Format("%3d", Shown[i]));
        DrawText(86, y, true, kLabelColour, "->");
        Previewed[i] = 0;
    }
}

void TLcfEquipSubWindow1::ShowPreview(const TLcfgPlayerItem& actor) {
    if (!IsShown()) return;
    const std::int32_t values[4] = {actor.GetAttack(), actor.GetDefense(), actor.GetSpirit(), actor.GetAgility()};
    for (int i = 0; i < 4; ++i) {
        const int y = 24 + 16 * i;
        // The old figures are erased from the background first.
        const OrvaleRect area{98, y, 98 + 19, y + 16};
        ContentSheet.FillRect(area, 0);
        WindowSheet.CopyRect(area.Left, area.Top, area, BackSheet);
        // A value above the shown one uses kUpColour and one below uses kDownColour: attack 30
        // previewed as 35 is drawn as up.
        const int colour = values[i] > Shown[i] ? kUpColour : values[i] < Shown[i] ? kDownColour : 0;
        DrawText(98, y, true, colour, Format("%3d", values[i]));
        Previewed[i] = values[i];
    }
    PreviewShown = true;
}

TLcfEquipSubWindow2::TLcfEquipSubWindow2(TLcfWindowServices services) : TLcfWindow(services) {}

void TLcfEquipSubWindow2::ShowActor(const TLcfgPlayerItem& actor) {
    // The cursor (kept only while shown), active and input states are read before SetUp and
    // restored after the redraw; input enabled takes precedence over merely active.
    const int cursor = IsShown() ? CursorIndex : 0;
    const bool active = Active;
    const bool input = InputEnabled;
    SetUp(124, 32, false, 96, 196);
    ItemCount = TLcfgPlayerItem::kSlots;
    Refresh();
    const TLcfVocabulary& words = Database().Vocabulary();
    for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
        int word = VocabularyWord::WeaponSlot + slot;
        // An actor with two weapons gets the weapon label on the second slot as well.
        if (slot == 1 && actor.HasTwoWeapons()) word = VocabularyWord::WeaponSlot;
        const int y = 8 + 16 * slot;
        DrawText(8, y, true, kLabelColour, words.Word(word));
        const TLcfItemItem* item = Database().Items().Find(actor.GetEquipment(slot));
        // A slot with no item, or with an id the database lacks, stays blank.
        if (item != nullptr && item->Id != 0) DrawText(68, y, true, 0, item->Name);
    }
    CursorIndex = cursor;
    if (input) {
        SetInputEnabled(true);
    } else if (active) {
        SetActive(true);
    }
}

TLcfEquipWindow::TLcfEquipWindow(TLcfWindowServices services, TLcfgPlayer& actors, const TLcfgPartyInfo& party)
    : TLcfWindow(services), Help(services), Stats(services), Slots(services), actors_(actors), party_(party) {
    Columns = 2;
}

TLcfgPlayerItem* TLcfEquipWindow::Actor() const { return actors_.Find(ActorId); }

void TLcfEquipWindow::Open(int actorId) {
    ActorId = actorId;
    Help.SetUpAndRefresh(0, 0, false, 32, 320);
    Slots.Hide();
    RefreshAll();
    Slots.SetCursor(0);
    Slots.SetInputEnabled(true);
    UpdateHelp();
}

void TLcfEquipWindow::RefreshAll() {
    TLcfgPlayerItem* actor = Actor();
    if (actor == nullptr) return;
    Stats.ShowActor(*actor);
    Slots.ShowActor(*actor);
    RefreshList();
}

void TLcfEquipWindow::RefreshList() {
    TLcfgPlayerItem* actor = Actor();
    // The list follows the slot under the Slots cursor, or slot 0 while Slots is hidden.
    Slot = Slots.IsShown() ? Slots.CursorIndex : 0;
    SetUp(0, 128, false, 112, 320);
    // Fixed equipment gives an empty list.
    ItemCount = actor == nullptr || actor->HasFixedEquipment() ? 0 : actor->CountEquippable(Slot);
    Refresh();
}

std::int32_t TLcfEquipWindow::EntryItem(int index) const {
    const TLcfgPlayerItem* actor = Actor();
    // The final row has no item and yields 0, as do an unknown actor and an index outside the
    // list, so DrawItem leaves that row blank and the help shows nothing for it.
    if (actor == nullptr || index < 0 || index >= ItemCount - 1) return 0;
    return actor->GetEquippable(Slot, index);
}

void TLcfEquipWindow::DrawItem(int x, int y, int index) {
    const std::int32_t itemId = EntryItem(index);
    const TLcfItemItem* item = Database().Items().Find(itemId);
    if (itemId == 0 || item == nullptr) return;
    DrawText(x, y, false, 0, item->Name);
    DrawText(x + 120, y, false, 0, Format(": %2d", party_.ItemCount(itemId)));
}

void TLcfEquipWindow::UpdateHelp() {
    std::int32_t itemId = 0;
    // While the list is active the help describes the highlighted candidate; otherwise it
    // describes what is equipped in the highlighted slot.
    if (Active) {
        itemId = EntryItem(CursorIndex);
    } else if (const TLcfgPlayerItem* actor = Actor()) {
        itemId = actor->GetEquipment(Slots.CursorIndex);
    }
    const TLcfItemItem* item = Database().Items().Find(itemId);
    Help.SetText(item != nullptr && itemId != 0 ? std::string_view(item->Description) : std::string_view());
}

void TLcfEquipWindow::Hide() {
    TLcfWindow::Hide();
    Help.Hide();
    Stats.Hide();
    Slots.Hide();
}

void TLcfEquipWindow::Update() {
    TLcfWindow::Update();
    Help.Update();
    Stats.Update();
    Slots.Update();
}

void TLcfEquipWindow::Draw(TOrvaleBoard& screen) {
    TLcfWindow::Draw(screen);
    Help.Draw(screen);
    Stats.Draw(screen);
    Slots.Draw(screen);
}

// ----------------------------------------------------------- end window

TLcfEndWindow::TLcfEndWindow(TLcfWindowServices services) : TLcfWindow(services), Question(services) {}

void TLcfEndWindow::Open() {
    const TLcfVocabulary& words = Database().Vocabulary();
    const std::string& question = words.Word(VocabularyWord::EndGameQuestion);
    const int questionWidth = TextWindowWidth(question);
    // Both windows are centred on x 160: a question of 20 bytes gives width 136 and a left edge of
    // 92.
    Question.SetUpAndRefresh(160 - questionWidth / 2, 72, false, 32, questionWidth);
    Question.DrawText(8, 8, true, 0, question);
    // The choice window takes the wider of the two answers so that both fit.
    const int width = std::max(TextWindowWidth(words.Word(VocabularyWord::EndGameYes)),
                               TextWindowWidth(words.Word(VocabularyWord::EndGameNo)));
    SetUp(160 - width / 2, 120, false, 48, width);
    ItemCount = 2;
    Refresh();
    SetInputEnabled(true);
}

void TLcfEndWindow::DrawItem(int x, int y, int index) {
    // Row 0 shows the yes word and row 1 the word after it in the vocabulary.
    if (index < 0 || index > 1) return;
    DrawText(x, y, false, 0, Database().Vocabulary().Word(VocabularyWord::EndGameYes + index));
}

void TLcfEndWindow::Hide() {
    TLcfWindow::Hide();
    Question.Hide();
}

void TLcfEndWindow::Update() {
    TLcfWindow::Update();
    Question.Update();
}

void TLcfEndWindow::Draw(TOrvaleBoard& screen) {
    Question.Draw(screen);
    TLcfWindow::Draw(screen);
}

}  // namespace vandrel
