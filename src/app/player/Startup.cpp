/*
 * Builds the player's startup state in two steps. Create resolves the game folder, builds the
 * GameFiles and refuses to go on without a runtime package folder, unless the game carries the
 * full package. Only then does it call the private constructor. The constructor copies the
 * command-line flags into Flags and reads the game title through the new GameFiles. Each failure
 * comes back as a StartupError with exit status 1 instead of an object.
 */
#include "app/player/Startup.h"

#include "platform/FileSystem.h"
#include "platform/Messages.h"

namespace vandrel::player {

// Flags reads from options before options_ moves from it. The header declares Flags ahead of
// options_, so the member initialization order keeps those reads valid. Test play turns the logos
// off.
Startup::Startup(PlayerOptions options, shell::GameFiles files)
    : Flags{.BattleTestMode = options.BattleTestMode,
            .TestPlayMode = options.TestPlayMode,
            .ShowTitle = options.ShowTitle,
            .ShowLogos = !options.TestPlayMode,
            .BattleTestTroop = options.TroopArgument,
            .Seed = options.Seed},
      options_(std::move(options)),
      files_(std::move(files)) {
    // Runs in the body, so files_ is already built when the title is read.
    GameTitle = files_.ReadGameTitle();
}

std::variant<std::unique_ptr<Startup>, StartupError> Startup::Create(const PlayerOptions& options,
                                                                     const std::string& executablePath,
                                                                     const std::string& currentDirectory,
                                                                     shell::UserFolders userFolders) {
    const shell::GameFolderChoice choice =
        shell::ChooseGameFolder(options.GameFolder, executablePath, currentDirectory);
    // The folder chooser's own message is passed through unchanged.
    if (!choice.Error.empty()) return StartupError{choice.Error, 1};
    shell::GameFiles files(choice.Folder, options.RuntimePackageFolder, std::move(userFolders));
    // A configured folder that does not exist is as good as none: every
    // lookup in it would fail later with a less helpful message.
    const std::string package = files.GetRuntimePackagePath();
    // When the full-package flag is set, the package path is never checked.
    if (!files.ReadFullPackageFlag() && (package.empty() || !platform::IsDirectory(package))) {
        return StartupError{Messages::RuntimePackageNotFound, 1};
    }
    // The constructor is private, so the object is built with new here instead of
    // std::make_unique.
    return std::unique_ptr<Startup>(new Startup(options, std::move(files)));
}

}  // namespace vandrel::player
