#pragma once
// Readable JSON forms of the byte strings that records keep beside a
// decoded form: event scripts, move routes and map tile layers. The JSON
// walker shows such a field (with the field holding its length, if any) as
// one readable member, and turns that member back into the same bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/kit/RecordJson.h"
#include "data/Catalog.h"

namespace vandrel::kit {

struct ReadableForm {
    // The JSON member that replaces the raw fields.
    const char* Member;
    // The buffer field it stands for, and the integer field holding that
    // buffer's length (nullptr when there is none).
    const char* BytesField;
    const char* LengthField;
    // The readable form of `bytes`; nullopt keeps the raw fields (bytes that
    // have no readable form, which our writer never produces).
    std::optional<Json> (*ToJson)(TCatalogBaseItem& record, std::span<const std::uint8_t> bytes);
    // The bytes that `json` stands for. Called once every other field of the
    // record is filled. Raises JsonFormatError naming `path`.
    std::vector<std::uint8_t> (*FromJson)(TCatalogBaseItem& record, const Json& json, const std::string& path);
};

// The forms that apply to `record` (none for most records).
[[nodiscard]] std::span<const ReadableForm> ReadableFormsOf(TCatalogBaseItem& record);

// Symbolic names of event command codes and move-route command codes;
// nullptr for codes without one.
[[nodiscard]] const char* EventCommandName(std::int32_t code);
[[nodiscard]] const char* RouteCommandName(std::int32_t code);

// The three forms by themselves.
[[nodiscard]] Json ScriptToJson(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> ScriptFromJson(const Json& json, const std::string& path);
[[nodiscard]] Json MoveRouteToJson(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> MoveRouteFromJson(const Json& json, const std::string& path);
// Rows of `width` tile ids; nullopt when the bytes are not whole rows.
[[nodiscard]] std::optional<Json> LayerToJson(std::span<const std::uint8_t> bytes, std::int32_t width);
// Raises JsonFormatError unless `json` has `height` rows of `width` ids
// (no rows when either is 0 or less).
[[nodiscard]] std::vector<std::uint8_t> LayerFromJson(const Json& json, std::int32_t width, std::int32_t height,
                                                      const std::string& path);

}  // namespace vandrel::kit
