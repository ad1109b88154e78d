/*
 * Runs the game library and the games chosen from it in one window. Main loops forever between
 * picking a game on the LibraryScreen and playing it. PlayGame builds a Startup and GameObjects
 * for the chosen folder and runs the game's frame loop. LeaveGame tears them down and reopens the
 * display for the library. RunLibrary builds the backends, settings, DisplayHost and session, and
 * hooks the host's per-frame, movie and state-dump callbacks to the session through a pointer
 * filled in after the host exists. It then runs Main inside the host.
 */
#include "app/player/LibrarySession.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/player/GameMain.h"
#include "app/player/MoviePlayback.h"
#include "app/player/SoundFontChoice.h"
#include "app/player/StateDump.h"
#include "platform/ErrorHandler.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/Movie.h"
#include "platform/TextCodec.h"
#include "shell/Cantrel.h"
#include "shell/PlayerSettings.h"
#include "shell/Settings.h"

namespace vandrel::player {
namespace {

constexpr const char* kLibraryCaption = "vandrel";

// Seconds since 1970, the unit the played dates keep.
std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The state dump records whether a picture is present, not its pixels.
nlohmann::ordered_json LibraryGameJson(const LibraryGame& game) {
    return {{"title", game.Title},
            {"folder", game.FolderName},
            {"lastPlayed", game.LastPlayed},
            {"error", game.Error},
            {"picture", !game.Picture.empty()}};
}

}  // namespace

// The screen keeps references to graphic_ and to the library's games list, and graphic_ is built
// on libraryGlyphs_. These therefore have to exist before the screen is made and outlive it.
LibrarySession::LibrarySession(LibraryPlayer player, GameLibrary& library, DisplayHost& host)
    : player_(std::move(player)),
      library_(library),
      host_(host),
      graphic_(libraryGlyphs_),
      screen_(graphic_, library_.Games(), player_.UserFolders.LibraryFolder()),
      settingsTarget_(host_),
      librarySettings_(host_.Draw(), host_.Input(), graphic_, settingsTarget_, player_.SettingsFile) {}

LibrarySession::~LibrarySession() {
    // The game's objects hold the start-up's files and flags.
    game_.reset();
}

// Returns only by an exception, which ends the session and reaches the host's Run.
void LibrarySession::Main() {
    for (;;) {
        PlayGame(ChooseGame());
    }
}

// The highlighted path is taken before Refresh, because Refresh can rebuild the list the screen
// points into.
std::string LibrarySession::ChooseGame() {
    TOrvaleDraw& draw = host_.Draw();
    TMultiInput& input = host_.Input();
    // A reset (F12) comes back here too: the folders are looked at again.
    const LibraryGame* highlighted = screen_.Highlighted();
    const std::string keep = highlighted != nullptr ? highlighted->Path : std::string();
    library_.Refresh();
    screen_.GamesChanged(keep);
    draw.SetCaption(kLibraryCaption);
    // Full brightness is set because a game's reset leaves the screen at brightness 0.
    if (TOrvaleBoard* board = draw.ScreenBoard()) board->SetBrightness(100);
    for (;;) {
        input.Update();
        switch (screen_.Update(input)) {
            // Update returns Play only when a playable game is highlighted, so Highlighted() is
            // not null here.
            case LibraryChoice::Play: return screen_.Highlighted()->Path;
            case LibraryChoice::Settings: OpenSettings(); break;
            case LibraryChoice::None: break;
        }
        // While the display lags by half its limit or more, frames are not drawn. Input is still
        // read and WaitFrame still runs, so the keys keep working.
        if (TOrvaleBoard* board = draw.ScreenBoard(); board != nullptr && draw.Lag() < draw.MaxLag() / 2) {
            screen_.Draw(*board);
            draw.Present();
        }
        draw.WaitFrame();
    }
}

void LibrarySession::PlayGame(const std::string& path) {
    // The game is marked as played before it starts, so one that fails to start still counts.
    library_.MarkPlayed(path, SecondsNow());
    PlayerOptions options = player_.Options;
    options.GameFolder = path;
    auto created = Startup::Create(options, "", platform::CurrentDirectory(), player_.UserFolders);
    // When startup fails, the error is shown and nothing of the game exists yet, so control goes
    // straight back to the library.
    if (const auto* error = std::get_if<StartupError>(&created)) {
        player_.MessageBox.ShowError(Messages::StartupCaption, error->Message);
        return;
    }
    startup_ = std::move(std::get<std::unique_ptr<Startup>>(created));
    try {
        RunGame();
    } catch (const EOrvaleDrawAbort&) {
        // The window closed or the frame limit came: the program ends, and
        // the state dump shows the game as it was.
        if (host_.Draw().ScreenBoard() != nullptr) throw;
    } catch (const ControlFlow&) {
        throw;
    } catch (...) {
        // A game that fails is named and left; the others stay playable.
        static_cast<void>(host_.Draw().HandleError(std::current_exception()));
    }
    // Reached after any failure or end of the game that is not rethrown; the library then runs
    // again.
    LeaveGame();
}

// GameObjects takes ownership of the audio and the glyphs. The settings target is pointed at the
// game's audio, and the game's settings overlay uses the game's own system graphic.
void LibrarySession::RunGame() {
    auto audio = std::make_unique<shell::Cantrel>(player_.Backends.CreateAudio());
    audio->Backend().SetSoundFont(ChooseSoundFont(startup_->Files().GameFolder(), host_.Settings().SoundFont));
    if (const auto& recording = player_.Options.RecordAudioFile) audio->Backend().RecordTo(*recording);
    auto glyphs = std::make_unique<platform::FreeTypeGlyphs>(player_.FontFiles);
    host_.Draw().SetCaption(startup_->GameTitle);
    game_ = std::make_unique<GameObjects>(startup_->Files(), startup_->Flags, host_.Draw(), host_.Input(),
                                          std::move(audio), std::move(glyphs));
    settingsTarget_.SetAudio(&game_->Audio(), startup_->Files().GameFolder());
    gameSettings_ = std::make_unique<SettingsOverlay>(host_.Draw(), host_.Input(), game_->System().SystemGraphic,
                                                      settingsTarget_, player_.SettingsFile);
    PrepareGame(*game_, player_.MessageBox);
    for (;;) {
        try {
            // OrvaleDrawMain returns only by exception. A reset is caught and loops to restart the
            // game, and every other exception goes up to PlayGame.
            OrvaleDrawMain(*game_);
        } catch (const EOrvaleDrawReset&) {
            // F12 restarts the game, not the library.
        }
    }
}

// The game's overlay is used while a game is running; otherwise the library's own overlay is used.
void LibrarySession::OpenSettings() {
    if (game_ && gameSettings_) {
        gameSettings_->Run();
    } else {
        librarySettings_.Run();
    }
}

void LibrarySession::LeaveGame() {
    // The overlay and the settings target's audio pointer are cleared before game_ is destroyed,
    // so neither points into a game that is gone. startup_ goes last, since the game held its
    // files.
    gameSettings_.reset();
    settingsTarget_.SetAudio(nullptr);
    game_.reset();
    startup_.reset();
    // The library's text is Shift-JIS whatever the game's was.
    platform::SetGameCodePage(platform::CodePage(), platform::CodePageSource::Default);
    // The input is flushed after reopening so that keys held in the game do not act on the
    // library.
    host_.Draw().Reopen();
    host_.Input().Flush();
}

// While a game runs, the game's state is dumped; otherwise the library's cursor and games are
// dumped.
std::string LibrarySession::StateJson(std::int64_t frames) {
    if (game_) return player::StateJson(*game_, frames);
    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    for (const LibraryGame& game : library_.Games()) games.push_back(LibraryGameJson(game));
    nlohmann::ordered_json state;
    state["frame"] = frames;
    state["library"] = {{"cursor", screen_.Cursor()}, {"games", games}};
    return state.dump(2) + "\n";
}

// Without a game, screenshots go to a vandrel folder under DataHome, created on demand.
std::string LibrarySession::ScreenshotFolder() const {
    if (startup_) return startup_->Files().SaveFolder();
    std::string folder =
        shell::AddPathDelimiter((std::filesystem::path(player_.UserFolders.DataHome) / "vandrel").string());
    platform::CreateDirectories(folder);
    return folder;
}

// The library is used only when no game folder was given and choosing one from the executable's
// and the current folder failed.
bool WantsLibrary(const PlayerOptions& options, const std::string& executablePath,
                  const std::string& currentDirectory) {
    return !options.GameFolder &&
           !shell::ChooseGameFolder(std::nullopt, executablePath, currentDirectory).Error.empty();
}

int RunLibrary(const PlayerOptions& options, const shell::UserFolders& userFolders, std::ostream& err) {
    const auto backends =
        platform::Backends::Create(options.Headless ? platform::kHeadlessBackends : platform::kSdlBackends);
    const auto messageBox = backends->CreateMessageBox(err);

    const std::string settingsFile = userFolders.SettingsFile();
    const shell::IniFile settingsIni = shell::IniFile::Load(settingsFile);
    shell::PlayerSettingsReading settings = shell::ReadPlayerSettings(settingsIni);
    for (const std::string& warning : settings.Warnings) {
        err << "vandrel: " << settingsFile << ": " << warning << "\n";
    }
    platform::GlyphFontFiles fontFiles = platform::GlyphFontFiles::Installed();
    fontFiles.Chosen = settings.Settings.Font;
    fontFiles.ChosenSize = settings.Settings.FontSize;

    std::unique_ptr<LibrarySession> session;
    PlayerControls controls;
    controls.Settings = std::move(settings.Settings);
    // This lambda captures session by reference. It is set at construction below, before the host
    // runs any frame.
    controls.ScreenshotFolder = [&session] { return session->ScreenshotFolder(); };
    controls.Notices = &err;

    std::unique_ptr<DisplayHost> host;
    try {
        host = std::make_unique<DisplayHost>(options, *backends, kLibraryCaption, *messageBox, std::move(controls));
    } catch (...) {
        return platform::ReportFailure(*messageBox, kLibraryCaption, std::current_exception());
    }
    GameLibrary library(userFolders, shell::LibraryFolders(userFolders, settingsIni, options.LibraryFolders));
    try {
        session = std::make_unique<LibrarySession>(LibraryPlayer{options, *backends, *messageBox, userFolders,
                                                                 fontFiles, settingsFile, err},
                                                   library, *host);
    } catch (...) {
        return host->Draw().HandleError(std::current_exception());
    }
    // Wraps the host's own frame-end hook. Audio is ticked only while a game exists, then the
    // host's hook runs, then a pending settings key opens the settings.
    host->Draw().OnFrameEnd = [&session, &host, hostFrameEnd = host->Draw().OnFrameEnd](std::int64_t frame) {
        if (GameObjects* game = session->Game()) game->Audio().FrameElapsed();
        if (hostFrameEnd) hostFrameEnd(frame);
        if (host->Keys().TakeSettingsRequest()) session->OpenSettings();
    };
    // Movies are played through the running game's audio backend.
    InstallMoviePlayer(
        host->Draw(), [&session] { return platform::CreateMovie(&session->Game()->Audio().Backend()); },
        [keys = &host->Keys()](const platform::Event& event) { return keys->IsOwnEvent(event); });
    host->StateJson = [&session](std::int64_t frames) { return session->StateJson(frames); };
    const int status = host->Run([&session] { session->Main(); });
    // Runs after the host returns, for a program that ended while a game was still open. The
    // window's zoom or full-screen change is then saved.
    if (GameObjects* game = session->Game()) game->CloseQuery();
    RememberWindow(*host, settingsFile, err);
    return status;
}

}  // namespace vandrel::player
