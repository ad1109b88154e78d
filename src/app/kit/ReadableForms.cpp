/*
 * Turns the byte strings that some records carry (event scripts, move routes and map tile layers)
 * into readable JSON and back. ReadableFormsOf picks a table of forms by the record's dynamic
 * type. Each form pairs a hook that builds JSON from the bytes with one that rebuilds the bytes
 * from JSON; the record walker calls these hooks. Scripts and routes go through their decoded line
 * and command lists. Layers go through rows of 16-bit tile ids sized by the map. On the way in,
 * every member is checked strictly, and JsonFormatError is raised with a path such as
 * "x.script[3].code".
 */
#include "app/kit/ReadableForms.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MoveRoute.h"
#include "platform/Exception.h"
#include "script/EventCode.h"

namespace vandrel::kit {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw JsonFormatError(path + ": " + what); }

// Always inserts a dot, so `path` is expected to be non-empty here.
std::string Member(const std::string& path, const std::string& name) { return path + "." + name; }

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Accepts only JSON integers that fit in 32 bits signed. An unsigned value needs only the upper
// bound checked, so 2147483648 fails and -5 passes through the signed branch.
std::int32_t Int32From(const Json& json, const std::string& path) {
    if (!json.is_number_integer()) Fail(path, "expected an integer");
    const bool inRange = json.is_number_unsigned()
                             ? json.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                             : json.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                   json.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!inRange) {
        Fail(path, "expected an integer from -2147483648 to 2147483647");
    }
    // Reading as int64 is exact for both branches once the range check passed.
    return static_cast<std::int32_t>(json.get<std::int64_t>());
}

// Every key of `json` must appear in `known`; the first one that does not raises an error naming
// that member's path.
void RejectUnknownMembers(const Json& json, std::span<const char* const> known, const std::string& path) {
    for (const auto& item : json.items()) {
        const std::string& name = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* member) { return name == member; })) {
            Fail(Member(path, name), "no such member");
        }
    }
}

// A "command" member is optional; when given it must name the code, so an
// edited code with a stale name is caught.
void CheckCommandName(const Json& object, std::int32_t code, const char* (*nameOf)(std::int32_t),
                      const std::string& path) {
    auto given = object.find("command");
    if (given == object.end()) return;
    if (!given->is_string()) Fail(Member(path, "command"), "expected a string");
    const char* name = nameOf(code);
    if (name == nullptr || given->get<std::string>() != name) {
        // Built step by step: GCC 12 at -O3 misreports a chained concatenation
        // here as an overlapping copy.
        std::string message = "\"";
        message += given->get<std::string>();
        message += "\" is not the name of code ";
        message += std::to_string(code);
        if (name != nullptr) {
            message += " (\"";
            message += name;
            message += "\")";
        }
        Fail(Member(path, "command"), message);
    }
}

// Indexed by route code: the name at position n belongs to code n, so the order must not change.
// RouteCommandName returns nullptr outside these 42 entries.
constexpr std::array<const char*, 42> kRouteCommands = {
    "moveUp",          "moveRight",        "moveDown",
    "moveLeft",        "moveUpRight",      "moveDownRight",
    "moveDownLeft",    "moveUpLeft",       "moveRandomly",
    "moveTowardHero",  "moveAwayFromHero", "moveForward",
    "faceUp",          "faceRight",        "faceDown",
    "faceLeft",        "turnRight",        "turnLeft",
    "turnAround",      "turnLeftOrRight",  "faceRandomDirection",
    "faceHero",        "faceAwayFromHero", "wait",
    "beginJump",       "endJump",          "lockFacing",
    "unlockFacing",    "speedUp",          "speedDown",
    "frequencyUp",     "frequencyDown",    "switchOn",
    "switchOff",       "changeGraphic",    "playSound",
    "walkThroughOn",   "walkThroughOff",   "pauseAnimation",
    "resumeAnimation", "moreTranslucent",  "lessTranslucent",
};

// The operands of a route command as named members, by code.
struct RouteOperands {
    // Whether the command carries a text "name" operand.
    bool HasName;
    // Member names for the command's Values[0..2], in that order. A nullptr slot means that value
    // is neither written nor read.
    std::array<const char*, 3> Values;
};

// Codes not listed here have no operands, so their JSON holds only "code" and "command". PlaySound
// maps volume, tempo and balance to Values[0], Values[1] and Values[2].
RouteOperands OperandsOf(std::int32_t code) {
    switch (static_cast<TMoveRouteCode>(code)) {
        case TMoveRouteCode::SwitchOn:
        case TMoveRouteCode::SwitchOff: return {false, {"switchId", nullptr, nullptr}};
        case TMoveRouteCode::ChangeGraphic: return {true, {"index", nullptr, nullptr}};
        case TMoveRouteCode::PlaySound: return {true, {"volume", "tempo", "balance"}};
    }
    return {false, {nullptr, nullptr, nullptr}};
}

// ------------------------------------------------------------ the hooks

std::optional<Json> ScriptHookToJson(TCatalogBaseItem&, std::span<const std::uint8_t> bytes) {
    // A decoding failure becomes nullopt, so the walker keeps the raw bytes and length fields
    // instead of failing the whole dump.
    try {
        return ScriptToJson(bytes);
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

// The record is unused: a script needs nothing beyond its own JSON.
std::vector<std::uint8_t> ScriptHookFromJson(TCatalogBaseItem&, const Json& json, const std::string& path) {
    return ScriptFromJson(json, path);
}

std::optional<Json> RouteHookToJson(TCatalogBaseItem&, std::span<const std::uint8_t> bytes) {
    try {
        return MoveRouteToJson(bytes);
    } catch (const EReadError&) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> RouteHookFromJson(TCatalogBaseItem&, const Json& json, const std::string& path) {
    return MoveRouteFromJson(json, path);
}

std::optional<Json> LayerHookToJson(TCatalogBaseItem& record, std::span<const std::uint8_t> bytes) {
    // The cast relies on ReadableFormsOf handing kMapForms only to TLcfMap records.
    const auto& map = static_cast<TLcfMap&>(record);
    // Only a layer of exactly 2 bytes per tile of the map gets rows; the product is taken in 64
    // bits, and negative sizes count as 0. For example, a 20x15 map needs 600 bytes, and 599 keeps
    // the raw hex.
    if (static_cast<std::int64_t>(bytes.size()) != std::int64_t{2} * std::max(map.Width, 0) * std::max(map.Height, 0)) {
        return std::nullopt;
    }
    return LayerToJson(bytes, map.Width);
}

// Width and height are already filled, because FillFields runs this hook after every other field.
std::vector<std::uint8_t> LayerHookFromJson(TCatalogBaseItem& record, const Json& json, const std::string& path) {
    const auto& map = static_cast<TLcfMap&>(record);
    return LayerFromJson(json, map.Width, map.Height, path);
}

// The bytes field and its length field that the "script" member replaces; the walker sets the
// length from the rebuilt byte count.
constexpr ReadableForm kScriptForms[] = {
    {"script", "scriptBytes", "scriptLength", ScriptHookToJson, ScriptHookFromJson},
};
constexpr ReadableForm kRouteForms[] = {
    {"commands", "bytes", "length", RouteHookToJson, RouteHookFromJson},
};
// Layers have no length field, and their member keeps the name of the bytes field itself.
constexpr ReadableForm kMapForms[] = {
    {"lowerLayer", "lowerLayer", nullptr, LayerHookToJson, LayerHookFromJson},
    {"upperLayer", "upperLayer", nullptr, LayerHookToJson, LayerHookFromJson},
};

}  // namespace

// The first matching cast wins; records of any other type get an empty span and are shown field by
// field.
std::span<const ReadableForm> ReadableFormsOf(TCatalogBaseItem& record) {
    if (dynamic_cast<TLcfBaseEventPageItem*>(&record) != nullptr) return kScriptForms;
    if (dynamic_cast<TLcfMoveRoute*>(&record) != nullptr) return kRouteForms;
    if (dynamic_cast<TLcfMap*>(&record) != nullptr) return kMapForms;
    return {};
}

const char* EventCommandName(std::int32_t code) {
    const TEventCodeInfo* info = FindEventCode(code);
    return info != nullptr ? info->Name : nullptr;
}

const char* RouteCommandName(std::int32_t code) {
    if (code < 0 || static_cast<std::size_t>(code) >= kRouteCommands.size()) return nullptr;
    return kRouteCommands[static_cast<std::size_t>(code)];
}

// ---------------------------------------------------------------- scripts

Json ScriptToJson(std::span<const std::uint8_t> bytes) {
    // Any EReadError raised while decoding propagates; ScriptHookToJson turns it into nullopt.
    TLcfEventScriptList script;
    script.Decode(bytes);
    Json lines = Json::array();
    for (int i = 0; i < script.Count(); ++i) {
        const TLcfEventScriptLine& line = script.Line(i);
        Json json = Json::object();
        json["code"] = line.Code;
        // "command" is written only for codes that have a name. Reading accepts its absence, so
        // such lines round-trip.
        if (const char* name = EventCommandName(line.Code)) json["command"] = name;
        json["indent"] = line.Indent;
        json["text"] = TextToJson(line.Text);
        json["params"] = line.Params();
        lines.push_back(std::move(json));
    }
    return lines;
}

std::vector<std::uint8_t> ScriptFromJson(const Json& json, const std::string& path) {
    static constexpr const char* kMembers[] = {"code", "command", "indent", "text", "params"};
    if (!json.is_array()) Fail(path, "expected an array of commands");
    TLcfEventScriptList script;
    // Lines are appended from an empty list, so the JSON array fully decides the script.
    script.Clear();
    for (std::size_t index = 0; index < json.size(); ++index) {
        const Json& item = json[index];
        const std::string itemPath = Element(path, index);
        if (!item.is_object() || !item.contains("code")) Fail(itemPath, "expected an object with a \"code\"");
        // Checked before the line is added, so a stray member fails before any state for it is
        // built.
        RejectUnknownMembers(item, kMembers, itemPath);
        TLcfEventScriptLine& line = script.AddLine();
        line.Code = Int32From(item["code"], Member(itemPath, "code"));
        CheckCommandName(item, line.Code, EventCommandName, itemPath);
        // Omitted members keep whatever AddLine gave the new line.
        if (auto indent = item.find("indent"); indent != item.end()) {
            line.Indent = Int32From(*indent, Member(itemPath, "indent"));
        }
        if (auto text = item.find("text"); text != item.end())
            line.Text = TextFromJson(*text, Member(itemPath, "text"));
        if (auto params = item.find("params"); params != item.end()) {
            const std::string paramsPath = Member(itemPath, "params");
            if (!params->is_array()) Fail(paramsPath, "expected an array of integers");
            std::vector<std::int32_t> values;
            values.reserve(params->size());
            for (std::size_t p = 0; p < params->size(); ++p) {
                values.push_back(Int32From((*params)[p], Element(paramsPath, p)));
            }
            // Replaces the line's parameters only when "params" is given, with each element
            // range-checked as a 32-bit integer.
            line.SetParams(std::move(values));
        }
    }
    return script.Encode();
}

// ------------------------------------------------------------- move routes

Json MoveRouteToJson(std::span<const std::uint8_t> bytes) {
    Json commands = Json::array();
    // Each command's JSON carries only the operands that OperandsOf lists for its code.
    for (const TLcfMoveRouteItem& command : DecodeMoveRoute(bytes)) {
        Json json = Json::object();
        json["code"] = command.Code;
        if (const char* name = RouteCommandName(command.Code)) json["command"] = name;
        const RouteOperands operands = OperandsOf(command.Code);
        if (operands.HasName) json["name"] = TextToJson(command.Name);
        for (std::size_t i = 0; i < operands.Values.size(); ++i) {
            if (operands.Values[i] != nullptr) json[operands.Values[i]] = command.Values[i];
        }
        commands.push_back(std::move(json));
    }
    return commands;
}

std::vector<std::uint8_t> MoveRouteFromJson(const Json& json, const std::string& path) {
    if (!json.is_array()) Fail(path, "expected an array of route commands");
    std::vector<TLcfMoveRouteItem> commands;
    commands.reserve(json.size());
    for (std::size_t index = 0; index < json.size(); ++index) {
        const Json& item = json[index];
        const std::string itemPath = Element(path, index);
        if (!item.is_object() || !item.contains("code")) Fail(itemPath, "expected an object with a \"code\"");
        TLcfMoveRouteItem command;
        command.Code = Int32From(item["code"], Member(itemPath, "code"));
        CheckCommandName(item, command.Code, RouteCommandName, itemPath);
        const RouteOperands operands = OperandsOf(command.Code);
        // The allowed members depend on the code, so an operand belonging to another command is
        // rejected as unknown. For example, "volume" on a code without PlaySound's operands fails.
        std::vector<const char*> known = {"code", "command"};
        if (operands.HasName) {
            known.push_back("name");
            if (auto name = item.find("name"); name != item.end())
                command.Name = TextFromJson(*name, Member(itemPath, "name"));
        }
        for (std::size_t i = 0; i < operands.Values.size(); ++i) {
            const char* operand = operands.Values[i];
            if (operand == nullptr) continue;
            known.push_back(operand);
            if (auto value = item.find(operand); value != item.end()) {
                // Absent operands keep the default-constructed value of the command.
                command.Values[i] = Int32From(*value, Member(itemPath, operand));
            }
        }
        RejectUnknownMembers(item, known, itemPath);
        commands.push_back(std::move(command));
    }
    return EncodeMoveRoute(commands);
}

// ------------------------------------------------------------------ layers

std::optional<Json> LayerToJson(std::span<const std::uint8_t> bytes, std::int32_t width) {
    Json rows = Json::array();
    // No bytes give no rows whatever the width, matching LayerFromJson's empty result for a map
    // without size.
    if (bytes.empty()) return rows;
    // Each row takes 2*width bytes. With width 3, 12 bytes make 2 rows and 10 bytes give nullopt.
    if (width <= 0 || bytes.size() % (std::size_t{2} * static_cast<std::size_t>(width)) != 0) return std::nullopt;
    for (std::size_t at = 0; at < bytes.size();) {
        Json row = Json::array();
        for (std::int32_t x = 0; x < width; ++x, at += 2) {
            // Little-endian 16-bit ids: bytes 0x34 0x12 give 0x1234 (4660).
            row.push_back(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::uint8_t> LayerFromJson(const Json& json, std::int32_t width, std::int32_t height,
                                        const std::string& path) {
    if (!json.is_array()) Fail(path, "expected an array of rows of tile ids");
    // A map with width or height 0 or less takes no rows, whatever its other size.
    const std::size_t rows = width > 0 && height > 0 ? static_cast<std::size_t>(height) : 0;
    if (json.size() != rows) {
        Fail(path, std::to_string(json.size()) + " rows for a map of height " + std::to_string(height) +
                       (rows == 0 ? " and width " + std::to_string(width) : ""));
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(rows * static_cast<std::size_t>(std::max(width, 0)) * 2);
    for (std::size_t y = 0; y < rows; ++y) {
        const Json& row = json[y];
        const std::string rowPath = Element(path, y);
        if (!row.is_array()) Fail(rowPath, "expected an array of tile ids");
        // Every row must hold exactly `width` ids, so the rebuilt byte count is always
        // 2*width*height.
        if (row.size() != static_cast<std::size_t>(width)) {
            Fail(rowPath, std::to_string(row.size()) + " tile ids for a map of width " + std::to_string(width));
        }
        for (std::size_t x = 0; x < row.size(); ++x) {
            const Json& tile = row[x];
            // Unsigned and signed JSON integers are checked separately; floats, strings and values
            // outside 0..65535 all fail.
            const bool isTileId = tile.is_number_unsigned() ? tile.get<std::uint64_t>() <= 65535
                                  : tile.is_number_integer()
                                      ? tile.get<std::int64_t>() >= 0 && tile.get<std::int64_t>() <= 65535
                                      : false;
            if (!isTileId) Fail(Element(rowPath, x), "expected a tile id from 0 to 65535");
            const auto id = static_cast<std::uint16_t>(tile.get<std::uint64_t>());
            // Low byte first, the reverse of LayerToJson's read.
            bytes.push_back(static_cast<std::uint8_t>(id));
            bytes.push_back(static_cast<std::uint8_t>(id >> 8));
        }
    }
    return bytes;
}

}  // namespace vandrel::kit
