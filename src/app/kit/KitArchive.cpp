/*
 * Scans the arguments in order and replaces only the first one that looks like a zip archive with
 * the game folder chosen inside it. An error from that choice is written to err and gives false.
 * Arguments without an archive pass unchanged, with true.
 */
#include "app/kit/KitArchive.h"

#include <ostream>

#include "platform/ArchiveMounts.h"
#include "platform/FileSystem.h"
#include "shell/GameFolder.h"

namespace vandrel::kit {

bool OpenArchiveArgument(Arguments& args, std::ostream& err) {
    for (std::string& argument : args) {
        // An argument starting with "--" is an option, so it is never opened as an archive,
        // whatever its text.
        if (argument.starts_with("--") || !platform::LooksLikeZipArchive(argument)) continue;
        // The current directory is passed along with the archive path.
        const shell::GameFolderChoice choice = shell::ChooseGameFolder(argument, "", platform::CurrentDirectory());
        if (!choice.Error.empty()) {
            err << "vandrel-kit: " << choice.Error << "\n";
            return false;
        }
        // Without its delimiter, as a folder named on the command line is.
        argument = choice.Folder.substr(0, choice.Folder.size() - 1);
        return true;
    }
    return true;
}

}  // namespace vandrel::kit
