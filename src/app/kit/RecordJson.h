#pragma once
// Generic conversion between chunked records and JSON, driven by each
// record's DescribeChunk: every described field becomes a member named by
// its role name. Used by vandrel-kit dump and build for every data file.
//
// Encoding (docs/json-formats.md has the full description):
//   integer         JSON integer
//   flag            JSON integer 0..255, or true/false for boolean flags
//   double          JSON number; a NaN or infinity as {"hex": "<8 LE bytes>"}
//   string          JSON string holding the UTF-8 form of the Shift-JIS
//                   bytes when converting it back gives the same bytes;
//                   otherwise {"hex": "<the raw bytes>"}
//   block, buffer   lower-case hex string of the raw bytes
//   record          JSON object
//   list            JSON array of objects, each with "id" first
// Event scripts, move routes and map layers are buffers with a readable
// form instead (ReadableForms.h); build takes either form.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Catalog.h"

namespace vandrel::kit {

using Json = nlohmann::ordered_json;

// A JSON document that does not describe a valid record. The message names
// the member path, e.g. "system.titleMusic.volume: expected an integer".
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Dump: BeforeSave, then every field that DescribeChunk(reading=false)
// describes for ids 1..999, defaults included.
[[nodiscard]] Json RecordToJson(TCatalogBaseItem& record);
[[nodiscard]] Json ListToJson(TCatalog& list);

// Build: Reset, then each id 1..999 is described with reading=true (so a
// record can prepare storage as when loading) and filled from the member
// of that name when present; then AfterLoad. Members that name no field
// raise JsonFormatError, as do values of the wrong type or range.
void RecordFromJson(const Json& json, TCatalogBaseItem& record, const std::string& path);
// Clear, then Obtain(id) and fill for each array element in order.
void ListFromJson(const Json& json, TCatalog& list, const std::string& path);

// The string encoding above.
[[nodiscard]] Json TextToJson(const std::string& bytes);
[[nodiscard]] std::string TextFromJson(const Json& json, const std::string& path);

[[nodiscard]] std::string ToHex(std::span<const std::uint8_t> bytes);
// Raises JsonFormatError (naming `path`) for odd lengths or non-hex digits.
[[nodiscard]] std::vector<std::uint8_t> FromHex(const std::string& hex, const std::string& path);

}  // namespace vandrel::kit
