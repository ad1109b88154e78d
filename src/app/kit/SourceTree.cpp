/*
 * Maps names between a game folder and its source tree, and lays out the JSON text written into
 * that tree. ReadTreeName strips a ".json" or ".png" suffix only when what remains is itself a
 * data-file name or an XYZ or BMP picture name. WantedForm and TreeNameOf work in the other
 * direction, and CanCopyUnderOwnName reuses ReadTreeName so that a copied file is never mistaken
 * for a source. Layout prints JSON recursively, keeping scalars, flat arrays and small or short
 * flat objects on one line and breaking everything else into one member per line, indented by two
 * spaces. Letter case is ignored in every suffix test.
 */
#include "app/kit/SourceTree.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

namespace vandrel::kit {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    // Compares the last suffix.size() characters through tolower, casting to unsigned char first
    // because tolower on a negative char, such as a Shift-JIS byte, is undefined; "MAP0001.LMU"
    // ends with ".lmu".
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Returns the first kind in DataFileKinds() whose extension ends the name; the strict size test
// requires at least one character before the extension.
const DataFileKind* DataKindOfName(std::string_view name) {
    for (const DataFileKind& kind : DataFileKinds()) {
        // A bare ".lmu" is a hidden file, not a map without a name.
        if (name.size() > std::string_view(kind.Extension).size() && EndsWithIgnoringCase(name, kind.Extension)) {
            return &kind;
        }
    }
    return nullptr;
}

std::optional<OrvaleImageFormat> ImageFormatOfName(std::string_view name) {
    // The length test keeps a bare ".xyz" or ".bmp" from counting as a picture, the same rule that
    // DataKindOfName applies to data names.
    if (name.size() <= 4) return std::nullopt;
    if (EndsWithIgnoringCase(name, ".xyz")) return OrvaleImageFormat::Xyz;
    if (EndsWithIgnoringCase(name, ".bmp")) return OrvaleImageFormat::Bmp;
    return std::nullopt;
}

constexpr std::string_view kDataSuffix = ".json";
constexpr std::string_view kImageSuffix = ".png";

// Longest one-line form of a flat object with more than kFewMembers members.
constexpr std::size_t kLineWidth = 120;
// A flat object with this many members or fewer stays on one line however long that line is.
constexpr std::size_t kFewMembers = 6;

// Strings, numbers, booleans and null are scalars; arrays and objects are not, even when empty.
bool IsScalar(const Json& json) { return !json.is_structured(); }

bool IsFlatArray(const Json& json) {
    // An empty array counts as flat, because all_of over no elements is true.
    return json.is_array() &&
           std::all_of(json.begin(), json.end(), [](const Json& element) { return IsScalar(element); });
}

bool IsFlatObject(const Json& json) {
    // Members may be scalars or flat arrays, so {"code": 10, "params": [1, 2]} counts as flat.
    return json.is_object() && std::all_of(json.begin(), json.end(),
                                           [](const Json& member) { return IsScalar(member) || IsFlatArray(member); });
}

std::string Scalar(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::strict); }

// Unlike the compact dump, this puts ", " between elements and ": " after keys at every depth, so
// {"a":[1,2]} becomes {"a": [1, 2]}; keys go through Scalar so they come out quoted and escaped.
std::string OneLine(const Json& json) {
    if (IsScalar(json)) return Scalar(json);
    std::string text = json.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!first) text += ", ";
        first = false;
        if (json.is_object()) text += Scalar(Json(it.key())) + ": ";
        text += OneLine(*it);
    }
    text += json.is_array() ? "]" : "}";
    return text;
}

// Appends json at the current position of out, with any closing bracket at column indent; empty
// containers become "[]" or "{}".
void Layout(const Json& json, std::size_t indent, std::string& out) {
    if (IsScalar(json) || json.empty() || IsFlatArray(json)) {
        out += OneLine(json);
        return;
    }
    if (IsFlatObject(json)) {
        std::string line = OneLine(json);
        // Example: an 8-member flat object whose one-line form is 100 characters, at indent 24,
        // needs 124 > 120 columns, so it is broken up; with 6 members it would stay on one line.
        if (json.size() <= kFewMembers || indent + line.size() <= kLineWidth) {
            out += line;
            return;
        }
    }
    const std::string inner(indent + 2, ' ');
    out += json.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (json.is_object()) out += Scalar(Json(it.key())) + ": ";
        Layout(*it, indent + 2, out);
    }
    out += '\n';
    out.append(indent, ' ');
    out += json.is_array() ? ']' : '}';
}

}  // namespace

// GameName starts as the whole tree name, so an unmatched name stays Copy under itself;
// "Map0001.lmu.json" gives Data "Map0001.lmu", while "Notes.txt.json" stays Copy.
TreeFile ReadTreeName(std::string_view treeName) {
    TreeFile file;
    file.GameName = std::string(treeName);
    if (EndsWithIgnoringCase(treeName, kDataSuffix)) {
        const std::string_view game = treeName.substr(0, treeName.size() - kDataSuffix.size());
        if (const DataFileKind* kind = DataKindOfName(game)) {
            file.Form = TreeForm::Data;
            file.GameName = std::string(game);
            file.Kind = kind;
        }
    } else if (EndsWithIgnoringCase(treeName, kImageSuffix)) {
        const std::string_view game = treeName.substr(0, treeName.size() - kImageSuffix.size());
        if (const std::optional<OrvaleImageFormat> format = ImageFormatOfName(game)) {
            file.Form = TreeForm::Image;
            file.GameName = std::string(game);
            file.Format = *format;
        }
    }
    return file;
}

TreeForm WantedForm(std::string_view gameName) {
    if (DataKindOfName(gameName) != nullptr) return TreeForm::Data;
    if (ImageFormatOfName(gameName)) return TreeForm::Image;
    return TreeForm::Copy;
}

// Copy keeps the game name unchanged.
std::string TreeNameOf(std::string_view gameName, TreeForm form) {
    switch (form) {
        case TreeForm::Data: return std::string(gameName) + std::string(kDataSuffix);
        case TreeForm::Image: return std::string(gameName) + std::string(kImageSuffix);
        case TreeForm::Copy: break;
    }
    return std::string(gameName);
}

// A name such as "Old.bmp.png" would be read back by pack as the source of "Old.bmp", so it cannot
// be copied as it is.
bool CanCopyUnderOwnName(std::string_view gameName) { return ReadTreeName(gameName).Form == TreeForm::Copy; }

bool IsHiddenName(std::string_view name) { return name.empty() || name.front() == '.'; }

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& relative) {
    const std::size_t slash = relative.find_last_of('/');
    const std::string base = slash == std::string::npos ? relative : relative.substr(slash + 1);
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        const bool whole = pattern.find('/') != std::string::npos;
        return fnmatch(pattern.c_str(), (whole ? relative : base).c_str(), whole ? FNM_PATHNAME : 0) == 0;
    });
}

std::string TreeJsonText(const Json& json) {
    std::string text;
    Layout(json, 0, text);
    // Layout writes no final newline, so it is added here.
    text += "\n";
    return text;
}

}  // namespace vandrel::kit
