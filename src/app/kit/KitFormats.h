#pragma once
// The data files that vandrel-kit dump and build understand. Each kind
// converts a whole file to JSON and back; the JSON's "format" member names
// the kind, so build needs no extension. A new kind is one entry in the table
// of KitFormats.cpp.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/kit/RecordJson.h"

namespace vandrel::kit {

struct DataFileKind {
    // The value of the JSON member "format".
    const char* Format;
    // File extension, lower case, with the dot.
    const char* Extension;
    // The header string at the start of the file (a length-prefixed string).
    const char* Header;
    // The whole file as JSON, "format" first. Raises EReadError for a
    // malformed file.
    Json (*Dump)(std::span<const std::uint8_t> bytes);
    // The file that `json` describes. Raises JsonFormatError.
    std::vector<std::uint8_t> (*Build)(const Json& json);
};

[[nodiscard]] std::span<const DataFileKind> DataFileKinds();

// The kind of the file at `path`: by extension (any letter case), else by
// header when exactly one kind has that header; nullptr when unknown.
[[nodiscard]] const DataFileKind* KindOfFile(const std::string& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] const DataFileKind* KindOfFormat(const std::string& format);

}  // namespace vandrel::kit
