#pragma once
// Every file the game's data names: pictures, music, sounds and movies of
// the database, the map tree, the maps, their event pages, move routes and
// event scripts. The kit's check and the player's start-up both walk the
// data through here, so they agree on what a game needs.

#include <functional>
#include <map>
#include <set>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "shell/GameFolder.h"

namespace vandrel {

struct NamedFile {
    std::string Where;  // the record that names it, as "VANDREL.ldb: title"
    std::string Name;   // as the data gives it, in the game's code page
    const char* Folder;
    shell::ExtensionList Extensions;
};
// Never called for an empty name or for "(OFF)" music or sound.
using NamedFileVisitor = std::function<void(const NamedFile&)>;

void VisitDatabaseFiles(const TLcfGameDatabase& database, const NamedFileVisitor& visit);
void VisitMapTreeFiles(const TLcfMapIndex& tree, const NamedFileVisitor& visit);
// `where` starts each place, as "Map0001.lmu: ".
void VisitMapFiles(const std::string& where, const TLcfMap& map, const NamedFileVisitor& visit);

// Fills `route` with the route a set-move-route line carries, one byte a
// parameter from the fifth on.
void ReadMoveRoute(const TLcfEventScriptLine& line, TLcfMoveRoute& route);

// The names that resolve in neither the game folder nor the runtime
// package, each once, by folder.
struct MissingFiles {
    std::map<std::string, std::set<std::string>> ByFolder;
    [[nodiscard]] bool Empty() const { return ByFolder.empty(); }
    [[nodiscard]] std::size_t Count() const;
};

// One message for the person running the game: how many files are missing,
// each folder on a line of its own with the names in it (as UTF-8 where they
// convert), and how to point the player at the runtime package.
[[nodiscard]] std::string DescribeMissingFiles(const MissingFiles& missing);

// Walks the database, the map tree and every map it names; a map that does
// not load is passed over (playing it raises its own error).
[[nodiscard]] MissingFiles FindMissingFiles(const shell::GameFiles& files, const TLcfGameDatabase& database,
                                            const TLcfMapIndex& tree);

}  // namespace vandrel
