/*
 * Runs the title scene. Its first update after a reset sets it up: on the first visit of a run it
 * plays the start-up logos, then loads the title picture and music and draws the three commands
 * into one window. Later updates wait for a fresh Decision press on the ready window and act on
 * the cursor row. New game and the load screen both leave through LeaveTitle, which resets the
 * scene but marks it as visited, so a return skips the slow fade and starts on Continue. Shutting
 * down ends the frame loop by throwing.
 */
#include "scenes/LS_Title.h"

#include <algorithm>
#include <array>

#include "orvale/OrvaleDraw.h"
#include "shell/MultiInput.h"

namespace vandrel {
namespace {

constexpr int kFramesBeforeLogos = 10;
constexpr int kLogoShortestFrames = 20;
constexpr int kLogoFurtherFrames = 60;
constexpr int kFramesBeforeMusicStops = 48;
constexpr int kFramesAfterMusicStops = 16;
constexpr int kWindowHeight = 64;
constexpr int kWindowYWithTitle = 148;
constexpr int kWindowYWithoutTitle = 88;
constexpr int kDisabledColour = 3;

}  // namespace

TLcfTitleScene::TLcfTitleScene(GameObjects& game)
    : TLcfScene(game), game_(game), window_(TLcfWindowServices{game.System(), game.Input(), game.Database()}) {}

// Clearing SetUpDone makes the next Update run SetUpTitle again, and FirstVisit returns to true,
// so a reset title fades in slowly with its cursor on New Game.
void TLcfTitleScene::Reset() {
    TLcfScene::Reset();
    SetUpDone = false;
    FirstVisit = true;
    Sheet.FreePixels();
    window_.Hide();
}

void TLcfTitleScene::Update() {
    if (!SetUpDone) SetUpTitle();
    window_.Update();
    // Only a new press counts, so a Decision key still held from the previous screen does nothing;
    // the window must also be ready.
    if (!window_.IsReady() || (game_.Input().NewPress() & InputButton::Decision) == 0) return;
    switch (window_.CursorIndex) {
        case kNewGame: StartNewGame(); break;
        case kContinue:
            if (AnySave) {
                OpenLoadScreen();
            } else {
                game_.System().PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            }
            break;
        // ShutDown never returns, so this case needs no break.
        case kShutDown: ShutDown();
        default: break;
    }
}

void TLcfTitleScene::SetUpTitle() {
    SetUpDone = true;
    Sheet.SetSize(kScreenWidth, kScreenHeight);
    shell::RunFlags& flags = game_.Flags();
    // The logos play at most once per run because the flag is cleared after them.
    if (FirstVisit && flags.ShowLogos) {
        for (int i = 0; i < kFramesBeforeLogos; ++i) FrameStep();
        for (const char* logo : kLogoNames) ShowLogo(logo);
        flags.ShowLogos = false;
    }

    // Read on every set-up, so a game saved since the last visit enables Continue.
    AnySave = game_.AnySaveExists();

    // Without the title the picture and the music are never touched, so a
    // test play of a game whose title files are missing still starts.
    if (flags.ShowTitle) {
        const std::string& picture = game_.Database().System().TitlePicture;
        if (picture.empty()) {
            Sheet.FreePixels();
        } else {
            Sheet.LoadFromFile(game_.Files().RequireGameFile(picture, "Title", shell::ImageExtensions), true);
        }
        game_.System().PlaySystemMusic(TLcfSystemMusicKind::Title);
    }

    const TLcfVocabulary& words = game_.Database().Vocabulary();
    const std::array<const std::string*, 3> texts = {&words.Word(VocabularyWord::NewGameCommand),
                                                     &words.Word(VocabularyWord::ContinueCommand),
                                                     &words.Word(VocabularyWord::ShutDownCommand)};
    std::size_t longest = 0;
    for (const std::string* text : texts) longest = std::max(longest, text->size());
    // Six pixels a byte plus 16 of margin: a longest command of 8 bytes gives a 64-pixel window,
    // which x centres.
    const int width = 6 * static_cast<int>(longest) + 16;
    const int x = kScreenWidth / 2 - width / 2;

    if (flags.ShowTitle && FirstVisit) FadeIn(3);

    if (flags.ShowTitle) {
        window_.SetUp(x, kWindowYWithTitle, FirstVisit, kWindowHeight, width);
    } else {
        window_.SetUp(x, kWindowYWithoutTitle, false, kWindowHeight, width);
    }
    for (int i = 0; i < 3; ++i) {
        // Row 1 is greyed out when no save exists; the cursor can still land on it, and Update
        // answers with the buzzer.
        const int colour = i == kContinue && !AnySave ? kDisabledColour : 0;
        window_.DrawText(8, 8 + 16 * i, true, colour, *texts[static_cast<std::size_t>(i)]);
    }
    window_.SetInputEnabled(true);
    if (!FirstVisit) window_.SetCursor(kContinue);

    FadeIn(20);
}

void TLcfTitleScene::ShowLogo(const std::string& name) {
    Sheet.LoadFromXyzResource(name, true);
    FadeIn(10);
    game_.Draw().ResetTiming();
    // The first 20 frames always pass; up to 60 more follow, cut short while Decision is held.
    for (int i = 0; i < kLogoShortestFrames; ++i) FrameStep();
    TMultiInput& input = game_.Input();
    for (int i = 0; i < kLogoFurtherFrames; ++i) {
        input.Update();
        if ((input.Held() & InputButton::Decision) != 0) break;
        FrameStep();
    }
    // Flushed so the press that skipped the logo does not carry into the title.
    input.Flush();
    FadeOut(10);
}

void TLcfTitleScene::LeaveTitle() {
    FadeOut(20);
    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    game_.Draw().Present();
    // Reset sets FirstVisit back to true, so it must be cleared after that call, not before.
    Reset();
    FirstVisit = false;
}

void TLcfTitleScene::StartNewGame() {
    TLcfgSystem& system = game_.System();
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    system.FadeOutMusic(800);
    LeaveTitle();
    // The music fades for 48 frames before it is stopped outright, then 16 silent frames pass
    // before the field scene takes over.
    for (int i = 0; i < kFramesBeforeMusicStops; ++i) FrameStep();
    system.StopMusic();
    for (int i = 0; i < kFramesAfterMusicStops; ++i) FrameStep();
    game_.SetCurrentScene(SceneNumber::Field);
    game_.NewGame();
    game_.Scene(SceneNumber::Field).FadeIn(3);
}

void TLcfTitleScene::OpenLoadScreen() {
    game_.System().PlaySystemSound(TLcfSystemSoundKind::Decision);
    LeaveTitle();
    // The save-file scene is given a load request (not saving, not from the menu) before it
    // becomes current.
    game_.Events().Environment().Calls.Save = TLcfgSaveCall{.Saving = false, .OpenedFromMenu = false};
    game_.SetCurrentScene(SceneNumber::SaveFile);
}

void TLcfTitleScene::ShutDown() {
    TLcfgSystem& system = game_.System();
    system.PlaySystemSound(TLcfSystemSoundKind::Decision);
    system.FadeOutMusic(400);
    FadeOut(4);
    // As closing the window: both buffers black, the audio released, and the
    // frame loop unwound.
    game_.CloseQuery();
    game_.Draw().Close();
    throw EOrvaleDrawAbort();
}

void TLcfTitleScene::Draw() {
    if (!SetUpDone) return;
    DrawSystemBackground();
    const shell::RunFlags& flags = game_.Flags();
    // Nothing is drawn before set-up; the sheet is drawn only when it holds pixels and logos or
    // title are enabled, and the window always goes on top.
    if ((flags.ShowLogos || flags.ShowTitle) && Sheet.Width() > 0) {
        Screen().DrawSheet(0, 0, Sheet, {0, 0, Sheet.Width(), Sheet.Height()});
    }
    window_.Draw(Screen());
}

}  // namespace vandrel
