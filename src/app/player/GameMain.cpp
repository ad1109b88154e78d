#include "app/player/GameMain.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/player/BattleTest.h"
#include "app/player/CommandLine.h"
#include "app/player/DisplayHost.h"
#include "app/player/LibrarySession.h"
#include "app/player/MoviePlayback.h"
#include "app/player/SceneSet.h"
#include "app/player/SettingsOverlay.h"
#include "app/player/SoundFontChoice.h"
#include "app/player/Startup.h"
#include "app/player/StateDump.h"
#include "platform/Backends.h"
#include "platform/ErrorHandler.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/Messages.h"
#include "platform/Movie.h"
#include "platform/Version.h"
#include "script/NamedFiles.h"
#include "shell/LS_Base.h"
#include "shell/PlayerSettings.h"
#include "shell/PlayerSettingsWriter.h"

namespace vandrel::player {
namespace {

constexpr int kFramesAfterReset = 20;

bool IsSceneNumber(int scene) { return scene >= 0 && scene < kSceneCount; }

void CountFrame(GameObjects& game) {
    // Wraps instead of overflowing after a year and a half of play.
    game.SetFrameCounter(static_cast<std::int32_t>(static_cast<std::uint32_t>(game.FrameCounter()) + 1));
}

bool ShouldDraw(GameObjects& game, const SceneTable& scenes) {
    TOrvaleDraw& draw = game.Draw();
    // A fast-forwarded frame that will not be shown is not drawn either.
    if (!draw.PresentDue()) return false;
    return draw.Lag() < draw.MaxLag() / 2 ||
           (game.CurrentScene() == SceneNumber::Field && scenes[SceneNumber::Field]->FrameDrawRequested());
}

// Ends the program as closing the window does.
[[noreturn]] void CloseMainWindow(GameObjects& game) {
    game.CloseQuery();
    game.Draw().Close();
    throw EOrvaleDrawAbort();
}

// Said once before the title, so a game that lacks the runtime package is
// named as such rather than failing at the first missing picture; play goes
// on, and a file still missing when it is needed stays an error then.
void ReportMissingFiles(GameObjects& game, platform::MessageBox& messageBox) {
    const MissingFiles missing = FindMissingFiles(game.Files(), game.Database(), game.MapTree());
    if (!missing.Empty()) messageBox.ShowError(Messages::StartupCaption, DescribeMissingFiles(missing));
}

}  // namespace

void RememberWindow(const DisplayHost& host, const std::string& settingsFile, std::ostream& err) {
    const auto changed = host.WindowChanges();
    if (!changed) return;
    try {
        shell::SavePlayerSettings(settingsFile, *changed);
    } catch (const Exception& error) {
        err << "vandrel: the window's zoom and place are not remembered: " << error.what() << "\n";
    }
}

void ResetGame(GameObjects& game, const SceneTable& scenes) {
    game.Audio().CantrelStopMusic();
    game.Audio().CantrelStopSound();

    TOrvaleDraw& draw = game.Draw();
    if (TOrvaleBoard* screen = draw.ScreenBoard()) {
        screen->Clear();
        screen->SetBrightness(0);
    }
    draw.Present();

    game.ResetGameState();
    for (int scene = SceneNumber::Field; scene <= SceneNumber::GameOver; ++scene) {
        scenes[scene]->Reset();
    }

    // A reset by F12 must not repeat while the key is still down.
    while (game.Input().KeyDown(platform::Key::F12)) {
        draw.WaitFrame();
    }
    for (int i = 0; i < kFramesAfterReset; ++i) {
        draw.WaitFrame();
    }

    if (game.Flags().BattleTestMode) {
        SetUpBattleTest(game);
    } else {
        game.SetCurrentScene(SceneNumber::Title);
    }
}

void OrvaleDrawMain(GameObjects& game, const SceneTable& scenes) {
    ResetGame(game, scenes);
    const bool battleTest = game.Flags().BattleTestMode;
    int switchesThisFrame = 0;
    while (!battleTest || game.CurrentScene() == SceneNumber::Battle) {
        // The byte comes from save files too; a value that names no scene
        // goes to the title rather than past the table.
        if (!IsSceneNumber(game.CurrentScene())) {
            game.SetCurrentScene(SceneNumber::Title);
        }
        const int scene = game.CurrentScene();
        CountFrame(game);
        game.Input().Update();
        scenes[scene]->Update();
        if (game.CurrentScene() != scene) {
            // The new scene's first update runs in this frame's time slot.
            if (++switchesThisFrame <= kMaxSceneSwitchesPerFrame) {
                continue;
            }
        } else if (ShouldDraw(game, scenes)) {
            scenes[scene]->Draw();
            game.Draw().Present();
        }
        switchesThisFrame = 0;
        game.Draw().WaitFrame();
    }
    CloseMainWindow(game);
}

void OrvaleDrawMain(GameObjects& game) { OrvaleDrawMain(game, game.Scenes()); }

void PrepareGame(GameObjects& game, platform::MessageBox& messageBox) {
    game.Show();
    InstallScenes(game);
    // A game without a map scene would fail only at its first new game or
    // encounter; it fails here instead.
    if (!game.FieldConnected()) throw std::logic_error("the scenes were installed without a map scene");
    ReportMissingFiles(game, messageBox);
}

int RunPlayer(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::string programName = argc > 0 ? argv[0] : "vandrel";
    const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parsed.Error.empty()) {
        err << "vandrel: " << parsed.Error << "\nTry \"" << programName << " --help\".\n";
        return 2;
    }
    if (parsed.Options.ShowHelp) {
        out << UsageText(programName);
        return 0;
    }
    if (parsed.Options.ShowVersion) {
        out << "vandrel " << platform::kVersion << "\n";
        return 0;
    }

    if (WantsLibrary(parsed.Options, platform::ExecutablePath(), platform::CurrentDirectory())) {
        return RunLibrary(parsed.Options, shell::UserFolders::FromEnvironment(), err);
    }
    auto created = Startup::Create(parsed.Options, platform::ExecutablePath(), platform::CurrentDirectory(),
                                   shell::UserFolders::FromEnvironment());
    const auto backends =
        platform::Backends::Create(parsed.Options.Headless ? platform::kHeadlessBackends : platform::kSdlBackends);
    const auto messageBox = backends->CreateMessageBox(err);
    if (const auto* error = std::get_if<StartupError>(&created)) {
        messageBox->ShowError(Messages::StartupCaption, error->Message);
        return error->ExitStatus;
    }
    const std::unique_ptr<Startup> startup = std::move(std::get<std::unique_ptr<Startup>>(created));

    // The audio is bound before the window exists and started when it shows.
    auto audio = std::make_unique<shell::Cantrel>(backends->CreateAudio());

    // The player's keys, zoom and fast-forward from the per-user settings;
    // what cannot be used is named and left at its default.
    PlayerControls controls;
    const std::string settingsFile = startup->Files().UserSettingsFile();
    shell::PlayerSettingsReading settings = shell::ReadPlayerSettings(shell::IniFile::Load(settingsFile));
    for (const std::string& warning : settings.Warnings) {
        err << "vandrel: " << settingsFile << ": " << warning << "\n";
    }
    platform::GlyphFontFiles fontFiles = platform::GlyphFontFiles::Installed();
    fontFiles.Chosen = settings.Settings.Font;
    fontFiles.ChosenSize = settings.Settings.FontSize;
    audio->Backend().SetSoundFont(ChooseSoundFont(startup->Files().GameFolder(), settings.Settings.SoundFont));
    if (const auto& recording = parsed.Options.RecordAudioFile) {
        try {
            audio->Backend().RecordTo(*recording);
        } catch (const Exception& error) {
            messageBox->ShowError(Messages::StartupCaption, error.what());
            return 1;
        }
    }
    controls.Settings = std::move(settings.Settings);
    controls.ScreenshotFolder = [files = &startup->Files()] { return files->SaveFolder(); };
    controls.Notices = &err;

    std::unique_ptr<DisplayHost> host;
    try {
        host = std::make_unique<DisplayHost>(startup->Options(), *backends, startup->GameTitle, *messageBox,
                                             std::move(controls));
    } catch (...) {
        return platform::ReportFailure(*messageBox, startup->GameTitle, std::current_exception());
    }

    std::unique_ptr<GameObjects> game;
    try {
        auto glyphs = std::make_unique<platform::FreeTypeGlyphs>(fontFiles);
        if (!fontFiles.Chosen.empty() && !glyphs->ChosenFontOpen()) {
            err << "vandrel: " << settingsFile << ": [Player] Font: cannot open \"" << fontFiles.Chosen
                << "\" as a font; the bitmap fonts stay\n";
        }
        game = std::make_unique<GameObjects>(startup->Files(), startup->Flags, host->Draw(), host->Input(),
                                             std::move(audio), std::move(glyphs));
        PrepareGame(*game, *messageBox);
    } catch (...) {
        return host->Draw().HandleError(std::current_exception());
    }
    PlayerSettingsTarget settingsTarget(*host);
    settingsTarget.SetAudio(&game->Audio(), startup->Files().GameFolder());
    SettingsOverlay settingsScreen(host->Draw(), host->Input(), game->System().SystemGraphic, settingsTarget,
                                   settingsFile);
    // Every frame wait, also inside blocking effects, is one frame of sound.
    // The settings screen opens at the end of a frame, so whatever loop the
    // game is in stands still under it.
    host->Draw().OnFrameEnd = [&game, &host, &settingsScreen,
                               hostFrameEnd = host->Draw().OnFrameEnd](std::int64_t frame) {
        game->Audio().FrameElapsed();
        if (hostFrameEnd) {
            hostFrameEnd(frame);
        }
        if (host->Keys().TakeSettingsRequest()) settingsScreen.Run();
    };
    InstallMoviePlayer(
        host->Draw(), [&game] { return platform::CreateMovie(&game->Audio().Backend()); },
        [keys = &host->Keys()](const platform::Event& event) { return keys->IsOwnEvent(event); });
    host->StateJson = [&game](std::int64_t frames) { return StateJson(*game, frames); };
    const int status = host->Run([&game] { OrvaleDrawMain(*game); });
    game->CloseQuery();
    RememberWindow(*host, settingsFile, err);
    return status;
}

}  // namespace vandrel::player
