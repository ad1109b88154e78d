/*
 * Lists the data file kinds the kit can dump and build, each with a format name, an extension, a
 * header and the two functions converting its bytes to and from JSON. KindOfFile picks a kind for
 * a file first by extension, then by the header string at the start of its bytes. KindOfFormat
 * picks a kind by its format name. The database kind is handled here by walking the database's
 * top-level objects.
 */
#include "app/kit/KitFormats.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/kit/KitMapFormats.h"
#include "app/kit/KitSaveFormat.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "state/SaveData.h"

namespace vandrel::kit {

namespace {

// ------------------------------------------------------------- the database

Json DumpDatabase(std::span<const std::uint8_t> bytes) {
    TLcfGameDatabase database;
    database.LoadFromBytes(bytes);
    Json json = Json::object();
    json["format"] = "database";
    for (const TLcfGameDatabase::TopLevelObject& object : database.Objects()) {
        // Each top-level object is either a list or, when List is null, a record, and it becomes
        // the member named after it.
        json[object.Name] = object.List != nullptr ? ListToJson(*object.List) : RecordToJson(*object.Record);
    }
    return json;
}

std::vector<std::uint8_t> BuildDatabase(const Json& json) {
    TLcfGameDatabase database;
    std::set<std::string> known = {"format"};
    for (const TLcfGameDatabase::TopLevelObject& object : database.Objects()) {
        known.insert(object.Name);
        auto member = json.find(object.Name);
        // An absent member leaves that object as a freshly constructed database has it.
        if (member == json.end()) continue;
        if (object.List != nullptr) {
            ListFromJson(*member, *object.List, object.Name);
        } else {
            RecordFromJson(*member, *object.Record, object.Name);
        }
    }
    // This check runs after the first loop because that loop is what fills known. A misspelled
    // member fails instead of being silently dropped.
    for (const auto& [name, value] : json.items()) {
        if (!known.contains(name)) throw JsonFormatError(name + ": no such part of a database");
    }
    // The JSON already holds the save counter the file should carry.
    return database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep);
}

// One entry per kind of data file. Map tree, map and save files add theirs here.
constexpr DataFileKind kKinds[] = {
    {"database", ".ldb", TLcfGameDatabase::kHeader, DumpDatabase, BuildDatabase},
    {"mapTree", ".lmt", TLcfMapIndex::kHeader, DumpMapTree, BuildMapTree},
    {"map", ".lmu", TLcfMap::kHeader, DumpMap, BuildMap},
    {"save", ".lsd", TLcfgSaveData::kSignature, DumpSave, BuildSave},
};

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // The result keeps the dot, so "MAP0001.LMU" gives ".lmu". A dot before the last slash or
    // backslash belongs to a folder.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string HeaderOf(std::span<const std::uint8_t> bytes) {
    try {
        ByteStream stream(bytes);
        return ReadLcfString(stream);
    } catch (const EReadError&) {
        return {};
    }
}

}  // namespace

std::span<const DataFileKind> DataFileKinds() { return kKinds; }

const DataFileKind* KindOfFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string extension = LowerExtension(path);
    for (const DataFileKind& kind : kKinds) {
        // The extension is trusted over the header.
        if (extension == kind.Extension) return &kind;
    }
    const std::string header = HeaderOf(bytes);
    const DataFileKind* found = nullptr;
    for (const DataFileKind& kind : kKinds) {
        if (header != kind.Header) continue;
        if (found != nullptr) return nullptr;  // shared header: the extension must decide
        found = &kind;
    }
    return found;
}

const DataFileKind* KindOfFormat(const std::string& format) {
    for (const DataFileKind& kind : kKinds) {
        if (format == kind.Format) return &kind;
    }
    return nullptr;
}

}  // namespace vandrel::kit
