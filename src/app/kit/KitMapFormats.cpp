/*
 * Converts map tree files and map files to JSON and back. Dumping loads the binary through the
 * data record classes and spreads its parts over a JSON object that starts with "format". Building
 * reads those parts back into a fresh record, checking members and integers on the way, and then
 * saves it.
 */
#include "app/kit/KitMapFormats.h"

#include <limits>
#include <string>

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace vandrel::kit {

namespace {

// Only JSON integers are accepted, so 1.5 or "1" is refused. 3000000000 is an integer but lies
// above the int32 maximum 2147483647, so it gives "out of range".
std::int32_t IntegerFrom(const Json& json, const std::string& path) {
    if (!json.is_number_integer()) throw JsonFormatError(path + ": expected an integer");
    const auto value = json.get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw JsonFormatError(path + ": out of range");
    }
    return static_cast<std::int32_t>(value);
}

// Each member name is compared with every known name, and the first one that matches none throws.
// For example, a member "extra" gives "extra: no such part of a map tree".
void RejectUnknownMembers(const Json& json, std::initializer_list<const char*> known, const char* what) {
    for (const auto& [name, value] : json.items()) {
        bool isKnown = false;
        for (const char* member : known) isKnown = isKnown || name == member;
        if (!isKnown) throw JsonFormatError(name + ": no such part of " + what);
    }
}

}  // namespace

Json DumpMapTree(std::span<const std::uint8_t> bytes) {
    TLcfMapIndex tree;
    tree.LoadFromBytes(bytes);
    Json json = Json::object();
    json["format"] = "mapTree";
    json["entries"] = ListToJson(tree);
    json["treeOrder"] = tree.TreeOrder;
    json["selectedMapId"] = tree.SelectedMapId;
    json["startPosition"] = RecordToJson(tree.StartPosition);
    return json;
}

// Entries are read before treeOrder because each order id is looked up among the loaded entries.
// Any member left out keeps the default of a fresh TLcfMapIndex, and "format" is accepted without
// being checked.
std::vector<std::uint8_t> BuildMapTree(const Json& json) {
    RejectUnknownMembers(json, {"format", "entries", "treeOrder", "selectedMapId", "startPosition"}, "a map tree");
    TLcfMapIndex tree;
    if (auto entries = json.find("entries"); entries != json.end()) ListFromJson(*entries, tree, "entries");
    if (auto order = json.find("treeOrder"); order != json.end()) {
        if (!order->is_array()) throw JsonFormatError("treeOrder: expected an array");
        for (std::size_t i = 0; i < order->size(); ++i) {
            const std::string path = "treeOrder[" + std::to_string(i) + "]";
            const std::int32_t id = IntegerFrom((*order)[i], path);
            // Loading refuses an order that names a map without entry.
            if (tree.Find(id) == nullptr) throw JsonFormatError(path + ": no entry with id " + std::to_string(id));
            tree.TreeOrder.push_back(id);
        }
    }
    if (auto selected = json.find("selectedMapId"); selected != json.end()) {
        tree.SelectedMapId = IntegerFrom(*selected, "selectedMapId");
    }
    if (auto start = json.find("startPosition"); start != json.end()) {
        RecordFromJson(*start, tree.StartPosition, "startPosition");
    }
    return tree.SaveToBytes();
}

Json DumpMap(std::span<const std::uint8_t> bytes) {
    TLcfMap map;
    map.LoadFromBytes(bytes);
    Json json = Json::object();
    json["format"] = "map";
    const Json fields = RecordToJson(map);
    for (const auto& [name, value] : fields.items()) json[name] = value;
    return json;
}

std::vector<std::uint8_t> BuildMap(const Json& json) {
    // A copy without "format" is handed over, so only the map record's own fields are read from
    // it.
    Json record = json;
    record.erase("format");
    TLcfMap map;
    RecordFromJson(record, map, "map");
    // The JSON already holds the save counter the file should carry.
    return map.SaveToBytes(TLcfMap::SaveCounterMode::Keep);
}

}  // namespace vandrel::kit
