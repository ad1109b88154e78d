#pragma once
// The player started without a game: the game library on the display, and
// each game chosen from it played on the same display until it shuts itself
// down on its title, when the library shows again. Closing the window, the
// frame limit or an error in the library itself end the program as in a
// single game.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/player/CommandLine.h"
#include "app/player/DisplayHost.h"
#include "app/player/GameLibrary.h"
#include "app/player/LibraryScreen.h"
#include "app/player/SettingsOverlay.h"
#include "app/player/Startup.h"
#include "game/GameObjects.h"
#include "platform/Backends.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/MessageBox.h"
#include "resources/GR_System.h"

namespace vandrel::player {

// What a game needs from the player besides its folder.
struct LibraryPlayer {
    const PlayerOptions& Options;
    const platform::Backends& Backends;
    platform::MessageBox& MessageBox;
    shell::UserFolders UserFolders;
    platform::GlyphFontFiles FontFiles;
    // The per-user settings file the settings screen writes.
    std::string SettingsFile;
    std::ostream& Errors;
};

class LibrarySession {
public:
    // The library, the host and the player's parts outlive the session.
    LibrarySession(LibraryPlayer player, GameLibrary& library, DisplayHost& host);
    ~LibrarySession();
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // The display's main routine: the library until a game is chosen, that
    // game until it shuts down, and again. Returns only by an exception.
    void Main();

    // The running game; nothing while the library shows.
    [[nodiscard]] GameObjects* Game() { return game_.get(); }
    // The state dump: the running game's, or the library's list.
    [[nodiscard]] std::string StateJson(std::int64_t frames);
    // Where screenshots go: the running game's save folder, else the
    // user's data folder.
    [[nodiscard]] std::string ScreenshotFolder() const;
    // The settings screen over the running game, in its window style, or
    // over the library.
    void OpenSettings();

private:
    // Frames of the library until a game is chosen; returns its path.
    [[nodiscard]] std::string ChooseGame();
    void PlayGame(const std::string& path);
    void RunGame();
    void LeaveGame();

    LibraryPlayer player_;
    GameLibrary& library_;
    DisplayHost& host_;
    platform::FreeTypeGlyphs libraryGlyphs_;
    TLcfSystemGraphic graphic_;
    LibraryScreen screen_;
    PlayerSettingsTarget settingsTarget_;
    SettingsOverlay librarySettings_;
    std::unique_ptr<SettingsOverlay> gameSettings_;
    std::unique_ptr<Startup> startup_;
    std::unique_ptr<GameObjects> game_;
};

// Whether the player shows the library: no --game, and no game in the
// program's folder or the current one.
[[nodiscard]] bool WantsLibrary(const PlayerOptions& options, const std::string& executablePath,
                                const std::string& currentDirectory);

// The player with the library instead of one game; returns the exit status.
int RunLibrary(const PlayerOptions& options, const shell::UserFolders& userFolders, std::ostream& err);

}  // namespace vandrel::player
