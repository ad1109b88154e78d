#pragma once
// A game folder kept as a source tree: the same folders and files, with each
// data file as the JSON document of `dump` ("Map0001.lmu" as
// "Map0001.lmu.json") and each XYZ or BMP picture as a PNG image
// ("Town.bmp" as "Town.bmp.png"). The added suffix is all that pack needs to
// write the file back in its own format; every other file keeps its name and
// its bytes. `vandrel-kit unpack` writes such a tree, `pack` reads one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kit/KitFormats.h"
#include "app/kit/RecordJson.h"
#include "orvale/OrvaleImage.h"

namespace vandrel::kit {

enum class TreeForm {
    // The file's bytes as they are, under the same name.
    Copy,
    // A data file as its JSON document.
    Data,
    // An XYZ or BMP picture as a PNG image.
    Image,
};

// What a name in a source tree stands for.
struct TreeFile {
    TreeForm Form = TreeForm::Copy;
    // The name of the game file it gives (the tree's name less the suffix).
    std::string GameName;
    // For Data: the kind the name asks for; for Image: the format to write.
    const DataFileKind* Kind = nullptr;
    OrvaleImageFormat Format = OrvaleImageFormat::Png;
};

// The meaning of a file name (one component) found in a source tree: a data
// extension followed by ".json" is Data, ".xyz" or ".bmp" followed by ".png"
// is Image, ignoring letter case; anything else is Copy.
[[nodiscard]] TreeFile ReadTreeName(std::string_view treeName);

// The form a game file's name asks for (Data for the data extensions, Image
// for XYZ and BMP), the tree name of that form, and nothing when the name
// cannot be kept in a tree at all because, copied as it is, pack would read
// it as the source of another file ("Notes.lmu.json", "Old.bmp.png").
[[nodiscard]] TreeForm WantedForm(std::string_view gameName);
[[nodiscard]] std::string TreeNameOf(std::string_view gameName, TreeForm form);
[[nodiscard]] bool CanCopyUnderOwnName(std::string_view gameName);

// Names both commands pass over: those starting with "." (a version-control
// system's own folder, placeholder files) and "." and ".." themselves.
[[nodiscard]] bool IsHiddenName(std::string_view name);

// Whether `relative` (a path with "/" between components) matches one of the
// shell patterns: a pattern holding "/" is matched against the whole path,
// any other against the last component only.
[[nodiscard]] bool MatchesAny(const std::vector<std::string>& patterns, const std::string& relative);

// The JSON text that unpack writes, laid out for line-based diffs and merges:
// every member of a large record and every element of a list on a line of its
// own, an array of numbers or strings (a map row, a command's parameters) on
// one line, and a small flat object (an event command, a condition) on one
// line. Ends in a newline. Parsing it gives back `json` exactly.
[[nodiscard]] std::string TreeJsonText(const Json& json);

}  // namespace vandrel::kit
