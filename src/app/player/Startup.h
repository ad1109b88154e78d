#pragma once
// Everything fixed before the first frame: the options, the folders and the
// flags that other parts of the player read. One owner object, built by
// Create, so a test builds a fresh one and nothing lives in static storage.

#include <memory>
#include <string>
#include <variant>

#include "app/player/CommandLine.h"
#include "shell/GameFolder.h"
#include "shell/RunFlags.h"

namespace vandrel::player {

struct StartupError {
    std::string Message;
    int ExitStatus = 1;
};

class Startup {
public:
    // Chooses the game folder and checks that a runtime package folder is
    // known unless the game carries the full package.
    [[nodiscard]] static std::variant<std::unique_ptr<Startup>, StartupError> Create(
        const PlayerOptions& options, const std::string& executablePath, const std::string& currentDirectory,
        shell::UserFolders userFolders);

    [[nodiscard]] const PlayerOptions& Options() const { return options_; }
    [[nodiscard]] shell::GameFiles& Files() { return files_; }
    [[nodiscard]] const shell::GameFiles& Files() const { return files_; }

    // From the command line; the game layers read and update them.
    shell::RunFlags Flags;
    // Shift-JIS bytes from the game's settings file.
    std::string GameTitle;

private:
    Startup(PlayerOptions options, shell::GameFiles files);

    PlayerOptions options_;
    shell::GameFiles files_;
};

}  // namespace vandrel::player
