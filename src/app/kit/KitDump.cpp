/*
 * Implements the dump command. After the code page is settled, it reads one data file, identifies
 * its kind by extension or header, and prints that kind's JSON form.
 */
#include <ostream>

#include "app/kit/KitCodePage.h"
#include "app/kit/KitCommands.h"
#include "app/kit/KitFormats.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::kit {

int RunDump(const Arguments& options, std::ostream& out, std::ostream& err) {
    // This is a copy because TakeCodePage removes the code page option from what it is given. The
    // game folder is the folder of the remaining file argument.
    Arguments args = options;
    const auto folderOfFile = [](const Arguments& rest) { return rest.empty() ? std::string() : FolderOf(rest[0]); };
    if (!TakeCodePage(args, err, folderOfFile)) return 2;
    if (args.size() != 1) {
        err << "usage: vandrel-kit dump FILE [--codepage NAME]\n";
        return 2;
    }
    const std::string& path = args[0];
    try {
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
        const DataFileKind* kind = KindOfFile(path, bytes);
        if (kind == nullptr) {
            err << "vandrel-kit: " << path << ": not a data file that dump knows\n";
            return 1;
        }
        out << kind->Dump(bytes).dump(2) << "\n";
        return 0;
    } catch (const EReadError& error) {
        err << "vandrel-kit: " << path << ": " << error.what();
        if (!error.Detail().empty()) err << " (" << error.Detail() << ")";
        err << "\n";
        return 1;
    } catch (const Exception& error) {
        err << "vandrel-kit: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace vandrel::kit
