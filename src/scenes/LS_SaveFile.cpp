/*
 * Runs the save and load screen: a help line above a column of slot windows, each drawn from the
 * header of its save file. The first Update after the scene becomes current runs OpenScreen, which
 * consumes a pending save call, reads every slot's header in turn and picks the starting slot;
 * later updates finish a scroll, move the selection and dispatch Decision or Cancel. Saving and
 * loading go through Attempt, so a thrown Exception leaves the screen or the running game in place
 * and shows its message in the help line. Close fades out and hides everything before each way out
 * of the screen.
 */
#include "scenes/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "orvale/OrvaleDraw.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "resources/GR_System.h"
#include "shell/MultiInput.h"

namespace vandrel {
namespace {

constexpr int kDisabledColour = 3;
constexpr int kSystemColour = 1;
constexpr int kFramesBeforeMusicStops = 48;
constexpr int kFramesAfterMusicStops = 16;
constexpr int kArrowBlinkLength = 20;
constexpr int kFaceSets = 16;
constexpr int kNameX = 8;
constexpr int kFacesX = 96;
constexpr int kFaceSpacing = 56;

// Formats one integer into a 16-byte buffer; snprintf truncates anything longer.
std::string Number(const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The longest start of `text` in whole characters that is at most `width`
// pixels wide.
std::string_view FittingStart(std::string_view text, int width) {
    // Grows the prefix by one whole character per step, using the code page's character length so
    // a double-byte character is kept or dropped as one; empty text, or a first character that is
    // already too wide, gives an empty view.
    const platform::CodePage& page = platform::GameCodePage();
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + page.CharacterLength(text, end);
        if (TLcfSystemGraphic::TextWidth(text.substr(0, next)) > width) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace

// ------------------------------------------------------------ slot window

TLcfSaveFileWindow::TLcfSaveFileWindow(TLcfWindowServices services, int slot) : TLcfWindow(services), slot_(slot) {}

void TLcfSaveFileWindow::ShowHeader(const TLcfgSaveHeader& header, bool enabled, const shell::GameFiles& files) {
    const TLcfVocabulary& words = Database().Vocabulary();
    const std::string& label = words.Word(VocabularyWord::SlotLabel);
    // Every call sets the window up again, so each header shown redraws the slot from scratch.
    SetUp(0, 0, false, TLcfSaveFileScene::kSlotHeight, kScreenWidth);
    // The cursor covers the label only.
    SetItemArea(kMarginX, kMarginY, Width(), static_cast<int>(label.size()) * 6 + 15 - 8);
    ItemCount = 1;
    Time = header.Time;
    // The slot number is padded by %2d, so slot 3 reads " 3"; the disabled colour marks a slot
    // that cannot be chosen.
    DrawText(8, 8, true, enabled ? 0 : kDisabledColour, label + '\x01' + Number("%2d", slot_));
    // Faces from an earlier header are freed before the HoldsSave check, so an empty slot shows
    // none.
    for (std::size_t i = 0; i < Faces.size(); ++i) Faces[i].FreePixels();
    if (!HoldsSave()) return;

    // A name from a save made elsewhere may be of any length: it stops
    // short of the faces.
    DrawText(kNameX, 24, true, 0, FittingStart(header.Name, kFacesX - kNameX));
    DrawText(8, 40, true, kSystemColour, words.Word(VocabularyWord::LevelShort));
    DrawText(20, 40, true, 0, Number("%2d", header.Level));
    DrawText(50, 40, true, kSystemColour, words.Word(VocabularyWord::HpShort));
    DrawText(62, 40, true, 0, Number("%3d", header.Hp));
    for (int member = 0; member < kFaceCount; ++member) {
        TOrvaleSheet& face = Faces[static_cast<std::size_t>(member)];
        const std::string& name = header.FaceName(member);
        const int index = header.FaceIndex(member);
        if (name.empty() || index < 0 || index >= kFaceSets) continue;
        // The names come from a file that may have been made elsewhere: only
        // what the resolver finds in the game's folders is opened, and a
        // face that cannot be read leaves the slot without it.
        const std::string path = files.FindGameFile(name, "FaceSet", shell::ImageExtensions);
        if (path.empty()) continue;
        face.SetSize(kFaceSize, kFaceSize);
        face.Transparent = true;
        // The face is cut from a 4 x 4 sheet of kFaceSize squares, column index % 4 and row index
        // / 4.
        face.LoadFromFile(path, (index % 4) * kFaceSize, (index / 4) * kFaceSize, false);
    }
}

// The window is drawn at the top the scene passes in rather than at its own position, so slots can
// be placed while they scroll; faces are drawn after the frame, 56 pixels apart from x + 96.
void TLcfSaveFileWindow::DrawAt(TOrvaleBoard& screen, int top) {
    if (!IsShown()) return;
    screen.DrawSheet(X(), top, WindowSheet, {0, 0, Width(), Height()});
    for (int member = 0; member < kFaceCount; ++member) {
        TOrvaleSheet& face = Faces[static_cast<std::size_t>(member)];
        if (face.Width() == 0) continue;
        screen.DrawSheet(X() + kFacesX + member * kFaceSpacing, top + 8, face, {0, 0, face.Width(), face.Height()});
    }
}

void TLcfSaveFileWindow::Hide() {
    TLcfWindow::Hide();
    for (TOrvaleSheet& face : Faces) face.FreePixels();
    Time = 0.0;
}

// ------------------------------------------------------------------ scene

TLcfSaveFileScene::TLcfSaveFileScene(GameObjects& game)
    : TLcfScene(game), game_(game), help_(TLcfWindowServices{game.System(), game.Input(), game.Database()}) {
    // Slots are numbered from 1 and stored at index slot - 1.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        slots_[static_cast<std::size_t>(slot - 1)] =
            std::make_unique<TLcfSaveFileWindow>(TLcfWindowServices{game.System(), game.Input(), game.Database()},
                                                 slot);
    }
}

// Clearing Open makes the next Update run OpenScreen.
void TLcfSaveFileScene::Reset() {
    TLcfScene::Reset();
    Open = false;
    help_.Hide();
    for (auto& slot : slots_) slot->Hide();
    Saving = false;
    OpenedFromMenu = false;
    FirstVisible = 1;
    Selected = 1;
    FrameCounter = 0;
    ScrollOffset = 0;
}

void TLcfSaveFileScene::OpenScreen() {
    std::optional<TLcfgSaveCall>& call = game_.Events().Environment().Calls.Save;
    // With no pending call, a default TLcfgSaveCall decides Saving and OpenedFromMenu.
    const TLcfgSaveCall how = call.value_or(TLcfgSaveCall{});
    call.reset();
    Saving = how.Saving;
    OpenedFromMenu = how.OpenedFromMenu;
    Open = true;
    FrameCounter = 0;
    ScrollOffset = 0;

    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    game_.Draw().Present();

    const TLcfVocabulary& words = game_.Database().Vocabulary();
    help_.SetUp(0, 0, false, 32, kScreenWidth);
    help_.SetText(words.Word(Saving ? VocabularyWord::SaveHelp : VocabularyWord::LoadHelp));
    // A message left by a failed load replaces the help word once, then is cleared.
    if (!pendingMessage_.empty()) {
        help_.SetText(pendingMessage_);
        pendingMessage_.clear();
    }

    int newest = 0;
    double newestTime = 0.0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // An unreadable file reads as an empty slot.
        game_.LoadHeader(slot);
        const TLcfgSaveHeader& header = game_.SaveHeader();
        TLcfSaveFileWindow& window = SlotWindow(slot);
        // When saving, every slot is enabled; when loading, only a slot with a positive time.
        window.ShowHeader(header, header.Time > 0.0 || Saving, game_.Files());
        // Only a strictly newer time replaces the choice, so ties keep the lower slot; with no
        // save at all, newest stays 0.
        if (window.Time > newestTime) {
            newestTime = window.Time;
            newest = slot;
        }
    }

    int selection = newest > 0 ? newest : 1;
    // Saving starts on the last slot saved to, clamped to 1 to kSlotCount.
    if (Saving) selection = std::clamp<int>(game_.System().LastSaveSlot, 1, kSlotCount);
    // This puts the selection third in view where it can be: slot 7 gives FirstVisible 5, slot 2
    // gives 1.
    FirstVisible = std::max(1, selection - 2);
    Select(selection);
    FadeIn(20);
}

void TLcfSaveFileScene::Select(int slot) {
    SlotWindow(Selected).SetActive(false);
    Selected = slot;
    SlotWindow(Selected).SetInputEnabled(true);
}

void TLcfSaveFileScene::Update() {
    if (!Open) {
        OpenScreen();
        return;
    }
    help_.Update();
    for (auto& slot : slots_) slot->Update();
    ++FrameCounter;
    // The offset moves kScrollStep per frame toward zero from either side.
    if (ScrollOffset > 0) ScrollOffset = std::max(0, ScrollOffset - kScrollStep);
    if (ScrollOffset < 0) ScrollOffset = std::min(0, ScrollOffset + kScrollStep);
    // Keys wait for the end of a scroll.
    if (ScrollOffset != 0) return;

    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if ((input.KeyRepeat() & InputButton::Down) != 0 && Selected < kSlotCount) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
        Select(Selected + 1);
        // Moving past the third visible slot scrolls: with FirstVisible 1, going to slot 4 makes
        // it 2 and starts the offset at -kSlotHeight.
        if (Selected - 3 >= FirstVisible) {
            ++FirstVisible;
            ScrollOffset = -kSlotHeight;
        }
    } else if ((input.KeyRepeat() & InputButton::Up) != 0 && Selected > 1) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
        Select(Selected - 1);
        if (Selected < FirstVisible) {
            --FirstVisible;
            ScrollOffset = kSlotHeight;
        }
    }

    // Decision is still checked in a frame in which the cursor moved.
    if ((input.NewPress() & InputButton::Decision) != 0) {
        if (Saving) {
            SaveToSelected();
        } else if (SlotWindow(Selected).HoldsSave()) {
            LoadSelected();
        } else {
            system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        }
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        Cancel();
    }
}

void TLcfSaveFileScene::SaveToSelected() {
    TLcfgSystem& system = game_.System();
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    const std::int32_t lastSlot = system.LastSaveSlot;
    // LastSaveSlot and SaveCount are updated before SaveGame runs and restored if it throws.
    system.LastSaveSlot = Selected;
    ++system.SaveCount;
    const bool fromMenu = OpenedFromMenu;
    if (const std::optional<std::string> failure = Attempt([&] { game_.SaveGame(Selected); })) {
        // The old file is still there; the player may pick another slot.
        system.LastSaveSlot = lastSlot;
        --system.SaveCount;
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        help_.SetText(*failure);
        return;
    }
    Close();
    LeaveSaveScreen(fromMenu);
}

void TLcfSaveFileScene::LoadSelected() {
    TLcfgSystem& system = game_.System();
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    // The music fades during 48 frames, is stopped, and 16 more frames pass before the file is
    // read.
    system.FadeOutMusic(800);
    const int slot = Selected;
    Close();
    for (int i = 0; i < kFramesBeforeMusicStops; ++i) FrameStep();
    system.StopMusic();
    for (int i = 0; i < kFramesAfterMusicStops; ++i) FrameStep();
    if (const std::optional<std::string> failure = Attempt([&] { game_.LoadGame(slot); })) {
        // The running game is as it was: open the load screen again with
        // the reason in its help line.
        system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
        // Close has already cleared Open, so the next Update runs OpenScreen, which consumes this
        // call and shows the message.
        game_.Events().Environment().Calls.Save = TLcfgSaveCall{false, OpenedFromMenu};
        pendingMessage_ = *failure;
        return;
    }
    game_.SetCurrentScene(SceneNumber::Field);
    TLcfgSystem& loaded = game_.System();
    TLcfMusic music;
    music.Assign(loaded.CurrentMusic);
    // Fade-in is cleared on both the copy and the stored track, so the music starts at full volume
    // while the field fades in with step 3.
    music.FadeIn = 0;
    loaded.CurrentMusic.FadeIn = 0;
    loaded.PlayMusic(music, true);
    game_.Context().Refresh();
    game_.Scene(SceneNumber::Field).FadeIn(3);
}

// Only Exception is caught, and its message becomes the returned text; success returns nullopt,
// and any other exception type propagates.
std::optional<std::string> TLcfSaveFileScene::Attempt(const std::function<void()>& fileOperation) {
    try {
        fileOperation();
    } catch (const Exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

void TLcfSaveFileScene::Cancel() {
    game_.System().PlaySystemSound(TLcfSystemSoundKind::Cancel);
    const bool saving = Saving;
    const bool fromMenu = OpenedFromMenu;
    Close();
    // Cancelling a load goes to the title; cancelling a save returns to wherever the screen was
    // opened from.
    if (!saving) {
        game_.SetCurrentScene(SceneNumber::Title);
    } else {
        LeaveSaveScreen(fromMenu);
    }
}

void TLcfSaveFileScene::LeaveSaveScreen(bool fromMenu) {
    if (!fromMenu) {
        game_.SetCurrentScene(SceneNumber::Field);
        return;
    }
    // A default menu call is set before the switch to the menu scene.
    game_.Events().Environment().Calls.Menu = TLcfgMenuCall{};
    game_.SetCurrentScene(SceneNumber::Menu);
}

// Saving and OpenedFromMenu are left as they are; only Reset clears them.
void TLcfSaveFileScene::Close() {
    FadeOut(20);
    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    game_.Draw().Present();
    help_.Hide();
    for (auto& slot : slots_) slot->Hide();
    Open = false;
    FrameCounter = 0;
    ScrollOffset = 0;
}

void TLcfSaveFileScene::Draw() {
    if (!Open) return;
    DrawSystemBackground();
    // The slots above and below the three in view show while they scroll.
    const int first = std::max(1, FirstVisible - 1);
    // With FirstVisible 4 and three slots in view, slots 3 to 7 are drawn, as far as kSlotCount
    // allows.
    const int last = std::min(kSlotCount, FirstVisible + kVisibleSlots);
    for (int slot = first; slot <= last; ++slot) SlotWindow(slot).DrawAt(Screen(), SlotTop(slot));
    help_.Draw(Screen());
    const BackgroundRgb background = game_.BackgroundColor();
    // The strips starting at y 32 and 232 are painted over the slots in the background colour, and
    // the arrows are drawn on top of them.
    Screen().FillRectColor({0, 32, kScreenWidth, 40}, background.Red, background.Green, background.Blue);
    Screen().FillRectColor({0, 232, kScreenWidth, 240}, background.Red, background.Green, background.Blue);
    // The arrows blink, 20 frames shown and 20 hidden, counted by FrameCounter, which restarts
    // when the screen opens.
    if ((FrameCounter / kArrowBlinkLength) % 2 == 0) {
        TLcfSystemGraphic& graphic = game_.System().SystemGraphic;
        if (FirstVisible > 1) graphic.DrawUpArrow(Screen(), 152, 32);
        if (FirstVisible < kLastFirstVisible) graphic.DrawDownArrow(Screen(), 152, 232);
    }
}

}  // namespace vandrel
