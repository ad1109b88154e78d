/*
 * Dispatches the vandrel-kit command line. The first argument picks an entry of a fixed command
 * table, which also supplies the usage text. The remaining arguments go to that entry's runner,
 * along with the same output and error streams. Help and version are answered before the table is
 * searched.
 */
#include <functional>
#include <ostream>

#include "app/kit/KitCommands.h"
#include "platform/Version.h"

namespace vandrel::kit {
namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Arguments&, std::ostream&, std::ostream&);
};

// The order of this table is both the order of the usage listing and the order of the search. Each
// usage string carries its own padding so that the descriptions line up.
constexpr Command kCommands[] = {
    {"dump", "dump FILE                 print a .ldb, .lmt, .lmu or .lsd file as JSON", RunDump},
    {"build", "build FILE.json OUT       write the data file that a dump describes", RunBuild},
    {"convert", "convert IN OUT            convert between XYZ, PNG and 8-bit BMP images", RunConvert},
    {"info", "info FILE                 format, size and palette size of an image", RunInfo},
    {"check", "check GAMEDIR|GAME.zip    report missing files and ids out of range", RunCheck},
    {"render-text", "render-text SKIN TEXT OUT.png  draw a window with text in the game's look", RunRenderText},
    {"render-map", "render-map GAMEDIR MAPID OUT.png [--frame N] [--panorama]  draw a whole map as one picture",
     RunRenderMap},
    {"unpack", "unpack GAMEDIR|GAME.zip SRCDIR [--force] [--exclude PATTERN]  write a game folder as a source tree",
     RunUnpack},
    {"pack", "pack SRCDIR GAMEDIR [--force] [--exclude PATTERN]    build a game folder from a source tree", RunPack},
};

void PrintUsage(std::ostream& out) {
    out << "usage: vandrel-kit COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& command : kCommands) out << "  " << command.usage << "\n";
    out << "\n  --help      show this text\n  --version   show the version\n";
}

}  // namespace

int RunKit(const Arguments& args, std::ostream& out, std::ostream& err) {
    // With no arguments the usage goes to the error stream and the status is 2, the same as for an
    // unknown command.
    if (args.empty()) {
        PrintUsage(err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(out);
        return 0;
    }
    if (args[0] == "--version") {
        out << "vandrel-kit " << platform::kVersion << "\n";
        return 0;
    }
    for (const Command& command : kCommands) {
        // Names match exactly. The command name is dropped, so "info a.png" hands the runner just
        // {"a.png"}.
        if (args[0] == command.name) return command.run(Arguments(args.begin() + 1, args.end()), out, err);
    }
    err << "vandrel-kit: unknown command \"" << args[0] << "\"\n";
    PrintUsage(err);
    return 2;
}

}  // namespace vandrel::kit
