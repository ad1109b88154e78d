/*
 * Runs the main menu as a set of sub-screens chosen by SubScreen: Update and Draw both dispatch on
 * it, and each sub-screen updates and draws only its own windows. The first update after a Reset
 * builds the command, gold and status windows and fades in. Every move between sub-screens goes
 * through ChangeSubScreen, which fades out, hides all windows, runs the opener of the new one and
 * fades in. Items and skills share UsedItem and UsedSkill: a Special item sets both, so the skill
 * paths pay with the item rather than with a member's SP. Leaving resets the scene and makes the
 * field current.
 */
#include "scenes/LS_Menu.h"

#include <cstdint>
#include <vector>

#include "data/DataBaseObj.h"
#include "orvale/OrvaleDraw.h"
#include "scenes/MenuEffects.h"
#include "shell/MultiInput.h"

namespace vandrel {

namespace {

// Text colour index for commands that cannot be chosen; enabled commands are drawn in colour 0.
constexpr int kDisabledColour = 3;
// Fade step for entering, leaving and switching sub-screens; the quick step is used for travel and
// quitting, and the arrival step for the field's fade-in after travel.
constexpr double kFadeStep = 20;
constexpr double kQuickFadeStep = 4;
constexpr double kArrivalFadeStep = 2;
constexpr int kQuitMusicFadeMs = 400;

TLcfWindowServices ServicesOf(GameObjects& game) {
    return TLcfWindowServices{game.System(), game.Input(), game.Database()};
}

// Only the new presses of this frame count, so holding a button acts once.
bool Pressed(const TMultiInput& input, std::uint16_t button) { return (input.NewPress() & button) != 0; }

}  // namespace

// Each window gets its own services from ServicesOf; the gold, item and skill windows read the
// actors and the party through view_.
TLcfMenuScene::TLcfMenuScene(GameObjects& game)
    : TLcfScene(game),
      game_(game),
      view_(game.Actors(), game.Party()),
      CommandWindow(ServicesOf(game)),
      GoldWindow(ServicesOf(game), view_),
      StatusWindow(ServicesOf(game), game.Party()),
      TargetWindow(ServicesOf(game), game.Party()),
      ItemWindow(ServicesOf(game), view_, view_),
      SkillWindow(ServicesOf(game), view_),
      TeleportWindow(ServicesOf(game), game.TeleportTargets(), game.MapTree()),
      EquipWindow(ServicesOf(game), game.Actors(), game.Party()),
      EndWindow(ServicesOf(game)) {}

// With Started cleared, the next Update sets the menu up again on the main screen.
void TLcfMenuScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    HideAll();
}

void TLcfMenuScene::HideAll() {
    CommandWindow.Hide();
    GoldWindow.Hide();
    StatusWindow.Hide();
    TargetWindow.Hide();
    ItemWindow.Hide();
    SkillWindow.Hide();
    TeleportWindow.Hide();
    EquipWindow.Hide();
    EndWindow.Hide();
}

// The first update after a Reset only sets the menu up and returns; an unknown SubScreen falls
// back to the main screen.
void TLcfMenuScene::Update() {
    if (!Started) {
        SetUpMenu();
        return;
    }
    switch (SubScreen) {
        case kMain: UpdateMain(); break;
        case kItemList: UpdateItemList(); break;
        case kItemTarget:
        case kSkillTarget: UpdateTarget(); break;
        case kSkillList: UpdateSkillList(); break;
        case kTeleport: UpdateTeleport(); break;
        case kEquipment: UpdateEquipment(); break;
        case kQuit: UpdateQuit(); break;
        default: BackToMain(); break;
    }
}

// Nothing is drawn before set-up; the system background goes under the current sub-screen's
// windows, and the main screen is the only one with three windows.
void TLcfMenuScene::Draw() {
    if (!Started) return;
    DrawSystemBackground();
    switch (SubScreen) {
        case kMain:
            CommandWindow.Draw(Screen());
            GoldWindow.Draw(Screen());
            StatusWindow.Draw(Screen());
            break;
        case kItemList: ItemWindow.Draw(Screen()); break;
        case kItemTarget:
        case kSkillTarget: TargetWindow.Draw(Screen()); break;
        case kSkillList: SkillWindow.Draw(Screen()); break;
        case kTeleport: TeleportWindow.Draw(Screen()); break;
        case kEquipment: EquipWindow.Draw(Screen()); break;
        case kQuit: EndWindow.Draw(Screen()); break;
        default: break;
    }
}

// ------------------------------------------------------------ main screen

void TLcfMenuScene::SetUpMenu() {
    // Reset hides every window left from an earlier visit before the screen is cleared and
    // presented.
    Reset();
    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    game_.Draw().Present();
    // A fresh entry starts on the first command; OpenCommands later puts the cursor back from
    // commandCursor_.
    commandCursor_ = 0;
    SubScreen = kMain;
    Started = true;
    OpenCommands();
    // Back from a save opened here: the cursor waits on the save command.
    if (std::optional<TLcfgMenuCall>& backFromSave = game_.Events().Environment().Calls.Menu; backFromSave) {
        CommandWindow.SetCursor(kSaveCommand);
        // Clearing the call makes the cursor jump to save only once, on the first set-up after the
        // save.
        backFromSave.reset();
    }
    FadeIn(kFadeStep);
}

void TLcfMenuScene::OpenCommands() {
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    const bool noParty = game_.Party().MemberCount() == 0;
    CommandWindow.SetUpAndRefresh(0, 0, false, 96, 88);
    CommandWindow.ItemCount = 5;
    const int commandWords[] = {VocabularyWord::ItemCommand, VocabularyWord::SkillCommand,
                                VocabularyWord::EquipmentCommand, VocabularyWord::SaveCommand,
                                VocabularyWord::EndGameCommand};
    // Item, skill and equipment (indices up to kEquipCommand) are greyed with an empty party, save
    // follows SaveAllowed, and end game is always enabled. Greying is only drawn: UpdateMain
    // checks the same conditions again when a command is chosen.
    for (int i = 0; i < 5; ++i) {
        bool enabled = true;
        if (i <= kEquipCommand) enabled = !noParty;
        if (i == kSaveCommand) enabled = game_.System().SaveAllowed;
        // Rows are 16 pixels apart from y 8, so command 3 is drawn at y 56.
        CommandWindow.DrawText(8, 8 + 16 * i, true, enabled ? 0 : kDisabledColour, words.Word(commandWords[i]));
    }
    // Back from a sub-screen the cursor stays on the command that led there.
    CommandWindow.SetCursor(commandCursor_);
    CommandWindow.SetInputEnabled(true);
    GoldWindow.SetUpAndRefresh(0, 208, false, 32, 88);
    StatusWindow.Open();
}

// Every sub-screen change follows this order: fade out, hide all windows, present the bare
// background, set SubScreen, then let open build the new windows before the fade-in, so the new
// screen appears whole.
void TLcfMenuScene::ChangeSubScreen(std::uint8_t subScreen, const std::function<void()>& open) {
    FadeOut(kFadeStep);
    HideAll();
    DrawSystemBackground();
    game_.Draw().Present();
    SubScreen = subScreen;
    open();
    FadeIn(kFadeStep);
}

void TLcfMenuScene::BackToMain() {
    ChangeSubScreen(kMain, [this] { OpenCommands(); });
}

// Fades out at the given step, clears the screen, resets the menu so the next visit sets it up
// anew, and makes the field current; callers may still act after it returns, as the save and
// travel paths do.
void TLcfMenuScene::LeaveMenu(double step) {
    FadeOut(step);
    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    Reset();
    game_.SetCurrentScene(SceneNumber::Field);
}

// Two modes: while the status window is active, a member is being picked for the command stored in
// statusCommand_; otherwise the command window takes input. A decision on a disabled command
// breaks out of the switch to the buzzer.
void TLcfMenuScene::UpdateMain() {
    CommandWindow.Update();
    GoldWindow.Update();
    StatusWindow.Update();
    TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    const bool partyEmpty = game_.Party().MemberCount() == 0;

    if (StatusWindow.Active) {
        if (Pressed(input, InputButton::Decision)) {
            const int member = StatusWindow.CursorIndex;
            TLcfgPlayerItem* actor = game_.Party().Member(member);
            // A missing member is refused; for skills a member who cannot act is refused as well,
            // while equipment accepts any member.
            if (actor == nullptr || (statusCommand_ == kSkillCommand && !actor->CanAct())) {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
                return;
            }
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            chosenMember_ = member;
            StatusWindow.SetActive(false);
            CommandWindow.SetInputEnabled(true);
            if (statusCommand_ == kSkillCommand) {
                ChangeSubScreen(kSkillList, [this] { OpenSkillList(false); });
            } else {
                ChangeSubScreen(kEquipment, [this, member] { OpenEquipment(member); });
            }
        } else if (Pressed(input, InputButton::Cancel)) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            StatusWindow.SetActive(false);
            CommandWindow.SetInputEnabled(true);
        }
        return;
    }

    if (Pressed(input, InputButton::Cancel)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        LeaveMenu(kFadeStep);
        return;
    }
    if (!Pressed(input, InputButton::Decision)) return;
    // The cursor is remembered before the command acts, so returning to the main screen shows it
    // on this command.
    commandCursor_ = CommandWindow.CursorIndex;
    switch (CommandWindow.CursorIndex) {
        case kItemCommand:
            if (partyEmpty) break;
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            ChangeSubScreen(kItemList, [this] { OpenItemList(false); });
            return;
        case kSkillCommand:
        case kEquipCommand:
            if (partyEmpty) break;
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            // Skill and equipment do not change screen yet: the status window takes over to pick a
            // member, and the command is kept for the decision branch above.
            statusCommand_ = CommandWindow.CursorIndex;
            CommandWindow.SetActive(false);
            StatusWindow.SetCursor(0);
            StatusWindow.SetInputEnabled(true);
            return;
        case kSaveCommand:
            if (!system.SaveAllowed) break;
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            // The menu leaves first, and the save scene then replaces the field as the current
            // scene, with the save call marked as opened from the menu.
            LeaveMenu(kFadeStep);
            game_.Events().Environment().Calls.Save = TLcfgSaveCall{.Saving = true, .OpenedFromMenu = true};
            game_.SetCurrentScene(SceneNumber::SaveFile);
            return;
        case kQuitCommand:
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            ChangeSubScreen(kQuit, [this] { EndWindow.Open(); });
            return;
        default: return;
    }
    // Reached only through a break: a command refused for an empty party, or a save that is not
    // allowed.
    system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
}

// ------------------------------------------------------------------ items

void TLcfMenuScene::OpenItemList(bool restorePosition) {
    // With restorePosition the list returns to the top row and cursor saved when an item was
    // chosen, and the help text is refreshed for that entry.
    ItemWindow.SetUpForActor(0);
    if (restorePosition) {
        ItemWindow.SetTopRow(ItemListTop);
        ItemWindow.SetCursor(ItemListCursor);
        ItemWindow.UpdateHelp();
    }
}

void TLcfMenuScene::UpdateItemList() {
    ItemWindow.Update();
    TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if (Pressed(input, InputButton::Cancel)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        BackToMain();
        return;
    }
    if (!Pressed(input, InputButton::Decision)) return;
    const std::int32_t itemId = ItemWindow.SelectedItem();
    const TLcfItemItem* item = game_.Database().Items().Find(itemId);
    // An empty entry (id 0), an id the database lacks or an item the party cannot use now is
    // refused with the buzzer.
    if (itemId == 0 || item == nullptr || !game_.Party().CanUseItem(itemId)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    // UsedSkill is cleared so that a skill left from an earlier use does not count; a Special item
    // sets it again below.
    UsedItem = itemId;
    UsedSkill = 0;
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    // The list position is kept so that cancelling out of the target screen restores it.
    ItemListTop = ItemWindow.TopRow;
    ItemListCursor = ItemWindow.CursorIndex;
    switch (item->ItemKind()) {
        // A MedicineScope of 1 opens the target window for the whole party; any other value picks
        // one member.
        case TItemKind::Medicine: OpenTarget(kItemTarget, item->MedicineScope == 1, false); return;
        case TItemKind::SkillBook:
        case TItemKind::Seed: OpenTarget(kItemTarget, false, false); return;
        case TItemKind::Special: {
            // A Special item casts its skill: an Ordinary skill goes to the target screen with the
            // skill's scope, every other kind goes through DispatchSkill, which pays with the item
            // because UsedItem is set.
            UsedSkill = item->SkillId;
            const TLcfSkillItem* skill = Skill();
            // An item naming a missing skill does nothing after the decision sound, not even the
            // buzzer.
            if (skill == nullptr) return;
            if (skill->SkillKind() == TSkillKind::Ordinary) {
                OpenTarget(kItemTarget, skill->SkillScope() == TSkillScope::AllAllies,
                           skill->SkillScope() == TSkillScope::User);
            } else {
                DispatchSkill();
            }
            return;
        }
        case TItemKind::SwitchItem:
            // A switch item is used up at once, sets its switch, refreshes the context and returns
            // to the field.
            game_.Party().UseItem(itemId);
            system.SetSwitch(item->SwitchId, true);
            game_.Context().Refresh();
            LeaveMenu(kFadeStep);
            return;
        default: return;
    }
}

// The status window's cursor is captured before the windows are hidden; for a skill picked through
// the status window it is the chosen member's row. With fixedOnUser the target window is placed on
// that row and only made active; otherwise its input is enabled so the player moves the cursor.
void TLcfMenuScene::OpenTarget(std::uint8_t subScreen, bool wholeParty, bool fixedOnUser) {
    const int userRow = StatusWindow.CursorIndex;
    ChangeSubScreen(subScreen, [this, wholeParty, fixedOnUser, userRow] {
        TargetWindow.Open();
        TargetWindow.SetWholeParty(wholeParty);
        ShowTargetUse();
        if (fixedOnUser) {
            TargetWindow.SetCursor(userRow);
            TargetWindow.SetActive(true);
        } else {
            TargetWindow.SetInputEnabled(true);
        }
    });
}

// An item shows its name and how many the party holds; otherwise the skill shows its name and SP
// cost. UsedItem is tested first, so a Special item shows as the item.
void TLcfMenuScene::ShowTargetUse() {
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    if (UsedItem != 0) {
        const TLcfItemItem* item = game_.Database().Items().Find(UsedItem);
        TargetWindow.ShowUse(item != nullptr ? item->Name : std::string(), words.Word(VocabularyWord::PossessedLabel),
                             game_.Party().ItemCount(UsedItem), false);
    } else if (const TLcfSkillItem* skill = Skill()) {
        // The skill's own cost, also for a user who pays half of it.
        TargetWindow.ShowUse(skill->Name, words.Word(VocabularyWord::SpCostLabel), skill->SpCost, true);
    }
}

// Cancel goes back to the list that led here, at its saved position; a decision on an item target
// goes through UseItemOnTarget, which plays its own sounds, while a skill with no effect buzzes.
void TLcfMenuScene::UpdateTarget() {
    TargetWindow.Update();
    TMultiInput& input = game_.Input();
    if (Pressed(input, InputButton::Cancel)) {
        game_.System().PlaySystemSound(TLcfSystemSoundKind::Cancel);
        if (SubScreen == kItemTarget) {
            ChangeSubScreen(kItemList, [this] { OpenItemList(true); });
        } else {
            ChangeSubScreen(kSkillList, [this] { OpenSkillList(true); });
        }
        return;
    }
    if (!Pressed(input, InputButton::Decision)) return;
    if (SubScreen == kItemTarget) {
        UseItemOnTarget();
    } else if (!UseSkillOnTargets()) {
        game_.System().PlaySystemSound(TLcfSystemSoundKind::Buzzer);
    }
}

void TLcfMenuScene::UseItemOnTarget() {
    TLcfgSystem& system = game_.System();
    TLcfgPartyInfo& party = game_.Party();
    const TLcfItemItem* item = game_.Database().Items().Find(UsedItem);
    // Checked on every decision, as the last of an item may have gone on an earlier target.
    if (item == nullptr || party.ItemCount(UsedItem) <= 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    // A Special item's skill takes the skill path, which pays with the item.
    if (item->ItemKind() == TItemKind::Special) {
        if (!UseSkillOnTargets()) system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    // did becomes true only if the item had an effect, so an item that changes nothing is not used
    // up.
    bool did = false;
    TLcfgPlayerItem* member = party.Member(TargetWindow.WholeParty() ? 0 : TargetWindow.CursorIndex);
    switch (item->ItemKind()) {
        case TItemKind::Medicine:
            if (TargetWindow.WholeParty()) {
                for (int i = 0; i < party.MemberCount(); ++i) {
                    if (TLcfgPlayerItem* each = party.Member(i))
                        did = UseMedicineOn(*item, *each, game_.Database()) || did;
                }
            } else if (member != nullptr) {
                did = UseMedicineOn(*item, *member, game_.Database());
            }
            break;
        case TItemKind::SkillBook:
            // A skill book teaches only a living member it is usable by, with a skill the database
            // has and the member does not know yet.
            if (member != nullptr && item->UsableBy(member->Id) && member->Hp > 0 &&
                game_.Database().Skills().Find(item->SkillId) != nullptr && !member->KnowsSkill(item->SkillId)) {
                member->LearnSkill(item->SkillId);
                did = true;
            }
            break;
        case TItemKind::Seed:
            if (member != nullptr && item->UsableBy(member->Id) && member->Hp > 0) {
                // The six gains go to bonus indices 0 to 5 in this order: max HP, max SP, attack,
                // defense, spirit, agility.
                const std::int32_t gains[] = {item->MaxHpGain,   item->MaxSpGain,  item->AttackGain,
                                              item->DefenseGain, item->SpiritGain, item->AgilityGain};
                for (int stat = 0; stat < 6; ++stat) member->ChangeBonus(stat, gains[stat]);
                did = true;
            }
            break;
        default: break;
    }
    if (!did) {
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    system.PlaySystemSound(TLcfSystemSoundKind::ItemUsed);
    // One item is used however many members it affected; the use line and the target rows are then
    // redrawn with the new count.
    party.UseItem(UsedItem);
    ShowTargetUse();
    TargetWindow.Refresh();
}

// ----------------------------------------------------------------- skills

const TLcfSkillItem* TLcfMenuScene::Skill() const { return game_.Database().Skills().Find(UsedSkill); }

// The result may be null, and each caller checks it.
TLcfgPlayerItem* TLcfMenuScene::ChosenMember() { return game_.Party().Member(chosenMember_); }

void TLcfMenuScene::OpenSkillList(bool restorePosition) {
    const TLcfgPlayerItem* actor = ChosenMember();
    SkillWindow.SetUpForActor(actor != nullptr ? actor->Id : 0);
    if (restorePosition) {
        SkillWindow.SetTopRow(SkillListTop);
        SkillWindow.SetCursor(SkillListCursor);
        SkillWindow.UpdateHelp();
    }
}

void TLcfMenuScene::UpdateSkillList() {
    SkillWindow.Update();
    TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if (Pressed(input, InputButton::Cancel)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        BackToMain();
        return;
    }
    if (!Pressed(input, InputButton::Decision)) return;
    const std::int32_t skillId = SkillWindow.SelectedSkill();
    const TLcfgPlayerItem* actor = ChosenMember();
    // The skill must exist and the chosen member must be able to use it now.
    if (skillId == 0 || actor == nullptr || game_.Database().Skills().Find(skillId) == nullptr ||
        !actor->CanUseSkill(skillId)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    // UsedItem is cleared so that Pay and ShowTargetUse treat this as the member's own skill.
    UsedItem = 0;
    UsedSkill = skillId;
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    DispatchSkill();
}

// Reached from the skill list and from a Special item; only the skill-list path (UsedItem 0) saves
// the list position for a later cancel back to it.
void TLcfMenuScene::DispatchSkill() {
    const TLcfSkillItem* skill = Skill();
    if (skill == nullptr) return;
    TLcfgSystem& system = game_.System();
    if (UsedItem == 0) {
        SkillListTop = SkillWindow.TopRow;
        SkillListCursor = SkillWindow.CursorIndex;
    }
    switch (skill->SkillKind()) {
        case TSkillKind::Ordinary:
            OpenTarget(kSkillTarget, skill->SkillScope() == TSkillScope::AllAllies,
                       skill->SkillScope() == TSkillScope::User);
            return;
        case TSkillKind::Teleport: ChangeSubScreen(kTeleport, [this] { TeleportWindow.Open(); }); return;
        case TSkillKind::Escape: {
            const TLcfgTeleportItem& target = game_.TeleportTargets().EscapeTarget();
            // Escape needs a stored escape target with a positive map id whose destination map is
            // in the map tree.
            if (target.MapId <= 0 || !TargetMapExists(target)) {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
                return;
            }
            TravelTo(target, *skill);
            return;
        }
        case TSkillKind::Switch:
            // A switch skill plays its sound, is paid for, sets its switch and returns to the
            // field, like a switch item.
            system.PlaySound(skill->Sound);
            Pay(*skill);
            system.SetSwitch(skill->SwitchId, true);
            game_.Context().Refresh();
            LeaveMenu(kFadeStep);
            return;
    }
}

// An item-cast skill uses up one of the item; otherwise the chosen member loses the SP that
// SkillSpCost gives for them, which may differ from the skill's listed cost.
void TLcfMenuScene::Pay(const TLcfSkillItem& skill) {
    if (UsedItem != 0) {
        game_.Party().UseItem(UsedItem);
    } else if (TLcfgPlayerItem* actor = ChosenMember()) {
        actor->LoseSp(actor->SkillSpCost(skill));
    }
}

bool TLcfMenuScene::TargetMapExists(const TLcfgTeleportItem& target) {
    // The target's map id goes through DestinationMap before the tree lookup.
    return game_.MapTree().Find(game_.TeleportTargets().DestinationMap(target.MapId)) != nullptr;
}

// Pays and leaves the menu with the quick fade before GoTo moves the party; the field is then told
// to fade in at the arrival step.
void TLcfMenuScene::TravelTo(const TLcfgTeleportItem& target, const TLcfSkillItem& skill) {
    game_.System().PlaySound(skill.Sound);
    Pay(skill);
    LeaveMenu(kQuickFadeStep);
    game_.TeleportTargets().GoTo(target);
    game_.Scene(SceneNumber::Field).FadeIn(kArrivalFadeStep);
}

void TLcfMenuScene::UpdateTeleport() {
    TeleportWindow.Update();
    TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if (Pressed(input, InputButton::Cancel)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        if (UsedItem != 0) {
            ChangeSubScreen(kItemList, [this] { OpenItemList(true); });
        } else {
            ChangeSubScreen(kSkillList, [this] { OpenSkillList(true); });
        }
        return;
    }
    if (!Pressed(input, InputButton::Decision)) return;
    const TLcfSkillItem* skill = Skill();
    const TLcfgTeleportItem* chosen = game_.TeleportTargets().Target(TeleportWindow.SelectedTarget());
    // A destination whose map is missing from the tree would lead nowhere.
    if (skill == nullptr || chosen == nullptr || !TargetMapExists(*chosen)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        return;
    }
    TravelTo(*chosen, *skill);
}

bool TLcfMenuScene::UseSkillOnTargets() {
    const TLcfSkillItem* skill = Skill();
    TLcfgPartyInfo& party = game_.Party();
    if (skill == nullptr) return false;
    TLcfgPlayerItem* user = nullptr;
    // Returns false without paying when nothing changes. With an item, the user is the
    // highest-level member who may use it and can act; only a strictly higher level replaces the
    // pick, so levels 5, 8, 8 choose the second member. With a skill, the user is the chosen
    // member if they can still use it.
    if (UsedItem != 0) {
        if (party.ItemCount(UsedItem) <= 0) return false;
        const TLcfItemItem& item = game_.Database().Items().Item(UsedItem);
        for (int i = 0; i < party.MemberCount(); ++i) {
            TLcfgPlayerItem* each = party.Member(i);
            if (each == nullptr || !item.UsableBy(each->Id) || !each->CanAct()) continue;
            if (user == nullptr || each->Level > user->Level) user = each;
        }
    } else {
        user = ChosenMember();
        if (user != nullptr && !user->CanUseSkill(skill->Id)) user = nullptr;
    }
    if (user == nullptr) return false;

    std::vector<TLcfgPlayerItem*> targets;
    // The scope picks the targets: the user alone, the member under the target cursor, or every
    // member; any other scope gets none and so returns false.
    switch (skill->SkillScope()) {
        case TSkillScope::User: targets.push_back(user); break;
        case TSkillScope::OneAlly: targets.push_back(party.Member(TargetWindow.CursorIndex)); break;
        case TSkillScope::AllAllies:
            for (int i = 0; i < party.MemberCount(); ++i) targets.push_back(party.Member(i));
            break;
        default: break;
    }
    const TDrawFunction draw = [this](int n) { return game_.Random().Next(n); };
    bool did = false;
    for (TLcfgPlayerItem* target : targets) {
        if (target == nullptr) continue;
        // The call precedes || did so that every target is tried.
        did = UseSkillOn(*skill, *user, *target, game_.Database(), draw) || did;
    }
    if (!did) return false;
    // The sound plays once for all targets, and the cost is paid once.
    PlaySkillAnimationSound(*skill);
    Pay(*skill);
    ShowTargetUse();
    TargetWindow.Refresh();
    return true;
}

// Only the first timing whose sound is set and names a file is played; the animation's pictures
// are not drawn here.
void TLcfMenuScene::PlaySkillAnimationSound(const TLcfSkillItem& skill) {
    // A skill without an animation, or naming one the database lacks, is
    // used all the same, silently.
    if (skill.Animation <= 0) return;
    const TLcfAnimationItem* animation = game_.Database().Animations().Find(skill.Animation);
    if (animation == nullptr) return;
    for (int i = 0; i < animation->Timings.Count(); ++i) {
        const TLcfAnimationTimingItem* timing = animation->Timings.Items(i);
        if (timing == nullptr || timing->Sound.IsOff() || timing->Sound.FileName.empty()) continue;
        game_.System().PlaySound(timing->Sound);
        return;
    }
}

// -------------------------------------------------------------- equipment

void TLcfMenuScene::OpenEquipment(int memberIndex) {
    // lastSlotCursor_ restarts at 0, so the item list is rebuilt on the next update unless the
    // slot cursor is on the first slot.
    chosenMember_ = memberIndex;
    const TLcfgPlayerItem* actor = ChosenMember();
    EquipWindow.Open(actor != nullptr ? actor->Id : 0);
    lastSlotCursor_ = 0;
}

// Two modes: with the equip list inactive the slot cursor moves; with it active the player browses
// items for EquipWindow.Slot. Each browsed item is put on directly so the stats window can preview
// it, and leaving the list puts the saved equipment back before any Equip, so no preview stays.
void TLcfMenuScene::UpdateEquipment() {
    EquipWindow.Update();
    TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    TLcfgPlayerItem* actor = EquipWindow.Actor();
    // With no actor at the chosen index the screen returns to the main menu at once.
    if (actor == nullptr) {
        BackToMain();
        return;
    }
    const auto restoreSlots = [&] {
        for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
            actor->SetEquipmentDirect(slot, EquipWindow.SavedSlots[slot]);
        }
    };

    if (!EquipWindow.Active) {
        if (EquipWindow.Slots.CursorIndex != lastSlotCursor_) {
            lastSlotCursor_ = EquipWindow.Slots.CursorIndex;
            EquipWindow.RefreshList();
        }
        EquipWindow.UpdateHelp();
        if (Pressed(input, InputButton::Decision)) {
            // Fixed equipment cannot be changed; the buzzer sounds and the slot cursor stays.
            if (actor->HasFixedEquipment()) {
                system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
                return;
            }
            system.PlaySystemSound(TLcfSystemSoundKind::Decision);
            // The current equipment is saved before browsing starts so that each preview can be
            // undone.
            for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
                EquipWindow.SavedSlots[slot] = static_cast<std::uint16_t>(actor->GetEquipment(slot));
            }
            EquipWindow.Slots.SetInputEnabled(false);
            EquipWindow.Slots.SetActive(true);
            EquipWindow.SetCursor(0);
            EquipWindow.SetInputEnabled(true);
            // -1 matches no cursor index, so the first browsing update previews the entry under
            // the cursor.
            EquipWindow.PreviewedEntry = -1;
            return;
        } else if (Pressed(input, InputButton::Cancel)) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
            BackToMain();
            return;
        } else if ((input.KeyRepeat() & (InputButton::Left | InputButton::Right)) != 0 &&
                   game_.Party().MemberCount() >= 2) {
            system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
            const int count = game_.Party().MemberCount();
            // Left adds count - 1, which is -1 modulo count: with 3 members, left from member 0
            // gives (0 + 2) % 3 = 2 and right gives 1. If both are held, right wins.
            const int step = (input.KeyRepeat() & InputButton::Right) != 0 ? 1 : count - 1;
            const int next = (chosenMember_ + step) % count;
            FadeOut(kFadeStep);
            OpenEquipment(next);
            FadeIn(kFadeStep);
            return;
        }
        return;
    }

    // The preview is redone only when the cursor has moved; the saved slots come back first so
    // only one slot differs from them.
    if (EquipWindow.CursorIndex != EquipWindow.PreviewedEntry) {
        restoreSlots();
        actor->SetEquipmentDirect(EquipWindow.Slot, EquipWindow.EntryItem(EquipWindow.CursorIndex));
        EquipWindow.Stats.ShowPreview(*actor);
        EquipWindow.PreviewedEntry = EquipWindow.CursorIndex;
    }
    EquipWindow.UpdateHelp();
    const bool decided = Pressed(input, InputButton::Decision);
    if (!decided && !Pressed(input, InputButton::Cancel)) return;
    system.PlaySystemSound(decided ? TLcfSystemSoundKind::Decision : TLcfSystemSoundKind::Cancel);
    const std::int32_t chosen = EquipWindow.EntryItem(EquipWindow.CursorIndex);
    EquipWindow.SetActive(false);
    // The saved equipment comes back before Equip so that Equip starts from the real state, not
    // the preview; cancel leaves it as it was.
    restoreSlots();
    if (decided) actor->Equip(EquipWindow.Slot, chosen);
    EquipWindow.RefreshAll();
    EquipWindow.Slots.SetInputEnabled(true);
    EquipWindow.UpdateHelp();
}

// ------------------------------------------------------------------- quit

void TLcfMenuScene::UpdateQuit() {
    EndWindow.Update();
    TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    // The first end-game choice fades the music and screen out and leaves Update by throwing
    // EOrvaleDrawReset; any other choice, or cancel, returns to the main screen.
    if (Pressed(input, InputButton::Decision) && EndWindow.CursorIndex == 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        system.FadeOutMusic(kQuitMusicFadeMs);
        FadeOut(kQuickFadeStep);
        throw EOrvaleDrawReset();
    }
    if (Pressed(input, InputButton::Decision)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        BackToMain();
    } else if (Pressed(input, InputButton::Cancel)) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        BackToMain();
    }
}

}  // namespace vandrel
